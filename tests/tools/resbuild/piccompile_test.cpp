// The picture compiler: the colours and every drawing directive to the
// pixel, frames of strips and cursors, the bytes of the files it writes
// (TGA header, bottom-up rows, the 5-5-5 pixel; strip and cursor headers),
// faulty sources refused with file and line, a folder of sources, and the
// real pictures under data/pictures.
#include "tools/resbuild/piccompile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/gui/guifile.h"
#include "platform/os/osbytes.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tgawrite.h"

namespace fs = std::filesystem;

namespace {

// Pixels are 5-6-5 words whose lowest green bit is 0, because the file keeps five bits of each
// colour. So full green is 0x07C0 and not 0x07E0, and white is 0xFFDF and not 0xFFFF.
const uint16_t BLACK = 0x0000;
const uint16_t RED = 0xF800;
const uint16_t GREEN = 0x07C0;
const uint16_t BLUE = 0x001F;
const uint16_t WHITE = 0xFFDF;

// Puts all messages into one text, one to a line, for the output of a failed check.
std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// Parses a source named "pic.txt"; the messages go to *errors.
int Parse(const std::string &text, PicPicture_t *picture, std::vector<std::string> *errors)
{
    // Only the splitting into lines is checked here. The result of the parse goes back to the
    // caller, since some tests want it to fail.
    SrcFile_t file;
    EXPECT_EQ(SrcFileFromText("pic.txt", text, &file, errors), 1);
    return PicParseSource(file, picture, errors);
}

// For sources that must be good: it fails the test on a refusal and also on any message that comes
// with a success. The picture is returned in either case, so the checks after it still run.
PicPicture_t Draw(const std::string &text)
{
    PicPicture_t picture;
    std::vector<std::string> errors;
    EXPECT_EQ(Parse(text, &picture, &errors), 1) << Joined(errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    return picture;
}

// Pixels lie row by row from the top, without padding. The position is not checked, so x and y
// must be inside the picture.
uint16_t At(const PicPicture_t &p, int x, int y)
{
    return p.pixels[(size_t)y * (size_t)p.width + (size_t)x];
}

// The picture as rows of characters: '.' for black, '#' for anything else.
std::vector<std::string> Shape(const PicPicture_t &p)
{
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; y++) {
        std::string row;
        for (int x = 0; x < p.width; x++)
            row.push_back(At(p, x, y) == BLACK ? '.' : '#');
        rows.push_back(row);
    }
    return rows;
}

// Each channel is scaled to 0..31 and rounded, not shifted. 4 x 31 / 255 is 0.49 and gives 0,
// while 5 gives 0.61 and so 1, where a shift by three would give 0. 0x80 gives 15.6, so 16 in each
// channel, which is 0x8410. 0xFC gives 30.6 and so is already full white.
TEST(PicCompile, ColoursBecomeRgb565ThatTheFileKeeps)
{
    struct Case {
        uint32_t rgb;
        uint16_t pixel;
    } cases[] = {
        {0x000000, BLACK}, {0xFFFFFF, WHITE}, {0xFF0000, RED},   {0x00FF00, GREEN},
        {0x0000FF, BLUE},  {0x808080, 0x8410}, {0x040404, 0x0000}, {0x050505, 0x0841},
        {0xFCFCFC, WHITE},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PicColourToPixel(c.rgb), c.pixel) << std::hex << c.rgb;
        EXPECT_EQ(PicColourToPixel(c.rgb) & 0x0020, 0) << "green's sixth bit stays 0";
    }
}

