// Bitmap fonts: the glyph table, metrics, glyph and string drawing, the grey
// levels and colour variants of colourable fonts, and the font files.
//
// A font file (a member of the resource archive) is a 20-byte header, one
// int16 file width per glyph and a complete 16-bit TGA picture, the glyph
// sheet, whose five rows of `height` pixels hold the glyphs of the glyph
// table (fontglyphs.h, which says which characters and rows they are).
// Cells lie left to right from x = 0, each as wide as its file width. A cell
// has a one-pixel border on its left and top; the glyph's pixels are the
// drawn width x (height - 1) pixels from (cell x + 1, cell y + 1). The drawn
// width is the file width - 1, except for the first glyph of rows 1 to 4
// (10, 36, 62 and 94), whose drawn width is the file width and after which
// their row's cells start one pixel further right.
//
// Plain fonts keep their sheet in a scratch surface (colour key: its top-left
// pixel) and are blitted from it, or recoloured glyph by glyph. Colourable
// fonts keep their sheet as a map of grey levels (the alpha set) and are
// drawn in any RGB colour: each grey level scales the colour, through one
// precomputed pixel table per colour (a colour variant).
//
// Loading checks the file against itself before anything is drawn from it:
// the glyph count (1 to 120), the widths (at least 1, every cell inside the
// sheet's width), the rows of the sheet against the height, the sheet's
// width against the header's (colourable fonts), and the TGA picture against
// the file's size. A damaged font file ends the program through the
// assertion path with "<name>: damaged font file: <what is wrong>" (the game's
// own archive is checked by the builder, so it never is), a missing one with
// "<name>: missing font file: not in the resource archive"; when the handler
// returns, the load fails and the font stays empty.
//
// Colours are RGB 0x00BBGGRR unless a comment says "display pixel". Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gui/fontglyphs.h"
#include "platform/krx/krx.h"

struct ScratchSurface_t;
struct DduiGuiFile_t;

#define DDUI_FONT_HEADER_SIZE 20
// Characters a text run or a measured or drawn piece may hold, terminator
// included.
#define DDUI_FONT_LARGE_STRING_BUFFER 4196
// The most characters dduiFontDrawString draws.
#define DDUI_FONT_STRING_MAX 255
// Grey levels of a colourable font: level 0 (transparent) and at most one per
// grey value of a 5-bit channel.
#define DDUI_FONT_MAX_LEVELS 33

// Draw modes (dduiFontGetDrawMode).
#define DDUI_FONT_MODE_PLAIN 0   // colourable: the current colour; plain: as the sheet has it
#define DDUI_FONT_MODE_COLOUR 1  // in the given colour
#define DDUI_FONT_MODE_BOX 2     // a box behind the text
#define DDUI_FONT_MODE_BOX_COLOUR 3

// ---------------------------------------------------------------------------
// Records

#pragma pack(push, 4)
// The file's header, copied as it stands.
typedef struct DduiFontHeader_t {
    uint8_t height;        // 0: row height of the sheet and line height
    int8_t spacing;        // 1: added to every glyph's width
    int8_t spaceWidth;     // 2
    int8_t lineGap;        // 3: added to the height between lines
    uint8_t unused4[2];    // 4-5
    int16_t glyphCount;    // 6-7: at most 120
    int16_t sheetWidth;    // 8-9: row length of a colourable font's grey-level map
    uint8_t unused10[6];   // 10-15
    uint8_t colourable;    // 16: non-zero for a grey-level font
    uint8_t unused17[3];   // 17-19
} DduiFontHeader_t;
#pragma pack(pop)
static_assert(sizeof(DduiFontHeader_t) == DDUI_FONT_HEADER_SIZE, "the font header is 20 bytes");
static_assert(offsetof(DduiFontHeader_t, glyphCount) == 6, "DduiFontHeader_t.glyphCount");
static_assert(offsetof(DduiFontHeader_t, sheetWidth) == 8, "DduiFontHeader_t.sheetWidth");
static_assert(offsetof(DduiFontHeader_t, colourable) == 16, "DduiFontHeader_t.colourable");

typedef struct DduiGlyph_t {
    int16_t width;  // drawn width
    int16_t x;      // the cell's left
    int16_t y;      // the cell's top: row x height
} DduiGlyph_t;

// One colour of a colourable font: the display pixel of every grey level.
typedef struct DduiFontColour_t {
    uint16_t pixels[DDUI_FONT_MAX_LEVELS];
    int32_t rgb;
} DduiFontColour_t;

