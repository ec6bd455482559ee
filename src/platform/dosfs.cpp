#include "platform/dosfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/dosfs_dir.h"
#include "platform/dosfs_names.h"
#include "platform/dosfs_path.h"
#include "platform/dosfs_resolve.h"
#include "platform/dosfs_wildcard.h"

namespace platform {

// The entries of one directory search, taken when the search began.
struct SearchState {
    struct Found {
        std::string name;
        std::string host;
        bool handed_before;
        dosdir::Entry entry;
    };
    std::vector<Found> found;
    std::size_t next = 0;
};

namespace {

// DOS keeps the local time of a file to two seconds, from 1980 to 2107.
void set_dos_time(std::time_t mtime, dos::ffblk& record) {
    std::tm local{};
    if (localtime_r(&mtime, &local) == nullptr || local.tm_year < 80) {
        record.ff_ftime = 0;
        record.ff_fdate = (1 << 5) | 1;
        return;
    }
    if (local.tm_year > 207) {
        record.ff_ftime = (23 << 11) | (59 << 5) | 29;
        record.ff_fdate = (127 << 9) | (12 << 5) | 31;
        return;
    }
    record.ff_ftime = static_cast<unsigned short>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                  (local.tm_sec / 2));
    record.ff_fdate = static_cast<unsigned short>(((local.tm_year - 80) << 9) |
                                                  ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// As DOS has it: hidden, system and directory entries are found only when the search asks
// for them; read-only and archive ones always are.
bool wanted(int entry_attrib, int search_attrib) {
    constexpr int kOnlyOnRequest = dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC;
    return (entry_attrib & kOnlyOnRequest & ~search_attrib) == 0;
}

std::string absolute_host_path(std::string host_cwd) {
    if (host_cwd.empty() || host_cwd.front() != '/') {
        std::vector<char> buf(4096);
        if (getcwd(buf.data(), buf.size()) != nullptr) {
            host_cwd = dospath::join(buf.data(), host_cwd);
        }
    }
    return dospath::normalize(host_cwd);
}

// The names kept for a listed directory are still there; the others have lost their entries.
void retire_gone(dosalias::AliasMemory& memory, dosalias::Identity directory,
                 const std::vector<dosdir::Name>& names) {
    const dosalias::DirectoryAliases* known = memory.of(directory);
    if (known == nullptr) return;
    const auto kept = static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const auto& name) { return name.kept; }));
    if (kept == known->live()) return;
    std::unordered_set<std::string> still;
    for (const auto& name : names) {
        if (name.kept) still.insert(name.dos);
    }
    memory.listing(directory).retire_all_but(still);
}

// Every name a search yields that is not its host name is handed out from then on.
void hand_out(dosalias::AliasMemory& memory, dosalias::Identity directory,
              const std::vector<SearchState::Found>& found) {
    const auto is_new = [](const SearchState::Found& one) {
        return one.name != one.host && !one.handed_before;
    };
    if (std::none_of(found.begin(), found.end(), is_new) && memory.of(directory) == nullptr) {
        return;
    }
    auto& handed = memory.listing(directory);
    for (const auto& one : found) {
        if (is_new(one)) handed.hand_out(one.name, one.host, one.entry.id);
    }
}

}  // namespace

DosFs::DosFs(std::string host_cwd) : host_cwd_(absolute_host_path(std::move(host_cwd))) {}

DosFs::~DosFs() = default;

std::optional<std::string> DosFs::locate(std::string_view path) const {
    const auto parsed = dospath::parse(path);
    if (!parsed) return std::nullopt;
    return dosresolve::walk(parsed->from_root ? "/" : host_cwd_, parsed->components, aliases_);
}

int DosFs::findfirst(const char* pattern, dos::ffblk* record, int attrib) {
    if (record == nullptr) return -1;
    record->search.reset();
    if (pattern == nullptr) return -1;
    const auto [directory_part, name_part] = dospath::split_last(pattern);
    const doswild::Pattern wildcard(name_part);
    if (!wildcard.valid()) return -1;
    const auto directory =
        directory_part.empty() ? std::optional(host_cwd_) : locate(directory_part);
    if (!directory) return -1;
    dosdir::Fd dir(dosdir::open_directory(*directory));
    if (!dir.ok()) return -1;
    const auto dir_id = dosalias::identity_of(dir.get());
    if (!dir_id) return -1;
    auto names = dosdir::read_names(dir.get(), aliases_.of(*dir_id));
    if (!names) return -1;
    retire_gone(aliases_, *dir_id, *names);
    if (*directory != "/") {
        for (const char* dots : {".", ".."}) {
            const auto at = std::lower_bound(
                names->begin(), names->end(), dots,
                [](const dosdir::Name& name, const char* host) { return name.host < host; });
            names->insert(at, {dots, dots});
        }
    }
    auto state = std::make_shared<SearchState>();
    for (auto& name : *names) {
        if (!wildcard.matches(name.dos)) continue;
        const auto entry = dosdir::describe(dir.get(), name.host);
        if (!entry || !wanted(entry->attrib, attrib)) continue;
        state->found.push_back({std::move(name.dos), std::move(name.host), name.kept, *entry});
    }
    hand_out(aliases_, *dir_id, state->found);
    if (state->found.empty()) return -1;
    record->search = std::move(state);
    return findnext(record);
}

