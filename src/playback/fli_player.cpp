#include "playback/fli_player.h"

#include <algorithm>

#include "flic/decoder.h"
#include "platform/dos/dos.h"
#include "playback/file_source.h"
#include "playback/frame_clock.h"
#include "playback/picture.h"
#include "playback/player_codes.h"

namespace zoetix {

namespace {

constexpr std::int64_t kJiffyMs = 15;  // 1/70 s, rounded up

// Waits for the deadline on the keyboard, asking the stop test at the start and again each
// time a key comes. false: the test ended the play.
bool wait_asking(FliUntil until, int frame, int count, int loop, std::int64_t deadline) {
    for (;;) {
        if (until(frame, count, loop) == 0) return false;
        std::int64_t now = dos::clock_ms();
        if (now >= deadline) return true;
        if (dos::dos_key_is()) {
            // A test that leaves keys in the queue would wake every wait at once.
            dos::delay_until(std::min(deadline, now + kJiffyMs));
        } else {
            dos::wait_key_until(deadline);
        }
    }
}

int until_key(int, int, int) {
    if (dos::dos_key_is()) {
        dos::dos_key_in();
        return 0;
    }
    return 1;
}

}  // namespace

int fli_until(const char* name, int speed, FliUntil until) {
    std::unique_ptr<FileSource> file = FileSource::open(name);
    if (!file) return kCannotOpen;
    flic::Header header;
    if (flic::read_header(*file, header) != flic::Error::ok || header.type != flic::kFliType) {
        return kWrongType;
    }
    flic::Decoder decoder;
    if (flic::Error e = decoder.open(*file); e != flic::Error::ok) return player_code(e);

    // The player never changes the video mode: its first frame is drawn over whatever the
    // screen shows (in a sequence, the last picture of the file before).
    if (decoder.width() == platform::Vga::kWidth && decoder.height() == platform::Vga::kHeight) {
        flic::Palette shown;
        std::copy_n(dos::vga().palette(), shown.size(), shown.begin());
        decoder.start_from(dos::vga().pixels(), shown);
    }
    const int count = header.frames;
    if (count == 0) {
        wait_asking(until, 0, 0, 0, platform::kForever);
        return kPlayOk;
    }
    if (until(0, count, 0) == 0) return kPlayOk;
    FrameClock clock(FrameClock::Unit::jiffy, dos::clock_ms());
    for (int shown = 1;; ++shown) {
        if (flic::Error e = decoder.next_frame(); e != flic::Error::ok) return player_code(e);
        draw_picture(dos::vga(), decoder, 0, 0);
        dos::show();
        const std::uint32_t delay =
            speed >= 0 ? static_cast<std::uint32_t>(speed) : decoder.delay();
        const std::int64_t deadline = clock.advance(delay, dos::clock_ms());
        if (!wait_asking(until, shown, count, shown / count, deadline)) return kPlayOk;
    }
}

int fli_play(const char* name) {
    return fli_until(name, -1, until_key);
}

const char* fli_error_message(int code) {
    if (code >= 0) return "Everything seems ok";
    switch (code) {
        case -2:
            return "Out of memory";
        case -3:
            return "Can't find file";
        case -4:
            return "Can't make file (disk write-protected?)";
        case -5:
            return "Not correct type of file";
        case -6:
            return "File internally damaged";
        case -7:
            return "Wrong resolution, not 320x200";
        case -8:
            return "File too short";
        case -9:
            return "Unable to write all of file";
        case -10:
            return "Error during seek";
        default:
            return "Unknown error";
    }
}

}  // namespace zoetix
