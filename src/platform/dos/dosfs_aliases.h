#pragma once
// The DOS names that searches handed out other than the host names themselves (aliases, and
// 8.3 names shown upper-cased), so that a name the program was given goes on standing for
// the host name it was given for: once the directory changes it names whatever entry has
// that host name, or nothing, never another host name.

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::dosalias {

// Which file system object a directory is, so that the names of a directory are remembered
// with it and not with its path.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// Of an open descriptor; of the entry name in the directory open at dir_fd.
std::optional<Identity> identity_of(int fd);
std::optional<Identity> identity_of(int dir_fd, const std::string& name);

// The names handed out in one directory, each with the host name it stands for.
class DirectoryAliases {
  public:
    // The host name a handed-out name stands for; nullptr when it never was handed out or
    // a listing found that host name gone.
    const std::string* target(const std::string& dos) const;
    // Handed out while this directory was remembered, its host name there or not: no other
    // host name may be given it.
    bool handed_out(const std::string& dos) const;
    // The name standing for a host name; nullptr when none does.
    const std::string* name_of(const std::string& host) const;
    // How many names stand for a host name still there when last listed.
    std::size_t live() const { return live_.size(); }

    // dos must not have been handed out.
    void hand_out(const std::string& dos, const std::string& host);
    // Every name but those in still has lost its host name: from now on it names nothing.
    void retire_all_but(const std::unordered_set<std::string>& still);

    // Names whose host names have gone are kept reserved up to this many, the oldest forgotten
    // first, so that a directory whose files come and go does not grow without end.
    static constexpr std::size_t kMaxRetired = 4096;

  private:
    std::unordered_map<std::string, std::string> live_;
    std::unordered_map<std::string, std::string> by_host_;
    // Every name handed out and not forgotten, live or retired: a new alias is checked against
    // it for every number it tries, so that is one look-up, not one in each of two sets.
    std::unordered_set<std::string> handed_;
    std::deque<std::string> retired_order_;  // the retired names of handed_, oldest first
};

// The names handed out in the few directories listed last. The program acts on names of
// the directory it listed last (deleting, playing, changing into one); older listings are
// forgotten, and their names resolve afresh.
class AliasMemory {
  public:
    static constexpr std::size_t kDirectories = 4;

    // nullptr for a directory not among them; valid until the next listing.
    const DirectoryAliases* of(Identity directory) const;
    const DirectoryAliases* of_directory(int dir_fd) const;
    // The names of a directory being listed now, which becomes the most recent one.
    DirectoryAliases& listing(Identity directory);

  private:
    // The most recently listed last.
    std::vector<std::pair<Identity, DirectoryAliases>> recent_;
};

// One entry of a listed directory.
struct Listed {
    std::string host;
    std::string dos;
    bool kept = false;  // dos was handed out for this very host name before
};

// A listing of a directory whose host names are hosts (sorted by bytes, without "." and
// ".."), each with its DOS name: names handed out in it before (handed, which may be null)
// stay with the host names they were handed out for while those are there, and are given to
// no other. A host name left without a DOS name is left out.
std::vector<Listed> listing_of(std::vector<std::string> hosts, const DirectoryAliases* handed);

// After a listing of a remembered directory: the names kept are still there, the others have
// lost their entries.
void retire_gone(AliasMemory& memory, Identity directory, const std::vector<Listed>& names);

// After a listing: each of names that is not its host name and was not kept is handed out
// from then on.
void hand_out_new(AliasMemory& memory, Identity directory, const std::vector<Listed>& names);

}  // namespace platform::dosalias
