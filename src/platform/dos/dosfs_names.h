#pragma once
// Short 8.3 names for the host names of one directory, given the way a VFAT directory gives
// them, so that every entry has a DOS name that no other entry of the directory shares.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dosnames {

// Letters, digits and the signs DOS allows in a name: !#$%&'()-@^_`{}~
bool is_name_char(unsigned char c);

// A base of 1 to 8 and an optional extension of 1 to 3 name characters, in any case.
bool is_short_name(std::string_view name);

// Upper-cases ASCII letters only; every other byte stays.
std::string to_upper(std::string_view text);

// The DOS name of each host name of one directory, in the same order. host_names must be
// sorted by byte value without duplicates and hold neither "." nor "..": the numbering of
// aliases follows that order, which keeps them stable for the same directory contents. An
// empty result means no name was left for that entry (over a million aliases of one stem).
std::vector<std::string> assign(const std::vector<std::string>& host_names);

// The same for a directory listed before: kept[i], when not empty, is the name host i keeps
// from then (kept is empty or as long as host_names), and no other entry is given a name
// for which reserved is true. New aliases take the numbers still free.
std::vector<std::string> assign(const std::vector<std::string>& host_names,
                                const std::vector<std::string>& kept,
                                const std::function<bool(const std::string&)>& reserved);

}  // namespace platform::dosnames
