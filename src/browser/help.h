#pragma once

namespace zoetix {

// F1: the summary of the commands, white on blue, until a key; every key typed meanwhile
// goes with it. A new pass without scan brings the list back as it was.
int help();

}  // namespace zoetix
