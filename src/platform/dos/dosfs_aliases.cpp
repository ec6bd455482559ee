/*
 * Keeps, for each remembered directory, a two-way link between DOS names and host names, so that
 * later listings repeat earlier answers. A listing runs in a fixed order: listing_of takes the
 * remembered names and marks those reused as kept, retire_gone drops the live names that were not
 * kept, and hand_out_new records the fresh ones. Swapping the last two would retire the fresh
 * names at once, since their kept flag is false.
 */
#include "platform/dos/dosfs_aliases.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/dosfs_names.h"

namespace platform::dosalias {

std::optional<Identity> identity_of(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

std::optional<Identity> identity_of(int dir_fd, const std::string& name) {
    struct stat st;
    // The entry itself is looked at, not what a link points to, so a dangling link still counts as
    // there.
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

const std::string* DirectoryAliases::target(const std::string& dos) const {
    const auto at = live_.find(dos);
    return at == live_.end() ? nullptr : &at->second;
}

bool DirectoryAliases::handed_out(const std::string& dos) const {
    return handed_.contains(dos);
}

const std::string* DirectoryAliases::name_of(const std::string& host) const {
    const auto at = by_host_.find(host);
    return at == by_host_.end() ? nullptr : &at->second;
}

void DirectoryAliases::hand_out(const std::string& dos, const std::string& host) {
    live_.insert_or_assign(dos, host);
    by_host_.insert_or_assign(host, dos);
    handed_.insert(dos);
}

void DirectoryAliases::retire_all_but(const std::unordered_set<std::string>& still) {
    for (auto at = live_.begin(); at != live_.end();) {
        if (still.contains(at->first)) {
            ++at;
            continue;
        }
        // A live name was never retired since it was last handed out, so it is not in the
        // order yet; it stays in handed_.
        by_host_.erase(at->second);
        // Copied before the erase below, which destroys the key that at refers to.
        retired_order_.push_back(at->first);
        at = live_.erase(at);
    }
    // A forgotten name leaves handed_ as well, so it can be assigned to another host name again.
    while (retired_order_.size() > kMaxRetired) {
        handed_.erase(retired_order_.front());
        retired_order_.pop_front();
    }
}

const DirectoryAliases* AliasMemory::of(Identity directory) const {
    for (const auto& [id, aliases] : recent_) {
        if (id == directory) return &aliases;
    }
    return nullptr;
}

const DirectoryAliases* AliasMemory::of_directory(int dir_fd) const {
    const auto id = identity_of(dir_fd);
    return id ? of(*id) : nullptr;
}

DirectoryAliases& AliasMemory::listing(Identity directory) {
    auto at = std::find_if(recent_.begin(), recent_.end(),
                           [&](const auto& entry) { return entry.first == directory; });
    if (at != recent_.end()) {
        // Moves the found directory to the back, the others keeping their order: A B C D becomes A
        // C D B when B is listed, and a new E then pushes out A.
        std::rotate(at, at + 1, recent_.end());
    } else {
        if (recent_.size() == kDirectories) recent_.erase(recent_.begin());
        recent_.emplace_back(directory, DirectoryAliases{});
    }
    return recent_.back().second;
}

std::vector<Listed> listing_of(std::vector<std::string> hosts, const DirectoryAliases* handed) {
    std::vector<std::string> dos;
    std::vector<std::string> kept;
    if (handed == nullptr) {
        dos = dosnames::assign(hosts);
    } else {
        kept.resize(hosts.size());
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            if (const std::string* name = handed->name_of(hosts[i])) kept[i] = *name;
        }
        dos = dosnames::assign(
            hosts, kept, [handed](const std::string& name) { return handed->handed_out(name); });
    }
    std::vector<Listed> names;
    names.reserve(hosts.size());
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (dos[i].empty()) continue;
        const bool was_kept = !kept.empty() && !kept[i].empty();
        names.push_back({std::move(hosts[i]), std::move(dos[i]), was_kept});
    }
    return names;
}

void retire_gone(AliasMemory& memory, Identity directory, const std::vector<Listed>& names) {
    const DirectoryAliases* known = memory.of(directory);
    if (known == nullptr) return;
    const auto kept = static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const auto& name) { return name.kept; }));
    // The kept names are a subset of the live ones when names was built from this same memory, so
    // equal counts mean that none has gone.
    if (kept == known->live()) return;
    std::unordered_set<std::string> still;
    for (const auto& name : names) {
        if (name.kept) still.insert(name.dos);
    }
    // listing() may move the entries about, so known must not be used from here on.
    memory.listing(directory).retire_all_but(still);
}

void hand_out_new(AliasMemory& memory, Identity directory, const std::vector<Listed>& names) {
    const auto is_new = [](const Listed& one) { return one.dos != one.host && !one.kept; };
    // With nothing new to hand out, an unknown directory takes no slot and so pushes no other out;
    // one already remembered still becomes the most recent.
    if (std::none_of(names.begin(), names.end(), is_new) && memory.of(directory) == nullptr) {
        return;
    }
    auto& handed = memory.listing(directory);
    for (const auto& one : names) {
        if (is_new(one)) handed.hand_out(one.dos, one.host);
    }
}

}  // namespace platform::dosalias
