/*
 * Emulates a terminal in memory, so that tests can feed it output bytes and look at the resulting
 * cells, cursor and pictures. feed() runs a state machine over the bytes: plain characters go to
 * put(), and finished sequences go to csi(), dcs() or apc(), which change the same cursor, pen and
 * grids. Replies to queries gather in answers_ until take_answers() empties it. Sixel pictures are
 * drawn on a pixel canvas over the cells, while a kitty picture is kept apart as an image that
 * later frame edits change in place.
 */
#include "fake_terminal.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace term_test {

namespace {

// A parameter left out becomes -1, so that it can be told from a written 0: "5;;7" gives 5, -1, 7,
// and an empty string gives a single -1. The result therefore has at least one element. Colons
// separate like semicolons, and other characters are skipped.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> v;
    int n = -1;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
        } else if (c == ';' || c == ':') {
            v.push_back(n);
            n = -1;
        }
    }
    v.push_back(n);
    return v;
}

// A 0 counts as left out, as well as the -1 from numbers(), so CSI 0 C moves by one column just as
// CSI C does.
int param(const std::vector<int>& p, std::size_t i, int dflt) {
    return i < p.size() && p[i] > 0 ? p[i] : dflt;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string base64_decode(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    int bits = 0, acc = 0;
    for (char c : in) {
        int v = value(c);
        if (v < 0) continue;
        // Six bits come in per character and a byte leaves once eight are there. For "TW", 19 and
        // 22 make 1238 in 12 bits; shifted right by 4 that is 77, the letter M, and 4 bits stay
        // for the next byte. Padding and line breaks have no value and are skipped.
        acc = (acc << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string inflate_all(const std::string& in) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::string out;
    char buf[65536];
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        // Only the part of the buffer that this round filled is added. Data that stops short ends
        // the loop with a code other than Z_STREAM_END, and so in the exception below, after
        // inflateEnd has freed the state.
        out.append(buf, sizeof buf - z.avail_out);
    } while (r == Z_OK);
    inflateEnd(&z);
    if (r != Z_STREAM_END) throw std::runtime_error("bad zlib data in a kitty image");
    return out;
}

// Splits "a=T,f=24" into a map from key to value. A part without an equals sign is dropped, and of
// a repeated key the last value stays.
std::map<std::string, std::string> kitty_keys(const std::string& control) {
    std::map<std::string, std::string> keys;
    std::size_t pos = 0;
    while (pos < control.size()) {
        std::size_t comma = control.find(',', pos);
        if (comma == std::string::npos) comma = control.size();
        std::string kv = control.substr(pos, comma - pos);
        std::size_t eq = kv.find('=');
        if (eq != std::string::npos) keys[kv.substr(0, eq)] = kv.substr(eq + 1);
        pos = comma + 1;
    }
    return keys;
}

// What a VT100 shows for a character of the DEC special graphics set.
char32_t dec_special_graphic(char c) {
    static const char32_t kGraphics[] = U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";
    const auto b = static_cast<unsigned char>(c);
    // The table holds 31 characters, for 0x60 to 0x7E; anything else shows as itself. For example
    // q, 0x71, is entry 17, the horizontal line.
    return b >= 0x60 && b <= 0x7E ? kGraphics[b - 0x60] : b;
}

}  // namespace

// Both grids start blank at the new size; nothing is reflowed. The size must be set before
// clear_canvas(), which works out the number of pixels from it, and the cursor is pulled back
// inside so that put() can index the grid with it.
void FakeTerminal::resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    main_cells_.assign(static_cast<std::size_t>(cols * rows), Glyph{});
    alt_cells_.assign(static_cast<std::size_t>(cols * rows), Glyph{});
    clear_canvas();
    cx_ = std::min(cx_, cols - 1);
    cy_ = std::min(cy_, rows - 1);
    wrap_pending_ = false;
}

std::string FakeTerminal::take_answers() {
    std::string a;
    a.swap(answers_);
    return a;
}

