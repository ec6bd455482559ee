// libFuzzer target: the 8.3 names of directories whose host names come and go, listed again
// and again by the steps the file services list with (dosalias::listing_of, retire_gone and
// hand_out_new), in memory. The data is a script: add a name (any bytes, a case twin of a
// name there, a 255-byte name, a name shaped like an alias given out), remove one, list,
// change directory. Traps when, in a listing:
// - a DOS name is not a valid upper-case 8.3 name, or two entries share one;
// - a host name that is a valid 8.3 name, whose upper case no other entry and no earlier name
//   claims, is not shown as that upper case;
// - a DOS name does not map back to exactly its host name (through the names handed out, or
//   as the host name itself);
// - a name handed out for one host name is given to another while the directory is
//   remembered, or an entry still there does not keep the name it had.
//
// Listings are where a script's time goes, so a script's listings together look at no more
// than name_scripts::kListingBudget entries and handed-out names (4,000), and what is left
// of it past that is not run (its last listing is still made); one script in
// name_scripts::kWholeEvery (32), chosen by a hash of all its bytes, runs whole. The long
// scripts are mostly changed copies of one that churns a directory past the names it keeps
// reserved: every listing of it tries again each alias number already handed out, thousands of
// them, and their shorter forms meet the same steps with fewer names.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "name_scripts.h"
#include "platform/dos/dosfs_aliases.h"
#include "platform/dos/dosfs_names.h"

namespace {

using platform::dosalias::AliasMemory;
using platform::dosalias::DirectoryAliases;
using platform::dosalias::Identity;
namespace dosnames = platform::dosnames;

constexpr std::size_t kMaxHostName = 255;

// Directories to list: more than the memory keeps, so that some are forgotten. Real ones
// where the host has them, so that their identities come from the host.
struct Directories {
    std::array<Identity, AliasMemory::kDirectories + 2> ids{};
    std::array<int, AliasMemory::kDirectories + 2> fds{};

    Directories() {
        const char* paths[] = {"/", "/dev", "/proc", "/tmp", "/usr", "/etc"};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            fds[i] = open(paths[i], O_PATH | O_DIRECTORY | O_CLOEXEC);
            const auto id = fds[i] >= 0 ? platform::dosalias::identity_of(fds[i]) : std::nullopt;
            ids[i] = id ? *id : Identity{0, ino_t(i + 1)};
            if (!id) fds[i] = -1;
        }
        // An entry's identity is the one its own descriptor has.
        if (fds[0] >= 0 && fds[1] >= 0 &&
            platform::dosalias::identity_of(fds[0], "dev") != std::optional<Identity>(ids[1])) {
            __builtin_trap();
        }
    }
};

// What one directory has been through, as the checks need it.
// The maps are looked up by name once an entry a listing; hashed, they cost no string
// comparisons on the way.
struct History {
    std::set<std::string> hosts;                            // the entries now, in byte order
    std::unordered_map<std::string, std::string> given;     // DOS name -> host, since remembered
    std::unordered_map<std::string, std::string> previous;  // host -> DOS name, last listing
    std::size_t retired = 0;                                // names whose host names went
};

