#include "platform/platform.h"

#include <cassert>

#include "platform/machine/vga_text.h"

namespace platform {

namespace {
Platform* g_current = nullptr;
}

Platform::Platform(std::unique_ptr<Backend> backend, std::string host_cwd)
    : fs(std::move(host_cwd)), backend_(std::move(backend)) {}

Platform::~Platform() = default;

void Platform::wait_for_key() {
    while (!keyboard.waiting()) backend_->wait(kForever, true);
}

bool Platform::wait_for_key_until(std::int64_t deadline_ms) {
    // Every wait reaches the backend at least once, even with a key already waiting or the
    // deadline already past: the display shows the picture there, or drops it when behind.
    do {
        backend_->wait(deadline_ms, true);
    } while (!keyboard.waiting() && backend_->now_ms() < deadline_ms);
    return keyboard.waiting();
}

void Platform::sleep_until(std::int64_t deadline_ms) {
    while (backend_->now_ms() < deadline_ms) backend_->wait(deadline_ms, false);
}

bool Platform::key_waiting() {
    if (!keyboard.waiting()) backend_->poll();
    return keyboard.waiting();
}

void Platform::sound(unsigned hz) {
    speaker.sound(hz);
    backend_->tone(hz);
}

void Platform::puts(const std::string& text) {
    printed_.push_back(text);
    if (vga.mode() == Vga::kGraphicsMode) {
        write_vga_text(vga, screen, text + "\n");
        return;
    }
    for (char ch : text) screen.put_stdout(static_cast<std::uint8_t>(ch));
    screen.put_stdout('\n');
}

Platform& current() {
    assert(g_current != nullptr);
    return *g_current;
}

bool has_current() {
    return g_current != nullptr;
}

CurrentPlatform::CurrentPlatform(Platform& machine) : previous_(g_current) {
    g_current = &machine;
}

CurrentPlatform::~CurrentPlatform() {
    g_current = previous_;
}

}  // namespace platform
