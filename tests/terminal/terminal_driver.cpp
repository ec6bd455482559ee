// Runs the terminal backend on its standard input and output for the pty tests: a machine
// whose screen and keys the test drives, reporting what it does on a descriptor given as
// the last argument.
//
//   terminal_driver keys [options] FD     reports every key; Ctrl-Q ends with status 0
//   terminal_driver actions [options] FD  keys also act (see act() below)
//   terminal_driver busy [options] FD     plays busy content at 70 frames a second, then ends
//
// Options: --graphics=sixel|kitty|blocks, --probe-timeout=MS (default 10 s here, so that
// a loaded machine never misses the fake terminal's answers), --content=box|palette|all|noise for
// the busy play (see draw_busy below; box when not given).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/dos/program_exit.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"

namespace {

int g_report = -1;

void report(const std::string& line) {
    std::string s = line + "\n";
    (void)!write(g_report, s.data(), s.size());
}

std::string dump(const platform::TextScreen& screen) {
    static const char* hex = "0123456789abcdef";
    std::string s = "screen ";
    for (const platform::Cell& c : screen.cells()) {
        s += hex[c.ch >> 4];
        s += hex[c.ch & 15];
        s += hex[c.attr >> 4];
        s += hex[c.attr & 15];
    }
    for (int v : {screen.col(), screen.row(), screen.cursor_shape()}) {
        s += ' ';
        s += std::to_string(v);
    }
    return s;
}

// A step of changes the renderer has to follow: cells, attributes and the cursor, seeded by
// the step's number so that every run makes the same screens.
void random_step(platform::TextScreen& screen, unsigned step) {
    std::mt19937 rng(step);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int kind = pick(0, 9);
    if (kind == 0) {
        screen.textbackground(pick(0, 7));
        screen.clrscr();
    }
    const int runs = kind == 1 ? 200 : pick(1, 12);
    for (int r = 0; r < runs; ++r) {
        const int row = pick(1, 25), col = pick(1, 80), length = pick(1, 30);
        const auto attr = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : 0x07);
        for (int i = 0; i < length && col + i <= 80; ++i) {
            screen.cell(col + i, row) = {static_cast<std::uint8_t>(pick(0, 255)), attr};
        }
    }
    screen.gotoxy(pick(1, 80), pick(1, 25));
    screen.set_cursor_shape(pick(0, 2));
}

void draw_graphics(platform::Vga& vga, unsigned seed) {
    vga.set_mode(platform::Vga::kGraphicsMode);
    std::mt19937 rng(seed);
    for (int i = 0; i < 256 * 3; ++i) vga.palette()[i] = static_cast<std::uint8_t>(rng() % 64);
    // Blocks of 40x36 pixels, so that every scaling keeps a plain middle in each, and the
    // edges between them fall inside cells of half blocks too.
    for (int y = 0; y < platform::Vga::kHeight; ++y) {
        for (int x = 0; x < platform::Vga::kWidth; ++x) {
            vga.pixels()[y * platform::Vga::kWidth + x] =
                static_cast<std::uint8_t>((x / 40 + 8 * (y / 36)) * 7 + seed);
        }
    }
    vga.changed();
}

// A frame of a play: 40 stripes, each of a colour of its own, so that a sixel picture of
// it is several times what the terminal's buffer holds.
void draw_stripes(platform::Vga& vga, unsigned seed) {
    vga.set_mode(platform::Vga::kGraphicsMode);
    std::mt19937 rng(seed);
    for (int i = 0; i < 256 * 3; ++i) vga.palette()[i] = static_cast<std::uint8_t>(rng() % 64);
    for (int y = 0; y < platform::Vga::kHeight; ++y) {
        for (int x = 0; x < platform::Vga::kWidth; ++x) {
            vga.pixels()[y * platform::Vga::kWidth + x] = static_cast<std::uint8_t>(x / 8 + seed);
        }
    }
    vga.changed();
}

// What the busy play shows in its frames.
enum class Content {
    box,      // a box moving over a still background of 64 colours, the palette the same
    palette,  // the box still, its one colour a new palette entry in every frame
    all,      // the background moving under the box: every pixel changes, as in busy SS2
    noise,    // every pixel a new colour at random in every frame, the box's palette
};