// The script's bytes, front to back; 0 once they are used up.
class Script {
  public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ == size_; }
    void skip_rest() { at_ = size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // length bytes, or fewer where the script ends first.
    std::string text(std::size_t length) {
        length = std::min(length, size_ - at_);
        std::string out(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return out;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string clean_name(std::string name) {
    std::string out;
    for (char c : name) {
        if (c != '/' && c != '\0') out += c;
    }
    if (out.size() > kMaxHostName) out.resize(kMaxHostName);
    if (out == "." || out == "..") out += 'x';
    return out;
}

std::string twin_of(const std::string& name, std::uint8_t how) {
    std::string out = name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        const bool flip = how & 1 ? true : (i + how) % 2 == 0;
        if (!flip) continue;
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return out;
}

const std::string& pick(const std::set<std::string>& names, std::size_t index) {
    auto at = names.begin();
    std::advance(at, index % names.size());
    return *at;
}

// The entries and handed-out names a listing looks at.
std::size_t listing_cost(const AliasMemory& memory, const Directories& dirs, std::size_t which,
                         const History& history) {
    const DirectoryAliases* handed = memory.of(dirs.ids[which]);
    if (handed == nullptr) return history.hosts.size();
    return history.hosts.size() + handed->live() +
           std::min(history.retired, DirectoryAliases::kMaxRetired);
}

// One listing of the directory, as the file services make it, and every check on its result.
void list(AliasMemory& memory, const Directories& dirs, std::size_t which, History& history) {
    const Identity id = dirs.ids[which];
    const DirectoryAliases* handed = memory.of(id);
    if (dirs.fds[which] >= 0 && memory.of_directory(dirs.fds[which]) != handed) __builtin_trap();
    if (handed == nullptr) {
        // Forgotten, or never listed: its names are made afresh.
        history.given.clear();
        history.previous.clear();
        history.retired = 0;
    }
    const std::vector<platform::dosalias::Listed> names = platform::dosalias::listing_of(
        std::vector<std::string>(history.hosts.begin(), history.hosts.end()), handed);
    // No host name is left without a DOS name, and a name kept is the one handed out for it.
    if (names.size() != history.hosts.size()) __builtin_trap();
    auto host_at = history.hosts.begin();
    for (std::size_t i = 0; i < names.size(); ++i, ++host_at) {
        if (names[i].host != *host_at) __builtin_trap();
        if (names[i].kept) {
            const std::string* name = handed == nullptr ? nullptr : handed->name_of(*host_at);
            if (name == nullptr || *name != names[i].dos) __builtin_trap();
        }
    }

    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    // upper case of the 8.3 host names -> how many have it
    std::unordered_map<std::string, int> uppers;
    for (const auto& one : names) {
        if (dosnames::is_short_name(one.host)) ++uppers[dosnames::to_upper(one.host)];
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i].dos;
        // No directory here comes near a million aliases of one stem.
        if (name.empty() || name.size() > 12) __builtin_trap();
        if (!dosnames::is_short_name(name) || dosnames::to_upper(name) != name) __builtin_trap();
        if (!seen.insert(name).second) __builtin_trap();
        if (auto was = history.given.find(name); was != history.given.end() &&
                                                 was->second != names[i].host &&
                                                 history.retired <= DirectoryAliases::kMaxRetired) {
            __builtin_trap();
        }
        if (auto had = history.previous.find(names[i].host);
            had != history.previous.end() && had->second != name) {
            __builtin_trap();
        }
        if (dosnames::is_short_name(names[i].host)) {
            const std::string upper = dosnames::to_upper(names[i].host);
            const bool claimed = uppers[upper] > 1 || history.given.contains(upper) ||
                                 history.previous.contains(names[i].host);
            if (!claimed && name != upper) __builtin_trap();
        }
    }

    // The names kept are still there; the others have lost their entries.
    const auto kept_count = static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const auto& name) { return name.kept; }));
    if (handed != nullptr && kept_count != handed->live()) {
        history.retired += handed->live() - kept_count;
    }
    platform::dosalias::retire_gone(memory, id, names);
    // Every name that is not its host name is handed out from then on.
    platform::dosalias::hand_out_new(memory, id, names);

    // Each name maps back to exactly its host name.
    const DirectoryAliases* now = memory.of(id);
    history.previous.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (now != nullptr && now->handed_out(names[i].dos)) {
            const std::string* target = now->target(names[i].dos);
            if (target == nullptr || *target != names[i].host) __builtin_trap();
            const std::string* back = now->name_of(names[i].host);
            if (back == nullptr || *back != names[i].dos) __builtin_trap();
        } else if (names[i].dos != names[i].host) {
            __builtin_trap();
        }
        if (names[i].dos != names[i].host) history.given[names[i].dos] = names[i].host;
        history.previous[names[i].host] = names[i].dos;
    }
    if (now != nullptr && now->live() > names.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Directories dirs;
    Script in(data, size);
    AliasMemory memory;
    std::array<History, AliasMemory::kDirectories + 2> histories;
    std::size_t current = 0;
    const bool whole = name_scripts::runs_whole(data, size);
    std::size_t looked_at = 0;
    // The names of the last listing, for names shaped like them.
    std::vector<std::string> shown;
    while (!in.done()) {
        History& here = histories[current];
        const std::uint8_t op = in.byte();
        switch (op % 9) {
            case 0:
            case 1: {  // any bytes, also invalid UTF-8
                const std::size_t length = std::max<std::size_t>(1, in.byte());
                const std::string name = clean_name(in.text(length));
                if (!name.empty()) here.hosts.insert(name);
                break;
            }
            case 2: {  // a case twin of a name there
                if (here.hosts.empty()) break;
                const std::string& of = pick(here.hosts, in.byte());
                here.hosts.insert(twin_of(of, in.byte()));
                break;
            }
            case 3: {  // a name of the longest a host allows
                std::string name = clean_name(in.text(in.byte() % 13));
                if (name.empty()) name = "n";
                while (name.size() < kMaxHostName) name += name;
                name.resize(kMaxHostName);
                if (name.back() == '.') name.back() = 'x';
                here.hosts.insert(clean_name(name));
                break;
            }
            case 4: {  // a name shaped like a DOS name shown, in either case
                if (shown.empty()) break;
                const std::string& of = shown[in.byte() % shown.size()];
                here.hosts.insert(twin_of(of, in.byte()));
                break;
            }
            case 5: {  // many names of one stem
                if (here.hosts.empty()) break;
                const std::string stem = pick(here.hosts, in.byte());
                const int copies = 1 + in.byte() % 40;
                for (int k = 0; k < copies; ++k) {
                    here.hosts.insert(clean_name(stem.substr(0, 200) + " " + std::to_string(k)));
                }
                break;
            }
            case 6: {  // one goes
                if (here.hosts.empty()) break;
                here.hosts.erase(pick(here.hosts, in.byte()));
                break;
            }
            case 7: {  // listed
                looked_at += listing_cost(memory, dirs, current, here);
                if (!whole && looked_at > name_scripts::kListingBudget) {
                    in.skip_rest();
                    break;
                }
                list(memory, dirs, current, here);
                shown.clear();
                for (const auto& [host, dos] : here.previous) shown.push_back(dos);
                break;
            }
            case 8:  // into another directory
                current = in.byte() % histories.size();
                break;
        }
    }
    list(memory, dirs, current, histories[current]);
    return 0;
}
