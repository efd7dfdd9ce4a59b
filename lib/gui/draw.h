// Surface primitives of the GUI toolkit: blits, fills, darkening, blending,
// masking, lines and circles on the 16-bit surfaces of the rendering
// library, and the rectangle helpers every widget and screen uses.
//
// Everything here works in surface coordinates; the drawing contexts
// (lib/gui/gdc.h) translate and clip widget coordinates before they come
// here. Two colour conventions meet: fills take a ready display pixel
// value, lines and circles take an RGB colour 0x00BBGGRR (red in the low
// byte) that is converted with the display's pixel format
// (GDisplayPixelFormat).
//
// Drawing primitives return 1; operations that have nothing to draw return
// 0. Every primitive stays inside the surfaces it is given, whatever the
// rectangles say. Main thread only, except that the mouse-cursor thread
// blits its own surfaces with dduiDrawBlit under the cursor lock.
#pragma once

#include <cstdint>

#include "platform/krx/krx.h"

// A rectangle {left, top, right, bottom}; right and bottom are one past the
// last column and row. The same record as the rendering library's, so that
// rectangles pass straight to its blits and fills.
typedef KRXRect_t DduiRect_t;

typedef struct DduiPoint_t {
    int32_t x;
    int32_t y;
} DduiPoint_t;

// ---------------------------------------------------------------------------
// Blits and fills

// Copies srcRect of source to (x, y) of destination, colour-keyed with the
// source's key when transparent is non-zero. Nothing (0) for a NULL
// destination or source, or an empty source rectangle.
int32_t dduiDrawBlit(KRXSurface_t *destination, int32_t x, int32_t y, KRXSurface_t *source, DduiRect_t srcRect,
                     int32_t transparent);
// Copies srcRect of source into dstRect of destination, scaled when the
// sizes differ.
int32_t dduiDrawStretch(KRXSurface_t *destination, DduiRect_t dstRect, KRXSurface_t *source, DduiRect_t srcRect);
// Fills {x, y, x + width, y + height} with 0; nothing unless width and
// height are positive.
int32_t dduiDrawClear(KRXSurface_t *surface, int32_t x, int32_t y, int32_t width, int32_t height);
// Fills the rectangle (NULL: the whole surface) with a display pixel value.
int32_t dduiDrawFill(KRXSurface_t *surface, const DduiRect_t *rect, uint32_t pixel);
// The same by writing the pixel into the locked surface (the font
// renderer's way); nothing for an empty height.
int32_t dduiDrawFillSoft(KRXSurface_t *surface, const DduiRect_t *rect, uint32_t pixel);

// ---------------------------------------------------------------------------
// Pixel arithmetic (kFilter 0..100, 100 = unchanged)

// Darkens every pixel of rect that is not the key value to kFilter percent
// (per channel (f x c) >> 10 with f = kFilter x 1024 / 100).
int32_t dduiDrawDim(KRXSurface_t *surface, DduiRect_t rect, int32_t kFilter, uint32_t key);
// Mixes, for every position of dstRect's size, the source pixel at the same
// position from the source's top-left corner with the destination pixel at
// dstRect's corner plus the position: source weight kFilter percent,
// destination weight 100 - kFilter. The result goes into the source; source
// pixels equal to the source's top-left pixel (its key) are left alone.
int32_t dduiDrawBlend(KRXSurface_t *source, KRXSurface_t *destination, DduiRect_t dstRect, int32_t kFilter);
// Clears to 0 every destination pixel of dstRect whose source pixel
// (counted from srcRect's corner) is not the source's top-left pixel.
int32_t dduiDrawMask(KRXSurface_t *destination, DduiRect_t dstRect, KRXSurface_t *source, DduiRect_t srcRect);

// ---------------------------------------------------------------------------
// Lines and circles (RGB colours)

// A line from (x1, y1) towards (x2, y2), the end point itself not drawn;
// dashed with onLength pixels drawn and offLength skipped (0 and 0: solid).
// The leftmost column and the top and bottom rows of the surface are never
// drawn.
int32_t dduiDrawLine(KRXSurface_t *surface, uint16_t onLength, uint16_t offLength, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, uint32_t rgb);
// A circle outline around (cx, cy), midpoint algorithm, each point drawn
// only inside the surface.
int32_t dduiDrawCircle(KRXSurface_t *surface, int32_t cx, int32_t cy, int32_t radius, uint32_t rgb);

// ---------------------------------------------------------------------------
// Pixels and colour keys

// 1 when the pixel at (x, y) equals the surface's top-left pixel (0 outside
// the surface).
int32_t dduiDrawIsKeyPixel(KRXSurface_t *surface, int32_t x, int32_t y);
// The display pixel of an RGB colour 0x00BBGGRR: each channel scaled to its
// maximum in GDisplayPixelFormat and placed at its shift.
uint32_t dduiDrawRgbToPixel(uint32_t rgb);
// The top-left pixel, read under the surface lock (0 for a surface that
// cannot be locked).
uint16_t dduiSurfaceGetCornerPixel(KRXSurface_t *surface);
// Makes the top-left pixel the surface's colour key.
int32_t dduiSurfaceSetKeyFromCorner(KRXSurface_t *surface);

// ---------------------------------------------------------------------------
// Rectangles

// 1 when left < x < right and top < y < bottom (a point on the edge is out).
int32_t dduiRectContainsPoint(DduiRect_t rect, int32_t x, int32_t y);
// 1 when the intersection has a width and a height of at least 0, so
// rectangles that only touch overlap.
int32_t dduiRectsOverlap(DduiRect_t a, DduiRect_t b);
// {larger left, larger top, smaller right, smaller bottom}; may be empty or
// inverted.
void dduiRectIntersect(DduiRect_t a, DduiRect_t b, DduiRect_t *outRect);
