#pragma once
// The DOS names that searches handed out other than the host names themselves (aliases, and
// 8.3 names shown upper-cased), so that a name the program was given goes on standing for
// the entry it was given for: once the directory changes it names that same entry or
// nothing, never another one.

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

// Which file system object a directory entry is: the entry itself, a link not followed, so
// that a name replaced by another file or link of the same name is told apart.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// Of an open descriptor; of the entry name in the directory open at dir_fd.
std::optional<Identity> identity_of(int fd);
std::optional<Identity> identity_of(int dir_fd, const std::string& name);

// The names handed out in one directory, each with the entry it stands for.
class DirectoryAliases {
  public:
    struct Target {
        std::string host;
        Identity id;
    };

    // The entry a handed-out name stands for; nullptr when it never was handed out or its
    // entry has gone.
    const Target* target(const std::string& dos) const;
    // Handed out while this directory was remembered, its entry there or not: no other
    // entry may be given it.
    bool handed_out(const std::string& dos) const;
    // The name standing for a host name; nullptr when none does.
    const std::string* name_of(const std::string& host) const;
    // How many names stand for an entry.
    std::size_t live() const { return live_.size(); }

    // dos must not have been handed out.
    void hand_out(const std::string& dos, const std::string& host, Identity id);
    // Every name but those in still has lost its entry: from now on it names nothing.
    void retire_all_but(const std::unordered_set<std::string>& still);

    // Names whose entries have gone are kept reserved up to this many, the oldest forgotten
    // first, so that a directory whose files come and go does not grow without end.
    static constexpr std::size_t kMaxRetired = 4096;

  private:
    std::unordered_map<std::string, Target> live_;
    std::unordered_map<std::string, std::string> by_host_;
    std::unordered_set<std::string> retired_;
    std::deque<std::string> retired_order_;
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

}  // namespace platform::dosalias
