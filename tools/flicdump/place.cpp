/*
 * Finds out where a path leads and compares the results. A file that exists is known by device and
 * inode, which also catches hard links and redirected standard output; one that does not is known
 * by its resolved path.
 */
#include "place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace flicdump {

namespace {

void identify(Place& place, const struct stat& st) {
    place.exists = true;
    place.regular = S_ISREG(st.st_mode);
    place.id = {st.st_dev, st.st_ino};
}

}  // namespace

Place Place::of(const std::string& path) {
    if (path == "-") return standard_output();
    Place place;
    place.name = path;
    std::error_code error;
    place.canonical = std::filesystem::weakly_canonical(path, error).string();
    if (error) place.canonical = std::filesystem::absolute(path, error).lexically_normal().string();
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) identify(place, st);
    return place;
}

Place Place::standard_output() {
    Place place;
    place.name = "standard output";
    place.stdout_ = true;
    struct stat st;
    if (::fstat(STDOUT_FILENO, &st) == 0) identify(place, st);
    return place;
}

bool is_file(const Place& place, const FileId& input) {
    return place.exists && place.id == input;
}

bool same_place(const Place& a, const Place& b) {
    if (a.stdout_ && b.stdout_) return true;
    // Once both exist the inodes decide, and the paths no longer matter. Requiring plain files
    // lets two outputs share a device.
    if (a.exists && b.exists) return a.regular && b.regular && a.id == b.id;
    if (a.stdout_ || b.stdout_ || a.exists || b.exists) return false;
    return a.canonical == b.canonical;
}

}  // namespace flicdump