// The grey-level data of a colourable font.
typedef struct DduiAlphaSet_t {
    uint8_t *map;                            // one level index per sheet pixel, rows of the sheet width
    int16_t levels[DDUI_FONT_MAX_LEVELS];    // intensity in percent per level; level 0 = 0
    DduiFontColour_t *colours;               // the colour variants
    int32_t levelCount;                      // levels in use, level 0 included
    int32_t colourCount;                     // colour variants
    int32_t currentColour;                   // RGB of mode 0; white 0xFFFFFF at load
    int32_t colourCapacity;                  // entries allocated in colours
    int32_t mapWidth;                        // the map's size (the sheet's)
    int32_t mapHeight;
} DduiAlphaSet_t;

typedef struct DduiFont_t {
    DduiFontHeader_t header;
    char *name;                              // owned copy of the member name
    DduiGlyph_t glyphs[DDUI_FONT_MAX_GLYPHS];
    ScratchSurface_t *scratch;               // plain fonts: the sheet (refilled by reloading)
    KRXSurface_t *surface;                   // its surface
    DduiAlphaSet_t *alphaSet;                // colourable fonts
} DduiFont_t;

// ---------------------------------------------------------------------------
// Characters and metrics

// Character classes of a code page byte (the low 8 bits of ch): letters,
// digits and the 32 ASCII punctuation characters; the space characters are
// 9 to 13 and 32. Codes from 128 up belong to no class.
int32_t dduiFontIsSpaceChar(int32_t ch);
// 1 for a character that is looked up as a glyph: a letter, digit or
// punctuation character, or one of 17-21, 133, 150, 153, 161, 169, 174, 183,
// 191, 196, 199, 214, 220, 223, 224, 226, 228, 231, 232, 233, 234, 238, 239,
// 241, 244, 246, 252.
int32_t dduiFontIsGlyphChar(int32_t ch);
// The glyph index of a character (the order above); -1 when it has none
// (133, 150, 153, 169 and 174 are glyph characters without a glyph).
int32_t dduiFontGlyphIndex(int32_t ch);
// 1 when the font draws the character as a glyph: a glyph index below the
// font's glyph count.
int32_t dduiFontHasGlyph(const DduiFont_t *font, int32_t ch);

// The height (asserts "font != NULL").
int32_t dduiFontGetHeight(const DduiFont_t *font);
int32_t dduiFontGetLineGap(const DduiFont_t *font);
int32_t dduiFontGetSpaceWidth(const DduiFont_t *font);
int32_t dduiFontIsColourable(const DduiFont_t *font);
// A glyph character: spacing + drawn width, -1 when the font has no glyph for
// it; a space character other than newline: the space width; else -1.
int32_t dduiFontGetCharWidth(const DduiFont_t *font, int32_t ch);
// The sum over the text of spacing + drawn width for glyph characters and
// the space width for space characters other than newline (other characters
// count 0); a glyph character the font has no glyph for ends the sum.
int32_t dduiFontGetStringWidth(const DduiFont_t *font, const char *text);
// The same over at most n characters; 0 for n <= 0. Asserts
// "n < DDUI_FONT_LARGE_STRING_BUFFER".
int32_t dduiFontGetStringWidthN(const DduiFont_t *font, const char *text, int32_t n);
// The same as dduiFontGetStringWidthN without its limit on n (the text
// layout measures pieces of any length).
int32_t dduiFontMeasureN(const DduiFont_t *font, const char *text, int32_t n);
// The width of the text's first line as word wrap cuts it for maxWidth:
// characters are added as above; a newline or a glyph character without
// glyph ends it with the width so far; once the width exceeds maxWidth the
// result is the width reached before the last space (0 when there was none).
int32_t dduiFontGetFitWidth(const DduiFont_t *font, const char *text, int32_t maxWidth);
// Text flags to a draw mode: 0x40 and 0x20 give 3, 0x40 alone 1, 0x20 alone
// 2, neither 0.
int32_t dduiFontGetDrawMode(int32_t flags);

// ---------------------------------------------------------------------------
// Drawing (surface coordinates)

