/*
 * Plays a GIF onto one RGB canvas and copies the canvas out after each image. Both read_gif
 * overloads end in read_opened, which lets giflib decode the whole file first and then composes
 * image by image. Each image is drawn, saved as a frame and only then disposed of, so its disposal
 * shows from the next frame on.
 */
#include "gif_input.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "flic/decoder.h"

namespace flicmake {

namespace {

// Closing also frees the saved images and colour tables, so pointers into them last only as long
// as the GifPointer. The error is dropped, as everything has been read by then.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel; black where no image has drawn
};

// The rectangle is cut to the canvas: left -2 with width 5 clears columns 0 to 2. One wholly
// outside clears nothing.
void clear_rect(Canvas& canvas, int left, int top, int width, int height) {
    for (int y = std::max(top, 0); y < std::min(top + height, canvas.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, canvas.width); ++x) {
            const std::size_t at = std::size_t(y) * canvas.width + x;
            canvas.rgb[3 * at] = canvas.rgb[3 * at + 1] = canvas.rgb[3 * at + 2] = 0;
        }
    }
}

// Bytes in memory, handed to giflib as it asks for them.
struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int read_memory(GifFileType* gif, GifByteType* out, int length) {
    Memory& memory = *static_cast<Memory*>(gif->UserData);
    // at never passes size, so the subtraction cannot wrap. Near the end fewer bytes than asked
    // are returned, which giflib takes as a failed read.
    const std::size_t n = std::min(std::size_t(std::max(length, 0)), memory.size - memory.at);
    std::memcpy(out, memory.data + memory.at, n);
    memory.at += n;
    return static_cast<int>(n);
}

using GifPointer = std::unique_ptr<GifFileType, GifCloser>;

// giflib's words for an error; it has none for some refusals (an image of no pixels).
std::string error_text(int error) {
    const char* text = GifErrorString(error);
    return text ? text : "giflib gives no reason";
}

bool read_opened(GifPointer gif, int error, const std::string& path, std::vector<ReadFrame>& frames,
                 std::string& problem) {
    // Without a GifFileType the reason is in error, from the opening; later failures leave theirs
    // in gif->Error.
    if (!gif) {
        problem = path + ": damaged GIF (" + error_text(error) + ")";
        return false;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        problem = path + ": damaged GIF (" + error_text(gif->Error) + ")";
        return false;
    }
    if (gif->ImageCount < 1) {
        problem = path + ": the GIF holds no image";
        return false;
    }
    // Multiplied in 64 bits, as 65535 x 65535 (4294836225) does not fit an int. The sides are
    // tested first, so neither factor is negative.
    if (gif->SWidth < 1 || gif->SHeight < 1 ||
        std::uint64_t(gif->SWidth) * std::uint64_t(gif->SHeight) > flic::kMaxPixels) {
        problem = path + ": the GIF's screen is " + std::to_string(gif->SWidth) + "x" +
                  std::to_string(gif->SHeight) + ", larger than zoetix plays or empty";
        return false;
    }
    Canvas canvas{gif->SWidth, gif->SHeight, {}};
    const std::size_t area = std::size_t(canvas.width) * canvas.height;
    canvas.rgb.assign(3 * area, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        // What holds for an image with no graphics control block: no disposal, no delay and no
        // transparent colour.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &control);
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        const std::string name = path + ", frame " + std::to_string(i + 1);
        if (!colours) {
            problem = name + ": damaged GIF (no colour table)";
            return false;
        }
        // Copied before the image is drawn, and only when it has to be put back, since it costs a
        // whole canvas.
        const Canvas before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : Canvas{};
        for (int y = 0; y < desc.Height; ++y) {
            const int cy = desc.Top + y;
            // An image may reach past the screen; the parts outside are skipped while x and y
            // still count through its own raster.
            if (cy < 0 || cy >= canvas.height) continue;
            for (int x = 0; x < desc.Width; ++x) {
                const int cx = desc.Left + x;
                if (cx < 0 || cx >= canvas.width) continue;
                const int index = image.RasterBits[std::size_t(y) * desc.Width + x];
                // Leaves what earlier images drew. NO_TRANSPARENT_COLOR is -1, which no index
                // equals.
                if (index == control.TransparentColor) continue;
                const std::size_t at = std::size_t(cy) * canvas.width + cx;
                // An index past the table's end, such as 5 in a table of 4 colours, is drawn
                // black.
                if (index < colours->ColorCount) {
                    const GifColorType& c = colours->Colors[index];
                    canvas.rgb[3 * at] = c.Red;
                    canvas.rgb[3 * at + 1] = c.Green;
                    canvas.rgb[3 * at + 2] = c.Blue;
                } else {
                    canvas.rgb[3 * at] = canvas.rgb[3 * at + 1] = canvas.rgb[3 * at + 2] = 0;
                }
            }
        }
        ReadFrame frame;
        frame.name = name;
        frame.width = canvas.width;
        frame.height = canvas.height;
        frame.pixels = canvas.rgb;
        // Delays of 0 and 1 become 10 hundredths; 2 and above stay as they are.
        const int hundredths = control.DelayTime < 2 ? 10 : control.DelayTime;
        frame.time = std::uint64_t(hundredths) * kTicksPerHundredth;
        frames.push_back(std::move(frame));
        // Background disposal clears the image's own rectangle to black and not to the GIF's
        // background colour. The remaining methods leave the canvas as drawn.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            clear_rect(canvas, desc.Left, desc.Top, desc.Width, desc.Height);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    return true;
}

}  // namespace

// Read whole and then opened from memory: giflib gives no reason when a file it opens itself
// ends inside the screen descriptor.
bool read_gif(const std::string& path, std::vector<ReadFrame>& frames, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Some paths open but cannot be read, a directory on Linux for one; without this test they
    // would pass for an empty GIF.
    if (in.bad()) {
        problem = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return read_gif(bytes.data(), bytes.size(), path, frames, problem);
}

bool read_gif(const std::uint8_t* data, std::size_t size, const std::string& name,
              std::vector<ReadFrame>& frames, std::string& problem) {
    // giflib keeps a pointer to this, so it must outlive the GIF, which read_opened takes over and
    // closes before it returns.
    Memory memory{data, size, 0};
    int error = 0;
    GifPointer gif(DGifOpen(&memory, read_memory, &error));
    return read_opened(std::move(gif), error, name, frames, problem);
}

}  // namespace flicmake
