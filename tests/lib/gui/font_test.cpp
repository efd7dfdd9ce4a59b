// Fonts and text layout: font files made by the resource builder's font
// compiler (hand-made sheets of known pixels, and faces rasterised with
// FreeType), packed into an archive and loaded through the registry; the
// glyph table, metrics, glyphs drawn plain and in colours, the grey levels,
// damaged files each refused with its message, and the text layout: word
// wrap, newlines, alignment, styled runs (and malformed ones drawn as plain
// text), the line table and drawing into a scratch surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/font.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"
#include "platform/krx/krxpng.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/tgawrite.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Member = std::pair<std::string, Bytes>;

#define FONT_ARCHIVE_PATH "fonts_test.res"

const uint16_t PAPER = 0x0841;        // what the target holds before drawing
const uint16_t PLAIN_INK = 0xF800;    // the hand-made plain font's ink (red)
const int32_t RED = 0x0000FF;         // RGB 0x00BBGGRR
const int32_t GREEN = 0x00FF00;
const int32_t BLUE = 0xFF0000;
const int32_t WHITE = 0xFFFFFF;

// ---------------------------------------------------------------------------
// Hand-made fonts: every glyph's area is an empty top row, then ink on every
// pixel of the remaining rows. A colourable sheet has its second glyph row in
// grey 15 and the rest in grey 31 (white).

struct HandShape {
    int colourable = 1;
    int uniform = 1;   // every drawn width 3; else 2 to 4 by glyph
    int height = 7;
    int spacing = 1;
    int space = 4;
    int gap = 2;
    int count = FONT_GLYPH_COUNT;
};

const int GREY_HALF = 15;  // 15 x 100 / 31 = 48 percent
const int GREY_FULL = 31;

uint16_t Grey565(int v)
{
    return (uint16_t)((v << 11) | (v << 6) | v);
}

std::vector<int16_t> HandWidths(const HandShape &shape)
{
    std::vector<int16_t> widths((size_t)shape.count);
    for (int g = 0; g < shape.count; g++) {
        bool rowStart = g == 10 || g == 36 || g == 62 || g == 94;
        int drawn = shape.uniform ? 3 : 2 + g % 3;
        widths[(size_t)g] = (int16_t)(rowStart ? drawn : drawn + 1);
    }
    return widths;
}

FontImage_t HandFont(const HandShape &shape)
{
    FontImage_t image;
    image.height = shape.height;
    image.spacing = shape.spacing;
    image.spaceWidth = shape.space;
    image.lineGap = shape.gap;
    image.colourable = shape.colourable;
    image.widths = HandWidths(shape);
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, shape.height);
    for (const FontCell_t &c : cells)
        image.sheetWidth = std::max(image.sheetWidth, c.x + 1 + c.drawnWidth);
    image.sheetHeight = FONT_SHEET_ROWS * shape.height;
    const uint16_t background = shape.colourable ? FONT_BACKGROUND_COLOURABLE : FONT_BACKGROUND_PLAIN;
    image.sheet.assign((size_t)image.sheetWidth * image.sheetHeight, background);
    for (const FontCell_t &c : cells) {
        for (int row = 2; row < shape.height; row++) {
            uint16_t ink = !shape.colourable ? PLAIN_INK : Grey565(row == 2 ? GREY_HALF : GREY_FULL);
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                image.sheet[(size_t)(c.y + row) * image.sheetWidth + x] = ink;
        }
    }
    return image;
}

Bytes HandFile(const HandShape &shape)
{
    return FontEncodeFile(HandFont(shape));
}

HandShape Plain()
{
    HandShape s;
    s.colourable = 0;
    return s;
}

HandShape Varied(int colourable)
{
    HandShape s;
    s.colourable = colourable;
    s.uniform = 0;
    return s;
}

// The run font of the layout tests: wider steps and taller lines.
HandShape RunFontShape()
{
    HandShape s;
    s.spacing = 3;
    s.height = 9;
    return s;
}

// The display pixel of rgb at a level's percentage, as the colour variants
// compute it for RGB565.
uint16_t Scaled(int32_t rgb, int pct)
{
    uint32_t r = ((uint32_t)rgb & 0xFF) * pct / 100 * 31 / 255;
    uint32_t g = (((uint32_t)rgb >> 8) & 0xFF) * pct / 100 * 63 / 255;
    uint32_t b = (((uint32_t)rgb >> 16) & 0xFF) * pct / 100 * 31 / 255;
    return (uint16_t)(r << 11 | g << 5 | b);
}

const int PCT_HALF = GREY_HALF * 100 / GREY_FULL;

std::string Literal(const std::string &text)
{
    std::string pattern;
    for (char c : text) {
        if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr)
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    return pattern;
}

std::vector<std::string> gFontFailures;
int RecordFontFailure(const char *file, int line, const char *text)
{
    gFontFailures.push_back(text != nullptr ? text : "");
    return 0;
}

// Every test: the memory pools, an open headless device (the display's
// device handle and pixel format), the scratch list, a registry of 25
// fonts, a target surface of 200 x 100 filled with PAPER, and an archive of
// the members a test names.
class FontTest : public testing::Test {
protected:
    int32_t device = 0;
    KRXSurface_t *target = nullptr;

    void SetUp() override
    {
        if (MemUIPool == nullptr)
            MemoryInit();
        OsAssertSetHandler(nullptr);
        gFontFailures.clear();
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        ASSERT_EQ(KRXGetOpenDevice(), 0) << "a test before this one left the device open";
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        ASSERT_NE(device, 0);
        GDisplayDevice = device;
        target = KRXCreateSurface(device, 200, 100, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(dduiGuiFileGetPixelFormat(target, &GDisplayPixelFormat), 1);
        Clear();
        dduiScratchInitialize();
        dduiFontMgrInit(25);
    }

    void TearDown() override
    {
        OsAssertSetHandler(nullptr);
        dduiFontMgrShutdown();
        dduiGdcReleaseScratch();
        EXPECT_EQ(dduiScratchGetCount(), 0) << "scratch surfaces left";
        dduiScratchReleaseAll();
        UnzipCloseArchive();
        KRXTerminate();
        GDisplayDevice = 0;
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    }

    void Open(const std::vector<Member> &members)
    {
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen(FONT_ARCHIVE_PATH, members), "");
    }

    // The usual archive: a colourable and a plain hand font, the varied
    // ones and the run font.
    void OpenHandFonts()
    {
        Open({{"hand.fnt", HandFile(HandShape())},
              {"plain.fnt", HandFile(Plain())},
              {"varied.fnt", HandFile(Varied(1))},
              {"pvaried.fnt", HandFile(Varied(0))},
              {"run.fnt", HandFile(RunFontShape())}});
    }

    void Clear(KRXSurface_t *s = nullptr)
    {
        KRXBltFill(s != nullptr ? s : target, nullptr, PAPER, 16);
    }

    uint16_t Px(int32_t x, int32_t y, KRXSurface_t *s = nullptr)
    {
        return *KRXSurfacePixel(s != nullptr ? s : target, x, y);
    }

