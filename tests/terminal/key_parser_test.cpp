// The key parser on its own: what the pty tests cannot time, such as bytes held over a
// time-out, sequences broken off, and the terminal's replies mixed with keys.

#include "platform/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

// Feeds raw terminal bytes to a KeyParser and compares the keys, signals and replies it gives with
// fixed expectations. A read is one call of feed, and flush stands in for the Esc time-out; parse
// joins the two for the cases that look at keys alone and drops the replies and signals. Table
// tests build a new parser for each row, so bytes held by one row cannot reach the next, while the
// tests of split reads feed the same parser again. Expecting replies and the signal characters are
// set before the bytes they bear on. pending and held_size show what the parser still holds once a
// call is done.
std::vector<Key> parse(KeyParser& p, const std::string& bytes, bool then_time_out) {
    KeyParser::Output out;
    p.feed(bytes.data(), bytes.size(), out);
    if (then_time_out) p.flush(out);
    return out.keys;
}

// One row of a key table: the bytes go in as a single read. An empty key list can mean held or
// dropped; only the check of pending tells the two apart.
struct Case {
    const char* name;
    // A string made from a literal stops at the first zero byte, so the Ctrl-@ row builds its one
    // NUL with a count instead.
    std::string bytes;
    bool time_out;  // nothing more comes in time
    std::vector<Key> keys;
};

TEST(KeyParser, TellsKeysApartFromSequencesCutShortAndBroken) {
    // Some literals are cut in two because a hex escape takes in each hex digit that follows it:
    // "\xc3a" would be one escape, not the byte C3 and the letter a.
    const std::vector<Case> cases = {
        {"ESC held until the time-out", "\x1b", false, {}},
        {"ESC after the time-out", "\x1b", true, {character(27)}},
        {"ESC [ held", "\x1b[", false, {}},
        {"ESC and [ at once, then the time-out, is Alt-[", "\x1b[", true, {extended(0x1A)}},
        {"ESC and O at once, then the time-out, is Alt-O", "\x1bO", true, {extended(0x18)}},
        {"a sequence broken off by the time-out is Alt-[ and its bytes",
         "\x1b[1;",
         true,
         {extended(0x1A), character('1'), character(';')}},
        {"a sequence broken off by a control byte is Alt-[ and its bytes",
         "\x1b[1\rx",
         false,
         {extended(0x1A), character('1'), character(13), character('x')}},
        {"a sequence broken off by another sequence",
         "\x1b[1\x1b[A",
         false,
         {extended(0x1A), character('1'), extended(0x48)}},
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
        {"ESC _ is Alt with the _ key when no reply is expected", "\x1b_", false, {extended(0x82)}},
    };
    for (const Case& c : cases) {
        KeyParser p;
        EXPECT_EQ(parse(p, c.bytes, c.time_out), c.keys) << c.name;
        // Bytes count as held exactly when a row has no keys and no time-out. ESC [ without a
        // time-out must be pending; ESC [ x, a whole sequence that is dropped, needs its time-out
        // set to true or this line would expect it to be held. A new row with no keys has to
        // follow the same rule.
        EXPECT_EQ(p.pending(), c.keys.empty() && !c.time_out) << c.name;
    }
}

