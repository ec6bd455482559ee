// flicdump --gif and --png: every exported frame read back (with Pillow) must be flicdump's own
// record of that frame, colour for colour (and for the PNGs index for index), and the GIF must
// keep the file's time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "flicdump/gif_delays.h"
#ifdef FLICDUMP_HAVE_PNG
#include "flicdump/png_export.h"
#endif
#include "flicdump_fixture.h"
#include "flicwriter/animation.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::Changes;
using flicwriter::Mix;

// Reads a GIF block by block for its loop count, disposals and delays (to the meta file), and
// writes Pillow's picture of each frame, as a viewer shows it, to the RGB file.
const char kGifScript[] = R"(
import sys
from PIL import Image

def sub_blocks(data, at):
    body = b''
    while data[at]:
        body += data[at + 1:at + 1 + data[at]]
        at += data[at] + 1
    return body, at + 1

def u16(data, at):
    return int.from_bytes(data[at:at + 2], 'little')

gif = open(sys.argv[1], 'rb').read()
rgb, meta = (open(p, 'wb') for p in sys.argv[2:4])
packed, at = gif[10], 13
if packed & 0x80:
    at += 3 << ((packed & 7) + 1)
loop, control, delays, disposals = None, None, [], set()
while gif[at] != 0x3B:
    kind, at = gif[at], at + 1
    if kind == 0x21:
        label = gif[at]
        body, at = sub_blocks(gif, at + 1)
        if label == 0xF9:
            control = body
        elif label == 0xFF and body[:11] == b'NETSCAPE2.0':
            loop = u16(body, 12)
        continue
    assert kind == 0x2C, kind
    flags = gif[at + 8]
    at += 9
    if flags & 0x80:
        at += 3 << ((flags & 7) + 1)
    _, at = sub_blocks(gif, at + 1)
    disposals.add((control[0] >> 2) & 7)
    delays.append(u16(control, 1))
    control = None
im = Image.open(sys.argv[1])
for i in range(im.n_frames):
    im.seek(i)
    rgb.write(im.convert('RGB').tobytes())
meta.write(('%s loop %s disposals %s frames %d delays %s' % (
    gif[:6].decode(), loop, ','.join(map(str, sorted(disposals))), im.n_frames,
    ' '.join(map(str, delays)))).encode())
)";

// Writes, per PNG of the directory in name order, its palette (768 bytes) and its indices; the
// names, each with its bit depth and colour type, go to the meta file.
const char kPngScript[] = R"(
import os, sys
from PIL import Image
names = sorted(os.listdir(sys.argv[1]))
with open(sys.argv[2], 'wb') as out, open(sys.argv[3], 'w') as meta:
    for name in names:
        path = os.path.join(sys.argv[1], name)
        head = open(path, 'rb').read(26)
        im = Image.open(path)
        meta.write('%s %d %d %s\n' % (name, head[24], head[25], im.mode))
        out.write(bytes(im.getpalette()[:768]).ljust(768, b'\0'))
        out.write(im.tobytes())
)";

struct GifRead {
    std::vector<std::uint8_t> rgb;  // each frame's picture
    std::string meta;
};

class Export : public Flicdump {
  protected:
    void SetUp() override {
#ifndef FLICDUMP_HAVE_GIF
        GTEST_SKIP() << "flicdump was built without giflib: install libgif-dev";
#endif
#ifndef FLICDUMP_HAVE_PNG
        GTEST_SKIP() << "flicdump was built without libpng: install libpng-dev";
#endif
        if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "Debian's python3-pil is not installed: exports are not read back";
        }
        std::ofstream(dir_ / "gif.py") << kGifScript;
        std::ofstream(dir_ / "png.py") << kPngScript;
    }
    GifRead read_gif(const std::string& name) {
        const std::string command = "/usr/bin/python3 " + path("gif.py") + " " + path(name) + " " +
                                    path("gif.rgb") + " " + path("gif.meta");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return {bytes("gif.rgb"), text(dir_ / "gif.meta")};
    }
    // The PNGs' palettes and indices, as records; their names and forms in `meta`.
    std::vector<std::uint8_t> read_pngs(const std::string& directory, std::string& meta) {
        const std::string command = "/usr/bin/python3 " + path("png.py") + " " + path(directory) +
                                    " " + path("png.frames") + " " + path("png.meta");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        meta = text(dir_ / "png.meta");
        return bytes("png.frames");
    }
};