std::string FakeTerminal::row_text(int row) const {
    std::string s;
    for (int c = 0; c < cols_; ++c) append_utf8(s, at(c, row).ch);
    return s;
}

void FakeTerminal::clear(std::vector<Glyph>& grid) {
    clear_canvas();
    Glyph blank;
    // The blank cells take the pen's current background, so a clear after a colour change paints
    // the whole grid in that colour.
    blank.bg = pen_.bg;
    std::fill(grid.begin(), grid.end(), blank);
}

void FakeTerminal::clear_canvas() {
    canvas_.assign(static_cast<std::size_t>(cols_ * cell_width_ * rows_ * cell_height_), 0);
    sixel_area_ = {};
}

// Moves the row ranges of the pictures on the alternate screen up with the text. A picture stays
// while its last row is still on the screen: one on rows 0 to 3 is kept after 3 lines and dropped
// after 4, when its bottom is -1.
void FakeTerminal::scroll_kept(int lines) {
    std::vector<Kept> still;
    for (Kept k : kept_) {
        k.top -= lines;
        k.bottom -= lines;
        if (k.bottom >= 0) still.push_back(k);
    }
    kept_.swap(still);
}

void FakeTerminal::line_feed() {
    if (cy_ < rows_ - 1) {
        ++cy_;
        return;
    }
    // Reached only on the bottom row, where the text scrolls instead of the cursor moving down.
    if (alt_) scroll_kept(1);
    auto& g = cells();
    std::copy(g.begin() + cols_, g.end(), g.begin());
    std::fill(g.end() - cols_, g.end(), Glyph{});
}

void FakeTerminal::put(char32_t ch) {
    ++printed_;
    // The wrap is put off: a character in the last column leaves the cursor there, and only the
    // next one moves to a new line. A full bottom row thus doesn't scroll the screen until
    // something more is printed.
    if (wrap_pending_) {
        wrap_pending_ = false;
        cx_ = 0;
        line_feed();
    }
    Glyph& g = cells()[cy_ * cols_ + cx_];
    g = pen_;
    // The swap is done on the cell and not on the pen, so turning reverse off brings back the
    // colours as they were set.
    if (reverse_) std::swap(g.fg, g.bg);
    g.ch = ch;
    // The colour the upper half of the cell shows, as half blocks draw it.
    const Colour& upper = ch == U'▀' || ch == U'█' ? g.fg : g.bg;
    // The log of the watched cell grows only when its colour differs from the last one logged, so
    // a repaint in the same colour leaves no entry.
    if (cx_ == watch_col_ && cy_ == watch_row_ &&
        (watched_log_.empty() || !(watched_log_.back() == upper))) {
        watched_log_.push_back(upper);
    }
    if (cx_ < cols_ - 1) {
        ++cx_;
    } else {
        wrap_pending_ = true;
    }
}

