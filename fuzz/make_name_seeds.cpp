// Writes scripts for fuzz_dos_names into a directory, as seeds: directories of names that
// need aliases, case twins, names shaped like aliases, invalid UTF-8 and 255-byte names,
// listed as they change: usage make_name_seeds DIR.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "name_scripts.h"

namespace {

// The target's script: one byte saying what happens, then what it needs.
class Script {
  public:
    // Appends operation 0, a length byte and the name's bytes, so add("x y") gives 0, 3, 'x', ' ',
    // 'y'. The length has one byte, so a name may have at most 255 bytes: of a longer one the
    // length would keep only its low 8 bits while all its bytes still went in, and they would no
    // longer agree.
    Script& add(const std::string& name) {
        bytes_.push_back(0);
        bytes_.push_back(static_cast<std::uint8_t>(name.size()));
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        return *this;
    }
    Script& twin(std::uint8_t index, std::uint8_t how) { return op(2, {index, how}); }
    // Laid out as add() does it, under operation 3: longest("Z") gives 3, 1, 'Z'. Only the start
    // of the name goes into the script, with the same limit of 255 bytes.
    Script& longest(const std::string& start) {
        bytes_.push_back(3);
        bytes_.push_back(static_cast<std::uint8_t>(start.size()));
        bytes_.insert(bytes_.end(), start.begin(), start.end());
        return *this;
    }
    Script& like_shown(std::uint8_t index, std::uint8_t how) { return op(4, {index, how}); }
    // Three bytes however many copies are asked for: many(0, 39) gives 5, 0, 39.
    Script& many(std::uint8_t index, std::uint8_t copies) { return op(5, {index, copies}); }
    Script& remove(std::uint8_t index) { return op(6, {index}); }
    Script& list() { return op(7, {}); }
    Script& into(std::uint8_t dir) { return op(8, {dir}); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    // Writes no count of the arguments, so the operation byte alone must tell how many follow: two
    // for 2, 4 and 5, one for 6 and 8, none for 7. Returning the script itself lets calls be
    // chained, also on a temporary, which emplace_back copies before it is gone.
    Script& op(std::uint8_t what, std::vector<std::uint8_t> args) {
        bytes_.push_back(what);
        bytes_.insert(bytes_.end(), args.begin(), args.end());
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

int main(int argc, char** argv) {
    // A second argument (where the sample animations are) is of no use here.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_name_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::pair<std::string, Script>> seeds;
    // The third "Boss Fight" name comes after a removal and a listing, so it meets what the first
    // two have left behind.
    seeds.emplace_back("aliases", Script()
                                      .add("Boss Fight final.flc")
                                      .add("Boss Fight first.flc")
                                      .add("README.TXT")
                                      .add("readme.txt")
                                      .add("a.b.c.fli")
                                      .add(".hidden")
                                      .add("...")
                                      .add("x y")
                                      .list()
                                      .remove(0)
                                      .list()
                                      .add("Boss Fight again.flc")
                                      .list());
    seeds.emplace_back(
        "twins",
        Script().add("anim.fli").twin(0, 1).twin(0, 2).list().remove(1).list().twin(0, 3).list());
    seeds.emplace_back("like_aliases", Script()
                                           .add("long file name.flc")
                                           .list()
                                           .like_shown(0, 0)
                                           .like_shown(0, 1)
                                           .remove(1)
                                           .list()
                                           .like_shown(0, 0)
                                           .list());
    // Valid and invalid names side by side: FF and FE never occur in UTF-8, and E2 82 stops one
    // byte short of its three-byte sequence.
    seeds.emplace_back("utf8", Script()
                                   .add("\xC3\xA9t\xC3\xA9.fli")
                                   .add("\xFF\xFE\x80.flc")
                                   .add("\xE2\x82")
                                   .add("caf\xC3\xA9")
                                   .list());
    seeds.emplace_back(
        "longest",
        Script().longest("abcdefghij.").longest("Z").longest("name.ext").list().remove(0).list());
    seeds.emplace_back("many", Script()
                                   .add("Scene of the day.flc")
                                   .many(0, 39)
                                   .list()
                                   .many(5, 39)
                                   .remove(3)
                                   .remove(7)
                                   .list()
                                   .many(2, 30)
                                   .list());
    // Directories 0 and 1 are stepped into again at the end, so they are listed once more after
    // names were added in others.
    seeds.emplace_back("directories", Script()
                                          .add("first one.fli")
                                          .list()
                                          .into(1)
                                          .add("second one.fli")
                                          .list()
                                          .into(2)
                                          .add("x")
                                          .list()
                                          .into(3)
                                          .add("a very long name")
                                          .list()
                                          .into(4)
                                          .add("another long name")
                                          .list()
                                          .into(5)
                                          .add("and one more")
                                          .list()
                                          .into(0)
                                          .add("first two.fli")
                                          .list()
                                          .into(1)
                                          .list());
    // More names gone than a directory keeps reserved: the oldest are forgotten.
    Script churn;
    churn.add("a");
    // A round adds 85 bytes: 3 for many, 1 for each list and 80 for the 40 removals. With the 3
    // bytes of add("a"), 110 rounds make 9353 bytes.
    for (int round = 0; round < 110; ++round) {
        churn.many(0, 39).list();
        for (int k = 0; k < 40; ++k) churn.remove(1);
        churn.list();
    }
    // The target runs so long a script whole only one time in name_scripts::kWholeEvery: this
    // one ends in a step into the directory it is in already, a different one until it is
    // among them.
    for (int again = 0;; again += 6) {
        // The 43 multiples of 6 from 0 to 252 fit in a byte; 258 would wrap to 2, which is not one
        // of them. When none of them will do, a step is added to churn for good, so that the next
        // 43 tries are made on different bytes.
        if (again > 252) {
            churn.into(0);
            again = 0;
        }
        // Each try works on a copy, so a refused last step doesn't stay in churn.
        Script whole = churn;
        whole.into(static_cast<std::uint8_t>(again));
        // The answer is for these exact bytes, the last step included, so nothing may be appended
        // to the script once it is chosen.
        if (name_scripts::runs_whole(whole.bytes().data(), whole.bytes().size())) {
            churn = whole;
            break;
        }
    }
    seeds.emplace_back("forgets_retired", churn);
    for (const auto& [name, script] : seeds) {
        const std::string path = dir + "/" + name;
        // Replaces a file of that name but doesn't create the directory, which must exist. Two
        // seeds of one name would leave only the later one.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const auto& bytes = script.bytes();
        // The order matters: a null file must not reach fwrite. The result of fclose counts too,
        // as buffered bytes may fail to be written only then.
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "make_name_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), dir.c_str());
    return 0;
}
