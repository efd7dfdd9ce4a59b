// One composed screen for a person to look at: a TGA picture, two lines of
// text in rasterised fonts and 3D polygons sent through the display's
// command buffer, presented as one animation frame and written as
// "composed_screen.png" into the test's working folder. The test reads the
// picture back and checks some of its pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/image.h"
#include "lib/gui/textdef.h"
#include "lib/gui/widget.h"
#include "lib/render/contextkrx.h"
#include "platform/krx/krx.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/tgawrite.h"

namespace {

const char *FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// RGB565 of 8-bit channels, green's lowest bit 0 so that the picture file
// keeps it.
uint16_t Rgb(int r, int g, int b)
{
    return (uint16_t)((r >> 3) << 11 | ((g >> 3) << 1) << 5 | (b >> 3));
}

// The picture: a sky gradient, a framed panel, a sun and a ground stripe,
// with a magenta key pixel at its top-left corner.
const int PIC_W = 320, PIC_H = 180;

std::vector<uint16_t> DrawPicture()
{
    std::vector<uint16_t> p((size_t)PIC_W * PIC_H);
    for (int y = 0; y < PIC_H; y++)
        for (int x = 0; x < PIC_W; x++) {
            uint16_t v = Rgb(40, 60 + y / 2, 120 + y / 2);
            if (y >= 140)
                v = Rgb(40, 120 + (x / 8 % 2) * 24, 40);
            int dx = x - 250, dy = y - 50;
            if (dx * dx + dy * dy <= 24 * 24)
                v = Rgb(248, 216, 64);
            if (x >= 30 && x < 150 && y >= 30 && y < 110) {
                bool frame = x < 34 || x >= 146 || y < 34 || y >= 106;
                v = frame ? Rgb(232, 232, 232) : Rgb(96, 32, 48);
            }
            p[(size_t)y * PIC_W + x] = v;
        }
    p[0] = Rgb(248, 0, 248);
    return p;
}

// A PNG of the capture sink's kind: 8-bit RGB, filter 0 on every row.
struct Png {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t *At(uint32_t x, uint32_t y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

uint32_t Get32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

bool ReadPng(const std::string &path, Png *png)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0)
        return false;
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = Get32(&file[at]);
        if (at + 12 + length > file.size())
            return false;
        std::string type((const char *)&file[at + 4], 4);
        if (type == "IHDR") {
            png->width = Get32(&file[at + 8]);
            png->height = Get32(&file[at + 12]);
        } else if (type == "IDAT") {
            idat.insert(idat.end(), &file[at + 8], &file[at + 8] + length);
        }
        at += 12 + length;
    }
    std::vector<uint8_t> raw((size_t)png->height * (1 + (size_t)png->width * 3));
    uLongf rawSize = (uLongf)raw.size();
    if (uncompress(raw.data(), &rawSize, idat.data(), (uLong)idat.size()) != Z_OK || rawSize != raw.size())
        return false;
    png->rgb.clear();
    for (uint32_t y = 0; y < png->height; y++) {
        const uint8_t *row = &raw[(size_t)y * (1 + (size_t)png->width * 3)];
        if (row[0] != 0)
            return false;
        png->rgb.insert(png->rgb.end(), row + 1, row + 1 + (size_t)png->width * 3);
    }
    return true;
}

std::vector<uint8_t> MakeFont(int pixelSize, int colourable, std::string *error)
{
    FontDef_t def;
    def.member = colourable ? "sans20c.fnt" : "sans15.fnt";
    def.family = "DejaVuSans";
    def.pixelSize = pixelSize;
    def.colourable = colourable;
    def.ink = 0xFFFFFF;
    def.spacing = 1;
    def.ttfPath = FACE;
    def.where = "screen_png_test";
    FontImage_t image;
    if (!FontRasterise(def, &image, error))
        return {};
    return FontEncodeFile(image);
}

