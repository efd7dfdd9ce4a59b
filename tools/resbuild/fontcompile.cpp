/*
 * Turns a list of fonts into bitmap font files by rendering TrueType faces with FreeType.
 * FontCompileFolder checks the folder, FontParseList turns the list into font definitions with
 * resolved face paths, FontRasterise draws the glyphs of one definition onto a 16-bit sheet, and
 * FontEncodeFile packs the header, glyph widths and sheet into the member's bytes. The ranges
 * checked while parsing and rasterising are what lets the encoder narrow its numbers to bytes and
 * 16-bit words without checking again. List faults and font faults are both collected as messages,
 * and a font that fails does not stop the next one.
 */
#include "tools/resbuild/fontcompile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/osbytes.h"
#include "tools/resbuild/codepage.h"
#include "tools/resbuild/tgawrite.h"

namespace fs = std::filesystem;

// Maps a glyph number to the Unicode character to look up in a face. Codes 17 to 21 are drawn as
// symbols, so they are answered here and the rest go through the code page. A glyph number out of
// range gives 0.
uint32_t FontGlyphCodePoint(int glyph)
{
    if (glyph < 0 || glyph >= FONT_GLYPH_COUNT)
        return 0;
    switch (FontGlyphCodes[glyph]) {
    case 17: return 0x25C4;  // black left-pointing pointer
    case 18: return 0x25BA;  // black right-pointing pointer
    case 19: return 0x25B2;  // black up-pointing triangle
    case 20: return 0x25BC;  // black down-pointing triangle
    case 21: return 0x2605;  // black star
    default: return CodePageCodePointOf(FontGlyphCodes[glyph]);
    }
}

// Scales a level from 0 to FONT_GREY_LEVELS onto the 0 to 31 of a five-bit channel. Adding half
// the divisor rounds to the nearest value; levels outside the range are clamped, and the top level
// gives exactly 31.
int FontGreyValue(int level)
{
    if (level <= 0)
        return 0;
    if (level > FONT_GREY_LEVELS)
        level = FONT_GREY_LEVELS;
    return (level * 31 + FONT_GREY_LEVELS / 2) / FONT_GREY_LEVELS;
}

// The reverse direction's first step: coverage 0 to 255 becomes a level, rounded to nearest. 255
// gives FONT_GREY_LEVELS, while very faint coverage can round to 0 and then stays background.
int FontGreyLevelOfCoverage(int coverage)
{
    if (coverage <= 0)
        return 0;
    if (coverage > 255)
        coverage = 255;
    return (coverage * FONT_GREY_LEVELS + 127) / 255;
}

// Places the glyphs left to right, starting again at x = 0 when the sheet row changes. Each cell
// takes one border column plus its drawn width: drawn widths 5 and 7 give cells at x 0 and 6, with
// pixels in columns 1 to 5 and 7 to 13. The widths are in their stored form, so DduiFontDrawnWidth
// converts them first.
std::vector<FontCell_t> FontLayoutCells(const std::vector<int16_t> &widths, int height)
{
    std::vector<FontCell_t> cells;
    int x = 0;
    int row = -1;
    for (size_t g = 0; g < widths.size() && g < FONT_GLYPH_COUNT; g++) {
        int r = DduiFontGlyphRow((int)g);
        if (r != row) {
            row = r;
            x = 0;
        }
        FontCell_t cell;
        cell.x = x;
        cell.y = r * height;
        cell.drawnWidth = DduiFontDrawnWidth((int)g, widths[g]);
        x += cell.drawnWidth + 1;
        cells.push_back(cell);
    }
    return cells;
}

// ---------------------------------------------------------------------------
// The list

static std::string _fontTrim(const std::string &s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && SrcIsBlank(s[b]))
        b++;
    // A carriage return is dropped at the end only, which covers lines ending in CR LF.
    while (e > b && (SrcIsBlank(s[e - 1]) || s[e - 1] == '\r'))
        e--;
    return s.substr(b, e - b);
}

