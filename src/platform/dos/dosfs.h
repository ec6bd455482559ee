#pragma once
// DOS file services over the host file system. The program sees one drive, C:, whose root
// is the host's "/", with upper-case 8.3 names; other host names get VFAT-style aliases that
// map back to the host name for every operation.
//
// The current directory is held open, as the kernel holds a process's: listing, opening and
// deleting act on the directory that was entered, even once its path has been renamed away
// and another directory made there. A name a search gave is bound to one host name in the
// directory it was listed in: it stands for whatever entry has that host name now (a file
// saved again under it, by a rename over the old one, is still it), and for nothing once no
// entry has it. It never comes to name another host name, nor the same host name in another
// directory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dosfs_aliases.h"
#include "platform/dos/dosfs_dir.h"
#include "platform/dos/dosfs_resolve.h"

namespace platform {
struct SearchState;
}

namespace dos {

inline constexpr int FA_RDONLY = 0x01;
inline constexpr int FA_HIDDEN = 0x02;
inline constexpr int FA_SYSTEM = 0x04;
inline constexpr int FA_DIREC = 0x10;
inline constexpr int FA_ARCH = 0x20;

// The directory search record.
struct ffblk {
    char ff_attrib = 0;
    unsigned short ff_ftime = 0;
    unsigned short ff_fdate = 0;
    long ff_fsize = 0;
    char ff_name[13] = {};
    // The running search: the directory as it was read, and the next entry to look at.
    // Copies of a record share it, so they advance together.
    std::shared_ptr<platform::SearchState> search;
};

}  // namespace dos

namespace platform {

class DosFs {
  public:
    // host_cwd: the absolute host path of the current directory of drive C (a relative one
    // is taken from the process's working directory); the directory there is held from now.
    explicit DosFs(std::string host_cwd);
    ~DosFs();

    // First wildcard match of pattern in the current directory (or in the directory the
    // pattern names): plain and read-only files, and directories too when attrib has 0x10.
    // Every directory but the root has "." and "..", also one the host refuses to list.
    // 0, or -1 when there is none.
    int findfirst(const char* pattern, dos::ffblk* record, int attrib);
    int findnext(dos::ffblk* record);

    // Sets the current directory of the drive the path names (C: only), which is held from
    // then on; 0 or -1.
    int chdir(const char* path);
    // drive 0 = current, 3 = C:. The directory without drive and leading backslash, in DOS
    // names, at most 64 bytes with its zero; 0, or -1 for a drive that does not exist.
    int getcurdir(int drive, char* buf);
    // 0 = A:. Makes the drive current when it exists; returns the number of drives.
    int setdisk(int drive);
    int getdisk() const { return 2; }
    // Deletes a plain file the user may write: the entry of the host name the name stands
    // for, in the directory the path leads to, and nothing else; 0, or -1 with errno ENOENT
    // when no entry has the name and EACCES when it may not be deleted.
    int unlink(const char* path);

    // Opens a plain file for reading without ever waiting (a pipe with no writer would hold
    // a plain open for ever); the descriptor reads as a file's does. -1 when the name
    // names nothing (errno ENOENT) or something other than a plain file (EACCES).
    int open(const char* path);

    // The host path of a DOS path, each component resolved through the names and aliases of
    // its directory; nothing when it names nothing.
    std::optional<std::string> resolve(const char* path) const;

    // The path the current directory was entered by; the directory itself may since have
    // moved.
    const std::string& host_cwd() const { return host_cwd_; }

  private:
    // The directory held for the components of a DOS path up to `count` of them (all of
    // them by default); nothing when they lead nowhere or name another drive.
    std::optional<dosresolve::Place> directory_of(std::string_view path,
                                                  std::size_t count = SIZE_MAX) const;
    // The directory of a path's last component and that component's host name.
    struct Entry;
    std::optional<Entry> entry_of(const char* path) const;

    std::string host_cwd_;
    dosdir::Fd cwd_;
    // The names the searches of the last few directories handed out.
    dosalias::AliasMemory aliases_;
};

}  // namespace platform
