/*
 * Runs the machine's screen, keyboard and speaker through one SDL window. create() opens the
 * window hidden, open() binds the machine and shows it, and release() tears everything down. In
 * between, wait() is the loop: it takes events, compares a snapshot of the machine with the last
 * picture, draws if they differ, and sleeps until something is due. handle() turns events into
 * keys or into the flags redraw_ and closing_, which wait() and take_events() act on. machine_ is
 * null until open(), so open() must come before wait() or poll().
 */
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <climits>

#include "platform/dos/program_exit.h"
#include "platform/platform.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/sdl_keys.h"

namespace platform {

using namespace platform::sdl;

namespace {

constexpr std::uint32_t kFullscreen = SDL_WINDOW_FULLSCREEN_DESKTOP;

SDL_Renderer* make_renderer(SDL_Window* window) {
    const Uint32 tries[] = {
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
        SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE, 0};
    for (Uint32 flags : tries) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& options, std::string& error) {
    return SdlBackend::create(options, error);
}

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlOptions& options, std::string& error) {
    auto font = load_console_font(options.font, error);
    if (!font) return nullptr;

    // Signals keep their usual meaning; SDL would turn them into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With no desktop to show on, only the console's own display is worth trying (and the
    // desktop drivers would print their complaints).
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v != nullptr && *v != '\0';
    };
    bool console_only = !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
    if (console_only) {
        // SDL refuses a hint of lower priority while the environment variable exists, even an
        // empty one, which set() counts as unset.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "kmsdrm", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = console_only
                    ? std::string(
                          "no display for the SDL window (neither DISPLAY nor "
                          "WAYLAND_DISPLAY is set)")
                    : std::string("no display for the SDL window (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; only a user who asks for
    // one by name gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display for the SDL window (DISPLAY and WAYLAND_DISPLAY name none)";
        return nullptr;
    }
    // A 4:3 window for the text screen at its own size, twice that where the desktop has room.
    int w = TextScreen::kColumns * font->width();
    int h = w * 3 / 4;
    SDL_Rect usable;
    // At 640 pixels of text width the window is 640x480, and it becomes 1280x960 when the usable
    // desktop is at least that large; if the bounds cannot be read it stays single.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * w && usable.h >= 2 * h) {
        w *= 2;
        h *= 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("zoetix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? make_renderer(window) : nullptr;
    if (!renderer) {
        // SDL's message is copied before the cleanup, whose own calls could replace it.
        error = std::string("cannot open the SDL window (") + SDL_GetError() + ")";
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 320, 240);
    // From here the new object owns window and renderer, and release() destroys them.
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(*font), window, renderer));
}

SdlBackend::SdlBackend(CellFont font, SDL_Window* window, SDL_Renderer* renderer)
    : font_(std::move(font)),
      window_(window),
      renderer_(renderer),
      epoch_(std::chrono::steady_clock::now()) {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        // Rounded up to whole milliseconds, so that the interval is not shorter than a refresh: 60
        // Hz gives 1059 / 60 = 17. Without a known rate the default of 16 stays.
        refresh_ms_ = (1000 + mode.refresh_rate - 1) / mode.refresh_rate;
    }
}

SdlBackend::~SdlBackend() {
    release();
}

// The machine is only borrowed and must outlive every later wait, poll and key. A failed
// audio_.open() is ignored, since tones then stay silent.
void SdlBackend::open(Platform& machine) {
    machine_ = &machine;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    audio_.open();
}

void SdlBackend::close() {
    release();
}

// Called by close() and again by the destructor; released_ turns the second call into nothing.
// Textures go before their renderer and the renderer before its window. The pointers are not
// cleared, so no wait() may follow.
void SdlBackend::release() {
    if (released_) return;
    released_ = true;
    audio_.close();
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (source_) SDL_DestroyTexture(source_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

std::int64_t SdlBackend::now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 epoch_)
        .count();
}

void SdlBackend::tone(unsigned hz) {
    beep_until_ = -1;  // the program's own tone ends a beep of the keyboard
    audio_.tone(hz);
}

