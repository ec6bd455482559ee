/*
 * Forwards the DOS calls to the screen, keyboard, video, file and clock parts of the current
 * machine. Nothing is stored here: the machine is looked up through platform::current() on each
 * use, so one has to be current before a call. Blocking key reads first wait on the machine and
 * then take the key from its queue. Formatted text is built in full before it goes to the screen.
 */
#include "platform/dos/dos.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace dos {

namespace {
platform::Platform& machine() {
    return platform::current();
}
platform::TextScreen& screen() {
    return platform::current().screen;
}
}  // namespace

void clrscr() {
    screen().clrscr();
}
void gotoxy(int col, int row) {
    screen().gotoxy(col, row);
}
void textcolor(int c) {
    screen().textcolor(c);
}
void textbackground(int c) {
    screen().textbackground(c);
}
void highvideo() {
    screen().highvideo();
}
void lowvideo() {
    screen().lowvideo();
}
void _setcursortype(int shape) {
    screen().set_cursor_shape(shape);
}
int wherex() {
    return screen().col();
}
int wherey() {
    return screen().row();
}

// Handles %s, %d, %c and %% without widths or flags. Any other conversion is copied as written and
// takes no argument, so "%5d" prints as "%5d".
int cprintf(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        switch (*p) {
            case 's': {
                const char* s = va_arg(args, const char*);
                out += s != nullptr ? s : "(null)";
                break;
            }
            case 'd':
                out += std::to_string(va_arg(args, int));
                break;
            case 'c':
                // A char passed through `...` arrives promoted to int, so it has to be fetched as
                // one.
                out.push_back(static_cast<char>(va_arg(args, int)));
                break;
            case '%':
                out.push_back('%');
                break;
            case '\0':
                // A lone % at the end prints nothing. Stepping back lets the loop's ++p land on
                // the terminator; without it the loop would run past the end of the format.
                --p;
                break;
            default:
                out.push_back('%');
                out.push_back(*p);
        }
    }
    va_end(args);
    screen().write(out);
    return static_cast<int>(out.size());
}

int puts(const char* text) {
    machine().puts(text);
    return 0;
}

int getch() {
    machine().wait_for_key();
    return machine().keyboard.read_code();
}

// The echo is the low byte of the code; the caller gets the code itself.
int getche() {
    int code = getch();
    screen().put(static_cast<std::uint8_t>(code));
    return code;
}

int kbhit() {
    return machine().key_waiting() ? 1 : 0;
}

void sound(unsigned hz) {
    machine().sound(hz);
}
void nosound() {
    machine().nosound();
}

void delay(unsigned ms) {
    // The duration becomes an absolute deadline, the form sleep_until() takes.
    machine().sleep_until(machine().now_ms() + ms);
}

long clock_ms() {
    return static_cast<long>(machine().now_ms());
}

int findfirst(const char* pattern, ffblk* record, int attrib) {
    return machine().fs.findfirst(pattern, record, attrib);
}
int findnext(ffblk* record) {
    return machine().fs.findnext(record);
}
int chdir(const char* path) {
    return machine().fs.chdir(path);
}
int getcurdir(int drive, char* directory) {
    return machine().fs.getcurdir(drive, directory);
}
int setdisk(int drive) {
    return machine().fs.setdisk(drive);
}
int getdisk() {
    return machine().fs.getdisk();
}
int unlink(const char* path) {
    return machine().fs.unlink(path);
}

std::FILE* fopen(const char* path, const char* mode) {
    // The program only reads files; the one change it makes to disk is unlink.
    if (mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) return nullptr;
    const int fd = machine().fs.open(path);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and fclose() closes both. On failure it is still
    // ours, hence the close below.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

void exit(int status) {
    // Unwinds the stack, so destructors of the program's live objects run on the way to whoever
    // catches ProgramExit.
    throw ProgramExit{status};
}

int dos_get_vmode() {
    return machine().vga.mode();
}

void dos_set_vmode(int mode) {
    auto& m = machine();
    m.vga.set_mode(mode);
    // The mode is read back after set_mode(), and the screen is touched only if the requested mode
    // is now current. A request that leaves text mode in place without having asked for it
    // therefore does not clear the text.
    if (m.vga.mode() == platform::Vga::kTextMode && mode == platform::Vga::kTextMode) {
        m.screen.reset();
    } else if (m.vga.mode() == mode) {
        m.screen.gotoxy(1, 1);  // every mode set homes the BIOS cursor, which text output uses
    }
}

int dos_key_is() {
    return machine().key_waiting() ? 1 : 0;
}

int dos_key_in() {
    machine().wait_for_key();
    return machine().keyboard.read_key();
}

int dos_key_last() {
    return machine().keyboard.last_read();
}

platform::Vga& vga() {
    return machine().vga;
}
void show() {
    machine().present();
}
bool wait_key_until(long deadline_ms) {
    return machine().wait_for_key_until(deadline_ms);
}
void delay_until(long deadline_ms) {
    machine().sleep_until(deadline_ms);
}

}  // namespace dos
