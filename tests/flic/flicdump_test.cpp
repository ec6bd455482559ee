// flicdump, run as a command on files in a temporary directory.

#include <gtest/gtest.h>

#include "flicdump_fixture.h"
#include "flicwriter/animation.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

// These tests run flicdump as a command and check its exit status, its standard error and the
// bytes it writes. Animations are built in memory, some are then altered in a field or a chunk,
// and the fixture saves them to the temporary directory. The expected output comes from playing
// the same animation with the test support's own decoder and laying out each frame as a record:
// the palette, then the pixels. The small animations start from pictures of 10 x 6 in which each
// image is the one before it with 8 more speckles, so frames build on one another.
std::vector<flicwriter::Picture> pictures(int count) {
    std::vector<flicwriter::Picture> out;
    Image image = runs(10, 6, 3, 4);
    for (int i = 0; i < count; ++i) {
        image = speckle(image, 8, i + 1);
        out.push_back({image, ramp_palette(i)});
    }
    return out;
}

// The prefix puts 16 bytes, these 10 and 6 more, between the 128-byte header and the first frame.
// That is where the "oframe1 144" of the --info test comes from.
File animation(bool ring) {
    File file = flicwriter::make_animation(
        pictures(3),
        {flicwriter::kFlc, flicwriter::Changes::delta_flc, flicwriter::kColor256, ring}, 66);
    file.prefix = flicwriter::Bytes(10, 0);
    return file;
}

// What a record must hold for a decoded frame.
std::vector<std::uint8_t> record(const Decoded& d) {
    std::vector<std::uint8_t> out;
    // Repeats the top two of the six bits at the bottom, so 0 stays 0 and 63 becomes 252 | 3 =
    // 255. It holds for v up to 63; a larger one would lose its high bits in the cast.
    for (std::uint8_t v : d.palette) out.push_back(static_cast<std::uint8_t>((v << 2) | (v >> 4)));
    out.insert(out.end(), d.image.pixels.begin(), d.image.pixels.end());
    return out;
}