// The state, the partial sequence and the partial UTF-8 character are members, so a sequence may
// be cut anywhere between two calls.
void FakeTerminal::feed(const std::string& bytes) {
    bytes_seen_ += bytes.size();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
            case State::ground:
                if (!utf8_.empty() || b >= 0x80) {
                    utf8_ += c;
                    const auto lead = static_cast<unsigned char>(utf8_[0]);
                    std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                    if (utf8_.size() == need) {
                        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for
                        // lengths 2, 3 and 4. For E2 96 88 the value goes from 2 to 0x96 to
                        // 0x2588, the full block.
                        char32_t cp = lead & (0x7F >> need);
                        for (std::size_t i = 1; i < need; ++i) cp = (cp << 6) | (utf8_[i] & 0x3F);
                        utf8_.clear();
                        put(cp);
                    }
                } else if (b == 0x1B) {
                    state_ = State::esc;
                } else if (b == '\r') {
                    cx_ = 0;
                    wrap_pending_ = false;
                } else if (b == '\n') {
                    // A line feed keeps the column; only a carriage return goes back to column 0.
                    line_feed();
                    wrap_pending_ = false;
                } else if (b == '\a') {
                    ++bells_;
                } else if (b == '\b') {
                    if (cx_ > 0) --cx_;
                    wrap_pending_ = false;
                } else if (b >= 0x20) {
                    put(dec_graphics_ ? dec_special_graphic(c) : b);
                }
                break;
            case State::esc:
                seq_.clear();
                if (c == '[') {
                    state_ = State::csi;
                } else if (c == '(') {
                    state_ = State::charset;
                } else if (c == 'P' || c == '_' || c == ']') {
                    state_ = State::str;
                    str_kind_ = c;
                } else if (c == '7' || c == '8') {  // DECSC, DECRC
                    if (c == '7') {
                        saved_cx_ = cx_;
                        saved_cy_ = cy_;
                    } else {
                        cx_ = saved_cx_;
                        cy_ = saved_cy_;
                        wrap_pending_ = false;
                    }
                    state_ = State::ground;
                } else {
                    state_ = State::ground;  // ESC \ and the like: nothing to show
                }
                break;
            case State::charset:
                // Only the designator 0 turns line drawing on; any other one, such as B for ASCII,
                // turns it off.
                dec_graphics_ = c == '0';
                state_ = State::ground;
                break;
            case State::csi:
                // Parameters gather in seq_ until a final byte between 0x40 and 0x7E, which names
                // the function and is passed on separately.
                if (b >= 0x40 && b <= 0x7E) {
                    csi(seq_, c);
                    state_ = State::ground;
                } else {
                    seq_ += c;
                }
                break;
            case State::str:
                if (b == 0x1B) {
                    state_ = State::str_esc;
                } else if (b == '\a' && str_kind_ != 'P') {
                    state_ = State::ground;
                    if (str_kind_ == '_') apc(seq_);
                } else {
                    seq_ += c;
                }
                break;
            case State::str_esc:
                if (b == 0x1B && str_kind_ == 'P' && seq_.rfind("tmux;", 0) == 0) {
                    seq_ += "\x1b\x1b";  // an ESC doubled for tmux, inside its passthrough
                    state_ = State::str;
                    break;
                }
                // The state goes back to ground before the handlers run, because dcs() may call
                // feed() again for a tmux passthrough, and that inner feed must begin outside any
                // string.
                state_ = State::ground;
                if (str_kind_ == 'P') dcs(seq_);
                if (str_kind_ == '_') apc(seq_);
                if (c != '\\') {
                    // An ESC that begins a new sequence ends the string too.
                    state_ = c == '[' ? State::csi : State::ground;
                    seq_.clear();
                }
                break;
        }
    }
}

// Keeps the kitty keyboard flags as a stack: > pushes, < pops one or the given number, = replaces
// the top, and ? reports the current flags. Popping stops at an empty stack, and = on an empty one
// first pushes an entry to write to. With the protocol switched off in replies_, all four are
// ignored and the query gets no answer.
void FakeTerminal::keyboard_mode(char kind, const std::vector<int>& p) {
    if (!replies_.kitty_keyboard) return;
    if (kind == '?') {
        answers_ += "\x1b[?" + std::to_string(keyboard_flags()) + "u";
    } else if (kind == '>') {
        keyboard_modes_.push_back(param(p, 0, 0));
    } else if (kind == '<') {
        for (int n = param(p, 0, 1); n > 0 && !keyboard_modes_.empty(); --n) {
            keyboard_modes_.pop_back();
        }
    } else if (kind == '=') {
        if (keyboard_modes_.empty()) keyboard_modes_.push_back(0);
        keyboard_modes_.back() = param(p, 0, 0);
    }
}

