// Runs the DOS machine in the SDL window with a known picture, for the window tests:
//   sdl_driver text|graphics|static|tone
//                          (tone: sound(50) held 350 ms, then "held US", the microseconds
//                          between the two calls)
//   sdl_driver busy FILE   reads no key until FILE exists (keys typed meanwhile wait in the
//                          window system), then every key waiting, then "count N"
// Reports on standard output: "ready", each key code read, and "exit N" when the window closes.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "test_pictures.h"

using namespace zoetix::testing;

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void draw_text(platform::TextScreen& screen) {
    for (int row = 1; row <= platform::TextScreen::kRows; ++row) {
        for (int col = 1; col <= platform::TextScreen::kColumns; ++col) {
            screen.cell(col, row) = platform::Cell{pattern_char(col, row), pattern_attr(col, row)};
        }
    }
    screen.gotoxy(kCursorCol, kCursorRow);
    screen.set_cursor_shape(1);
}

void draw_graphics(platform::Vga& vga) {
    vga.set_mode(platform::Vga::kGraphicsMode);
    for (int i = 0; i < 256; ++i) pattern_palette_entry(i, vga.palette() + 3 * i);
    for (int y = 0; y < platform::Vga::kHeight; ++y) {
        for (int x = 0; x < platform::Vga::kWidth; ++x) {
            vga.pixels()[y * platform::Vga::kWidth + x] = pattern_index(x, y);
        }
    }
    vga.changed();
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string mode = argc > 1 ? argv[1] : "text";
    std::string error;
    auto backend = platform::SdlBackend::create(platform::SdlOptions{}, error);
    if (!backend) {
        std::fprintf(stderr, "sdl_driver: %s\n", error.c_str());
        return 2;
    }
    platform::SdlBackend& sdl = *backend;
    platform::Platform machine(std::move(backend), std::filesystem::current_path().string());
    platform::CurrentPlatform scope(machine);
    machine.backend().open(machine);
    int status = 0;
    try {
        if (mode == "busy") {
            say("ready");
            const std::string go = argc > 2 ? argv[2] : "";
            while (!std::filesystem::exists(go)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            int count = 0;
            while (dos::kbhit()) {
                say(std::to_string(dos::getch()));
                ++count;
            }
            say("count " + std::to_string(count));
            dos::delay(300);
            say("done");
        } else if (mode == "tone") {
            say("audio " + std::to_string(sdl.audio_rate()));
            const auto on = std::chrono::steady_clock::now();
            dos::sound(50);
            dos::delay(350);
            dos::nosound();
            const auto off = std::chrono::steady_clock::now();
            // The device's thread may run behind; the file ends when the window closes.
            for (int i = 0; i < 100 && !sdl.audio_idle(); ++i) dos::delay(50);
            dos::delay(100);
            say("held " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::microseconds>(off - on).count()));
            say("done");
        } else {
            if (mode == "graphics") {
                draw_graphics(machine.vga);
            } else if (mode == "static") {
                dos::_setcursortype(0);
                dos::clrscr();
                dos::cprintf("Nothing here moves");
            } else {
                draw_text(machine.screen);
            }
            say("ready");
            if (mode == "static") {
                dos::delay(700);
                say("presents " + std::to_string(sdl.presents()));
            }
            for (;;) say(std::to_string(dos::getch()));
        }
    } catch (const dos::ProgramExit& e) {
        status = e.status;
        say("exit " + std::to_string(status) + " blank " +
            (machine.screen.row_text(1) == std::string(80, ' ') ? "yes" : "no"));
    }
    machine.backend().close();
    return status;
}
