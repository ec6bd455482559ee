/*
 * Makes test pictures from seeded random numbers, packs chunks into file bytes with flicwriter,
 * and runs such bytes through a flic::Decoder. The same seed gives the same picture, so a failing
 * test can be repeated. play() and draw() each open a source and decoder of their own and copy the
 * pixels out, so their results outlive the decoder and calls share no state.
 */
#include "support.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "flicwriter/encode.h"

namespace flic {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Error.
void PrintTo(Error error, std::ostream* os) {
    *os << error_text(error);
}
}  // namespace flic

namespace flictest {

Image noise(int width, int height, std::uint32_t seed, int colours) {
    Random random(seed);
    Image image(width, height);
    for (auto& p : image.pixels) p = static_cast<std::uint8_t>(random.below(colours));
    return image;
}

Image runs(int width, int height, std::uint32_t seed, int max_run) {
    Random random(seed);
    Image image(width, height);
    std::size_t i = 0;
    while (i < image.pixels.size()) {
        const std::size_t n = 1 + random.below(max_run);
        const auto colour = static_cast<std::uint8_t>(random.below(256));
        // The index takes no notice of the width, so a run may carry on into the next line; the
        // last one is cut at the image's end.
        for (std::size_t k = 0; k < n && i < image.pixels.size(); ++k) image.pixels[i++] = colour;
    }
    return image;
}

Image speckle(const Image& image, int count, std::uint32_t seed) {
    Random random(seed);
    Image out = image;
    for (int k = 0; k < count; ++k) {
        auto& p = out.pixels[random.below(static_cast<int>(out.pixels.size()))];
        // Adds 1 to 255 modulo 256, so a single hit always changes the pixel: 250 + 1 + 9 wraps to
        // 4. A place drawn twice can get its old value back, so `count` is an upper limit.
        p = static_cast<std::uint8_t>(p + 1 + random.below(255));
    }
    return out;
}

Palette ramp_palette(int seed) {
    Palette palette{};
    // Values stay within 0..63: with seed 3, entry 0 is 39 and entry 4 is (28 + 39) % 64 = 3.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>((i * 7 + seed * 13) % 64);
    return palette;
}

std::vector<Decoded> play(const Bytes& bytes, int count, flic::Error* error) {
    std::vector<Decoded> frames;
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    flic::Error e = decoder.open(source);
    for (int i = 0; i < count && e == flic::Error::ok; ++i) {
        e = decoder.next_frame();
        // A frame that fails is not added, so the result holds complete frames only; if open()
        // fails it is empty.
        if (e != flic::Error::ok) break;
        Decoded d;
        d.image = Image(decoder.width(), decoder.height());
        // An empty vector may have a null data(), which memcpy must not be given even for a size
        // of 0.
        if (!d.image.pixels.empty()) {
            std::memcpy(d.image.pixels.data(), decoder.pixels(), d.image.pixels.size());
        }
        std::memcpy(d.palette.data(), decoder.palette().data(), d.palette.size());
        d.palette_changed = decoder.palette_changed();
        d.number = decoder.frame_number();
        d.delay = decoder.delay();
        frames.push_back(std::move(d));
    }
    if (error != nullptr) *error = e;
    return frames;
}

Bytes one_frame(int width, int height, std::vector<flicwriter::Chunk> chunks, std::uint16_t type) {
    flicwriter::File file;
    file.type = type;
    file.width = static_cast<std::uint16_t>(width);
    file.height = static_cast<std::uint16_t>(height);
    file.frames.push_back(flicwriter::Frame{std::move(chunks)});
    return flicwriter::write_file(file);
}

Image draw(const Image& start, std::vector<flicwriter::Chunk> chunks, flic::Error* error) {
    // Chunks of a frame are drawn in order, so the copy of `start` must come first for the others
    // to draw over it.
    chunks.insert(chunks.begin(), flicwriter::fli_copy(start));
    const Bytes bytes = one_frame(start.width, start.height, std::move(chunks));
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    flic::Error e = decoder.open(source);
    if (e == flic::Error::ok) e = decoder.next_frame();
    if (error != nullptr) *error = e;
    // Reached after an error too, which is how a partly drawn image gets back to the test.
    Image image(decoder.width(), decoder.height());
    if (!image.pixels.empty())
        std::memcpy(image.pixels.data(), decoder.pixels(), image.pixels.size());
    return image;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, without skipping white space. A file that can't
    // be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path samples_dir() {
    const std::filesystem::path dir = ZOETIX_SAMPLES_DIR;
    return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

}  // namespace flictest