void FakeTerminal::csi(const std::string& params, char f) {
    // The prefixes < = > ? are neighbours in ASCII, so one range test picks out the keyboard
    // sequences. This must come before the private-mode branch, which would otherwise take CSI ?
    // u.
    if (f == 'u' && !params.empty() && params[0] >= '<' && params[0] <= '?') {
        keyboard_mode(params[0], numbers(params.substr(1)));
        return;
    }
    const bool priv = !params.empty() && params[0] == '?';
    const std::vector<int> p = numbers(priv ? params.substr(1) : params);
    if (priv && f == 'S') {  // XTSMGRAPHICS
        // Only a request to read the sixel geometry is answered: item 2, action 1.
        if (p.size() == 3 && p[0] == 2 && p[1] == 1) answers_ += replies_.sixel_geometry;
        return;
    }
    if (priv) {
        for (int mode : p) {
            if (mode == 25) cursor_visible_ = f == 'h';
            // The test of alt_ makes a repeated switch harmless to the saved cursor, which a
            // second 1049 h would otherwise overwrite. The main grid isn't touched, so its text is
            // there again after 1049 l. The saved position is the same one that ESC 7 and ESC 8
            // use.
            if (mode == 1049 && f == 'h' && !alt_) {
                saved_cx_ = cx_;
                saved_cy_ = cy_;
                alt_ = true;
                clear(alt_cells_);
            }
            if (mode == 1049 && f == 'l' && alt_) {
                alt_ = false;
                cx_ = saved_cx_;
                cy_ = saved_cy_;
            }
        }
        return;
    }
    // A colour change between the last column and the next character must not cancel the pending
    // wrap, or that character would overwrite the last cell.
    if (f != 'm') wrap_pending_ = false;
    switch (f) {
        case 'H':
        case 'f':
            // Row and column are 1-based in the sequence and 0-based here, and positions outside
            // the screen are clamped: on 25 rows, CSI 99 H goes to row 24.
            cy_ = std::clamp(param(p, 0, 1) - 1, 0, rows_ - 1);
            cx_ = std::clamp(param(p, 1, 1) - 1, 0, cols_ - 1);
            break;
        case 'A':
            cy_ = std::max(0, cy_ - param(p, 0, 1));
            break;
        case 'B':
            cy_ = std::min(rows_ - 1, cy_ + param(p, 0, 1));
            break;
        case 'C':
            cx_ = std::min(cols_ - 1, cx_ + param(p, 0, 1));
            break;
        case 'D':
            cx_ = std::max(0, cx_ - param(p, 0, 1));
            break;
        case 'G':
            cx_ = std::clamp(param(p, 0, 1) - 1, 0, cols_ - 1);
            break;
        case 'J':
            if (param(p, 0, 0) == 2) clear(cells());
            break;
        case 'S': {
            // Scroll up: the lines leave at the top, blank ones come in at the bottom.
            const int n = std::min(param(p, 0, 1), rows_);
            auto& g = cells();
            std::copy(g.begin() + n * cols_, g.end(), g.begin());
            std::fill(g.end() - n * cols_, g.end(), Glyph{});
            if (alt_) scroll_kept(param(p, 0, 1));
            clear_canvas();  // what the sixel tests look at is drawn anew after it
            break;
        }
        case 'K':
            for (int x = cx_; x < cols_; ++x) cells()[cy_ * cols_ + x] = Glyph{};
            break;
        case 'm':
            sgr(p);
            break;
        case 'c':
            answers_ += replies_.da1;
            break;
        case 't':
            if (param(p, 0, 0) == 16 && replies_.cell_width > 0) {
                // The height comes before the width in this report. A cell width of 0 in replies_
                // stands for a terminal that doesn't answer.
                answers_ += "\x1b[6;" + std::to_string(replies_.cell_height) + ";" +
                            std::to_string(replies_.cell_width) + "t";
            }
            break;
        default:
            break;
    }
}

