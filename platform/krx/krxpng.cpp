/*
 * Turns RGB565 pixels into a complete PNG file in memory and, on request, writes it to disk. The
 * pixels are widened to 8-bit RGB rows, compressed in one go with zlib, and wrapped in the
 * signature and the three chunks IHDR, IDAT and IEND. The surface writer passes its fields to the
 * file writer, which encodes the whole picture before it opens the file, so bad arguments leave an
 * existing file untouched. No state is kept between calls.
 */
#include "platform/krx/krxpng.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

static const uint8_t _krxPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG numbers are big-endian: 0x01020304 is appended as the bytes 1, 2, 3, 4 on any machine.
static void _krxPngPut32(std::vector<uint8_t> *out, uint32_t value)
{
    out->push_back((uint8_t)(value >> 24));
    out->push_back((uint8_t)(value >> 16));
    out->push_back((uint8_t)(value >> 8));
    out->push_back((uint8_t)value);
}

// One chunk: length, type, data, CRC of type and data.
static void _krxPngChunk(std::vector<uint8_t> *out, const char *type, const uint8_t *data, size_t size)
{
    _krxPngPut32(out, (uint32_t)size);
    // Kept as an index, not a pointer, because the inserts below may move the vector's storage. It
    // lies after the length, which the CRC must not cover.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    if (size > 0)
        out->insert(out->end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out->data() + start, (uInt)(out->size() - start));
    _krxPngPut32(out, (uint32_t)crc);
}

void KRXPngExpand565(uint16_t pixel, uint8_t *red, uint8_t *green, uint8_t *blue)
{
    // A 5-bit 16 becomes 128 | 4 = 132, so the full 0..255 range is reached, which a plain shift
    // would end at 248.
    uint32_t r = (pixel >> 11) & 0x1F;
    uint32_t g = (pixel >> 5) & 0x3F;
    uint32_t b = pixel & 0x1F;
    *red = (uint8_t)((r << 3) | (r >> 2));
    *green = (uint8_t)((g << 2) | (g >> 4));
    *blue = (uint8_t)((b << 3) | (b >> 2));
}

int32_t KRXPngEncode565(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch,
                        std::vector<uint8_t> *out)
{
    if (pixels == nullptr || out == nullptr || width < 1 || height < 1 || width > 65535 || height > 65535 ||
        pitch < 2 * width)
        return 0;

    // The raw image: each row a filter byte (0, none) and width RGB triples.
    size_t rowBytes = 1 + 3 * (size_t)width;
    std::vector<uint8_t> raw(rowBytes * (size_t)height);
    for (int32_t y = 0; y < height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * (size_t)pitch);
        uint8_t *dst = raw.data() + (size_t)y * rowBytes;
        *dst++ = 0;
        for (int32_t x = 0; x < width; x++) {
            KRXPngExpand565(row[x], &dst[0], &dst[1], &dst[2]);
            dst += 3;
        }
    }

    // The worst-case size goes in and compress2 replaces it with the real one, so the IDAT chunk
    // takes packedSize and not packed.size().
    uLongf packedSize = compressBound((uLong)raw.size());
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), (uLong)raw.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;

    uint8_t header[13];
    header[0] = (uint8_t)(width >> 24);
    header[1] = (uint8_t)(width >> 16);
    header[2] = (uint8_t)(width >> 8);
    header[3] = (uint8_t)width;
    header[4] = (uint8_t)(height >> 24);
    header[5] = (uint8_t)(height >> 16);
    header[6] = (uint8_t)(height >> 8);
    header[7] = (uint8_t)height;
    header[8] = 8;    // bits per channel
    header[9] = 2;    // colour type: RGB
    header[10] = 0;   // compression: deflate
    header[11] = 0;   // filter method 0
    header[12] = 0;   // not interlaced

    // Cleared only now, so a refused size or a failed compression leaves the caller's content
    // alone.
    out->clear();
    out->insert(out->end(), _krxPngSignature, _krxPngSignature + sizeof(_krxPngSignature));
    _krxPngChunk(out, "IHDR", header, sizeof(header));
    _krxPngChunk(out, "IDAT", packed.data(), packedSize);
    _krxPngChunk(out, "IEND", nullptr, 0);
    return 1;
}

int32_t KRXPngWrite565(const char *path, const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    if (path == nullptr)
        return 0;
    std::vector<uint8_t> file;
    if (!KRXPngEncode565(pixels, width, height, pitch, &file))
        return 0;
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr)
        return 0;
    size_t written = std::fwrite(file.data(), 1, file.size(), f);
    int closed = std::fclose(f);
    // Buffered bytes may fail to reach the disk as late as fclose, so its result counts too. An
    // incomplete file is removed.
    if (written != file.size() || closed != 0) {
        std::remove(path);
        return 0;
    }
    return 1;
}

int32_t KRXPngWriteSurface(const char *path, const KRXSurface_t *surface)
{
    if (surface == nullptr)
        return 0;
    return KRXPngWrite565(path, surface->pixels, surface->width, surface->height, surface->pitch);
}
