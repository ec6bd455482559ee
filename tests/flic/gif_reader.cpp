/*
 * Reads the whole file through giflib, then paints its images in order onto one RGB screen that
 * starts black and is not cleared between them. A copy of that screen after each image becomes a
 * frame. A failed open or read returns early without frames, whereas a bad colour index sets the
 * error and the walk goes on.
 */
#include "gif_reader.h"

#include <gif_lib.h>

namespace flictest {

GifPlay play_gif(const std::string& path) {
    GifPlay play;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        play.error = GifErrorString(error);
        return play;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        play.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return play;
    }
    play.width = gif->SWidth;
    play.height = gif->SHeight;
    std::vector<std::uint8_t> screen(std::size_t(play.width) * play.height * 3, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // Stays in force for an image without a graphics control block; the zero from the
        // initialiser would make index 0 transparent.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[std::size_t(y) * d.Width + x];
                if (index == control.TransparentColor) continue;
                const int sx = d.Left + x, sy = d.Top + y;
                // Without this, a pixel right of the screen would land in the next row: on a
                // 10-wide screen, (10, 0) and (0, 1) share byte 30.
                if (sx >= play.width || sy >= play.height) continue;
                std::uint8_t* at = &screen[(std::size_t(sy) * play.width + sx) * 3];
                if (map == nullptr || index >= map->ColorCount) {
                    play.error = "image " + std::to_string(i) + ": index outside the colour table";
                    continue;
                }
                at[0] = map->Colors[index].Red;
                at[1] = map->Colors[index].Green;
                at[2] = map->Colors[index].Blue;
            }
        }
        play.frames.push_back(
            {screen, control.DelayTime, control.DisposalMode, image.ImageDesc.ColorMap != nullptr});
    }
    DGifCloseFile(gif, &error);
    return play;
}

}  // namespace flictest