// The beep replaces whatever tone is sounding; wait() ends it and puts the machine's own tone
// back.
void SdlBackend::type(Key k) {
    machine_->keyboard.type(k, now_ms());
    if (machine_->keyboard.take_beep()) {
        audio_.tone(kFullBufferBeepHz);
        beep_until_ = now_ms() + kFullBufferBeepMs;
    }
}

void SdlBackend::poll() {
    take_events();
}

// Returns once deadline_ms (on the clock of now_ms()) has passed or, with until_key, once a key is
// waiting. Both tests come after the drawing, so even a deadline already past gets one round of
// events and, if the refresh allows, a picture.
void SdlBackend::wait(std::int64_t deadline_ms, bool until_key) {
    for (;;) {
        take_events();
        std::int64_t now = now_ms();
        std::int64_t wake = deadline_ms;
        Shown shown = snapshot(now);
        // At most one picture per display refresh; a change that comes sooner waits.
        if ((redraw_ || !(shown == shown_)) &&
            (!shown_.valid || now - last_present_ >= refresh_ms_)) {
            present(std::move(shown), now);
            // Drawing can take a while and shown has been moved away, so time and state are read
            // afresh.
            now = now_ms();
            shown = snapshot(now);
        }
        // A change held back by the refresh limit shortens the sleep: with a picture at 1000 and a
        // refresh of 17, a change at 1005 is due at 1017.
        if (redraw_ || !(shown == shown_)) wake = std::min(wake, last_present_ + refresh_ms_);
        if (beep_until_ >= 0 && now >= beep_until_) {
            audio_.tone(machine_->tone());
            beep_until_ = -1;
        }
        if (beep_until_ >= 0) wake = std::min(wake, beep_until_);
        if (until_key && machine_->keyboard.waiting()) return;
        if (now >= deadline_ms) return;
        wake = std::min(wake, next_change(now));

        SDL_Event event;
        int got = 0;
        if (wake == kForever) {
            got = SDL_WaitEvent(&event);
        } else {
            // At least 1 ms, since wake can already have passed while drawing, and at most what
            // SDL's int holds; a longer wait is made of several rounds.
            std::int64_t ms = std::clamp<std::int64_t>(wake - now, 1, INT_MAX);
            got = SDL_WaitEventTimeout(&event, static_cast<int>(ms));
        }
        if (got) handle(event);
    }
}

void SdlBackend::take_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // Acted on after the queue is drained. closing_ stays set, so a later wait() or poll() throws
    // again.
    if (closing_) {
        machine_->screen.clrscr();
        machine_->screen.set_cursor_shape(2);
        throw dos::ProgramExit{0};
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closing_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closing_ = true;
            } else {
                redraw_ = true;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The textures' contents are gone; they are made again at the next picture.
            if (scaled_) SDL_DestroyTexture(scaled_);
            if (source_) SDL_DestroyTexture(source_);
            scaled_ = source_ = nullptr;
            redraw_ = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            bool enter =
                key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
            if (key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT))) {
                // A held key repeats, and only its first press toggles. The repeats are swallowed
                // too and do not reach the program.
                if (!event.key.repeat) toggle_fullscreen();
                break;
            }
            if (auto k = dos_key_for_press(key)) type(*k);
            // Set anew by each press that gets this far, so a chord that sent no text does not
            // swallow the text of the next plain key.
            chord_typed_ = press_replaces_text(key);
            break;
        }
        case SDL_TEXTINPUT:
            // The text of a chord's key press (Alt-D's "d") is the chord, already typed.
            if (chord_typed_) {
                chord_typed_ = false;
                break;
            }
            for (Key k : dos_keys_for_text(event.text.text)) type(k);
            break;
        default:
            break;
    }
}

void SdlBackend::toggle_fullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and shares one with
    // SDL_WINDOW_FULLSCREEN, so the whole mask is compared.
    bool full = (SDL_GetWindowFlags(window_) & kFullscreen) == kFullscreen;
    SDL_SetWindowFullscreen(window_, full ? 0 : kFullscreen);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    redraw_ = true;
}

