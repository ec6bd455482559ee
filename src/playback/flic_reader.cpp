#include "playback/flic_reader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/dos/dos.h"
#include "playback/frame_clock.h"
#include "playback/picture.h"

namespace zoetix {

namespace {

FrameClock::Unit unit_of(const FlicHead& head) {
    return head.type == flic::kFliType ? FrameClock::Unit::jiffy : FrameClock::Unit::millisecond;
}

// Decodes the next frame and shows it at the file's position. Returns when the frame's time
// is over.
ErrCode show_next(Flic* flic, platform::Vga& vga, FrameClock& clock, std::int64_t& deadline) {
    if (flic::Error e = flic->decoder->next_frame(); e != flic::Error::ok) {
        return static_cast<ErrCode>(player_code(e));
    }
    draw_picture(vga, *flic->decoder, flic->xoff, flic->yoff);
    dos::show();
    deadline = clock.advance(flic->decoder->delay(), dos::clock_ms());
    return Success;
}

// Frame 1 draws over the screen as machine_open left it: a black picture in the colours of
// the mode set, so a file whose first frame sets no colour shows the VGA's own.
void start_on_screen(Flic* flic, const platform::Vga& vga) {
    flic::Decoder& decoder = *flic->decoder;
    if (decoder.frame_number() != 0) return;
    flic::Palette shown;
    std::copy_n(vga.palette(), shown.size(), shown.begin());
    // calloc: a large black picture costs no memory, its pages being the system's zero page.
    const std::size_t area = std::size_t{static_cast<unsigned>(decoder.width())} *
                             static_cast<unsigned>(decoder.height());
    std::unique_ptr<std::uint8_t, decltype(&std::free)> black(
        static_cast<std::uint8_t*>(std::calloc(area == 0 ? 1 : area, 1)), &std::free);
    if (black) decoder.start_from(black.get(), shown);
}

}  // namespace

ErrCode machine_open(Machine* machine) {
    machine->screen.old_mode = dos::dos_get_vmode();
    dos::dos_set_vmode(platform::Vga::kGraphicsMode);
    if (dos::dos_get_vmode() != platform::Vga::kGraphicsMode) {
        dos::dos_set_vmode(machine->screen.old_mode);
        return ErrNoDisplay;
    }
    machine->screen.width = platform::Vga::kWidth;
    machine->screen.height = platform::Vga::kHeight;
    machine->vga = &dos::vga();
    return Success;
}

void machine_close(Machine* machine) {
    dos::dos_set_vmode(machine->screen.old_mode);
    machine->vga = nullptr;
}

ErrCode flic_open(Flic* flic, const char* name) {
    flic_close(flic);
    std::unique_ptr<FileSource> file = FileSource::open(name);
    if (!file) return ErrOpen;
    auto decoder = std::make_unique<flic::Decoder>();
    if (flic::Error e = decoder->open(*file); e != flic::Error::ok) {
        return static_cast<ErrCode>(player_code(e));
    }
    flic->head = decoder->header();
    flic->xoff = 0;
    flic->yoff = 0;
    flic->file = std::move(file);
    flic->decoder = std::move(decoder);
    return Success;
}

void flic_close(Flic* flic) {
    flic->decoder.reset();
    flic->file.reset();
}

ErrCode flic_play_loop(Flic* flic, Machine* machine) {
    if (!flic->decoder) return ErrOpen;
    if (machine->vga == nullptr) return ErrNoDisplay;
    start_on_screen(flic, *machine->vga);
    if (flic->head.frames == 0) {
        dos::dos_key_in();
        return Success;
    }
    FrameClock clock(unit_of(flic->head), dos::clock_ms());
    for (;;) {
        std::int64_t deadline = 0;
        if (ErrCode e = show_next(flic, *machine->vga, clock, deadline); e != Success) return e;
        if (dos::wait_key_until(deadline)) {
            dos::dos_key_in();
            return Success;
        }
    }
}

ErrCode flic_play_once(Flic* flic, Machine* machine) {
    if (!flic->decoder) return ErrOpen;
    if (machine->vga == nullptr) return ErrNoDisplay;
    start_on_screen(flic, *machine->vga);
    FrameClock clock(unit_of(flic->head), dos::clock_ms());
    for (int frame = 1; frame <= flic->head.frames; ++frame) {
        std::int64_t deadline = 0;
        if (ErrCode e = show_next(flic, *machine->vga, clock, deadline); e != Success) return e;
        // A key that came during the frame's wait is read; one that came just as the wait
        // ended stops the play unread. When the display is so slow that the frame's time is
        // over before its wait begins, a key pressed meanwhile was meant for this play and is
        // read too, never left to act as a command.
        const bool late = dos::clock_ms() >= deadline;
        if (dos::wait_key_until(deadline) || dos::dos_key_is()) {
            if (late || dos::clock_ms() < deadline) dos::dos_key_in();
            return Success;
        }
    }
    return Success;
}

int screen_width(const Screen* s) {
    return s->width;
}

int screen_height(const Screen* s) {
    return s->height;
}

}  // namespace zoetix