// A widget that draws its text definition.
struct TextWidget {
    DduiTextDef_t def;
    const char *text;
};

void DrawText(DduiWidget_t *, DduiGdc_t *gdc, void *userData)
{
    TextWidget *t = (TextWidget *)userData;
    dduiTextDefDraw(t->text, &t->def, gdc);
}

// The 3D scene: a Gouraud-shaded quad and a translucent flat triangle over
// it, sent through the display's command buffer.
void *DrawScene(void *frame)
{
    ContextKRX *context = Display3DGetContext();
    context->SelectState(1);   // Gouraud
    KRXVertexColor_t quad[4] = {
        {440, 80, 1, 0, 0, 1}, {760, 120, 0, 1, 0, 1}, {720, 420, 0, 0, 1, 1}, {470, 380, 1, 1, 0, 1}};
    context->PutPrimitive(KRX_PRM_POLYGON, KRX_VTX_COLOR, 4, sizeof(KRXVertexColor_t), quad);
    context->SelectState(10);   // flat, blended by opacity
    context->SetForegroundColor(0x80FFFFFFu);
    KRXVertexFlat_t triangle[3] = {{520, 300}, {700, 200}, {680, 520}};
    context->PutPrimitive(KRX_PRM_POLYGON, 0, 3, sizeof(KRXVertexFlat_t), triangle);
    return frame;
}

