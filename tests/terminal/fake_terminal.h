#pragma once
// The terminal side of the tests: a small VT emulator that keeps the cells, colours and
// cursor a terminal would show for the bytes the backend writes, decodes the pictures it
// sends (sixel, kitty graphics, half blocks are plain cells) and answers the queries.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace term_test {

struct Colour {
    enum class Kind { default_colour, ansi, rgb, indexed } kind = Kind::default_colour;
    int index = 0;  // ansi 0..15 (90-97 as 8..15) or 0..255
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

struct Glyph {
    char32_t ch = U' ';
    Colour fg, bg;
    bool blink = false;
    bool operator==(const Glyph&) const = default;
};

struct Picture {
    int col = 0, row = 0;                // the cell it was placed at, 0-based
    int width = 0, height = 0;           // pixels as sent
    int cells_wide = 0, cells_high = 0;  // kitty: the area it is shown on (0: its own size)
    std::vector<std::uint32_t> rgb;      // 0xRRGGBB, width x height
    std::vector<std::uint8_t> opaque;    // sixel: the pixel was given a colour
};

// What the terminal answers to the queries. Fixed before the program starts: it asks as it
// opens, possibly before the test has its first look at the terminal.
struct TerminalAnswers {
    std::string da1 = "\x1b[?62;22c";     // to the device attributes (empty: no answer)
    bool kitty = false;                   // whether it answers the kitty graphics query
    int cell_width = 0, cell_height = 0;  // answered to CSI 16 t when not 0
    bool kitty_keyboard = false;          // whether it has the kitty keyboard protocol
    std::string sixel_geometry;           // to XTSMGRAPHICS's read of it (empty: none)
};

class FakeTerminal {
  public:
    FakeTerminal(int cols, int rows, TerminalAnswers answers = {}) : replies_(std::move(answers)) {
        resize(cols, rows);
    }

    // A resize clears the screen in this emulator; the backend redraws everything anyway.
    void resize(int cols, int rows);
    void feed(const std::string& bytes);
    // What the terminal would send back to the program, since the last call.
    std::string take_answers();

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const Glyph& at(int col, int row) const { return cells()[row * cols_ + col]; }
    std::string row_text(int row) const;  // UTF-8
    int cursor_col() const { return cx_; }
    int cursor_row() const { return cy_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool alt_screen() const { return alt_; }
    bool dec_graphics() const { return dec_graphics_; }
    // The colours and attributes the terminal writes in now.
    const Glyph& pen() const { return pen_; }
    int bells() const { return bells_; }
    // The kitty keyboard protocol's flags in force: the top of its stack of modes (one
    // stack for both screens, so that a mode left on shows on either).
    int keyboard_flags() const { return keyboard_modes_.empty() ? 0 : keyboard_modes_.back(); }
    std::size_t bytes_seen() const { return bytes_seen_; }

    // The last sixel image and the last kitty image shown (empty when none).
    const Picture& last_sixel() const { return sixel_; }
    const Picture& last_kitty() const { return kitty_; }
    int sixel_count() const { return sixel_count_; }
    int kitty_count() const { return kitty_count_; }
    // Edits of the last kitty image's pixels (its first frame), each shown at once.
    int kitty_edits() const { return kitty_edits_; }
    bool kitty_deleted() const { return kitty_deleted_; }
    // The screen's pixels as the sixel images drawn since it was last cleared make them, each
    // placed at the cell it was sent at (cells of cell_width x cell_height pixels), and the
    // smallest rectangle that holds them all.
    struct PixelArea {
        int x = 0, y = 0, width = 0, height = 0;
    };
    PixelArea sixel_area() const { return sixel_area_; }
    std::uint32_t sixel_pixel(int x, int y) const { return canvas_[y * cols_ * cell_width_ + x]; }
    void set_cell_size(int width, int height) {
        cell_width_ = width;
        cell_height_ = height;
        clear_canvas();
    }

    // The sixel images the terminal still keeps, as xterm does: every one it was sent, until
    // it has scrolled off the screen entirely (clearing does not remove them), and each of
    // them is drawn again whenever the screen is; cell_height tells how many rows one covers.
    int kept_sixels() const { return static_cast<int>(kept_.size()); }
    // Characters written to cells so far.
    long printed() const { return printed_; }
    // Sequences that came through tmux's passthrough.
    int passthroughs() const { return passthroughs_; }

    // The colour of the first pixel of every sixel and kitty image shown, and of the kitty
    // image after every edit, in order.
    const std::vector<std::uint32_t>& picture_log() const { return picture_log_; }
    // Keeps a log of the colours one cell shows in its upper half, each change once.
    void watch_cell(int col, int row) {
        watch_col_ = col;
        watch_row_ = row;
    }
    const std::vector<Colour>& watched_cell_log() const { return watched_log_; }

  private:
    std::vector<Glyph>& cells() { return alt_ ? alt_cells_ : main_cells_; }
    const std::vector<Glyph>& cells() const { return alt_ ? alt_cells_ : main_cells_; }
    void put(char32_t ch);
    void csi(const std::string& params, char final_byte);
    void sgr(const std::vector<int>& p);
    void clear(std::vector<Glyph>& grid);
    void line_feed();
    void dcs(const std::string& body);
    void apc(const std::string& body);
    void keyboard_mode(char kind, const std::vector<int>& p);

    int cols_ = 0, rows_ = 0;
    std::vector<Glyph> main_cells_, alt_cells_;
    bool alt_ = false;
    int cx_ = 0, cy_ = 0, saved_cx_ = 0, saved_cy_ = 0;
    bool wrap_pending_ = false;
    Glyph pen_;
    bool reverse_ = false;  // SGR 7: cells are written with the pen's colours swapped
    bool cursor_visible_ = true;
    int bells_ = 0;
    std::vector<int> keyboard_modes_;
    std::size_t bytes_seen_ = 0;
    TerminalAnswers replies_;
    std::string answers_;

    // Parser state.
    enum class State { ground, esc, csi, str, str_esc, charset } state_ = State::ground;
    bool dec_graphics_ = false;  // G0 is the DEC special graphics set
    std::string seq_;
    char str_kind_ = 0;
    std::string utf8_;
    std::string kitty_data_;
    std::string kitty_control_;

    Picture sixel_, kitty_;
    int sixel_count_ = 0, kitty_count_ = 0, kitty_edits_ = 0;
    std::string kitty_id_;
    bool kitty_deleted_ = false;
    int passthroughs_ = 0;
    long printed_ = 0;
    struct Kept {
        int top, bottom;  // rows; may be above the screen
    };
    std::vector<Kept> kept_;
    int cell_width_ = 10, cell_height_ = 20;
    std::vector<std::uint32_t> canvas_;
    PixelArea sixel_area_;
    void clear_canvas();
    void scroll_kept(int lines);
    std::vector<std::uint32_t> picture_log_;
    int watch_col_ = -1, watch_row_ = -1;
    std::vector<Colour> watched_log_;
};

}  // namespace term_test