void FakeTerminal::sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A parameter left out counts as 0, so a bare CSI m resets the pen and reverse.
        const int v = p[i] < 0 ? 0 : p[i];
        if (v == 0) {
            pen_ = Glyph{};
            reverse_ = false;
        } else if (v == 7 || v == 27) {
            reverse_ = v == 7;
        } else if (v == 5) {
            pen_.blink = true;
        } else if (v == 25) {
            pen_.blink = false;
        } else if (v >= 30 && v <= 37) {
            pen_.fg = {Colour::Kind::ansi, v - 30};
        } else if (v >= 90 && v <= 97) {
            // Bright colours follow the eight normal ones: 95 becomes index 13.
            pen_.fg = {Colour::Kind::ansi, v - 90 + 8};
        } else if (v >= 40 && v <= 47) {
            pen_.bg = {Colour::Kind::ansi, v - 40};
        } else if (v >= 100 && v <= 107) {
            pen_.bg = {Colour::Kind::ansi, v - 100 + 8};
        } else if (v == 39) {
            pen_.fg = {};
        } else if (v == 49) {
            pen_.bg = {};
        } else if (v == 38 || v == 48) {
            Colour c;
            if (i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
                c.kind = Colour::Kind::rgb;
                c.r = static_cast<std::uint8_t>(p[i + 2]);
                c.g = static_cast<std::uint8_t>(p[i + 3]);
                c.b = static_cast<std::uint8_t>(p[i + 4]);
                // Steps over the colour's own numbers, which would otherwise be read as
                // attributes: in 38;2;5;0;0 the 5 is a red value, not blink.
                i += 4;
            } else if (i + 2 < p.size() && p[i + 1] == 5) {
                c.kind = Colour::Kind::indexed;
                c.index = p[i + 2];
                i += 2;
            }
            (v == 38 ? pen_.fg : pen_.bg) = c;
        }
    }
}

