// The GUI's picture files: 16-bit TGA pictures and the files that wrap one
// (animation strips ".ANI", cursor files ".cur", font files), read from the
// resource archive (or the block archive, or the disk) and copied into
// off-screen surfaces in the display's pixel format.
//
// The TGA form the game reads (and tools/resbuild/tgawrite writes):
//
//   bytes 0-17  the header (offsets TGA_* below, int16 values little-endian)
//   then        the image id (idLength bytes) and the colour map
//               (2 x colourMapLength bytes), both skipped
//   then        width x height 16-bit little-endian pixels, the bottom row
//               first (origin at the lower left), each row left to right;
//               a pixel holds blue in bits 0-4, green in bits 5-9 and red in
//               bits 10-14 (TGA_PIXEL_*), bit 15 is not used.
//
// Every channel is widened to 8 bits (x 8) and narrowed to the display's
// channel (GDisplayPixelFormat) when it is copied.
//
// Damaged files: every file is checked against its size before anything is
// read from it. A missing member ends the program through the assertion path
// with "<file name>: missing picture: not in the resource archive" (a member
// the archive cannot give back whole with "<file name>: damaged picture:
// ..."), a picture that is not 16-bit ends it
// with "TGA file is not 16 bit!"; a size that does not agree with the data
// present (a header cut short, an image id or colour map that runs past the
// file, pixel rows missing, a width or height below 1, a strip's frame grid
// or a cursor's frames that do not fit the picture) ends it with
// "<file name>: damaged picture: <what is wrong>". The game's own archive is
// checked by the builder, so such files are never expected; nothing is ever
// read beyond a file's end. When an assertion handler returns (only while the
// program is already ending) the load fails: 0 is returned and the surface
// keeps the pixels it had.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/scratch.h"
#include "platform/krx/krx.h"

// ---------------------------------------------------------------------------
// The TGA header (18 bytes): byte offsets of its fields.

#define TGA_HEADER_SIZE 18
#define TGA_ID_LENGTH 0            // uint8: bytes of the image id after the header
#define TGA_COLOUR_MAP_TYPE 1      // uint8
#define TGA_IMAGE_TYPE 2           // uint8: TGA_TYPE_TRUE_COLOUR is the only one copied
#define TGA_COLOUR_MAP_FIRST 3     // int16
#define TGA_COLOUR_MAP_LENGTH 5    // int16: entries of the colour map (2 bytes each here)
#define TGA_COLOUR_MAP_BITS 7      // uint8
#define TGA_X_ORIGIN 8             // int16
#define TGA_Y_ORIGIN 10            // int16
#define TGA_WIDTH 12               // int16
#define TGA_HEIGHT 14              // int16
#define TGA_BITS_PER_PIXEL 16      // uint8: 16
#define TGA_DESCRIPTOR 17          // uint8: bits 4-5 the origin corner

#define TGA_TYPE_TRUE_COLOUR 2     // uncompressed true colour
#define TGA_ORIGIN_MASK 0x30
#define TGA_ORIGIN_SHIFT 4
#define TGA_ORIGIN_AT_LOWER_LEFT 0 // ((descriptor & 0x30) >> 4) of a bottom-up picture

// The 16-bit pixel of the file.
#define TGA_PIXEL_BYTES 2
#define TGA_PIXEL_CHANNEL_BITS 5
#define TGA_PIXEL_CHANNEL_MAX 0x1F
#define TGA_PIXEL_BLUE_SHIFT 0
#define TGA_PIXEL_GREEN_SHIFT 5
#define TGA_PIXEL_RED_SHIFT 10

// The header's fields as read (TGAHeader).
typedef struct TGAHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint8_t colourMapBits;
    int16_t colourMapFirst;
    int16_t colourMapLength;
    int16_t xOrigin;
    int16_t yOrigin;
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
} TGAHeader;

// ---------------------------------------------------------------------------
// The files that wrap a TGA: a 16-byte header of int16 values, then a whole
// TGA picture.

#define DDUI_WRAP_HEADER_SIZE 16

#pragma pack(push, 4)

