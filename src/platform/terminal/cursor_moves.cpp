#include "platform/terminal/cursor_moves.h"

#include <utility>

namespace platform {

namespace {

// CSI n <final>, with n left out when it is 1.
std::string relative(int n, char final_byte) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final_byte;
    return s;
}

}  // namespace

void append_cursor_position(std::string& out, int col, int row) {
    out += "\x1b[";
    if (row != 0) out += std::to_string(row + 1);
    if (col != 0) {
        out += ';';
        out += std::to_string(col + 1);
    }
    out += 'H';
}

void append_cursor_move(std::string& out, int from_col, int from_row, int to_col, int to_row) {
    if (from_col == to_col && from_row == to_row) return;
    std::string best;
    append_cursor_position(best, to_col, to_row);
    if (from_col < 0 || from_row < 0) {
        out += best;
        return;
    }
    auto consider = [&best](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    if (from_row == to_row) {
        if (to_col == 0) consider("\r");
        consider(to_col > from_col ? relative(to_col - from_col, 'C')
                                   : relative(from_col - to_col, 'D'));
        std::string cha = "\x1b[";
        if (to_col != 0) cha += std::to_string(to_col + 1);
        cha += 'G';
        consider(cha);
    } else if (from_col == to_col) {
        consider(to_row > from_row ? relative(to_row - from_row, 'B')
                                   : relative(from_row - to_row, 'A'));
    } else if (to_col == 0 && to_row > from_row) {
        std::string s = "\r";
        s += relative(to_row - from_row, 'B');
        consider(std::move(s));
    }
    if (to_row == from_row + 1) {
        // CR LF: to_row is on the screen, so from_row is not its last row and the line feed
        // scrolls nothing. It means the same whether or not the kernel turns LF into CR LF
        // on the way.
        std::string s = "\r\n";
        if (to_col != 0) s += relative(to_col, 'C');
        consider(std::move(s));
    }
    out += best;
}

}  // namespace platform
