#pragma once
// The blocks of a GIF89a file, appended as bytes: the screen with its global colour table and
// the loop, a frame's graphic control block, an image descriptor with its local table.

#include <cstdint>
#include <vector>

#include "changed_area.h"

namespace flicdump {

// The bits of the smallest colour table of at least `count` entries (1..8; 2 entries at the
// least).
int table_bits(int count);

// The screen descriptor, the global table of `colours` (0xRRGGBB), and the NETSCAPE2.0 block
// that loops the animation for ever.
void put_screen(std::vector<std::uint8_t>& out, int width, int height,
                const std::vector<std::uint32_t>& colours);

// A frame drawn over the one before ("do not dispose"), shown for `delay` 1/100 s (at most
// 65535), with `transparent` as its transparent index (-1: none).
void put_control(std::vector<std::uint8_t>& out, int delay, int transparent);

// The image descriptor of `area`, with a local table of `colours` when there are any.
void put_image_descriptor(std::vector<std::uint8_t>& out, const Rect& area,
                          const std::vector<std::uint32_t>& colours);

inline constexpr std::uint8_t kTrailer = 0x3B;

}  // namespace flicdump
