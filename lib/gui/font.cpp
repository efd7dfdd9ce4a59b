// Bitmap fonts: glyph table, metrics, glyph drawing and the font files.
#include "lib/gui/font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/gui/draw.h"
#include "lib/gui/guifile.h"
#include "lib/gui/scratch.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"

// The characters above 127 (and the controls 17-21) that are looked up as
// glyphs; 133, 150, 153, 169 and 174 among them have none.
static constexpr uint8_t _fontExtraGlyphChars[] = {17,  18,  19,  20,  21,  133, 150, 153, 161, 169, 174,
                                                   183, 191, 196, 199, 214, 220, 223, 224, 226, 228, 231,
                                                   232, 233, 234, 238, 239, 241, 244, 246, 252};

// Per code page byte: bit 0 a glyph character, bit 1 a space character;
// and the glyph index (-1 none).
struct FontCharTable_t {
    uint8_t kind[256];
    int16_t glyph[256];
};

// Evaluated at compile time. Kinds are assigned, not combined, so each code ends up as a glyph
// character, a space character or neither.
static constexpr FontCharTable_t _fontMakeCharTable()
{
    FontCharTable_t t{};
    for (int c = 0; c < 256; c++) {
        t.kind[c] = 0;
        t.glyph[c] = -1;
    }
    for (int c = 33; c < 127; c++)
        t.kind[c] = 1;  // letters, digits and the 32 punctuation characters
    // A code marked here without an entry in DduiFontGlyphCodes keeps the index -1. It counts as a
    // glyph character that no font has, and therefore ends a measurement or a drawn string.
    for (uint8_t c : _fontExtraGlyphChars)
        t.kind[c] = 1;
    // Tab, newline, vertical tab, form feed and carriage return; together with the blank at 32
    // these are the white space of the C locale.
    for (int c = 9; c <= 13; c++)
        t.kind[c] = 2;
    t.kind[32] = 2;
    for (int g = 0; g < DDUI_FONT_MAX_GLYPHS; g++)
        t.glyph[DduiFontGlyphCodes[g]] = (int16_t)g;
    return t;
}

static constexpr FontCharTable_t _fontChars = _fontMakeCharTable();

#define FONT_CHAR_GLYPH 1
#define FONT_CHAR_SPACE 2

// The shared glyph scratch surface and its size; it only grows.
static ScratchSurface_t *_fontGlyphScratch = NULL;
// Describes the surface currently held, and is 0 while there is none, so that the size test in
// _fontGlyphScratchAtLeast cannot pass on stale values.
static int32_t _fontGlyphScratchWidth = 0;
static int32_t _fontGlyphScratchHeight = 0;

// ---------------------------------------------------------------------------
// Characters and metrics

int32_t dduiFontIsSpaceChar(int32_t ch)
{
    // The mask turns a negative char into its code page byte, so -28 looks up entry 228, and it
    // keeps the index inside the table for any ch.
    return (_fontChars.kind[ch & 0xFF] & FONT_CHAR_SPACE) ? 1 : 0;
}

int32_t dduiFontIsGlyphChar(int32_t ch)
{
    return (_fontChars.kind[ch & 0xFF] & FONT_CHAR_GLYPH) ? 1 : 0;
}

int32_t dduiFontGlyphIndex(int32_t ch)
{
    return _fontChars.glyph[ch & 0xFF];
}

int32_t dduiFontHasGlyph(const DduiFont_t *font, int32_t ch)
{
    int32_t g = dduiFontGlyphIndex(ch);
    // The index is the same for all fonts, but a font may hold fewer glyphs than the table knows,
    // so its own count decides. The -1 of an unknown character fails the first test.
    return font != NULL && g >= 0 && g < font->header.glyphCount ? 1 : 0;
}

int32_t dduiFontGetHeight(const DduiFont_t *font)
{
    if (!GASSERT(font != NULL))
        return 0;
    return font->header.height;
}

int32_t dduiFontGetLineGap(const DduiFont_t *font)
{
    return font != NULL ? font->header.lineGap : 0;
}

int32_t dduiFontGetSpaceWidth(const DduiFont_t *font)
{
    return font != NULL ? font->header.spaceWidth : 0;
}

int32_t dduiFontIsColourable(const DduiFont_t *font)
{
    return font != NULL && font->header.colourable != 0 ? 1 : 0;
}

int32_t dduiFontGetCharWidth(const DduiFont_t *font, int32_t ch)
{
    // -1 stands for "no width": no font, a glyph the font lacks, a newline, or a code that is
    // neither glyph nor space. Callers that add up widths must test for it.
    if (font == NULL)
        return -1;
    const uint8_t c = (uint8_t)ch;
    if (_fontChars.kind[c] & FONT_CHAR_GLYPH) {
        if (!dduiFontHasGlyph(font, c))
            return -1;
        // The spacing is part of each glyph's width, also for the last one of a text; a space gets
        // spaceWidth without spacing.
        return font->header.spacing + font->glyphs[_fontChars.glyph[c]].width;
    }
    if ((_fontChars.kind[c] & FONT_CHAR_SPACE) && c != '\n')
        return font->header.spaceWidth;
    return -1;
}

