// PNG pictures of RGB565 pixels, for people to look at what was drawn.
//
// The picture is 8-bit RGB (colour type 2), not interlaced, every row with
// filter 0, all image data in one zlib stream in one IDAT chunk. A 5- or
// 6-bit channel is widened by repeating its top bits (31 -> 255, 63 -> 255).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/krx/krxsurface.h"

// The PNG file of width x height pixels read at pitch bytes per row into out
// (replacing its content). 1, or 0 for a size outside 1..65535 or a pitch
// below 2 x width.
int32_t KRXPngEncode565(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch,
                        std::vector<uint8_t> *out);
// The same written to a file; 0 when it cannot be written.
int32_t KRXPngWrite565(const char *path, const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch);
// A whole surface as a PNG file.
int32_t KRXPngWriteSurface(const char *path, const KRXSurface_t *surface);

// One RGB565 pixel as 8-bit channels, the widening the writer uses.
void KRXPngExpand565(uint16_t pixel, uint8_t *red, uint8_t *green, uint8_t *blue);
