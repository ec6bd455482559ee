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
        {"ESC [ after the time-out is Alt-[", "\x1b[", true, {extended(0x1A)}},
        {"a sequence broken off by the time-out is dropped", "\x1b[1;", true, {}},
        {"a sequence broken off by a control byte",
         "\x1b[1\rx",
         false,
         {character(13), character('x')}},
        {"Alt with a letter", "\x1bq", false, {extended(0x10)}},
        {"Alt with a digit",
         "\x1b"
         "1",
         false,
         {extended(0x78)}},
        {"Esc before a byte that begins nothing", "\x1b\t", false, {character(27), character(9)}},
        {"unknown sequences give nothing", "\x1b[99~\x1b[Yz", false, {character('z')}},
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