// The RGB picture of each record.
std::vector<std::uint8_t> colours(const std::vector<std::uint8_t>& records, std::size_t area) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at + 768 + area <= records.size(); at += 768 + area) {
        for (std::size_t i = 0; i < area; ++i) {
            const std::uint8_t* entry = &records[at + 3 * records[at + 768 + i]];
            out.insert(out.end(), entry, entry + 3);
        }
    }
    return out;
}

// The pictures with each run of equal ones as one.
std::vector<std::uint8_t> changes_only(const std::vector<std::uint8_t>& pictures,
                                       std::size_t size) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at + size <= pictures.size(); at += size) {
        if (out.size() >= size && std::equal(out.end() - size, out.end(), pictures.begin() + at)) {
            continue;
        }
        out.insert(out.end(), pictures.begin() + at, pictures.begin() + at + size);
    }
    return out;
}

// Where two runs of records first differ, in words; empty when they are equal.
std::string difference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                       std::size_t area) {
    const std::size_t record = 768 + area;
    if (got.size() != want.size()) {
        return std::to_string(got.size() / record) + " frames instead of " +
               std::to_string(want.size() / record);
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        const std::size_t at = i % record;
        return "frame " + std::to_string(i / record + 1) +
               (at < 768 ? ": palette entry " + std::to_string(at / 3)
                         : ": pixel " + std::to_string(at - 768));
    }
    return "";
}

std::string png_names(int count) {
    std::string out;
    char line[32];
    for (int n = 1; n <= count; ++n) {
        std::snprintf(line, sizeof line, "%04d.png 8 3 P\n", n);
        out += line;
    }
    return out;
}

// Pictures that change a little each frame, with the palette changed in some frames only.
std::vector<flicwriter::Picture> pictures(int width, int height, int count, int seed) {
    std::vector<flicwriter::Picture> out;
    Image image = runs(width, height, seed, 9);
    Palette palette = ramp_palette(seed);
    for (int i = 0; i < count; ++i) {
        if (i % 3 != 1) image = speckle(image, 1 + width * height / 40, seed + i);
        if (i % 3 == 2) palette[3 * image.pixels[0]] ^= 0x15;  // a colour on screen
        if (i == 4) palette[3 * 255 + 1] ^= 0x2A;              // perhaps on screen, perhaps not
        // The last column, for the SS2 last-pixel word of odd widths.
        if (i % 2 == 1) image.at(width - 1, height / 2) = static_cast<std::uint8_t>(i);
        out.push_back({image, palette});
    }
    return out;
}

struct Case {
    std::string name;
    File file;
    int frames;  // shown once through: 1..n
};

std::vector<Case> cases() {
    std::vector<Case> out;
    int seed = 0;
    for (auto [type, changes, palette] :
         {std::tuple{flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64},
          std::tuple{flicwriter::kFli, Changes::byte_run, flicwriter::kColor64},
          std::tuple{flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256},
          std::tuple{flicwriter::kFlc, Changes::fli_copy, flicwriter::kColor256}}) {
        // Odd widths, a width not a multiple of 4 for FLI_COPY, and one of 1.
        for (int width : {37, 322, 1}) {
            ++seed;
            const File file = flicwriter::make_animation(pictures(width, 9, 7, seed),
                                                         Mix{type, changes, palette, seed % 2 == 0},
                                                         type == flicwriter::kFli ? 3 : 40);
            out.push_back(
                {"mix" + std::to_string(seed) + "_width" + std::to_string(width), file, 7});
        }
    }
    // BLACK, PSTAMP, a chunk type of another program, an empty frame, frame delays, and a last
    // frame that ends the file without its pad byte.
    {
        const auto pics = pictures(21, 11, 5, 40);
        File file = flicwriter::make_animation(pics, Mix{}, 40);
        file.ring.reset();
        file.frames[1].chunks.insert(file.frames[1].chunks.begin(),
                                     {flicwriter::kPstamp, flicwriter::Bytes(99, 7)});
        file.frames[2].delay = 250;
        file.frames.insert(file.frames.begin() + 3, flicwriter::Frame{});
        file.frames.push_back({{flicwriter::black()}});
        file.frames.push_back({{flicwriter::byte_run(pics[2].image), {99, {1, 2, 3}}}});
        file.pad_last = false;
        out.push_back({"black_pstamp_empty_no_pad", file, 8});
    }
    // A palette change that no pixel shows, and one that only recolours the picture.
    {
        const Image image = runs(30, 8, 50, 5);
        Palette p = ramp_palette(50);
        File file;
        file.width = 30;
        file.height = 8;
        file.frames.push_back({{*flicwriter::color(flicwriter::kColor256, {}, p, true),
                                flicwriter::byte_run(image)}});
        Palette unseen = p;
        unseen[3 * 254] ^= 1;
        file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, p, unseen, false)}});
        Palette seen = unseen;
        seen[3 * image.at(3, 2) + 2] ^= 0x3F;
        file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, unseen, seen, false)}});
        out.push_back({"palette_only", file, 3});
    }
    return out;
}