// The width of at most n characters (the rules of dduiFontGetStringWidth);
// n < 0 means the whole text.
static int32_t _fontMeasure(const DduiFont_t *font, const char *text, int32_t n)
{
    if (font == NULL || text == NULL)
        return 0;
    int32_t width = 0;
    // A negative n short-circuits the count test, so just the terminator ends the loop.
    for (int32_t i = 0; (n < 0 || i < n) && text[i] != '\0'; i++) {
        const uint8_t c = (uint8_t)text[i];
        if (_fontChars.kind[c] & FONT_CHAR_GLYPH) {
            // A missing glyph ends the text here just as it does in _fontDrawChars, so the width
            // does not cover characters that are not drawn.
            if (!dduiFontHasGlyph(font, c))
                break;
            // With spacing 1, glyphs of width 5 and 6 add up to 13. Codes that are neither glyph
            // nor space add nothing and the loop goes on.
            width += font->header.spacing + font->glyphs[_fontChars.glyph[c]].width;
        } else if ((_fontChars.kind[c] & FONT_CHAR_SPACE) && c != '\n') {
            width += font->header.spaceWidth;
        }
    }
    return width;
}

int32_t dduiFontGetStringWidth(const DduiFont_t *font, const char *text)
{
    return _fontMeasure(font, text, -1);
}

int32_t dduiFontGetStringWidthN(const DduiFont_t *font, const char *text, int32_t n)
{
    // Must come before the call, because _fontMeasure would take a negative n as the whole text.
    if (n <= 0)
        return 0;
    if (!GASSERT(n < DDUI_FONT_LARGE_STRING_BUFFER))
        return 0;
    return _fontMeasure(font, text, n);
}

int32_t dduiFontMeasureN(const DduiFont_t *font, const char *text, int32_t n)
{
    // The same measurement as dduiFontGetStringWidthN, without the limit on n.
    return n <= 0 ? 0 : _fontMeasure(font, text, n);
}

int32_t dduiFontGetFitWidth(const DduiFont_t *font, const char *text, int32_t maxWidth)
{
    if (font == NULL || text == NULL)
        return 0;
    int32_t width = 0;
    // The width up to the latest space, which is the answer when the text runs over. It stays 0
    // until a space is met, so a first word too wide for maxWidth gives 0.
    int32_t beforeSpace = 0;
    for (const char *p = text; *p != '\0'; p++) {
        const uint8_t c = (uint8_t)*p;
        if (c == '\n')
            return width;
        if (_fontChars.kind[c] & FONT_CHAR_GLYPH) {
            if (!dduiFontHasGlyph(font, c))
                return width;
            width += font->header.spacing + font->glyphs[_fontChars.glyph[c]].width;
        } else if (_fontChars.kind[c] & FONT_CHAR_SPACE) {
            // Noted before the space is added, so the returned width does not include the space at
            // which the line breaks.
            beforeSpace = width;
            width += font->header.spaceWidth;
        }
        // Example: maxWidth 50, glyphs 10 wide with spacing, a space of 5, text "ab cde". The
        // space sets beforeSpace to 20, the width goes on to 25, 35, 45 and 55, and the result is
        // 20.
        if (width > maxWidth)
            return beforeSpace;
    }
    return width;
}

int32_t dduiFontGetDrawMode(int32_t flags)
{
    // Two independent bits: 0x40 asks for the colour and 0x20 for the box, and the four
    // combinations give the four modes.
    const bool colour = (flags & 0x40) != 0;
    const bool box = (flags & 0x20) != 0;
    if (colour && box)
        return DDUI_FONT_MODE_BOX_COLOUR;
    if (colour)
        return DDUI_FONT_MODE_COLOUR;
    if (box)
        return DDUI_FONT_MODE_BOX;
    return DDUI_FONT_MODE_PLAIN;
}

// ---------------------------------------------------------------------------
// The shared glyph scratch surface

// Releases a scratch surface of the fonts, unless the display has released
// every scratch surface already (its shut-down), which took this one too.
static void _fontScratchRelease(ScratchSurface_t *scratch)
{
    if (scratch != NULL && dduiScratchGetCount() > 0)
        dduiScratchRelease(scratch);
}

// Makes sure the glyph scratch is at least width x height; NULL when the
// library refuses the surface.
static ScratchSurface_t *_fontGlyphScratchAtLeast(int32_t width, int32_t height)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    // Reused when both sides are large enough, so the surface may be larger than the glyph. Users
    // must pass their own width and rows to the blit, not the surface's size.
    if (_fontGlyphScratch != NULL && width <= _fontGlyphScratchWidth && height <= _fontGlyphScratchHeight)
        return _fontGlyphScratch;
    // Each side keeps its larger value: a 20 x 10 surface asked for 10 x 30 becomes 20 x 30. This
    // has to be worked out before the release below, which sets the stored size to 0.
    int32_t w = width > _fontGlyphScratchWidth ? width : _fontGlyphScratchWidth;
    int32_t h = height > _fontGlyphScratchHeight ? height : _fontGlyphScratchHeight;
    dduiFontReleaseGlyphScratch();
    // No refill function is given, because each glyph drawn writes its pixels anew. If the
    // creation fails, pointer and sizes stay cleared and the next call tries again.
    _fontGlyphScratch = dduiScratchCreate(w, h, NULL, NULL);
    if (_fontGlyphScratch != NULL) {
        _fontGlyphScratchWidth = w;
        _fontGlyphScratchHeight = h;
    }
    return _fontGlyphScratch;
}

void dduiFontReleaseGlyphScratch(void)
{
    // Clearing the pointer and the sizes afterwards makes a second call harmless and lets the next
    // glyph create a new surface.
    _fontScratchRelease(_fontGlyphScratch);
    _fontGlyphScratch = NULL;
    _fontGlyphScratchWidth = 0;
    _fontGlyphScratchHeight = 0;
}

