// The font compiler: glyph order, cell layout, rasterised sheets, the font
// file it writes and the font list.
#include "tools/resbuild/fontcompile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "tests/support/testwork.h"

namespace fs = std::filesystem;

// As a macro it joins with the string literals beside it, as in the list texts below. The tests
// that draw glyphs need the DejaVu faces installed in this folder.
#define DEJAVU_FOLDER "/usr/share/fonts/truetype/dejavu"

namespace {

// Builds a definition directly, without a font list. Family DejaVuSerif with bold 1 gives
// DejaVuSerif-Bold.ttf, and the fallback is DejaVuSans in the same weight. Ink, spacing and line
// gap aren't set here; a test that needs them sets them afterwards.
FontDef_t MakeDef(const char *family, int bold, int size, int colourable)
{
    FontDef_t def;
    def.member = "test.fnt";
    def.family = family;
    def.bold = bold;
    def.pixelSize = size;
    def.colourable = colourable;
    def.ttfPath = std::string(DEJAVU_FOLDER "/") + family + (bold ? "-Bold.ttf" : ".ttf");
    def.fallbackPath = std::string(DEJAVU_FOLDER "/DejaVuSans") + (bold ? "-Bold.ttf" : ".ttf");
    def.where = "test";
    return def;
}

// The inverse of FontGlyphCodes, found by a linear search. It gives -1 for a byte without a glyph,
// so a caller that uses the result as an index must pass a byte known to be in the table.
int GlyphOf(uint8_t code)
{
    for (int g = 0; g < FONT_GLYPH_COUNT; g++)
        if (FontGlyphCodes[g] == code)
            return g;
    return -1;
}

// A scratch folder under the test's work folder.
std::string ScratchFolder(const std::string &name)
{
    fs::path p = TestWorkPath(name);
    // Whatever an earlier run left has to go first: a stray file such as extra.ttf would make
    // FontCompileFolder refuse the folder.
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

void WriteFile(const std::string &path, const std::string &text)
{
    // Binary mode writes the newlines exactly as given. The stream closes when the function
    // returns, so the text is on disk before the compiler opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The name given here is what the parser puts in front of its messages and into where, as in
// "fonts.txt:5". The check is an EXPECT because ASSERT can't be used in a function that returns a
// value.
SrcFile_t ListOf(const std::string &text)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    EXPECT_TRUE(SrcFileFromText("fonts.txt", text, &file, &errors));
    return file;
}

}  // namespace

TEST(FontCompile, GlyphOrderFollowsTheSheetRows)
{
    // Digits first with the zero last, then the letters, punctuation and the
    // accented characters.
    EXPECT_EQ(GlyphOf('1'), 0);
    EXPECT_EQ(GlyphOf('0'), 9);
    EXPECT_EQ(GlyphOf('A'), 10);
    EXPECT_EQ(GlyphOf('Z'), 35);
    EXPECT_EQ(GlyphOf('a'), 36);
    EXPECT_EQ(GlyphOf('`'), 62);
    EXPECT_EQ(GlyphOf('?'), 93);
    EXPECT_EQ(GlyphOf(228), 94);
    EXPECT_EQ(GlyphOf(17), 112);
    EXPECT_EQ(GlyphOf(21), 116);
    EXPECT_EQ(GlyphOf(183), 119);
    // Every glyph stands for a different byte, and 32 punctuation characters
    // make row 3: all of ASCII's.
    std::set<uint8_t> codes(FontGlyphCodes, FontGlyphCodes + FONT_GLYPH_COUNT);
    // A set drops repeats, so its size equals the glyph count only if no byte occurs twice.
    // GlyphOf then has just one answer for each byte.
    EXPECT_EQ(codes.size(), (size_t)FONT_GLYPH_COUNT);
    // Bytes 33 to 126 are 94 characters: 10 digits, 52 letters and 32 punctuation marks, as many
    // as the glyphs 0 to 93 in the first four rows.
    for (int c = 33; c < 127; c++)
        EXPECT_NE(GlyphOf((uint8_t)c), -1) << c;
    EXPECT_EQ(DduiFontGlyphRow(9), 0);
    EXPECT_EQ(DduiFontGlyphRow(10), 1);
    EXPECT_EQ(DduiFontGlyphRow(61), 2);
    EXPECT_EQ(DduiFontGlyphRow(62), 3);
    EXPECT_EQ(DduiFontGlyphRow(94), 4);
    // Every row's first and last glyph, and the file width of each.
    struct {
        int glyph;
        int row;
        // True for the first glyph of rows 1 to 4 but not for glyph 0: row 0 has no special first
        // glyph. Such a glyph is drawn at its full file width, the others one pixel narrower, so a
        // file width of 7 is drawn as 7 or 6.
        bool rowStart;
    } edges[] = {
        {0, 0, false},  {9, 0, false},  {10, 1, true},  {35, 1, false}, {36, 2, true},
        {61, 2, false}, {62, 3, true},  {93, 3, false}, {94, 4, true},  {119, 4, false},
    };
    for (const auto &e : edges) {
        EXPECT_EQ(DduiFontGlyphRow(e.glyph), e.row) << e.glyph;
        EXPECT_EQ(DduiFontIsRowStart(e.glyph), e.rowStart) << e.glyph;
        EXPECT_EQ(DduiFontDrawnWidth(e.glyph, 7), e.rowStart ? 7 : 6) << e.glyph;
    }
    // The code page's characters, and symbols for the bytes 17 to 21.
    EXPECT_EQ(FontGlyphCodePoint(94), 0xE4u);    // a umlaut
    EXPECT_EQ(FontGlyphCodePoint(110), 0xDCu);   // U umlaut (220)
    // Bytes 17 to 21 are control codes in ASCII, so here the code point differs from the byte,
    // unlike 228, which is 0xE4 in both.
    EXPECT_EQ(FontGlyphCodePoint(112), 0x25C4u);
    EXPECT_EQ(FontGlyphCodePoint(116), 0x2605u);
}

TEST(FontCompile, CellsFollowTheFileWidths)
{
    // The widths run 3, 4, 5, 6, 7 and start again, so neighbours always differ and a layout that
    // took the wrong glyph's width would show.
    std::vector<int16_t> widths(FONT_GLYPH_COUNT);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++)
        widths[(size_t)g] = (int16_t)(3 + g % 5);
    const int height = 11;
    std::vector<FontCell_t> cells = FontLayoutCells(widths, height);
    ASSERT_EQ(cells.size(), (size_t)FONT_GLYPH_COUNT);
    // Row 0: every cell as wide as its file width, drawn width one less.
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].drawnWidth, widths[0] - 1);
    // Glyph 0 has file width 3: one border column and two drawn columns, so glyph 1 starts at x 3.
    EXPECT_EQ(cells[1].x, widths[0]);
    EXPECT_EQ(cells[9].y, 0);
    // The first glyph of rows 1 to 4 is drawn at its file width and pushes
    // the rest of its row one pixel right.
    for (int first : {10, 36, 62, 94}) {
        // For glyph 10 the file width is 3 and all 3 are drawn. With the border column the cell
        // takes 4 pixels, so glyph 11 starts at 4; that one has file width 4, border included, so
        // glyph 12 starts at 8.
        EXPECT_EQ(cells[(size_t)first].x, 0) << first;
        EXPECT_EQ(cells[(size_t)first].y, DduiFontGlyphRow(first) * height) << first;
        EXPECT_EQ(cells[(size_t)first].drawnWidth, widths[(size_t)first]) << first;
        EXPECT_EQ(cells[(size_t)first + 1].x, widths[(size_t)first] + 1) << first;
        EXPECT_EQ(cells[(size_t)first + 2].x, widths[(size_t)first] + 1 + widths[(size_t)first + 1]) << first;
        EXPECT_EQ(cells[(size_t)first + 1].drawnWidth, widths[(size_t)first + 1] - 1) << first;
    }
    // Every cell is its border column plus its drawn width.
    for (int g = 0; g < FONT_GLYPH_COUNT - 1; g++) {
        // The last glyph of a row is skipped, since the next one starts again at x 0. The loop
        // stops one short of the end because it looks at g + 1.
        if (DduiFontGlyphRow(g) == DduiFontGlyphRow(g + 1)) {
            EXPECT_EQ(cells[(size_t)g + 1].x, cells[(size_t)g].x + 1 + cells[(size_t)g].drawnWidth) << g;
        }
    }
}

