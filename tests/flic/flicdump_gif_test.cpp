// flicdump --gif as a browser plays it: no delay under 2/100 s, each GIF frame the file's
// picture at the instant it starts, the whole within 1/100 s of the file's time; and the
// GIF's colour tables only where the global one lacks colours. Read back with giflib.

#include <gtest/gtest.h>

#include <cstdlib>

#include "flicdump/gif_blocks.h"
#include "flicdump/gif_delays.h"
#include "flicdump/gif_lzw.h"
#include "flicdump_fixture.h"
#include "flicwriter/animation.h"
#ifdef TESTS_HAVE_GIFLIB
#include "gif_reader.h"
#endif

namespace flictest {
namespace {

using flicdump::FileUnit;
using flicdump::GifFrameTimes;

// Each picture's start and end in 1/70000 s, and the GIF's frames: which picture each shows
// and its delay in 1/100 s, as GifFrameTimes lays them out.
struct Laid {
    std::vector<std::uint64_t> starts, ends;
    std::vector<int> shown;
    std::vector<std::uint64_t> delays;
};

Laid lay_out(FileUnit unit, const std::vector<std::uint32_t>& delays,
             const std::vector<bool>& new_picture) {
    Laid out;
    GifFrameTimes times(unit);
    int picture = -1, candidate = -1;
    std::uint64_t elapsed = 0;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const bool fresh = i == 0 || new_picture[i];
        if (fresh) {
            ++picture;
            out.starts.push_back(elapsed);
            out.ends.push_back(elapsed);
        }
        elapsed += flicdump::file_time(unit, delays[i]);
        out.ends.back() = elapsed;
        times.add(fresh, delays[i]);
        if (i == 0) out.shown.push_back(0);
        for (;;) {
            std::uint64_t delay = 0;
            const auto action = times.poll(delay);
            if (action == GifFrameTimes::Action::none) break;
            if (action == GifFrameTimes::Action::keep_latest) {
                candidate = picture;
            } else {
                out.delays.push_back(delay);
                out.shown.push_back(candidate);
            }
        }
    }
    out.delays.push_back(times.last_delay());
    return out;
}

// Over long runs of every speed, with pictures repeated: no delay under 2, each GIF frame
// starts while its picture is on the screen, pictures in order, and the whole is within
// 1/100 s of the file's time.
TEST(GifFrameTimes, BrowserDelaysShowThePictureOnTheScreenThen) {
    struct Run {
        std::string name;
        FileUnit unit;
        std::uint32_t delay;  // every frame's; kVarying: 0, 1, 2, ... 40 ms
    };
    constexpr std::uint32_t kVarying = ~0u;
    const std::vector<Run> runs = {
        {"1 jiffy", FileUnit::jiffy, 1},
        {"2 jiffies", FileUnit::jiffy, 2},
        {"5 jiffies", FileUnit::jiffy, 5},
        {"speed 0", FileUnit::jiffy, 0},
        {"1 ms", FileUnit::millisecond, 1},
        {"15 ms", FileUnit::millisecond, 15},
        {"20 ms", FileUnit::millisecond, 20},
        {"33 ms", FileUnit::millisecond, 33},
        {"varying", FileUnit::millisecond, kVarying},
    };
    for (const Run& run : runs) {
        for (int repeat_every : {0, 3}) {
            SCOPED_TRACE(run.name + (repeat_every ? ", pictures repeated" : ""));
            std::vector<std::uint32_t> delays;
            std::vector<bool> fresh;
            Random random(run.delay);
            for (int i = 0; i < 5000; ++i) {
                delays.push_back(run.delay == kVarying ? random.below(41) : run.delay);
                fresh.push_back(repeat_every == 0 || i % repeat_every != 0);
            }
            const Laid laid = lay_out(run.unit, delays, fresh);
            ASSERT_EQ(laid.shown.size(), laid.delays.size());
            std::uint64_t start = 0;
            for (std::size_t k = 0; k < laid.delays.size(); ++k) {
                ASSERT_GE(laid.delays[k], 2u) << "GIF frame " << k;
                const int p = laid.shown[k];
                ASSERT_TRUE(laid.starts[p] <= start * 700 && start * 700 < laid.ends[p])
                    << "GIF frame " << k << " at " << start << "/100 s shows picture " << p;
                if (k > 0) {
                    ASSERT_GT(p, laid.shown[k - 1]);
                }
                start += laid.delays[k];
            }
            const std::int64_t gif = start * 700, file = laid.ends.back();
            EXPECT_LE(std::abs(gif - file), 700);
        }
    }
}

// Where every picture lasts 2/100 s or more, every one is in the GIF, none starting more than
// 1/100 s after the file shows it.
TEST(GifFrameTimes, SlowPicturesAreAllKept) {
    for (std::uint32_t ms : {20u, 21u, 29u, 33u, 40u, 71u}) {
        const std::vector<std::uint32_t> delays(300, ms);
        const Laid laid = lay_out(FileUnit::millisecond, delays, std::vector<bool>(300, true));
        ASSERT_EQ(laid.shown.size(), 300u) << ms;
        std::uint64_t start = 0;
        for (std::size_t k = 0; k < laid.delays.size(); ++k) {
            EXPECT_LT(start * 700 - laid.starts[k], 700u) << ms << " ms, frame " << k;
            start += laid.delays[k];
        }
    }
}

#ifdef TESTS_HAVE_GIFLIB

// The LZW data read back by giflib, over every code width and past a full table of strings,
// cleared or kept, by one packer whose table grows with the code size and then packs a smaller
// one in its wider rows: each pixel is one of the two indices it was given.
TEST(GifLzw, GiflibReadsEveryPixelAsOneOfItsIndices) {
    const TempDir dir;
    flicdump::GifLzw lzw;
    constexpr int kWidth = 300, kHeight = 200;
    for (int code_size : {2, 3, 5, 8, 4}) {
        for (const char* content : {"noise", "runs", "repeats"}) {
            for (bool choices : {false, true}) {
                for (int way = 0; way < 4; ++way) {
                    const bool look_ahead = way & 1, keep_full = way & 2;
                    SCOPED_TRACE(std::to_string(code_size) + " bits, " + content +
                                 (choices ? ", choices" : "") + (look_ahead ? ", look-ahead" : "") +
                                 (keep_full ? ", full table kept" : ""));
                    Random random(code_size * 7 + way);
                    const int symbols = 1 << code_size;
                    std::vector<std::uint8_t> first(kWidth * kHeight), second(first.size());
                    for (std::size_t i = 0; i < first.size(); ++i) {
                        const std::string c = content;
                        const int v = c == "noise"  ? random.below(symbols)
                                      : c == "runs" ? (i / (1 + i % 13)) % symbols
                                                    : (i % 97) % symbols;
                        first[i] = static_cast<std::uint8_t>(v);
                        second[i] = choices && i % 3 == 0
                                        ? static_cast<std::uint8_t>(random.below(symbols))
                                        : first[i];
                    }
                    std::vector<std::uint32_t> colours;
                    for (int e = 0; e < symbols; ++e) {
                        colours.push_back(std::uint32_t(e) << 16 | std::uint32_t(255 - e) << 8 | 7);
                    }
                    std::vector<std::uint8_t> gif;
                    flicdump::put_screen(gif, kWidth, kHeight, colours);
                    flicdump::put_image_descriptor(gif, {0, 0, kWidth, kHeight}, {});
                    lzw.encode(code_size, first.data(), second.data(), first.size(), look_ahead,
                               keep_full, SIZE_MAX, gif);
                    gif.push_back(flicdump::kTrailer);
                    const std::filesystem::path path = dir / "lzw.gif";
                    ASSERT_TRUE(flicwriter::save(gif, path.c_str()));
                    const GifPlay play = play_gif(path.string());
                    ASSERT_EQ(play.error, "");
                    ASSERT_EQ(play.frames.size(), 1u);
                    const auto& rgb = play.frames[0].rgb;
                    for (std::size_t i = 0; i < first.size(); ++i) {
                        const int got = rgb[3 * i];
                        ASSERT_TRUE(got == first[i] || got == second[i])
                            << "pixel " << i << ": " << got << ", not " << int(first[i]) << " or "
                            << int(second[i]);
                    }
                }
            }
        }
    }
}

using flicwriter::Changes;
using flicwriter::Mix;

class BrowserGif : public Flicdump {
  protected:
    // flicdump's records of frames 1..n as colours, one picture each.
    std::vector<std::vector<std::uint8_t>> record_colours(const std::string& file, int width,
                                                          int height) {
        EXPECT_EQ(run(file + " " + path("records")).status, 0);
        const auto records = bytes("records");
        const std::size_t area = std::size_t(width) * height;
        std::vector<std::vector<std::uint8_t>> out;
        for (std::size_t at = 0; at + 768 + area <= records.size(); at += 768 + area) {
            std::vector<std::uint8_t> rgb;
            for (std::size_t i = 0; i < area; ++i) {
                const std::uint8_t* entry = &records[at + 3 * records[at + 768 + i]];
                rgb.insert(rgb.end(), entry, entry + 3);
            }
            out.push_back(rgb);
        }
        return out;
    }
};

// Each frame's time in 1/70000 s, as the players count it.
std::vector<std::uint64_t> frame_times(const File& file) {
    std::vector<std::uint64_t> out;
    const bool fli = file.type == flicwriter::kFli;
    for (const flicwriter::Frame& f : file.frames) {
        const std::uint64_t units = fli            ? file.speed * 1000ull
                                    : f.delay != 0 ? f.delay * 70ull
                                                   : file.speed * 70ull;
        out.push_back(units == 0 ? 1000 : units);
    }
    return out;
}

// Pictures of 6x4, each unlike the one before, some alike every `repeat` frames.
std::vector<flicwriter::Picture> moving_dot(int count, int repeat, std::uint16_t own_delay) {
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < count; ++i) {
        Image image(6, 4, 1);
        const int at = repeat > 0 && i % repeat == 1 ? i - 1 : i;
        image.at(at % 6, (at / 6) % 4) = static_cast<std::uint8_t>(2 + at % 5);
        out.push_back(
            {image, ramp_palette(3), static_cast<std::uint16_t>(i % 4 == 0 ? own_delay : 0)});
    }
    return out;
}

