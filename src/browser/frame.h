#pragma once

namespace zoetix {

// The main screen frame around the page: title, credits, legend, hints and the page
// counters. Recomputes `pages`; writes no cell of the page area.
void cl();

}  // namespace zoetix