// Checks a sheet against its cells: borders and the row under them are
// background, ink lies only inside glyph areas.
static void ExpectSheetFollowsCells(const FontImage_t &image, uint16_t background)
{
    // The layout is worked out again from the widths stored in the image, because those widths are
    // what goes into the font file: the sheet has to agree with them.
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    // One flag per pixel, stored row by row like the sheet. The first pass marks where ink is
    // allowed, the second looks for ink anywhere else.
    std::vector<uint8_t> inArea(image.sheet.size(), 0);
    for (const FontCell_t &c : cells) {
        for (int y = c.y; y < c.y + image.height; y++) {
            EXPECT_EQ(image.sheet[(size_t)y * image.sheetWidth + c.x], background) << "border column " << c.x;
            // Drawn columns start one to the right of the border column, and the cell's top row is
            // left unmarked because it is border as well.
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                if (y > c.y)
                    inArea[(size_t)y * image.sheetWidth + x] = 1;
        }
        for (int x = c.x; x < c.x + 1 + c.drawnWidth; x++) {
            EXPECT_EQ(image.sheet[(size_t)c.y * image.sheetWidth + x], background) << "border row " << c.y;
            EXPECT_EQ(image.sheet[(size_t)(c.y + 1) * image.sheetWidth + x], background) << "first glyph row";
        }
    }
    // Covers the whole sheet, and so also the part to the right of a row's last glyph, which no
    // cell reaches and the loops above never read.
    for (size_t i = 0; i < image.sheet.size(); i++) {
        if (image.sheet[i] != background) {
            EXPECT_TRUE(inArea[i]) << "ink outside every glyph at " << i % image.sheetWidth << ","
                                   << i / image.sheetWidth;
        }
    }
}

