#include "platform/dos/dosfs_names.h"

#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform::dosnames {

namespace {

constexpr std::string_view kSigns = "!#$%&'()-@^_`{}~";

bool is_ascii_letter_or_digit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper_char(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool all_name_chars(std::string_view text) {
    for (unsigned char c : text) {
        if (!is_name_char(c)) return false;
    }
    return true;
}

// The usable characters of text, upper-cased, at most limit of them.
std::string usable(std::string_view text, std::size_t limit) {
    std::string out;
    for (char c : text) {
        if (out.size() == limit) break;
        if (is_name_char(static_cast<unsigned char>(c))) out += upper_char(c);
    }
    return out;
}

// What an alias is built from: the usable start of the name before its last dot and of its
// last extension. Leading dots (hidden files) separate nothing.
struct Stem {
    std::string base;
    std::string ext;
};

Stem stem_of(std::string_view name) {
    const auto first = name.find_first_not_of('.');
    name = first == std::string_view::npos ? std::string_view{} : name.substr(first);
    Stem stem;
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        stem.base = usable(name, 6);
    } else {
        stem.base = usable(name.substr(0, dot), 6);
        stem.ext = usable(name.substr(dot + 1), 3);
    }
    // A name of nothing usable still needs a base for its alias.
    if (stem.base.empty()) stem.base = "_";
    return stem;
}

// Hands out ~N aliases. Each run of numbers with d digits keeps the base to 7 - d characters,
// so aliases of different stems can meet from ~10 on; each (base prefix, digits, extension)
// keeps its own next number, so every number is tried at most once and the cost stays in
// proportion to the entries.
class AliasMaker {
  public:
    AliasMaker(std::unordered_set<std::string>& taken,
               const std::function<bool(const std::string&)>& reserved)
        : taken_(taken), reserved_(reserved) {}

    std::string make(const Stem& stem) {
        unsigned low = 1;
        unsigned high = 10;
        // Each number tried is written over the last in one buffer: where many names are
        // reserved, most numbers are tried and turned down.
        std::string alias;
        for (std::size_t digits = 1; digits <= 6; ++digits, low = high, high *= 10) {
            const std::string_view prefix = std::string_view(stem.base).substr(0, 7 - digits);
            std::string key(1, static_cast<char>('0' + digits));
            key += prefix;
            key += '.';
            key += stem.ext;
            auto [slot, fresh] = next_.try_emplace(std::move(key), low);
            alias.assign(prefix);
            alias += '~';
            const std::size_t number_at = alias.size();
            for (unsigned n = slot->second; n < high; ++n) {
                char number[8];
                const auto written = std::to_chars(number, number + sizeof number, n);
                alias.resize(number_at);
                alias.append(number, written.ptr);
                if (!stem.ext.empty()) {
                    alias += '.';
                    alias += stem.ext;
                }
                if (!reserved_(alias) && taken_.insert(alias).second) {
                    slot->second = n + 1;
                    return alias;
                }
            }
            slot->second = high;
        }
        return {};
    }

  private:
    std::unordered_set<std::string>& taken_;
    const std::function<bool(const std::string&)>& reserved_;
    std::unordered_map<std::string, unsigned> next_;
};

}  // namespace

bool is_name_char(unsigned char c) {
    return is_ascii_letter_or_digit(c) ||
           (c != 0 && kSigns.find(static_cast<char>(c)) != std::string_view::npos);
}

bool is_short_name(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !all_name_chars(base)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && all_name_chars(ext);
}

std::string to_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper_char(c);
    return out;
}

std::vector<std::string> assign(const std::vector<std::string>& host_names) {
    return assign(host_names, {}, [](const std::string&) { return false; });
}

std::vector<std::string> assign(const std::vector<std::string>& host_names,
                                const std::vector<std::string>& kept,
                                const std::function<bool(const std::string&)>& reserved) {
    std::vector<std::string> dos(host_names.size());
    std::unordered_set<std::string> taken;
    taken.reserve(host_names.size() * 2);
    // Names given out before come first: the entry they were given for keeps its name even
    // where a newcomer would now have it.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i].empty() && taken.insert(kept[i]).second) dos[i] = kept[i];
    }
    // Names that already are 8.3 names keep them, the first in byte order winning a clash
    // of case (which is the upper-case one when there is one); aliases come afterwards so
    // that they can never take a name that a host name carries itself.
    std::vector<std::size_t> need_alias;
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        if (!dos[i].empty()) continue;
        if (is_short_name(host_names[i])) {
            std::string upper = to_upper(host_names[i]);
            if (!reserved(upper) && taken.insert(upper).second) {
                dos[i] = std::move(upper);
                continue;
            }
        }
        need_alias.push_back(i);
    }
    AliasMaker aliases(taken, reserved);
    for (std::size_t i : need_alias) dos[i] = aliases.make(stem_of(host_names[i]));
    return dos;
}

}  // namespace platform::dosnames