int DosFs::findnext(dos::ffblk* record) {
    if (record == nullptr || !record->search) return -1;
    SearchState& state = *record->search;
    if (state.next >= state.found.size()) return -1;
    const SearchState::Found& found = state.found[state.next++];
    record->ff_attrib = static_cast<char>(found.entry.attrib);
    record->ff_fsize = found.entry.size;
    set_dos_time(found.entry.mtime, *record);
    std::memset(record->ff_name, 0, sizeof record->ff_name);
    found.name.copy(record->ff_name, sizeof record->ff_name - 1);
    return 0;
}

int DosFs::chdir(const char* path) {
    if (path == nullptr || *path == '\0') return -1;
    const auto host = locate(path);
    if (!host) return -1;
    struct stat st;
    if (stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    if (faccessat(AT_FDCWD, host->c_str(), X_OK, AT_EACCESS) != 0) return -1;
    host_cwd_ = *host;
    return 0;
}

int DosFs::getcurdir(int drive, char* buf) {
    if (buf == nullptr || (drive != 0 && drive != 3)) return -1;
    std::string path;
    std::string parent = "/";
    for (const std::string& host : dospath::components(host_cwd_)) {
        std::string dos;
        dosdir::Fd dir(dosdir::open_directory(parent));
        const auto* handed = dir.ok() ? aliases_.of_directory(dir.get()) : nullptr;
        if (const auto names = dir.ok() ? dosdir::read_names(dir.get(), handed) : std::nullopt) {
            const auto at =
                std::lower_bound(names->begin(), names->end(), host,
                                 [](const dosdir::Name& name, const std::string& wanted) {
                                     return name.host < wanted;
                                 });
            if (at != names->end() && at->host == host) dos = at->dos;
        }
        // A directory removed under us keeps the name it would have on its own.
        if (dos.empty()) dos = dosnames::assign({host}).front();
        if (!path.empty()) path += '\\';
        path += dos;
        parent = dospath::join(parent, host);
    }
    // DOS paths end at 64 bytes; a deeper host directory cannot be told in one.
    constexpr std::size_t kMax = 64;
    if (path.size() >= kMax) {
        buf[0] = '\0';
        return -1;
    }
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return 0;
}

int DosFs::setdisk(int) {
    // C: (drive 2) is the only drive and always current; asking for another changes nothing.
    return 3;
}

int DosFs::unlink(const char* path) {
    // As DOS sets it: ENOENT when no entry has the name, EACCES when it may not be deleted.
    errno = ENOENT;
    if (path == nullptr) return -1;
    const auto parsed = dospath::parse(path);
    if (!parsed || parsed->components.empty()) return -1;
    const std::string& last = parsed->components.back();
    if (last == "." || last == "..") {
        errno = EACCES;
        return -1;
    }
    const auto directory = dosresolve::walk(
        parsed->from_root ? "/" : host_cwd_,
        std::span(parsed->components).first(parsed->components.size() - 1), aliases_);
    if (!directory) return -1;
    // One descriptor for the lookup, the check and the removal, so that the entry removed
    // is the one checked, in the directory meant.
    dosdir::Fd dir(dosdir::open_directory(*directory));
    if (!dir.ok()) return -1;
    const auto found = dosdir::find(dir.get(), last, aliases_.of_directory(dir.get()));
    if (!found) return -1;
    if (!dosdir::is_deletable(dir.get(), found->host)) {
        errno = EACCES;
        return -1;
    }
    // The name may have been given to another file since it was looked up.
    if (dosalias::identity_of(dir.get(), found->host) != found->id) return -1;
    return unlinkat(dir.get(), found->host.c_str(), 0) == 0 ? 0 : -1;
}

std::optional<std::string> DosFs::resolve(const char* path) const {
    if (path == nullptr) return std::nullopt;
    return locate(path);
}

}  // namespace platform
