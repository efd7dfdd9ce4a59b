// Images: the pictures that widgets show.
//
// A picture is read once, into a cache entry (DduiImageData_t) keyed by its
// file name and counted by reference, however many widgets show it. A widget
// holds an image handle (DduiImage_t): one reference to the entry, the frame
// it shows, and its own blend level and transparency.
//
// Pictures come from the resource archive (".TGA" pictures and ".ANI"
// animation strips) or through the block archive or the disk (".TGA" only,
// dduiImageCreateFromDisk). Extensions are compared without regard to case;
// names are compared exactly. The colour key of every picture is its top-left
// pixel. Every picture lives in a scratch surface (lib/gui/scratch.h) that is
// refilled from its file after the display was lost.
//
// Frames: a plain picture is one frame of its whole size; a strip's frames lie
// in a grid of stripWidth / frameWidth columns, left to right, then top to
// bottom: frame f is {(f mod columns) x frameWidth, (f div columns) x
// frameHeight} wide and high as one frame.
//
// A missing file, a name without "." or with an extension other than the ones
// above, and a damaged file end the program through the assertion path with
// the name (see lib/gui/guifile.h); a picture whose surface the library
// refuses gives no image (NULL). Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/guifile.h"
#include "lib/gui/scratch.h"
#include "platform/krx/krx.h"

// Blend levels: DDUI_IMAGE_BLEND_PLAIN draws the picture as it is; 1 to 99
// darken it to that percentage; 0 and below blend it over what lies below
// with the weight -level percent.
#define DDUI_IMAGE_BLEND_PLAIN 100

// The first size of the cache's array; it doubles when full.
#define DDUI_IMAGE_CACHE_FIRST_SLOTS 8

// One cached picture.
typedef struct DduiImageData_t {
    char *name;                  // owned copy: the cache key
    KRXSurface_t *surface;       // all pixels of the file
    ScratchSurface_t *scratch;
    DduiRect_t sourceRect;        // {0, 0, picture (or strip) width, height}
    int32_t refCount;
    DduiAniFile_t strip;         // an animation strip's file (empty for a plain picture)
    int16_t frameHeight;
    int16_t frameWidth;
    int16_t frameCount;
    int16_t stripWidth;
    int16_t stripHeight;
    int32_t loaded;              // 1 once the pixels have been read
} DduiImageData_t;

// An image handle.
typedef struct DduiImage_t {
    char *name;                  // owned copy
    DduiImageData_t *data;       // one reference, held until dduiImageDestroy
    int16_t frame;               // the current frame
    DduiRect_t frameRect;         // the current frame's rectangle in the data's surface
    int32_t blend;               // DDUI_IMAGE_BLEND_PLAIN at creation
    int32_t transparent;         // 1: drawn with the surface's colour key
    float scaleY;
    float scaleX;
} DduiImage_t;

// ---------------------------------------------------------------------------
// Image handles

// A handle for a ".TGA" or ".ANI" member of the resource archive, through the
// cache: frame 0, blend 100, not transparent, scale 1.0. Asserts
// "image != NULL" when the handle cannot be allocated; NULL when the cache
// gives no data.
DduiImage_t *dduiImageCreate(const char *name);
// The same for a ".TGA" picture read with ArcLoadBlock: a named block of the
// open block archive, or a whole file on disk when none is open.
DduiImage_t *dduiImageCreateFromDisk(const char *name);
// Releases the handle's reference and frees it. NULL is ignored.
void dduiImageDestroy(DduiImage_t *image);

// The next frame, frame 0 after the last; returns the new frame.
int32_t dduiImageNextFrame(DduiImage_t *image);
// Shows frame `frame`: 0, or the frame count when the frame is not one of the
// image's (at or beyond the count, or negative), which changes nothing.
int32_t dduiImageSetFrame(DduiImage_t *image, int32_t frame);
int32_t dduiImageGetFrameCount(DduiImage_t *image);
// The current frame's rectangle into *outRect; returns the image's data (NULL,
// outRect untouched, for a NULL image).
DduiImageData_t *dduiImageGetRect(DduiImage_t *image, DduiRect_t *outRect);
// The surface that holds the image's pixels (NULL for a NULL image).
KRXSurface_t *dduiImageGetSurface(DduiImage_t *image);
// The frame's width x scaleX (height x scaleY), truncated.
int32_t dduiImageGetScaledWidth(DduiImage_t *image);
int32_t dduiImageGetScaledHeight(DduiImage_t *image);

// transparent = 1.
void dduiImageSetTransparent(DduiImage_t *image);
// transparent = 1 and blend = level.
void dduiImageSetBlend(DduiImage_t *image, int32_t level);
int32_t dduiImageIsTransparent(DduiImage_t *image);
int32_t dduiImageGetBlend(DduiImage_t *image);
const char *dduiImageGetName(DduiImage_t *image);
float dduiImageGetScaleX(DduiImage_t *image);
float dduiImageGetScaleY(DduiImage_t *image);

// ---------------------------------------------------------------------------
// The cache

// The entry of an archive member with its count raised; on a miss a new entry
// is made, loaded (dduiImageLoad), given the count 1 and appended. NULL when
// the picture could not be loaded (nothing is kept then).
DduiImageData_t *dduiImageCacheAcquire(const char *name);
// The same with dduiImageLoadDisk. Both kinds share one list.
DduiImageData_t *dduiImageCacheAcquireDisk(const char *name);
// Lowers the count of the first entry of that name; at 0 its scratch surface
// is released, the entry freed and its slot closed. An unknown name does
// nothing.
void dduiImageCacheRelease(const char *name);
// The number of entries in the cache.
int32_t dduiImageCacheGetCount(void);

// Loads an entry from the resource archive by its name's extension (".TGA" or
// ".ANI") and keys its surface with the top-left pixel. 1, or 0 when the
// scratch surface was refused.
int32_t dduiImageLoad(DduiImageData_t *entry);
// Loads a ".TGA" entry through ArcLoadBlock.
int32_t dduiImageLoadDisk(DduiImageData_t *entry);
