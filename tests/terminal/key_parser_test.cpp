// The key parser on its own: what the pty tests cannot time, such as bytes held over a
// time-out, sequences broken off, and the terminal's replies mixed with keys.

#include "platform/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<Key> parse(KeyParser& p, const std::string& bytes, bool then_time_out) {
    KeyParser::Output out;
    p.feed(bytes.data(), bytes.size(), out);
    if (then_time_out) p.flush(out);
    return out.keys;
}

struct Case {
    const char* name;
    std::string bytes;
    bool time_out;  // nothing more comes in time
    std::vector<Key> keys;
};

TEST(KeyParser, TellsKeysApartFromSequencesCutShortAndBroken) {
    const std::vector<Case> cases = {
        {"ESC held until the time-out", "\x1b", false, {}},
        {"ESC after the time-out", "\x1b", true, {character(27)}},
        {"ESC [ held", "\x1b[", false, {}},
        {"ESC [ after the time-out is Esc and [", "\x1b[", true, {character(27), character('[')}},
        {"ESC O after the time-out is Esc and O", "\x1bO", true, {character(27), character('O')}},
        {"a sequence broken off by the time-out is Esc and its bytes",
         "\x1b[1;",
         true,
         {character(27), character('['), character('1'), character(';')}},
        {"a sequence broken off by a control byte is Esc and its bytes",
         "\x1b[1\rx",
         false,
         {character(27), character('['), character('1'), character(13), character('x')}},
        {"a sequence broken off by another sequence",
         "\x1b[1\x1b[A",
         false,
         {character(27), character('['), character('1'), extended(0x48)}},
        {"Esc and a letter typed at once", "\x1bq", false, {character(27), character('q')}},
        {"Esc and a digit typed at once",
         "\x1b"
         "1",
         false,
         {character(27), character('1')}},
        {"Esc before a byte that begins nothing", "\x1b\t", false, {character(27), character(9)}},
        {"Esc before a character in UTF-8",
         "\x1b\xc3\xa9",
         false,
         {character(27), character(0x82)}},
        // Whole sequences of keys the PC has not (F13, Menu, ...) are dropped: taken as Esc
        // they would end the program.
        {"ESC [ with a final byte of no key", "\x1b[x", true, {}},
        {"ESC O with a final byte of no key", "\x1bOk", true, {}},
        {"unknown sequences are dropped whole, the keys after them kept",
         "\x1b[25~\x1b[29~\x1b[Yz",
         false,
         {character('z')}},
        {"the Linux console's ESC [ [ with no function key", "\x1b[[x", true, {}},
        {"Shift-Tab", "\x1b[Z", false, {extended(0x0F)}},
        {"Ctrl-@", std::string(1, '\0'), false, {extended(0x03)}},
        {"rxvt shifted Delete", "\x1b[3$", true, {extended(0x53)}},
        {"SS3 with a modifier", "\x1bO5D", false, {extended(0x4B)}},
        {"keypad Enter", "\x1bOM", false, {character(13)}},
        {"UTF-8 pound sign", "\xc2\xa3", false, {character(0x9C)}},
        {"UTF-8 without a CP437 byte is dropped",
         "\xe2\x82\xac"
         "a",
         false,
         {character('a')}},
        {"a broken UTF-8 lead is dropped",
         "\xc3"
         "a",
         false,
         {character('a')}},
        {"ESC _ is Esc and _ when no reply is expected",
         "\x1b_",
         false,
         {character(27), character('_')}},
    };
    for (const Case& c : cases) {
        KeyParser p;
        EXPECT_EQ(parse(p, c.bytes, c.time_out), c.keys) << c.name;
        EXPECT_EQ(p.pending(), c.keys.empty() && !c.time_out) << c.name;
    }
}

struct SplitCase {
    const char* name;
    std::vector<std::string> reads;  // each fed on its own, with no time-out between
    std::vector<Key> keys;
};

TEST(KeyParser, EscAndTheKeysAfterItSplitOverReadsAreAllKept) {
    const std::vector<SplitCase> cases = {
        {"ESC, then a letter", {"\x1b", "q"}, {character(27), character('q')}},
        {"ESC, then [ x: a whole sequence of no key", {"\x1b", "[x"}, {}},
        {"ESC O, then k: a whole sequence of no key", {"\x1bO", "k"}, {}},
        {"ESC [ 1, then a control byte",
         {"\x1b[1", "\r"},
         {character(27), character('['), character('1'), character(13)}},
        {"ESC [ 1 ; 5, then P", {"\x1b[1;5", "P"}, {extended(0x3B)}},
        {"ESC, then ESC [ A", {"\x1b", "\x1b[A"}, {character(27), extended(0x48)}},
    };
    for (const SplitCase& c : cases) {
        KeyParser p;
        std::vector<Key> keys;
        for (const std::string& r : c.reads) {
            const std::vector<Key> got = parse(p, r, false);
            keys.insert(keys.end(), got.begin(), got.end());
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_FALSE(p.pending()) << c.name;
    }
}

TEST(KeyParser, LateRepliesToTheQueriesAreNoKeys) {
    KeyParser p;
    EXPECT_TRUE(parse(p, "\x1b[6;20;10t\x1b[?62;4c\x1b[>1;2c", false).empty());
    EXPECT_FALSE(p.pending());
}

TEST(KeyParser, BytesSplitOverReadsMakeOneKey) {
    KeyParser p;
    EXPECT_TRUE(parse(p, "\x1b", false).empty());
    EXPECT_TRUE(parse(p, "[2", false).empty());
    EXPECT_EQ(parse(p, "4~", false), std::vector<Key>{extended(0x86)});
    EXPECT_TRUE(parse(p, "\xe2\x96", false).empty());
    EXPECT_EQ(parse(p, "\x91", false), std::vector<Key>{character(0xB0)});  // U+2591 is 0xB0
}

TEST(KeyParser, RepliesToTheQueriesAreTakenOutOfTheKeys) {
    KeyParser p;
    p.set_expecting_replies(true);
    KeyParser::Output out;
    const std::string bytes = "a\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4;22cb";
    p.feed(bytes.data(), bytes.size(), out);
    EXPECT_EQ(out.keys, (std::vector<Key>{character('a'), character('b')}));
    ASSERT_EQ(out.replies.size(), 3u);
    EXPECT_EQ(out.replies[0].kind, TerminalReply::Kind::kitty_graphics);
    EXPECT_EQ(out.replies[0].text, "i=31;OK");
    EXPECT_EQ(out.replies[1].kind, TerminalReply::Kind::cell_size);
    EXPECT_EQ(out.replies[1].params, (std::vector<int>{20, 10}));
    EXPECT_EQ(out.replies[2].kind, TerminalReply::Kind::device_attributes);
    EXPECT_EQ(out.replies[2].params, (std::vector<int>{62, 4, 22}));
}

TEST(KeyParser, AReplyCutInTwoWaitsPastTheTimeOut) {
    KeyParser p;
    p.set_expecting_replies(true);
    KeyParser::Output out;
    std::string first = "\x1b_Gi=31;O";
    p.feed(first.data(), first.size(), out);
    p.flush(out);
    EXPECT_TRUE(out.keys.empty());
    std::string rest = "K\x1b\\";
    p.feed(rest.data(), rest.size(), out);
    EXPECT_TRUE(out.keys.empty());
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_FALSE(p.pending());
}

}  // namespace
}  // namespace platform
