/*
 * Feeds generated cursor moves to the fake terminal and checks both where the cursor lands and how
 * many bytes the move took. Each row of the table gives a start, a target and a byte limit. The
 * start is reached with an absolute position in a string of its own, so the size measured is that
 * of the move alone.
 */
#include "platform/terminal/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_terminal.h"

namespace {

struct MoveCase {
    const char* name;
    int from_col, from_row, to_col, to_row;
    std::size_t most_bytes;  // the shortest move there is
};

class CursorMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, LandWhereTheyAreMeantToInAsFewBytesAsThereAre) {
    const MoveCase& c = GetParam();
    term_test::FakeTerminal term(80, 25);
    std::string start;
    platform::append_cursor_position(start, c.from_col, c.from_row);
    term.feed(start);
    ASSERT_EQ(term.cursor_col(), c.from_col);
    ASSERT_EQ(term.cursor_row(), c.from_row);
    std::string move;
    platform::append_cursor_move(move, c.from_col, c.from_row, c.to_col, c.to_row);
    term.feed(move);
    EXPECT_EQ(term.cursor_col(), c.to_col);
    EXPECT_EQ(term.cursor_row(), c.to_row);
    // The limit counts the ESC too: "far" goes to column 3, row 2, which is ESC [ 3;4H with
    // 1-based numbers, 6 bytes.
    EXPECT_LE(move.size(), c.most_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    testing::Values(MoveCase{"nowhere", 5, 5, 5, 5, 0},
                    MoveCase{"one_right", 5, 5, 6, 5, 3},                        // CSI C
                    MoveCase{"to_the_row_start", 40, 5, 0, 5, 1},                // CR
                    MoveCase{"one_up", 5, 5, 5, 4, 3},                           // CSI A
                    MoveCase{"to_the_next_row_start", 40, 12, 0, 13, 2},         // CR LF
                    MoveCase{"to_a_picture_row_start_below", 73, 12, 6, 13, 6},  // CR LF CSI 6 C
                    MoveCase{"far_down_to_the_row_start", 40, 2, 0, 20, 5},      // CSI 21 H
                    MoveCase{"far", 70, 20, 3, 2, 6}),                           // CSI 3;4H
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

}  // namespace
