#pragma once
// The browser state's rules (state/state.h), checked on the state as it stands: the runs of
// the harness check them each time the program waits for a key in text mode.

#include <string>
#include <vector>

namespace zoetix::testing {

// The rules the state breaks now, one line each; empty when it keeps them all. With
// page_shows, also the rules that hold while a page of the list is on screen.
std::vector<std::string> broken_state_rules(bool page_shows);

}  // namespace zoetix::testing
