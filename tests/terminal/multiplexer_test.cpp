// The sequences for GNU screen's passthrough: what screen hands to the terminal outside is
// read back the way screen reads it, a DCS string ending at the first ESC \ of its body.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/multiplexer.h"

namespace {

using platform::kScreenPieceBytes;

// The longest DCS string GNU screen 4.09 hands on: the body of a longer one is dropped.
constexpr std::size_t kScreenLongestString = 767 + 4;
static_assert(kScreenPieceBytes <= kScreenLongestString);

struct Pieces {
    std::vector<std::size_t> sizes;  // each DCS string's, with its ESC P and ESC \ .
    std::string outside;             // the bodies together: what the terminal outside gets
    std::string left_to_screen;      // what is not in a DCS string
};

Pieces as_screen_reads(const std::string& s) {
    Pieces p;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "\x1bP") != 0) {
            p.left_to_screen += s[i++];
            continue;
        }
        const std::size_t end = s.find("\x1b\\", i + 2);
        if (end == std::string::npos) {
            p.left_to_screen += s.substr(i);
            break;
        }
        p.outside += s.substr(i + 2, end - i - 2);
        p.sizes.push_back(end + 2 - i);
        i = end + 2;
    }
    return p;
}

std::string kitty_like(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "\x1b_Gm=1;QUJDREVGR0hJSktMTU5PUFFSU1RVVldY\x1b\\";
    return s;
}

struct PassthroughCase {
    const char* name;
    std::string payload;
};

void PrintTo(const PassthroughCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenPassthrough : public ::testing::TestWithParam<PassthroughCase> {};

TEST_P(ScreenPassthrough, HandsOnEveryByteInPiecesScreenTakesWhole) {
    const std::string& payload = GetParam().payload;
    const std::string wrapped = platform::screen_passthrough(payload);
    const Pieces p = as_screen_reads(wrapped);
    EXPECT_EQ(p.left_to_screen, "");
    EXPECT_TRUE(p.outside == payload)
        << "the terminal outside gets " << p.outside.size() << " bytes of " << payload.size();
    for (std::size_t size : p.sizes) {
        EXPECT_LE(size, kScreenPieceBytes);
        EXPECT_GT(size, 4u) << "an empty piece";
    }
    // Cut only where it must be: by size, or inside an ESC \ .
    std::size_t string_ends = 0;
    for (std::size_t at = payload.find("\x1b\\"); at != std::string::npos;
         at = payload.find("\x1b\\", at + 1)) {
        ++string_ends;
    }
    EXPECT_LE(p.sizes.size(), payload.size() / (kScreenPieceBytes - 4) + 1 + string_ends);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, ScreenPassthrough,
    ::testing::Values(PassthroughCase{"Short", "\x1bPq#0;2;0;0;0~~~~\x1b\\"},
                      PassthroughCase{"OnePieceFull", std::string(kScreenPieceBytes - 4, 'A')},
                      PassthroughCase{"OneByteMore", std::string(kScreenPieceBytes - 3, 'A')},
                      PassthroughCase{"LongSixel", "\x1bPq" + std::string(5000, '~') + "\x1b\\"},
                      PassthroughCase{"ManyKittyChunks", kitty_like(7000)},
                      PassthroughCase{"StringEndAtAPieceBoundary",
                                      std::string(kScreenPieceBytes - 5, 'A') + "\x1b\\" + "BBB"},
                      PassthroughCase{"StringEndJustAfterABoundary",
                                      std::string(kScreenPieceBytes - 4, 'A') + "\x1b\\" + "BBB"},
                      PassthroughCase{"EscapesInARow", "\x1b\x1b\x1b\\\x1b\\\\\x1b"},
                      PassthroughCase{"EndsWithAnEscape", "AB\x1b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPassthrough, SendsNothingForNothing) {
    EXPECT_EQ(platform::screen_passthrough(""), "");
}

TEST(StringsThroughScreen, PicturesGoOutsideWithTheCursorPutBackAndMovesStayWithScreen) {
    const std::string sixel = "\x1bPq" + std::string(2000, '~') + "\x1b\\";
    const std::string kitty = kitty_like(3000);
    const std::string moves = "\x1b[3;5H";
    const std::string wrapped = platform::strings_through_screen(moves + sixel + moves + kitty);
    const Pieces p = as_screen_reads(wrapped);
    EXPECT_EQ(p.left_to_screen, moves + moves);
    // Each string on its own, bracketed by saving and restoring the cursor.
    std::string want = "\0337" + sixel + "\0338";
    for (std::size_t at = 0; at < kitty.size();) {
        const std::size_t end = kitty.find("\x1b\\", at) + 2;
        want += "\0337" + kitty.substr(at, end - at) + "\0338";
        at = end;
    }
    EXPECT_TRUE(p.outside == want);
    // Nothing screen would take for a title or status: no APC string of its own.
    EXPECT_EQ(p.left_to_screen.find("\x1b_"), std::string::npos);
}

// What tmux hands on from its passthrough: each DCS tmux; string's body, doubled ESCs once.
std::string outside_tmux(const std::string& s, std::string* left_to_tmux) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 7, "\x1bPtmux;") != 0) {
            *left_to_tmux += s[i++];
            continue;
        }
        for (i += 7; i < s.size(); ++i) {
            if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\x1b') {
                out += s[++i];
            } else if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') {
                i += 2;
                break;
            } else {
                out += s[i];
            }
        }
    }
    return out;
}

struct TmuxCase {
    const char* name;
    std::string picture;  // as a renderer writes it
    std::string outside;  // what the terminal outside tmux gets, the pane at column 2, row 1
    std::string left;     // what tmux itself gets
};

void PrintTo(const TmuxCase& c, std::ostream* os) {
    *os << c.name;
}

class PicturesThroughTmux : public ::testing::TestWithParam<TmuxCase> {};

TEST_P(PicturesThroughTmux, GoOutsideWithTheirPlaceInTheTerminalOutside) {
    std::string left;
    const std::string wrapped = platform::pictures_through_tmux(GetParam().picture, {2, 1});
    EXPECT_EQ(outside_tmux(wrapped, &left), GetParam().outside);
    EXPECT_EQ(left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturesThroughTmux,
    ::testing::Values(
        TmuxCase{"PiecesEachAtItsCell", "\x1b[3;5H\x1bPq~\x1b\\xQ\x1b[H\x1bPq-\x1b\\",
                 "\0337\x1b[4;7H\x1bPq~\x1b\\\0338\0337\x1b[2;3H\x1bPq-\x1b\\\0338", "xQ"},
        TmuxCase{"AStringWithNoPlaceStaysWhereTheOuterCursorIs", "\x1b_Ga=f;AAAA\x1b\\",
                 "\0337\x1b_Ga=f;AAAA\x1b\\\0338", ""},
        TmuxCase{"OtherSequencesStayWithTmux", "\x1b[?25l\x1b[2;2H\x1b[0m", "",
                 "\x1b[?25l\x1b[2;2H\x1b[0m"},
        TmuxCase{"AStringCutShortStaysWithTmux", "\x1b[2;2H\x1bPq~~", "", "\x1b[2;2H\x1bPq~~"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