static std::vector<std::string> _fontSplit(const std::string &s)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && SrcIsBlank(s[i]))
            i++;
        size_t b = i;
        while (i < s.size() && !SrcIsBlank(s[i]))
            i++;
        if (i > b)
            words.push_back(s.substr(b, i - b));
    }
    return words;
}

// A whole decimal number of at most six digits in [lo, hi].
static bool _fontParseInt(const std::string &s, int lo, int hi, int *out)
{
    // Six digits are far below the limit of int, so the narrowing after the range check loses
    // nothing.
    const SrcIntRule_t rule = {.low = lo, .high = hi, .sign = SRC_SIGN_ANY, .maxDigits = 6};
    int64_t v = 0;
    if (SrcParseInt(s, rule, &v) != SRC_INT_OK)
        return false;
    *out = (int)v;
    return true;
}

// "RRGGBB" as people write colours, into the game's 0x00BBGGRR.
static bool _fontParseColour(const std::string &s, uint32_t *out)
{
    uint32_t v = 0;
    if (!SrcParseRgb(s, &v))
        return false;
    // Red moves from the top byte to the lowest: "FF8000" is read as 0xFF8000 and stored as
    // 0x000080FF.
    uint32_t r = (v >> 16) & 0xFF;
    uint32_t g = (v >> 8) & 0xFF;
    uint32_t b = v & 0xFF;
    *out = r | (g << 8) | (b << 16);
    return true;
}

// "name.fnt": a stem of 1 to 8 lower-case letters, digits or underscores.
static bool _fontIsMemberName(const std::string &name)
{
    size_t dot = name.find('.');
    // The test uses the first dot, so "a.b.fnt" fails because its remainder is ".b.fnt". A dot at
    // position 8 is the longest stem allowed.
    if (dot == std::string::npos || dot == 0 || dot > 8 || name.substr(dot) != ".fnt")
        return false;
    for (size_t i = 0; i < dot; i++) {
        char c = name[i];
        if (!SrcIsNameChar(c))
            return false;
    }
    return true;
}

