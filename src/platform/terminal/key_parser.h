#pragma once
// Turns the bytes a terminal sends into the PC's keys: characters, and the escape sequences
// of xterm, VT220, rxvt and the Linux console into extended keys with their scan codes. A
// sequence cut short is held until more bytes come or the caller's time-out says it was
// typed as it stands (a lone Esc). ESC before anything that is no known sequence is the Esc
// key, followed by the keys of the bytes after it. Replies to the terminal queries are told
// apart too.

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

struct TerminalReply {
    enum class Kind { device_attributes, kitty_graphics, cell_size };
    Kind kind;
    std::vector<int> params;  // DA1: the attributes; cell size: height, width in pixels
    std::string text;         // kitty: the control data and message, as sent
};

class KeyParser {
  public:
    struct Output {
        std::vector<Key> keys;
        std::vector<TerminalReply> replies;
    };

    void feed(const char* data, std::size_t size, Output& out);
    // Bytes are held that may begin a longer sequence.
    bool pending() const { return !held_.empty(); }
    // No more bytes came in time: what is held is taken as typed (ESC as the Esc key).
    void flush(Output& out);

    // While replies to queries may still arrive, their strings are taken as replies, not
    // keys, however late they come.
    void set_expecting_replies(bool expecting) { expecting_replies_ = expecting; }
    bool expecting_replies() const { return expecting_replies_; }

  private:
    // Parses one token at the start of held_; returns the bytes it took, or 0 when the
    // token is not complete yet (with final set, only for a reply still on its way). The
    // sequence parsers return kNoKey (see the .cpp) for a sequence that is no key.
    std::size_t parse_one(Output& out, bool final);
    std::size_t parse_csi(Output& out, bool final);
    std::size_t parse_ss3(Output& out);
    std::size_t parse_string(Output& out);
    std::size_t parse_utf8(Output& out, bool final);

    std::string held_;
    bool expecting_replies_ = false;
};

}  // namespace platform