void FakeTerminal::dcs(const std::string& body) {
    if (body.rfind("tmux;", 0) == 0) {
        // tmux's passthrough, as tmux hands it to the terminal: every doubled ESC once.
        std::string inner;
        // Begins after the five characters of "tmux;". The inner bytes go to a string of their own
        // because body refers to seq_, which feed() clears and fills again; body must not be read
        // after that call.
        for (std::size_t i = 5; i < body.size(); ++i) {
            inner += body[i];
            if (body[i] == '\x1b' && i + 1 < body.size() && body[i + 1] == '\x1b') ++i;
        }
        ++passthroughs_;
        feed(inner);
        return;
    }
    const std::size_t q = body.find('q');
    if (q == std::string::npos) return;
    Picture pic;
    pic.col = cx_;
    pic.row = cy_;
    std::map<int, std::uint32_t> registers;
    std::uint32_t colour = 0;
    int x = 0, band = 0;
    // Sets one pixel, first growing the picture to hold it. Growing copies row by row, since a new
    // width moves the place of every pixel after the first row. New pixels are 0 and not opaque
    // until they are drawn.
    auto plot = [&pic](int px, int py, std::uint32_t rgb) {
        if (px >= pic.width || py >= pic.height) {
            const int w = std::max(pic.width, px + 1), h = std::max(pic.height, py + 1);
            std::vector<std::uint32_t> grown(static_cast<std::size_t>(w * h), 0);
            std::vector<std::uint8_t> grown_opaque(static_cast<std::size_t>(w * h), 0);
            for (int yy = 0; yy < pic.height; ++yy) {
                for (int xx = 0; xx < pic.width; ++xx) {
                    grown[yy * w + xx] = pic.rgb[yy * pic.width + xx];
                    grown_opaque[yy * w + xx] = pic.opaque[yy * pic.width + xx];
                }
            }
            pic.rgb.swap(grown);
            pic.opaque.swap(grown_opaque);
            pic.width = w;
            pic.height = h;
        }
        pic.rgb[py * pic.width + px] = rgb;
        pic.opaque[py * pic.width + px] = 1;
    };
    std::size_t i = q + 1;
    // Reads the digits and semicolons at i and leaves i on the first character after them, where
    // the main loop goes on.
    auto read_numbers = [&body, &i]() {
        std::string s;
        while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';')) {
            s += body[i++];
        }
        return numbers(s);
    };
    while (i < body.size()) {
        const char c = body[i++];
        if (c == '"') {
            std::vector<int> r = read_numbers();
            if (r.size() >= 4) {
                pic.width = 0;
                pic.height = 0;
                pic.rgb.clear();
                pic.opaque.clear();
                // Plotting the bottom right corner grows the emptied picture to the size declared
                // in the raster attributes. That pixel wasn't really drawn, so its opaque mark is
                // taken back; later data may still grow the picture beyond this size.
                plot(r[2] - 1, r[3] - 1, 0);
                pic.opaque.back() = 0;
            }
        } else if (c == '#') {
            std::vector<int> r = read_numbers();
            if (r.size() >= 5 && r[1] == 2) {
                // Percentages are rounded to the nearest of 0 to 255: 50 gives 12800 / 100 = 128,
                // and 100 gives 255.
                auto pct = [](int v) { return static_cast<std::uint32_t>((v * 255 + 50) / 100); };
                registers[r[0]] = pct(r[2]) << 16 | pct(r[3]) << 8 | pct(r[4]);
            }
            // A colour command selects the register whether or not it also defines it. One never
            // defined is 0, black.
            colour = registers[r[0]];
        } else if (c == '!') {
            std::vector<int> r = read_numbers();
            const char s = i < body.size() ? body[i++] : '?';
            // The repeat count applies to the one data character after it, and x moves on once per
            // repeat. If the data ends there, ? is used, which has no bits set and draws nothing.
            for (int k = 0; k < r[0]; ++k, ++x) {
                for (int bit = 0; bit < 6; ++bit) {
                    if ((s - 63) & (1 << bit)) plot(x, band * 6 + bit, colour);
                }
            }
        } else if (c == '$') {
            // Back to the start of the same six rows, so that another colour can be drawn between
            // the pixels already there; only a minus sign goes down to the next band.
            x = 0;
        } else if (c == '-') {
            x = 0;
            ++band;
        } else if (c >= 63 && c <= 126) {
            // A data character less 63 gives six pixels from top to bottom, lowest bit first: @ is
            // 1, the top pixel alone, and ~ is 63, all six. Clear bits leave what an earlier
            // colour drew.
            for (int bit = 0; bit < 6; ++bit) {
                if ((c - 63) & (1 << bit)) plot(x, band * 6 + bit, colour);
            }
            ++x;
        }
    }
    if (!pic.rgb.empty()) picture_log_.push_back(pic.rgb[0]);
    // Drawn over the screen's pixels where it gives colours; the rest shows through.
    const int screen_w = cols_ * cell_width_, screen_h = rows_ * cell_height_;
    const int ox = pic.col * cell_width_, oy = pic.row * cell_height_;
    for (int y = 0; y < pic.height && oy + y < screen_h; ++y) {
        for (int x = 0; x < pic.width && ox + x < screen_w; ++x) {
            if (pic.opaque[y * pic.width + x]) {
                canvas_[(oy + y) * screen_w + ox + x] = pic.rgb[y * pic.width + x];
            }
        }
    }
    if (pic.width > 0 && pic.height > 0) {
        PixelArea& a = sixel_area_;
        // A width of 0 means nothing has been drawn since the last clear_canvas(). Later pictures
        // stretch the area to the smallest rectangle around them all.
        if (a.width == 0) {
            a = {ox, oy, pic.width, pic.height};
        } else {
            const int x1 = std::max(a.x + a.width, ox + pic.width);
            const int y1 = std::max(a.y + a.height, oy + pic.height);
            a.x = std::min(a.x, ox);
            a.y = std::min(a.y, oy);
            a.width = x1 - a.x;
            a.height = y1 - a.y;
        }
    }
    if (alt_ && pic.height > 0) {
        // The height is rounded up to whole cells: 40 pixels with cells 16 high take 3 rows, so a
        // picture at row 2 is kept as rows 2 to 4.
        kept_.push_back({pic.row, pic.row + (pic.height + cell_height_ - 1) / cell_height_ - 1});
    }
    if (pic.height > 0) {
        // As xterm with sixel scrolling: the cursor goes to the start of the line below.
        cy_ = std::min(rows_ - 1, pic.row + (pic.height + cell_height_ - 1) / cell_height_);
        cx_ = 0;
        wrap_pending_ = false;
    }
    // Moving comes last, as the steps above still read the picture.
    sixel_ = std::move(pic);
    ++sixel_count_;
}