// The name becomes part of a file path, so dots and slashes are refused; a family can then name
// nothing but a file directly in the face folder.
static bool _fontIsFamilyName(const std::string &name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Bold is a separate face file: DejaVuSans gives "DejaVuSans.ttf" or "DejaVuSans-Bold.ttf".
static std::string _fontFacePath(const std::string &folder, const std::string &family, int bold)
{
    return (fs::path(folder) / (family + (bold ? "-Bold.ttf" : ".ttf"))).string();
}

// Works in two steps. The first reads the lines and keeps the font lines without a fault in
// pending; the second builds and checks the face paths. Definitions that pass are appended to
// *defs in list order even when others fail, so the return value, not the size of *defs, tells
// whether the list is good.
int FontParseList(const SrcFile_t &file, const std::string &baseFolder, std::vector<FontDef_t> *defs,
                  std::vector<std::string> *errors)
{
    int ok = 1;
    std::string folder;
    int folderLine = 0;
    std::string fallback;
    int fallbackLine = 0;
    struct Pending_t {
        FontDef_t def;
        int line;
    };
    // Held back until the whole list is read, because the 'folder' and 'fallback' lines may follow
    // the fonts that use them.
    std::vector<Pending_t> pending;

    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNo = (int)n + 1;
        std::string line = file.lines[n];
        // Unlike a whole-line comment mark, '#' cuts the line wherever it stands, so a comment may
        // follow a font on its line.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        line = _fontTrim(line);
        if (line.empty())
            continue;
        std::vector<std::string> words = _fontSplit(line);
        // Records the message and fails the list, but does not leave the loop body; one line can
        // thus report several faults.
        auto fail = [&](const std::string &message) {
            errors->push_back(SrcFormatError(file.name, lineNo, message));
            ok = 0;
        };
        if (words[0] == "folder") {
            if (words.size() != 2) {
                fail("'folder' takes one path (the folder of the TrueType faces)");
            } else if (folderLine != 0) {
                fail("a second 'folder' line (the first is on line " + std::to_string(folderLine) + ")");
            } else {
                fs::path p(words[1]);
                // A relative path counts from baseFolder, not from the directory the tool runs in.
                folder = (p.is_absolute() ? p : fs::path(baseFolder) / p).lexically_normal().string();
                folderLine = lineNo;
            }
            continue;
        }
        if (words[0] == "fallback") {
            if (words.size() != 2 || !_fontIsFamilyName(words[1])) {
                fail("'fallback' takes one family name (a face file stem such as DejaVuSans)");
            } else if (fallbackLine != 0) {
                fail("a second 'fallback' line (the first is on line " + std::to_string(fallbackLine) + ")");
            } else {
                fallback = words[1];
                fallbackLine = lineNo;
            }
            continue;
        }
        if (words.size() < 5) {
            fail("a font line is: member family weight size kind [options]");
            continue;
        }
        FontDef_t def;
        def.where = file.name + ":" + std::to_string(lineNo);
        def.member = words[0];
        def.family = words[1];
        // Tracks this line alone, while ok covers the list. A line with a fault is not put in
        // pending, so its faces are not looked up later.
        int lineOk = 1;
        if (!_fontIsMemberName(def.member)) {
            fail("member '" + def.member +
                 "' must be an 8.3 name: 1 to 8 lower-case letters, digits or underscores and \".fnt\"");
            lineOk = 0;
        }
        // Compared with accepted lines only: a name from a refused line does not count as taken.
        for (const Pending_t &p : pending)
            if (p.def.member == def.member) {
                fail("member '" + def.member + "' is already listed on line " + std::to_string(p.line));
                lineOk = 0;
            }
        if (!_fontIsFamilyName(def.family)) {
            fail("family '" + def.family + "' must be a face file stem such as DejaVuSans");
            lineOk = 0;
        }
        if (words[2] == "regular" || words[2] == "bold") {
            def.bold = words[2] == "bold";
        } else {
            fail("weight '" + words[2] + "' must be regular or bold");
            lineOk = 0;
        }
        if (!_fontParseInt(words[3], FONT_MIN_PIXEL_SIZE, FONT_MAX_PIXEL_SIZE, &def.pixelSize)) {
            fail("size '" + words[3] + "' must be a pixel size from " + std::to_string(FONT_MIN_PIXEL_SIZE) +
                 " to " + std::to_string(FONT_MAX_PIXEL_SIZE));
            lineOk = 0;
        }
        if (words[4] == "plain" || words[4] == "colourable") {
            def.colourable = words[4] == "colourable";
        } else {
            fail("kind '" + words[4] + "' must be plain or colourable");
            lineOk = 0;
        }
        for (size_t w = 5; w < words.size(); w++) {
            const std::string &opt = words[w];
            size_t eq = opt.find('=');
            std::string key = eq == std::string::npos ? opt : opt.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : opt.substr(eq + 1);
            bool good = true;
            if (key == "ink") {
                good = _fontParseColour(value, &def.ink);
                if (good && def.colourable) {
                    fail("ink is for plain fonts; a colourable font is drawn in the colour the game gives");
                    // Plain ink needs at least one channel of 8 or more. 070707 is refused because
                    // each channel shifted right by three is 0, while 080000 passes.
                    lineOk = 0;
                } else if (good && ((def.ink & 0xFF) >> 3) == 0 && ((def.ink >> 8 & 0xFF) >> 3) == 0 &&
                           ((def.ink >> 16 & 0xFF) >> 3) == 0) {
                    fail("ink " + value + " is black to the 16-bit sheet, the colour of its background");
                    lineOk = 0;
                }
            } else if (key == "spacing") {
                // The limits of spacing, space and gap are those of a signed byte, the form in
                // which FontEncodeFile stores them.
                good = _fontParseInt(value, -128, 127, &def.spacing);
            } else if (key == "space") {
                good = _fontParseInt(value, 0, 127, &def.spaceWidth);
            } else if (key == "gap") {
                good = _fontParseInt(value, -128, 127, &def.lineGap);
            } else {
                fail("unknown option '" + opt + "' (ink=RRGGBB, spacing=N, space=N, gap=N)");
                lineOk = 0;
                continue;
            }
            if (!good || eq == std::string::npos) {
                fail("bad value in '" + opt + "'");
                lineOk = 0;
            }
        }
        if (lineOk)
            pending.push_back(Pending_t{def, lineNo});
        else
            ok = 0;
    }
    // Needed only once there is a font to look up; a list without font lines passes without a
    // folder.
    if (!pending.empty() && folderLine == 0) {
        errors->push_back(SrcFormatError(file.name, 0, "no 'folder' line naming the folder of the faces"));
        return 0;
    }
    for (Pending_t &p : pending) {
        // With an error code, the file test reports trouble as "not a file" instead of throwing.
        std::error_code ec;
        p.def.ttfPath = _fontFacePath(folder, p.def.family, p.def.bold);
        if (!fs::is_regular_file(p.def.ttfPath, ec)) {
            errors->push_back(SrcFormatError(file.name, p.line,
                                             "face " + p.def.ttfPath + " not found (Debian's fonts-dejavu-core "
                                                                       "has the DejaVu faces)"));
            ok = 0;
            continue;
        }
        if (!fallback.empty()) {
            // The fallback follows the weight of the font, so a list with both weights needs both
            // files of the fallback family.
            p.def.fallbackPath = _fontFacePath(folder, fallback, p.def.bold);
            if (!fs::is_regular_file(p.def.fallbackPath, ec)) {
                // Reported at the 'fallback' line, since the fault lies there and not in the font
                // that happened to need it.
                errors->push_back(SrcFormatError(file.name, fallbackLine,
                                                 "fallback face " + p.def.fallbackPath + " not found"));
                ok = 0;
                continue;
            }
        }
        defs->push_back(p.def);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Rasterising

namespace {

// One rendered glyph: coverage 0-255, row-major.
struct RenderedGlyph_t {
    // Distances are in pixels. A negative left means that the ink starts before the pen, and rows
    // - top is how far it reaches below the baseline.
    int left = 0;     // bitmap left from the pen
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;
};

// Releases the FreeType objects on whichever return FontRasterise takes. The faces go before the
// library, because FT_Done_FreeType also destroys the faces still open in it and they would
// otherwise be released twice. NULL marks what was not opened.
struct FtFaces_t {
    FT_Library library = NULL;
    FT_Face face = NULL;
    FT_Face fallback = NULL;
    ~FtFaces_t()
    {
        if (fallback != NULL)
            FT_Done_Face(fallback);
        if (face != NULL)
            FT_Done_Face(face);
        if (library != NULL)
            FT_Done_FreeType(library);
    }
};

}  // namespace

// Opens the first face in the file at one pixel size. When opening fails, *face is set to NULL, so
// the owner does not release it; when setting the size fails, the open face stays in *face for the
// owner to release.
static int _fontOpenFace(FT_Library library, const std::string &path, int pixelSize, FT_Face *face,
                         std::string *error)
{
    FT_Error e = FT_New_Face(library, path.c_str(), 0, face);
    if (e != 0) {
        *face = NULL;
        *error = path + ": FreeType cannot read the face (error " + std::to_string(e) + ")";
        return 0;
    }
    e = FT_Set_Pixel_Sizes(*face, 0, (FT_UInt)pixelSize);
    if (e != 0) {
        *error = path + ": FreeType cannot set the size " + std::to_string(pixelSize) + " (error " +
                 std::to_string(e) + ")";
        return 0;
    }
    return 1;
}

// Renders one glyph and copies it out of the face's glyph slot, which the next load overwrites.
// One-bit and grey bitmaps both end up as coverage 0 to 255, so the code after this handles a
// single form.
static int _fontRender(FT_Face face, FT_UInt index, int mono, RenderedGlyph_t *out, std::string *error)
{
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    FT_Error e = FT_Load_Glyph(face, index, flags);
    if (e != 0) {
        *error = "FreeType cannot render glyph index " + std::to_string(index) + " (error " + std::to_string(e) + ")";
        return 0;
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bm = slot->bitmap;
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->width = (int)bm.width;
    out->rows = (int)bm.rows;
    // The advance is in 64ths of a pixel; adding 32 rounds to the nearest whole pixel: 415 gives 6
    // and 416 gives 7.
    out->advance = (int)((slot->advance.x + 32) >> 6);
    out->coverage.assign((size_t)out->width * (size_t)out->rows, 0);
    for (int y = 0; y < out->rows; y++) {
        // Rows are stepped by pitch, not by width, since a bitmap row can carry padding and a
        // one-bit row holds eight pixels in a byte.
        const unsigned char *row = bm.buffer + (ptrdiff_t)y * bm.pitch;
        for (int x = 0; x < out->width; x++) {
            uint8_t c;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                c = bm.num_grays == 256 ? row[x] : (uint8_t)(row[x] * 255 / (bm.num_grays - 1));
            else {
                *error = "FreeType gave an unexpected bitmap kind " + std::to_string((int)bm.pixel_mode);
                return 0;
            }
            out->coverage[(size_t)y * (size_t)out->width + (size_t)x] = c;
        }
    }
    return 1;
}

// Packs 0x00BBGGRR into five bits of red, six of green and five of blue; 0x000080FF becomes
// 0xFC00. The low bits of each channel are dropped.
static uint16_t _fontInk565(uint32_t ink)
{
    uint32_t r = ink & 0xFF;
    uint32_t g = (ink >> 8) & 0xFF;
    uint32_t b = (ink >> 16) & 0xFF;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// value is 0 to 31. Shifting green by 6 leaves the lowest of its six bits clear, so the three
// channels carry the same five-bit value; 31 gives 0xFFDF.
static uint16_t _fontGrey565(int value)
{
    return (uint16_t)((value << 11) | (value << 6) | value);
}

// Renders the glyphs first, because the cell height and the sheet width depend on them, and then
// draws them onto the sheet. On failure *image may be partly filled, so it must be used only after
// a return of 1.
int FontRasterise(const FontDef_t &def, FontImage_t *image, std::string *error)
{
    FtFaces_t ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        *error = "FreeType cannot start";
        return 0;
    }
    // The same output whatever FREETYPE_PROPERTIES says.
    FT_UInt interpreter = 40;
    FT_Property_Set(ft.library, "truetype", "interpreter-version", &interpreter);
    FT_Bool noDarkening = 1;
    FT_Property_Set(ft.library, "autofitter", "no-stem-darkening", &noDarkening);

    if (!_fontOpenFace(ft.library, def.ttfPath, def.pixelSize, &ft.face, error))
        return 0;
    if (!def.fallbackPath.empty() && !_fontOpenFace(ft.library, def.fallbackPath, def.pixelSize, &ft.fallback, error))
        return 0;
    // Plain fonts have one ink and no shades, so they are rendered in one bit; colourable ones
    // keep the grey edges.
    const int mono = !def.colourable;

    std::vector<RenderedGlyph_t> glyphs(FONT_GLYPH_COUNT);
    // The metrics are in 64ths of a pixel and are rounded up. The descender is negative in
    // FreeType, hence the minus: -200 gives 263 >> 6 = 4 rows.
    int ascent = (int)((ft.face->size->metrics.ascender + 63) >> 6);
    int descent = (int)((-ft.face->size->metrics.descender + 63) >> 6);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        uint32_t cp = FontGlyphCodePoint(g);
        FT_Face face = ft.face;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 means that the face lacks the character. The fallback is asked for that glyph
        // alone, so the main face wins wherever it has one.
        if (index == 0 && ft.fallback != NULL) {
            face = ft.fallback;
            index = FT_Get_Char_Index(face, cp);
        }
        if (index == 0) {
            char buf[96];
            std::snprintf(buf, sizeof(buf), "no face has U+%04X (glyph %d, code page byte %d)", (unsigned)cp, g,
                          FontGlyphCodes[g]);
            *error = buf;
            return 0;
        }
        if (!_fontRender(face, index, mono, &glyphs[(size_t)g], error))
            return 0;
        const RenderedGlyph_t &r = glyphs[(size_t)g];
        // Glyphs can reach past the face's own metrics, above all those from the fallback. Growing
        // both values here lets each rendered glyph fit its cell in height.
        if (r.rows > 0) {
            ascent = std::max(ascent, r.top);
            descent = std::max(descent, r.rows - r.top);
        }
    }
    int spaceWidth = def.spaceWidth;
    // A negative width means that the list gave none, so the advance of the space in the main face
    // is used, limited to 127 to fit a signed byte.
    if (spaceWidth < 0) {
        FT_UInt space = FT_Get_Char_Index(ft.face, ' ');
        RenderedGlyph_t r;
        if (space == 0 || !_fontRender(ft.face, space, mono, &r, error)) {
            *error = "the face has no space character";
            return 0;
        }
        spaceWidth = std::min(r.advance, 127);
    }

    // Cell rows: the border row, an empty row (so that every glyph's top-left
    // pixel is background), then ascent + descent rows around the baseline.
    const int height = 2 + ascent + descent;
    // The height is stored in one byte. With ascent 14 and descent 4 the cell is 20 rows high and
    // its baseline is row 16, so a glyph with top 14 starts in row 2.
    if (height > 255) {
        *error = "the font is " + std::to_string(height) + " pixels high; a font file holds at most 255";
        return 0;
    }
    const int baseline = 2 + ascent;  // cell row of the baseline

    // Drawn widths: the advance, widened where the ink reaches past it.
    std::vector<int> origin(FONT_GLYPH_COUNT);  // glyph column of the pen
    image->widths.assign(FONT_GLYPH_COUNT, 0);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        const RenderedGlyph_t &r = glyphs[(size_t)g];
        int x0 = 0;
        int x1 = r.advance;
        if (r.width > 0) {
            // Ink left of the pen widens the cell to the left, and origin moves the pen by the
            // same amount. With left -1, width 8 and advance 6, x0 is -1 and x1 is 7: eight
            // columns are drawn and the pen stands in column 1.
            x0 = std::min(0, r.left);
            x1 = std::max(x1, r.left + r.width);
        }
        // At least one column, so that a glyph without ink or advance still has a cell.
        int drawn = std::max(x1 - x0, 1);
        origin[(size_t)g] = -x0;
        // The stored width is one more than the drawn width except at the start of a sheet row.
        // FontLayoutCells converts it back through DduiFontDrawnWidth, so both must agree on which
        // glyphs start a row.
        image->widths[(size_t)g] = (int16_t)(DduiFontIsRowStart(g) ? drawn : drawn + 1);
    }
    std::vector<FontCell_t> cells = FontLayoutCells(image->widths, height);
    int sheetWidth = 0;
    // The right edge of a cell is its x, the border column and the drawn width; the widest sheet
    // row decides.
    for (const FontCell_t &c : cells)
        sheetWidth = std::max(sheetWidth, c.x + 1 + c.drawnWidth);
    if (sheetWidth > 4096) {
        *error = "the glyph sheet is " + std::to_string(sheetWidth) + " pixels wide; at most 4096";
        return 0;
    }
    const uint16_t background = def.colourable ? FONT_BACKGROUND_COLOURABLE : FONT_BACKGROUND_PLAIN;
    const uint16_t ink = _fontInk565(def.ink);
    image->height = height;
    image->spacing = def.spacing;
    image->spaceWidth = spaceWidth;
    image->lineGap = def.lineGap;
    image->colourable = def.colourable;
    image->sheetWidth = sheetWidth;
    image->sheetHeight = FONT_SHEET_ROWS * height;
    // Starts as background throughout, so border rows, border columns and gaps need no drawing of
    // their own.
    image->sheet.assign((size_t)image->sheetWidth * (size_t)image->sheetHeight, background);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        const RenderedGlyph_t &r = glyphs[(size_t)g];
        const FontCell_t &cell = cells[(size_t)g];
        for (int y = 0; y < r.rows; y++) {
            // The glyph's first bitmap row lies top rows above the baseline. The limits on cy and
            // cx keep the writes inside the cell and off the border row and the empty row.
            int cy = baseline - r.top + y;  // row within the cell
            if (cy < 2 || cy >= height)
                continue;
            for (int x = 0; x < r.width; x++) {
                int cx = origin[(size_t)g] + r.left + x;  // column within the glyph
                if (cx < 0 || cx >= cell.drawnWidth)
                    continue;
                int c = r.coverage[(size_t)y * (size_t)r.width + (size_t)x];
                uint16_t pixel = background;
                if (def.colourable) {
                    int level = FontGreyLevelOfCoverage(c);
                    if (level > 0)
                        pixel = _fontGrey565(FontGreyValue(level));
                } else if (c >= 128) {
                    pixel = ink;
                }
                // The added 1 steps over the border column on the left of the cell.
                size_t at = (size_t)(cell.y + cy) * (size_t)sheetWidth + (size_t)(cell.x + 1 + cx);
                image->sheet[at] = pixel;
            }
        }
    }
    return 1;
}

