#include "platform/dos/dosfs_wildcard.h"

namespace platform::doswild {

namespace {

constexpr std::size_t kBase = 8;
constexpr std::size_t kExt = 3;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void fill_field(std::string_view text, char* field, std::size_t width) {
    std::size_t i = 0;
    for (; i < width && i < text.size(); ++i) {
        if (text[i] == '*') break;
        field[i] = upper(text[i]);
    }
    const char rest = i < text.size() && text[i] == '*' ? '?' : ' ';
    for (; i < width; ++i) field[i] = rest;
}

// The blank-padded 8+3 form; false when the text has more than one dot. "." and ".." are
// bases of their own.
bool expand(std::string_view text, std::array<char, 11>& fields) {
    std::string_view base = text;
    std::string_view ext;
    if (text != "." && text != "..") {
        const auto dot = text.find('.');
        if (dot != std::string_view::npos) {
            base = text.substr(0, dot);
            ext = text.substr(dot + 1);
            if (ext.find('.') != std::string_view::npos) return false;
        }
    }
    fill_field(base, fields.data(), kBase);
    fill_field(ext, fields.data() + kBase, kExt);
    return true;
}

}  // namespace

Pattern::Pattern(std::string_view text) {
    valid_ = !text.empty() && expand(text, fields_);
}

bool Pattern::matches(std::string_view dos_name) const {
    if (!valid_) return false;
    std::array<char, 11> name{};
    // DOS names are at most 8.3 and hold no "*", so the same expansion gives their form.
    if (dos_name.empty() || !expand(dos_name, name)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (fields_[i] != '?' && fields_[i] != name[i]) return false;
    }
    return true;
}

}  // namespace platform::doswild
