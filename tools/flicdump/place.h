#pragma once
// Where an output writes, taken before anything is written, so that no output can be the file
// being read and no two outputs write to one place, however the paths are spelled.

#include <sys/types.h>

#include <string>

namespace flicdump {

// A file as the system knows it: its device and inode.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

struct Place {
    // `path` as given; "-" is standard output.
    static Place of(const std::string& path);
    static Place standard_output();

    std::string name;       // as messages give it: the path, or "standard output"
    bool stdout_ = false;   // standard output, however it is redirected
    std::string canonical;  // the absolute path, links resolved as far as they exist
    bool exists = false;    // whether it is there now; then `id` is what it names
    bool regular = false;   // a plain file (not a device, pipe or terminal)
    FileId id;
};

// Whether writing `place` would write into the file `input`.
bool is_file(const Place& place, const FileId& input);

// Whether two outputs would write to one place: standard output twice, one plain file (by
// device and inode), or one path that is not there yet. A device such as /dev/null may take
// several.
bool same_place(const Place& a, const Place& b);

}  // namespace flicdump
