#include "tools/resbuild/tgawrite.h"

#include "lib/gui/guifile.h"
#include "platform/os/osbytes.h"

// The largest side a TGA header holds (an int16 the game reads signed).
#define TGA_WRITE_MAX_SIDE 32767

std::vector<uint8_t> TgaEncode16(int32_t width, int32_t height, const uint16_t *pixels)
{
    std::vector<uint8_t> file;
    if (pixels == nullptr || width < 1 || height < 1 || width > TGA_WRITE_MAX_SIDE || height > TGA_WRITE_MAX_SIDE)
        return file;
    file.assign(TGA_HEADER_SIZE + (size_t)width * (size_t)height * TGA_PIXEL_BYTES, 0);
    uint8_t *p = file.data();
    p[TGA_ID_LENGTH] = 0;
    p[TGA_COLOUR_MAP_TYPE] = 0;
    p[TGA_IMAGE_TYPE] = TGA_TYPE_TRUE_COLOUR;
    LeWrite16(p + TGA_WIDTH, (uint16_t)width);
    LeWrite16(p + TGA_HEIGHT, (uint16_t)height);
    p[TGA_BITS_PER_PIXEL] = 16;
    // No attribute bits, the origin at the lower left.
    p[TGA_DESCRIPTOR] = TGA_ORIGIN_AT_LOWER_LEFT << TGA_ORIGIN_SHIFT;

    // RGB565 to the file's 5-5-5: green loses its lowest bit.
    uint8_t *out = p + TGA_HEADER_SIZE;
    for (int32_t row = height - 1; row >= 0; row--) {
        const uint16_t *in = pixels + (size_t)row * (size_t)width;
        for (int32_t x = 0; x < width; x++, out += TGA_PIXEL_BYTES) {
            uint32_t v = in[x];
            uint32_t red = (v >> 11) & 0x1F;
            uint32_t green = (v >> 6) & 0x1F;
            uint32_t blue = v & 0x1F;
            LeWrite16(out, (uint16_t)(red << TGA_PIXEL_RED_SHIFT | green << TGA_PIXEL_GREEN_SHIFT |
                                      blue << TGA_PIXEL_BLUE_SHIFT));
        }
    }
    return file;
}
