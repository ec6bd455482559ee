#pragma once
// The page of names in rows 1 to 19, with tag numbers at column 20 and the cursor line.

namespace zoetix {

// The name and tag of slot s. Slots past the table read as empty: the last page of a full
// list (slots 210 to 228) runs over its end.
const char* slotname(int s);
int slottag(int s);

// Draws the page at `add` with the cursor line on row `yy`; sets `count` to 19.
void showpage();
// Selects page n with the cursor on its first row and draws it with the frame.
void gopage(int n);

// The name on a row of the page in ordinary colours, or in the cursor's.
void plainline(int row);
void cursorline(int row);

// The "Current: %d" field at (50, 1), in light red on black.
void showcurrent();

}  // namespace zoetix