// Draws at most n - 1 characters of text at (x, y) (callers pass the count
// plus one; n = 0 draws nothing; asserts "n <= DDUI_FONT_LARGE_STRING_BUFFER").
// Mode 2 first fills {x, y, x + width, y + height - 1} with colour taken as a
// display pixel, width = that of the text up to its first newline. A glyph
// advances the pen by drawn width + spacing; carriage return (13) returns to
// x one line lower (height + line gap); other space characters, newline
// included, advance by the space width; a glyph character without glyph ends
// the drawing. Returns 1 (0 for a NULL font, text or surface).
int32_t dduiFontDrawStringN(DduiFont_t *font, int32_t x, int32_t y, const char *text, int32_t mode, int32_t colour,
                            KRXSurface_t *surface, int32_t n);
// The same for the whole text, at most 255 characters.
int32_t dduiFontDrawString(DduiFont_t *font, int32_t x, int32_t y, const char *text, int32_t mode, int32_t colour,
                           KRXSurface_t *surface);
// One glyph at (x, y). Mode 0: a colourable font in its current colour, a
// plain font blitted from its sheet with the sheet's colour key. Modes 1-3:
// a colourable font in colour, a plain font recoloured
// (dduiFontRenderGlyphSolid).
int32_t dduiFontDrawGlyph(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t mode, int32_t colour,
                          KRXSurface_t *surface);
// A colourable glyph in rgb through the shared glyph scratch surface: every
// grey level becomes the colour variant's pixel, transparent pixels the
// scratch's key (its top-left pixel).
int32_t dduiFontRenderGlyphColour(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t rgb,
                                  KRXSurface_t *surface);
// A plain glyph recoloured: the cell's top-left pixel is its background, the
// first other pixel (row order) its ink. Every non-background pixel becomes
// rgb's display pixel in mode 1 and black (0) in modes 2 and 3; in mode 2 the
// background pixels take the ink value. Mode 1 blits with the sheet's key,
// modes 2 and 3 opaque.
int32_t dduiFontRenderGlyphSolid(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t mode, int32_t rgb,
                                 KRXSurface_t *surface);
// Adds a colour variant to a colourable font: the pixel of level L is, per
// channel c of rgb, ((c x L% / 100) x channel maximum / 255) at the channel's
// shift (GDisplayPixelFormat). Returns its index, -1 when the font already
// has that colour (or is not colourable). Makes sure the shared glyph scratch
// surface is at least 5 x (height - 1).
int32_t dduiFontAddColour(DduiFont_t *font, int32_t rgb);
// The index of the font's variant of rgb, -1 when it has none.
int32_t dduiFontFindColour(const DduiFont_t *font, int32_t rgb);
// Makes rgb the colour of mode 0 (adding its variant). 1, 0 for a plain font.
int32_t dduiFontSetCurrentColour(DduiFont_t *font, int32_t rgb);

// ---------------------------------------------------------------------------
// Font files

// Copies name into font->name (a previous name is freed) and reads the file
// (dduiGuiFileLoadFontData). A missing member ends the program with "<name>:
// missing font file: ...". 1, or 0 when the load failed (font left empty).
int32_t dduiGuiFileLoadFont(const char *name, DduiFont_t *font);
// Reads the member font->name: the header is copied, the glyph table built
// row by row from the file widths, then the sheet: a plain font copies the
// TGA into its scratch surface (created on the first load at the TGA's size,
// refilled by reloading the font; colour key from the top-left pixel), a
// colourable font builds its alpha set. 1, or 0.
int32_t dduiGuiFileLoadFontData(DduiFont_t *font);
// Builds the alpha set of a colourable font from its TGA sheet: nothing (0)
// unless the picture is 16-bit; it must be of type 2 (else the assertion
// "0") and lower-left (asserted). A plain sheet already present is released.
// Rows are read bottom-up into top-down map rows; a pixel whose three 5-bit
// channels are equal is a grey whose map byte is the index of its level
// (levels 1, 2, ... in the order first met), any other pixel gets 0. Each
// level's intensity is its value x 100 / the largest grey value. No colour
// variants; current colour 0xFFFFFF.
int32_t dduiGuiFileBuildAlphaSet(DduiFont_t *font, DduiGuiFile_t *gfile);
// Checks a whole font file of size bytes (the rules at the top of this file).
// 1 when it can be loaded; else 0 with the reason in error (at most
// errorSize bytes, terminated), without any assertion.
int32_t dduiFontCheckFile(const void *file, int32_t size, char *error, size_t errorSize);

// Releases everything a font holds (sheet, alpha set, name) and empties it.
void dduiFontRelease(DduiFont_t *font);
// Releases the shared glyph scratch surface (before the display releases
// every scratch surface at shut-down; it is made again when needed).
void dduiFontReleaseGlyphScratch(void);