TEST_F(Export, GifAndPngFramesAreTheRecordsExactly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = put(c.file, c.name + ".flc");
        ASSERT_EQ(run(file + " " + path("records")).status, 0);
        const auto records = bytes("records");
        const std::size_t area = std::size_t(c.file.width) * c.file.height;
        ASSERT_EQ(records.size(), c.frames * (768 + area));

        // Every frame, and as browsers play it: these files are slow enough for every picture,
        // a frame that shows what the one before showed adding its time to that one's.
        Result r = run("--gif-every-frame --gif " + path("every.gif") + " " + file);
        EXPECT_EQ(r.status, 0) << r.err;
        GifRead gif = read_gif("every.gif");
        EXPECT_TRUE(gif.rgb == colours(records, area)) << "the colours Pillow shows";
        EXPECT_EQ(gif.meta.substr(0, gif.meta.find(" delays")),
                  "GIF89a loop 0 disposals 1 frames " + std::to_string(c.frames));
        r = run("--gif " + path("out.gif") + " --png " + path("png") + " " + file);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        gif = read_gif("out.gif");
        EXPECT_TRUE(gif.rgb == changes_only(colours(records, area), 3 * area))
            << "the colours Pillow shows";
        std::string names;
        EXPECT_EQ(difference(read_pngs("png", names), records, area), "");
        EXPECT_EQ(names, png_names(c.frames));
        fs::remove_all(dir_ / "png");
    }
}

// The GIF's delays from its meta line.
std::vector<long> delays(const std::string& meta) {
    std::vector<long> out;
    std::istringstream in(meta.substr(meta.find(" delays") + 7));
    for (long d; in >> d;) out.push_back(d);
    return out;
}

struct Timing {
    std::string name;
    std::uint16_t type;
    std::uint32_t speed;
    std::vector<std::uint16_t> frame_delays;  // FLC: each frame's own, 0 for the speed
};

// Each frame's time in 1/70000 s, as the players count it: FLI speed in jiffies (1000), FLC a
// frame's own delay or else the speed in ms (70); 0 is one jiffy.
std::vector<std::uint64_t> file_times(const Timing& t) {
    std::vector<std::uint64_t> out;
    for (std::uint16_t own : t.frame_delays) {
        const std::uint64_t units = t.type == flicwriter::kFli ? t.speed * 1000ull
                                    : own != 0                 ? own * 70ull
                                                               : t.speed * 70ull;
        out.push_back(units == 0 ? 1000 : units);
    }
    return out;
}

// With every frame, after every frame the GIF's running total (in 1/100 s, 700 units) stays
// within 1/100 s of the file's; so does the whole.
TEST_F(Export, GifDelaysKeepTheFilesTime) {
    const std::vector<std::uint16_t> plain(40, 0);
    std::vector<std::uint16_t> own = plain;
    for (std::size_t i = 0; i < own.size(); i += 3) own[i] = static_cast<std::uint16_t>(7 * i + 1);
    const std::vector<Timing> timings = {
        {"fli_1_jiffy", flicwriter::kFli, 1, plain},
        {"fli_3_jiffies", flicwriter::kFli, 3, plain},
        {"fli_5_jiffies", flicwriter::kFli, 5, plain},
        {"fli_speed_0", flicwriter::kFli, 0, plain},
        {"flc_10_ms", flicwriter::kFlc, 10, plain},
        {"flc_33_ms", flicwriter::kFlc, 33, plain},
        {"flc_40_ms", flicwriter::kFlc, 40, plain},
        {"flc_speed_0", flicwriter::kFlc, 0, plain},
        {"flc_frame_delays", flicwriter::kFlc, 33, own},
    };
    for (const Timing& t : timings) {
        SCOPED_TRACE(t.name);
        std::vector<flicwriter::Picture> pics;
        for (std::size_t i = 0; i < t.frame_delays.size(); ++i) {
            Image image(3, 2, 0);
            image.at(i % 3, i % 2) = static_cast<std::uint8_t>(i % 5);  // some frames alike
            pics.push_back({image, ramp_palette(1), t.frame_delays[i]});
        }
        File file = flicwriter::make_animation(
            pics,
            Mix{t.type, t.type == flicwriter::kFli ? Changes::delta_fli : Changes::delta_flc,
                flicwriter::kColor64, true},
            t.speed);
        ASSERT_EQ(run("--gif-every-frame --gif " + path("t.gif") + " " + put(file, "t.flc")).status,
                  0);
        const std::vector<long> gif = delays(read_gif("t.gif").meta);
        const std::vector<std::uint64_t> times = file_times(t);
        ASSERT_EQ(gif.size(), times.size());
        std::int64_t ours = 0, theirs = 0;
        for (std::size_t i = 0; i < gif.size(); ++i) {
            ours += gif[i] * 700;
            theirs += static_cast<std::int64_t>(times[i]);
            EXPECT_LE(std::abs(ours - theirs), 700) << "after frame " << i + 1;
        }
    }
}