// ---------------------------------------------------------------------------
// Colour variants

int32_t dduiFontFindColour(const DduiFont_t *font, int32_t rgb)
{
    // A font without an alpha set has no colour variants, which gives the same -1 as a colour not
    // yet added.
    if (font == NULL || font->alphaSet == NULL)
        return -1;
    const DduiAlphaSet_t *a = font->alphaSet;
    for (int32_t i = 0; i < a->colourCount; i++)
        if (a->colours[i].rgb == rgb)
            return i;
    return -1;
}

int32_t dduiFontAddColour(DduiFont_t *font, int32_t rgb)
{
    if (font == NULL || font->alphaSet == NULL)
        return -1;
    // Grows the scratch to the font's glyph height ahead of drawing, even when the colour turns
    // out to be known already.
    _fontGlyphScratchAtLeast(5, font->header.height - 1);
    // The -1 also means "already there", not just failure, so a caller that needs the index has to
    // ask dduiFontFindColour first, as dduiFontRenderGlyphColour does.
    if (dduiFontFindColour(font, rgb) >= 0)
        return -1;
    DduiAlphaSet_t *alphaSet = font->alphaSet;
    if (alphaSet->colourCount >= alphaSet->colourCapacity) {
        // The capacity goes 4, 8, 16 and so on. Growing may move the array, so variants are to be
        // kept by index, not by pointer, across a call of this function.
        int32_t capacity = alphaSet->colourCapacity > 0 ? alphaSet->colourCapacity * 2 : 4;
        size_t bytes = (size_t)capacity * sizeof(DduiFontColour_t);
        DduiFontColour_t *colours = (DduiFontColour_t *)(alphaSet->colours != NULL
                                                             ? MemoryRealloc(alphaSet->colours, bytes)
                                                             : MemoryAllocUI(bytes));
        // The set takes over the new array and capacity only after this check, so a failed
        // allocation leaves its fields unchanged.
        if (!GASSERT(colours != NULL))
            return -1;
        alphaSet->colours = colours;
        alphaSet->colourCapacity = capacity;
    }
    DduiFontColour_t *v = &alphaSet->colours[alphaSet->colourCount];
    std::memset(v, 0, sizeof(*v));
    v->rgb = rgb;
    const uint32_t red = (uint32_t)rgb & 0xFF;
    const uint32_t green = ((uint32_t)rgb >> 8) & 0xFF;
    const uint32_t blue = ((uint32_t)rgb >> 16) & 0xFF;
    const DduiPixelFormat_t &f = GDisplayPixelFormat;
    for (int32_t level = 0; level < alphaSet->levelCount && level < DDUI_FONT_MAX_LEVELS; level++) {
        const uint32_t pct = (uint32_t)alphaSet->levels[level];
        // Two steps, each rounding down: the colour is dimmed to the level's percentage, then
        // scaled to the display's channel. Red 255 at 50 percent gives 127, and with a maximum of
        // 31 that becomes 15. Level 0 has 0 percent and so gives pixel 0.
        const uint32_t r = (red * pct / 100) * f.redMax / 255;
        const uint32_t g = (green * pct / 100) * f.greenMax / 255;
        const uint32_t b = (blue * pct / 100) * f.blueMax / 255;
        v->pixels[level] = (uint16_t)((r << f.redShift) | (g << f.greenShift) | (b << f.blueShift));
    }
    // The count rises after the entry is complete, and the value returned is the index of the new
    // entry.
    return alphaSet->colourCount++;
}

