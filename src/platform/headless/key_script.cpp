#include "platform/headless/key_script.h"

namespace platform {

KeyScript& KeyScript::key(Key k) {
    steps_.push_back(ScriptStep{{k}, -1});
    return *this;
}

KeyScript& KeyScript::type(std::string_view text) {
    for (char ch : text) key(ch);
    return *this;
}

KeyScript& KeyScript::burst(std::vector<Key> keys) {
    steps_.push_back(ScriptStep{std::move(keys), -1});
    return *this;
}

KeyScript& KeyScript::after(std::int64_t ms, Key k) {
    steps_.push_back(ScriptStep{{k}, ms < 0 ? 0 : ms});
    return *this;
}

KeyScript KeyScript::from_stream(std::istream& in) {
    KeyScript script;
    script.stream_ = &in;
    return script;
}

bool KeyScript::ready() {
    if (!steps_.empty()) return true;
    if (stream_ == nullptr) return false;
    const int b = stream_->get();
    if (b == std::istream::traits_type::eof()) {
        stream_ = nullptr;
        return false;
    }
    Key k = character(static_cast<std::uint8_t>(b));
    if (b == 0) {
        const int scan_code = stream_->get();
        if (scan_code == std::istream::traits_type::eof()) {
            stream_ = nullptr;  // a last 0 is a key of its own, as in from_bytes
        } else {
            k = extended(static_cast<std::uint8_t>(scan_code));
        }
    }
    steps_.push_back(ScriptStep{{k}, -1, true});
    return true;
}

KeyScript KeyScript::from_bytes(std::string_view bytes) {
    KeyScript script;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == 0 && i + 1 < bytes.size()) {
            script.key(extended(static_cast<std::uint8_t>(bytes[++i])));
        } else {
            script.key(character(b));
        }
    }
    return script;
}

}  // namespace platform