// Keys held with Shift, Ctrl or Alt give the PC's own codes, whichever way the terminal sends
// them: xterm's modifier parameter, rxvt's finals, ESC before a character, and the reports of
// the kitty keyboard protocol.
TEST(KeyParser, ModifiedKeysGiveThePcsOwnCodes) {
    // The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Super 8, so 5 is Ctrl, 3 is Alt
    // and 7 is Ctrl with Alt. Where several are down, Alt wins over Ctrl and Ctrl over Shift: 1;7D
    // gives Alt-Left, 0x9B, and 1;6D gives Ctrl-Left, 0x73. F1 to F10 run on from 0x54 with Shift,
    // 0x5E with Ctrl and 0x68 with Alt, so Ctrl-F6 is 0x5E + 5 = 0x63; F11 and F12 lie outside
    // these runs. In kitty's 97;5:3 the part after the colon is the event, 3 for a release and 2
    // for a repeat.
    const std::vector<Case> cases = {
        {"xterm Ctrl-Left", "\x1b[1;5D", false, {extended(0x73)}},
        {"xterm Ctrl-Right", "\x1b[1;5C", false, {extended(0x74)}},
        {"xterm Ctrl-End", "\x1b[1;5F", false, {extended(0x75)}},
        {"xterm Ctrl-PgDn", "\x1b[6;5~", false, {extended(0x76)}},
        {"xterm Ctrl-Home", "\x1b[1;5H", false, {extended(0x77)}},
        {"xterm Ctrl-PgUp", "\x1b[5;5~", false, {extended(0x84)}},
        {"xterm Ctrl-Up", "\x1b[1;5A", false, {extended(0x8D)}},
        {"xterm Ctrl-Down", "\x1b[1;5B", false, {extended(0x91)}},
        {"xterm Ctrl-Insert", "\x1b[2;5~", false, {extended(0x92)}},
        {"xterm Ctrl-Delete", "\x1b[3;5~", false, {extended(0x93)}},
        {"xterm Alt-Home", "\x1b[1;3H", false, {extended(0x97)}},
        {"xterm Alt-Up", "\x1b[1;3A", false, {extended(0x98)}},
        {"xterm Alt-PgUp", "\x1b[5;3~", false, {extended(0x99)}},
        {"xterm Alt-Left", "\x1b[1;3D", false, {extended(0x9B)}},
        {"xterm Alt-Right", "\x1b[1;3C", false, {extended(0x9D)}},
        {"xterm Alt-End", "\x1b[1;3F", false, {extended(0x9F)}},
        {"xterm Alt-Down", "\x1b[1;3B", false, {extended(0xA0)}},
        {"xterm Alt-PgDn", "\x1b[6;3~", false, {extended(0xA1)}},
        {"xterm Alt-Insert", "\x1b[2;3~", false, {extended(0xA2)}},
        {"xterm Alt-Delete", "\x1b[3;3~", false, {extended(0xA3)}},
        {"xterm Shift-F1", "\x1b[1;2P", false, {extended(0x54)}},
        {"xterm Ctrl-F1", "\x1b[1;5P", false, {extended(0x5E)}},
        {"xterm Alt-F1", "\x1b[1;3P", false, {extended(0x68)}},
        {"xterm Shift-F4", "\x1b[1;2S", false, {extended(0x57)}},
        {"xterm Shift-F5", "\x1b[15;2~", false, {extended(0x58)}},
        {"xterm Ctrl-F6", "\x1b[17;5~", false, {extended(0x63)}},
        {"xterm Alt-F9", "\x1b[20;3~", false, {extended(0x70)}},
        {"xterm Shift-F10", "\x1b[21;2~", false, {extended(0x5D)}},
        {"xterm Ctrl-F10", "\x1b[21;5~", false, {extended(0x67)}},
        {"xterm Alt-F10", "\x1b[21;3~", false, {extended(0x71)}},
        {"xterm Shift-F11", "\x1b[23;2~", false, {extended(0x87)}},
        {"xterm Ctrl-F12", "\x1b[24;5~", false, {extended(0x8A)}},
        {"xterm Alt-F12", "\x1b[24;3~", false, {extended(0x8C)}},
        {"Shift with a grey key is the plain key", "\x1b[1;2A", false, {extended(0x48)}},
        {"Shift-PgDn is PgDn", "\x1b[6;2~", false, {extended(0x51)}},
        {"Shift-End is End", "\x1b[1;2F", false, {extended(0x4F)}},
        {"Ctrl before Shift", "\x1b[1;6D", false, {extended(0x73)}},
        {"Alt before Ctrl", "\x1b[1;7D", false, {extended(0x9B)}},
        {"Super has no PC key and is left out", "\x1b[1;9D", false, {extended(0x4B)}},
        {"Ctrl with keypad 5 (Begin)", "\x1b[1;5E", false, {extended(0x8F)}},
        {"Alt with keypad 5: no PC code", "\x1b[1;3E", false, {}},
        {"Ctrl-Shift-Tab", "\x1b[1;5Z", false, {extended(0x94)}},
        {"old xterm SS3 with a modifier", "\x1bO5D", false, {extended(0x73)}},
        {"SS3 with Shift", "\x1bO2P", false, {extended(0x54)}},
        {"rxvt Ctrl-Left", "\x1bOd", false, {extended(0x73)}},
        {"rxvt Ctrl-Up", "\x1bOa", false, {extended(0x8D)}},
        {"rxvt Shift-Right is Right", "\x1b[c", false, {extended(0x4D)}},
        {"rxvt Ctrl-PgUp", "\x1b[5^", false, {extended(0x84)}},
        {"rxvt Ctrl-Shift-Delete", "\x1b[3@", false, {extended(0x93)}},
        // Alt and a key come as ESC and the key's character in one read.
        {"Alt-D",
         "\x1b"
         "d",
         false,
         {extended(0x20)}},
        {"Alt-Shift-D is Alt-D",
         "\x1b"
         "D",
         false,
         {extended(0x20)}},
        {"Alt-Q", "\x1bq", false, {extended(0x10)}},
        {"Alt-Z", "\x1bz", false, {extended(0x2C)}},
        {"Alt-M", "\x1bm", false, {extended(0x32)}},
        {"Alt-1",
         "\x1b"
         "1",
         false,
         {extended(0x78)}},
        {"Alt-9",
         "\x1b"
         "9",
         false,
         {extended(0x80)}},
        {"Alt-0",
         "\x1b"
         "0",
         false,
         {extended(0x81)}},
        {"Alt-=", "\x1b=", false, {extended(0x83)}},
        {"Alt-! is Alt-1", "\x1b!", false, {extended(0x78)}},
        {"Alt-/", "\x1b/", false, {extended(0x35)}},
        {"Alt-\\", "\x1b\\", false, {extended(0x2B)}},
        {"Alt-Space is a space, as the BIOS gives it", "\x1b ", false, {character(' ')}},
        {"Alt-D then more keys",
         "\x1b"
         "dx",
         false,
         {extended(0x20), character('x')}},
        // The kitty keyboard protocol (disambiguate escape codes).
        {"kitty Esc", "\x1b[27u", false, {character(27)}},
        {"kitty Esc then [ in the same read", "\x1b[27u[", false, {character(27), character('[')}},
        {"kitty Alt-D", "\x1b[100;3u", false, {extended(0x20)}},
        {"kitty Alt-[", "\x1b[91;3u", false, {extended(0x1A)}},
        {"kitty Alt-Shift-A", "\x1b[97;4u", false, {extended(0x1E)}},
        {"kitty Ctrl-Alt-A is Alt-A", "\x1b[97;7u", false, {extended(0x1E)}},
        {"kitty Ctrl-Q", "\x1b[113;5u", false, {character(17)}},
        {"kitty Ctrl-Shift-Q", "\x1b[113;6u", false, {character(17)}},
        {"kitty Ctrl-[ is Esc", "\x1b[91;5u", false, {character(27)}},
        {"kitty Ctrl-2 is Ctrl-@", "\x1b[50;5u", false, {extended(0x03)}},
        {"kitty Ctrl-3 has no PC code", "\x1b[51;5u", false, {}},
        {"kitty Alt-Esc", "\x1b[27;3u", false, {extended(0x01)}},
        {"kitty Alt-Enter", "\x1b[13;3u", false, {extended(0x1C)}},
        {"kitty Ctrl-Enter", "\x1b[13;5u", false, {character(10)}},
        {"kitty Shift-Tab", "\x1b[9;2u", false, {extended(0x0F)}},
        {"kitty Alt-Tab", "\x1b[9;3u", false, {extended(0xA5)}},
        {"kitty Alt-Backspace", "\x1b[127;3u", false, {extended(0x0E)}},
        {"kitty Ctrl-Backspace", "\x1b[127;5u", false, {character(0x7F)}},
        {"kitty Ctrl-Left", "\x1b[1;5D", false, {extended(0x73)}},
        {"kitty F1", "\x1b[P", false, {extended(0x3B)}},
        {"kitty F3", "\x1b[13~", false, {extended(0x3D)}},
        {"kitty Alt-F3", "\x1b[13;3~", false, {extended(0x6A)}},
        {"kitty keypad 7", "\x1b[57406u", false, {character('7')}},
        {"kitty keypad Enter", "\x1b[57414u", false, {character(13)}},
        {"kitty keypad Left", "\x1b[57417u", false, {extended(0x4B)}},
        {"kitty keypad Ctrl-Home", "\x1b[57423;5u", false, {extended(0x77)}},
        {"kitty keypad Delete", "\x1b[57426u", false, {extended(0x53)}},
        {"kitty e acute", "\x1b[233u", false, {character(0x82)}},
        {"kitty F13: no PC key", "\x1b[57376u", false, {}},
        {"kitty Shift alone: no PC key", "\x1b[57441;2u", false, {}},
        {"kitty a key let go is no key", "\x1b[97;5:3u", false, {}},
        {"kitty a key repeated is a key", "\x1b[97;5:2u", false, {character(1)}},
        {"xterm modifyOtherKeys Ctrl-Q", "\x1b[27;5;113~", false, {character(17)}},
        {"xterm modifyOtherKeys Alt-D", "\x1b[27;3;100~", false, {extended(0x20)}},
    };
    for (const Case& c : cases) {
        KeyParser p;
        EXPECT_EQ(parse(p, c.bytes, c.time_out), c.keys) << c.name;
        // Nothing may be held here even where the key list is empty and no time-out came: a report
        // with no PC key, such as kitty Ctrl-3, is complete and must be dropped at once. The first
        // table's rule for pending would not fit these rows.
        EXPECT_FALSE(p.pending()) << c.name;
    }
}

