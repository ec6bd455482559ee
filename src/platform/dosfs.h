#pragma once
// DOS file services over the host file system. The program sees one drive, C:, whose root
// is the host's "/", with upper-case 8.3 names; other host names get VFAT-style aliases that
// map back to the host name for every operation. A name a search gave goes on naming the
// entry it was given for, however the directory changes meanwhile, or nothing once that
// entry has gone: it never comes to name another file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs_aliases.h"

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
    // is taken from the process's working directory).
    explicit DosFs(std::string host_cwd);
    ~DosFs();

    // First wildcard match of pattern in the current directory (or in the directory the
    // pattern names): plain and read-only files, and directories too when attrib has 0x10.
    // 0, or -1 when there is none.
    int findfirst(const char* pattern, dos::ffblk* record, int attrib);
    int findnext(dos::ffblk* record);

    // Sets the current directory of the drive the path names (C: only); 0 or -1.
    int chdir(const char* path);
    // drive 0 = current, 3 = C:. The directory without drive and leading backslash, in DOS
    // names, at most 64 bytes with its zero; 0, or -1 for a drive that does not exist.
    int getcurdir(int drive, char* buf);
    // 0 = A:. Makes the drive current when it exists; returns the number of drives.
    int setdisk(int drive);
    int getdisk() const { return 2; }
    // Deletes a plain file the user may write, the very entry the name stands for; 0, or -1
    // with errno ENOENT when no entry has the name and EACCES when it may not be deleted.
    int unlink(const char* path);

    // The host path of a DOS path, each component resolved through the names and aliases of
    // its directory; nothing when it names nothing.
    std::optional<std::string> resolve(const char* path) const;

    const std::string& host_cwd() const { return host_cwd_; }

  private:
    // The host path a DOS path leads to, or the host directory of a search pattern's
    // directory part; nothing when it leads nowhere or names another drive.
    std::optional<std::string> locate(std::string_view path) const;

    std::string host_cwd_;
    // The names the searches of the last few directories handed out.
    dosalias::AliasMemory aliases_;
};

}  // namespace platform