// --help says whether this build has each export.
TEST_F(Flicdump, HelpSaysWhichExportsThisBuildHas) {
    const Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    struct Option {
        std::string line;
        bool built;
    };
#ifdef FLICDUMP_HAVE_GIF
    const bool gif = true;
#else
    const bool gif = false;
#endif
#ifdef FLICDUMP_HAVE_PNG
    const bool png = true;
#else
    const bool png = false;
#endif
#ifdef FLICDUMP_HAVE_VIDEO
    const bool video = true;
#else
    const bool video = false;
#endif
    for (const Option& o : {Option{"  --gif OUT.gif  ", gif}, Option{"  --png DIR      ", png},
                            Option{"  --video VIDEO  ", video}}) {
        const std::size_t at = r.out.find(o.line);
        ASSERT_NE(at, std::string::npos) << o.line << "\nin\n" << r.out;
        const std::string rest = r.out.substr(at + o.line.size(), 18);
        EXPECT_EQ(rest == "not in this build:", !o.built) << r.out;
    }
    for (const char* args : {"--gif", "--png", "--video", "a.flc --gif"}) {
        EXPECT_EQ(run(args).status, 2) << args;
    }
}

// The rounding itself, over long plays: within half of 1/100 s after every frame.
TEST(GifDelays, RoundOnTheRunningTotal) {
    using Unit = flicdump::FileUnit;
    struct Run {
        Unit unit;
        std::uint32_t delay;  // 0..: the same for every frame; kVarying: 0, 1, 2, ... 99
    };
    constexpr std::uint32_t kVarying = ~0u;
    for (const Run& run :
         {Run{Unit::jiffy, 1}, Run{Unit::jiffy, 3}, Run{Unit::jiffy, 5}, Run{Unit::jiffy, 0},
          Run{Unit::millisecond, 1}, Run{Unit::millisecond, 33}, Run{Unit::millisecond, 0},
          Run{Unit::millisecond, kVarying}, Run{Unit::millisecond, 4000000000u}}) {
        flicdump::GifDelays delays(run.unit);
        std::uint64_t gif = 0, file = 0;
        for (std::uint32_t frame = 0; frame < 100000; ++frame) {
            const std::uint32_t d = run.delay == kVarying ? frame % 100 : run.delay;
            gif += delays.next(d) * 700;
            file += d == 0 ? 1000 : std::uint64_t{d} * (run.unit == Unit::jiffy ? 1000 : 70);
            ASSERT_LE(gif > file ? gif - file : file - gif, 350u)
                << "delay " << run.delay << ", frame " << frame;
        }
    }
}

// A GIF frame holds at most 655.35 s; a longer one goes on in frames that draw nothing.
TEST_F(Export, AFrameLongerThanAGifDelayHoldsGoesOnInEmptyFrames) {
    File file = flicwriter::make_animation(pictures(4, 3, 3, 60), Mix{}, 1000000);  // 1000 s
    ASSERT_EQ(run("--gif " + path("t.gif") + " --png " + path("png") + " " + put(file, "t.flc") +
                  " --frames 3 " + path("records"))
                  .status,
              0);
    const GifRead gif = read_gif("t.gif");
    EXPECT_EQ(delays(gif.meta), (std::vector<long>{65535, 34465, 65535, 34465, 65535, 34465}));
    std::string names;
    EXPECT_EQ(difference(read_pngs("png", names), bytes("records"), 12), "");
}