// Writes the fixed header, then one 16-bit width per glyph, then the sheet as a TGA image. Header
// bytes not set here stay 0.
std::vector<uint8_t> FontEncodeFile(const FontImage_t &image)
{
    std::vector<uint8_t> out(FONT_HEADER_SIZE, 0);
    out[0] = (uint8_t)image.height;
    // Negative values are kept as two's complement: a spacing of -1 is stored as 0xFF.
    out[1] = (uint8_t)(int8_t)image.spacing;
    out[2] = (uint8_t)(int8_t)image.spaceWidth;
    out[3] = (uint8_t)(int8_t)image.lineGap;
    // 16-bit numbers are written low byte first whatever the machine, and the sheet width fits
    // because FontRasterise stops at 4096.
    LeWrite16(&out[6], (uint16_t)image.widths.size());
    LeWrite16(&out[8], (uint16_t)image.sheetWidth);
    out[16] = image.colourable ? 1 : 0;
    for (int16_t w : image.widths) {
        uint8_t b[2];
        LeWrite16(b, (uint16_t)w);
        out.push_back(b[0]);
        out.push_back(b[1]);
    }
    std::vector<uint8_t> tga = TgaEncode16(image.sheetWidth, image.sheetHeight, image.sheet.data());
    out.insert(out.end(), tga.begin(), tga.end());
    return out;
}

