// Drawing contexts: where a widget draws.
//
// A context places a widget's top-left corner at an origin on the target
// surface and clips everything drawn through it to a rectangle of that
// surface (the part of the screen being redrawn, narrowed to the widget).
// The gdc functions take coordinates relative to the origin, translate and
// clip them, and call the surface primitives of lib/gui/draw.h.
//
// Contexts are allocated per use and freed with dduiGdcDestroy; they own
// nothing. One shared scratch surface, which only grows, serves as the
// intermediate surface for blended images and clipped text.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "platform/krx/krx.h"

struct ScratchSurface_t;
struct DduiImage_t;
struct DduiTextDef_t;

typedef struct DduiGdc_t {
    int32_t originX;       // where the context's (0, 0) lies on the surface
    int32_t originY;
    int32_t width;         // the area the context was made for (0 on a whole surface)
    int32_t height;
    DduiRect_t clip;       // surface coordinates; nothing outside is drawn
    KRXSurface_t *surface; // the target
} DduiGdc_t;

// ---------------------------------------------------------------------------
// Contexts

// A context on the whole surface: origin 0, 0, size 0, clip {0, 0, surface
// width, surface height}.
DduiGdc_t *dduiGdcCreate(KRXSurface_t *surface);
// A context on the same surface at (x, y) of gdc with the given size; its
// clip is gdc's clip narrowed to that area (possibly empty or inverted,
// which clips everything).
DduiGdc_t *dduiGdcCreateChild(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t width, int32_t height);
void dduiGdcDestroy(DduiGdc_t *gdc);   // NULL is ignored
void dduiGdcGetClip(DduiGdc_t *gdc, DduiRect_t *outRect);
// rect in surface coordinates.
void dduiGdcSetClip(DduiGdc_t *gdc, DduiRect_t rect);
// Narrows the clip to {x, y, x + width, y + height} in context coordinates.
void dduiGdcIntersectClip(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t width, int32_t height);
void dduiGdcGetOrigin(DduiGdc_t *gdc, DduiPoint_t *outPoint);
KRXSurface_t *dduiGdcGetSurface(DduiGdc_t *gdc);

// The shared scratch surface, at least width x height, cleared to 0 with its
// colour key 0. NULL when the library refuses the surface.
ScratchSurface_t *dduiGdcGetScratch(int32_t width, int32_t height);
// Releases the shared scratch surface (the display does it before it
// releases every scratch surface at shut-down).
void dduiGdcReleaseScratch(void);

// ---------------------------------------------------------------------------
// Drawing through a context (context coordinates). Each returns 1 when
// something was drawn, 0 when everything was clipped away.

// Fills rect with a display pixel value.
int32_t dduiGdcFillRect(DduiGdc_t *gdc, DduiRect_t rect, uint32_t pixel);
// Outlines rect with four solid lines in an RGB colour: (left, top) to
// (right, top), (left, top) to (left, bottom), (right, top) to (right,
// bottom), (left, bottom) to (right, bottom); end points are not drawn.
int32_t dduiGdcDrawRect(DduiGdc_t *gdc, DduiRect_t rect, uint32_t rgb);
// A clipped line, dashed by onLength and offLength (0 and 0: solid).
int32_t dduiGdcDrawLine(DduiGdc_t *gdc, uint16_t onLength, uint16_t offLength, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, uint32_t rgb);
// A circle outline centred at (x, y), clipped only to the surface.
int32_t dduiGdcDrawCircle(DduiGdc_t *gdc, int32_t x, int32_t y, int32_t radius, uint32_t rgb);
// The current frame of an image with its top-left corner at (x, y), with
// the image's blend level and transparency.
int32_t dduiGdcDrawImage(DduiGdc_t *gdc, int32_t x, int32_t y, DduiImage_t *image);
// Clears to 0 every pixel of rect where the image's current frame is not
// its key colour.
int32_t dduiGdcDrawImageMask(DduiGdc_t *gdc, DduiImage_t *image, DduiRect_t rect);
// A whole scratch surface, opaque.
int32_t dduiGdcBlitScratch(DduiGdc_t *gdc, int32_t x, int32_t y, ScratchSurface_t *scratch);
// srcRect of a scratch surface, colour-keyed.
int32_t dduiGdcBlitScratchPart(DduiGdc_t *gdc, int32_t x, int32_t y, ScratchSurface_t *scratch,
                               DduiRect_t srcRect);
// The first characters of text (n is their count plus one, as the font
// renderer counts) in the font, colour and draw mode of a text definition,
// clipped: a block of the definition's rectangle size at (x, y).
int32_t dduiGdcDrawTextDef(DduiGdc_t *gdc, DduiTextDef_t *textDef, const char *text, int32_t x, int32_t y,
                           int32_t n);
// A whole string in the definition's font and colour, plain mode, not
// clipped to the context.
int32_t dduiGdcDrawString(DduiGdc_t *gdc, DduiTextDef_t *textDef, const char *text, int32_t x, int32_t y);

// ---------------------------------------------------------------------------
// Clipping (surface coordinates, all in and out)

// 1 when part of the line lies in the clip; the ends are moved onto it.
int32_t dduiGdcClipLine(DduiGdc_t *gdc, int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
// 1 when part of a blit of srcRect to (x, y) is visible; trims the point and
// the source rectangle (the result may be empty).
int32_t dduiGdcClipBlit(DduiGdc_t *gdc, int32_t *x, int32_t *y, DduiRect_t *srcRect);
