// The frame walk: frame 1 wherever the header puts it, the last frame, the ring frame and the
// loop, in both file types, with and without a ring frame.

#include <gtest/gtest.h>

#include "flicwriter/animation.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::File;
using flicwriter::Mix;
using flicwriter::Picture;

// Pictures that differ in image and palette, so that any frame out of place shows.
std::vector<Picture> pictures(int count, int width = 24, int height = 10) {
    std::vector<Picture> out;
    Image image = runs(width, height, 1, 5);
    for (int i = 0; i < count; ++i) {
        image = speckle(image, 20, i + 1);
        out.push_back({image, ramp_palette(i % 3)});
    }
    return out;
}

// Which picture each decoded frame shows, checked against image and palette.
std::vector<int> shown(const std::vector<Decoded>& frames, const std::vector<Picture>& pics) {
    std::vector<int> out;
    for (const Decoded& d : frames) {
        int which = -1;
        for (std::size_t i = 0; i < pics.size(); ++i) {
            if (d.image == pics[i].image && d.palette == pics[i].palette) which = int(i) + 1;
        }
        out.push_back(which);
    }
    return out;
}

std::vector<int> numbers(const std::vector<Decoded>& frames) {
    std::vector<int> out;
    for (const Decoded& d : frames) out.push_back(d.number);
    return out;
}

struct Order {
    const char* name;
    Mix mix;
    int frames;
    std::vector<int> pictures;  // picture shown by each of the first plays
    std::vector<int> numbers;   // frame_number() of each
};

void PrintTo(const Order& c, std::ostream* os) {
    *os << c.name;
}

class PlayOrder : public testing::TestWithParam<Order> {};

TEST_P(PlayOrder, FollowsTheLoop) {
    const Order& c = GetParam();
    const auto pics = pictures(c.frames);
    const auto bytes = flicwriter::write_file(flicwriter::make_animation(pics, c.mix, 5));
    flic::Error error;
    const auto frames = play(bytes, static_cast<int>(c.pictures.size()), &error);
    EXPECT_EQ(error, flic::Error::ok);
    EXPECT_EQ(shown(frames, pics), c.pictures);
    EXPECT_EQ(numbers(frames), c.numbers);
}

const Mix kFlcRing{flicwriter::kFlc, flicwriter::Changes::delta_flc, flicwriter::kColor256, true};
const Mix kFlcNoRing{flicwriter::kFlc, flicwriter::Changes::delta_flc, flicwriter::kColor256,
                     false};
const Mix kFliRing{flicwriter::kFli, flicwriter::Changes::delta_fli, flicwriter::kColor64, true};
const Mix kFliNoRing{flicwriter::kFli, flicwriter::Changes::delta_fli, flicwriter::kColor64, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayOrder,
    testing::Values(
        Order{"flc_ring", kFlcRing, 3, {1, 2, 3, 1, 2, 3, 1, 2}, {1, 2, 3, 4, 2, 3, 4, 2}},
        Order{"fli_ring", kFliRing, 3, {1, 2, 3, 1, 2, 3, 1}, {1, 2, 3, 4, 2, 3, 4}},
        // Without a ring frame the loop starts again at frame 1, from black.
        Order{"flc_no_ring", kFlcNoRing, 3, {1, 2, 3, 1, 2, 3, 1}, {1, 2, 3, 1, 2, 3, 1}},
        Order{"fli_no_ring", kFliNoRing, 3, {1, 2, 3, 1, 2, 3}, {1, 2, 3, 1, 2, 3}},
        Order{"one_frame_ring", kFlcRing, 1, {1, 1, 1, 1}, {1, 2, 2, 2}},
        Order{"one_frame_no_ring", kFliNoRing, 1, {1, 1, 1}, {1, 1, 1}},
        Order{"two_frames", kFliRing, 2, {1, 2, 1, 2, 1, 2}, {1, 2, 3, 2, 3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayOrder, RestartWithoutRingStartsFromBlack) {
    // Frame 1 draws only part of the image and sets one colour: what the last frame left
    // elsewhere must be gone when it plays again.
    File file;
    file.type = flicwriter::kFli;
    file.width = 4;
    file.height = 1;
    Palette one{};
    one[0] = 10;
    file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, {}, one, false),
                            flicwriter::Chunk{flicwriter::kDeltaFli, {0, 0, 1, 0, 1, 0, 1, 5}}}});
    file.frames.push_back({{flicwriter::fli_copy(Image(4, 1, 7)),
                            *flicwriter::color(flicwriter::kColor64, {}, ramp_palette(1), true)}});
    const auto frames = play(flicwriter::write_file(file), 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].image.pixels, (std::vector<std::uint8_t>{5, 0, 0, 0}));
    EXPECT_EQ(frames[2].image.pixels, frames[0].image.pixels);
    EXPECT_EQ(frames[2].palette, frames[0].palette);
    EXPECT_TRUE(frames[2].palette_changed);
}

TEST(PlayOrder, PaletteChangedOnlyWhereAPaletteChunkWrites) {
    auto pics = pictures(3);
    pics[1].palette = pics[0].palette;  // frame 2 changes only the image
    const auto bytes = flicwriter::write_file(flicwriter::make_animation(pics, kFlcRing, 5));
    const auto frames = play(bytes, 4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[0].palette_changed);
    EXPECT_FALSE(frames[1].palette_changed);
    EXPECT_TRUE(frames[2].palette_changed);
    EXPECT_TRUE(frames[3].palette_changed);  // the ring frame brings frame 1's palette back
}