// Fonts are appended as they succeed, so *members may have grown even when the result is 0.
int FontCompileFolder(const std::string &folder, const std::string &displayFolder,
                      std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    std::error_code ec;
    int ok = 1;
    bool haveList = false;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Hidden files and editor backups ending in '~' are passed over without a message.
        if (name.empty() || name[0] == '.' || name.back() == '~')
            continue;
        if (name == FONT_LIST_NAME && it->is_regular_file(ec)) {
            haveList = true;
            continue;
        }
        // Any other entry fails the build, but the scan goes on so that the remaining strays and
        // the list's own faults are reported too.
        errors->push_back(SrcFormatError(displayFolder + "/" + name, 0,
                                         "not the font list (this folder holds " FONT_LIST_NAME " only)"));
        ok = 0;
    }
    // Covers both a folder that cannot be opened and a scan that breaks off midway; in either case
    // haveList could not be relied on.
    if (ec) {
        errors->push_back(SrcFormatError(displayFolder, 0, "cannot list the folder (" + ec.message() + ")"));
        return 0;
    }
    if (!haveList) {
        errors->push_back(SrcFormatError(displayFolder, 0, "missing " FONT_LIST_NAME ", the list of the fonts"));
        return 0;
    }
    SrcFile_t file;
    std::vector<FontDef_t> defs;
    const std::string listPath = (fs::path(folder) / FONT_LIST_NAME).string();
    // The folder itself is the base for a relative 'folder' line. A fault in the list ends the
    // work here, before a glyph is rendered.
    if (!SrcFileRead(listPath, displayFolder + "/" FONT_LIST_NAME, &file, errors) ||
        !FontParseList(file, folder, &defs, errors))
        return 0;
    for (const FontDef_t &def : defs) {
        FontImage_t image;
        std::string error;
        if (!FontRasterise(def, &image, &error)) {
            // where already holds the list's name and line, so the message points at the line that
            // defines the font.
            errors->push_back(def.where + ": " + def.member + ": " + error);
            ok = 0;
            continue;
        }
        members->push_back(ResMember_t{def.member, FontEncodeFile(image)});
    }
    return ok;
}
