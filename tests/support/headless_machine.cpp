/*
 * Builds a platform on a headless backend, makes it current, then opens the backend on it.
 */
#include "headless_machine.h"

namespace zoetix::testing {

HeadlessMachine::HeadlessMachine(const std::string& host_cwd, platform::KeyScript script,
                                 platform::HeadlessOptions options)
    : HeadlessMachine(std::make_unique<platform::HeadlessBackend>(std::move(script), options),
                      host_cwd) {}

// backend_ must stay declared before machine_: it takes the raw pointer before the move empties
// the unique_ptr.
HeadlessMachine::HeadlessMachine(std::unique_ptr<platform::HeadlessBackend> backend,
                                 const std::string& host_cwd)
    : backend_(backend.get()),
      machine_(std::make_unique<platform::Platform>(std::move(backend), host_cwd)),
      scope_(*machine_) {
    backend_->open(*machine_);
}

}  // namespace zoetix::testing