TEST(FontCompile, ColourableSheetHoldsGreyLevelsInsideTheCells)
{
    FontImage_t image;
    std::string error;
    ASSERT_TRUE(FontRasterise(MakeDef("DejaVuSans", 0, 15, 1), &image, &error)) << error;
    EXPECT_EQ(image.colourable, 1);
    ASSERT_EQ(image.widths.size(), (size_t)FONT_GLYPH_COUNT);
    EXPECT_GE(image.height, 15);
    // One band of the font's height for each of the five glyph rows.
    EXPECT_EQ(image.sheetHeight, 5 * image.height);
    ExpectSheetFollowsCells(image, FONT_BACKGROUND_COLOURABLE);
    std::set<int> greys;
    for (uint16_t p : image.sheet) {
        // The background has to be skipped before the grey test, which it would fail.
        if (p == FONT_BACKGROUND_COLOURABLE)
            continue;
        // The sheet's pixels are 5-6-5. Shifting by 6 drops the lowest green bit, so all three
        // channels run from 0 to 31 and can be compared: 0xFFFF gives 31, 31, 31.
        int r = p >> 11, g = (p >> 6) & 31, b = p & 31;
        ASSERT_TRUE(r == g && g == b) << std::hex << p;  // a grey in the file's 5-5-5 form
        greys.insert(r);
    }
    EXPECT_LE(greys.size(), (size_t)FONT_GREY_LEVELS);
    // The set is sorted, so its last element is the brightest level found.
    EXPECT_EQ(*greys.rbegin(), 31);  // full coverage is white
    EXPECT_GT(greys.size(), 4u);     // and the edges are smoothed
    // The magenta background is no grey, so it reads back as transparent.
    EXPECT_NE((FONT_BACKGROUND_COLOURABLE >> 6) & 31, FONT_BACKGROUND_COLOURABLE & 31);
}

TEST(FontCompile, PlainSheetHoldsOnlyInkAndBackground)
{
    FontDef_t def = MakeDef("DejaVuSans", 1, 12, 0);
    def.ink = 0x0000FF;  // red, as 0x00BBGGRR
    FontImage_t image;
    std::string error;
    ASSERT_TRUE(FontRasterise(def, &image, &error)) << error;
    ExpectSheetFollowsCells(image, FONT_BACKGROUND_PLAIN);
    size_t ink = 0;
    for (uint16_t p : image.sheet) {
        // Just two values are allowed, so a plain font has no smoothed edges. The ink 0x0000FF has
        // red in its low byte, which becomes the top five bits of a 5-6-5 pixel, 0xF800.
        ASSERT_TRUE(p == FONT_BACKGROUND_PLAIN || p == 0xF800) << std::hex << p;
        ink += p == 0xF800;
    }
    // An empty sheet would pass the loop above, as background is allowed there; this lower bound
    // makes sure that glyphs were drawn.
    EXPECT_GT(ink, 500u);
}