int32_t dduiFontSetCurrentColour(DduiFont_t *font, int32_t rgb)
{
    if (font == NULL || font->alphaSet == NULL)
        return 0;
    // The result is ignored on purpose of the flow: -1 is normal for a known colour, and a variant
    // that could not be added is tried again when a glyph is drawn.
    dduiFontAddColour(font, rgb);
    font->alphaSet->currentColour = rgb;
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

static bool _fontGlyphOk(const DduiFont_t *font, int32_t glyph)
{
    // The second limit is the size of the glyphs array, which holds whatever count the header
    // carries.
    return font != NULL && glyph >= 0 && glyph < font->header.glyphCount && glyph < DDUI_FONT_MAX_GLYPHS;
}

int32_t dduiFontRenderGlyphColour(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t rgb,
                                  KRXSurface_t *surface)
{
    if (!_fontGlyphOk(font, glyph) || font->alphaSet == NULL || surface == NULL)
        return 0;
    const DduiAlphaSet_t *a = font->alphaSet;
    // Looked up first, since adding a known colour returns -1. A new colour is thus built the
    // first time a glyph is drawn in it.
    int32_t variant = dduiFontFindColour(font, rgb);
    if (variant < 0)
        variant = dduiFontAddColour(font, rgb);
    if (variant < 0)
        return 0;
    const DduiGlyph_t &gl = font->glyphs[glyph];
    const int32_t width = gl.width;
    // One row of the cell is its border, so a font of height 12 has 11 rows of glyph pixels.
    const int32_t rows = font->header.height - 1;
    // Nothing to draw counts as success, not as a failure.
    if (width <= 0 || rows <= 0)
        return 1;
    ScratchSurface_t *scratch = _fontGlyphScratchAtLeast(width, rows);
    KRXSurface_t *work = dduiScratchGetSurface(scratch);
    int32_t pitch = 0;
    uint8_t *pixels = work != NULL ? (uint8_t *)KRXLockSurface(work, &pitch) : NULL;
    if (pixels == NULL)
        return 0;
    // Taken after any dduiFontAddColour above, which may have moved the colours array.
    const uint16_t *table = a->colours[variant].pixels;
    // The glyph's pixels start one row and one column into its cell, as the
    // blit of a plain glyph takes them.
    for (int32_t row = 0; row < rows; row++) {
        uint16_t *out = (uint16_t *)(pixels + (intptr_t)row * pitch);
        // The map has one byte per pixel and rows of exactly mapWidth bytes, unlike the surface,
        // whose rows are pitch bytes apart.
        const uint8_t *in = a->map + (intptr_t)(gl.y + 1 + row) * a->mapWidth + gl.x + 1;
        for (int32_t col = 0; col < width; col++)
            out[col] = table[in[col]];
    }
    KRXUnlockSurface(work);
    // Follows the unlock because it locks the surface again to read the corner. The glyph's own
    // top-left pixel becomes the transparent colour, and as the surface is shared this is done for
    // each glyph.
    dduiSurfaceSetKeyFromCorner(work);
    return dduiDrawBlit(surface, x, y, work, DduiRect_t{0, 0, width, rows}, 1);
}

int32_t dduiFontRenderGlyphSolid(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t mode, int32_t rgb,
                                 KRXSurface_t *surface)
{
    if (!_fontGlyphOk(font, glyph) || font->surface == NULL || surface == NULL)
        return 0;
    const DduiGlyph_t &gl = font->glyphs[glyph];
    const int32_t width = gl.width;
    const int32_t rows = font->header.height - 1;
    if (width <= 0 || rows <= 0)
        return 1;
    ScratchSurface_t *scratch = _fontGlyphScratchAtLeast(width, rows);
    KRXSurface_t *work = dduiScratchGetSurface(scratch);
    if (work == NULL)
        return 0;
    // Copied without transparency, so that the background pixels arrive too and the old contents
    // of the shared surface are overwritten. The loops below tell ink from background by comparing
    // these pixels.
    dduiDrawBlit(work, 0, 0, font->surface, DduiRect_t{gl.x + 1, gl.y + 1, gl.x + 1 + width, gl.y + rows + 1}, 0);

    // The background is the cell's top-left pixel (its border).
    int32_t sheetPitch = 0;
    const uint8_t *sheet = (const uint8_t *)KRXLockSurface(font->surface, &sheetPitch);
    if (sheet == NULL)
        return 0;
    // Read from the sheet, because the copy in work starts inside the border and does not contain
    // this pixel.
    const uint16_t background = *((const uint16_t *)(sheet + (intptr_t)gl.y * sheetPitch) + gl.x);
    KRXUnlockSurface(font->surface);

    int32_t pitch = 0;
    uint8_t *pixels = (uint8_t *)KRXLockSurface(work, &pitch);
    if (pixels == NULL)
        return 0;
    // The first pixel in reading order that is not background. A blank glyph has none, so ink
    // stays equal to the background and filling with it changes nothing.
    uint16_t ink = background;
    bool found = false;
    for (int32_t row = 0; row < rows && !found; row++) {
        const uint16_t *line = (const uint16_t *)(pixels + (intptr_t)row * pitch);
        for (int32_t col = 0; col < width; col++)
            if (line[col] != background) {
                ink = line[col];
                found = true;
                break;
            }
    }
    // In the modes other than DDUI_FONT_MODE_COLOUR the glyph itself is painted with pixel value
    // 0.
    const uint16_t paint = mode == DDUI_FONT_MODE_COLOUR ? (uint16_t)dduiDrawRgbToPixel((uint32_t)rgb) : 0;
    for (int32_t row = 0; row < rows; row++) {
        uint16_t *line = (uint16_t *)(pixels + (intptr_t)row * pitch);
        for (int32_t col = 0; col < width; col++) {
            if (line[col] != background)
                line[col] = paint;
            else if (mode == DDUI_FONT_MODE_BOX)
                line[col] = ink;
        }
    }
    KRXUnlockSurface(work);
    const DduiRect_t area = {0, 0, width, rows};
    if (mode == DDUI_FONT_MODE_COLOUR) {
        // The background pixels still have the sheet's values, so the sheet's key is the one that
        // makes them transparent. Without a key on the sheet, the one left on the shared surface
        // by an earlier glyph has to go.
        uint16_t key = 0;
        if (KRXGetChromaKey(font->surface, &key))
            KRXSetChromaKey(work, key, 16);
        else
            KRXClearChromaKey(work);
        return dduiDrawBlit(surface, x, y, work, area, 1);
    }
    // The box modes draw opaque, so the background pixels cover what lies beneath.
    return dduiDrawBlit(surface, x, y, work, area, 0);
}

int32_t dduiFontDrawGlyph(DduiFont_t *font, int32_t glyph, int32_t x, int32_t y, int32_t mode, int32_t colour,
                          KRXSurface_t *surface)
{
    if (!_fontGlyphOk(font, glyph) || surface == NULL)
        return 0;
    if (mode == DDUI_FONT_MODE_PLAIN) {
        // An alpha font has no sheet to blit from, since dduiGuiFileBuildAlphaSet releases it; its
        // plain colour is the one last given to dduiFontSetCurrentColour, or the white it starts
        // with.
        if (font->alphaSet != NULL)
            return dduiFontRenderGlyphColour(font, glyph, x, y, font->alphaSet->currentColour, surface);
        if (font->surface == NULL)
            return 0;
        const DduiGlyph_t &gl = font->glyphs[glyph];
        // Skips the border row and column. The bottom at y + height leaves height - 1 rows, the
        // same area the two render functions use.
        const DduiRect_t source = {gl.x + 1, gl.y + 1, gl.x + 1 + gl.width, gl.y + font->header.height};
        return dduiDrawBlit(surface, x, y, font->surface, source, 1);
    }
    // With an alpha set the mode no longer matters beyond this point, just the colour.
    if (font->alphaSet != NULL)
        return dduiFontRenderGlyphColour(font, glyph, x, y, colour, surface);
    return dduiFontRenderGlyphSolid(font, glyph, x, y, mode, colour, surface);
}

// Draws count characters at most; in mode 2 a box of the width of the first
// boxChars characters goes behind them first.
static int32_t _fontDrawChars(DduiFont_t *font, int32_t x, int32_t y, const char *text, int32_t count,
                              int32_t boxChars, int32_t mode, int32_t colour, KRXSurface_t *surface)
{
    if (font == NULL || text == NULL || surface == NULL)
        return 0;
    const int32_t height = font->header.height;
    if (mode == DDUI_FONT_MODE_BOX) {
        // Drawn before the glyphs, which would otherwise be covered. Its height is the height - 1
        // rows a glyph takes up.
        const int32_t width = _fontMeasure(font, text, boxChars);
        const DduiRect_t box = {x, y, x + width, y + height - 1};
        if (width > 0)
            dduiDrawFillSoft(surface, &box, (uint32_t)colour & 0xFFFFu);
    }
    int32_t penX = x;
    int32_t penY = y;
    for (int32_t i = 0; i < count && text[i] != '\0'; i++) {
        const uint8_t c = (uint8_t)text[i];
        if (_fontChars.kind[c] & FONT_CHAR_GLYPH) {
            if (!dduiFontHasGlyph(font, c))
                break;
            const int32_t g = _fontChars.glyph[c];
            dduiFontDrawGlyph(font, g, penX, penY, mode, colour, surface);
            // Advances by the same amount _fontMeasure adds, whether or not the glyph could be
            // drawn, so the rest of the text keeps its place.
            penX += font->glyphs[g].width + font->header.spacing;
        } else if (c == '\r') {
            // Tested before the general space case, because the carriage return is a space
            // character as well. It returns to the starting column and moves down by height plus
            // lineGap.
            penX = x;
            penY += height + font->header.lineGap;
        } else if (_fontChars.kind[c] & FONT_CHAR_SPACE) {
            penX += font->header.spaceWidth;
        }
    }
    return 1;
}

int32_t dduiFontDrawStringN(DduiFont_t *font, int32_t x, int32_t y, const char *text, int32_t mode, int32_t colour,
                            KRXSurface_t *surface, int32_t n)
{
    if (!GASSERT(n <= DDUI_FONT_LARGE_STRING_BUFFER))
        return 0;
    if (n <= 0 || text == NULL)
        return 0;
    int32_t toNewline = 0;
    // Counts the characters before the first newline, looking at n - 1 at most. This limits the
    // width of the box, not the text: drawing goes on up to n - 1 characters.
    while (toNewline < n - 1 && text[toNewline] != '\0' && text[toNewline] != '\n')
        toNewline++;
    // n includes a place for the terminator, so 6 draws at most the five characters of "Hello".
    return _fontDrawChars(font, x, y, text, n - 1, toNewline, mode, colour, surface);
}

int32_t dduiFontDrawString(DduiFont_t *font, int32_t x, int32_t y, const char *text, int32_t mode, int32_t colour,
                           KRXSurface_t *surface)
{
    if (text == NULL)
        return 0;
    // The same limit serves for text and box, so the box is as wide as the text up to its
    // terminator or that limit.
    return _fontDrawChars(font, x, y, text, DDUI_FONT_STRING_MAX, DDUI_FONT_STRING_MAX, mode, colour, surface);
}

// ---------------------------------------------------------------------------
// Font files

// Cells from the file widths: x, drawn width and row of each glyph. Returns
// the widest row's right edge (cell x + 1 + drawn width).
static int32_t _fontLayout(const uint8_t *widths, int32_t count, int32_t height, DduiGlyph_t *out)
{
    int32_t x = 0;
    // No glyph is in row -1, so the first glyph starts a row like any other change of row.
    int32_t row = -1;
    int32_t right = 0;
    for (int32_t g = 0; g < count; g++) {
        const int32_t r = DduiFontGlyphRow(g);
        if (r != row) {
            row = r;
            x = 0;
        }
        // The width in the file is a signed 16-bit value; dduiFontCheckFile refuses anything below
        // 1.
        const int32_t w = (int16_t)LeRead16(widths + 2 * g);
        const int32_t drawn = DduiFontDrawnWidth(g, w);
        // out may be NULL when just the right edge is wanted.
        if (out != NULL) {
            out[g].x = (int16_t)x;
            out[g].y = (int16_t)(r * height);
            out[g].width = (int16_t)drawn;
        }
        if (x + 1 + drawn > right)
            right = x + 1 + drawn;
        // A cell is one border column plus the drawn width. Widths 5 and 7 put the cells at x = 0
        // and 6, their pixels in columns 1 to 5 and 7 to 13, and the right edge at 14.
        x += drawn + 1;
    }
    return right;
}

#define FONT_MAX_SHEET_SIZE 4096

// The reason a file is refused, into the caller's buffer; returns 0.
static int32_t _fontRefuse(char *error, size_t errorSize, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
static int32_t _fontRefuse(char *error, size_t errorSize, const char *format, ...)
{
    // The text is cut to the buffer and terminated. Returning 0 lets the checks below write their
    // reason and refuse in one statement.
    if (error != NULL && errorSize > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error, errorSize, format, args);
        va_end(args);
    }
    return 0;
}

int32_t dduiFontCheckFile(const void *file, int32_t size, char *error, size_t errorSize)
{
    const uint8_t *p = (const uint8_t *)file;
    // The checks run in file order, and each one makes sure that the bytes read by the next are
    // there. Moving one up could read past the end of the buffer.
    if (p == NULL || size < DDUI_FONT_HEADER_SIZE)
        return _fontRefuse(error, errorSize, "%d bytes, shorter than the %d-byte header", p != NULL ? size : 0,
                           DDUI_FONT_HEADER_SIZE);
    const int32_t height = p[0];
    const int32_t count = (int16_t)LeRead16(p + 6);
    const int32_t sheetWidth = (int16_t)LeRead16(p + 8);
    const int32_t colourable = p[16] != 0;
    if (count < 1 || count > DDUI_FONT_MAX_GLYPHS)
        return _fontRefuse(error, errorSize, "glyph count %d (1 to %d)", count, DDUI_FONT_MAX_GLYPHS);
    // One row is border, so a height of 2 is the least that leaves a row to draw.
    if (height < 2)
        return _fontRefuse(error, errorSize, "height %d (at least 2)", height);
    // The widths follow the header with two bytes each, so 95 glyphs need 190 bytes after it, and
    // the sheet's TGA begins right behind them.
    const int32_t tableEnd = DDUI_FONT_HEADER_SIZE + 2 * count;
    if (size < tableEnd)
        return _fontRefuse(error, errorSize, "%d bytes, cut short in the table of %d glyph widths (%d bytes needed)",
                           size, count, tableEnd);
    for (int32_t g = 0; g < count; g++) {
        const int32_t w = (int16_t)LeRead16(p + DDUI_FONT_HEADER_SIZE + 2 * g);
        if (w < 1)
            return _fontRefuse(error, errorSize, "glyph %d has the width %d (at least 1)", g, w);
    }
    const uint8_t *tga = p + tableEnd;
    const int32_t tgaSize = size - tableEnd;
    TGAHeader h;
    if (!dduiGuiFileReadTgaHeader(tga, tgaSize, &h))
        return _fontRefuse(error, errorSize, "%d bytes, cut short in the sheet's TGA header", size);
    if (h.bitsPerPixel != 16)
        return _fontRefuse(error, errorSize, "the sheet has %d bits per pixel (16)", h.bitsPerPixel);
    if (h.imageType != TGA_TYPE_TRUE_COLOUR)
        return _fontRefuse(error, errorSize, "the sheet is a TGA of image type %d (%d, uncompressed true colour)",
                           h.imageType, TGA_TYPE_TRUE_COLOUR);
    // dduiGuiFileBuildAlphaSet reads the rows bottom up and insists on this origin too.
    if (((h.descriptor & TGA_ORIGIN_MASK) >> TGA_ORIGIN_SHIFT) != TGA_ORIGIN_AT_LOWER_LEFT)
        return _fontRefuse(error, errorSize, "the sheet's origin is not the lower left corner");
    if (h.width < 1 || h.height < 1 || h.width > FONT_MAX_SHEET_SIZE || h.height > FONT_MAX_SHEET_SIZE)
        return _fontRefuse(error, errorSize, "a sheet of %d x %d pixels (1 to %d each)", h.width, h.height,
                           FONT_MAX_SHEET_SIZE);
    // A negative length would move the start of the pixels backwards, so it is refused before the
    // offset is computed.
    if (h.colourMapLength < 0)
        return _fontRefuse(error, errorSize, "the sheet's colour map length %d", h.colourMapLength);
    // Worked out in 64 bits, so that the size check itself cannot overflow.
    const int64_t start = (int64_t)TGA_HEADER_SIZE + h.idLength + (int64_t)TGA_PIXEL_BYTES * h.colourMapLength;
    const int64_t need = start + (int64_t)h.width * h.height * TGA_PIXEL_BYTES;
    if (need > tgaSize)
        return _fontRefuse(error, errorSize,
                           "%d bytes, cut short in the sheet: %d x %d pixels need %lld bytes from offset %d", size,
                           h.width, h.height, (long long)need, tableEnd);
    DduiGlyph_t cells[DDUI_FONT_MAX_GLYPHS];
    // Uses the same layout function as the loader, so the cells checked here are the cells drawn
    // from later.
    _fontLayout(p + DDUI_FONT_HEADER_SIZE, count, height, cells);
    for (int32_t g = 0; g < count; g++)
        if (cells[g].x + 1 + cells[g].width > h.width)
            return _fontRefuse(error, errorSize, "glyph %d reaches column %d, past the sheet's width %d", g,
                               cells[g].x + 1 + cells[g].width, h.width);
    // The last glyph's row gives the number of rows: in row 2 with height 12 the sheet needs 3 *
    // 12 = 36 pixel rows.
    const int32_t rowsNeeded = (DduiFontGlyphRow(count - 1) + 1) * height;
    if (rowsNeeded > h.height)
        return _fontRefuse(error, errorSize, "the sheet is %d pixels high; %d rows of height %d need %d", h.height,
                           DduiFontGlyphRow(count - 1) + 1, height, rowsNeeded);
    // The width in the header is compared for colourable fonts alone; for the others it may
    // differ.
    if (colourable && sheetWidth != h.width)
        return _fontRefuse(error, errorSize, "sheet width %d in the header, %d in the picture", sheetWidth, h.width);
    return 1;
}

static void _fontReleaseAlphaSet(DduiFont_t *font)
{
    DduiAlphaSet_t *a = font->alphaSet;
    if (a == NULL)
        return;
    // The map and the colours go first, as their pointers are stored in the set. Either may be
    // NULL when the set was not completed or has no colour yet.
    if (a->map != NULL)
        MemoryFree(a->map);
    if (a->colours != NULL)
        MemoryFree(a->colours);
    MemoryFree(a);
    font->alphaSet = NULL;
}

static void _fontReleaseSheet(DduiFont_t *font)
{
    _fontScratchRelease(font->scratch);
    font->scratch = NULL;
    // The surface was obtained from the scratch and is not released separately; the pointer must
    // not outlive the scratch.
    font->surface = NULL;
}

void dduiFontRelease(DduiFont_t *font)
{
    if (font == NULL)
        return;
    _fontReleaseSheet(font);
    _fontReleaseAlphaSet(font);
    if (font->name != NULL)
        MemoryFree(font->name);
    // Leaves the record as an empty font that can be released again or loaded anew. The record
    // itself belongs to the caller.
    std::memset(font, 0, sizeof(*font));
}

// The refill of a plain font's sheet after a display loss: the font is read
// again.
static void _fontRefill(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    // refillData is the font's own address, so the record must not move or go away while its
    // scratch surface exists.
    dduiGuiFileLoadFontData((DduiFont_t *)refillData);
}

int32_t dduiGuiFileLoadFont(const char *name, DduiFont_t *font)
{
    if (!GASSERT(font != NULL) || !GASSERT(name != NULL))
        return 0;
    // The old name is read here and may be freed below, so the record has to be zeroed before its
    // first load.
    if (font->name == NULL || std::strcmp(font->name, name) != 0) {
        const size_t length = std::strlen(name);
        char *copy = (char *)MemoryAllocUI(length + 1);
        if (!GASSERT(copy != NULL))
            return 0;
        // The copy is complete before the old name is freed. A failed allocation keeps the old
        // name, and name may even point into it.
        std::memcpy(copy, name, length + 1);
        if (font->name != NULL)
            MemoryFree(font->name);
        font->name = copy;
    }
    return dduiGuiFileLoadFontData(font);
}

int32_t dduiGuiFileLoadFontData(DduiFont_t *font)
{
    if (!GASSERT(font != NULL) || !GASSERT(font->name != NULL))
        return 0;
    void *buffer = NULL;
    int32_t size = 0;
    const int code = UnzipLoadFile(font->name, &buffer, &size);
    // Success without a buffer is reported as damaged data. On this path the font keeps what it
    // had loaded before.
    if (code != UNZIP_OK || buffer == NULL) {
        char message[320];
        dduiGuiFileFormatLoadFailure(message, sizeof(message), font->name, "font file",
                                     code != UNZIP_OK ? code : UNZIP_ERR_DATA);
        GASSERT_MSG(0, message);
        return 0;
    }
    char why[192];
    if (!dduiFontCheckFile(buffer, size, why, sizeof(why))) {
        UnzipFreeFile(buffer);
        // A refused file leaves no half-valid font: the pixels go, and the zeroed header has a
        // glyph count of 0, so every glyph lookup on this font fails.
        _fontReleaseSheet(font);
        _fontReleaseAlphaSet(font);
        std::memset(&font->header, 0, sizeof(font->header));
        char message[320];
        std::snprintf(message, sizeof(message), "%s: damaged font file: %s", font->name, why);
        GASSERT_MSG(0, message);
        return 0;
    }
    const uint8_t *p = (const uint8_t *)buffer;
    // The bytes go straight into the header record, whose layout must therefore match the file's.
    std::memcpy(&font->header, p, DDUI_FONT_HEADER_SIZE);
    std::memset(font->glyphs, 0, sizeof(font->glyphs));
    _fontLayout(p + DDUI_FONT_HEADER_SIZE, font->header.glyphCount, font->header.height, font->glyphs);

    const int32_t tableEnd = DDUI_FONT_HEADER_SIZE + 2 * font->header.glyphCount;
    TGAHeader h;
    // The result needs no test, as dduiFontCheckFile has already read this header successfully.
    dduiGuiFileReadTgaHeader(p + tableEnd, size - tableEnd, &h);
    DduiGuiFile_t gfile;
    gfile.kind = DDUI_GUIFILE_FONT;
    // Points into the file buffer, which must stay allocated until the sheet or the alpha set has
    // been built.
    gfile.image = (void *)(p + tableEnd);
    gfile.size = size - tableEnd;
    gfile.rect = DduiRect_t{0, 0, h.width, h.height};

    int32_t ok = 1;
    if (font->header.colourable == 0) {
        // The record may have held a colourable font before; an alpha set left behind would take
        // precedence when drawing.
        _fontReleaseAlphaSet(font);
        // A scratch of the right size is kept and filled again. This matters when _fontRefill
        // calls, because the scratch being refilled must not be released under it.
        if (font->scratch != NULL &&
            (dduiScratchGetWidth(font->scratch) != h.width || dduiScratchGetHeight(font->scratch) != h.height))
            _fontReleaseSheet(font);
        if (font->scratch == NULL)
            font->scratch = dduiScratchCreate(h.width, h.height, _fontRefill, font);
        font->surface = dduiScratchGetSurface(font->scratch);
        ok = font->surface != NULL && dduiGuiFileReadTga(font->surface, &gfile);
        // Follows the reading of the picture, since the key is the sheet's top-left pixel.
        if (ok)
            dduiSurfaceSetKeyFromCorner(font->surface);
    } else {
        ok = dduiGuiFileBuildAlphaSet(font, &gfile);
    }
    UnzipFreeFile(buffer);
    return ok;
}

int32_t dduiGuiFileBuildAlphaSet(DduiFont_t *font, DduiGuiFile_t *gfile)
{
    if (!GASSERT(font != NULL) || !GASSERT(gfile != NULL) || !GASSERT(gfile->image != NULL))
        return 0;
    TGAHeader h;
    // The format is checked again because this function can be called without dduiFontCheckFile
    // before it.
    if (!dduiGuiFileReadTgaHeader(gfile->image, gfile->size, &h) || h.bitsPerPixel != 16)
        return 0;
    if (h.imageType != TGA_TYPE_TRUE_COLOUR) {
        GASSERT(0);
        return 0;
    }
    const uint8_t descriptor = h.descriptor;
    if (!GASSERT(((descriptor & 0x30) >> 4) == TGA_ORIGIN_AT_LOWER_LEFT))
        return 0;
    const int64_t start = (int64_t)TGA_HEADER_SIZE + h.idLength + (int64_t)TGA_PIXEL_BYTES * h.colourMapLength;
    if (!GASSERT_MSG(h.width > 0 && h.height > 0 && h.colourMapLength >= 0 &&
                         start + (int64_t)h.width * h.height * TGA_PIXEL_BYTES <= gfile->size,
                     "TGA pixel data run past the end of the file"))
        return 0;
    // The old pixels go only after the picture has passed its checks, so a refused picture leaves
    // the font as it was. If an allocation below fails, the font has neither sheet nor alpha set.
    _fontReleaseSheet(font);
    _fontReleaseAlphaSet(font);

    DduiAlphaSet_t *alphaSet = (DduiAlphaSet_t *)MemoryAllocUI(sizeof(DduiAlphaSet_t));
    if (!GASSERT(alphaSet != NULL))
        return 0;
    std::memset(alphaSet, 0, sizeof(*alphaSet));
    alphaSet->map = (uint8_t *)MemoryAllocUI((size_t)h.width * (size_t)h.height);
    if (!GASSERT(alphaSet->map != NULL)) {
        MemoryFree(alphaSet);
        return 0;
    }
    alphaSet->mapWidth = h.width;
    alphaSet->mapHeight = h.height;

    // The grey value of every level found so far; level 0 is transparent.
    int32_t values[DDUI_FONT_MAX_LEVELS] = {0};
    // Starts at 1 because level 0 is reserved for transparent pixels.
    int32_t levelCount = 1;
    const uint8_t *data = (const uint8_t *)gfile->image + start;
    for (int32_t r = 0; r < h.height; r++) {
        // The file stores the bottom row first and the map the top row first: with 64 rows, map
        // row 0 is read from stored row 63.
        const uint8_t *in = data + (int64_t)(h.height - 1 - r) * h.width * TGA_PIXEL_BYTES;
        uint8_t *out = alphaSet->map + (int64_t)r * h.width;
        for (int32_t x = 0; x < h.width; x++) {
            const uint32_t v = LeRead16(in + (int64_t)x * TGA_PIXEL_BYTES);
            const uint32_t blue = (v >> TGA_PIXEL_BLUE_SHIFT) & TGA_PIXEL_CHANNEL_MAX;
            const uint32_t green = (v >> TGA_PIXEL_GREEN_SHIFT) & TGA_PIXEL_CHANNEL_MAX;
            const uint32_t red = (v >> TGA_PIXEL_RED_SHIFT) & TGA_PIXEL_CHANNEL_MAX;
            // A pixel whose channels differ is not part of a glyph and becomes transparent. Black
            // has equal channels, so it gets a level of its own instead of level 0.
            if (red != green || green != blue) {
                out[x] = 0;
                continue;
            }
            int32_t level = 1;
            // Levels are numbered in the order their greys first appear, not by brightness.
            while (level < levelCount && values[level] != (int32_t)red)
                level++;
            if (level == levelCount)
                values[levelCount++] = (int32_t)red;  // at most 32 greys: the table always has room
            out[x] = (uint8_t)level;
        }
    }
    int32_t largest = 0;
    for (int32_t level = 1; level < levelCount; level++)
        if (values[level] > largest)
            largest = values[level];
    alphaSet->levels[0] = 0;
    // The brightest grey counts as 100 percent, so glyphs reach the full text colour even if the
    // sheet has no pure white. With 31 as the largest, 15 becomes 48. The test avoids dividing by
    // 0 when black is the one grey found.
    for (int32_t level = 1; level < levelCount; level++)
        alphaSet->levels[level] = (int16_t)(largest > 0 ? values[level] * 100 / largest : 0);
    alphaSet->levelCount = levelCount;
    alphaSet->colourCount = 0;
    // White has no variant yet; the first glyph drawn adds it.
    alphaSet->currentColour = 0xFFFFFF;
    // Attached last, so the font does not point at an unfinished set.
    font->alphaSet = alphaSet;
    return 1;
}