// Copies what the picture depends on, so that comparing two snapshots tells whether to draw.
// Fields that the current mode does not use keep their defaults and cannot cause a difference.
SdlBackend::Shown SdlBackend::snapshot(std::int64_t now) const {
    Shown s;
    s.valid = true;
    s.mode = machine_->vga.mode();
    if (s.mode == Vga::kGraphicsMode) {
        const Vga& vga = machine_->vga;
        s.pixels.assign(vga.pixels(), vga.pixels() + Vga::kWidth * Vga::kHeight);
        s.palette.assign(vga.palette(), vga.palette() + 256 * 3);
        return s;
    }
    const TextScreen& screen = machine_->screen;
    s.cells = screen.cells();
    s.col = screen.col();
    s.row = screen.row();
    s.cursor_shape = screen.cursor_shape();
    // A phase that shows nowhere is left out, so that it never calls for a new picture.
    BlinkPhase phase = blink_phase_at(now);
    bool any_blink = std::any_of(s.cells.begin(), s.cells.end(),
                                 [](const Cell& c) { return (c.attr & 0x80) != 0; });
    s.phase.text_on = any_blink ? phase.text_on : true;
    s.phase.cursor_on = s.cursor_shape != 0 ? phase.cursor_on : false;
    return s;
}

// Asks the picture on the window, not the machine: without a blinking cell (attribute bit 0x80) or
// a cursor, time alone changes nothing.
std::int64_t SdlBackend::next_change(std::int64_t now) const {
    if (!shown_.valid || shown_.mode == Vga::kGraphicsMode) return kForever;
    bool any_blink = std::any_of(shown_.cells.begin(), shown_.cells.end(),
                                 [](const Cell& c) { return (c.attr & 0x80) != 0; });
    if (!any_blink && shown_.cursor_shape == 0) return kForever;
    return next_blink_change(now);
}

// Paints from the live machine and takes only mode and blink phase from the snapshot, so it must
// follow its snapshot with no change in between; otherwise shown_ would record a picture that was
// not drawn.
void SdlBackend::present(Shown shown, std::int64_t now) {
    if (shown.mode == Vga::kGraphicsMode) {
        paint_graphics(machine_->vga, image_);
    } else {
        paint_text(machine_->screen, font_, shown.phase, image_);
    }
    redraw_ = draw(image_);
    shown_ = std::move(shown);
    last_present_ = now;
    ++presents_;
}

bool SdlBackend::draw(const Image& image) {
    if (!source_ || source_w_ != image.width || source_h_ != image.height) {
        if (source_) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    image.width, image.height);
        source_w_ = image.width;
        source_h_ = image.height;
    }
    if (!source_) return false;
    SDL_UpdateTexture(source_, nullptr, image.pixels.data(), image.width * 4);

    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    Layout layout = layout_for(image.width, image.height, out_w, out_h);
    // A GL driver can draw the first picture after a resize in the old size's buffer; the
    // next refresh draws it again.
    bool resized = out_w != out_w_ || out_h != out_h_;
    out_w_ = out_w;
    out_h_ = out_h;
    SDL_Rect dest{layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h};

    // Whole-number scaling keeps every pixel square and sharp; only the stretch to 4:3
    // (in height) blends neighbouring rows.
    SDL_Texture* picture = source_;
    if (layout.scale > 1 && SDL_RenderTargetSupported(renderer_)) {
        // First step: a 320x200 picture at scale 3 fills a 960x600 texture with nearest sampling;
        // the second step stretches that to dest.
        int sw = image.width * layout.scale;
        int sh = image.height * layout.scale;
        if (!scaled_ || scaled_w_ != sw || scaled_h_ != sh) {
            if (scaled_) SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                        sw, sh);
            scaled_w_ = sw;
            scaled_h_ = sh;
        }
        if (scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
            SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
            SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
            // Back to the window; otherwise the final copy below would land in scaled_ itself.
            SDL_SetRenderTarget(renderer_, nullptr);
            picture = scaled_;
        }
    }
    // Linear for the scaled_ texture and at scale 1; nearest when the enlarging step was not
    // possible and source_ is stretched directly.
    SDL_SetTextureScaleMode(picture, picture == source_ && layout.scale > 1 ? SDL_ScaleModeNearest
                                                                            : SDL_ScaleModeLinear);
    // The viewport follows window events, which a resize during the window's mapping can
    // miss; the output size is asked of the window itself.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, picture, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    return resized;
}

}  // namespace platform