// Two pictures in turn, frame by frame.
std::vector<flicwriter::Picture> flicker(int count) {
    std::vector<flicwriter::Picture> out = moving_dot(2, 0, 0);
    while (static_cast<int>(out.size()) < count) out.push_back(out[out.size() - 2]);
    return out;
}

TEST_F(BrowserGif, NoDelayUnderTwoHundredthsAndEachFrameIsTheFilesPictureAtItsStart) {
    struct Case {
        std::string name;
        std::uint16_t type;
        std::uint32_t speed;
        int repeat;               // -1: two pictures in turn
        std::uint16_t own_delay;  // FLC: every fourth frame's
    };
    const std::vector<Case> cases = {
        {"fli_1_jiffy", flicwriter::kFli, 1, 0, 0},
        {"fli_1_jiffy_repeats", flicwriter::kFli, 1, 3, 0},
        {"fli_3_jiffies", flicwriter::kFli, 3, 0, 0},
        {"flc_1_ms", flicwriter::kFlc, 1, 0, 0},
        {"flc_15_ms", flicwriter::kFlc, 15, 4, 0},
        {"flc_40_ms", flicwriter::kFlc, 40, 0, 0},
        {"flc_1_ms_some_long", flicwriter::kFlc, 1, 0, 250},
        {"flc_speed_0", flicwriter::kFlc, 0, 0, 0},
        // Every GIF frame falls on the same one of the two: one frame, the file's length.
        {"flc_1_ms_two_in_turn", flicwriter::kFlc, 1, -1, 0},
        {"flc_7_ms_two_in_turn", flicwriter::kFlc, 7, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const File file = flicwriter::make_animation(
            c.repeat < 0 ? flicker(90) : moving_dot(90, c.repeat, c.own_delay),
            Mix{c.type, c.type == flicwriter::kFli ? Changes::delta_fli : Changes::delta_flc,
                flicwriter::kColor64, true},
            c.speed);
        const std::string name = put(file, "t.flc");
        const auto pictures = record_colours(name, 6, 4);
        ASSERT_EQ(pictures.size(), 90u);
        const Result r = run("--gif " + path("t.gif") + " " + name);
        ASSERT_EQ(r.status, 0) << r.err;
        const GifPlay gif = play_gif((dir_ / "t.gif").string());
        ASSERT_EQ(gif.error, "");
        ASSERT_FALSE(gif.frames.empty());

        std::vector<std::uint64_t> starts;
        std::uint64_t file_total = 0;
        for (std::uint64_t t : frame_times(file)) {
            starts.push_back(file_total);
            file_total += t;
        }
        std::uint64_t start = 0;
        for (std::size_t k = 0; k < gif.frames.size(); ++k) {
            EXPECT_GE(gif.frames[k].delay, 2) << "GIF frame " << k;
            const std::size_t on_screen =
                std::upper_bound(starts.begin(), starts.end(), start * 700) - starts.begin() - 1;
            EXPECT_TRUE(gif.frames[k].rgb == pictures[on_screen])
                << "GIF frame " << k << " at " << start << "/100 s is not frame " << on_screen + 1;
            start += gif.frames[k].delay;
        }
        EXPECT_LE(std::abs(std::int64_t(start * 700) - std::int64_t(file_total)), 700)
            << "the GIF lasts " << start << "/100 s, the file " << file_total / 700.0;
        // Only where the file is faster than the GIF may be are pictures left out.
        if (c.type == flicwriter::kFlc && c.speed == 40) {
            EXPECT_EQ(gif.frames.size(), 90u);
        }
    }
}

// --gif-every-frame keeps every frame of the file, delays of 0 and 1 where it is that fast.
TEST_F(BrowserGif, EveryFrameKeepsEveryFrame) {
    const File file = flicwriter::make_animation(moving_dot(30, 3, 0), Mix{}, 10);
    const std::string name = put(file, "t.flc");
    const auto pictures = record_colours(name, 6, 4);
    ASSERT_EQ(run("--gif-every-frame --gif " + path("t.gif") + " " + name).status, 0);
    const GifPlay gif = play_gif((dir_ / "t.gif").string());
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), pictures.size());
    int total = 0;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        EXPECT_TRUE(gif.frames[k].rgb == pictures[k]) << "frame " << k + 1;
        EXPECT_LE(gif.frames[k].delay, 1);
        total += gif.frames[k].delay;
    }
    EXPECT_EQ(total, 30);
}

