#pragma once
// Where and how large the 320x200 picture of mode 0x13 stands in a terminal: the largest
// size that fits with the 4:3 shape of a monitor's picture, in the middle.

namespace platform {

struct CellSize {
    int width = 0, height = 0;  // pixels of one cell; 0 when the terminal does not say
    bool known() const { return width > 0 && height > 0; }
};

struct PictureLayout {
    int col = 0, row = 0;                   // 0-based cell of the top left corner
    int cols = 0, rows = 0;                 // cells covered
    int pixel_width = 0, pixel_height = 0;  // sixel: the image's own size
};

// For pictures the terminal scales into cells (kitty) and for half blocks.
PictureLayout fit_cells(int term_cols, int term_rows, CellSize cell);
// The largest sixel image a terminal shows: what it answers, else xterm's default (a larger
// one xterm drops whole).
struct SixelLimit {
    int width = 1000, height = 1000;
};

// For a sixel image drawn pixel for pixel, within the limit; its height a whole number of
// sixel bands, and the last row left free so that the image never scrolls the screen.
PictureLayout fit_pixels(int term_cols, int term_rows, CellSize cell, SixelLimit limit = {});

}  // namespace platform
