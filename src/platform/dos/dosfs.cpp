/*
 * Resolves DOS paths to host entries and searches, opens and deletes them. A path is parsed and
 * walked, from the root or the held current directory, to a directory descriptor; its last
 * component is then looked up there among names and aliases. open() and unlink() act relative to
 * that descriptor instead of resolving a path string again. findfirst() collects all matches into
 * a shared state that findnext() steps through, and records the names it gives out in aliases_,
 * which later lookups consult.
 */
#include "platform/dos/dosfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos/dosfs_dir.h"
#include "platform/dos/dosfs_names.h"
#include "platform/dos/dosfs_path.h"
#include "platform/dos/dosfs_resolve.h"
#include "platform/dos/dosfs_wildcard.h"

namespace platform {

// The entries of one directory search, taken when the search began.
struct SearchState {
    // found[i] is described by entries[i].
    std::vector<dosdir::Name> found;
    std::vector<dosdir::Entry> entries;
    std::size_t next = 0;
};

namespace {

// DOS keeps the local time of a file to two seconds, from 1980 to 2107.
void set_dos_time(std::time_t mtime, dos::ffblk& record) {
    std::tm local{};
    // tm_year counts from 1900, so 80 is 1980. Earlier or unconvertible times become 1 January
    // 1980, midnight.
    if (localtime_r(&mtime, &local) == nullptr || local.tm_year < 80) {
        record.ff_ftime = 0;
        record.ff_fdate = (1 << 5) | 1;
        return;
    }
    // Later times are held at the last one that fits, 31 December 2107, 23:59:58; the 29 is in
    // units of two seconds.
    if (local.tm_year > 207) {
        record.ff_ftime = (23 << 11) | (59 << 5) | 29;
        record.ff_fdate = (127 << 9) | (12 << 5) | 31;
        return;
    }
    // Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits: 13:45:30
    // gives 26624 + 1440 + 15 = 28079.
    record.ff_ftime = static_cast<unsigned short>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                  (local.tm_sec / 2));
    // Years since 1980 start at bit 9 and months, counted from 1, at bit 5: 15 March 2024 gives
    // 22528 + 96 + 15 = 22639.
    record.ff_fdate = static_cast<unsigned short>(((local.tm_year - 80) << 9) |
                                                  ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// As DOS has it: hidden, system and directory entries are found only when the search asks
// for them; read-only and archive ones always are.
bool wanted(int entry_attrib, int search_attrib) {
    constexpr int kOnlyOnRequest = dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC;
    // Leaves the on-request bits the entry has and the search lacks. A hidden directory (0x12)
    // searched with 0x10 leaves 0x02 and is skipped.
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

// Compares device and inode, since a held descriptor may have been reached by any path. If either
// identity cannot be had, the answer is false.
bool is_root(int dir_fd) {
    struct stat root;
    if (stat("/", &root) != 0) return false;
    return dosalias::identity_of(dir_fd) == dosalias::Identity{root.st_dev, root.st_ino};
}

}  // namespace

struct DosFs::Entry {
    dosresolve::Place directory;
    std::string host;
};

// host_cwd_ is declared before cwd_ and so is initialised first; cwd_ opens the finished path.
// Swapping the members would break this.
DosFs::DosFs(std::string host_cwd)
    : host_cwd_(absolute_host_path(std::move(host_cwd))), cwd_(dosdir::open_directory(host_cwd_)) {}

DosFs::~DosFs() = default;

std::optional<dosresolve::Place> DosFs::directory_of(std::string_view path,
                                                     std::size_t count) const {
    // A search pattern without a directory part searches the current directory.
    if (path.empty()) return dosresolve::walk(cwd_.get(), host_cwd_, {}, aliases_);
    const auto parsed = dospath::parse(path);
    if (!parsed) return std::nullopt;
    // Clamping lets the default SIZE_MAX mean the whole path. entry_of() passes one less than the
    // number of components, to stop at the parent.
    const auto components =
        std::span(parsed->components).first(std::min(count, parsed->components.size()));
    if (parsed->from_root) {
        const dosdir::Fd root(dosdir::open_directory("/"));
        return dosresolve::walk(root.get(), "/", components, aliases_);
    }
    return dosresolve::walk(cwd_.get(), host_cwd_, components, aliases_);
}

std::optional<DosFs::Entry> DosFs::entry_of(const char* path) const {
    // Set beforehand for the returns just below, which call nothing that reports a missing name
    // through errno.
    errno = ENOENT;
    if (path == nullptr) return std::nullopt;
    const auto parsed = dospath::parse(path);
    if (!parsed || parsed->components.empty()) return std::nullopt;
    const std::string& last = parsed->components.back();
    if (last == "." || last == "..") {
        errno = EACCES;
        return std::nullopt;
    }
    auto directory = directory_of(path, parsed->components.size() - 1);
    if (!directory) return std::nullopt;
    auto host =
        dosdir::find(directory->dir.get(), last, aliases_.of_directory(directory->dir.get()));
    if (!host) return std::nullopt;
    return Entry{std::move(*directory), std::move(*host)};
}

int DosFs::findfirst(const char* pattern, dos::ffblk* record, int attrib) {
    if (record == nullptr) return -1;
    // Dropped before anything can fail, so findnext() after a failed findfirst() returns -1 and
    // does not continue an older search.
    record->search.reset();
    if (pattern == nullptr) return -1;
    const auto [directory_part, name_part] = dospath::split_last(pattern);
    const doswild::Pattern wildcard(name_part);
    if (!wildcard.valid()) return -1;
    const auto directory = directory_of(directory_part);
    if (!directory) return -1;
    const int dir = directory->dir.get();
    const auto dir_id = dosalias::identity_of(dir);
    if (!dir_id) return -1;
    // A directory the host refuses to list still has its "." and "..".
    auto names = dosdir::read_names(dir, aliases_.of(*dir_id));
    if (names) {
        // Done only with a listing that was really read; the empty list used for a refused
        // directory would make its entries look gone.
        dosalias::retire_gone(aliases_, *dir_id, *names);
    } else {
        names.emplace();
    }
    if (!is_root(dir)) {
        for (const char* dots : {".", ".."}) {
            // Inserts at the sorted place, which relies on read_names() ordering by host name. A
            // name starting with "!" thus still comes before the dots.
            const auto at = std::lower_bound(
                names->begin(), names->end(), dots,
                [](const dosdir::Name& name, const char* host) { return name.host < host; });
            names->insert(at, {dots, dots});
        }
    }
    auto state = std::make_shared<SearchState>();
    for (auto& name : *names) {
        if (!wildcard.matches(name.dos)) continue;
        const auto entry = dosdir::describe(dir, name.host);
        if (!entry || !wanted(entry->attrib, attrib)) continue;
        // Moved only after describe() has used the host name. Both vectors grow together, which
        // keeps their indexes matched.
        state->found.push_back(std::move(name));
        state->entries.push_back(*entry);
    }
    // Every name a search yields that is not its host name is handed out from then on.
    dosalias::hand_out_new(aliases_, *dir_id, state->found);
    if (state->found.empty()) return -1;
    record->search = std::move(state);
    return findnext(record);
}

int DosFs::findnext(dos::ffblk* record) {
    if (record == nullptr || !record->search) return -1;
    SearchState& state = *record->search;
    // The index stays at the end, so further calls keep returning -1.
    if (state.next >= state.found.size()) return -1;
    const dosdir::Name& found = state.found[state.next];
    const dosdir::Entry& entry = state.entries[state.next];
    ++state.next;
    record->ff_attrib = static_cast<char>(entry.attrib);
    record->ff_fsize = entry.size;
    set_dos_time(entry.mtime, *record);
    std::memset(record->ff_name, 0, sizeof record->ff_name);
    // At most 12 characters are copied into the 13 zeroed bytes, so the name stays terminated.
    found.dos.copy(record->ff_name, sizeof record->ff_name - 1);
    return 0;
}

int DosFs::chdir(const char* path) {
    if (path == nullptr || *path == '\0') return -1;
    auto directory = directory_of(path);
    if (!directory) return -1;
    // Entering needs the right to search the directory, as on the host.
    if (faccessat(directory->dir.get(), ".", X_OK, AT_EACCESS) != 0) return -1;
    // Path and descriptor are replaced together, and only after all checks have passed; a failed
    // chdir() leaves the old directory in force.
    host_cwd_ = std::move(directory->path);
    cwd_ = std::move(directory->dir);
    return 0;
}

// Translates the host path one component at a time, looking each up in the listing of its parent.
// The root has no components and gives an empty string. `buf` needs room for 64 bytes.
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
            // lower_bound() gives the first name not below the wanted one, which may be a
            // different name, so equality is tested too.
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
    // The terminator counts: 63 characters fit, 64 are refused.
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
    const auto entry = entry_of(path);
    if (!entry) return -1;
    const int dir = entry->directory.dir.get();
    if (!dosdir::is_deletable(dir, entry->host)) {
        errno = EACCES;
        return -1;
    }
    return unlinkat(dir, entry->host.c_str(), 0) == 0 ? 0 : -1;
}

int DosFs::open(const char* path) {
    const auto entry = entry_of(path);
    if (!entry) return -1;
    // Besides not waiting, the open must not make a terminal the controlling one or leak the
    // descriptor to programs started later.
    const int fd = openat(entry->directory.dir.get(), entry->host.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    // The type is checked on the open descriptor, so it describes the very file returned.
    // O_NONBLOCK is cleared once the file is known to be plain.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        // Set after close(), which may change errno itself.
        errno = EACCES;
        return -1;
    }
    return fd;
}

std::optional<std::string> DosFs::resolve(const char* path) const {
    if (path == nullptr) return std::nullopt;
    const auto parsed = dospath::parse(path);
    if (!parsed) return std::nullopt;
    const auto& components = parsed->components;
    // These paths name a directory with no last entry to look up, and entry_of() refuses them, so
    // the whole path is walked.
    if (components.empty() || components.back() == "." || components.back() == "..") {
        auto directory = directory_of(path);
        if (!directory) return std::nullopt;
        return std::move(directory->path);
    }
    auto entry = entry_of(path);
    if (!entry) return std::nullopt;
    return dospath::join(entry->directory.path, entry->host);
}

}  // namespace platform
