// The glyph table of the game's bitmap fonts: which code page characters a
// font file holds, in the order of its glyphs, and the rows of the glyph
// sheet they sit in. The font loader (font.h) and the resource builder's font
// compiler both read it, so a font file always means the same characters.
//
// The sheet holds the glyphs in five rows:
//   row 0  glyphs 0-9     "1" to "9", then "0"
//   row 1  glyphs 10-35   "A" to "Z"
//   row 2  glyphs 36-61   "a" to "z"
//   row 3  glyphs 62-93   the 32 ASCII punctuation characters
//   row 4  glyphs 94-119  accented letters, the symbols 17-21 and signs
// A glyph's file width is its drawn width + 1, except for the first glyph of
// rows 1 to 4, whose file width is its drawn width.
#pragma once

#include <cstdint>

// Glyphs of the table; a font file holds at most these.
#define DDUI_FONT_MAX_GLYPHS 120
#define DDUI_FONT_SHEET_ROWS 5

// The code page byte of every glyph, in glyph order.
inline constexpr uint8_t DduiFontGlyphCodes[DDUI_FONT_MAX_GLYPHS] = {
    // row 0: the digits, zero last
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    // row 1
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U',
    'V', 'W', 'X', 'Y', 'Z',
    // row 2
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u',
    'v', 'w', 'x', 'y', 'z',
    // row 3: the punctuation
    96, 45, 61, 92, 91, 93, 59, 39, 44, 46, 47, 126, 33, 64, 35, 36, 37, 94, 38, 42, 40, 41, 95, 43, 124,
    123, 125, 58, 34, 60, 62, 63,
    // row 4: accented letters, the symbols 17-21 and the Spanish and middle signs
    228, 226, 224, 234, 232, 233, 239, 238, 246, 244, 252, 241, 199, 231, 196, 214, 220, 223, 17, 18, 19, 20,
    21, 191, 161, 183,
};

// The first glyph of each sheet row.
inline constexpr int32_t DduiFontRowStarts[DDUI_FONT_SHEET_ROWS] = {0, 10, 36, 62, 94};

// The sheet row of a glyph: 0 to 4.
constexpr int32_t DduiFontGlyphRow(int32_t glyph)
{
    int32_t row = 0;
    while (row + 1 < DDUI_FONT_SHEET_ROWS && glyph >= DduiFontRowStarts[row + 1])
        row++;
    return row;
}

// 1 for the first glyph of rows 1 to 4 (its drawn width is its file width).
constexpr bool DduiFontIsRowStart(int32_t glyph)
{
    return glyph > 0 && DduiFontRowStarts[DduiFontGlyphRow(glyph)] == glyph;
}

// The drawn width of a glyph of that file width; the next cell of the row
// starts one pixel after the drawn pixels.
constexpr int32_t DduiFontDrawnWidth(int32_t glyph, int32_t fileWidth)
{
    return DduiFontIsRowStart(glyph) ? fileWidth : fileWidth - 1;
}
