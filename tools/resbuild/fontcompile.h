// The resource builder's font compiler: the game's bitmap fonts rasterised
// with FreeType from TrueType faces, written in the game's font file layout
// (the runtime reader is lib/gui/font.h).
//
// A font file is a 20-byte header (height, spacing, space width, line gap,
// glyph count, sheet width, colourable flag), one int16 file width per glyph
// and a complete 16-bit TGA picture: the glyph sheet. The sheet holds the 120
// glyphs of the glyph table (lib/gui/fontglyphs.h) in its five rows of
// `height` pixels.
// A cell is a one-pixel border column and row (background) followed by the
// glyph's drawn width x (height - 1) pixels. The file width of a glyph is its
// drawn width + 1, except for the first glyph of rows 1 to 4 (10, 36, 62 and
// 94), whose file width is its drawn width; cells follow each other from
// x = 0 without gaps.
//
// Two kinds of sheet:
//   plain       two colours: the background (black, also the colour key, as
//               it is the sheet's top-left pixel) and the font's ink colour;
//               glyphs are rendered in monochrome so that the runtime can
//               recolour every ink pixel.
//   colourable  grey levels: the background is magenta (not a grey, so it
//               reads back as transparent) and the ink is one of
//               FONT_GREY_LEVELS greys of equal 5-bit channels, coverage
//               15/15 being white. The runtime scales a colour by the grey's
//               share of the brightest grey of the sheet.
//
// The source of the game's fonts is the list data/fonts/fonts.txt (format in
// data/README.md). Output is reproducible for one FreeType version: the same
// list and faces give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/gui/fontglyphs.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define FONT_GLYPH_COUNT DDUI_FONT_MAX_GLYPHS
#define FONT_HEADER_SIZE 20
#define FONT_SHEET_ROWS DDUI_FONT_SHEET_ROWS
#define FONT_MIN_PIXEL_SIZE 6
#define FONT_MAX_PIXEL_SIZE 64
#define FONT_GREY_LEVELS 15               // ink greys of a colourable sheet
#define FONT_BACKGROUND_PLAIN 0x0000u     // RGB565 black
#define FONT_BACKGROUND_COLOURABLE 0xF81Fu  // RGB565 magenta
#define FONT_LIST_NAME "fonts.txt"

// The code page byte of each glyph, in glyph order: the glyph table.
inline constexpr const uint8_t *FontGlyphCodes = DduiFontGlyphCodes;

// The Unicode character drawn as glyph `glyph` (0-119): the code page's
// character of its byte, and for the bytes 17 to 21 (glyphs 112-116), which
// the code page leaves to the font, the symbols the game uses them for:
// 17 a left-pointing triangle, 18 a right-pointing one, 19 up, 20 down and
// 21 a star.
uint32_t FontGlyphCodePoint(int glyph);

// The 5-bit grey value of ink level q (1 to FONT_GREY_LEVELS), and the level
// of a FreeType coverage value 0-255 (0: background).
int FontGreyValue(int level);
int FontGreyLevelOfCoverage(int coverage);

// One font of the list.
struct FontDef_t {
    std::string member;     // the archive member, e.g. "kelv15.fnt"
    std::string family;     // the face's family file stem, e.g. "DejaVuSerif"
    int bold = 0;           // weight: 0 regular ("<family>.ttf"), 1 bold ("<family>-Bold.ttf")
    int pixelSize = 0;      // the em size in pixels
    int colourable = 0;     // 1 grey-level sheet, 0 plain
    uint32_t ink = 0xFFFFFF;  // plain fonts: the ink colour, 0x00BBGGRR
    int spacing = 0;        // added to every glyph's width
    int spaceWidth = -1;    // -1: the face's advance of the space
    int lineGap = 0;        // added to the height between lines
    std::string ttfPath;    // the face
    std::string fallbackPath;  // the face for characters the first lacks ("" none)
    std::string where;      // "data/fonts/fonts.txt:12", for messages
};

// A font ready to be written: metrics, file widths and the sheet.
struct FontImage_t {
    int height = 0;
    int spacing = 0;
    int spaceWidth = 0;
    int lineGap = 0;
    int colourable = 0;
    std::vector<int16_t> widths;  // file widths, glyph order
    int sheetWidth = 0;
    int sheetHeight = 0;
    std::vector<uint16_t> sheet;  // RGB565, sheetWidth x sheetHeight, top row first
};

// Where a glyph's cell lies, from the file widths (the rule above).
struct FontCell_t {
    int x;            // the cell's left (its border column)
    int y;            // the cell's top (its border row): row x height
    int drawnWidth;   // glyph pixels from x + 1
};
// The cells of every glyph of widths (at most 120) for a font of that height.
std::vector<FontCell_t> FontLayoutCells(const std::vector<int16_t> &widths, int height);

// Parses the font list. Relative face folders are taken from baseFolder (the
// list's own folder). 1, or 0 with "name:line: ..." messages (every fault).
int FontParseList(const SrcFile_t &file, const std::string &baseFolder, std::vector<FontDef_t> *defs,
                  std::vector<std::string> *errors);

// Rasterises one font. 1, or 0 with the reason (a face that cannot be read, a
// character that neither face has, a font too tall or too wide for the file).
int FontRasterise(const FontDef_t &def, FontImage_t *image, std::string *error);

// The font file of an image (header, widths, TGA sheet).
std::vector<uint8_t> FontEncodeFile(const FontImage_t &image);

// The builder's step: reads <folder>/fonts.txt and appends one member per
// font. Other files in the folder are refused. 1, or 0 with messages.
int FontCompileFolder(const std::string &folder, const std::string &displayFolder,
                      std::vector<ResMember_t> *members, std::vector<std::string> *errors);