// Busy content of 64 colours and a box of its own colour, frame n of a play.
void draw_busy(platform::Vga& vga, unsigned n, Content content = Content::box) {
    if (vga.mode() != platform::Vga::kGraphicsMode) vga.set_mode(platform::Vga::kGraphicsMode);
    for (int i = 0; i < 64; ++i) {
        vga.palette()[i * 3] = static_cast<std::uint8_t>(i);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 5) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>(63 - i);
    }
    vga.palette()[64 * 3] = 63;
    vga.palette()[64 * 3 + 1] =
        static_cast<std::uint8_t>(content == Content::palette ? n % 64 : 63);
    vga.palette()[64 * 3 + 2] = 0;
    if (content == Content::noise) {
        // Every pixel drawn anew: no background under it.
        std::uint32_t seed = n * 2654435761u + 1;
        for (int i = 0; i < platform::Vga::kWidth * platform::Vga::kHeight; ++i) {
            seed = seed * 1103515245u + 12345u;
            vga.pixels()[i] = static_cast<std::uint8_t>((seed >> 16) & 63);
        }
        vga.changed();
        return;
    }
    const int shift = content == Content::all ? static_cast<int>(n) : 0;
    for (int y = 0; y < platform::Vga::kHeight; ++y) {
        for (int x = 0; x < platform::Vga::kWidth; ++x) {
            vga.pixels()[y * platform::Vga::kWidth + x] =
                static_cast<std::uint8_t>(((x + shift) / 3 + y / 3 + ((x + shift) * y) / 97) % 64);
        }
    }
    const unsigned place = content == Content::palette ? 5 : n;
    const int bx = static_cast<int>(place * 7) % (platform::Vga::kWidth - 40);
    const int by = static_cast<int>(place * 5) % (platform::Vga::kHeight - 40);
    for (int y = by; y < by + 40; ++y) {
        for (int x = bx; x < bx + 40; ++x) vga.pixels()[y * platform::Vga::kWidth + x] = 64;
    }
    vga.changed();
}

// "frame", the palette's 768 components and the 64000 pixels, in hex.
std::string frame_dump(const platform::Vga& vga) {
    static const char* hex = "0123456789abcdef";
    std::string s = "frame ";
    auto add = [&s](std::uint8_t v) {
        s += hex[v >> 4];
        s += hex[v & 15];
    };
    for (int i = 0; i < 256 * 3; ++i) add(vga.palette()[i]);
    s += ' ';
    for (int i = 0; i < platform::Vga::kWidth * platform::Vga::kHeight; ++i) add(vga.pixels()[i]);
    return s;
}

// A once-play, as a player times it: each frame drawn, then waited for until its time;
// "playing" as it begins and "played ..." at its end.
constexpr int kPlayFrames = 20;
constexpr int kPlayFrameMs = 40;

void play(platform::Platform& m, unsigned& step) {
    report("playing");
    const std::int64_t start = m.now_ms();
    for (int i = 0; i < kPlayFrames; ++i) {
        draw_stripes(m.vga, ++step);
        m.wait_for_key_until(start + (i + 1) * kPlayFrameMs);
    }
    report("played " + std::to_string(kPlayFrames) + " frames in " +
           std::to_string(m.now_ms() - start) + " ms");
}

// A play once, as the FLI player times it: each frame drawn and presented, then waited for
// until its time, except the last, after which the text screen returns at once. The left
// half of every frame is one colour of its own (palette entry 1), so that a reader can tell
// them apart; the right half is 40 stripes of new colours, so that a frame is a large
// picture.
constexpr int kOnceFrames = 4;
constexpr int kOnceFrameMs = 100;

void play_once(platform::Platform& m) {
    m.vga.set_mode(platform::Vga::kGraphicsMode);
    const std::int64_t start = m.now_ms();
    for (int i = 1; i <= kOnceFrames; ++i) {
        std::uint8_t* p = m.vga.palette() + 3;
        p[0] = static_cast<std::uint8_t>(10 * i);
        p[1] = static_cast<std::uint8_t>(63 - 10 * i);
        p[2] = static_cast<std::uint8_t>(5 * i);
        std::mt19937 rng(static_cast<unsigned>(i));
        for (int k = 6; k < 256 * 3; ++k)
            m.vga.palette()[k] = static_cast<std::uint8_t>(rng() % 64);
        for (int y = 0; y < platform::Vga::kHeight; ++y) {
            for (int x = 0; x < platform::Vga::kWidth; ++x) {
                m.vga.pixels()[y * platform::Vga::kWidth + x] =
                    static_cast<std::uint8_t>(x < 160 ? 1 : 2 + (x - 160) / 4);
            }
        }
        m.vga.changed();
        m.present();
        if (i == kOnceFrames) break;
        m.wait_for_key_until(start + i * kOnceFrameMs);
    }
    m.vga.set_mode(platform::Vga::kTextMode);
    report("played once");
}

// A play that a key ends, as the FLI player's: frames of 40 stripes at 70 a second until a
// key comes, then the text screen at once; "ended by key" once it is presented.
void play_until_key(platform::Platform& m, unsigned& step) {
    report("playing");
    const std::int64_t start = m.now_ms();
    for (int i = 0; !m.keyboard.waiting(); ++i) {
        draw_stripes(m.vga, ++step);
        m.present();
        m.wait_for_key_until(start + (i + 1) * 1000 / 70);
    }
    report("key " + std::to_string(m.keyboard.read_key()));
    m.vga.set_mode(platform::Vga::kTextMode);
    m.present();
    report("ended by key");
}

// The busy scenario: a play of busy content at 70 frames a second, as a player times it.
constexpr int kBusyFrames = 210;