TEST_F(Export, ADamagedFileExportsTheFramesBeforeTheDamage) {
    File file = flicwriter::make_animation(pictures(5, 4, 3, 70), Mix{}, 40);
    file.frames_field = 5;  // frame 4 is the ring frame, and there is no frame 5
    file.ring->chunks.clear();
    const std::string name = put(file, "a.flc");
    const Result r =
        run("--gif-every-frame --gif " + path("out.gif") + " --png " + path("png") + " " + name);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "a.flc").string() + ": frame 5: file too short\n");
    ASSERT_EQ(run("--frames 4 " + name + " " + path("records")).status, 0);
    const auto records = bytes("records");
    EXPECT_TRUE(read_gif("out.gif").rgb == colours(records, 20));
    std::string names;
    EXPECT_EQ(difference(read_pngs("png", names), records, 20), "");
    EXPECT_EQ(names, png_names(4));
}

TEST_F(Export, AFileThatIsNoFlicMakesNoOutput) {
    std::ofstream(dir_ / "a.flc") << "not a FLIC file at all";
    const Result r =
        run("--gif " + path("out.gif") + " --png " + path("png") + " " + path("a.flc"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "a.flc").string() + ": not a FLIC file\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.gif"));
    EXPECT_FALSE(fs::exists(dir_ / "png"));
    EXPECT_EQ(run(path("a.flc") + " " + path("records")).status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "records"));
}

TEST_F(Export, AnOutputThatCannotBeWrittenIsReportedWithItsReason) {
    const std::string file =
        put(flicwriter::make_animation(pictures(5, 4, 3, 80), Mix{}, 40), "a.flc");
    fs::create_directories(dir_ / "taken" / "0002.png");
    std::ofstream(dir_ / "plain");
    struct Failure {
        std::string args;
        std::string message;
        std::string stdout_path = "";
    };
    std::vector<Failure> failures = {
        {"--gif " + path("none/out.gif"),
         (dir_ / "none/out.gif").string() + ": No such file or directory"},
        {"--png " + path("plain"), (dir_ / "plain").string() + ": Not a directory"},
        {"--png " + path("none/png"), (dir_ / "none/png").string() + ": No such file or directory"},
        {"--png " + path("taken"), (dir_ / "taken/0002.png").string() + ": Is a directory; " +
                                       (dir_ / "taken").string() + " holds frames 1 to 1 of 3"},
        {"--gif " + file, (dir_ / "a.flc").string() + ": is the file being read"},
        {"--frames 2 " + file, (dir_ / "a.flc").string() + ": is the file being read"},
    };
    if (fs::exists("/dev/full")) {
        failures.push_back({"--gif /dev/full", "/dev/full: No space left on device"});
        failures.push_back({"--gif -", "standard output: No space left on device", "/dev/full"});
    }
    const auto before = bytes("a.flc");
    for (const Failure& f : failures) {
        const Result r = run(f.args + " " + file, f.stdout_path);
        EXPECT_EQ(r.status, 1) << f.args;
        EXPECT_EQ(r.err, "flicdump: " + f.message + "\n") << f.args;
    }
    EXPECT_TRUE(bytes("a.flc") == before);
}

TEST_F(Export, GifToStandardOutput) {
    const std::string file =
        put(flicwriter::make_animation(pictures(5, 4, 3, 90), Mix{}, 40), "a.flc");
    ASSERT_EQ(run("--gif " + path("out.gif") + " " + file).status, 0);
    const Result r = run("--gif - " + file);
    EXPECT_EQ(r.status, 0);
    const auto gif = bytes("out.gif");
    EXPECT_TRUE(std::vector<std::uint8_t>(r.out.begin(), r.out.end()) == gif);
}

#ifdef FLICDUMP_HAVE_PNG
// Names of one width, so that they sort in play order, also past frame 9999.
TEST(PngNames, AreNumberedInOneWidth) {
    EXPECT_EQ(flicdump::PngExport("/nonexistent/d", 9999, {}).path(7), "/nonexistent/d/0007.png");
    EXPECT_EQ(flicdump::PngExport("/nonexistent/d", 10000, {}).path(7), "/nonexistent/d/00007.png");
    EXPECT_EQ(flicdump::PngExport("/nonexistent/d", 65535, {}).path(65535),
              "/nonexistent/d/65535.png");
}
#endif

TEST_F(Export, AnEmptyImageHasNothingToExport) {
    File file;
    file.width = 0;
    file.height = 7;
    file.frames.push_back({});
    const Result r = run("--gif " + path("out.gif") + " " + put(file, "a.flc"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "flicdump: " + (dir_ / "out.gif").string() +
                         ": the image is empty (0x7): nothing to export\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.gif"));
}

}  // namespace
}  // namespace flictest
