#include "app/start_dir.h"

#include <cctype>

#include "platform/dos/dos.h"

namespace zoetix {

namespace {

bool hasdrive(const char* a) {
    return a[0] != '\0' && a[1] == ':';
}

void selectdrive(const char* a) {
    dos::setdisk(std::toupper(static_cast<unsigned char>(a[0])) - 'A');
}

}  // namespace

void enterdir(const char* a) {
    int f = dos::chdir(a);
    if (hasdrive(a)) {
        // DOS changed the named drive's directory above; now that drive becomes current
        // too, and when the change failed its own current directory is listed.
        selectdrive(a);
    } else if (f != 0) {
        dos::cprintf("Cannot Find Directory");
        dos::delay(300);
    }
}

}  // namespace zoetix