TEST(FontCompile, GlyphWidthsMatchTheCharacters)
{
    FontImage_t image;
    std::string error;
    ASSERT_TRUE(FontRasterise(MakeDef("DejaVuSans", 0, 20, 1), &image, &error)) << error;
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    // Goes from character to glyph to cell. The byte must have a glyph, because a -1 from GlyphOf
    // would turn into a huge index.
    auto drawn = [&](uint8_t code) { return cells[(size_t)GlyphOf(code)].drawnWidth; };
    // The face's digits are all of one width (tabular figures), so the ten
    // digit glyphs are; a wide capital is wider than a narrow letter.
    for (uint8_t d = '1'; d <= '9'; d++)
        EXPECT_EQ(drawn(d), drawn('0')) << (char)d;
    EXPECT_GT(drawn('W'), drawn('i'));
    EXPECT_GT(drawn('M'), drawn('.'));
    EXPECT_EQ(drawn(228), drawn('a'));  // a umlaut is an a with dots
    // Ink where each glyph is: count it per cell.
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        const FontCell_t &c = cells[(size_t)g];
        int n = 0;
        // Starts one row down and one column in, past the borders, so the count belongs to this
        // glyph alone.
        for (int y = c.y + 1; y < c.y + image.height; y++)
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                n += image.sheet[(size_t)y * image.sheetWidth + x] != FONT_BACKGROUND_COLOURABLE;
        EXPECT_GT(n, 0) << "glyph " << g << " has no ink";
    }
}

TEST(FontCompile, FileHoldsHeaderWidthsAndTheSheetAsTga)
{
    FontDef_t def = MakeDef("DejaVuSerif", 0, 15, 1);
    // Spacing and line gap get different values, so a file with the two bytes swapped would fail
    // below.
    def.spacing = -1;
    def.lineGap = 2;
    FontImage_t image;
    std::string error;
    ASSERT_TRUE(FontRasterise(def, &image, &error)) << error;
    std::vector<uint8_t> file = FontEncodeFile(image);
    // The picture starts after the header and a 16-bit width for each glyph. It then takes an
    // 18-byte TGA header and two bytes per pixel.
    const size_t tga = FONT_HEADER_SIZE + 2 * FONT_GLYPH_COUNT;
    ASSERT_EQ(file.size(), tga + 18 + 2 * image.sheet.size());
    EXPECT_EQ(file[0], image.height);
    // The byte is signed: -1 is stored as 0xFF and would read as 255 without the cast.
    EXPECT_EQ((int8_t)file[1], -1);
    EXPECT_EQ((int8_t)file[2], image.spaceWidth);
    EXPECT_GT(image.spaceWidth, 2);
    EXPECT_EQ((int8_t)file[3], 2);
    EXPECT_EQ(LeRead16(&file[6]), FONT_GLYPH_COUNT);
    EXPECT_EQ(LeRead16(&file[8]), image.sheetWidth);
    EXPECT_EQ(file[16], 1);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++)
        EXPECT_EQ((int16_t)LeRead16(&file[FONT_HEADER_SIZE + 2 * g]), image.widths[(size_t)g]);
    // The TGA: 16-bit true colour, lower-left origin, rows bottom-up, 5-5-5.
    EXPECT_EQ(file[tga + 2], 2);
    EXPECT_EQ(file[tga + 16], 16);
    // Bits 4 and 5 of the descriptor byte hold the origin; both clear means lower left, so the
    // file's first row is the bottom of the picture.
    EXPECT_EQ(file[tga + 17] & 0x30, 0);
    EXPECT_EQ(LeRead16(&file[tga + 12]), image.sheetWidth);
    EXPECT_EQ(LeRead16(&file[tga + 14]), image.sheetHeight);
    // Steps of 7 rows and 3 columns take a sample of the sheet instead of every pixel.
    for (int y = 0; y < image.sheetHeight; y += 7) {
        for (int x = 0; x < image.sheetWidth; x += 3) {
            uint16_t p = image.sheet[(size_t)y * image.sheetWidth + x];
            // The sheet is stored top row first and the file bottom row first, so sheet row y is
            // file row sheetHeight - 1 - y; row 0 comes last.
            uint16_t v = LeRead16(&file[tga + 18 + 2 * ((size_t)(image.sheetHeight - 1 - y) * image.sheetWidth + x)]);
            // Repacks 5-6-5 as 5-5-5 by leaving out the lowest green bit: 0xF800 becomes 0x7C00,
            // and 0xFFFF becomes 0x7FFF.
            ASSERT_EQ(v, (uint16_t)(((p >> 11) << 10) | (((p >> 6) & 31) << 5) | (p & 31))) << x << "," << y;
        }
    }
}