// A terminal that reports Ctrl-C as ESC [ 99 ; 5 u never sends byte 3, so the tty driver raises no
// signal and the parser has to. The letter is first turned into its control character, 99 & 31 =
// 3, and that value is matched against the signal characters.
TEST(KeyParser, KeyReportsOfTheSignalCharactersAreTheirSignals) {
    struct SignalCase {
        const char* name;
        std::string bytes;
        SignalCharacters characters;
        std::vector<TerminalSignal> signals;
        // Stays empty when the report was a signal; the same press must not arrive as a key too.
        std::vector<Key> keys;
    };
    // The defaults, under which the rows expect 3 to interrupt, 28 to quit and 26 to suspend.
    const SignalCharacters usual;
    SignalCharacters moved;  // stty intr ^X quit undef
    // Ctrl-X, since 120 & 31 = 24. Moving interrupt here also frees Ctrl-C, which then comes as
    // the plain key 3.
    moved.interrupt = 24;
    moved.quit = -1;
    const std::vector<SignalCase> cases = {
        {"Ctrl-C", "\x1b[99;5u", usual, {TerminalSignal::interrupt}, {}},
        {"Ctrl-\\", "\x1b[92;5u", usual, {TerminalSignal::quit}, {}},
        {"Ctrl-Z", "\x1b[122;5u", usual, {TerminalSignal::suspend}, {}},
        {"Ctrl-Shift-C", "\x1b[99;6u", usual, {TerminalSignal::interrupt}, {}},
        {"Ctrl-Q stays a key", "\x1b[113;5u", usual, {}, {character(17)}},
        {"Alt-C is no signal", "\x1b[99;3u", usual, {}, {extended(0x2E)}},
        {"the byte 3 got past the driver: a key", "\x03", usual, {}, {character(3)}},
        {"Ctrl-X as the interrupt character",
         "\x1b[120;5u",
         moved,
         {TerminalSignal::interrupt},
         {}},
        {"Ctrl-C when it is no signal character", "\x1b[99;5u", moved, {}, {character(3)}},
        {"Ctrl-\\ with quit switched off", "\x1b[92;5u", moved, {}, {character(28)}},
    };
    for (const SignalCase& c : cases) {
        KeyParser p;
        // Has to come before feed, which fills in the signals itself; there is no flush in this
        // test.
        p.set_signal_characters(c.characters);
        KeyParser::Output out;
        p.feed(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(out.signals, c.signals) << c.name;
        EXPECT_EQ(out.keys, c.keys) << c.name;
    }
}

// A sequence that never ends costs one look at each byte and holds no more than the longest
// key: it is dropped up to its end, and the keys after it are kept.
TEST(KeyParser, ASequenceLongerThanAnyKeyIsDroppedToItsEnd) {
    // Longer than the limit whatever its value, so the rows stay valid if kLongestSequence
    // changes.
    const std::string digits(KeyParser::kLongestSequence + 100, '1');
    // A short sequence that breaks off gives its bytes back as keys, as in the first table. Past
    // the limit the bytes are gone, so only what follows the end is expected: in the first row A
    // is the final byte and is swallowed, and z is the first key.
    const std::vector<Case> cases = {
        {"ended by its final byte", "\x1b[" + digits + "Az", false, {character('z')}},
        {"broken off by a control byte",
         "\x1b[" + digits + "\rz",
         false,
         {character(13), character('z')}},
        {"broken off by another sequence", "\x1b[" + digits + "\x1b[B", false, {extended(0x50)}},
        {"ended by the time-out", "\x1b[" + digits, true, {}},
        {"a long SS3 is Alt-O and its bytes", "\x1bO" + digits + "\r", false,
         [&] {
             // Built in code because its length hangs on the limit: Alt-O, each digit and Enter
             // make kLongestSequence + 102 keys. ESC O takes no long parameter, so its digits are
             // typed keys and none may be lost.
             std::vector<Key> k = {extended(0x18)};
             for (std::size_t i = 0; i < digits.size(); ++i) k.push_back(character('1'));
             k.push_back(character(13));
             return k;
         }()},
    };
    for (const Case& c : cases) {
        KeyParser p;
        EXPECT_EQ(parse(p, c.bytes, c.time_out), c.keys) << c.name;
        // Holds after the time-out row too: flush must also end the state in which bytes are being
        // dropped, or later keys would vanish with them.
        EXPECT_FALSE(p.pending()) << c.name;
    }

    // 8 MB of digits in reads of 4 KB, as the backend reads them.
    KeyParser p;
    KeyParser::Output out;
    // Opens the sequence in a read of its own, so that every chunk after it is nothing but
    // parameter digits.
    p.feed("\x1b[", 2, out);
    const std::string chunk(4096, '7');
    std::size_t most_held = 0;
    // 2048 reads of 4096 bytes make 8,388,608 digits. A parser that looked again at all it had
    // been sent on every read would make this loop very slow.
    for (int i = 0; i < 2048; ++i) {
        p.feed(chunk.data(), chunk.size(), out);
        // Taken after every read rather than once at the end, so that a buffer that grows and is
        // then emptied is still noticed.
        most_held = std::max(most_held, p.held_size());
    }
    EXPECT_LE(most_held, KeyParser::kLongestSequence);
    EXPECT_TRUE(out.keys.empty());
    // The tilde is the final byte the sequence has been waiting for and goes with it; q is the
    // first byte that counts as a key again.
    p.feed("~q", 2, out);
    EXPECT_EQ(out.keys, std::vector<Key>{character('q')});
}

TEST(KeyParser, AReplyStringThatNeverEndsIsDroppedToItsEnd) {
    KeyParser p;
    // Without this ESC _ would be Alt-_ at once and the bytes after it would be keys.
    p.set_expecting_replies(true);
    KeyParser::Output out;
    const std::string start = "\x1b_G";
    p.feed(start.data(), start.size(), out);
    const std::string chunk(4096, 'A');
    for (int i = 0; i < 64; ++i) {
        p.feed(chunk.data(), chunk.size(), out);
        // Checked within the loop, as the limit has to hold at every read of the 262,144 bytes and
        // not just once the string is over.
        EXPECT_LE(p.held_size(), KeyParser::kLongestSequence);
    }
    // Ends the read between the two bytes of ST. The parser must remember this ESC although it is
    // dropping the string, or the backslash in the next read would not end it and b would be lost.
    const std::string end = "A\x1b";
    p.feed(end.data(), end.size(), out);
    const std::string rest = "\\b";
    p.feed(rest.data(), rest.size(), out);
    // A string over the limit gives no reply at all, not even a shortened one.
    EXPECT_TRUE(out.replies.empty());
    EXPECT_EQ(out.keys, std::vector<Key>{character('b')});
}

// A reply string as long as the longest reply is dropped to its end alike however the reads
// cut it: the bytes past that length decide nothing, even where the last byte it may hold is
// an ESC that can begin its ST.
TEST(KeyParser, AReplyStringOfTheLongestLengthIsDroppedAlikeInEverySplit) {
    // ESC _ G is three bytes, so this comes to kLongestSequence - 1 and the next byte, an ESC in
    // both rows, takes the last place.
    const std::string start = "\x1b_G" + std::string(KeyParser::kLongestSequence - 4, 'A');
    // In the first row the second ESC is past the limit, and the string runs on to BEL instead of
    // being given back as keys. In the second the backslash is the byte past the limit, yet it
    // still completes the ST.
    const std::vector<Case> cases = {
        {"an ESC in the last place and one past it",
         start + "\x1b\x1bo\aq",
         false,
         {character('q')}},
        {"its ST across the end of that length", start + "\x1b\\q", false, {character('q')}},
    };
    for (const Case& c : cases) {
        // Runs over every cut that leaves both reads with at least one byte, so the cuts on either
        // side of the limit are among them.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyParser p;
            p.set_expecting_replies(true);
            KeyParser::Output out;
            p.feed(c.bytes.data(), cut, out);
            p.feed(c.bytes.data() + cut, c.bytes.size() - cut, out);
            // The key list is the same for every cut; only the message names where the bytes were
            // split, which is what is needed to repeat a failure.
            EXPECT_EQ(out.keys, c.keys) << c.name << ", cut after " << cut;
            EXPECT_TRUE(out.replies.empty()) << c.name << ", cut after " << cut;
        }
    }
}