// Animation strip (".ANI"): the frames lie in a grid of stripWidth /
// frameWidth columns, left to right, then top to bottom.
typedef struct DduiAniHeader_t {
    int16_t frameHeight;   // bytes 0-1
    int16_t frameWidth;    // bytes 2-3
    int16_t frameCount;    // bytes 4-5
    int16_t unused6;       // bytes 6-7, not read
    int16_t stripWidth;    // bytes 8-9: the picture's width
    int16_t stripHeight;   // bytes 10-11: the picture's height
    int16_t unused12;      // bytes 12-15, not read
    int16_t unused14;
} DduiAniHeader_t;

// Cursor file (".cur"): the frames are stacked from top to bottom, each
// height / frameCount rows high.
typedef struct DduiCursorHeader_t {
    int16_t hotSpotX;      // bytes 0-1: the hot spot within the image
    int16_t hotSpotY;      // bytes 2-3
    int16_t frameCount;    // bytes 4-5: at least 1
    int16_t frameDelay;    // bytes 6-7: milliseconds per frame, at least 1
    int16_t width;         // bytes 8-9: the image's width
    int16_t height;        // bytes 10-11: the height of all frames together
    int16_t spare12;       // bytes 12-15, not read
    int16_t spare14;
} DduiCursorHeader_t;

#pragma pack(pop)

static_assert(sizeof(DduiAniHeader_t) == DDUI_WRAP_HEADER_SIZE, "the strip header is 16 bytes");
static_assert(offsetof(DduiAniHeader_t, frameCount) == 4, "DduiAniHeader_t.frameCount");
static_assert(offsetof(DduiAniHeader_t, stripWidth) == 8, "DduiAniHeader_t.stripWidth");
static_assert(offsetof(DduiAniHeader_t, stripHeight) == 10, "DduiAniHeader_t.stripHeight");
static_assert(sizeof(DduiCursorHeader_t) == DDUI_WRAP_HEADER_SIZE, "the cursor header is 16 bytes");
static_assert(offsetof(DduiCursorHeader_t, frameDelay) == 6, "DduiCursorHeader_t.frameDelay");
static_assert(offsetof(DduiCursorHeader_t, width) == 8, "DduiCursorHeader_t.width");
static_assert(offsetof(DduiCursorHeader_t, height) == 10, "DduiCursorHeader_t.height");

// A loaded animation strip: the file's name (owned copy, from MemoryAllocUI),
// its header, and the scratch surface holding the whole picture (created on
// the first load, refilled by reading the file again after a loss).
typedef struct DduiAniFile_t {
    char *name;
    DduiAniHeader_t header;
    ScratchSurface_t *scratch;
    KRXSurface_t *surface;
} DduiAniFile_t;

// A loaded cursor, in the caller's storage: curFile is the owned copy of the
// file name (MemoryAllocUI; NULL for an empty slot), then the header, the
// scratch surface of all frames (refilled by reading the file again) and its
// surface, whose colour key is the picture's top-left pixel.
typedef struct DduiMouseCursor_t {
    char *curFile;
    DduiCursorHeader_t header;
    ScratchSurface_t *scratch;
    KRXSurface_t *surface;
} DduiMouseCursor_t;

// ---------------------------------------------------------------------------
// The display's pixel format

// Each channel: its largest value (the mask shifted down), its loss (8 minus
// its number of bits) and its bit position in a pixel.
typedef struct DduiPixelFormat_t {
    uint8_t blueMax;
    uint8_t greenMax;
    uint8_t redMax;
    uint8_t blueLoss;
    uint8_t greenLoss;
    uint8_t redLoss;
    uint8_t blueShift;
    uint8_t greenShift;
    uint8_t redShift;
} DduiPixelFormat_t;

// The display's format, derived from the primary surface when the display
// starts (all zero before).
extern DduiPixelFormat_t GDisplayPixelFormat;

// Derives the format from the surface's masks; returns 1 (0, out untouched,
// for a surface the library does not describe).
int32_t dduiGuiFileGetPixelFormat(KRXSurface_t *surface, DduiPixelFormat_t *out);

// ---------------------------------------------------------------------------
// A TGA picture in memory