// A count beyond the file's own frames goes on through play, so looping is part of what is
// expected.
std::vector<std::uint8_t> records(const File& file, int count) {
    std::vector<std::uint8_t> out;
    for (const Decoded& d : play(flicwriter::write_file(file), count)) {
        const auto r = record(d);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST_F(Flicdump, InfoListsHeaderAndFrameChunks) {
    File file = animation(true);
    // Gives the second frame a delay of its own, so that --info has one to show beside the speed
    // in the header.
    file.frames[1].delay = 250;
    const Result r = run("--info " + put(file, "a.flc"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Each piece is searched for by itself, so their order is not checked. The frame size is left
    // out because it depends on how well the picture packs.
    for (const char* line :
         {"type 0xAF12 (FLC)\n", "frames 3\n", "width 10\n", "height 6\n", "speed 66 ms\n",
          "oframe1 144\n", "frame 1 offset 144 size ", " chunks 4:COLOR_256 15:BYTE_RUN\n",
          "delay 250 chunks", "ring offset "}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin\n" << r.out;
    }
    // An FLI counts its speed in 1/70 s where the FLC above counts milliseconds, so the unit is
    // checked for both.
    const Result fli = run(
        "--info " +
        put(flicwriter::make_animation(
                pictures(2),
                {flicwriter::kFli, flicwriter::Changes::delta_fli, flicwriter::kColor64, false}, 5),
            "b.fli"));
    EXPECT_NE(fli.out.find("speed 5 jiffies (1/70 s)\n"), std::string::npos) << fli.out;
    EXPECT_NE(fli.out.find("no ring frame\n"), std::string::npos) << fli.out;
}

TEST_F(Flicdump, InfoOnABadFileIsOneLineOnStandardError) {
    File file = animation(true);
    // The header now claims 9 frames where the file holds three and a ring frame, so a walk by
    // that count runs off the end.
    file.frames_field = 9;
    const Result r = run("--info " + put(file, "a.flc"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "a.flc").string() + ": file too short\n");
    const Result missing = run("--info " + path("none.flc"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open file"), std::string::npos);
}

TEST_F(Flicdump, RecordsFollowThePlayOrder) {
    const File with_ring = animation(true);
    const File without = animation(false);
    // Holds the file by reference, so both animations are named locals that outlive the loop.
    struct Case {
        const File& file;
        std::string options;
        int records;
    };
    // The header counts 3 frames; --ring adds the ring frame only where there is one, and --frames
    // may go past the end. Every run writes the same "out", so the case of 0 frames also needs the
    // 8 records before it to be replaced by nothing.
    for (const Case& c : {Case{with_ring, "", 3}, Case{with_ring, "--ring", 4},
                          Case{with_ring, "--frames 8", 8}, Case{with_ring, "--frames 0", 0},
                          Case{without, "--ring", 3}, Case{without, "--frames 7", 7}}) {
        const Result r = run(c.options + " " + put(c.file, "a.flc") + " " + path("out"));
        EXPECT_EQ(r.status, 0) << c.options << r.err;
        EXPECT_EQ(bytes("out"), records(c.file, c.records)) << c.options;
    }
}

TEST_F(Flicdump, RecordsToStandardOutput) {
    const Result r = run(put(animation(true), "a.flc") + " -");
    EXPECT_EQ(r.status, 0);
    const auto expected = records(animation(true), 3);
    // The captured text is turned into unsigned bytes, since palette and pixel values may exceed
    // 127.
    EXPECT_EQ(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), expected);
}

// The frame has a palette chunk and no image chunk, yet its single pixel is still written: 768 + 1
// = 769 bytes. An entry of 32 gives 128 | 2 = 130, which a plain shift by two would miss.
TEST_F(Flicdump, PaletteRecordScalesSixBitsToEight) {
    File file;
    file.width = file.height = 1;
    Palette p{};
    p[0] = 63;
    p[1] = 1;
    p[2] = 32;
    file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, {}, p, false)}});
    ASSERT_EQ(run(put(file, "a.flc") + " " + path("out")).status, 0);
    const auto out = bytes("out");
    ASSERT_EQ(out.size(), 769u);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 130);
}

TEST_F(Flicdump, DecodeErrorKeepsTheRecordsBeforeIt) {
    File file = animation(true);
    file.frames_field = 5;  // frames 4 and 5 are the ring frame and nothing
    // A ring frame without chunks changes nothing but still counts as a frame, so four records of
    // 768 + 60 bytes come out before frame 5 fails.
    file.ring->chunks.clear();
    const Result r = run(put(file, "a.flc") + " " + path("out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "a.flc").string() + ": frame 5: file too short\n");
    EXPECT_EQ(bytes("out").size(), 4 * (768 + 60u));
}

// A full disk, in each of the three ways of writing, and an output that cannot be made.
TEST_F(Flicdump, AnOutputThatCannotBeWrittenIsReportedWithItsReason) {
    // On Linux every write to /dev/full fails for lack of space, which gives a full disk without
    // filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const std::string file = put(animation(true), "a.flc");
    const std::string full = "No space left on device";
    struct Case {
        std::string args;
        std::string stdout_path;
        std::string message;
    };
    // The three records are only 3 x 828 = 2484 bytes, which buffered output may hold back until
    // it is flushed or closed, so a failure at that point has to be reported too.
    for (const Case& c : {Case{file + " /dev/full", "", "/dev/full: " + full},
                          Case{file + " -", "/dev/full", "standard output: " + full},
                          Case{"--info " + file, "/dev/full", "standard output: " + full},
                          Case{file + " " + path("none/out"), "",
                               (dir_ / "none/out").string() + ": No such file or directory"}}) {
        const Result r = run(c.args, c.stdout_path);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, "flicdump: " + c.message + "\n") << c.args;
    }
}

// Status 2 marks a wrong command line, apart from the 1 given for a file that cannot be read or
// written.
TEST_F(Flicdump, BadArgumentsShowTheUsage) {
    for (const char* args : {"", "--frames", "--frames x a.flc out", "--bogus a.flc out", "a.flc",
                             "a.flc out extra"}) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: flicdump"), std::string::npos) << args;
    }
}