TEST(ScreenPng, AComposedScreenIsWrittenAsAPicture)
{
    GuiTestStartServices();

    // The fixture archive: the picture and two fonts.
    std::string error;
    std::vector<uint8_t> plainFont = MakeFont(15, 0, &error);
    ASSERT_FALSE(plainFont.empty()) << error;
    std::vector<uint8_t> greyFont = MakeFont(20, 1, &error);
    ASSERT_FALSE(greyFont.empty()) << error;
    std::vector<uint16_t> picture = DrawPicture();
    std::vector<uint8_t> tga = TgaEncode16(PIC_W, PIC_H, picture.data());
    ASSERT_NE(TestArchiveOpen("screen_fixture.res",
                              {{"scene.tga", tga}, {"sans15.fnt", plainFont}, {"sans20c.fnt", greyFont}}),
              "");

    GuiTestDisplay_t display = {.start3D = 1, .fontCount = 4};
    ASSERT_EQ(GuiTestStartDisplay(&display), 1);

    // The picture, at (40, 40).
    DduiWidget_t *pictureBox = dduiWidgetCreate(nullptr, nullptr, nullptr);
    DduiImage_t *image = dduiImageCreate("scene.tga");
    ASSERT_NE(image, nullptr);
    dduiImageSetTransparent(image);
    dduiWidgetAddImage(pictureBox, image);
    dduiWidgetSelectImage(pictureBox, image);
    EXPECT_EQ(pictureBox->width, PIC_W);
    dduiWidgetSetPos(pictureBox, 40, 40);
    dduiWidgetAddChild(GDisplayRootWidget, pictureBox);

    // Two lines of text: a plain font recoloured yellow, a grey-level font
    // in cyan.
    TextWidget lines[2];
    const char *texts[2] = {"The quick brown fox jumps over 1234 lazy dogs.", "Composed: picture, text and 3D."};
    const char *fonts[2] = {"sans15.fnt", "sans20c.fnt"};
    const int32_t colours[2] = {0x00FFFF, 0xFFFF00};   // 0x00BBGGRR
    DduiWidget_t *textBoxes[2];
    for (int i = 0; i < 2; i++) {
        std::memset(&lines[i].def, 0, sizeof(lines[i].def));
        std::strcpy(lines[i].def.fontName, fonts[i]);
        lines[i].def.flags = DDUI_TEXT_COLOUR;
        lines[i].def.colour = colours[i];
        lines[i].def.rect = {0, 0, 700, 30};
        lines[i].text = texts[i];
        ASSERT_EQ(dduiTextDefSetup(&lines[i].def), 1);
        textBoxes[i] = dduiWidgetCreate(nullptr, DrawText, &lines[i]);
        dduiWidgetSetPos(textBoxes[i], 40, 250 + 40 * i);
        dduiWidgetSetSize(textBoxes[i], 700, 30);
        dduiWidgetAddChild(GDisplayRootWidget, textBoxes[i]);
    }

    // One animation frame: the 3D scene into the cleared back buffer, the
    // widgets over it, the flip.
    Display3DSetClearFlag(1);
    Display3DSetDrawCallback(DrawScene);
    void *frame = Display3DBeginFrame();
    frame = Display3DDrawScene(frame);
    frame = Display3DEndFrame();
    DisplayRefreshFrame(frame);

    std::string path = TestWorkPath("composed_screen.png");
    ASSERT_EQ(KRXCaptureWritePng(path.c_str()), 1);
    std::printf("composed screen written to %s\n", path.c_str());

    Png png;
    ASSERT_TRUE(ReadPng(path, &png));
    ASSERT_EQ(png.width, 800u);
    ASSERT_EQ(png.height, 600u);
    auto expectRgb = [&](uint32_t x, uint32_t y, int r, int g, int b, int tolerance, const char *what) {
        const uint8_t *p = png.At(x, y);
        EXPECT_NEAR(p[0], r, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, tolerance) << what << " at " << x << "," << y;
    };
    // The picture: its panel, frame, sun and sky; the key pixel shows what
    // lies below (black).
    expectRgb(40 + 90, 40 + 70, 96, 32, 48, 8, "panel");
    expectRgb(40 + 31, 40 + 70, 232, 232, 232, 8, "panel frame");
    expectRgb(40 + 250, 40 + 50, 248, 216, 64, 8, "sun");
    expectRgb(40 + 200, 40 + 10, 40, 65, 125, 8, "sky");
    expectRgb(40, 40, 0, 0, 0, 0, "the key pixel");
    // Around the picture and the text: the cleared 3D frame.
    expectRgb(20, 20, 0, 0, 0, 0, "background");
    expectRgb(20, 580, 0, 0, 0, 0, "background");
    // The 3D polygons: the quad's shading near its corners, blended white in
    // the triangle.
    const uint8_t *nearRed = png.At(460, 100);
    EXPECT_GT(nearRed[0], 160);
    EXPECT_LT(nearRed[2], 80);
    const uint8_t *nearBlue = png.At(705, 400);
    EXPECT_GT(nearBlue[2], 160);
    EXPECT_LT(nearBlue[0], 80);
    const uint8_t *blended = png.At(640, 330);
    EXPECT_GT(blended[0], 100);
    EXPECT_GT(blended[1], 100);
    EXPECT_GT(blended[2], 100);
    // The text lines: some yellow ink in the first, some cyan in the second,
    // nothing but ink and black.
    int yellow = 0, cyan = 0, other = 0;
    // (Left of x = 430, clear of the polygons.)
    for (uint32_t y = 250; y < 280; y++)
        for (uint32_t x = 40; x < 430; x++) {
            const uint8_t *p = png.At(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            if (p[0] > 200 && p[1] > 200 && p[2] < 40)
                yellow++;
            else
                other++;
        }
    for (uint32_t y = 290; y < 320; y++)
        for (uint32_t x = 40; x < 430; x++) {
            const uint8_t *p = png.At(x, y);
            if (p[0] < 40 && p[1] > 40 && p[2] > 40 && p[1] - 8 <= p[2] && p[2] - 8 <= p[1])
                cyan++;
        }
    EXPECT_GT(yellow, 300);
    EXPECT_EQ(other, 0) << "a plain font draws its ink in one colour";
    EXPECT_GT(cyan, 300);

    dduiFontMgrShutdown();
    GuiTestStopDisplay(&display);
    UnzipCloseArchive();
    GuiTestStopServices();
}

}  // namespace
