#pragma once
// The navigation keys: cursor moves within the page and page changes. Each works in place
// and returns kInPlace.

namespace zoetix {

int stepdown();   // Down: one name down, not past row 19 nor past the last name
int stepup();     // Up
int fivedown();   // PgDn
int fiveup();     // PgUp
int firstrow();   // Home
int lastrow();    // End
int nextpage();   // Right
int prevpage();   // Left
int digitpage();  // 1 to 9: page `key` - '0', when it exists and is not the page shown

}  // namespace zoetix
