#pragma once
// A real directory under /tmp for one test, removed with everything in it afterwards.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace chooser_test {

class ScratchDir {
  public:
    ScratchDir() {
        char name[] = "/tmp/dcXXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~ScratchDir() {
        std::error_code ec;
        // Write-protected directories made by a test must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& relative) const { return path_ + "/" + relative; }

    std::string dir(const std::string& relative, mode_t mode = 0755) const {
        std::filesystem::create_directories(path(relative));
        chmod(path(relative).c_str(), mode);
        return path(relative);
    }
    std::string file(const std::string& relative) const {
        std::ofstream(path(relative), std::ios::binary) << "x";
        return path(relative);
    }

    // count directories named prefix and a three-digit number from 000, in that order.
    void dirs(const std::string& prefix, int count) const {
        for (int i = 0; i < count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", i);
            dir(prefix + number);
        }
    }

  private:
    std::string path_;
};

}  // namespace chooser_test