void FakeTerminal::apc(const std::string& body) {
    if (body.empty() || body[0] != 'G') return;
    const std::size_t semi = body.find(';');
    const std::string control =
        body.substr(1, semi == std::string::npos ? std::string::npos : semi - 1);
    const std::string payload = semi == std::string::npos ? "" : body.substr(semi + 1);
    auto keys = kitty_keys(control);
    const std::string action = keys.count("a") ? keys["a"] : "";
    if (action == "q") {
        if (replies_.kitty) answers_ += "\x1b_Gi=" + keys["i"] + ";OK\x1b\\";
        return;
    }
    if (action == "d") {
        kitty_deleted_ = true;
        return;
    }
    // The first chunk of a transfer names an action and its keys hold for the whole picture; the
    // chunks after it carry only data and the m key. A new action drops whatever was left of an
    // unfinished transfer.
    if (!action.empty()) {
        kitty_control_ = control;
        kitty_data_.clear();
    } else if (kitty_control_.empty()) {
        return;  // a chunk of nothing begun
    }
    kitty_data_ += payload;
    if (keys.count("m") && keys["m"] == "1") return;
    // The keys are parsed before the stored control is cleared. Clearing it makes a later chunk
    // without an action count as belonging to no transfer. Decoding waits until the payloads are
    // joined, because compressed data is one stream across the chunks.
    auto first = kitty_keys(kitty_control_);
    std::string data = base64_decode(kitty_data_);
    kitty_data_.clear();
    kitty_control_.clear();
    if (first["o"] == "z") data = inflate_all(data);
    const int bpp = first["f"] == "32" ? 4 : 3;
    if (first["a"] == "f") {
        // An edit of the image's first frame: the rectangle's pixels replace those below.
        if (kitty_count_ == 0 || first["i"] != kitty_id_ || first["r"] != "1") {
            throw std::runtime_error("a kitty frame edit of no image shown");
        }
        const int x0 = first.count("x") ? std::stoi(first["x"]) : 0;
        const int y0 = first.count("y") ? std::stoi(first["y"]) : 0;
        const int w = std::stoi(first["s"]), h = std::stoi(first["v"]);
        // The rectangle must lie wholly inside the image and the data must fill it exactly; the
        // copy below relies on both and checks nothing itself.
        if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > kitty_.width ||
            y0 + h > kitty_.height || data.size() != static_cast<std::size_t>(w * h * bpp)) {
            throw std::runtime_error("a kitty frame edit of the wrong size");
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto* px =
                    reinterpret_cast<const unsigned char*>(data.data()) + (y * w + x) * bpp;
                kitty_.rgb[(y0 + y) * kitty_.width + x0 + x] =
                    std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
            }
        }
        picture_log_.push_back(kitty_.rgb[0]);
        ++kitty_edits_;
        return;
    }
    kitty_id_ = first["i"];
    Picture pic;
    pic.col = cx_;
    pic.row = cy_;
    pic.width = std::stoi(first["s"]);
    pic.height = std::stoi(first["v"]);
    // 0 cells means that the command didn't give a size in cells.
    pic.cells_wide = first.count("c") ? std::stoi(first["c"]) : 0;
    pic.cells_high = first.count("r") ? std::stoi(first["r"]) : 0;
    // The size is checked after inflating, so the loop below can read bpp bytes for each pixel
    // without passing the end. With 4 bytes per pixel the fourth is ignored.
    if (data.size() != static_cast<std::size_t>(pic.width * pic.height * bpp)) {
        throw std::runtime_error("kitty image of the wrong size");
    }
    pic.rgb.resize(static_cast<std::size_t>(pic.width * pic.height));
    for (std::size_t k = 0; k < pic.rgb.size(); ++k) {
        const auto* px = reinterpret_cast<const unsigned char*>(data.data()) + k * bpp;
        pic.rgb[k] = std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
    }
    if (!pic.rgb.empty()) picture_log_.push_back(pic.rgb[0]);
    kitty_ = std::move(pic);
    ++kitty_count_;
}

}  // namespace term_test