File three_frames(std::uint16_t type) {
    File file =
        flicwriter::make_animation(pictures(3), type == flicwriter::kFlc ? kFlcRing : kFliRing, 7);
    return file;
}

TEST(FrameOne, FlcPrefixChunkIsSkipped) {
    File file = three_frames(flicwriter::kFlc);
    file.prefix = flicwriter::Bytes(101, 0xF1);  // odd: padded
    const auto frames = play(flicwriter::write_file(file), 5);
    EXPECT_EQ(shown(frames, pictures(3)), (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(FrameOne, FlcWithoutUsableOframe1StartsAt128AndSkipsThePrefix) {
    for (std::uint32_t oframe1 : {0u, 1u << 30, 60u}) {
        File file = three_frames(flicwriter::kFlc);
        file.prefix = flicwriter::Bytes(40, 0);
        file.oframe1_field = oframe1;
        flic::Error error;
        const auto frames = play(flicwriter::write_file(file), 5, &error);
        EXPECT_EQ(error, flic::Error::ok) << oframe1;
        EXPECT_EQ(shown(frames, pictures(3)), (std::vector<int>{1, 2, 3, 1, 2})) << oframe1;
    }
}

TEST(FrameOne, FliStartsAt128) {
    File file = three_frames(flicwriter::kFli);
    file.prefix = flicwriter::Bytes(40, 0);  // not part of the FLI format
    flic::Error error;
    play(flicwriter::write_file(file), 1, &error);
    EXPECT_EQ(error, flic::Error::damaged);
}

TEST(Frames, EmptyFramesKeepImageAndPalette) {
    auto pics = pictures(2);
    pics.insert(pics.begin() + 1, pics[0]);
    pics.insert(pics.begin() + 1, pics[0]);
    const File file = flicwriter::make_animation(pics, kFliRing, 5);
    ASSERT_TRUE(file.frames[1].chunks.empty());
    const auto frames = play(flicwriter::write_file(file), 4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[1].image == pics[0].image && frames[2].image == pics[0].image);
    EXPECT_FALSE(frames[1].palette_changed);
    EXPECT_TRUE(frames[3].image == pics[3].image);
}

TEST(Frames, FlcFrameDelayOverridesTheSpeed) {
    auto pics = pictures(3);
    pics[1].delay = 250;
    const auto flc =
        play(flicwriter::write_file(flicwriter::make_animation(pics, kFlcRing, 40)), 3);
    ASSERT_EQ(flc.size(), 3u);
    EXPECT_EQ(flc[0].delay, 40u);
    EXPECT_EQ(flc[1].delay, 250u);
    EXPECT_EQ(flc[2].delay, 40u);
    // The field is reserved in FLI files: the header's speed, in jiffies, holds for all.
    const auto fli = play(flicwriter::write_file(flicwriter::make_animation(pics, kFliRing, 5)), 3);
    ASSERT_EQ(fli.size(), 3u);
    EXPECT_EQ(fli[1].delay, 5u);
}

TEST(Frames, LastFrameWithoutItsPadByte) {
    for (bool ring : {true, false}) {
        File file = three_frames(flicwriter::kFlc);
        if (!ring) file.ring.reset();
        // Make the file's last chunk odd so that there is a pad byte to drop.
        auto& last = ring ? *file.ring : file.frames.back();
        last.chunks.push_back({99, {1, 2, 3}});
        file.pad_last = false;
        const auto bytes = flicwriter::write_file(file);
        flic::Error error;
        const auto frames = play(bytes, 7, &error);
        EXPECT_EQ(error, flic::Error::ok) << ring;
        EXPECT_EQ(shown(frames, pictures(3)), (std::vector<int>{1, 2, 3, 1, 2, 3, 1})) << ring;
    }
}

TEST(Frames, NoFramesPlaysNothing) {
    File file;
    file.width = 8;
    file.height = 8;
    file.frames_field = 0;
    file.frames.push_back({{flicwriter::fli_copy(Image(8, 8, 3))}});
    const auto frames = play(flicwriter::write_file(file), 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].number, 0);
    EXPECT_TRUE(frames[1].image == Image(8, 8, 0));
}

TEST(Frames, DecodingFromACopyingSourceMatchesInPlace) {
    // A source that cannot lend its bytes makes the decoder read chunks into its buffer.
    class Copying final : public flic::Source {
      public:
        explicit Copying(const flicwriter::Bytes& b) : inner_(b) {}
        std::uint64_t size() const override { return inner_.size(); }
        bool read(std::uint64_t o, std::size_t n, std::uint8_t* out) override {
            return inner_.read(o, n, out);
        }

      private:
        flic::MemorySource inner_;
    };
    const auto pics = pictures(4, 33, 17);
    const auto bytes = flicwriter::write_file(flicwriter::make_animation(pics, kFliRing, 5));
    Copying source(bytes);
    flic::Decoder decoder;
    ASSERT_EQ(decoder.open(source), flic::Error::ok);
    const auto expected = play(bytes, 9);
    for (const Decoded& frame : expected) {
        ASSERT_EQ(decoder.next_frame(), flic::Error::ok);
        EXPECT_TRUE(
            std::equal(frame.image.pixels.begin(), frame.image.pixels.end(), decoder.pixels()));
        EXPECT_EQ(frame.palette, decoder.palette());
    }
}

}  // namespace
}  // namespace flictest
