// The surfaces of the rendering library: 16-bit RGB565 pixel arrays.
//
// The record is the library's own; the game reaches it only through the
// library's functions (the handle type KRXSurface_t*). The 3D rasteriser and
// the blitters of the library share it.
#pragma once

#include <cstdint>

#define KRX_BITS_PER_PIXEL 16
#define KRX_RED_MASK 0xF800u
#define KRX_GREEN_MASK 0x07E0u
#define KRX_BLUE_MASK 0x001Fu

struct KRXSurface_t {
    int32_t width;
    int32_t height;
    int32_t pitch;           // bytes from one row to the next (>= 2 x width)
    uint16_t *pixels;        // RGB565, row 0 first
    int32_t hasColorKey;     // 1 when colorKey is set
    uint16_t colorKey;       // pixel value skipped by transparent blits
    uint16_t pad;
    int32_t lockCount;
    int32_t lost;            // set by the test hook that plays a surface loss
    int32_t isPrimary;       // the visible surface of the flip chain
    KRXSurface_t *backBuffer;  // the primary's attached back buffer, else NULL
    int32_t ownsPixels;
};

// A pixel of the surface at (x, y); the caller has checked the bounds.
inline uint16_t *KRXSurfacePixel(KRXSurface_t *s, int32_t x, int32_t y)
{
    return (uint16_t *)((uint8_t *)s->pixels + (intptr_t)y * s->pitch) + x;
}
