#pragma once
// A real temporary directory, removed with everything in it when the object goes.

#include <string>
#include <string_view>

namespace zoetix::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Creates a file (and any directories on its way) under the directory; returns its path.
    std::string file(std::string_view relative, std::string_view content = "");
    std::string dir(std::string_view relative);

  private:
    std::string path_;
};

}  // namespace zoetix::testing