TEST(FontCompile, OutputIsReproducible)
{
    FontImage_t a;
    FontImage_t b;
    std::string error;
    ASSERT_TRUE(FontRasterise(MakeDef("DejaVuSansMono", 1, 9, 1), &a, &error)) << error;
    ASSERT_TRUE(FontRasterise(MakeDef("DejaVuSansMono", 1, 9, 1), &b, &error)) << error;
    // Comparing the encoded files covers header, widths and pixels in one step, from two separate
    // runs of the rasteriser.
    EXPECT_EQ(FontEncodeFile(a), FontEncodeFile(b));
}

TEST(FontCompile, MissingFaceIsReported)
{
    FontDef_t def = MakeDef("DejaVuSans", 0, 12, 1);
    // The fallback path still names a real face, so this also shows that the fallback doesn't
    // stand in for a missing main face.
    def.ttfPath = "/nonexistent/face.ttf";
    FontImage_t image;
    std::string error;
    EXPECT_FALSE(FontRasterise(def, &image, &error));
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos) << error;
}

TEST(FontCompile, ListIsParsed)
{
    SrcFile_t file = ListOf("# comment\n"
                            "folder " DEJAVU_FOLDER "   # the faces\n"
                            "fallback DejaVuSans\n"
                            "\n"
                            "big28.fnt DejaVuSerif bold 28 colourable gap=1\n"
                            "small9.fnt DejaVuSans regular 9 plain ink=FF8000 spacing=-1 space=3\n");
    std::vector<FontDef_t> defs;
    std::vector<std::string> errors;
    ASSERT_TRUE(FontParseList(file, "/ignored", &defs, &errors)) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].member, "big28.fnt");
    EXPECT_EQ(defs[0].ttfPath, DEJAVU_FOLDER "/DejaVuSerif-Bold.ttf");
    EXPECT_EQ(defs[0].fallbackPath, DEJAVU_FOLDER "/DejaVuSans-Bold.ttf");
    EXPECT_EQ(defs[0].pixelSize, 28);
    EXPECT_EQ(defs[0].colourable, 1);
    EXPECT_EQ(defs[0].lineGap, 1);
    EXPECT_EQ(defs[0].where, "fonts.txt:5");
    EXPECT_EQ(defs[1].ttfPath, DEJAVU_FOLDER "/DejaVuSans.ttf");
    EXPECT_EQ(defs[1].colourable, 0);
    EXPECT_EQ(defs[1].ink, 0x0080FFu);  // RRGGBB written, 0x00BBGGRR kept
    EXPECT_EQ(defs[1].spacing, -1);
    EXPECT_EQ(defs[1].spaceWidth, 3);
}

