#include "playback/player_errors.h"

#include <cstdio>

#include "platform/dos/dos.h"
#include "playback/fli_player.h"

namespace zoetix {

namespace {

bool g_to_stderr = false;

// Standard error may be a terminal: a byte of the name that is no printable ASCII (a control
// character, a byte of another code page) shows as '?'.
void put_name(const char* name) {
    for (const char* p = name; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        std::fputc(c >= 0x20 && c < 0x7F ? c : '?', stderr);
    }
}

}  // namespace

void set_player_errors_to_stderr(bool on) {
    g_to_stderr = on;
}

void show_fli_error(const char* name, int code) {
    const char* message = fli_error_message(code);
    dos::puts(message);
    if (!g_to_stderr) return;
    std::fputs("zoetix: ", stderr);
    put_name(name);
    std::fprintf(stderr, ": %s\n", message);
}

}  // namespace zoetix