// Each frame of the busy play carries its number, so that a reader can tell which frames
// reached it: an 8x8 block at the top left corner in entry 65, (n / 64, n % 64, 0), a colour
// no other pixel has (their blue is never 0 where their red is below 63).
void mark_frame(platform::Vga& vga, int n) {
    vga.palette()[65 * 3] = static_cast<std::uint8_t>(n / 64 % 64);
    vga.palette()[65 * 3 + 1] = static_cast<std::uint8_t>(n % 64);
    vga.palette()[65 * 3 + 2] = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) vga.pixels()[y * platform::Vga::kWidth + x] = 65;
    }
    vga.changed();
}

void play_busy(platform::Platform& m, Content content) {
    const std::int64_t start = m.now_ms();
    for (int i = 0; i < kBusyFrames; ++i) {
        draw_busy(m.vga, static_cast<unsigned>(i), content);
        mark_frame(m.vga, i);
        m.present();
        m.wait_for_key_until(start + (i + 1) * 1000 / 70);
    }
    report("played " + std::to_string(kBusyFrames) + " frames in " +
           std::to_string(m.now_ms() - start) + " ms");
}

// Calls itself until the stack runs out: a crash with no stack left to handle it on.
int overflow_the_stack(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth > (1 << 30)) return frame[0];  // far beyond any stack
    return overflow_the_stack(depth + 1) + frame[0];
}

// What a key does in the actions scenario; false ends the run.
bool act(platform::Platform& m, int key, unsigned& step) {
    switch (key) {
        case 'n':
            random_step(m.screen, ++step);
            report(dump(m.screen));
            return true;
        case 'w':  // a known screen: CP437 graphics, colours, blink
            m.screen.reset();
            m.screen.set_cursor_shape(0);
            m.screen.gotoxy(1, 1);
            m.screen.set_attr(0x1E);
            m.screen.write("\x01\xDB\xB0\xE1\x81\x7F");
            m.screen.set_attr(0x8C);
            m.screen.write("Blink");
            m.screen.cell(80, 25) = {0xC9, 0x4F};
            m.screen.cell(1, 25) = {0x00, 0x07};
            report(dump(m.screen));
            return true;
        case 'b':
            m.sound(440);
            m.sleep_until(m.now_ms() + 10);
            m.nosound();
            report("beeped");
            return true;
        case 'g':
            draw_graphics(m.vga, ++step);
            report(frame_dump(m.vga));
            return true;
        case 'p':
            play(m, step);
            return true;
        case 'm':
            draw_busy(m.vga, ++step);
            report(frame_dump(m.vga));
            return true;
        case 'c':  // the next colour of the still box
            draw_busy(m.vga, ++step, Content::palette);
            report(frame_dump(m.vga));
            return true;
        case 'o':
            play_once(m);
            return true;
        case 'k':
            play_until_key(m, step);
            return true;
        case 't':
            m.vga.set_mode(platform::Vga::kTextMode);
            report(dump(m.screen));
            return true;
        case 'x':
            throw dos::ProgramExit{1};
        case 'e':
            throw std::runtime_error("a failure deep in the program");
        case 'f': {
            // A real fault: a write to a page that may not be written (no sanitizer sees it
            // before the processor does).
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile char*>(page) = 1;
            return true;
        }
        case 's':
            return overflow_the_stack(0) != 0;
        case 17:
            return false;
        default:
            return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: terminal_driver keys|actions|busy [--graphics=M] FD\n");
        return 2;
    }
    const std::string scenario = argv[1];
    g_report = std::stoi(argv[argc - 1]);
    platform::TerminalOptions options;
    options.probe_timeout_ms = 10000;
    Content content = Content::box;
    for (int i = 2; i < argc - 1; ++i) {
        std::string a = argv[i];
        if (a == "--content=palette") content = Content::palette;
        if (a == "--content=all") content = Content::all;
        if (a == "--content=noise") content = Content::noise;
        if (a.rfind("--graphics=", 0) == 0) {
            options.graphics = *platform::parse_graphics_method(a.substr(11));
        } else if (a.rfind("--probe-timeout=", 0) == 0) {
            options.probe_timeout_ms = std::stoi(a.substr(16));
        }
    }
    if (!platform::terminal_available(0, 1)) {
        report("not a terminal");
        return 2;
    }
    platform::Platform machine(platform::make_terminal_backend(0, 1, options), "/");
    platform::CurrentPlatform current(machine);
    try {
        machine.backend().open(machine);
        machine.screen.set_cursor_shape(0);
        if (scenario == "busy") {
            play_busy(machine, content);
            machine.backend().close();
            return 0;
        }
        report(scenario == "actions" ? dump(machine.screen) : "ready");
        unsigned step = 0;
        for (;;) {
            machine.wait_for_key();
            const int key = machine.keyboard.read_key();
            report("key " + std::to_string(key));
            if (scenario == "keys" ? key == 17 : !act(machine, key, step)) break;
        }
        machine.backend().close();
        return 0;
    } catch (const dos::ProgramExit& e) {
        machine.backend().close();
        return e.status;
    } catch (const std::exception& e) {
        // Left to the backend's destructor, as an exception out of the program would be.
        std::fprintf(stderr, "terminal_driver: %s\n", e.what());
        return 3;
    }
}
