// The flicmake program on real files: the sample files and the demos back through PNG frames
// and directly, GIFs composited as a viewer shows them, and every bad input refused with its
// reason, status 1 and nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flic_input.h"
#include "support.h"
#include "test_files.h"

namespace flicmaketest {
namespace {

namespace fs = std::filesystem;
using flictest::TempDir;

// FLICMAKE and FLICDUMP come from the build as the programs' paths. The tests run both as separate
// processes, so they see only what a user would: status, stderr and files.
const std::string kFlicmake = FLICMAKE;
const std::string kFlicdump = FLICDUMP;

// Little-endian, as FLIC headers are: bytes 11 AF give 0xAF11. The shift binds before the `|`.
// There is no bounds check, so the caller must know that at + 1 is inside b.
std::uint16_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Frames 1 to the last and the ring frame of both files are the same pictures, colours and
// times.
void expect_same_play(const fs::path& made, const fs::path& from) {
    // Times are compared as well as pictures, so a remake that plays the right frames at another
    // speed fails too.
    const auto a = flictest::read_file(made), b = flictest::read_file(from);
    // 128 bytes is the FLIC header, which u16_at reads below without a check. A failed ASSERT
    // leaves only this function; the calling test goes on.
    ASSERT_GE(a.size(), 128u);
    const int frames = u16_at(b, 6);
    EXPECT_EQ(u16_at(a, 6), frames);
    // One frame more than the header counts, so that the ring frame, or frame 1 again where there
    // is none, is compared as well.
    const auto mine = flictest::play(a, frames + 1), theirs = flictest::play(b, frames + 1);
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_TRUE(mine[i].image == theirs[i].image) << "picture of frame " << i + 1;
        EXPECT_TRUE(mine[i].palette == theirs[i].palette) << "palette of frame " << i + 1;
        EXPECT_EQ(mine[i].delay, theirs[i].delay) << "time of frame " << i + 1;
    }
}

// The FLIC files a user could have: the good samples and the demos.
std::vector<fs::path> flic_files() {
    // The list can be empty: the samples need samples_dir() to name a directory, and a demo is
    // added only if it has been built.
    std::vector<fs::path> files;
    const fs::path samples = flictest::samples_dir();
    if (!samples.empty()) {
        for (const char* name : {"a.fli", "hopper.fli", "hopper_palette_chunk_second.fli"}) {
            files.push_back(samples / name);
        }
    }
    for (const char* name : {"SHAPES.FLI", "SMALL.FLC", "LARGE.FLC"}) {
        const fs::path demo = fs::path(ZOETIX_BINARY_DIR) / "demo" / name;
        if (fs::exists(demo)) files.push_back(demo);
    }
    return files;
}

// The name a remake of `from` gets: .fli for an FLI file's content, else .flc.
std::string remade_name(const fs::path& from) {
    // Goes by the type word at byte 4, not by the name of `from`. The ending matters because
    // flicmake picks the kind of file to write from it and refuses others.
    const auto bytes = flictest::read_file(from);
    return u16_at(bytes, 4) == 0xAF11 ? "made.fli" : "made.flc";
}

TEST(Flicmake, RemakesEachFlicExactlyAndNoLarger) {
    for (const fs::path& from : flic_files()) {
        SCOPED_TRACE(from.string());
        // A directory for each file, so no remake can be mistaken for an earlier one's.
        TempDir dir;
        const std::string made = dir.path(remade_name(from));
        const Ran r = run(quoted(kFlicmake) + " " + quoted(made) + " " + quoted(from));
        // Without a made file the checks below have nothing to read. This ASSERT is in the test's
        // own body, so it also ends the loop over the other files.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        expect_same_play(made, from);
        // The ring frame is always written: a file that has none gets one, 16 bytes for a
        // single frame.
        const auto bytes = flictest::read_file(from);
        // One play past the counted frames tells the two kinds apart by the number of the last
        // picture: in a file of 5 frames, 6 means a ring frame was read and 1 means play went back
        // to the start.
        const bool ringless = flictest::play(bytes, u16_at(bytes, 6) + 1).back().number == 1;
        // No other slack is given: a file that has its ring frame may not grow by a single byte.
        EXPECT_LE(fs::file_size(made), fs::file_size(from) + (ringless ? 16 : 0));
    }
}

// flicdump --png DIR IN, then flicmake OUT DIR/*.png at the file's own speed: what a user does
// to edit the frames. Every sample goes round: a damaged one with the frames flicdump exports
// before its damage.
TEST(Flicmake, SampleFilesGoRoundThroughPngFrames) {
    std::vector<fs::path> files = flic_files();
    const fs::path samples = flictest::samples_dir();
    if (!samples.empty()) {
        // The iterator throws if the samples have no `damaged` directory, which fails the test
        // instead of passing over those files.
        for (const auto& e : fs::recursive_directory_iterator(samples / "damaged")) {
            if (e.is_regular_file()) files.push_back(e.path());
        }
    }
    // Counts the files that got all the way through, so that a run with none is reported as
    // skipped and not as passed.
    int round = 0;
    for (const fs::path& from : files) {
        SCOPED_TRACE(from.string());
        TempDir dir;
        const std::string frames = dir.path("frames");
        // A status other than 0 is no failure here: it marks the file as damaged, and the frames
        // exported before the damage are still used.
        const bool whole =
            run(quoted(kFlicdump) + " --png " + quoted(frames) + " " + quoted(from)).status == 0;
        std::vector<std::string> pngs;
        // directory_iterator throws on a missing directory, and flicdump may have stopped before
        // making it.
        if (fs::exists(frames)) {
            for (const auto& e : fs::directory_iterator(frames)) pngs.push_back(e.path().string());
        }
        if (pngs.empty()) continue;  // damaged before its first frame
        // A directory is listed in no particular order, while flicmake takes frames in the order
        // of its arguments. This relies on flicdump's names sorting in frame order.
        std::sort(pngs.begin(), pngs.end());
        const auto bytes = flictest::read_file(from);
        // An FLI of any other size than 320x200 is remade as an FLC, since flicmake refuses to
        // write an FLI of another size.
        const bool fli =
            u16_at(bytes, 4) == 0xAF11 && u16_at(bytes, 8) == 320 && u16_at(bytes, 10) == 200;
        // An FLI's speed is 16 bits, an FLC's 32 with the low half first: 0x86A0 at 16 and 1 at 18
        // give 100000. The high half is widened before the shift, as shifted in an int it could
        // overflow.
        const std::uint32_t speed =
            fli ? u16_at(bytes, 16) : u16_at(bytes, 16) | std::uint32_t{u16_at(bytes, 18)} << 16;
        const std::string made = dir.path(fli ? "made.fli" : "made.flc");
        std::string command = quoted(kFlicmake) + (fli ? " --jiffies " : " --speed ") +
                              std::to_string(speed) + " " + quoted(made);
        // Each path is quoted by itself, so that the shell passes it as one argument.
        for (const std::string& png : pngs) command += " " + quoted(png);
        const Ran r = run(command);
        ASSERT_EQ(r.status, 0) << r.err;
        // flicdump's own records of both: pictures and colours as it shows them. A whole file
        // one more than its frames: the ring frame, or frame 1 again in a file without one.
        const std::size_t count = whole ? u16_at(bytes, 6) + 1 : pngs.size();
        const std::string a = dir.path("a.raw"), b = dir.path("b.raw");
        const std::string frames_option = " --frames " + std::to_string(count) + " ";
        // The status of this run is dropped, as `from` may be damaged; the comparison below judges
        // what it wrote. The run on the made file must succeed.
        run(quoted(kFlicdump) + frames_option + quoted(from) + " " + quoted(a));
        ASSERT_EQ(run(quoted(kFlicdump) + frames_option + quoted(made) + " " + quoted(b)).status,
                  0);
        const auto want = flictest::read_file(a), got = flictest::read_file(b);
        // The size is checked apart from the bytes, so a missing frame can be told from a wrong
        // one.
        EXPECT_EQ(want.size(), got.size());
        EXPECT_TRUE(want == got);
        ++round;
    }
    if (round == 0) GTEST_SKIP() << "no FLIC files to go round";
}

// A 3x2 GIF: frame 2 has its own colour table, a transparent pixel and is disposed of to the
// background; frame 3 is disposed of to what was before it; frame 4 has a delay of 0.
TEST(Flicmake, GifFramesAreComposedAsAViewerShowsThemWithTheirDelays) {
    TempDir dir;
    const std::string gif = dir.path("in.gif");
    // Entries 0 to 3 are black, red, green and blue. An image without a table of its own uses
    // these; frame 2 brings another, whose entry 2 is (10, 20, 30).
    const std::vector<std::uint8_t> global = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    write_gif(gif, 3, 2, global,
              {
                  {0, 0, 3, 2, {1, 1, 1, 1, 1, 1}, {}, -1, 1, 10},
                  {1, 0, 2, 1, {0, 2}, {9, 9, 9, 1, 1, 1, 10, 20, 30, 7, 7, 7}, 0, 2, 10},
                  {0, 1, 1, 1, {3}, {}, -1, 3, 20},
                  {2, 1, 1, 1, {2}, {}, -1, 1, 0},
              });
    const std::string made = dir.path("made.flc");
    const Ran r = run(quoted(kFlicmake) + " " + quoted(made) + " " + quoted(gif));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<flicmake::ReadFrame> frames;
    std::string problem;
    // Read through flicmake's own reader, which gives 8 bits a component; the decoder behind
    // flictest::play gives 6, too few to tell (10, 20, 30) exactly.
    ASSERT_TRUE(flicmake::read_flic(made, frames, problem)) << problem;
    using Rgb = std::array<int, 3>;
    const Rgb R{255, 0, 0}, C{10, 20, 30}, K{0, 0, 0}, B{0, 0, 255}, G{0, 255, 0};
    // Rows of three pixels, top row first. Frame 2 covers (1, 0) and (2, 0), but its first pixel
    // is transparent, so the red stays there. Its disposal clears both to black before frame 3
    // puts blue at (0, 1). Disposing of frame 3 brings the red back at that pixel, and frame 4
    // then adds green at (2, 1).
    const std::vector<std::vector<Rgb>> shown = {
        {R, R, R, R, R, R},
        {R, R, C, R, R, R},
        {R, K, K, B, R, R},
        {R, K, K, R, R, G},
    };
    // Four and not five: read_flic does not hand out the ring frame. The loop indexes both lists,
    // so it must not start if they differ.
    ASSERT_EQ(frames.size(), shown.size());
    for (std::size_t f = 0; f < shown.size(); ++f) {
        for (std::size_t p = 0; p < 6; ++p) {
            // Compared as colours through each frame's own palette, so it does not matter which
            // index a colour was given.
            const std::uint8_t* c = &frames[f].palette[3 * frames[f].pixels[p]];
            EXPECT_EQ((Rgb{c[0], c[1], c[2]}), shown[f][p]) << "frame " << f + 1 << " pixel " << p;
        }
    }
    // 1/10 s is the most common time; frame 3 stays 2/10 s, and a delay of 0 shows 1/10 s.
    std::vector<std::uint64_t> times;
    // GIF delays are in 1/100 s, so 10 becomes 100 ms. The frames hold finer ticks, brought to
    // milliseconds here.
    for (const auto& f : frames) times.push_back(*f.time / flicmake::kTicksPerMs);
    EXPECT_EQ(times, (std::vector<std::uint64_t>{100, 100, 200, 100}));
    const auto bytes = flictest::read_file(made);
    // The header's speed field, in milliseconds for an FLC, holds the most common time. Only its
    // low 16 bits are read, enough for 100.
    EXPECT_EQ(u16_at(bytes, 16), 100);
}

TEST(Flicmake, FitCentresAFrameOnAnFliAndTakesColoursToTheNearest) {
    TempDir dir;
    flicwriter::Image image(100, 50, 1);
    // Every pixel is 1 but the top left one, which is 2, so a picture that is shifted or mirrored
    // shows in the checks below.
    image.at(0, 0) = 2;
    flicwriter::RgbPalette palette{};
    // Entry 1 is (1, 2, 3), which 6 bits cannot hold exactly. Entry 2 is pure red, whose 255 is
    // what 63 widens to, so it must not move.
    palette[3] = 1, palette[4] = 2, palette[5] = 3;
    palette[6] = 255;
    write_indexed_png(dir.path("f.png"), image, palette, 3);
    const std::string made = dir.path("made.fli");
    const Ran r = run(quoted(kFlicmake) + " --fit " + quoted(made) + " " + dir.path("f.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("frames of 100x50 centred to 320x200 (--fit)"), std::string::npos)
        << r.err;
    // Entries are counted, not components: entry 1 alone moves, though all three of its components
    // change.
    EXPECT_NE(r.err.find("1 palette entries moved to their nearest 6-bit colour (--fit)"),
              std::string::npos)
        << r.err;
    const auto decoded = flictest::play(flictest::read_file(made), 1);
    ASSERT_EQ(decoded.size(), 1u);
    // The borders are (320 - 100) / 2 = 110 and (200 - 50) / 2 = 75, so the picture covers x 110
    // to 209 and y 75 to 124. Each corner is checked with the pixel just outside it, where the
    // border is index 0.
    EXPECT_EQ(decoded[0].image.at(110, 75), 2);
    EXPECT_EQ(decoded[0].image.at(111, 75), 1);
    EXPECT_EQ(decoded[0].image.at(109, 75), 0);
    EXPECT_EQ(decoded[0].image.at(209, 124), 1);
    EXPECT_EQ(decoded[0].image.at(210, 124), 0);
    // The decoder's palette is in 6-bit values, 0 to 63. The 2 lies midway between 0 and 4, and
    // this line fixes that it goes down.
    EXPECT_EQ(decoded[0].palette[3], 0);  // 1 and 2 are nearest 0, 3 nearest 4 (6-bit 1)
    EXPECT_EQ(decoded[0].palette[4], 0);
    EXPECT_EQ(decoded[0].palette[5], 1);
    EXPECT_EQ(decoded[0].palette[6], 63);
}

// One command line that must fail. `says` need only be a part of stderr, and DIR is replaced in it
// too, since messages name the paths. Status 1 is for bad input; the cases of a wrong command line
// set 2.
struct BadInput {
    const char* what;
    const char* args;  // after the program's name; DIR stands for the test's directory
    const char* says;
    int status = 1;
};

TEST(Flicmake, BadInputIsRefusedWithItsReasonAndNothingWritten) {
    TempDir dir;
    const flicwriter::RgbPalette grey = [] {
        flicwriter::RgbPalette p{};
        // 768 / 12 gives the levels 0 to 63, each for four entries in a row. An entry's three
        // components share one level, so all are grey, and widened from 6 bits they are colours an
        // FLI can hold.
        for (int i = 0; i < 768; ++i) p[i] = flicwriter::widened(static_cast<std::uint8_t>(i / 12));
        return p;
    }();
    write_indexed_png(dir.path("a.png"), flicwriter::Image(320, 200, 3), grey);
    write_indexed_png(dir.path("b.png"), flicwriter::Image(320, 199, 3), grey);
    write_indexed_png(dir.path("small.png"), flicwriter::Image(100, 50, 3), grey);
    flicwriter::RgbPalette odd = grey;
    // The image made with this palette is all index 1, so the colour at fault, #010203, is in use.
    odd[3] = 1, odd[4] = 2, odd[5] = 3;
    write_indexed_png(dir.path("odd.png"), flicwriter::Image(320, 200, 1), odd);
    std::vector<std::uint8_t> rgb(320 * 200 * 3, 0);
    // Pixel (2, 1) of a picture 320 wide, the place the message must name.
    rgb[3 * (320 + 2)] = 1, rgb[3 * (320 + 2) + 1] = 2, rgb[3 * (320 + 2) + 2] = 3;
    write_rgb_png(dir.path("odd_rgb.png"), 320, 200, rgb);
    // 300 distinct colours: red 0 to 255 with green 0, then red 0 to 43 with green 1. The
    // remaining pixels are black, which is already the first of them.
    for (int i = 0; i < 300; ++i)
        rgb[3 * i] = static_cast<std::uint8_t>(i), rgb[3 * i + 1] = i > 255;
    // Pixel 322 lies past those 300 and still holds #010203 from the picture before; left there it
    // would make 301 colours.
    rgb[3 * (320 + 2)] = 0, rgb[3 * (320 + 2) + 1] = 0, rgb[3 * (320 + 2) + 2] = 0;
    write_rgb_png(dir.path("many.png"), 320, 200, rgb);
    const auto png = flictest::read_file(dir.path("a.png"));
    // The first half keeps the PNG signature, so the file is taken for a PNG and fails as a
    // damaged one.
    dir.file("cut.png", std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
    write_gif(dir.path("in.gif"), 320, 200, {0, 0, 0, 255, 255, 255},
              {{0, 0, 320, 200, std::vector<std::uint8_t>(320 * 200, 1), {}, -1, 1, 10}});
    // The largest screen a GIF's 16-bit fields can give, with an image of one pixel: the file is
    // tiny, and the refusal must come from the screen's size.
    write_gif(dir.path("huge.gif"), 65535, 65535, {0, 0, 0, 255, 255, 255},
              {{0, 0, 1, 1, {1}, {}, -1, 1, 10}});
    const auto gif = flictest::read_file(dir.path("in.gif"));
    dir.file("cut.gif", std::string(gif.begin(), gif.begin() + 40));
    // Byte 9 falls inside the 7-byte screen descriptor that follows the 6-byte signature.
    dir.file("short.gif", std::string(gif.begin(), gif.begin() + 9));
    dir.file("text.png", "not a picture\n");
    // An image of 0x0 pixels: giflib refuses it without an error code of its own.
    const unsigned char empty_image[] = {
        'G', 'I', 'F', '8',  '9',  'a', 4, 0, 3, 0, 0xF1, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0,   0xFF,
        0,   0,   0,   0xFF, 0x2C, 0,   0, 0, 0, 0, 0,    0, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    // Built from both ends of the array, as the bytes include zeros at which a C string would
    // stop.
    dir.file("empty.gif", std::string(std::begin(empty_image), std::end(empty_image)));
    // flicmake makes the FLI that the cut, no-height and linked files below derive from, so
    // nothing after this holds if it fails.
    ASSERT_EQ(run(quoted(kFlicmake) + " " + dir.path("in.fli") + " " + dir.path("a.png")).status,
              0);
    const auto fli = flictest::read_file(dir.path("in.fli"));
    // 200 bytes keep the whole 128-byte header and break off soon after it, so the damage is found
    // at frame 1.
    dir.file("cut.fli", std::string(fli.begin(), fli.begin() + 200));
    // Of no height: the decoder plays it, frames of no pixels, which no FLIC can hold.
    std::string no_height(fli.begin(), fli.end());
    // Bytes 10 and 11 are the height; the width stays, hence 320x0 in the message.
    no_height[10] = no_height[11] = 0;
    dir.file("no_height.fli", no_height);
    // Two names for one file: comparing the paths as text would not show that the output is an
    // input.
    fs::create_hard_link(dir.path("in.fli"), dir.path("link.fli"));
    dir.file("old.flc", "what was there");

    // In the cases with a second input, the first is good, so the refusal must come after a frame
    // has been read. The outputs named out.* do not exist beforehand, and so must not appear in
    // the listing.
    const BadInput cases[] = {
        {"a missing frame", "DIR/out.fli DIR/a.png DIR/none.png", "none.png: No such file"},
        {"an unreadable frame", "DIR/out.fli DIR/a.png DIR", "Is a directory"},
        {"frames of different sizes", "DIR/out.flc DIR/a.png DIR/b.png",
         "b.png is 320x199, and DIR/a.png 320x200: frames must be of one size"},
        {"more than 256 colours", "DIR/out.flc DIR/many.png", "have 300 colours"},
        {"a damaged PNG", "DIR/out.flc DIR/a.png DIR/cut.png", "cut.png: damaged PNG"},
        {"not a picture", "DIR/out.flc DIR/text.png", "text.png: neither a PNG, a GIF nor a FLIC"},
        {"a damaged GIF", "DIR/out.flc DIR/cut.gif", "cut.gif: damaged GIF"},
        {"a GIF cut in its screen", "DIR/out.flc DIR/short.gif",
         "short.gif: damaged GIF (No screen descriptor detected)"},
        {"a GIF image of no pixels", "DIR/out.flc DIR/empty.gif", "empty.gif: damaged GIF"},
        {"a GIF screen larger than zoetix plays", "DIR/out.flc DIR/huge.gif",
         "huge.gif: the GIF's screen is 65535x65535, larger than zoetix plays"},
        {"a damaged FLIC", "DIR/out.flc DIR/cut.fli", "cut.fli, frame 1: "},
        {"a FLIC of no height", "DIR/out.flc DIR/no_height.fli",
         "frame 1 is 320x0: a FLIC is 1x1 to 65535x65535"},
        {"OUT is an input", "DIR/in.fli DIR/in.fli", "in.fli is one of the inputs"},
        {"OUT is an input by another name", "DIR/link.fli DIR/in.fli", "is one of the inputs"},
        {"a GIF among PNGs", "DIR/out.flc DIR/a.png DIR/in.gif", "a GIF is read alone"},
        {"an FLI of another size", "DIR/out.fli DIR/small.png",
         "small.png is 100x50: an FLI is 320x200 (--fit"},
        {"an FLI colour of 8 bits", "DIR/out.fli DIR/odd.png",
         "odd.png: colour 1 is #010203, which an FLI's 6 bits a component cannot hold (--fit"},
        {"an FLI colour of 8 bits in RGB", "DIR/out.fli DIR/odd_rgb.png",
         "odd_rgb.png, pixel (2, 1): colour #010203"},
        {"OUT in no directory", "DIR/none/out.flc DIR/a.png", "No such file or directory"},
        {"a failure keeps the file there", "DIR/old.flc DIR/a.png DIR/b.png", "one size"},
        {"OUT of no FLIC kind", "DIR/out.gif DIR/a.png", "must end in .fli or .flc", 2},
        {"--speed on an FLI", "--speed 5 DIR/out.fli DIR/a.png", "an FLI's frames take --jiffies",
         2},
    };
    // Sorted, as directory order may vary. It holds names only; that the files already there keep
    // their contents is checked after the loop.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken once all inputs exist, so any name added later was left by flicmake.
    const auto before = listing();
    for (const BadInput& c : cases) {
        std::string args = c.args, says = c.says;
        for (std::string* s : {&args, &says}) {
            // Each search starts again at the front, so the loop ends only if the directory's own
            // path does not contain DIR.
            for (std::size_t at; (at = s->find("DIR")) != std::string::npos;) {
                s->replace(at, 3, dir.path());
            }
        }
        // The arguments go in unquoted for the shell to split, so the directory's path must hold
        // no spaces.
        const Ran r = run(quoted(kFlicmake) + " " + args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << c.what << ": " << r.err;
        // Checked after each case, so that a file left behind is reported with the case that left
        // it.
        EXPECT_EQ(listing(), before) << c.what << ": a file left behind";
    }
    // Two cases name this file as the output, once directly and once through the hard link; an
    // output opened before the check would have emptied it.
    EXPECT_TRUE(flictest::read_file(dir.path("in.fli")) == fli);
    // 14 is the length of "what was there".
    EXPECT_EQ(flictest::read_file(dir.path("old.flc")).size(), 14u);
}

}  // namespace
}  // namespace flicmaketest
