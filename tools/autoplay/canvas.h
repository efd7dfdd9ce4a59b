// A small RGB565 drawing surface for the pictures autoplay writes: points,
// filled rectangles, rings and lines, clipped to the picture.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

// Packs 8-bit channels into the 16-bit values that the shapes below hand to Plot, dropping the low
// bits: Rgb(14, 16, 26) keeps 1, 4 and 3, which gives 0x0883.
inline uint16_t Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return (uint16_t)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Borrows the pixel vector, which must hold width * height entries, row by row. Fill, Ring and
// Line write through Plot alone, so its bounds test is what clips them.
struct Canvas {
    std::vector<uint16_t> *pixels;
    int32_t width;
    int32_t height;

    void Plot(int32_t x, int32_t y, uint16_t colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            (*pixels)[(size_t)y * (size_t)width + (size_t)x] = colour;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour)
    {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                Plot(x, y, colour);
    }
    // Every pixel whose distance from (cx, cy) lies in [inner, outer].
    void Ring(int32_t cx, int32_t cy, int32_t inner, int32_t outer, uint16_t colour)
    {
        for (int32_t y = -outer; y <= outer; y++) {
            for (int32_t x = -outer; x <= outer; x++) {
                // Squared distances avoid a root; outer must not exceed 32767, or the sum at the
                // corners overflows.
                int32_t d = x * x + y * y;
                if (d <= outer * outer && d >= inner * inner)
                    Plot(cx + x, cy + y, colour);
            }
        }
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour)
    {
        int32_t dx = abs(x1 - x0);
        int32_t dy = -abs(y1 - y0);
        int32_t sx = x0 < x1 ? 1 : -1;
        int32_t sy = y0 < y1 ? 1 : -1;
        int32_t error = dx + dy;
        for (;;) {
            Plot(x0, y0, colour);
            if (x0 == x1 && y0 == y1)
                return;
            // Taken once for both tests, so one pass can step diagonally: (0,0) to (3,1) plots
            // (0,0), (1,0), (2,1), (3,1).
            int32_t twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
};