// Colours that the global colour table has are sent as its indices, however the file's
// palette moves them: a rotation of the palette, a palette that changes and comes back, a
// frame that only recolours the picture.
TEST_F(BrowserGif, ColoursTheGlobalTableHasNeedNoTableOfTheirOwn) {
    std::vector<flicwriter::Picture> pics;
    Image image(40, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) image.at(x, y) = static_cast<std::uint8_t>(1 + (x + y) % 16);
    }
    const Palette base = ramp_palette(9);
    for (int i = 0; i < 16; ++i) {
        Palette p = base;
        for (int e = 1; e <= 16; ++e) {
            for (int c = 0; c < 3; ++c) p[3 * e + c] = base[3 * (1 + (e - 1 + i) % 16) + c];
        }
        pics.push_back({image, p});
    }
    const File file = flicwriter::make_animation(pics, Mix{}, 40);
    const std::string name = put(file, "t.flc");
    const auto pictures = record_colours(name, 40, 10);
    ASSERT_EQ(run("--gif " + path("t.gif") + " " + name).status, 0);
    const GifPlay gif = play_gif((dir_ / "t.gif").string());
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), pictures.size());
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        EXPECT_TRUE(gif.frames[k].rgb == pictures[k]) << "frame " << k + 1;
        EXPECT_FALSE(gif.frames[k].local_table) << "frame " << k + 1;
    }
}

// A frame that shows what the one before showed adds its time to that one's.
TEST_F(BrowserGif, AFrameThatChangesNothingLengthensTheOneBefore) {
    std::vector<flicwriter::Picture> pics = moving_dot(6, 0, 0);
    pics.insert(pics.begin() + 2, 3, pics[1]);
    pics[4].palette[3 * 200] ^= 1;  // a colour that is not on the screen
    const File file = flicwriter::make_animation(pics, Mix{}, 50);
    ASSERT_EQ(run("--gif " + path("t.gif") + " " + put(file, "t.flc")).status, 0);
    const GifPlay gif = play_gif((dir_ / "t.gif").string());
    ASSERT_EQ(gif.error, "");
    std::vector<int> delays;
    for (const auto& f : gif.frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<int>{5, 20, 5, 5, 5, 5}));
}

#else
TEST(BrowserGif, NeedsGiflib) {
    GTEST_SKIP() << "the GIFs are read back with giflib: install libgif-dev";
}
#endif

}  // namespace
}  // namespace flictest
