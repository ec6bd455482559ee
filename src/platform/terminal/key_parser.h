#pragma once
// Turns the bytes a terminal sends into the PC's keys: characters, and the escape sequences
// of xterm, VT220, rxvt, the Linux console and the kitty keyboard protocol into extended keys,
// with their modifiers mapped to the PC's own codes (Ctrl-Right is 0, 0x74). A sequence cut
// short is held until more bytes come or the caller's time-out says it was typed as it stands
// (a lone Esc). ESC and a printable byte that come in the same read are the PC's Alt key of
// that byte; ESC before anything else is the Esc key, followed by the keys of the bytes after
// it. Replies to the terminal queries are told apart too; while they are expected, only bytes
// that can still be a reply are held as one.
//
// Bounded by construction: every byte is looked at a bounded number of times, and a sequence
// that grows past kLongestSequence (longer than any key or reply) is dropped whole, so at
// most that much is ever held.

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard.h"

namespace platform {

struct TerminalReply {
    enum class Kind {
        device_attributes,
        kitty_graphics,
        kitty_keyboard,
        cell_size,
        sixel_geometry
    };
    Kind kind;
    std::vector<int> params;  // DA1: the attributes; cell size: height, width in pixels;
                              // kitty keyboard: the flags in force; sixel geometry
                              // (XTSMGRAPHICS): status (0: done), width, height
    std::string text;         // kitty graphics: the control data and message, as sent
};

// A key that stands for a signal of the terminal driver. With the kitty keyboard protocol
// on, Ctrl-C, Ctrl-\ and Ctrl-Z arrive as key reports instead of the driver's signals.
enum class TerminalSignal { interrupt, quit, suspend };

// The terminal driver's signal characters (VINTR, VQUIT, VSUSP); -1 for one switched off.
struct SignalCharacters {
    int interrupt = 3;
    int quit = 28;
    int suspend = 26;
};

class KeyParser {
  public:
    struct Output {
        std::vector<Key> keys;
        std::vector<TerminalReply> replies;
        std::vector<TerminalSignal> signals;
    };

    // Longer than any key's sequence and any reply to the queries.
    static constexpr std::size_t kLongestSequence = 256;

    void feed(const char* data, std::size_t size, Output& out);
    // Bytes are held that may begin a longer sequence, or a sequence being dropped goes on.
    bool pending() const { return !held_.empty() || skipping_ != Skip::none; }
    // No more bytes came in time: what is held is taken as typed (ESC as the Esc key), and a
    // sequence being dropped is over.
    void flush(Output& out);
    std::size_t held_size() const { return held_.size(); }

    // While replies to queries may still arrive, their strings are taken as replies, not
    // keys, however late they come.
    void set_expecting_replies(bool expecting) { expecting_replies_ = expecting; }
    bool expecting_replies() const { return expecting_replies_; }

    // A key report that gives one of these characters stands for the driver's signal, as
    // the character typed would have with the protocol off.
    void set_signal_characters(const SignalCharacters& c) { signal_characters_ = c; }

  private:
    enum class Skip { none, csi, string, string_esc };

    // Parses one token at the start of s; returns the bytes it took, or 0 when the token is
    // not complete yet (with final set, only for a reply still on its way). lone_esc: s
    // begins with an ESC that came as the last byte of an earlier read. The sequence
    // parsers return kNoKey (see the .cpp) for bytes that are no whole sequence.
    std::size_t parse_one(std::string_view s, bool lone_esc, Output& out, bool final);
    std::size_t parse_csi(std::string_view s, Output& out, bool final);
    std::size_t parse_ss3(std::string_view s, Output& out);
    // A kitty graphics reply (ESC _ G ... ST); kNoKey as soon as the bytes cannot be one.
    std::size_t parse_reply_string(std::string_view s, Output& out, bool final);
    std::size_t parse_utf8(std::string_view s, Output& out, bool final);
    // Drops bytes of a sequence that grew too long, up to its end.
    std::size_t skip(std::string_view s);
    void parse_held(Output& out, bool final);
    // A key report of the kitty protocol (or xterm's modifyOtherKeys): a key code and its
    // modifiers and event.
    void report(int code, int modifiers, int event, Output& out) const;

    std::string held_;
    bool lone_esc_ = false;
    Skip skipping_ = Skip::none;
    bool expecting_replies_ = false;
    SignalCharacters signal_characters_;
};

}  // namespace platform