// Unlike Case, each row says for itself whether bytes stay held, because a reply on its way can
// outlast the time-out and then has no keys either.
struct ReplyCase {
    const char* name;
    std::string bytes;
    bool time_out;
    std::vector<Key> keys;
    bool held;  // bytes are still held as a reply on its way
};

// Where the terminal sends Esc for Alt, Alt-_ is ESC _, which also begins an APC string. While
// replies are expected, only what can still be a reply (a kitty graphics reply begins
// ESC _ G) is held as one; anything else is keys, at once or at the Esc time-out.
TEST(KeyParser, WhileRepliesAreExpectedOnlyWhatCanBeAReplyIsHeld) {
    const Key alt_underscore = extended(0x82);
    // ESC _ G is held even at the time-out, as a graphics reply may have begun. Once a byte comes
    // that no reply can have there, everything held is given back in order, with ESC _ as Alt-_
    // and the rest as characters. An ESC that breaks off a reply is not used up: with the q after
    // it, it makes Alt-Q, 0x10.
    const std::vector<ReplyCase> cases = {
        {"ESC _ waits for what comes next", "\x1b_", false, {}, true},
        {"ESC _ alone at the time-out is Alt-_", "\x1b_", true, {alt_underscore}, false},
        {"keys after Alt-_ come at once",
         "\x1b_jk",
         false,
         {alt_underscore, character('j'), character('k')},
         false},
        {"an Esc after Alt-_ is an Esc at the time-out",
         "\x1b_\x1b",
         true,
         {alt_underscore, character(27)},
         false},
        {"Alt-_ twice", "\x1b_\x1b_", true, {alt_underscore, alt_underscore}, false},
        {"Alt-_ and Shift-G waits for what comes next", "\x1b_G", true, {}, true},
        {"Alt-_, G and a control byte",
         "\x1b_G\r",
         false,
         {alt_underscore, character('G'), character(13)},
         false},
        {"control data broken off by a space",
         "\x1b_Gi=31 x",
         false,
         {alt_underscore, character('G'), character('i'), character('='), character('3'),
          character('1'), character(' '), character('x')},
         false},
        {"a message broken off by a control byte",
         "\x1b_Gi=31;OK\tz",
         false,
         {alt_underscore, character('G'), character('i'), character('='), character('3'),
          character('1'), character(';'), character('O'), character('K'), character(9),
          character('z')},
         false},
        {"ESC inside a reply that is no ST",
         "\x1b_Gi=31;OK\x1bq",
         false,
         {alt_underscore, character('G'), character('i'), character('='), character('3'),
          character('1'), character(';'), character('O'), character('K'), extended(0x10)},
         false},
        {"a reply cut short waits past the time-out", "\x1b_Gi=31;OK", true, {}, true},
        {"a reply cut before its ST's backslash waits", "\x1b_Gi=31;OK\x1b", true, {}, true},
        {"a reply ended by BEL, then a key", "\x1b_Gi=31;OK\aq", false, {character('q')}, false},
        {"a reply with an error message, then a key",
         "\x1b_Gi=31;ENOENT:No such file\x1b\\q",
         false,
         {character('q')},
         false},
    };
    for (const ReplyCase& c : cases) {
        KeyParser p;
        p.set_expecting_replies(true);
        EXPECT_EQ(parse(p, c.bytes, c.time_out), c.keys) << c.name;
        // Read after parse has flushed, so true means that the bytes outlived the time-out in the
        // rows that have one.
        EXPECT_EQ(p.pending(), c.held) << c.name;
    }
    // Once replies are no longer expected, what was held is keys at the time-out.
    KeyParser p;
    p.set_expecting_replies(true);
    // The flush inside parse gives nothing here because replies are still expected; the four bytes
    // stay in the parser for the steps below.
    EXPECT_TRUE(parse(p, "\x1b_Gi", true).empty());
    // Takes no Output, so it cannot hand out keys itself; the held bytes come out at the next
    // flush.
    p.set_expecting_replies(false);
    KeyParser::Output out;
    p.flush(out);
    EXPECT_EQ(out.keys, (std::vector<Key>{alt_underscore, character('G'), character('i')}));
    EXPECT_FALSE(p.pending());
}

