#pragma once
// The play keys. Each ends the pass: the next one shows the same page and row without a scan.

namespace zoetix {

int playloop();     // Enter, Space: the selected file, looping until a key
int playone();      // O: the selected file once
int playallonce();  // Z: every listed file once
int playallloop();  // A: every listed file, each looping until a key
int playtagloop();  // G: the tagged files in tag order, each looping
int playtagonce();  // B: the tagged files in tag order, each once

}  // namespace zoetix