// Besides whole shapes this covers those that start outside. In the picture of 4 x 3 the rectangle
// from -2, -1 leaves columns 0 and 1 of the upper two rows, the line from -5 fills the same
// columns of the bottom row, and the disc centred one column beyond the right edge leaves two
// pixels in column 3.
TEST(PicCompile, ShapesAreDrawnToThePixelAndCutAtTheEdges)
{
    // The last two numbers are a width and a height, not a second corner: columns 1 to 3, rows 1
    // to 2.
    EXPECT_EQ(Shape(Draw("size 6 4\nrect 1 1 3 2 #ffffff\n")),
              (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
    EXPECT_EQ(Shape(Draw("size 6 5\nbox 0 0 6 5 #ffffff\n")),
              (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "######"}));
    // The thickness grows inwards: two pixels from each side of six leave a hole of 2 x 2.
    EXPECT_EQ(Shape(Draw("size 6 6\nbox 0 0 6 6 #ffffff 2\n")),
              (std::vector<std::string>{"######", "######", "##..##", "##..##", "######", "######"}));
    // The edge of a disc is rounded to the nearest pixel: a squared distance up to r x r + r is
    // inside. For radius 2 that is 6, so the pixel 2 across and 1 down (5) is drawn and the corner
    // (8) is not.
    EXPECT_EQ(Shape(Draw("size 5 5\ndisc 2 2 2 #ffffff\n")),
              (std::vector<std::string>{".###.", "#####", "#####", "#####", ".###."}));
    // The ring has the outline of the disc and is one pixel wide: what a disc of radius 1 would
    // cover, squared distance up to 2, stays empty.
    EXPECT_EQ(Shape(Draw("size 5 5\nring 2 2 2 #ffffff\n")),
              (std::vector<std::string>{".###.", "#...#", "#...#", "#...#", ".###."}));
    // Radius 0 is allowed and draws the centre alone.
    EXPECT_EQ(Shape(Draw("size 3 3\ndisc 1 1 0 #ffffff\n")), (std::vector<std::string>{"...", ".#.", "..."}));
    // Both end points are drawn. The line falls half a pixel per column, and halves go down the
    // picture: column 1 at 0.5 lands on row 1, column 3 at 1.5 on row 2.
    EXPECT_EQ(Shape(Draw("size 5 3\nline 0 0 4 2 #ffffff\n")),
              (std::vector<std::string>{"#....", ".##..", "...##"}));
    EXPECT_EQ(Shape(Draw("size 4 4\nline 3 0 3 3 #ffffff\ndot 0 3 #ffffff\n")),
              (std::vector<std::string>{"...#", "...#", "...#", "#..#"}));
    // Shapes reaching past the edges are cut there.
    EXPECT_EQ(Shape(Draw("size 4 3\nrect -2 -1 4 3 #ffffff\ndisc 4 2 1 #ffffff\nline -5 2 1 2 #ffffff\n")),
              (std::vector<std::string>{"##..", "##.#", "##.#"}));
    // Centre and radius may be far larger than the picture; every pixel lies inside this disc, so
    // all are set.
    EXPECT_EQ(Shape(Draw("size 3 3\ndisc 100 100 2000 #ffffff\n")), (std::vector<std::string>{"###", "###", "###"}));
}

TEST(PicCompile, LaterDirectivesDrawOverEarlierOnes)
{
    // The source also shows that '#' has two uses: "#ff0000" is a colour, while "# a red square"
    // after the arguments is a comment.
    PicPicture_t p = Draw(
        "size 4 4\n"
        "colour sea #0000ff\n"
        "fill sea\n"
        "rect 1 1 2 2 #ff0000   # a red square\n"
        "dot 2 2 #00ff00\n");
    EXPECT_EQ(At(p, 0, 0), BLUE);
    EXPECT_EQ(At(p, 1, 1), RED);
    // The red square covers 1,1 to 2,2, so this pixel was blue, then red, and ends green.
    EXPECT_EQ(At(p, 2, 2), GREEN);
    EXPECT_EQ(At(p, 3, 3), BLUE);
}

TEST(PicCompile, GradientsAndBevels)
{
    // The first row has exactly the first colour and the last row exactly the second, so five rows
    // make four steps: 255 x 1 / 4 = 63.75 gives 64, 255 x 2 / 4 = 127.5 gives 128.
    PicPicture_t down = Draw("size 2 5\ngradient 0 0 2 5 down #000000 #ff0000\n");
    // Red runs 0, 64, 128, 191, 255 down the rows (rounded), then to 5 bits.
    const uint32_t reds[] = {0, 64, 128, 191, 255};
    for (int y = 0; y < 5; y++) {
        // The step is rounded to eight bits first and only then turned into a pixel, which is why
        // the expected value goes through PicColourToPixel.
        EXPECT_EQ(At(down, 0, y), PicColourToPixel(reds[y] << 16)) << y;
        EXPECT_EQ(At(down, 1, y), At(down, 0, y)) << y;
    }
    PicPicture_t right = Draw("size 3 1\ngradient 0 0 3 1 right #0000ff #ffffff\n");
    EXPECT_EQ(At(right, 0, 0), BLUE);
    // Halfway between 0 and 255 is 127.5, rounded up to 0x80; blue is 0xFF at both ends and stays
    // so.
    EXPECT_EQ(At(right, 1, 0), PicColourToPixel(0x8080FF));
    EXPECT_EQ(At(right, 2, 0), WHITE);
    // A gradient one pixel long has no steps to divide by; it takes the first colour.
    PicPicture_t one = Draw("size 1 1\ngradient 0 0 1 1 down #ff0000 #0000ff\n");
    EXPECT_EQ(At(one, 0, 0), RED);

    // Light top and left, dark bottom and right (the dark edges take the
    // top-right and bottom-left corners), two pixels deep.
    PicPicture_t b = Draw("size 6 6\nbevel 0 0 6 6 #ffffff #0000ff 2\n");
    EXPECT_EQ(At(b, 0, 0), WHITE);
    EXPECT_EQ(At(b, 3, 1), WHITE);
    // Row 1 belongs to the light top edge, but columns 4 and 5 are the dark right edge, which wins
    // where the two meet.
    EXPECT_EQ(At(b, 4, 1), BLUE);
    EXPECT_EQ(At(b, 1, 3), WHITE);
    EXPECT_EQ(At(b, 5, 0), BLUE);
    EXPECT_EQ(At(b, 0, 5), BLUE);
    EXPECT_EQ(At(b, 4, 4), BLUE);
    // The inside, 2,2 to 3,3, is left as it was; a bevel draws only its edges.
    EXPECT_EQ(At(b, 2, 2), BLACK);
    EXPECT_EQ(At(b, 3, 3), BLACK);
}

// A picture 12 wide holds three frames of width 4 to a row, so frame f starts at column (f % 3) x
// 4 and row (f / 3) x 4. "frame all" repeats what follows in every frame, and a later "frame 4"
// confines the drawing to that one.
TEST(PicCompile, StripFramesHaveTheirOwnOriginAndEdges)
{
    PicPicture_t p = Draw(
        "size 12 8\n"
        "strip 4 4 5\n"
        "frame all\n"
        "dot 0 0 #ffffff\n"
        "frame 4\n"
        "rect 2 2 10 10 #ff0000\n");
    EXPECT_EQ(p.kind, PIC_KIND_STRIP);
    EXPECT_EQ(p.frameWidth, 4);
    EXPECT_EQ(p.frameHeight, 4);
    EXPECT_EQ(p.frameCount, 5);
    EXPECT_STREQ(PicExtension(p), ".ani");
    // Frames 0-2 on the first row, 3-4 on the second; the sixth place is
    // not a frame and stays black.
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(At(p, (f % 3) * 4, (f / 3) * 4), WHITE) << f;
    // Position 8,4 is where a sixth frame would start; "frame all" must not reach it, as the strip
    // has five.
    EXPECT_EQ(At(p, 8, 4), BLACK);
    // Frame 4's rectangle is cut at the frame's edge.
    EXPECT_EQ(At(p, 6, 6), RED);
    EXPECT_EQ(At(p, 7, 7), RED);
    // Frame 4 starts at 4,4, so its rectangle starts at 6,6 and would run on to column 15 if only
    // the picture's edge cut it. Column 8 is the first one past the frame.
    EXPECT_EQ(At(p, 8, 6), BLACK);
    EXPECT_EQ(At(p, 5, 5), BLACK);
}

// The cursor line gives the hot spot 1,2, then three frames and a delay of 80. It names no frame
// size: a frame is as wide as the picture and a third of its height, 9 / 3 = 3, so frame 2 covers
// rows 6 to 8.
TEST(PicCompile, CursorFramesAreStacked)
{
    PicPicture_t p = Draw("size 5 9\ncursor 1 2 3 80\nframe 2\nfill #ff0000\n");
    EXPECT_EQ(p.kind, PIC_KIND_CURSOR);
    EXPECT_EQ(p.frameHeight, 3);
    EXPECT_STREQ(PicExtension(p), ".cur");
    // The last pixel of frame 1, just above the filled frame.
    EXPECT_EQ(At(p, 4, 5), BLACK);
    EXPECT_EQ(At(p, 0, 6), RED);
    EXPECT_EQ(At(p, 4, 8), RED);
}

TEST(PicCompile, TgaFileStoresRowsBottomUpIn555)
{
    const uint16_t pixels[] = {RED, GREEN, BLUE, WHITE, 0x0841, BLACK};  // 3 x 2, top row first
    std::vector<uint8_t> f = TgaEncode16(3, 2, pixels);
    // Six pixels of two bytes each follow the header, with no footer after them.
    ASSERT_EQ(f.size(), (size_t)TGA_HEADER_SIZE + 12);
    EXPECT_EQ(f[TGA_ID_LENGTH], 0);
    EXPECT_EQ(f[TGA_COLOUR_MAP_TYPE], 0);
    EXPECT_EQ(f[TGA_IMAGE_TYPE], TGA_TYPE_TRUE_COLOUR);
    EXPECT_EQ(LeRead16(&f[TGA_COLOUR_MAP_LENGTH]), 0);
    EXPECT_EQ(LeRead16(&f[TGA_X_ORIGIN]), 0);
    EXPECT_EQ(LeRead16(&f[TGA_Y_ORIGIN]), 0);
    EXPECT_EQ(LeRead16(&f[TGA_WIDTH]), 3);
    EXPECT_EQ(LeRead16(&f[TGA_HEIGHT]), 2);
    EXPECT_EQ(f[TGA_BITS_PER_PIXEL], 16);
    // The descriptor must agree with the order of the rows: a reader told "lower left" takes the
    // first stored row as the bottom one.
    EXPECT_EQ((f[TGA_DESCRIPTOR] & TGA_ORIGIN_MASK) >> TGA_ORIGIN_SHIFT, TGA_ORIGIN_AT_LOWER_LEFT);
    // Red and green move down one bit and blue stays, which drops the unused green bit: 0xF800
    // becomes 0x7C00, 0x07C0 becomes 0x03E0 and 0x0841 becomes 0x0421. The top bit is 0 in each.
    // Only the rows change places; within a row the pixels still run left to right.
    const uint16_t expected[] = {0x7FFF, 0x0421, 0x0000,   // the bottom row first
                                 0x7C00, 0x03E0, 0x001F};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(LeRead16(&f[TGA_HEADER_SIZE + 2 * i]), expected[i]) << i;

    // Sizes that cannot be written and missing pixels give an empty result, not a header without a
    // picture. 40000 would fit an unsigned 16-bit field, so the limit is tighter than the field.
    EXPECT_TRUE(TgaEncode16(0, 2, pixels).empty());
    EXPECT_TRUE(TgaEncode16(3, -1, pixels).empty());
    EXPECT_TRUE(TgaEncode16(40000, 1, pixels).empty());
    EXPECT_TRUE(TgaEncode16(3, 2, nullptr).empty());
}

// Strips and cursors are a complete TGA file behind a header of eight 16-bit words, whereas a
// plain picture is the TGA file alone.
TEST(PicCompile, StripAndCursorFilesBeginWithTheirHeader)
{
    std::vector<uint8_t> ani = PicBuildFile(Draw("size 12 8\nstrip 4 4 5\n"));
    ASSERT_EQ(ani.size(), (size_t)DDUI_WRAP_HEADER_SIZE + TGA_HEADER_SIZE + 12 * 8 * 2);
    // Frame width, frame height and frame count, a zero, then the size of the whole picture, 12 x
    // 8, and two zeros.
    const int16_t aniHeader[] = {4, 4, 5, 0, 12, 8, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((int16_t)LeRead16(&ani[2 * i]), aniHeader[i]) << i;
    // The fields of the TGA header are found at their usual offsets once the wrapping header is
    // added; its width is that of the whole picture, not of a frame.
    EXPECT_EQ(LeRead16(&ani[DDUI_WRAP_HEADER_SIZE + TGA_WIDTH]), 12);

    std::vector<uint8_t> cur = PicBuildFile(Draw("size 5 9\ncursor 1 2 3 80\n"));
    // Here the first four words are the hot spot, the frame count and the delay; the picture size
    // has the same place as in a strip.
    const int16_t curHeader[] = {1, 2, 3, 80, 5, 9, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((int16_t)LeRead16(&cur[2 * i]), curHeader[i]) << i;
    EXPECT_EQ(LeRead16(&cur[DDUI_WRAP_HEADER_SIZE + TGA_HEIGHT]), 9);

    std::vector<uint8_t> tga = PicBuildFile(Draw("size 2 2\n"));
    // Four pixels of two bytes and no wrapping header.
    EXPECT_EQ(tga.size(), (size_t)TGA_HEADER_SIZE + 8);
}

// Each source is listed with all its messages in order. Colours may be defined before the size
// line, drawing and strips may not. Bounds follow from the picture: the hot spot of two frames in
// 8 rows must be in rows 0 to 3, the height of one frame. In the last case the dot at 9,9 gives no
// message, since drawing outside the picture is only cut off.
TEST(PicCompile, FaultySourcesAreRefusedWithFileAndLine)
{
    struct Case {
        const char *source;
        // The beginnings of the messages; a text may stop short of the full wording.
        std::vector<std::string> messages;
    } cases[] = {
        {"", {"pic.txt: no size line: a picture source begins with 'size <width> <height>'"}},
        {"# only a comment\ncolour a #000000\n", {"pic.txt: no size line"}},
        {"fill #000000\nsize 2 2\n", {"pic.txt:1: 'fill' before the size line"}},
        {"size 0 4\n", {"pic.txt:1: the width 0 must be 1 to 2048"}},
        {"size 4 3000\n", {"pic.txt:1: the height 3000 must be 1 to 2048"}},
        {"size 4 x4\n", {"pic.txt:1: the height 'x4' is not a number"}},
        {"size 4 99999999\n", {"pic.txt:1: the height 99999999 is beyond +-16384"}},
        {"size 4 4\nsize 4 4\n", {"pic.txt:2: a second size line (the first is line 1)"}},
        // A refused size line is reported once; what depends on it is not.
        {"size 4\nstrip 2 2 2\nfill #ffffff\nframe 0\n", {"pic.txt:1: 'size' takes the width and the height"}},
        {"size 4 4\nsquare 1 1 2 #fff\n", {"pic.txt:2: unknown directive 'square'"}},
        {"size 4 4\nfill #fff\n", {"pic.txt:2: the colour '#fff' is not #rrggbb (six hexadecimal digits)"}},
        {"size 4 4\nfill #ggg000\n", {"pic.txt:2: the colour '#ggg000' is not #rrggbb"}},
        {"size 4 4\nfill teal\n", {"pic.txt:2: unknown colour 'teal'"}},
        {"size 4 4\ncolour Teal #008080\n", {"pic.txt:2: the colour name 'Teal' must be a lower-case letter"}},
        {"colour teal #008080\ncolour teal #008080\nsize 1 1\n",
         {"pic.txt:2: the colour 'teal' is already defined (line 1)"}},
        {"size 4 4\nrect 0 0 0 2 #ffffff\n", {"pic.txt:2: the width 0 must be at least 1"}},
        {"size 4 4\nrect 0 0 2 #ffffff\n", {"pic.txt:2: 'rect' takes x, y, width, height and a colour"}},
        {"size 4 4\nbox 0 0 2 2 #ffffff 0\n", {"pic.txt:2: the thickness 0 must be 1 to 2048"}},
        {"size 4 4\ngradient 0 0 4 4 up #000000 #ffffff\n", {"pic.txt:2: a gradient runs 'down' or 'right', not 'up'"}},
        {"size 4 4\ndisc 1 1 -1 #ffffff\n", {"pic.txt:2: the radius -1 must be at least 0"}},
        {"size 4 4\nline 0 0 1 #ffffff\n", {"pic.txt:2: 'line' takes x1, y1, x2, y2 and a colour"}},
        {"size 4 4\ndot 1 1\n", {"pic.txt:2: 'dot' takes x, y and a colour"}},
        {"strip 2 2 2\nsize 4 4\n", {"pic.txt:1: 'strip' before the size line"}},
        {"size 8 8\nstrip 0 4 2\n", {"pic.txt:2: the frame width 0 must be 1 to 8"}},
        {"size 8 8\nstrip 9 4 2\n", {"pic.txt:2: the frame width 9 must be 1 to 8"}},
        {"size 8 8\nstrip 4 4 0\n", {"pic.txt:2: the frame count 0 must be 1 to 1024"}},
        {"size 8 8\nstrip 4 4 5\n", {"pic.txt:2: 5 frames of 4 x 4, 2 to a row, need 12 rows; the picture has 8"}},
        {"size 8 8\nfill #000000\nstrip 4 4 2\n", {"pic.txt:3: 'strip' must come before the drawing"}},
        {"size 8 8\nstrip 4 4 2\ncursor 0 0 2 10\n",
         {"pic.txt:3: a second strip or cursor line (the first is line 2)"}},
        {"size 8 9\ncursor 0 0 2 10\n",
         {"pic.txt:2: a cursor of 2 frames needs a height that is a multiple of 2 (it is 9)"}},
        {"size 8 8\ncursor 0 4 2 10\n", {"pic.txt:2: the hot spot y 4 must be 0 to 3"}},
        {"size 8 8\ncursor 8 0 2 10\n", {"pic.txt:2: the hot spot x 8 must be 0 to 7"}},
        {"size 8 8\ncursor 0 0 2 0\n", {"pic.txt:2: the frame delay 0 must be 1 to 32767"}},
        {"size 8 8\ncursor 0 0 9 10\n", {"pic.txt:2: the frame count 9 must be 1 to 8"}},
        {"size 8 8\nframe 0\n", {"pic.txt:2: 'frame' needs a strip or cursor line above it"}},
        {"size 8 8\nstrip 4 4 2\nframe 2\n", {"pic.txt:3: the frame 2 must be 0 to 1"}},
        {"size 8 8\nstrip 4 4 2\nframe\n", {"pic.txt:3: 'frame' takes a frame number (from 0) or 'all'"}},
        // Every faulty line is reported, not only the first.
        {"size 4 4\nfill red\n\nrect 0 0 1 1 blue\ndot 9 9 #ffffff\n",
         {"pic.txt:2: unknown colour 'red'", "pic.txt:4: unknown colour 'blue'"}},
    };
    for (const Case &c : cases) {
        PicPicture_t picture;
        std::vector<std::string> errors;
        EXPECT_EQ(Parse(c.source, &picture, &errors), 0) << c.source;
        // The number must match exactly, which catches follow-on messages about one fault. It is
        // an ASSERT because the loop below uses the same index for both lists.
        ASSERT_EQ(errors.size(), c.messages.size()) << c.source << Joined(errors);
        for (size_t i = 0; i < errors.size(); i++)
            EXPECT_EQ(errors[i].rfind(c.messages[i], 0), 0u) << c.source << "\n" << errors[i];
    }
}

// A fresh, empty folder of the test's working folder.
fs::path FreshFolder(const std::string &name)
{
    // The path is made absolute from the working folder. What an earlier run left behind is
    // removed first, as a stray source would add members or messages.
    fs::path p = fs::absolute(fs::path("scratch") / name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void WriteText(const fs::path &path, const std::string &text)
{
    // Binary mode keeps the newlines as given on every platform. The file is complete once out is
    // destroyed at the end of the function, before the folder is compiled.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The files are written in another order than the one expected, so the result cannot come from the
// order of creation. The extension follows the kind of picture: strip, cursor or plain.
TEST(PicCompile, FolderMembersAreNamedAfterTheirSourcesInByteOrder)
{
    fs::path folder = FreshFolder("pictures_good");
    WriteText(folder / "zeta.txt", "size 2 2\n");
    WriteText(folder / "alpha_1.txt", "size 8 4\nstrip 4 4 2\n");
    WriteText(folder / "arrow.txt", "size 4 4\ncursor 0 0 1 100\n");
    // This file and the next hold no valid source, so reading either would make the compile fail:
    // names with a leading dot or a trailing '~' are passed over.
    WriteText(folder / ".hidden.txt", "nonsense\n");
    WriteText(folder / "zeta.txt~", "nonsense\n");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(PicCompileFolder(folder.string(), "data/pictures", &members, &errors), 1) << Joined(errors);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "alpha_1.ani");
    EXPECT_EQ(members[1].name, "arrow.cur");
    EXPECT_EQ(members[2].name, "zeta.tga");
    // The member holds the same bytes as PicBuildFile gives for this source, so the folder step
    // adds nothing of its own.
    EXPECT_EQ(members[2].data, PicBuildFile(Draw("size 2 2\n")));
}

// One bad source does not stop the rest: names and contents are all checked in one run.
// "toolongname" has 11 characters where 8 are allowed, and "Caps" fails on its capital letter.
TEST(PicCompile, FolderRefusesBadNamesAndReportsEverySource)
{
    fs::path folder = FreshFolder("pictures_bad");
    WriteText(folder / "toolongname.txt", "size 2 2\n");
    WriteText(folder / "Caps.txt", "size 2 2\n");
    WriteText(folder / "notes.md", "a note\n");
    WriteText(folder / "broken.txt", "size 2 2\nfill nothing\n");
    WriteText(folder / "fine.txt", "size 2 2\n");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(PicCompileFolder(folder.string(), "data/pictures", &members, &errors), 0);
    const std::string all = Joined(errors);
    EXPECT_NE(all.find("data/pictures/toolongname.txt: the picture name 'toolongname' must be 1 to 8"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("data/pictures/Caps.txt: the picture name 'Caps'"), std::string::npos) << all;
    EXPECT_NE(all.find("data/pictures/broken.txt:2: unknown colour 'nothing'"), std::string::npos) << all;
    // Exactly three, so neither fine.txt nor notes.md caused a message.
    EXPECT_EQ(errors.size(), 3u) << all;
    EXPECT_EQ(all.find("notes.md"), std::string::npos) << "other files are passed over";
}

// The game's own pictures: every source compiles, and the ones the tests and
// the start-up rely on are there with their shape and key.
TEST(PicCompile, RealPicturesCompile)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(PicCompileFolder(std::string(HV_DATA_DIR) + "/pictures", "data/pictures", &members, &errors), 1)
        << Joined(errors);
    // These point into members, which must not change while they are in use.
    const ResMember_t *card = nullptr;
    const ResMember_t *spinner = nullptr;
    for (const ResMember_t &m : members) {
        if (m.name == "testcard.tga")
            card = &m;
        if (m.name == "spinner.ani")
            spinner = &m;
    }
    // Both are ASSERTs because the pointers are followed below.
    ASSERT_NE(card, nullptr);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(LeRead16(&card->data[TGA_WIDTH]), 96);
    EXPECT_EQ(LeRead16(&card->data[TGA_HEIGHT]), 64);
    // The key of the test card is black: its top-left pixel, the last row's
    // first pixel in the file.
    EXPECT_EQ(LeRead16(&card->data[TGA_HEADER_SIZE + 2 * 96 * 63]), 0);
    // Eight frames of 24 x 24, four to a row of 96, fill two rows and so a height of 48.
    const int16_t header[] = {24, 24, 8, 0, 96, 48, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((int16_t)LeRead16(&spinner->data[2 * i]), header[i]) << i;
}

// The opening menu's ocean world: seen from its lit upper-right quarter,
// the lighter discs stay inside the night side, so the outline is a round
// rim of its two haze rings, whole, with no lit colour out on it.
TEST(PicCompile, TheOpeningPlanetIsRoundWithItsRimWhole)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    // The source is read and parsed directly, not through the folder, so that the pixels can be
    // looked at before they are encoded.
    ASSERT_EQ(SrcFileRead(std::string(HV_DATA_DIR) + "/pictures/opening.txt", "opening.txt", &file, &errors), 1);
    PicPicture_t p;
    ASSERT_EQ(PicParseSource(file, &p, &errors), 1) << Joined(errors);
    const int cx = 190, cy = 380;
    const uint16_t haze = PicColourToPixel(0x10283e), edge = PicColourToPixel(0x081624);
    int wrong = 0, rim = 0;
    // Rows count downwards, so the upper right quarter has y up to cy and x from cx.
    for (int y = cy - 164; y <= cy; y++)
        for (int x = cx; x <= cx + 164; x++) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Keeps only the rim. For whole numbers, d <= r x r + r means a distance below r +
            // 0.5, the same rounding as the discs use, so the rim is the pixels beyond radius 160
            // and up to 164.
            if (d <= 160 * 160 + 160 || d > 164 * 164 + 164)
                continue;
            // Two pixels of haze up to radius 162, then two of the darker edge.
            const uint16_t want = d <= 162 * 162 + 162 ? haze : edge;
            rim++;
            // Every wrong pixel is counted, but only the first five are reported one by one;
            // wrong++ runs only when the colour differs.
            if (At(p, x, y) != want && wrong++ < 5)
                ADD_FAILURE() << x << "," << y << " is 0x" << std::hex << At(p, x, y) << ", not 0x" << want;
        }
    EXPECT_EQ(wrong, 0) << "of " << rim << " pixels of the rim";
    // Guards against a pass with nothing looked at: the quarter ring has an area of about 1000
    // pixels.
    EXPECT_GT(rim, 800);
}

}  // namespace
