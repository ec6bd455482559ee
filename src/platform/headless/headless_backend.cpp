#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/platform.h"

namespace platform {

HeadlessBackend::HeadlessBackend(KeyScript script, HeadlessOptions options)
    : script_(std::move(script)), options_(options) {}

void HeadlessBackend::open(Platform& machine) {
    machine_ = &machine;
    machine.vga.set_graphics_available(options_.graphics_available);
    shown_version_ = machine.vga.version();
}

std::int64_t HeadlessBackend::due_of_front() const {
    const ScriptStep& step = script_.steps().front();
    if (step.after_ms < 0) return now_;
    return std::max(now_, last_delivery_ + step.after_ms);
}

void HeadlessBackend::deliver_front() {
    ScriptStep step = std::move(script_.steps().front());
    script_.steps().pop_front();
    for (Key k : step.keys) machine_->keyboard.push(k);
    last_delivery_ = now_;
}

void HeadlessBackend::present() {
    ++presents_;
    const Vga& vga = machine_->vga;
    if (vga.mode() != Vga::kGraphicsMode || vga.version() == shown_version_) return;
    shown_version_ = vga.version();
    now_ += options_.picture_cost_ms;
    if (!options_.record) return;
    FrameRecord frame{now_ - options_.picture_cost_ms, {}, {}};
    if (options_.keep_frames) {
        frame.pixels.assign(vga.pixels(), vga.pixels() + Vga::kWidth * Vga::kHeight);
        frame.palette.assign(vga.palette(), vga.palette() + 256 * 3);
    }
    frames_.push_back(std::move(frame));
}

void HeadlessBackend::wait(std::int64_t deadline_ms, bool until_key) {
    present();
    for (;;) {
        if (until_key && machine_->keyboard.waiting()) return;
        if (!script_.ready()) {
            if (until_key && (deadline_ms == kForever ||
                              deadline_ms - last_delivery_ > options_.idle_limit_ms)) {
                throw ScriptEnded{};
            }
            now_ = std::max(now_, deadline_ms);
            return;
        }
        std::int64_t due = due_of_front();
        if (due > deadline_ms) {
            now_ = std::max(now_, deadline_ms);
            return;
        }
        now_ = due;
        const bool streamed = script_.steps().front().streamed;
        deliver_front();
        if (until_key) return;
        if (streamed) {
            // The wait takes one key of the stream and lasts its time; the next key is read
            // when the program waits again.
            now_ = std::max(now_, deadline_ms);
            return;
        }
    }
}

void HeadlessBackend::poll() {
    while (!script_.steps().empty() && script_.steps().front().after_ms >= 0 &&
           due_of_front() <= now_) {
        deliver_front();
    }
}

void HeadlessBackend::tone(unsigned hz) {
    if (!options_.record) return;
    if (!tones_.empty() && tones_.back().end_ms < 0) tones_.back().end_ms = now_;
    if (hz != 0) tones_.push_back(ToneRecord{hz, now_, -1});
}

std::unique_ptr<HeadlessBackend> make_scripted_run(std::istream& keys) {
    HeadlessOptions options;
    options.record = false;
    return std::make_unique<HeadlessBackend>(KeyScript::from_stream(keys), options);
}

}  // namespace platform
