#pragma once
// DOS search patterns. DOS compares a name in its fixed form of an 8-character base and a
// 3-character extension, both padded with blanks: "?" matches any character or the padding,
// "*" stands for "?" up to the end of its field, and what a field holds beyond its width or
// after a "*" is ignored. So "*.*" also matches a name without extension, while "*" alone
// matches only names without one; the comparison ignores case.

#include <array>
#include <string_view>

namespace platform::doswild {

class Pattern {
  public:
    explicit Pattern(std::string_view text);

    // False for a pattern DOS would refuse (empty, or more than one dot); it matches nothing.
    bool valid() const { return valid_; }
    bool matches(std::string_view dos_name) const;

  private:
    std::array<char, 11> fields_{};
    bool valid_ = false;
};

}  // namespace platform::doswild