TEST(FontCompile, ListFaultsNameTheLine)
{
    struct Case {
        const char *line;
        const char *message;
    } cases[] = {
        {"Big.fnt DejaVuSans regular 12 plain", "8.3 name"},
        {"waytoolong.fnt DejaVuSans regular 12 plain", "8.3 name"},
        {"a.tga DejaVuSans regular 12 plain", "8.3 name"},
        {"a.fnt DejaVuSans heavy 12 plain", "weight 'heavy'"},
        {"a.fnt DejaVuSans regular 5 plain", "pixel size from 6 to 64"},
        {"a.fnt DejaVuSans regular 65 plain", "pixel size"},
        {"a.fnt DejaVuSans regular 12 grey", "kind 'grey'"},
        {"a.fnt DejaVuSans regular 12 colourable ink=FFFFFF", "ink is for plain fonts"},
        {"a.fnt DejaVuSans regular 12 plain ink=000000", "black"},
        {"a.fnt DejaVuSans regular 12 plain ink=red", "bad value"},
        {"a.fnt DejaVuSans regular 12 plain bold=1", "unknown option"},
        {"a.fnt DejaVuSans regular 12 plain spacing=200", "bad value"},
        {"a.fnt DejaVuSans regular", "member family weight size kind"},
        {"a.fnt NoSuchFace regular 12 plain", "not found"},
    };
    for (const Case &c : cases) {
        SrcFile_t file = ListOf(std::string("folder " DEJAVU_FOLDER "\n\n") + c.line + "\n");
        std::vector<FontDef_t> defs;
        std::vector<std::string> errors;
        EXPECT_FALSE(FontParseList(file, "/", &defs, &errors)) << c.line;
        ASSERT_FALSE(errors.empty()) << c.line;
        EXPECT_NE(errors[0].find("fonts.txt:3: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    // A duplicate member, and fonts without a folder.
    std::vector<FontDef_t> defs;
    std::vector<std::string> errors;
    // The folder "/" is only there to satisfy the folder rule. The repeated member has to be the
    // first message, ahead of any about faces that aren't found there.
    EXPECT_FALSE(FontParseList(ListOf("folder /\na.fnt DejaVuSans regular 9 plain\na.fnt DejaVuSans regular 9 plain\n"),
                               "/", &defs, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("fonts.txt:3: member 'a.fnt' is already listed on line 2"), std::string::npos)
        << errors[0];
    // The next check reads errors[0], which would otherwise still be the duplicate's message.
    errors.clear();
    EXPECT_FALSE(FontParseList(ListOf("a.fnt DejaVuSans regular 9 plain\n"), "/", &defs, &errors));
    ASSERT_FALSE(errors.empty());
    // The folder argument passed to FontParseList doesn't replace the list's own folder line.
    EXPECT_NE(errors[0].find("no 'folder' line"), std::string::npos) << errors[0];
}

TEST(FontCompile, FolderStepMakesOneMemberPerFont)
{
    const std::string folder = ScratchFolder("fonts_ok");
    WriteFile(folder + "/fonts.txt", "folder " DEJAVU_FOLDER "\nfallback DejaVuSans\n"
                                     "one9.fnt DejaVuSans regular 9 plain\n"
                                     "two15.fnt DejaVuSerif bold 15 colourable\n");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_TRUE(FontCompileFolder(folder, "data/fonts", &members, &errors)) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "one9.fnt");
    EXPECT_EQ(members[1].name, "two15.fnt");
    // Byte 16 of the font file is the colourable flag: 0 for the plain font, 1 for the other. It
    // also shows that each member holds the font its name stands for.
    EXPECT_EQ(members[0].data[16], 0);
    EXPECT_EQ(members[1].data[16], 1);

    // Anything else in the folder is refused, and so is a folder without
    // its list.
    WriteFile(folder + "/extra.ttf", "x");
    // The list is still good at this point, so the refusal can only come from the extra file.
    members.clear();
    EXPECT_FALSE(FontCompileFolder(folder, "data/fonts", &members, &errors));
    EXPECT_NE(errors.back().find("data/fonts/extra.ttf: not the font list"), std::string::npos) << errors.back();
    const std::string empty = ScratchFolder("fonts_empty");
    errors.clear();
    EXPECT_FALSE(FontCompileFolder(empty, "data/fonts", &members, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("missing fonts.txt"), std::string::npos) << errors[0];
}

TEST(FontCompile, TheGameFontsCompile)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // Compiles the game's own font folder, so a fault in the real list or a face missing on this
    // machine fails here with the first message.
    ASSERT_TRUE(FontCompileFolder(std::string(HV_DATA_DIR) + "/fonts", "data/fonts", &members, &errors))
        << (errors.empty() ? "" : errors[0]);
    // The registry of the start-up holds 25 fonts: the game has as many.
    EXPECT_EQ(members.size(), 25u);
    std::set<std::string> names;
    for (const ResMember_t &m : members)
        names.insert(m.name);
    // The map labels' font, and the four sizes of every empire's fonts.
    EXPECT_TRUE(names.count("generic9.fnt"));
    // Five name parts in four sizes are 20 names, "kelv9.fnt" being the first. With generic9.fnt
    // that makes 21; the remaining four of the 25 are covered by the count alone.
    for (const char *part : {"kelv", "vasr", "pell", "drav", "sula"})
        for (int size : {9, 15, 20, 28})
            EXPECT_TRUE(names.count(std::string(part) + std::to_string(size) + ".fnt")) << part << size;
}
