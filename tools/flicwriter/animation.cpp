/*
 * Builds a File from pictures by encoding the first one whole and each later one as its change
 * from the picture before. The pictures are compared with one another, so their order matters, and
 * the width and height come from the first.
 */
#include "flicwriter/animation.h"

#include "flicwriter/encode.h"

namespace flicwriter {

namespace {

Frame change(const Picture& before, const Picture& after, const Mix& mix) {
    Frame frame;
    frame.delay = after.delay;
    if (auto c = color(mix.palette_chunk, before.palette, after.palette, false)) {
        frame.chunks.push_back(std::move(*c));
    }
    std::optional<Chunk> image;
    switch (mix.changes) {
        case Changes::byte_run:
            // byte_run and fli_copy always encode the whole image, so equality is tested here; the
            // delta encoders report it themselves by returning nothing.
            if (before.image != after.image) image = byte_run(after.image);
            break;
        case Changes::fli_copy:
            if (before.image != after.image) image = fli_copy(after.image);
            break;
        case Changes::delta_fli:
            image = delta_fli(before.image, after.image);
            break;
        case Changes::delta_flc:
            image = delta_flc(before.image, after.image);
            break;
    }
    if (image) frame.chunks.push_back(std::move(*image));
    return frame;
}

}  // namespace

File make_animation(const std::vector<Picture>& pictures, const Mix& mix, std::uint32_t speed) {
    File file;
    file.type = mix.type;
    file.speed = speed;
    // Without pictures the file has only its type and speed.
    if (pictures.empty()) return file;
    file.width = static_cast<std::uint16_t>(pictures[0].image.width);
    file.height = static_cast<std::uint16_t>(pictures[0].image.height);

    Frame first;
    first.delay = pictures[0].delay;
    first.chunks.push_back(*color(mix.palette_chunk, {}, pictures[0].palette, true));
    first.chunks.push_back(mix.changes == Changes::fli_copy ? fli_copy(pictures[0].image)
                                                            : byte_run(pictures[0].image));
    file.frames.push_back(std::move(first));
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        file.frames.push_back(change(pictures[i - 1], pictures[i], mix));
    }
    // With a single picture this compares it with itself, so the ring frame carries no image
    // chunk.
    if (mix.ring) file.ring = change(pictures.back(), pictures.front(), mix);
    return file;
}

}  // namespace flicwriter