// Replies are not switched on here: the question mark already marks ESC [ ? 1 u as an answer,
// while ESC [ 27 u without it is a key report.
TEST(KeyParser, TheKittyKeyboardAnswerIsAReply) {
    KeyParser p;
    KeyParser::Output out;
    const std::string bytes = "\x1b[?1u\x1b[?0u";
    p.feed(bytes.data(), bytes.size(), out);
    EXPECT_TRUE(out.keys.empty());
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(out.replies.size(), 2u);
    EXPECT_EQ(out.replies[0].kind, TerminalReply::Kind::kitty_keyboard);
    EXPECT_EQ(out.replies[0].params, std::vector<int>{1});
    EXPECT_EQ(out.replies[1].params, std::vector<int>{0});
}

// A row whose bytes come in several reads, where the place of the cut can change which keys they
// are.
struct SplitCase {
    const char* name;
    std::vector<std::string> reads;  // each fed on its own, with no time-out between
    std::vector<Key> keys;
};

TEST(KeyParser, EscAndTheKeysAfterItSplitOverReadsAreAllKept) {
    // ESC and q in one read are Alt-Q, but cut after the ESC they are Esc and q. A cut after ESC
    // still lets [ x join up into a whole sequence and be dropped. If that sequence breaks off
    // instead, the cut shows: ESC, then [ 1 gives Esc, [ and 1, while ESC [ 1 in one read gives
    // Alt-[ and 1.
    const std::vector<SplitCase> cases = {
        {"ESC, then a letter", {"\x1b", "q"}, {character(27), character('q')}},
        {"ESC, then [ x: a whole sequence of no key", {"\x1b", "[x"}, {}},
        {"ESC O, then k: a whole sequence of no key", {"\x1bO", "k"}, {}},
        {"ESC [ 1, then a control byte",
         {"\x1b[1", "\r"},
         {extended(0x1A), character('1'), character(13)}},
        {"ESC, then [ 1 and a control byte",
         {"\x1b", "[1\r"},
         {character(27), character('['), character('1'), character(13)}},
        {"ESC [ 1 ; 5, then P", {"\x1b[1;5", "P"}, {extended(0x5E)}},
        {"ESC, then ESC [ A", {"\x1b", "\x1b[A"}, {character(27), extended(0x48)}},
        {"ESC, then a letter and more",
         {"\x1b", "dq"},
         {character(27), character('d'), character('q')}},
        {"ESC and a letter, split after the letter",
         {"\x1b"
          "d",
          "q"},
         {extended(0x20), character('q')}},
    };
    for (const SplitCase& c : cases) {
        KeyParser p;
        std::vector<Key> keys;
        for (const std::string& r : c.reads) {
            const std::vector<Key> got = parse(p, r, false);
            // Gathers the keys of all the reads, so a row checks their order but not which read
            // gave them.
            keys.insert(keys.end(), got.begin(), got.end());
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_FALSE(p.pending()) << c.name;
    }
}

TEST(KeyParser, LateRepliesToTheQueriesAreNoKeys) {
    KeyParser p;
    // Answers for the cell size, the primary and secondary device attributes and the sixel
    // geometry, arriving when no reply is expected. They must still be recognised as whole
    // sequences, or their digits would turn up as typed keys.
    EXPECT_TRUE(parse(p, "\x1b[6;20;10t\x1b[?62;4c\x1b[>1;2c\x1b[?2;0;1000;1000S", false).empty());
    EXPECT_FALSE(p.pending());
}

TEST(KeyParser, BytesSplitOverReadsMakeOneKey) {
    KeyParser p;
    // Esc alone cannot be told from the start of a sequence, so it is held. With no flush between
    // the reads, the three parts join into ESC [ 2 4 ~, which is F12, 0x86.
    EXPECT_TRUE(parse(p, "\x1b", false).empty());
    EXPECT_TRUE(parse(p, "[2", false).empty());
    EXPECT_EQ(parse(p, "4~", false), std::vector<Key>{extended(0x86)});
    // Two of the three bytes of a UTF-8 character; they wait for the third in the same way as a
    // cut sequence.
    EXPECT_TRUE(parse(p, "\xe2\x96", false).empty());
    EXPECT_EQ(parse(p, "\x91", false), std::vector<Key>{character(0xB0)});  // U+2591 is 0xB0
}

TEST(KeyParser, RepliesToTheQueriesAreTakenOutOfTheKeys) {
    KeyParser p;
    p.set_expecting_replies(true);
    KeyParser::Output out;
    // Four replies in one read between two keys. The last c is the final byte of the device
    // attributes and b is the key after it, so a parser that took one byte too many or too few
    // would show it here.
    const std::string bytes = "a\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?2;0;1200;780S\x1b[?62;4;22cb";
    p.feed(bytes.data(), bytes.size(), out);
    EXPECT_EQ(out.keys, (std::vector<Key>{character('a'), character('b')}));
    ASSERT_EQ(out.replies.size(), 4u);
    EXPECT_EQ(out.replies[0].kind, TerminalReply::Kind::kitty_graphics);
    // The text is what lies between ESC _ G and the ST, with neither of them in it.
    EXPECT_EQ(out.replies[0].text, "i=31;OK");
    EXPECT_EQ(out.replies[1].kind, TerminalReply::Kind::cell_size);
    // The leading 6 only tells which answer this is and is taken off, leaving height 20 and then
    // width 10.
    EXPECT_EQ(out.replies[1].params, (std::vector<int>{20, 10}));
    EXPECT_EQ(out.replies[2].kind, TerminalReply::Kind::sixel_geometry);
    // The leading 2 is taken off likewise; the status 0 stays in front of the width and height.
    EXPECT_EQ(out.replies[2].params, (std::vector<int>{0, 1200, 780}));
    EXPECT_EQ(out.replies[3].kind, TerminalReply::Kind::device_attributes);
    // Here nothing is taken off: all three numbers of the answer are kept.
    EXPECT_EQ(out.replies[3].params, (std::vector<int>{62, 4, 22}));
}

TEST(KeyParser, AReplyCutInTwoWaitsPastTheTimeOut) {
    KeyParser p;
    p.set_expecting_replies(true);
    KeyParser::Output out;
    std::string first = "\x1b_Gi=31;O";
    p.feed(first.data(), first.size(), out);
    // The time-out falls in the middle of the reply. An Esc or a cut key sequence would become
    // keys now, but a reply must be kept whole.
    p.flush(out);
    EXPECT_TRUE(out.keys.empty());
    std::string rest = "K\x1b\\";
    p.feed(rest.data(), rest.size(), out);
    // Neither K nor the backslash of the ST may come out as a key; both belong to the reply begun
    // in the first read.
    EXPECT_TRUE(out.keys.empty());
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_FALSE(p.pending());
}

}  // namespace
}  // namespace platform