    // The columns of row y that hold anything but PAPER.
    std::string Ink(int32_t y, int32_t from = 0, int32_t to = 40, KRXSurface_t *s = nullptr)
    {
        std::string line;
        for (int32_t x = from; x < to; x++)
            line.push_back(Px(x, y, s) == PAPER ? '.' : '#');
        return line;
    }

    DduiFont_t *Font(const char *name)
    {
        DduiFont_t *font = dduiFontMgrGet(name);
        EXPECT_NE(font, nullptr) << name;
        return font;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Characters, glyph table and metrics

TEST(FontChars, GlyphIndexFollowsTheSheetOrder)
{
    EXPECT_EQ(dduiFontGlyphIndex('1'), 0);
    EXPECT_EQ(dduiFontGlyphIndex('9'), 8);
    EXPECT_EQ(dduiFontGlyphIndex('0'), 9);
    EXPECT_EQ(dduiFontGlyphIndex('A'), 10);
    EXPECT_EQ(dduiFontGlyphIndex('a'), 36);
    EXPECT_EQ(dduiFontGlyphIndex('`'), 62);
    EXPECT_EQ(dduiFontGlyphIndex('-'), 63);
    EXPECT_EQ(dduiFontGlyphIndex('?'), 93);
    EXPECT_EQ(dduiFontGlyphIndex(228), 94);
    EXPECT_EQ(dduiFontGlyphIndex(17), 112);
    EXPECT_EQ(dduiFontGlyphIndex(21), 116);
    EXPECT_EQ(dduiFontGlyphIndex(183), 119);
    EXPECT_EQ(dduiFontGlyphIndex((char)228), 94);  // a signed char works as its byte
    // The runtime's order is the compiler's.
    for (int g = 0; g < FONT_GLYPH_COUNT; g++)
        EXPECT_EQ(dduiFontGlyphIndex(FontGlyphCodes[g]), g);
    // Glyph characters without a glyph, and characters of no class.
    for (int c : {133, 150, 153, 169, 174}) {
        EXPECT_EQ(dduiFontIsGlyphChar(c), 1) << c;
        EXPECT_EQ(dduiFontGlyphIndex(c), -1) << c;
    }
    for (int c : {(int)' ', 128, 200, 255, 1, 16, 22}) {
        EXPECT_EQ(dduiFontIsGlyphChar(c), 0) << c;
        EXPECT_EQ(dduiFontGlyphIndex(c), -1) << c;
    }
    for (int c : {9, 10, 11, 12, 13, 32})
        EXPECT_EQ(dduiFontIsSpaceChar(c), 1) << c;
    for (int c : {0, 8, 14, 31, 160, (int)'a'})
        EXPECT_EQ(dduiFontIsSpaceChar(c), 0) << c;
    EXPECT_EQ(dduiFontGetDrawMode(0x40 | 0x20), 3);
    EXPECT_EQ(dduiFontGetDrawMode(0x41), 1);
    EXPECT_EQ(dduiFontGetDrawMode(0x22), 2);
    EXPECT_EQ(dduiFontGetDrawMode(0x0F), 0);
}

TEST_F(FontTest, LoadBuildsTheGlyphTableFromTheFileWidths)
{
    OpenHandFonts();
    DduiFont_t *font = Font("varied.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(dduiFontGetHeight(font), 7);
    EXPECT_EQ(font->header.glyphCount, 120);
    EXPECT_EQ(font->header.spacing, 1);
    EXPECT_EQ(font->header.spaceWidth, 4);
    EXPECT_EQ(font->header.lineGap, 2);
    EXPECT_EQ(dduiFontIsColourable(font), 1);
    EXPECT_STREQ(font->name, "varied.fnt");
    // The compiler's cells are the runtime's, glyph for glyph.
    std::vector<FontCell_t> cells = FontLayoutCells(HandWidths(Varied(1)), 7);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        EXPECT_EQ(font->glyphs[g].x, cells[(size_t)g].x) << g;
        EXPECT_EQ(font->glyphs[g].y, cells[(size_t)g].y) << g;
        EXPECT_EQ(font->glyphs[g].width, cells[(size_t)g].drawnWidth) << g;
    }
    // By the rule: glyph 10's file width 3 is its drawn width, and glyph
    // 11 (file width 5, drawn 4) starts one pixel after it.
    EXPECT_EQ(font->glyphs[10].x, 0);
    EXPECT_EQ(font->glyphs[10].width, 3);
    EXPECT_EQ(font->glyphs[11].x, 4);
    EXPECT_EQ(font->glyphs[11].width, 4);
    EXPECT_EQ(font->glyphs[12].x, 9);
    EXPECT_EQ(font->glyphs[12].width, 2);
    EXPECT_EQ(font->glyphs[1].x, 3);
    EXPECT_EQ(font->glyphs[36].y, 14);
    EXPECT_EQ(font->glyphs[119].y, 28);
    // A plain font keeps its sheet in a scratch surface, keyed by its
    // top-left pixel; a colourable one its grey levels.
    EXPECT_EQ(font->scratch, nullptr);
    ASSERT_NE(font->alphaSet, nullptr);
    DduiFont_t *plain = Font("pvaried.fnt");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->surface, nullptr);
    EXPECT_EQ(plain->alphaSet, nullptr);
    uint16_t key = 0xABCD;
    EXPECT_EQ(KRXGetChromaKey(plain->surface, &key), 1);
    EXPECT_EQ(key, FONT_BACKGROUND_PLAIN);
}

TEST_F(FontTest, CharAndStringWidths)
{
    OpenHandFonts();
    DduiFont_t *font = Font("hand.fnt");  // every glyph 3 + spacing 1, space 4
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(dduiFontGetCharWidth(font, 'A'), 4);
    EXPECT_EQ(dduiFontGetCharWidth(font, 17), 4);
    EXPECT_EQ(dduiFontGetCharWidth(font, ' '), 4);
    EXPECT_EQ(dduiFontGetCharWidth(font, '\t'), 4);
    EXPECT_EQ(dduiFontGetCharWidth(font, '\r'), 4);
    EXPECT_EQ(dduiFontGetCharWidth(font, '\n'), -1);
    EXPECT_EQ(dduiFontGetCharWidth(font, 133), -1);  // a glyph character without glyph
    EXPECT_EQ(dduiFontGetCharWidth(font, 200), -1);  // no class
    struct {
        const char *text;
        int width;
    } strings[] = {
        {"", 0},           {"AB C", 16},         {"A\nB", 8},   {"A\xC8" "B", 8},
        {"AB\x85" "CD", 8}, {"\x85" "AB", 0},     {"A\rB", 12},  {"\x11\x12\x13", 12},
    };
    for (const auto &s : strings)
        EXPECT_EQ(dduiFontGetStringWidth(font, s.text), s.width) << s.text;
    EXPECT_EQ(dduiFontGetStringWidthN(font, "ABCD", 2), 8);
    EXPECT_EQ(dduiFontGetStringWidthN(font, "ABCD", 10), 16);
    EXPECT_EQ(dduiFontGetStringWidthN(font, "ABCD", 0), 0);
    EXPECT_EQ(dduiFontGetStringWidthN(font, "ABCD", -5), 0);
    EXPECT_EQ(dduiFontGetStringWidthN(font, "AB\x85" "CD", 5), 8);
    std::string longText(5000, 'a');
    EXPECT_EQ(dduiFontGetStringWidthN(font, longText.c_str(), DDUI_FONT_LARGE_STRING_BUFFER - 1), 4195 * 4);
    EXPECT_EQ(dduiFontMeasureN(font, longText.c_str(), 5000), 20000);
    EXPECT_EXIT(dduiFontGetStringWidthN(font, longText.c_str(), DDUI_FONT_LARGE_STRING_BUFFER),
                testing::ExitedWithCode(255), "n < DDUI_FONT_LARGE_STRING_BUFFER");

    // A font of fewer glyphs has none for the later characters.
    HandShape four;
    four.count = 94;
    Open({{"four.fnt", HandFile(four)}});
    DduiFont_t *rows4 = Font("four.fnt");
    ASSERT_NE(rows4, nullptr);
    EXPECT_EQ(dduiFontHasGlyph(rows4, '?'), 1);
    EXPECT_EQ(dduiFontHasGlyph(rows4, 228), 0);
    EXPECT_EQ(dduiFontGetCharWidth(rows4, 228), -1);
    EXPECT_EQ(dduiFontGetStringWidth(rows4, "ab\xE4" "cd"), 8);
}

TEST_F(FontTest, FitWidthCutsTheFirstLineAtItsLastSpace)
{
    OpenHandFonts();
    DduiFont_t *font = Font("hand.fnt");
    ASSERT_NE(font, nullptr);
    struct {
        const char *text;
        int32_t maxWidth;
        int32_t fit;
    } cases[] = {
        {"aaa bbb ccc", 30, 28},   // room for two words and part of the third: the two, no space
        {"aaa bbb ccc", 100, 44},  // all of it
        {"aaa bbb ccc", 28, 28},   // exactly two words: the space after them exceeds
        {"abcdefghij", 20, 0},     // a word longer than the line has no break before it
        {"ab\ncd ef", 100, 8},     // a newline ends the first line
        {"ab\x85" "cd", 100, 8},   // so does a glyph character without glyph
        {"ab \x85" "cd", 3, 0},
        {"", 10, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dduiFontGetFitWidth(font, c.text, c.maxWidth), c.fit) << c.text << " in " << c.maxWidth;
}

// ---------------------------------------------------------------------------
// Drawing glyphs and strings

TEST_F(FontTest, ColourableTextTakesTheColourScaledByLevel)
{
    OpenHandFonts();
    DduiFont_t *font = Font("varied.fnt");
    ASSERT_NE(font, nullptr);
    // "Ag": A is glyph 10 (drawn 3), g glyph 42 (drawn 2); spacing 1.
    ASSERT_EQ(dduiFontGetStringWidth(font, "Ag"), 7);
    for (auto [rgb, y] : {std::pair<int32_t, int32_t>{RED, 10}, {GREEN, 40}}) {
        EXPECT_EQ(dduiFontDrawString(font, 10, y, "Ag", DDUI_FONT_MODE_COLOUR, rgb, target), 1);
        // Top glyph row transparent, then the half grey, then full ink.
        EXPECT_EQ(Ink(y, 8, 20), "............");
        EXPECT_EQ(Ink(y + 1, 8, 20), "..###.##....");
        EXPECT_EQ(Ink(y + 5, 8, 20), "..###.##....");
        EXPECT_EQ(Ink(y + 6, 8, 20), "............");
        EXPECT_EQ(Px(10, y + 1), Scaled(rgb, PCT_HALF));
        EXPECT_EQ(Px(14, y + 1), Scaled(rgb, PCT_HALF));
        EXPECT_EQ(Px(12, y + 3), Scaled(rgb, 100));
        EXPECT_EQ(Px(15, y + 5), Scaled(rgb, 100));
    }
    EXPECT_EQ(Px(10, 11), 0x7000);  // red 255 x 48% -> 14 of 31
    EXPECT_EQ(Px(10, 42), 0x07E0);
    // Mode 0 draws in the font's current colour: white at load, then what
    // the registry sets.
    Clear();
    dduiFontDrawString(font, 0, 0, "A", DDUI_FONT_MODE_PLAIN, RED, target);
    EXPECT_EQ(Px(1, 3), Scaled(WHITE, 100));
    EXPECT_EQ(dduiFontMgrSetColor("varied.fnt", BLUE), 1);
    EXPECT_EQ(font->alphaSet->currentColour, BLUE);
    dduiFontDrawString(font, 0, 20, "A", DDUI_FONT_MODE_PLAIN, RED, target);
    EXPECT_EQ(Px(1, 23), Scaled(BLUE, 100));
    EXPECT_EQ(Px(1, 21), Scaled(BLUE, PCT_HALF));
}

TEST_F(FontTest, PlainTextInEveryMode)
{
    OpenHandFonts();
    DduiFont_t *font = Font("pvaried.fnt");
    ASSERT_NE(font, nullptr);
    // Mode 0: the sheet's ink, its background keyed out.
    dduiFontDrawString(font, 10, 0, "Ag", DDUI_FONT_MODE_PLAIN, GREEN, target);
    EXPECT_EQ(Ink(0, 8, 20), "............");
    EXPECT_EQ(Ink(1, 8, 20), "..###.##....");
    EXPECT_EQ(Px(12, 3), PLAIN_INK);
    // Mode 1: the ink recoloured.
    dduiFontDrawString(font, 10, 10, "Ag", DDUI_FONT_MODE_COLOUR, GREEN, target);
    EXPECT_EQ(Ink(11, 8, 20), "..###.##....");
    EXPECT_EQ(Px(12, 13), 0x07E0);
    EXPECT_EQ(Px(15, 15), 0x07E0);
    // Mode 2: a box of the colour (a display pixel) behind the text, the
    // glyphs black on the ink colour, drawn opaque.
    dduiFontDrawString(font, 10, 20, "Ag", DDUI_FONT_MODE_BOX, 0x001F, target);
    EXPECT_EQ(Px(10, 20), PLAIN_INK);  // the glyph's empty top row takes the ink
    EXPECT_EQ(Px(12, 23), 0x0000);
    EXPECT_EQ(Px(13, 23), 0x001F);     // the spacing column shows the box
    EXPECT_EQ(Px(16, 23), 0x001F);     // the box is as wide as the text (7)
    EXPECT_EQ(Px(17, 23), PAPER);
    EXPECT_EQ(Px(13, 26), PAPER);      // and height - 1 high
    // Mode 3: glyphs black on their background, opaque; no box.
    dduiFontDrawString(font, 10, 30, "Ag", DDUI_FONT_MODE_BOX_COLOUR, GREEN, target);
    EXPECT_EQ(Px(10, 30), FONT_BACKGROUND_PLAIN);
    EXPECT_EQ(Px(12, 33), 0x0000);
    EXPECT_EQ(Px(13, 33), PAPER);
}

TEST_F(FontTest, StringsStopAndTurnAsTheRulesSay)
{
    OpenHandFonts();
    DduiFont_t *font = Font("hand.fnt");
    ASSERT_NE(font, nullptr);
    // n counts the characters plus one: n = 4 draws three.
    dduiFontDrawStringN(font, 0, 0, "AAAAA", DDUI_FONT_MODE_COLOUR, RED, target, 4);
    EXPECT_EQ(Ink(3, 0, 20), "###.###.###.........");
    dduiFontDrawStringN(font, 0, 10, "AAAAA", DDUI_FONT_MODE_COLOUR, RED, target, 0);
    EXPECT_EQ(Ink(13, 0, 20), "....................");
    // Newline and tab advance by the space width; carriage return goes back
    // to x one line lower (height 7 + gap 2); a glyph character without glyph
    // ends the drawing.
    dduiFontDrawString(font, 0, 20, "A\nA\tA\rA\x85" "A", DDUI_FONT_MODE_COLOUR, RED, target);
    EXPECT_EQ(Ink(23, 0, 20), "###.....###.....###.");
    EXPECT_EQ(Ink(32, 0, 20), "###.................");
    // A whole string is at most 255 characters.
    std::string many(300, 'A');
    KRXSurface_t *wide = KRXCreateSurface(device, 1300, 8, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    ASSERT_NE(wide, nullptr);
    Clear(wide);
    dduiFontDrawString(font, 0, 0, many.c_str(), DDUI_FONT_MODE_COLOUR, RED, wide);
    EXPECT_NE(Px(254 * 4, 3, wide), PAPER);
    EXPECT_EQ(Px(255 * 4, 3, wide), PAPER);
    KRXReleaseSurface(wide);
    EXPECT_EXIT(dduiFontDrawStringN(font, 0, 0, "A", 0, 0, target, DDUI_FONT_LARGE_STRING_BUFFER + 1),
                testing::ExitedWithCode(255), "n <= DDUI_FONT_LARGE_STRING_BUFFER");
    // Nothing for a missing font, text or surface.
    EXPECT_EQ(dduiFontDrawString(nullptr, 0, 0, "A", 0, 0, target), 0);
    EXPECT_EQ(dduiFontDrawString(font, 0, 0, nullptr, 0, 0, target), 0);
    EXPECT_EQ(dduiFontDrawString(font, 0, 0, "A", 0, 0, nullptr), 0);
}

TEST_F(FontTest, ColourVariantsArePrecomputedOncePerColour)
{
    OpenHandFonts();
    DduiFont_t *font = Font("hand.fnt");
    ASSERT_NE(font, nullptr);
    const DduiAlphaSet_t *a = font->alphaSet;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->levelCount, 3);  // transparent, grey 15, grey 31
    EXPECT_EQ(a->colourCount, 0);
    EXPECT_EQ(a->currentColour, 0xFFFFFF);
    int32_t first = dduiFontAddColour(font, 0x804020);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(dduiFontAddColour(font, 0x804020), -1);
    EXPECT_EQ(dduiFontAddColour(font, RED), 1);
    for (int level = 0; level < a->levelCount; level++)
        EXPECT_EQ(a->colours[0].pixels[level], Scaled(0x804020, a->levels[level])) << level;
    EXPECT_EQ(a->colours[0].pixels[0], 0);
    // Many colours: the table grows and keeps every earlier one.
    for (int32_t i = 0; i < 40; i++)
        EXPECT_EQ(dduiFontAddColour(font, 0x10000 + i), 2 + i);
    EXPECT_EQ(dduiFontFindColour(font, RED), 1);
    EXPECT_EQ(dduiFontFindColour(font, 0x10000 + 39), 41);
    // A plain font has no variants.
    EXPECT_EQ(dduiFontAddColour(Font("plain.fnt"), RED), -1);
    EXPECT_EQ(dduiFontMgrSetColor("plain.fnt", RED), 0);
}

TEST_F(FontTest, AlphaSetMapsGreysToLevels)
{
    // Top row: white, grey 15, magenta, black; bottom row: grey 15 twice,
    // a colour, white.
    const uint16_t pixels[8] = {Grey565(31), Grey565(15), 0xF81F, 0x0000,
                                Grey565(15), Grey565(15), 0x1234, Grey565(31)};
    Bytes tga = TgaEncode16(4, 2, pixels);
    DduiGuiFile_t gfile = {DDUI_GUIFILE_FONT, tga.data(), (int32_t)tga.size(), {0, 0, 4, 2}};
    DduiFont_t font;
    std::memset(&font, 0, sizeof(font));
    ASSERT_EQ(dduiGuiFileBuildAlphaSet(&font, &gfile), 1);
    const DduiAlphaSet_t *a = font.alphaSet;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->levelCount, 4);  // level 0 and the three greys: 31, 15, 0
    const int pct[8] = {100, 48, 0, 0, 48, 48, 0, 100};
    const bool transparent[8] = {false, false, true, false, false, false, true, false};
    for (int i = 0; i < 8; i++) {
        uint8_t level = a->map[i];
        EXPECT_EQ(level == 0, transparent[i]) << i;
        EXPECT_EQ(a->levels[level], pct[i]) << i;
    }
    EXPECT_EQ(a->map[0], a->map[7]);
    EXPECT_EQ(a->map[1], a->map[4]);
    EXPECT_EQ(a->currentColour, 0xFFFFFF);
    dduiFontRelease(&font);

    // An 8-bit picture builds nothing; another image type than 2 is a
    // fatal "0".
    Bytes eight = tga;
    eight[16] = 8;
    gfile.image = eight.data();
    EXPECT_EQ(dduiGuiFileBuildAlphaSet(&font, &gfile), 0);
    EXPECT_EQ(font.alphaSet, nullptr);
    Bytes rle = tga;
    rle[2] = 10;
    gfile.image = rle.data();
    OsAssertSetHandler(RecordFontFailure);
    EXPECT_EQ(dduiGuiFileBuildAlphaSet(&font, &gfile), 0);
    ASSERT_EQ(gFontFailures.size(), 1u);
    EXPECT_EQ(gFontFailures[0], "0");
    EXPECT_EQ(font.alphaSet, nullptr);
}

TEST_F(FontTest, PlainSheetIsRefilledAfterADisplayLoss)
{
    OpenHandFonts();
    DduiFont_t *font = Font("plain.fnt");
    ASSERT_NE(font, nullptr);
    KRXTestMarkAllLost();
    dduiScratchRestoreAll();
    KRXRestoreSurface(target);
    Clear();
    dduiFontDrawString(font, 0, 0, "A", DDUI_FONT_MODE_PLAIN, 0, target);
    EXPECT_EQ(Ink(0, 0, 6), "......");
    EXPECT_EQ(Ink(3, 0, 6), "###...");
    EXPECT_EQ(Px(1, 3), PLAIN_INK);
}

// The round trip: a face rasterised by the compiler, packed, loaded and
// drawn; every pixel of "Ag" is where the glyph widths put it, in the
// colour its grey level gives.
TEST_F(FontTest, CompiledFontDrawsWhereItsWidthsSay)
{
    FontDef_t def;
    def.member = "sans15.fnt";
    def.family = "DejaVuSans";
    def.pixelSize = 15;
    def.colourable = 1;
    def.ttfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FontImage_t image;
    std::string error;
    ASSERT_EQ(FontRasterise(def, &image, &error), 1) << error;
    Open({{"sans15.fnt", FontEncodeFile(image)}});
    DduiFont_t *font = Font("SANS15.FNT");
    ASSERT_NE(font, nullptr);
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    const FontCell_t &a = cells[10];
    const FontCell_t &g = cells[42];
    ASSERT_EQ(font->glyphs[10].width, a.drawnWidth);
    ASSERT_EQ(font->glyphs[42].width, g.drawnWidth);
    const int x0 = 20, y0 = 30;
    dduiFontDrawString(font, x0, y0, "Ag", DDUI_FONT_MODE_COLOUR, GREEN, target);
    const int gx = x0 + a.drawnWidth + image.spacing;
    int inked = 0;
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 200; x++) {
            const FontCell_t *cell = nullptr;
            int left = 0;
            if (y >= y0 && y < y0 + image.height - 1) {
                if (x >= x0 && x < x0 + a.drawnWidth) {
                    cell = &a;
                    left = x0;
                } else if (x >= gx && x < gx + g.drawnWidth) {
                    cell = &g;
                    left = gx;
                }
            }
            uint16_t expected = PAPER;
            if (cell != nullptr) {
                uint16_t s = image.sheet[(size_t)(cell->y + 1 + y - y0) * image.sheetWidth + cell->x + 1 + x - left];
                if (s != FONT_BACKGROUND_COLOURABLE)
                    expected = Scaled(GREEN, (s >> 11) * 100 / 31);
                if (expected != 0 && expected != PAPER)
                    inked++;
            }
            ASSERT_EQ(Px(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 40);
}

// ---------------------------------------------------------------------------
// The registry and damaged files

TEST_F(FontTest, RegistryLoadsEachFontOnceByName)
{
    OpenHandFonts();
    EXPECT_EQ(dduiFontMgrGetSize(), 25);
    EXPECT_EQ(dduiFontMgrGetLoadedCount(), 0);
    DduiFont_t *font = dduiFontMgrGet("hand.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(dduiFontMgrGet("hand.fnt"), font);
    EXPECT_EQ(dduiFontMgrGet("HAND.FNT"), font);  // names without regard to case
    EXPECT_EQ(dduiFontMgrGetLoadedCount(), 1);
    // Names from texts: nothing for what the archive lacks or no font name
    // can be, and no assertion either; a missing font is said once.
    EXPECT_EQ(dduiFontMgrTryGet("Hand.Fnt"), font);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dduiFontMgrTryGet("nosuch.fnt"), nullptr);
    EXPECT_EQ(dduiFontMgrTryGet("NOSUCH.FNT"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "HV:VKR: nosuch.fnt: missing font file: not in the resource archive; text that asks for it is not "
              "drawn in it\n");
    EXPECT_EQ(dduiFontMgrTryGet("averyverylongname.fnt"), nullptr);
    EXPECT_EQ(dduiFontMgrTryGet(""), nullptr);
    EXPECT_EQ(dduiFontMgrTryGet(nullptr), nullptr);
    EXPECT_NE(dduiFontMgrTryGet("run.fnt"), nullptr);
    EXPECT_EQ(dduiFontMgrGetLoadedCount(), 2);
    // A missing member ends the program with its name and why, as a damaged
    // one does.
    EXPECT_EXIT(dduiFontMgrGet("nosuch.fnt"), testing::ExitedWithCode(255),
                Literal("nosuch.fnt: missing font file: not in the resource archive"));

    // A full registry gives no more fonts.
    dduiFontMgrInit(2);
    EXPECT_EQ(dduiFontMgrGetLoadedCount(), 0);
    EXPECT_NE(dduiFontMgrGet("hand.fnt"), nullptr);
    EXPECT_NE(dduiFontMgrGet("plain.fnt"), nullptr);
    EXPECT_EQ(dduiFontMgrGet("run.fnt"), nullptr);
    EXPECT_EQ(dduiFontMgrTryGet("run.fnt"), nullptr);
    EXPECT_NE(dduiFontMgrGet("PLAIN.fnt"), nullptr);
    EXPECT_EXIT(dduiFontMgrInit(100), testing::ExitedWithCode(255), "numFonts < 100");
}

namespace {

struct DamagedFont {
    const char *what;
    void (*damage)(Bytes *file);
    const char *message;
};

const size_t TGA_AT = FONT_HEADER_SIZE + 2 * FONT_GLYPH_COUNT;

const DamagedFont kDamaged[] = {
    {"glyph count 121", [](Bytes *f) { LeWrite16(&(*f)[6], 121); }, "glyph count 121 (1 to 120)"},
    {"glyph count 0", [](Bytes *f) { LeWrite16(&(*f)[6], 0); }, "glyph count 0 (1 to 120)"},
    {"widths past the sheet", [](Bytes *f) { LeWrite16(&(*f)[FONT_HEADER_SIZE + 2 * 80], 60); },
     "glyph 80 reaches column"},
    {"a width of 0", [](Bytes *f) { LeWrite16(&(*f)[FONT_HEADER_SIZE + 2 * 5], 0); },
     "glyph 5 has the width 0"},
    {"cut in the header", [](Bytes *f) { f->resize(12); }, "12 bytes, shorter than the 20-byte header"},
    {"cut in the table", [](Bytes *f) { f->resize(FONT_HEADER_SIZE + 100); }, "cut short in the table"},
    {"cut in the TGA header", [](Bytes *f) { f->resize(TGA_AT + 10); }, "cut short in the sheet's TGA header"},
    {"cut in the pixels", [](Bytes *f) { f->resize(f->size() - 9); }, "cut short in the sheet"},
    {"too few rows", [](Bytes *f) { (*f)[0] = 8; }, "the sheet is 35 pixels high"},
    {"height 1", [](Bytes *f) { (*f)[0] = 1; }, "height 1 (at least 2)"},
    {"sheet width", [](Bytes *f) { LeWrite16(&(*f)[8], 100); }, "sheet width 100 in the header"},
    {"8-bit sheet", [](Bytes *f) { (*f)[TGA_AT + 16] = 8; }, "8 bits per pixel"},
    {"compressed sheet", [](Bytes *f) { (*f)[TGA_AT + 2] = 10; }, "image type 10"},
    {"top-left origin", [](Bytes *f) { (*f)[TGA_AT + 17] = 0x20; }, "origin is not the lower left"},
};

}  // namespace

TEST_F(FontTest, DamagedFontFilesAreRefusedWithTheirReason)
{
    for (const DamagedFont &d : kDamaged) {
        SCOPED_TRACE(d.what);
        Bytes file = HandFile(HandShape());
        d.damage(&file);
        char why[200] = "";
        EXPECT_EQ(dduiFontCheckFile(file.data(), (int32_t)file.size(), why, sizeof(why)), 0);
        EXPECT_NE(std::strstr(why, d.message), nullptr) << why;
        Open({{"bad.fnt", file}});
        EXPECT_EXIT(dduiFontMgrGet("bad.fnt"), testing::ExitedWithCode(255),
                    Literal("bad.fnt: damaged font file: ") + ".*" + Literal(d.message));
        // Should the handler return (the program is ending), nothing is
        // loaded and the entry stays free.
        OsAssertSetHandler(RecordFontFailure);
        gFontFailures.clear();
        EXPECT_EQ(dduiFontMgrGet("bad.fnt"), nullptr);
        EXPECT_EQ(dduiFontMgrGetLoadedCount(), 0);
        ASSERT_EQ(gFontFailures.size(), 1u);
        EXPECT_EQ(gFontFailures[0].rfind("bad.fnt: damaged font file: ", 0), 0u) << gFontFailures[0];
        OsAssertSetHandler(nullptr);
    }
    // The undamaged file passes.
    Bytes good = HandFile(HandShape());
    EXPECT_EQ(dduiFontCheckFile(good.data(), (int32_t)good.size(), nullptr, 0), 1);
    EXPECT_EQ(dduiFontCheckFile(nullptr, 0, nullptr, 0), 0);
}

// ---------------------------------------------------------------------------
// Text definitions and the layout

namespace {

class TextLayoutTest : public FontTest {
protected:
    DduiGdc_t *gdc = nullptr;

    void SetUp() override
    {
        FontTest::SetUp();
        OpenHandFonts();
        gdc = dduiGdcCreate(target);
        ASSERT_NE(gdc, nullptr);
    }

    void TearDown() override
    {
        dduiGdcDestroy(gdc);
        FontTest::TearDown();
    }

    // A definition of the colourable hand font (advance 4 a character, line
    // step 9) in red.
    DduiTextDef_t Def(int32_t width, int32_t height = 90, int32_t flags = DDUI_TEXT_COLOUR,
                      const char *fontName = "hand.fnt")
    {
        DduiTextDef_t def;
        std::memset(&def, 0, sizeof(def));
        std::strncpy(def.fontName, fontName, sizeof(def.fontName) - 1);
        def.colour = RED;
        def.flags = flags;
        def.rect = DduiRect_t{0, 0, width, height};
        EXPECT_EQ(dduiTextDefSetup(&def), 1);
        return def;
    }

    // The line starts of the line table as offsets into text.
    std::vector<long> Lines(const char *text, DduiTextDef_t *def)
    {
        std::vector<long> starts;
        int32_t n = dduiTextDefWrap(text, def);
        EXPECT_EQ(n, def->lineCount);
        for (int32_t i = 0; i < def->lineCount; i++)
            starts.push_back(def->linePtrs[i] - text);
        return starts;
    }
};

}  // namespace

TEST_F(TextLayoutTest, SetupLaysTheBlockOut)
{
    DduiTextDef_t def = Def(100, 30);
    EXPECT_NE(def.font, nullptr);
    EXPECT_EQ(def.width, 100);
    EXPECT_EQ(def.viewableLines, 4);  // 30 / 7
    EXPECT_EQ(def.lineCount, 0);
    EXPECT_EQ(def.linePtrs, nullptr);
    EXPECT_EQ(dduiTextDefGetWidth(&def), 100);
    EXPECT_EQ(dduiTextDefGetHeight(&def), 30);
    EXPECT_EQ(Def(100, 13).viewableLines, 1);  // one line (below 2)
    EXPECT_EQ(Def(100, 0).viewableLines, 1);
    EXPECT_EXIT(Def(100, 7000), testing::ExitedWithCode(255),
                Literal("(def->viewableLines > 0) && (def->viewableLines < 1000)"));
    // No font to be had: a full registry.
    dduiFontMgrInit(1);
    ASSERT_NE(dduiFontMgrGet("run.fnt"), nullptr);
    DduiTextDef_t none;
    std::memset(&none, 0, sizeof(none));
    std::strcpy(none.fontName, "hand.fnt");
    EXPECT_EQ(dduiTextDefSetup(&none), 0);
    EXPECT_EQ(dduiTextDefSetup(nullptr), 0);
}

TEST_F(TextLayoutTest, MeasureGivesTheBlockOfTheText)
{
    DduiRect_t r = {9, 9, 9, 9};
    dduiTextDefMeasure("hand.fnt", "ab\nabcd", &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 16 + 2);
    EXPECT_EQ(r.bottom, 2 * 7 + 2);
    dduiTextDefMeasure("hand.fnt", "m", &r);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 7);
    dduiFontMgrInit(1);
    ASSERT_NE(dduiFontMgrGet("run.fnt"), nullptr);
    EXPECT_EXIT(dduiTextDefMeasure("hand.fnt", "m", &r), testing::ExitedWithCode(255), "font != NULL");
}

TEST_F(TextLayoutTest, WordWrapBreaksAtTheLastSpace)
{
    // "aaa bbb" is exactly 28 wide: drawing breaks such a line, the line
    // table keeps it.
    DduiTextDef_t def = Def(28);
    EXPECT_EQ(dduiTextDefDraw("aaa bbb ccc", &def, gdc), 18);
    EXPECT_EQ(Ink(3, 0, 30), "###.###.###...................");
    EXPECT_EQ(Ink(12, 0, 30), "###.###.###...................");
    EXPECT_EQ(Ink(21, 0, 30), "###.###.###...................");
    EXPECT_EQ(Ink(30, 0, 30), "..............................");
    EXPECT_EQ(Px(0, 3), Scaled(RED, 100));
    const char *text = "aaa bbb\nccc";
    EXPECT_EQ(Lines(text, &def), (std::vector<long>{8, 12}));
    Clear();
    EXPECT_EQ(dduiTextDefDraw(text, &def, gdc), 18);
    EXPECT_EQ(Ink(12, 0, 30), "###.###.###...................");
    EXPECT_EQ(Ink(21, 0, 30), "###.###.###...................");
    // A space that passes the width is no break: the line is cut at the
    // space before.
    const char *three = "aaa bbb ccc";
    EXPECT_EQ(Lines(three, &def), (std::vector<long>{4, 12}));
    def.flags |= DDUI_TEXT_FIRST_LINE;
    EXPECT_EQ(Lines(three, &def), (std::vector<long>{0, 4, 12}));
    dduiTextDefFreeLines(&def);
    EXPECT_EQ(def.linePtrs, nullptr);
}

TEST_F(TextLayoutTest, NewlinesAndTheLineTable)
{
    DduiTextDef_t def = Def(100, 90, DDUI_TEXT_COLOUR | DDUI_TEXT_FIRST_LINE);
    const char *text = "a\nb\n\nc";
    EXPECT_EQ(Lines(text, &def), (std::vector<long>{0, 2, 4, 5, 7}));
    const char *crlf = "ab\rcd";
    EXPECT_EQ(Lines(crlf, &def), (std::vector<long>{0, 3, 6}));
    EXPECT_EQ(dduiTextDefDraw(text, &def, gdc), 27);
    EXPECT_EQ(Ink(3, 0, 8), "###.....");
    EXPECT_EQ(Ink(12, 0, 8), "###.....");
    EXPECT_EQ(Ink(21, 0, 8), "........");
    EXPECT_EQ(Ink(30, 0, 8), "###.....");
    // One line for a single-line definition, a NULL or an empty text.
    for (const char *one : {"", (const char *)nullptr}) {
        EXPECT_EQ(dduiTextDefWrap(one, &def), 1);
        EXPECT_EQ(def.linePtrs[0], one);
    }
    DduiTextDef_t single = Def(8, 90, DDUI_TEXT_SINGLE_LINE | DDUI_TEXT_COLOUR);
    EXPECT_EQ(Lines("aaa bbb ccc", &single), (std::vector<long>{0}));
    dduiTextDefFreeLines(&single);
    // The table grows by 8 entries as the lines come.
    std::string many;
    for (int i = 0; i < 40; i++)
        many += "x\n";
    std::vector<long> starts = Lines(many.c_str(), &def);
    ASSERT_EQ(starts.size(), 41u);
    for (size_t i = 0; i < starts.size(); i++)
        EXPECT_EQ(starts[i], (long)(2 * i));
    EXPECT_EQ(dduiTextDefFreeLines(&def), 1);
    EXPECT_EQ(dduiTextDefFreeLines(nullptr), 0);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBlockLosesACharacterALine)
{
    DduiTextDef_t def = Def(20, 90, DDUI_TEXT_COLOUR | DDUI_TEXT_FIRST_LINE);
    // The line table breaks past the width: "fghij" (20) fits.
    EXPECT_EQ(Lines("abcdefghij", &def), (std::vector<long>{0, 1, 2, 3, 4, 5, 11}));
    dduiTextDefFreeLines(&def);
    // Drawing breaks at the width: five empty lines, then "ghij".
    EXPECT_EQ(dduiTextDefDraw("abcdefghij", &def, gdc), 54);
    for (int line = 0; line < 6; line++)
        EXPECT_EQ(Ink(line * 9 + 3, 0, 20), "....................") << line;
    EXPECT_EQ(Ink(57, 0, 20), "###.###.###.###.....");
}

TEST_F(TextLayoutTest, AlignedLinesStartWhereTheirWidthPutsThem)
{
    DduiTextDef_t centred = Def(100, 90, DDUI_TEXT_COLOUR | DDUI_TEXT_CENTRE);
    centred.rect.left = 10;
    centred.rect.right = 110;
    // Line 1 "aaa" (12): 10 + 50 - 6; line 2 "bbbbb" (20): 60 - 10.
    dduiTextDefDraw("aaa\nbbbbb", &centred, gdc);
    EXPECT_EQ(Ink(3, 50, 70), "....###.###.###.....");
    EXPECT_EQ(Ink(12, 46, 70), "....###.###.###.###.###.");
    DduiTextDef_t right = Def(100, 90, DDUI_TEXT_COLOUR | DDUI_TEXT_RIGHT);
    right.y = 40;
    dduiTextDefDraw("aaa\nb", &right, gdc);
    EXPECT_EQ(Ink(43, 84, 100), "....###.###.###.");
    EXPECT_EQ(Ink(52, 92, 100), "....###.");
}

TEST_F(TextLayoutTest, RunsSwitchFlagsColourAndFont)
{
    // "ab" in the run font (advance 6) and red, then "cd" in the
    // definition's font and colour (green), after the run's text and its
    // closing brace (18).
    DduiTextDef_t def = Def(190);
    def.colour = GREEN;
    EXPECT_EQ(dduiTextDefDraw("{64 255 run.fnt $ab}cd", &def, gdc), 0);
    EXPECT_EQ(Ink(3, 0, 26), "###...###.........###.###.");
    EXPECT_EQ(Px(0, 3), Scaled(RED, 100));
    EXPECT_EQ(Px(7, 3), Scaled(RED, 100));
    EXPECT_EQ(Px(18, 3), Scaled(GREEN, 100));
    EXPECT_EQ(Px(22, 5), Scaled(GREEN, 100));
    // The run font is 9 high: its glyphs reach row 7, the definition's 5.
    EXPECT_EQ(Ink(7, 0, 26), "###...###.................");
    // A run names its colour in 0x00BBGGRR: 16711680 is blue.
    Clear();
    dduiTextDefDraw("x{64 16711680 hand.fnt $b}", &def, gdc);
    EXPECT_EQ(Px(0, 3), Scaled(GREEN, 100));
    EXPECT_EQ(Px(4, 3), Scaled(BLUE, 100));
    // A run's flags replace the definition's; without 0x40 the colour stays
    // that of the run before; without a name the font stays.
    DduiTextDef_t copy = def;
    int32_t x = 0;
    const char *head = "{64 255 run.fnt $";
    EXPECT_EQ(dduiTextDefParseRun(head, &copy, &x), head + std::strlen(head));
    EXPECT_EQ(copy.colour, RED);
    EXPECT_EQ(copy.font, dduiFontMgrGet("run.fnt"));
    EXPECT_STREQ(copy.fontName, "run.fnt");
    const char *second = "{ 1   99 $text}";
    EXPECT_EQ(dduiTextDefParseRun(second, &copy, &x), second + 10);
    EXPECT_EQ(copy.flags, 1);
    EXPECT_EQ(copy.colour, RED);
    EXPECT_EQ(copy.font, dduiFontMgrGet("run.fnt"));
    // A right-aligned run puts the pen at right - fit width ("text}" in the
    // run font: 5 x 6); a centred one in the middle.
    EXPECT_EQ(x, 190 - 30);
    EXPECT_NE(dduiTextDefParseRun("{66 0 $ab}", &copy, &x), nullptr);
    EXPECT_EQ(x, 95 - 9);
}

TEST_F(TextLayoutTest, MalformedRunsAreDrawnAsPlainText)
{
    // Whatever a player types comes out as typed, in the definition's font.
    const char *texts[] = {
        "{oops",
        "{64 255 nosuch.fnt $x}",
        "{64 255 waytoolongname.fnt $x}",
        "{64 $x}",
        "{1 2 3 4 $x}",
        "{99999999999 0 $x}",
        "}x{",
        "a {b} c",
        "{-",
        "{64 255 run.fnt",
    };
    KRXSurface_t *expected =
        KRXCreateSurface(device, 200, 100, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    ASSERT_NE(expected, nullptr);
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        DduiTextDef_t def = Def(190);
        Clear();
        Clear(expected);
        dduiTextDefDraw(text, &def, gdc);
        dduiFontDrawString(def.font, 0, 0, text, DDUI_FONT_MODE_COLOUR, RED, expected);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 200; x++)
                ASSERT_EQ(Px(x, y), Px(x, y, expected)) << x << "," << y;
        EXPECT_NE(Ink(3, 0, 4), "....");
        // The line table and the scratch drawing read them alike.
        EXPECT_GE(dduiTextDefWrap(text, &def), 1);
        dduiTextDefFreeLines(&def);
    }
    KRXReleaseSurface(expected);
    // A head without a name keeps the font: a run all the same.
    DduiTextDef_t def = Def(190);
    def.colour = GREEN;
    Clear();
    dduiTextDefDraw("{64 255 $x}", &def, gdc);
    EXPECT_EQ(Ink(3, 0, 8), "###.....");
    EXPECT_EQ(Px(0, 3), Scaled(RED, 100));
}

TEST_F(TextLayoutTest, TextDrawnAtARunIsNeverDrawnAgain)
{
    // "a b" (12) is drawn when the run starts; the run's "cdefg" (30 in the
    // run font) does not fit after it in 40, and goes to the next line whole
    // (the line step is the run font's: 9 + 2).
    DduiTextDef_t def = Def(40, 90, DDUI_TEXT_COLOUR | DDUI_TEXT_FIRST_LINE);
    def.colour = GREEN;
    const char *text = "a b{64 255 run.fnt $cdefg}";
    EXPECT_EQ(dduiTextDefDraw(text, &def, gdc), 11);
    EXPECT_EQ(Ink(3, 0, 40), "###.....###.............................");
    EXPECT_EQ(Ink(14, 0, 40), "###...###...###...###...###.............");
    EXPECT_EQ(Px(8, 3), Scaled(GREEN, 100));
    EXPECT_EQ(Px(0, 14), Scaled(RED, 100));
    EXPECT_EQ(Lines(text, &def), (std::vector<long>{0, 20, 27}));
    dduiTextDefFreeLines(&def);
}

TEST_F(TextLayoutTest, ScratchDrawingShowsOneLineFewerThanItHolds)
{
    ScratchSurface_t *scratch = dduiScratchCreate(100, 60, nullptr, nullptr);
    ASSERT_NE(scratch, nullptr);
    KRXSurface_t *s = dduiScratchGetSurface(scratch);
    Clear(s);
    DduiTextDef_t def = Def(100, 35);
    ASSERT_EQ(def.viewableLines, 5);
    EXPECT_EQ(dduiTextDefDrawToSurface("a\nb\nc\nd\ne\nf", &def, scratch), 36);
    for (int line = 0; line < 4; line++)
        EXPECT_EQ(Ink(line * 9 + 3, 0, 4, s), "###.") << line;
    EXPECT_EQ(Ink(39, 0, 4, s), "....");
    EXPECT_EQ(Ink(48, 0, 4, s), "....");
    // Carriage return counts as a space there: the scan keeps one line,
    // and the font renderer takes the return back to the line's start.
    Clear(s);
    EXPECT_EQ(dduiTextDefDrawToSurface("a\rb", &def, scratch), 0);
    EXPECT_EQ(Ink(3, 0, 12, s), "###.........");
    EXPECT_EQ(Ink(12, 0, 12, s), "###.........");
    // A single-line definition draws its text as it stands.
    DduiTextDef_t single = Def(100, 35, DDUI_TEXT_SINGLE_LINE | DDUI_TEXT_COLOUR);
    Clear(s);
    dduiTextDefDrawToSurface("a\nb", &single, scratch);
    EXPECT_EQ(Ink(3, 0, 12, s), "###.....###.");
    dduiScratchRelease(scratch);
}

TEST_F(TextLayoutTest, SprintfMakesRunsAndKeepsToItsBuffer)
{
    DduiTextStyle_t style;
    std::memset(&style, 0, sizeof(style));
    std::strcpy(style.fontName, "run.fnt");
    style.flags = 0x40;
    style.colour = 0x123456;
    char *run = dduiTextDefSprintf(style, "%s=%d", "x", 5);
    ASSERT_NE(run, nullptr);
    EXPECT_STREQ(run, "{64 1193046 run.fnt $x=5}");
    MemoryFree(run);
    style.flags = 0x41;
    style.colour = 0x00FF00;
    run = dduiTextDefSprintf(style, "%s", "ok");
    EXPECT_STREQ(run, "{65 65280 run.fnt $ok}");
    MemoryFree(run);
    // Without 0x40 the colour is written as 0.
    style.flags = 2;
    run = dduiTextDefSprintf(style, "ab");
    EXPECT_STREQ(run, "{2 0 run.fnt $ab}");
    // Drawn, the run's text comes out centred in the run font.
    DduiTextDef_t def = Def(100);
    Clear();
    dduiTextDefDraw(run, &def, gdc);
    EXPECT_EQ(Ink(3, 40, 60), ".###...###..........");  // 50 - 18 / 2 (fit of "ab}")
    MemoryFree(run);
    // A text longer than the buffer is cut to it.
    std::string huge(6000, 'y');
    style.flags = 0x40;
    style.colour = 7;
    run = dduiTextDefSprintf(style, "%s%s", huge.c_str(), "tail");
    ASSERT_NE(run, nullptr);
    const std::string head = "{64 7 run.fnt $";
    EXPECT_EQ(std::strlen(run), head.size() + DDUI_FONT_LARGE_STRING_BUFFER - 1 + 1);
    EXPECT_EQ(std::string(run, head.size()), head);
    EXPECT_EQ(run[std::strlen(run) - 1], '}');
    EXPECT_EQ(run[std::strlen(run) - 2], 'y');
    MemoryFree(run);
    // A style's name fills its 16 characters without a terminator.
    std::memcpy(style.fontName, "abcdefghijklmnop", 16);
    run = dduiTextDefMakeRun(&style, "t");
    EXPECT_STREQ(run, "{64 7 abcdefghijklmnop $t}");
    MemoryFree(run);
}

// A picture of every game font for a person to look at (fonts.png in the
// test's work folder).
TEST_F(FontTest, GameFontsPicture)
{
    const std::string folder = std::string(HV_DATA_DIR) + "/fonts";
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(FontCompileFolder(folder, "data/fonts", &members, &errors), 1) << (errors.empty() ? "" : errors[0]);
    std::vector<Member> archive;
    for (const ResMember_t &m : members)
        archive.push_back({m.name, m.data});
    Open(archive);
    KRXSurface_t *page =
        KRXCreateSurface(device, 800, 600, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    ASSERT_NE(page, nullptr);
    KRXBltFill(page, nullptr, 0x0000, 16);
    DduiGdc_t *gdc = dduiGdcCreate(page);
    const int32_t colours[5] = {0x729A00, 0xC06820, 0x1775FF, 0xFF896F, 0xFF6A59};  // the empires' colour 0
    int32_t y = 4;
    int index = 0;
    for (const ResMember_t &m : members) {
        DduiTextDef_t def;
        std::memset(&def, 0, sizeof(def));
        std::strncpy(def.fontName, m.name.c_str(), sizeof(def.fontName) - 1);
        def.rect = DduiRect_t{4, y, 796, 600};
        def.x = 4;
        def.y = y;
        def.flags = DDUI_TEXT_SINGLE_LINE;
        ASSERT_EQ(dduiTextDefSetup(&def), 1) << m.name;
        if (dduiFontIsColourable(def.font))
            dduiFontMgrSetColor(m.name.c_str(), colours[(index / 4) % 5]);
        std::string line = m.name + ": Sector 7G \xE4\xF6\xFC \xBFQu\xE9? 0123456789 \x11\x12\x13\x14\x15 {run} 50%";
        dduiTextDefDraw(line.c_str(), &def, gdc);
        const int32_t before = y;
        y += dduiFontGetHeight(def.font) + dduiFontGetLineGap(def.font);
        int32_t inked = 0;
        for (int32_t yy = before; yy < y && yy < 600; yy++)
            for (int32_t x = 0; x < 200; x++)
                inked += *KRXSurfacePixel(page, x, yy) != 0;
        EXPECT_GT(inked, 20) << m.name;
        index++;
    }
    dduiGdcDestroy(gdc);
    EXPECT_EQ(KRXPngWriteSurface("fonts.png", page), 1);
    KRXReleaseSurface(page);
}