// What cannot be dumped is named for what it is, and opening never waits.
TEST_F(Flicdump, WhatCannotBeReadIsSaidPlainly) {
    dir_.dir("sub");
    dir_.fifo("pipe.flc");
    File big = animation(true);
    // Only the size in the header grows; the chunks remain those of a 10 x 6 picture.
    big.width = big.height = 65535;
    const std::string big_path = put(big, "big.flc");
    struct Case {
        std::string args;
        std::string message;
    };
    for (const Case& c :
         {Case{"--info " + path("sub"), "sub: is a directory\n"},
          Case{path("sub") + " " + path("out"), "sub: is a directory\n"},
          Case{"--info " + path("pipe.flc"), "pipe.flc: cannot open file: not a plain file\n"},
          Case{path("pipe.flc") + " -", "pipe.flc: cannot open file: not a plain file\n"},
          Case{"--info " + path("none.flc"),
               "none.flc: cannot open file: No such file or directory\n"},
          Case{big_path + " " + path("out"), "big.flc: image too large (65535x65535)\n"}}) {
        // A FIFO would block an open that waits for a writer: `timeout` ends it with 124.
        const Result r = run_waiting_at_most_10s(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, "flicdump: " + dir_.path() + "/" + c.message) << c.args;
    }
}

// A 4 GiB sparse file whose one chunk claims all of it: only what the image can use is read.
TEST_F(Flicdump, AChunkOfFourGigabytesIsReadOnlyAsFarAsTheImageGoes) {
    const std::uint32_t frame_size = 0xFFFFFFFFu;
    for (const std::uint16_t type : {flicwriter::kFliCopy, flicwriter::kByteRun}) {
        File file;
        file.frames.push_back({{flicwriter::Chunk{type, {}}}});
        flicwriter::Bytes b = flicwriter::write_file(file);
        // Keeps the 128-byte file header, the 16-byte frame header and the 6-byte chunk header,
        // and no chunk data.
        b.resize(128 + 16 + 6);
        flicwriter::ByteWriter sizes;
        // The chunk fills the frame after its 16-byte header, so the two sizes agree with each
        // other. The frame's goes in at 128 and the chunk's at 128 + 16 = 144.
        sizes.u32(frame_size).u32(frame_size - 16);
        std::copy(sizes.data().begin(), sizes.data().begin() + 4, b.begin() + 128);
        std::copy(sizes.data().begin() + 4, sizes.data().end(), b.begin() + 144);
        const fs::path big = dir_ / "big.flc";
        ASSERT_TRUE(flicwriter::save(b, big.c_str()));
        // Lengthening the saved file makes the claimed bytes exist, as zeros. The sum needs 64
        // bits: in 32, 128 + 0xFFFFFFFF would wrap to 127 and cut the file short.
        fs::resize_file(big, 128 + std::uint64_t{frame_size});
        const Result r = run_waiting_at_most_10s("--frames 3 " + quoted(big) + " " + path("out"));
        // An uncompressed picture takes just 320 x 200 = 64000 of the zeros, and the one frame is
        // played three times. As byte runs the same zeros make no picture, so frame 1 must fail in
        // time instead of reading on through the file.
        if (type == flicwriter::kFliCopy) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(bytes("out").size(), 3 * (768 + 320 * 200u));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "flicdump: " + big.string() + ": frame 1: file internally damaged\n");
        }
    }
}

}  // namespace
}  // namespace flictest
