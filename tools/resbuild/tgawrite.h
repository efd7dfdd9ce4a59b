// The resource builder's writer of the game's pictures: uncompressed 16-bit
// true-colour TGA files (image type 2, 18-byte header, no image id, no colour
// map, origin at the lower left) as the game's picture reader takes them.
#pragma once

#include <cstdint>
#include <vector>

// pixels: width x height values in the display's RGB565 form, row 0 = the
// TOP row of the picture (the writer stores the rows bottom-up, as the
// lower-left origin wants). The 16-bit pixel layout of the file is the
// writer's and reader's shared choice (see TGA_PIXEL_* in the reader).
std::vector<uint8_t> TgaEncode16(int32_t width, int32_t height, const uint16_t *pixels);
