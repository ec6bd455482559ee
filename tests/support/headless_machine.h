#pragma once
// The one way the tests build a machine: a headless backend with a script of keys, a host
// directory to start in, made the current machine for as long as the object lives.

#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace zoetix::testing {

class HeadlessMachine {
  public:
    explicit HeadlessMachine(const std::string& host_cwd, platform::KeyScript script = {},
                             platform::HeadlessOptions options = {});
    // On a backend of the caller's, a HeadlessBackend that checks more.
    HeadlessMachine(std::unique_ptr<platform::HeadlessBackend> backend,
                    const std::string& host_cwd);
    HeadlessMachine(const HeadlessMachine&) = delete;
    HeadlessMachine& operator=(const HeadlessMachine&) = delete;

    platform::Platform& machine() { return *machine_; }
    const platform::Platform& machine() const { return *machine_; }
    platform::HeadlessBackend& backend() { return *backend_; }
    const platform::HeadlessBackend& backend() const { return *backend_; }
    const platform::TextScreen& screen() const { return machine_->screen; }
    // length characters of a row from column col.
    std::string text_at(int col, int row, std::size_t length) const {
        return machine_->screen.row_text(row).substr(col - 1, length);
    }

  private:
    platform::HeadlessBackend* backend_;
    std::unique_ptr<platform::Platform> machine_;
    platform::CurrentPlatform scope_;
};

}  // namespace zoetix::testing
