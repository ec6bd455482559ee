// flicdump's outputs side by side: none writes into the file being read or where another
// writes, each gets every frame before the damage whatever else was asked, one that fails
// leaves the others going and is named, and nothing is left of an output with no frame or one
// that could not be finished.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "flicdump_fixture.h"
#include "flicwriter/animation.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::Mix;

// `count` frames of 9x5, each changing a few pixels.
File animation(int count) {
    std::vector<flicwriter::Picture> pics;
    Image image = runs(9, 5, 11, 3);
    for (int i = 0; i < count; ++i) {
        image = speckle(image, 3, i + 1);
        pics.push_back({image, ramp_palette(i % 2)});
    }
    return flicwriter::make_animation(pics, Mix{}, 40);
}

constexpr std::size_t kRecord = 768 + 9 * 5;

// Frames 1 to 4 decode; frame 5 is not there.
File cut_after_four() {
    File file = animation(3);
    file.frames_field = 5;  // frame 4 is the ring frame, and there is no frame 5
    file.ring->chunks.clear();
    return file;
}

// Frame 1 is there, but its one chunk holds an opcode that is not defined.
File damaged_in_frame_one() {
    File file;
    file.width = 9;
    file.height = 5;
    file.frames.push_back({{flicwriter::Chunk{flicwriter::kDeltaFlc, {0x01, 0x00, 0x01, 0x40}}}});
    return file;
}

class Outputs : public Flicdump {
  protected:
    void SetUp() override {
#if !defined(FLICDUMP_HAVE_GIF) || !defined(FLICDUMP_HAVE_PNG)
        GTEST_SKIP() << "flicdump was built without giflib or libpng: install libgif-dev "
                        "libpng-dev";
#endif
        if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "Debian's python3-pil is not installed: GIFs are not read back";
        }
    }
    // How many frames Pillow finds in the GIF; -1 when it cannot read it.
    int gif_frames(const std::string& name) {
        const std::string command =
            "/usr/bin/python3 -c 'import sys; from PIL import Image; "
            "print(Image.open(sys.argv[1]).n_frames)' " +
            path(name) + " >" + path("n") + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) return -1;
        return std::atoi(text(dir_ / "n").c_str());
    }
    int pngs(const std::string& folder) {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir_ / folder)) {
            n += entry.path().extension() == ".png" && fs::file_size(entry.path()) > 0;
        }
        return n;
    }
};

// However the file being read is reached, no output is let write into it, and nothing of
// that output is written; outputs that are elsewhere are made as asked.
TEST_F(Outputs, NoOutputIsTheFileBeingRead) {
    const std::string file = put(animation(3), "a.flc");
    const std::string a = (dir_ / "a.flc").string();
    fs::create_directories(dir_ / "d");
    fs::create_directories(dir_ / "sub");
    fs::copy_file(dir_ / "a.flc", dir_ / "d" / "0002.png");
    fs::create_symlink(dir_ / "a.flc", dir_ / "link.gif");
    fs::create_hard_link(dir_ / "a.flc", dir_ / "hard");
    struct Case {
        std::string args;
        std::string refused;
        std::string append_stdout = "";  // standard output appended to this file
    };
    const std::string copy = path("d/0002.png");
    std::vector<Case> cases = {
        {"--png " + path("d") + " " + copy, (dir_ / "d/0002.png").string()},
        {"--gif " + path("link.gif") + " " + file, (dir_ / "link.gif").string()},
        {"--gif " + path("sub/../a.flc") + " " + file, (dir_ / "sub/../a.flc").string()},
        {file + " " + path("hard"), (dir_ / "hard").string()},
        {"--frames 2 " + file + " " + file, a},
        {file + " -", "standard output", a},
        {"--gif - " + file, "standard output", a},
        {"--info " + file, "standard output", a},
    };
#ifdef FLICDUMP_HAVE_VIDEO
    fs::create_symlink(dir_ / "a.flc", dir_ / "link.mkv");
    cases.push_back({"--video " + path("link.mkv") + " " + file, (dir_ / "link.mkv").string()});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string input = c.args.find(copy) != std::string::npos ? "d/0002.png" : "a.flc";
        const auto before = bytes(input);
        const Result r =
            c.append_stdout.empty() ? run(c.args) : run(c.args, ">" + quoted(c.append_stdout));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "flicdump: " + c.refused + ": is the file being read\n");
        EXPECT_TRUE(bytes(input) == before) << "the file being read was changed";
    }
    // The refused output is left out whole, the others carry on.
    const Result r = run("--gif " + path("out.gif") + " --png " + path("d") + " " + copy);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(gif_frames("out.gif"), 3);
    EXPECT_FALSE(fs::exists(dir_ / "d/0001.png"));
}