#define DDUI_GUIFILE_TGA 0      // a plain picture: dduiGuiFileReadTga frees the buffer
#define DDUI_GUIFILE_FONT 2     // a font's glyph sheet (the caller frees)
#define DDUI_GUIFILE_CURSOR 3   // a cursor's frames (the caller frees)
#define DDUI_GUIFILE_STRIP 4    // an animation strip (the caller frees)

typedef struct DduiGuiFile_t {
    int32_t kind;       // DDUI_GUIFILE_*
    void *image;        // the TGA file, its header first
    int32_t size;       // its length in bytes
    DduiRect_t rect;     // {0, 0, width, height} of the picture
} DduiGuiFile_t;

// Reads the TGA header of a file of size bytes. 1, or 0 when the file is
// shorter than the header (h untouched).
int32_t dduiGuiFileReadTgaHeader(const void *file, int32_t size, TGAHeader *h);

// Checks a TGA file of size bytes against its header (see "Damaged files"
// above; name is the file the messages name). 1 when it can be read; else the
// assertion path, and 0 when the handler returns.
int32_t dduiGuiFileCheckTga(const char *name, const void *file, int32_t size);

// The message of a member that UnzipLoadFile could not give (code, its
// result), about a file of the kind what ("picture", "font file"):
// "<name>: missing <what>: not in the resource archive" for a member the
// archive lacks, "<name>: damaged <what>: <why>" for one it cannot give
// back whole. Into out (size bytes, always terminated).
void dduiGuiFileFormatLoadFailure(char *out, size_t size, const char *name, const char *what, int code);

// Reads a whole picture - a member of the resource archive (UnzipLoadFile),
// or a named block of the open block archive or a file on disk
// (ArcLoadBlock) - into a buffer of the UI pool, checks it and fills gfile:
// kind DDUI_GUIFILE_TGA, image, size and rect. A missing file ends the
// program with "<name>: missing picture: ..." naming where it was looked
// for. 1, or 0 (gfile untouched) when an assertion handler returned.
int32_t dduiGuiFileReadTgaFromArchive(const char *name, DduiGuiFile_t *gfile);
int32_t dduiGuiFileReadTgaFromDisk(const char *name, DduiGuiFile_t *gfile);

// Copies the picture's pixels into the surface (locked for the copy): surface
// row r takes file row height - 1 - r, converted to GDisplayPixelFormat; only
// what lies inside the surface is written. Pictures of another image type
// than TGA_TYPE_TRUE_COLOUR leave the surface as it was. For a plain picture
// (kind DDUI_GUIFILE_TGA) the buffer is freed and image cleared. Asserts
// "gfile != NULL", "gfile->image != NULL", "TGA file is not 16 bit!" and the
// lower-left origin. Returns 1 (0 after an assertion whose handler returned).
int32_t dduiGuiFileReadTga(KRXSurface_t *surface, DduiGuiFile_t *gfile);

// An animation strip: name copied into wrapped->name, then the file read
// (dduiGuiFileLoadImageData). 1, or 0 when the scratch surface was refused.
int32_t dduiGuiFileLoadImage(const char *name, DduiAniFile_t *wrapped);
// Reads the strip wrapped->name: header copied, the TGA copied into the
// scratch surface (created on the first load at the picture's size, with the
// refill that reads the file again), colour key from the top-left pixel.
// Besides the TGA checks the header must agree with the picture: frame width,
// height and count at least 1, strip width and height within the picture, and
// the frame grid (frameCount frames in rows of stripWidth / frameWidth) within
// the strip. 1, or 0 when the scratch surface was refused.
int32_t dduiGuiFileLoadImageData(DduiAniFile_t *wrapped);

// A cursor file: curFile becomes a copy of name (a previous one is freed),
// then the file is read (dduiGuiFileLoadCursorData). Returns 1, 0 when the
// scratch surface was refused.
int32_t dduiGuiFileLoadCursor(const char *name, DduiMouseCursor_t *cursor);
// Reads the cursor file cursor->curFile: header copied, the TGA copied into
// the scratch surface (created on the first load at the picture's size, with
// the refill that reads the file again), colour key from the top-left pixel.
// Besides the TGA checks: frame count and frame delay at least 1, width and
// height at least 1 and within the picture, at least one row per frame.
int32_t dduiGuiFileLoadCursorData(DduiMouseCursor_t *cursor);