// Two outputs to one place, however spelled, are a usage error, before anything is written.
TEST_F(Outputs, TwoOutputsToOnePlaceAreAUsageError) {
    const std::string file = put(animation(3), "a.flc");
    std::ofstream(dir_ / "there") << "kept";
    fs::create_directories(dir_ / "sub");
    for (const std::string& args :
         {"--gif " + path("x") + " " + file + " " + path("x"),
          "--gif " + path("x") + " " + file + " " + path("sub/../x"), "--gif - " + file + " -",
          "--info " + file + " -", "--info --gif - " + file,
          "--gif " + path("there") + " " + file + " " + path("there"),
          "--png " + path("d") + " " + file + " " + path("d/0003.png"),
          "--png " + path("d") + " --gif " + path("d/0001.png") + " " + file}) {
        SCOPED_TRACE(args);
        const Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("would both write there"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "x"));
        EXPECT_FALSE(fs::exists(dir_ / "d"));
        EXPECT_EQ(text(dir_ / "there"), "kept");
    }
    // Standard output redirected to the file another output writes.
    const Result r = run("--gif " + path("there") + " " + file + " -", ">>" + path("there"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(text(dir_ / "there"), "kept");
    // A device takes several.
    EXPECT_EQ(run("--gif /dev/null " + file + " /dev/null").status, 0);
}

// Whatever else was asked, every output gets the frames before the damage.
TEST_F(Outputs, EachOutputGetsTheFramesBeforeTheDamage) {
    const std::string file = put(cut_after_four(), "cut.flc");
    // Every frame in the GIF, so that its frames can be counted.
    const Result r = run("--info --gif-every-frame --gif " + path("g.gif") + " --png " + path("d") +
                         " " + file + " " + path("recs"));
    EXPECT_EQ(r.status, 1);
    const std::string cut = (dir_ / "cut.flc").string();
    EXPECT_EQ(r.err, "flicdump: " + cut + ": file too short\nflicdump: " + cut +
                         ": frame 5: file too short\n");
    EXPECT_NE(r.out.find("frames 5\n"), std::string::npos) << r.out;
    EXPECT_EQ(bytes("recs").size(), 4 * kRecord);
    EXPECT_EQ(gif_frames("g.gif"), 4);
    EXPECT_EQ(pngs("d"), 4);
}

// Records that follow the loop past the last frame share the pass with exports of frames 1 to
// n, which take their frames and no more.
TEST_F(Outputs, RecordsPastTheLastFrameLeaveTheExportsAtTheFilesFrames) {
    const std::string file = put(animation(3), "a.flc");
    const Result r = run("--frames 8 --gif-every-frame --gif " + path("g.gif") + " --png " +
                         path("d") + " " + file + " " + path("recs"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes("recs").size(), 8 * kRecord);
    EXPECT_EQ(gif_frames("g.gif"), 3);
    EXPECT_EQ(pngs("d"), 3);
    ASSERT_EQ(run("--frames 3 " + file + " " + path("three")).status, 0);
    const auto eight = bytes("recs");
    EXPECT_TRUE(std::vector<std::uint8_t>(eight.begin(), eight.begin() + 3 * kRecord) ==
                bytes("three"));
}

// One output that fails leaves the others going to the end; it is named, and the status is 1.
TEST_F(Outputs, OneOutputFailingLeavesTheOthersComplete) {
    const std::string file = put(animation(8), "a.flc");
    fs::create_directories(dir_ / "d" / "0005.png");
    const Result png = run("--gif-every-frame --gif " + path("g.gif") + " --png " + path("d") +
                           " " + file + " " + path("recs"));
    EXPECT_EQ(png.status, 1);
    EXPECT_EQ(png.err, "flicdump: " + (dir_ / "d/0005.png").string() + ": Is a directory; " +
                           (dir_ / "d").string() + " holds frames 1 to 4 of 8\n");
    EXPECT_EQ(gif_frames("g.gif"), 8);
    EXPECT_EQ(bytes("recs").size(), 8 * kRecord);
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    fs::remove_all(dir_ / "d");
    const Result gif = run("--gif /dev/full --png " + path("d") + " " + file + " " + path("recs"));
    EXPECT_EQ(gif.status, 1);
    EXPECT_EQ(gif.err, "flicdump: /dev/full: No space left on device\n");
    EXPECT_EQ(pngs("d"), 8);
    EXPECT_EQ(bytes("recs").size(), 8 * kRecord);
    const Result records = run("--gif " + path("g2.gif") + " " + file + " -", "/dev/full");
    EXPECT_EQ(records.status, 1);
    EXPECT_EQ(records.err, "flicdump: standard output: No space left on device\n");
    EXPECT_EQ(gif_frames("g2.gif"), 8);
}

// With no frame to write, no GIF (which viewers would refuse) and no empty PNG folder.
TEST_F(Outputs, NoFrameToWriteLeavesNoPicture) {
    const std::string damaged = put(damaged_in_frame_one(), "a.flc");
    const Result r =
        run("--gif " + path("g.gif") + " --png " + path("d") + " " + damaged + " " + path("recs"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "flicdump: " + (dir_ / "a.flc").string() + ": frame 1: file internally damaged\n");
    EXPECT_FALSE(fs::exists(dir_ / "g.gif"));
    EXPECT_FALSE(fs::exists(dir_ / "d"));
    EXPECT_EQ(bytes("recs").size(), 0u);

    File none;
    none.width = 9;
    none.height = 5;
    const Result empty = run("--gif " + path("g.gif") + " --png " + path("d") + " " +
                             put(none, "none.flc") + " " + path("recs"));
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "flicdump: " + (dir_ / "g.gif").string() +
                             ": the file has no frames: nothing to export\nflicdump: " +
                             (dir_ / "d").string() +
                             ": the file has no frames: nothing to export\n");
    EXPECT_FALSE(fs::exists(dir_ / "g.gif"));
    EXPECT_FALSE(fs::exists(dir_ / "d"));
    EXPECT_TRUE(fs::exists(dir_ / "recs"));
}

// The listing reads chunks, not frames: an image too large to decode is still listed.
TEST_F(Outputs, TheListingAloneDecodesNoFrame) {
    File big = animation(2);
    big.width = big.height = 65535;
    const Result r = run("--info " + put(big, "big.flc"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("width 65535\n"), std::string::npos) << r.out;
    const Result gif = run("--info --gif " + path("g.gif") + " " + path("big.flc"));
    EXPECT_EQ(gif.status, 1);
    EXPECT_EQ(gif.err,
              "flicdump: " + (dir_ / "big.flc").string() + ": image too large (65535x65535)\n");
}

// A small file system of its own, which a test can fill.
class SmallDisk {
  public:
    SmallDisk(const fs::path& where, int kilobytes) : where_(where) {
        fs::create_directories(where);
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0,
                           ("size=" + std::to_string(kilobytes) + "k").c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    fs::path where_;
    bool mounted_;
};

// An output that fails half-way on a full disk takes back the file it made, and says so; the
// frames written before, each complete, stay.
TEST_F(Outputs, AnOutputThatFailsHalfWayRemovesTheFileItMade) {
    // Frames that pack badly, so that a GIF and the records of 24 frames need about 100 KB.
    std::vector<flicwriter::Picture> pics;
    for (int i = 0; i < 24; ++i) pics.push_back({noise(64, 64, i + 1), ramp_palette(i)});
    const std::string file = put(flicwriter::make_animation(pics, Mix{}, 40), "a.flc");
    SmallDisk disk(dir_ / "disk", 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const std::string full = "No space left on device";
    struct Case {
        std::string args;
        std::string message;
    };
    for (const Case& c : {
             Case{"--gif " + path("disk/g.gif") + " " + file,
                  (dir_ / "disk/g.gif").string() + ": " + full +
                      ": the incomplete file was removed\n"},
             Case{file + " " + path("disk/recs"), (dir_ / "disk/recs").string() + ": " + full +
                                                      ": the incomplete file was removed\n"},
         }) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "flicdump: " + c.message);
        EXPECT_TRUE(fs::is_empty(dir_ / "disk"));
    }
    // Each PNG is 4 KB or more: some fit, the one that does not is removed, the rest stay.
    const Result r = run("--png " + path("disk/d") + " " + file);
    EXPECT_EQ(r.status, 1);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "disk/d")) {
        EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
        ++kept;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 24);
    char failed[16];
    std::snprintf(failed, sizeof failed, "%04d.png", kept + 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "disk/d" / failed).string() + ": " + full +
                         ": the incomplete file was removed; " + (dir_ / "disk/d").string() +
                         " holds frames 1 to " + std::to_string(kept) + " of 24\n");
    // A file that was there before is not removed, but said to be incomplete.
    fs::remove_all(dir_ / "disk/d");
    std::ofstream(dir_ / "disk" / "old.gif") << "old";
    const Result old = run("--gif " + path("disk/old.gif") + " " + file);
    EXPECT_EQ(old.err, "flicdump: " + (dir_ / "disk/old.gif").string() + ": " + full +
                           ": the file is left incomplete\n");
}

}  // namespace
}  // namespace flictest
