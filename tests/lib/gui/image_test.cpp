// Images, picture files and scratch surfaces: pictures drawn by the resource
// builder, packed into an archive and read back into surfaces (pixels and
// orientation), animation strips and their frames, cursor files, the image
// cache and its reference counts, blend and transparency, pictures read
// through the block archive or from the disk, refills after a display loss,
// and damaged files, each refused with its message and never read past its
// end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/guifile.h"
#include "lib/gui/image.h"
#include "lib/gui/scratch.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tgawrite.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Member = std::pair<std::string, Bytes>;

#define ARCHIVE_PATH "images_test.res"

// RGB565 values of the builder's colours.
const uint16_t BLACK = 0x0000;
// Pure red fills the five top bits: 31 << 11 = 0xF800.
const uint16_t RED = 0xF800;
// Not the full 0x07E0: the picture file holds five bits a channel, so full green is widened to 248
// and gives 248 >> 2 = 62 of 63, and 62 << 5 = 0x07C0. WHITE lacks the same lowest green bit,
// 0x0020, and is 0xFFDF instead of 0xFFFF.
const uint16_t GREEN = 0x07C0;
const uint16_t BLUE = 0x001F;
const uint16_t WHITE = 0xFFDF;

// A source drawn by the builder; the test fails on any message.
PicPicture_t Draw(const std::string &text)
{
    // The checks are EXPECT and not ASSERT because the function returns a value, which gtest's
    // fatal checks don't allow. After a failed parse the picture comes back as the parser left it,
    // with the first error in the test's output.
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    EXPECT_EQ(SrcFileFromText("test.txt", text, &file, &errors), 1);
    EXPECT_EQ(PicParseSource(file, &picture, &errors), 1) << (errors.empty() ? "" : errors[0]);
    return picture;
}

Bytes Compile(const std::string &text)
{
    return PicBuildFile(Draw(text));
}

// 8 x 6: black (the key) with a red bar at the top, a blue dot at the top
// right, a green dot at the bottom left and a white dot at the bottom right.
const char *const kPicture =
    "size 8 6\n"
    "rect 1 0 3 2 #ff0000\n"
    "dot 7 0 #0000ff\n"
    "dot 0 5 #00ff00\n"
    "dot 7 5 #ffffff\n";

// 128 x 64: frames of 32 x 32, four to a row, each filled with its own
// colour (frame f: red f x 30, blue 255 - f x 30).
std::string StripSource(int frames)
{
    // The 128 x 64 picture has room for 4 x 2 = 8 frames, so callers ask for at most 8. This also
    // keeps the colour text in its buffer: frame 7 gives "#d2002d", seven characters and the
    // terminator, which fills the 8 bytes exactly. From frame 9 on, red would need three hex
    // digits.
    std::string s = "size 128 64\nstrip 32 32 " + std::to_string(frames) + "\n";
    for (int f = 0; f < frames; f++) {
        char colour[8];
        std::snprintf(colour, sizeof(colour), "#%02x00%02x", f * 30, 255 - f * 30);
        s += "frame " + std::to_string(f) + "\nfill " + colour + "\n";
    }
    return s;
}

// Packs the colour that StripSource gives frame f as 0xRRGGBB and lets the builder convert it, so
// the expected pixel follows the builder's own rounding. Frame 1, for example, is 30 and 225, or
// 0x1E00E1. The two formulas must be changed together.
uint16_t StripColour(int f)
{
    return PicColourToPixel((uint32_t)(f * 30) << 16 | (uint32_t)(255 - f * 30));
}

// 8 x 12, three frames stacked: black, a red top half in frame 1, a white
// dot at the bottom right of frame 2; hot spot (2, 3), 100 ms a frame.
const char *const kCursor =
    "size 8 12\n"
    "cursor 2 3 3 100\n"
    "frame 1\n"
    "rect 0 0 8 2 #ff0000\n"
    "frame 2\n"
    "dot 7 3 #ffffff\n";

// A text as a death-test pattern that matches it literally.
std::string Literal(const std::string &text)
{
    // The messages contain dots, brackets and stars that a regular expression would interpret.
    // "PIC.TGA" becomes "PIC\.TGA", so the dot matches a dot and not some other character. The
    // pattern isn't anchored, so it may match anywhere in what the child process prints.
    std::string pattern;
    for (char c : text) {
        if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr)
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    return pattern;
}

// Reads the stored 16-bit value straight from the surface, with no conversion. The coordinates
// aren't checked here, so they must lie inside the surface.
uint16_t Px(KRXSurface_t *s, int32_t x, int32_t y)
{
    return *KRXSurfacePixel(s, x, y);
}

// The start value is none of the keys the tests expect, so a call that fails to write the key also
// fails the caller's comparison.
uint16_t Key(KRXSurface_t *s)
{
    uint16_t key = 0xABCD;
    EXPECT_EQ(KRXGetChromaKey(s, &key), 1);
    return key;
}

// The fatal checks need a void function, and they leave only this helper: after a failure the
// calling test goes on and fails later, when it loads the picture.
void WriteFile(const char *path, const Bytes &data)
{
    FILE *f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
    std::fclose(f);
}

// A handler that returns, as during the program's exit: the code must cope.
std::vector<std::string> gFailures;
// A null text is recorded as an empty string, because a std::string can't be built from a null
// pointer. SetUp empties the list, and tests that look at one file at a time clear it again before
// each load.
int RecordFailure(const char *file, int line, const char *text)
{
    gFailures.push_back(text != nullptr ? text : "");
    return 0;
}

// Every test: the memory pools, an open headless device (the display's
// device handle and pixel format as DisplayInit sets them), the scratch
// list, and an archive of members the test names. Nothing stays behind.
class Images : public testing::Test {
protected:
    int32_t device = 0;

    void SetUp() override
    {
        // The pools are made once for the whole process. TearDown leaves them in place, so later
        // tests find them and skip this step.
        if (MemUIPool == nullptr)
            MemoryInit();
        // With no handler set, a refused file ends the program, which is what the death tests wait
        // for. Tests that want to go on after a refusal install RecordFailure themselves.
        OsAssertSetHandler(nullptr);
        gFailures.clear();
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        ASSERT_EQ(KRXGetOpenDevice(), 0) << "a test before this one left the device open";
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        ASSERT_NE(device, 0);
        GDisplayDevice = device;
        // A small surface that serves just to read the colour masks of the device. It is released
        // at once because some tests expect a surface count of 0 as soon as their own images are
        // gone.
        KRXSurface_t *probe =
            KRXCreateSurface(device, 4, 4, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
        ASSERT_EQ(dduiGuiFileGetPixelFormat(probe, &GDisplayPixelFormat), 1);
        KRXReleaseSurface(probe);
        dduiScratchInitialize();
    }

    void TearDown() override
    {
        // A test may have left RecordFailure installed, so the handler is taken out first. The two
        // counts must be read before dduiScratchReleaseAll, which would otherwise remove the very
        // leftovers they are meant to report. The library is shut down last, when no scratch
        // record holds a surface any more.
        OsAssertSetHandler(nullptr);
        EXPECT_EQ(dduiImageCacheGetCount(), 0) << "images left in the cache";
        EXPECT_EQ(dduiScratchGetCount(), 0) << "scratch surfaces left";
        dduiScratchReleaseAll();
        UnzipCloseArchive();
        KRXTerminate();
        EXPECT_EQ(KRXGetSurfaceCount(), 0);
        // The handle belongs to the library session that has just ended, so it mustn't stay
        // visible to the next test.
        GDisplayDevice = 0;
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    }

    void Open(const std::vector<Member> &members)
    {
        // The archive has one fixed path, so one that is still open is closed before the file is
        // written again. The members are then loaded by the names given here. A failure leaves
        // only this helper, not the calling test.
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen(ARCHIVE_PATH, members), "");
    }
};

// ---------------------------------------------------------------------------
// The pixel format and the TGA reader

TEST_F(Images, PixelFormatComesFromTheSurfaceMasks)
{
    // A channel of n bits has the maximum 2^n - 1, loses 8 - n bits of an 8-bit value and is
    // shifted by the width of the channels below it. Green with 6 bits therefore has 63, 2 and 5,
    // and red with 5 bits has 31, 3 and 6 + 5 = 11.
    EXPECT_EQ(GDisplayPixelFormat.redMax, 31);
    EXPECT_EQ(GDisplayPixelFormat.greenMax, 63);
    EXPECT_EQ(GDisplayPixelFormat.blueMax, 31);
    EXPECT_EQ(GDisplayPixelFormat.redLoss, 3);
    EXPECT_EQ(GDisplayPixelFormat.greenLoss, 2);
    EXPECT_EQ(GDisplayPixelFormat.blueLoss, 3);
    EXPECT_EQ(GDisplayPixelFormat.redShift, 11);
    EXPECT_EQ(GDisplayPixelFormat.greenShift, 5);
    EXPECT_EQ(GDisplayPixelFormat.blueShift, 0);
    // Without a surface there are no masks to read, and the call reports 0.
    DduiPixelFormat_t untouched = {};
    EXPECT_EQ(dduiGuiFileGetPixelFormat(nullptr, &untouched), 0);
}

TEST_F(Images, BuilderPictureComesBackPixelForPixelTopRowFirst)
{
    // The file stores its rows from the bottom up, so the reader has to turn them over. The
    // picture is lopsided for this reason: with the rows left as stored, the green dot from row 5
    // would turn up in row 0. The bar "rect 1 0 3 2" covers columns 1 to 3 and rows 0 to 1, and
    // the black pixels at (4, 0) and (1, 2) prove where it ends.
    Open({{"PIC.TGA", Compile(kPicture)}});
    DduiImage_t *image = dduiImageCreate("PIC.TGA");
    ASSERT_NE(image, nullptr);
    KRXSurface_t *s = dduiImageGetSurface(image);
    ASSERT_NE(s, nullptr);
    KRXSurfaceDesc_t desc;
    ASSERT_EQ(KRXGetSurfaceDescription(s, &desc), 1);
    EXPECT_EQ(desc.width, 8);
    EXPECT_EQ(desc.height, 6);
    EXPECT_EQ(Px(s, 0, 0), BLACK);
    EXPECT_EQ(Px(s, 1, 0), RED);
    EXPECT_EQ(Px(s, 3, 1), RED);
    EXPECT_EQ(Px(s, 4, 0), BLACK);
    EXPECT_EQ(Px(s, 1, 2), BLACK);
    EXPECT_EQ(Px(s, 7, 0), BLUE);
    EXPECT_EQ(Px(s, 0, 5), GREEN);
    EXPECT_EQ(Px(s, 7, 5), WHITE);
    EXPECT_EQ(Key(s), BLACK);

    // Starts at -1 so that the zeros expected for left and top must have been written by the call.
    // The right and bottom edges are exclusive: 8 and 6 for a picture whose last pixel is (7, 5).
    DduiRect_t rect = {-1, -1, -1, -1};
    EXPECT_EQ(dduiImageGetRect(image, &rect), image->data);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 8);
    EXPECT_EQ(rect.bottom, 6);
    EXPECT_EQ(image->data->sourceRect.right, 8);
    EXPECT_EQ(image->data->sourceRect.bottom, 6);
    EXPECT_EQ(image->data->loaded, 1);
    EXPECT_EQ(dduiImageGetScaledWidth(image), 8);
    EXPECT_EQ(dduiImageGetScaledHeight(image), 6);
    EXPECT_STREQ(dduiImageGetName(image), "PIC.TGA");
    dduiImageDestroy(image);
}

TEST_F(Images, ColourKeyIsTheTopLeftPixel)
{
    // The corner has a different colour from the rest, which tells a key taken from pixel (0, 0)
    // apart from one that is always black or is the commonest colour.
    Open({{"KEYED.TGA", Compile("size 4 4\nfill #0000ff\ndot 0 0 #ff0000\n")}});
    DduiImage_t *image = dduiImageCreate("KEYED.TGA");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Key(dduiImageGetSurface(image)), RED);
    EXPECT_EQ(Px(dduiImageGetSurface(image), 1, 0), BLUE);
    dduiImageDestroy(image);
}

// The reader places every channel by the display's format, whatever it is.
TEST_F(Images, PixelsAreConvertedToTheDisplayFormat)
{
    Bytes file = Compile("size 2 1\ndot 0 0 #ff0000\ndot 1 0 #00ff00\n");
    KRXSurface_t *s = KRXCreateSurface(device, 2, 1, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    // The format is global and the fixture's other code relies on it, so it is put back directly
    // after the read. Full red must land at 31 << 10 = 0x7C00 and full green at 31 << 5 = 0x03E0.
    // The surface itself isn't a 5-5-5 one, which doesn't matter because the raw stored values are
    // compared.
    const DduiPixelFormat_t saved = GDisplayPixelFormat;
    GDisplayPixelFormat = DduiPixelFormat_t{31, 31, 31, 3, 3, 3, 0, 5, 10};  // 5-5-5
    // The kind decides who owns the buffer. These bytes belong to a vector, so the record must not
    // be of the DDUI_GUIFILE_TGA kind, whose buffer the reader frees.
    DduiGuiFile_t gfile = {DDUI_GUIFILE_STRIP, file.data(), (int32_t)file.size(), {0, 0, 2, 1}};
    EXPECT_EQ(dduiGuiFileReadTga(s, &gfile), 1);
    GDisplayPixelFormat = saved;
    EXPECT_EQ(Px(s, 0, 0), 0x7C00);
    EXPECT_EQ(Px(s, 1, 0), 0x03E0);
    EXPECT_EQ(gfile.image, file.data()) << "the caller frees the buffer of a strip";
    KRXReleaseSurface(s);
}

TEST_F(Images, ReaderKeepsPixelsOfOtherTypesAndStaysInsideTheSurface)
{
    Bytes file = Compile(kPicture);
    KRXSurface_t *s = KRXCreateSurface(device, 4, 3, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    // A marker value that the picture doesn't contain, so a pixel the reader left alone can be
    // recognised.
    KRXBltFill(s, nullptr, 0x1234, 16);

    // A colour-mapped picture (type 1) is not copied; a plain picture's
    // buffer is freed all the same.
    Bytes mapped = file;
    mapped[TGA_IMAGE_TYPE] = 1;
    // The reader frees the buffer of this kind and sets the pointer to null, so the bytes must
    // come from the UI pool and can't be the vector's own storage. Nothing is freed here for the
    // same reason.
    void *buffer = MemoryAllocUI(mapped.size());
    std::memcpy(buffer, mapped.data(), mapped.size());
    DduiGuiFile_t gfile = {DDUI_GUIFILE_TGA, buffer, (int32_t)mapped.size(), {0, 0, 8, 6}};
    // A type the reader doesn't copy still counts as success: the result is 1 and only the marker
    // at (1, 0) shows that no pixel was written.
    EXPECT_EQ(dduiGuiFileReadTga(s, &gfile), 1);
    EXPECT_EQ(gfile.image, nullptr);
    EXPECT_EQ(Px(s, 1, 0), 0x1234);

    // An 8 x 6 picture into a 4 x 3 surface: its top-left part.
    DduiGuiFile_t whole = {DDUI_GUIFILE_FONT, file.data(), (int32_t)file.size(), {0, 0, 8, 6}};
    EXPECT_EQ(dduiGuiFileReadTga(s, &whole), 1);
    EXPECT_EQ(Px(s, 0, 0), BLACK);
    // The picture is cropped, not scaled, and the crop starts at the top. Pixel (3, 1) is the
    // lower right corner of the red bar; had the bottom three rows been taken instead, it would
    // come from source row 4 and be black.
    EXPECT_EQ(Px(s, 3, 1), RED);
    EXPECT_EQ(Px(s, 3, 2), BLACK);
    KRXReleaseSurface(s);
}

TEST_F(Images, ExtensionsAreComparedWithoutCaseAndNamesExactly)
{
    Open({{"MIXED.TGA", Compile(kPicture)}});
    // The archive finds the member whatever the case of the name, but the cache compares names
    // exactly. One picture loaded under two spellings therefore takes two entries and two
    // surfaces, each with its own count.
    DduiImage_t *a = dduiImageCreate("mixed.Tga");
    DduiImage_t *b = dduiImageCreate("MIXED.TGA");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->data, b->data) << "the cache key is the name as given";
    EXPECT_EQ(dduiImageCacheGetCount(), 2);
    EXPECT_EQ(Px(dduiImageGetSurface(a), 1, 0), RED);
    dduiImageDestroy(a);
    dduiImageDestroy(b);
}

// ---------------------------------------------------------------------------
// The cache

TEST_F(Images, HandlesShareOneEntryThatGoesWithTheLast)
{
    Open({{"PIC.TGA", Compile(kPicture)}});
    DduiImage_t *a = dduiImageCreate("PIC.TGA");
    ASSERT_NE(a, nullptr);
    // The second handle is served from the cache: with the archive closed a
    // read would end the program.
    UnzipCloseArchive();
    DduiImage_t *b = dduiImageCreate("PIC.TGA");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->data, b->data);
    EXPECT_EQ(a->data->refCount, 2);
    EXPECT_EQ(dduiImageCacheGetCount(), 1);
    EXPECT_EQ(dduiScratchGetCount(), 1);
    EXPECT_NE(a->name, b->name) << "each handle owns its name";

    // A name that isn't in the cache is ignored, and so is a null handle below. Neither may lower
    // the count of an entry that is in use.
    dduiImageCacheRelease("NOT.TGA");
    EXPECT_EQ(a->data->refCount, 2);
    dduiImageDestroy(nullptr);

    // The first handle takes only its own reference with it. The entry and its surface stay for
    // the second handle, whose pixels are read afterwards to prove it.
    dduiImageDestroy(a);
    EXPECT_EQ(b->data->refCount, 1);
    EXPECT_EQ(dduiImageCacheGetCount(), 1);
    EXPECT_EQ(Px(dduiImageGetSurface(b), 7, 0), BLUE);
    dduiImageDestroy(b);
    EXPECT_EQ(dduiImageCacheGetCount(), 0);
    EXPECT_EQ(dduiScratchGetCount(), 0);
    // The surface itself must be gone at this point and not merely when TearDown shuts the library
    // down.
    EXPECT_EQ(KRXGetSurfaceCount(), 0);
}

TEST_F(Images, CacheGrowsPastEightEntriesAndClosesGaps)
{
    std::vector<Member> members;
    // Twelve entries force the cache past its first eight. The colours alternate, blue for even
    // and red for odd numbers, so a lookup that lands on a neighbouring entry shows the wrong
    // pixel.
    for (int i = 0; i < 12; i++)
        members.push_back({"P" + std::to_string(i) + ".TGA",
                           Compile("size 2 2\nfill #" + std::string(i % 2 ? "ff0000" : "0000ff") + "\n")});
    Open(members);
    std::vector<DduiImage_t *> images;
    for (int i = 0; i < 12; i++) {
        images.push_back(dduiImageCreate(members[(size_t)i].first.c_str()));
        ASSERT_NE(images.back(), nullptr);
    }
    EXPECT_EQ(dduiImageCacheGetCount(), 12);
    // One entry goes from the front part and one from the back. Of the numbers looked up below, 0
    // lies before both gaps, 3 and 8 between them, and 10 and 11 behind both.
    dduiImageDestroy(images[2]);
    dduiImageDestroy(images[9]);
    EXPECT_EQ(dduiImageCacheGetCount(), 10);
    // Entries behind a closed gap are still found.
    UnzipCloseArchive();
    for (int i : {0, 3, 8, 10, 11}) {
        DduiImage_t *again = dduiImageCreate(members[(size_t)i].first.c_str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->data, images[(size_t)i]->data) << i;
        // One reference is held by the handle in the list and one by the new handle. Destroying
        // the new one brings the count back to 1, so the last loop really removes the entry.
        EXPECT_EQ(again->data->refCount, 2) << i;
        EXPECT_EQ(Px(dduiImageGetSurface(again), 1, 1), i % 2 ? RED : BLUE) << i;
        dduiImageDestroy(again);
    }
    for (int i = 0; i < 12; i++)
        if (i != 2 && i != 9)
            dduiImageDestroy(images[(size_t)i]);
}

TEST_F(Images, BlendAndTransparencyBelongToTheHandle)
{
    Open({{"PIC.TGA", Compile(kPicture)}});
    DduiImage_t *a = dduiImageCreate("PIC.TGA");
    // Both handles share one cache entry, so a setting stored there instead of in the handle would
    // show up in the other one.
    DduiImage_t *b = dduiImageCreate("PIC.TGA");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(dduiImageGetBlend(a), 100);
    EXPECT_EQ(dduiImageIsTransparent(a), 0);
    EXPECT_EQ(dduiImageGetScaleX(a), 1.0f);
    EXPECT_EQ(dduiImageGetScaleY(a), 1.0f);
    dduiImageSetTransparent(a);
    EXPECT_EQ(dduiImageIsTransparent(a), 1);
    EXPECT_EQ(dduiImageGetBlend(a), 100);
    // Setting a blend also marks the handle as transparent, while dduiImageSetTransparent above
    // leaves the blend at 100. A negative blend is kept as given and isn't clamped to 0.
    dduiImageSetBlend(b, 40);
    EXPECT_EQ(dduiImageIsTransparent(b), 1);
    EXPECT_EQ(dduiImageGetBlend(b), 40);
    dduiImageSetBlend(b, -30);
    EXPECT_EQ(dduiImageGetBlend(b), -30);
    EXPECT_EQ(dduiImageGetBlend(a), 100);
    dduiImageDestroy(a);
    dduiImageDestroy(b);
}

// ---------------------------------------------------------------------------
// Strips

TEST_F(Images, StripFramesLieInAGridAndWrap)
{
    Open({{"RUN.ANI", Compile(StripSource(8))}, {"PIC.TGA", Compile(kPicture)}});
    DduiImage_t *image = dduiImageCreate("RUN.ANI");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(dduiImageGetFrameCount(image), 8);
    EXPECT_EQ(image->data->stripWidth, 128);
    EXPECT_EQ(image->data->stripHeight, 64);
    EXPECT_EQ(image->data->sourceRect.right, 128);
    EXPECT_EQ(image->data->sourceRect.bottom, 64);
    // The size of a strip image is that of one frame, 32 x 32. The size of the whole strip is
    // found in stripWidth and stripHeight.
    EXPECT_EQ(dduiImageGetScaledWidth(image), 32);
    EXPECT_EQ(dduiImageGetScaledHeight(image), 32);
    KRXSurface_t *s = dduiImageGetSurface(image);
    EXPECT_EQ(Key(s), StripColour(0));

    // Walks the strip once. The rectangle is read before the step, since dduiImageNextFrame
    // changes the frame and returns the new number. Frame 5, for example, lies at left (5 % 4) *
    // 32 = 32 and top (5 / 4) * 32 = 32. The first and the last pixel of the rectangle are
    // compared, so a frame shifted by one pixel is noticed.
    for (int f = 0; f < 8; f++) {
        DduiRect_t r;
        dduiImageGetRect(image, &r);
        EXPECT_EQ(image->frame, f);
        EXPECT_EQ(r.left, (f % 4) * 32) << f;
        EXPECT_EQ(r.top, (f / 4) * 32) << f;
        EXPECT_EQ(r.right, r.left + 32) << f;
        EXPECT_EQ(r.bottom, r.top + 32) << f;
        EXPECT_EQ(Px(s, r.left, r.top), StripColour(f)) << f;
        EXPECT_EQ(Px(s, r.right - 1, r.bottom - 1), StripColour(f)) << f;
        EXPECT_EQ(dduiImageNextFrame(image), (f + 1) % 8);
    }
    EXPECT_EQ(image->frame, 0) << "after the last frame comes frame 0";

    // The return value is a status and not the new frame number: 0 means the frame was set, and
    // the frame count, here 8, means it was refused. A refused call leaves the current frame and
    // its rectangle alone.
    EXPECT_EQ(dduiImageSetFrame(image, 5), 0);
    DduiRect_t r;
    dduiImageGetRect(image, &r);
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 64);
    EXPECT_EQ(dduiImageSetFrame(image, 8), 8) << "the frame count itself is refused";
    EXPECT_EQ(dduiImageSetFrame(image, -1), 8);
    EXPECT_EQ(image->frame, 5);

    DduiImage_t *plain = dduiImageCreate("PIC.TGA");
    ASSERT_NE(plain, nullptr);
    // A plain picture behaves as a strip of one frame: stepping on wraps at once to frame 0, and
    // the rectangle remains the whole picture.
    EXPECT_EQ(dduiImageGetFrameCount(plain), 1);
    EXPECT_EQ(dduiImageNextFrame(plain), 0);
    EXPECT_EQ(plain->frameRect.right, 8);
    dduiImageDestroy(plain);
    dduiImageDestroy(image);
}

TEST_F(Images, StripWithAnIncompleteLastRow)
{
    Open({{"SIX.ANI", Compile(StripSource(6))}});
    DduiImage_t *image = dduiImageCreate("SIX.ANI");
    ASSERT_NE(image, nullptr);
    // Six frames fill the first row and half of the second, so the last one, frame 5, is at column
    // 1 of row 1. The grid has two more cells there, but the step must go by the frame count and
    // return to frame 0.
    EXPECT_EQ(dduiImageSetFrame(image, 5), 0);
    EXPECT_EQ(image->frameRect.left, 32);
    EXPECT_EQ(image->frameRect.top, 32);
    EXPECT_EQ(dduiImageNextFrame(image), 0);
    EXPECT_EQ(image->frameRect.left, 0);
    EXPECT_EQ(image->frameRect.top, 0);
    dduiImageDestroy(image);
}

// ---------------------------------------------------------------------------
// Cursor files

TEST_F(Images, CursorFileIsReadWithItsHeader)
{
    Open({{"POINT.CUR", Compile(kCursor)}});
    // The record must start zeroed. Loading into a record replaces what it already holds, so
    // leftover values would be taken for an earlier cursor.
    DduiMouseCursor_t cursor = {};
    ASSERT_EQ(dduiGuiFileLoadCursor("POINT.CUR", &cursor), 1);
    EXPECT_STREQ(cursor.curFile, "POINT.CUR");
    EXPECT_EQ(cursor.header.hotSpotX, 2);
    EXPECT_EQ(cursor.header.hotSpotY, 3);
    EXPECT_EQ(cursor.header.frameCount, 3);
    EXPECT_EQ(cursor.header.frameDelay, 100);
    EXPECT_EQ(cursor.header.width, 8);
    // This is the height of all frames together. With 3 frames in 12 rows, a frame has 4 rows: the
    // red half of frame 1 is in rows 4 and 5, and the dot at (7, 3) of frame 2 is at row 8 + 3 =
    // 11.
    EXPECT_EQ(cursor.header.height, 12);
    ASSERT_NE(cursor.scratch, nullptr);
    // The surface pointer is only a shortcut into the scratch record. It isn't released on its own
    // and ends with the record.
    EXPECT_EQ(cursor.surface, dduiScratchGetSurface(cursor.scratch));
    EXPECT_EQ(dduiScratchGetWidth(cursor.scratch), 8);
    EXPECT_EQ(dduiScratchGetHeight(cursor.scratch), 12);
    EXPECT_EQ(Px(cursor.surface, 0, 3), BLACK);
    EXPECT_EQ(Px(cursor.surface, 0, 4), RED);
    EXPECT_EQ(Px(cursor.surface, 7, 5), RED);
    EXPECT_EQ(Px(cursor.surface, 7, 11), WHITE);
    EXPECT_EQ(Key(cursor.surface), BLACK);

    // Loading again into the same record replaces what it held.
    ASSERT_EQ(dduiGuiFileLoadCursor("POINT.CUR", &cursor), 1);
    // Still one scratch surface: the second load gave back the first one. The record owns both the
    // scratch surface and the name, and the caller has to release the two when done with it.
    EXPECT_EQ(dduiScratchGetCount(), 1);
    dduiScratchRelease(cursor.scratch);
    MemoryFree(cursor.curFile);
}

// ---------------------------------------------------------------------------
// Pictures through the block archive or from the disk

TEST_F(Images, DiskPicturesComeThroughTheBlockArchiveOrTheFileSystem)
{
    const Bytes picture = Compile(kPicture);
    WriteFile("imgdisk.tga", picture);
    // No block archive is open yet, so the picture comes from the file on disk.
    DduiImage_t *fromFile = dduiImageCreateFromDisk("imgdisk.tga");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(Px(dduiImageGetSurface(fromFile), 7, 0), BLUE);
    EXPECT_EQ(Px(dduiImageGetSurface(fromFile), 0, 5), GREEN);

    // The block archive is written, closed and opened again for reading. No file called SLIDE1.TGA
    // is made on disk, so a successful load must have come from the block.
    ASSERT_EQ(ArcOpen("imgs.arc", "wb"), 1);
    const Bytes other = Compile("size 3 2\nfill #ffffff\ndot 2 1 #ff0000\n");
    ASSERT_GT(ArcWriteBlock(other.data(), "SLIDE1.TGA", (int32_t)other.size()), 0);
    ASSERT_EQ(ArcClose("imgs.arc"), 1);
    ASSERT_EQ(ArcOpen("imgs.arc", "rb"), 1);
    DduiImage_t *fromBlock = dduiImageCreateFromDisk("SLIDE1.TGA");
    // Closed before the checks, so that a failed one doesn't leave the archive open for later
    // tests. The pixels are in the surface by now and don't need it.
    ArcClose("imgs.arc");
    ASSERT_NE(fromBlock, nullptr);
    EXPECT_EQ(Px(dduiImageGetSurface(fromBlock), 0, 0), WHITE);
    EXPECT_EQ(Px(dduiImageGetSurface(fromBlock), 2, 1), RED);
    EXPECT_EQ(fromBlock->frameRect.right, 3);
    EXPECT_EQ(Key(dduiImageGetSurface(fromBlock)), WHITE);
    dduiImageDestroy(fromFile);
    dduiImageDestroy(fromBlock);
    std::remove("imgdisk.tga");
    std::remove("imgs.arc");
}

// ---------------------------------------------------------------------------
// Scratch surfaces and refills after a loss

struct RefillLog {
    std::vector<std::pair<ScratchSurface_t *, void *>> calls;
};

void LogRefill(ScratchSurface_t *scratch, void *data)
{
    RefillLog *log = (RefillLog *)data;
    // The data pointer is the log itself. Storing it next to the surface lets the test confirm
    // that the callback received the pointer given at creation. The log must outlive the surfaces
    // that refer to it.
    log->calls.push_back({scratch, data});
}

TEST_F(Images, ScratchSurfacesAreRestoredAndRefilledInCreationOrder)
{
    RefillLog log;
    // The four records cover the cases of a refill: two with a callback, one without, and one
    // whose callback must be skipped because its valid flag is cleared below. Placing the one
    // without a callback between the others shows that it doesn't stop the walk.
    ScratchSurface_t *a = dduiScratchCreate(16, 8, LogRefill, &log);
    ScratchSurface_t *plain = dduiScratchCreate(4, 4, nullptr, nullptr);
    ScratchSurface_t *b = dduiScratchCreate(2, 2, LogRefill, &log);
    ScratchSurface_t *idle = dduiScratchCreate(2, 2, LogRefill, &log);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(a->valid, 1);
    EXPECT_EQ(dduiScratchGetWidth(a), 16);
    EXPECT_EQ(dduiScratchGetHeight(a), 8);
    KRXSurfaceDesc_t desc;
    ASSERT_EQ(KRXGetSurfaceDescription(dduiScratchGetSurface(a), &desc), 1);
    EXPECT_EQ(desc.width, 16);
    EXPECT_EQ(desc.height, 8);
    EXPECT_EQ(desc.bitsPerPixel, 16);
    EXPECT_EQ(dduiScratchGetCount(), 4);
    // Creation sets this flag to 1. Clearing it marks the surface as having no contents worth
    // redrawing, so it is restored but its callback isn't run.
    idle->valid = 0;

    KRXTestMarkAllLost();
    EXPECT_EQ(KRXIsSurfaceLost(dduiScratchGetSurface(plain)), 1);
    dduiScratchRestoreAll();
    ASSERT_EQ(log.calls.size(), 2u) << "only records with a refill and valid set are refilled";
    EXPECT_EQ(log.calls[0].first, a);
    EXPECT_EQ(log.calls[1].first, b);
    EXPECT_EQ(log.calls[0].second, &log);
    // Restoring and refilling are separate: all four surfaces are usable again, though only two
    // were redrawn.
    for (ScratchSurface_t *s : {a, plain, b, idle})
        EXPECT_EQ(KRXIsSurfaceLost(dduiScratchGetSurface(s)), 0);
    EXPECT_EQ(Px(dduiScratchGetSurface(plain), 1, 1), KRX_LOST_PIXEL) << "no refill: the loss stays";

    dduiScratchRelease(nullptr);
    dduiScratchRelease(plain);
    dduiScratchRelease(a);
    dduiScratchRelease(b);
    dduiScratchRelease(idle);
    EXPECT_EQ(dduiScratchGetCount(), 0);
    EXPECT_EQ(KRXGetSurfaceCount(), 0);
}

TEST_F(Images, RefusedSurfaceGivesNoRecordAndNoImage)
{
    // Counts are compared with the value before the calls, which shows that a refused creation
    // leaves no surface behind.
    const int32_t before = KRXGetSurfaceCount();
    EXPECT_EQ(dduiScratchCreate(0, 4, nullptr, nullptr), nullptr);
    EXPECT_EQ(dduiScratchCreate(KRX_MAX_SURFACE_SIZE + 1, 4, nullptr, nullptr), nullptr);
    EXPECT_EQ(dduiScratchGetCount(), 0);
    EXPECT_EQ(KRXGetSurfaceCount(), before);

    // A picture wider than the library's surfaces: no image, nothing kept,
    // and the program goes on.
    const std::vector<uint16_t> row(KRX_MAX_SURFACE_SIZE + 1, RED);
    Open({{"HUGE.TGA", TgaEncode16(KRX_MAX_SURFACE_SIZE + 1, 1, row.data())}});
    EXPECT_EQ(dduiImageCreate("HUGE.TGA"), nullptr);
    EXPECT_EQ(dduiImageCacheGetCount(), 0);
    EXPECT_EQ(dduiScratchGetCount(), 0);
    EXPECT_EQ(KRXGetSurfaceCount(), before);
    // The buffer the file was unpacked into must be given back on this path too.
    EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
}

TEST_F(Images, EveryPictureShowsItsPixelsAgainAfterALoss)
{
    Open({{"PIC.TGA", Compile(kPicture)}, {"RUN.ANI", Compile(StripSource(8))}, {"POINT.CUR", Compile(kCursor)}});
    WriteFile("imgdisk.tga", Compile(kPicture));
    DduiImage_t *picture = dduiImageCreate("PIC.TGA");
    DduiImage_t *strip = dduiImageCreate("RUN.ANI");
    DduiImage_t *disk = dduiImageCreateFromDisk("imgdisk.tga");
    DduiMouseCursor_t cursor = {};
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(disk, nullptr);
    ASSERT_EQ(dduiGuiFileLoadCursor("POINT.CUR", &cursor), 1);
    // A frame other than 0, to show later that the restore redraws the surface without resetting
    // the handle.
    dduiImageSetFrame(strip, 6);
    // The pointers are taken before the loss and used after it, because a restore must refill the
    // same surfaces and not replace them. The archive stays open and the disk file stays in place
    // until the restore is over.
    KRXSurface_t *const surfaces[] = {dduiImageGetSurface(picture), dduiImageGetSurface(strip),
                                      dduiImageGetSurface(disk), cursor.surface};

    KRXTestMarkAllLost();
    // Checks that the pictures were really lost. Without this, the test would also pass if the
    // loss had done nothing.
    for (KRXSurface_t *s : surfaces)
        EXPECT_EQ(Px(s, 0, 0), KRX_LOST_PIXEL);
    dduiScratchRestoreAll();

    EXPECT_EQ(Px(surfaces[0], 1, 0), RED);
    EXPECT_EQ(Px(surfaces[0], 7, 5), WHITE);
    EXPECT_EQ(Key(surfaces[0]), BLACK);
    // Takes a pixel well inside each frame. For frame 6 it is (2 * 32 + 5, 1 * 32 + 7) = (69, 39).
    // The colour keys are read again as well, since drawing depends on them as much as on the
    // pixels.
    for (int f = 0; f < 8; f++)
        EXPECT_EQ(Px(surfaces[1], (f % 4) * 32 + 5, (f / 4) * 32 + 7), StripColour(f)) << f;
    EXPECT_EQ(Key(surfaces[1]), StripColour(0));
    EXPECT_EQ(strip->frame, 6) << "the handles are not recreated";
    EXPECT_EQ(Px(surfaces[2], 0, 5), GREEN);
    EXPECT_EQ(Px(surfaces[3], 7, 11), WHITE);
    EXPECT_EQ(Px(surfaces[3], 0, 4), RED);
    EXPECT_EQ(dduiImageGetSurface(picture), surfaces[0]);

    dduiImageDestroy(picture);
    dduiImageDestroy(strip);
    dduiImageDestroy(disk);
    dduiScratchRelease(cursor.scratch);
    MemoryFree(cursor.curFile);
    std::remove("imgdisk.tga");
}

// ---------------------------------------------------------------------------
// Files the game refuses

TEST_F(Images, MissingAndUnknownFilesEndTheProgramWithTheirName)
{
    // PIC.BMP and NODOT hold a good picture, so it can only be their names that get them refused.
    // The message for such a name is the bare name, unlike the "missing picture" text for a file
    // that isn't found.
    Open({{"PIC.TGA", Compile(kPicture)}, {"PIC.BMP", Compile(kPicture)}, {"NODOT", Compile(kPicture)}});
    // A missing picture is reported as a damaged one is: its name and why.
    EXPECT_EXIT(dduiImageCreate("NOPE.TGA"), testing::ExitedWithCode(255),
                Literal("NOPE.TGA: missing picture: not in the resource archive"));
    EXPECT_EXIT(dduiImageCreate("NOPE.ANI"), testing::ExitedWithCode(255),
                Literal("NOPE.ANI: missing picture: not in the resource archive"));
    EXPECT_EXIT(dduiImageCreate("PIC.BMP"), testing::ExitedWithCode(255), Literal(", PIC.BMP"));
    EXPECT_EXIT(dduiImageCreate("NODOT"), testing::ExitedWithCode(255), Literal(", NODOT"));
    // Strips aren't loaded through this call. The refusal is the bare name, so it is the extension
    // that is turned down and not the absence of the file.
    EXPECT_EXIT(dduiImageCreateFromDisk("PIC.ANI"), testing::ExitedWithCode(255), Literal(", PIC.ANI"));
    EXPECT_EXIT(dduiImageCreateFromDisk("nofile.tga"), testing::ExitedWithCode(255),
                Literal(", nofile.tga: missing picture: not in the block archive or on disk"));
    DduiMouseCursor_t cursor = {};
    EXPECT_EXIT(dduiGuiFileLoadCursor("NOPE.CUR", &cursor), testing::ExitedWithCode(255),
                Literal("NOPE.CUR: missing picture: not in the resource archive"));

    // With a handler that returns (the exit path), nothing is kept.
    OsAssertSetHandler(RecordFailure);
    EXPECT_EQ(dduiImageCreate("NOPE.TGA"), nullptr);
    EXPECT_EQ(dduiImageCreate("NODOT"), nullptr);
    EXPECT_EQ(dduiImageCreateFromDisk("PIC.ANI"), nullptr);
    ASSERT_EQ(gFailures.size(), 3u);
    EXPECT_EQ(gFailures[0], "NOPE.TGA: missing picture: not in the resource archive");
    EXPECT_EQ(gFailures[1], "NODOT");
    EXPECT_EQ(gFailures[2], "PIC.ANI");
}

// One damaged file: its member name, its bytes, how it is loaded and the
// message it is refused with.
enum LoadKind { AS_IMAGE, AS_CURSOR };
struct Damaged {
    std::string name;
    Bytes data;
    LoadKind kind;
    // Need not be the whole message: both tests look for it anywhere in the text, so some entries
    // stop after the part that identifies the refusal.
    std::string message;
};

// The file is passed by value, so the good picture can be patched again for the next case. The
// value is signed to allow negative sizes and counts: -1 is stored as the bytes FF FF. The offset
// isn't checked and must lie at least two bytes before the end.
Bytes Patched16(Bytes file, size_t at, int16_t value)
{
    LeWrite16(file.data() + at, (uint16_t)value);
    return file;
}

Bytes Patched8(Bytes file, size_t at, uint8_t value)
{
    file[at] = value;
    return file;
}

// Keeps the first bytes of a copy. The size must not exceed the file's, since a larger one would
// pad it with zeros instead of cutting it.
Bytes Cut(Bytes file, size_t size)
{
    file.resize(size);
    return file;
}

std::vector<Damaged> DamagedFiles()
{
    const Bytes tga = Compile("size 4 4\nfill #0000ff\n");          // 18 + 32 bytes
    // Eight frames of 16 x 16, four to a row, fill the 64 x 32 strip exactly, so a ninth frame
    // needs a third row and is refused. The file has 16 + 18 + 4096 = 4130 bytes. With two cut
    // off, 4112 remain after the strip header, two fewer than the 18 + 4096 the picture needs.
    const Bytes ani = Compile("size 64 32\nstrip 16 16 8\nfill #ff0000\n");
    // Its 8 x 8 pixels take 128 bytes, so the file has 16 + 18 + 128 = 162. Without the last byte,
    // 145 remain after the cursor header where 146 are needed.
    const Bytes cur = Compile("size 8 8\ncursor 0 0 2 100\n");
    // A strip or cursor file is its own header followed by a complete TGA file, so a TGA field in
    // it is found at W plus its usual offset.
    const size_t W = DDUI_WRAP_HEADER_SIZE;
    const size_t frameWidth = offsetof(DduiAniHeader_t, frameWidth);
    const size_t frameHeight = offsetof(DduiAniHeader_t, frameHeight);
    const size_t frameCount = offsetof(DduiAniHeader_t, frameCount);
    const size_t stripWidth = offsetof(DduiAniHeader_t, stripWidth);
    // Each case starts from a good file and spoils one thing, so that the intended check is the
    // one that refuses it. IDCUT.TGA is the exception with two changes: 2 bytes of image id and
    // one 2-byte colour map entry fit in the file but move the pixels to 18 + 2 + 2 = 22, and 22 +
    // 32 = 54 is more than its 50 bytes. A new check that runs earlier may change which message a
    // case gets.
    return {
        {"SHORT.TGA", Cut(tga, 10), AS_IMAGE,
         "SHORT.TGA: damaged picture: 10 bytes, shorter than the 18-byte TGA header"},
        {"EMPTY.TGA", {}, AS_IMAGE, "EMPTY.TGA: damaged picture: 0 bytes"},
        {"BITS.TGA", Patched8(tga, TGA_BITS_PER_PIXEL, 24), AS_IMAGE, "TGA file is not 16 bit!"},
        {"IDLEN.TGA", Patched8(tga, TGA_ID_LENGTH, 255), AS_IMAGE,
         "IDLEN.TGA: damaged picture: the image id (255 bytes) and colour map (0 entries) run past the end of the "
         "file (50 bytes)"},
        {"CMAP.TGA", Patched16(tga, TGA_COLOUR_MAP_LENGTH, 1000), AS_IMAGE,
         "CMAP.TGA: damaged picture: the image id (0 bytes) and colour map (1000 entries) run past"},
        {"NEGMAP.TGA", Patched16(tga, TGA_COLOUR_MAP_LENGTH, -1), AS_IMAGE,
         "NEGMAP.TGA: damaged picture: the image id (0 bytes) and colour map (-1 entries)"},
        {"IDCUT.TGA", Patched16(Patched8(tga, TGA_ID_LENGTH, 2), TGA_COLOUR_MAP_LENGTH, 1), AS_IMAGE,
         "IDCUT.TGA: damaged picture: 4 x 4 pixels need 32 bytes from offset 22, the file has 50"},
        {"CUT.TGA", Cut(tga, tga.size() - 1), AS_IMAGE,
         "CUT.TGA: damaged picture: 4 x 4 pixels need 32 bytes from offset 18, the file has 49"},
        {"ZEROW.TGA", Patched16(tga, TGA_WIDTH, 0), AS_IMAGE, "ZEROW.TGA: damaged picture: a picture of 0 x 4 pixels"},
        {"NEGH.TGA", Patched16(tga, TGA_HEIGHT, -3), AS_IMAGE, "NEGH.TGA: damaged picture: a picture of 4 x -3 pixels"},
        {"BIGW.TGA", Patched16(tga, TGA_WIDTH, 5000), AS_IMAGE,
         "BIGW.TGA: damaged picture: 5000 x 4 pixels need 40000 bytes from offset 18, the file has 50"},
        {"TOP.TGA", Patched8(tga, TGA_DESCRIPTOR, 0x20), AS_IMAGE,
         "((descriptor & 0x30) >> 4) == TGA_ORIGIN_AT_LOWER_LEFT"},
        {"SHORT.ANI", Cut(ani, 10), AS_IMAGE,
         "SHORT.ANI: damaged picture: a strip of 10 bytes, shorter than its 16-byte header"},
        {"NOTGA.ANI", Cut(ani, W + 4), AS_IMAGE,
         "NOTGA.ANI: damaged picture: 4 bytes, shorter than the 18-byte TGA header"},
        {"TGACUT.ANI", Cut(ani, ani.size() - 2), AS_IMAGE,
         "TGACUT.ANI: damaged picture: 64 x 32 pixels need 4096 bytes from offset 18, the file has 4112"},
        {"FW0.ANI", Patched16(ani, frameWidth, 0), AS_IMAGE, "FW0.ANI: damaged picture: frames of 0 x 16 pixels"},
        {"FH0.ANI", Patched16(ani, frameHeight, 0), AS_IMAGE, "FH0.ANI: damaged picture: frames of 16 x 0 pixels"},
        {"FWNEG.ANI", Patched16(ani, frameWidth, -16), AS_IMAGE, "FWNEG.ANI: damaged picture: frames of -16 x 16"},
        {"FC0.ANI", Patched16(ani, frameCount, 0), AS_IMAGE, "FC0.ANI: damaged picture: a strip of 0 frames"},
        {"WIDE.ANI", Patched16(ani, stripWidth, 200), AS_IMAGE,
         "WIDE.ANI: damaged picture: a strip of 200 x 32 pixels in a picture of 64 x 32"},
        {"BIGF.ANI", Patched16(ani, frameWidth, 100), AS_IMAGE,
         "BIGF.ANI: damaged picture: frames of 100 x 16 pixels in a strip of 64 x 32"},
        {"GRID.ANI", Patched16(ani, frameCount, 9), AS_IMAGE,
         "GRID.ANI: damaged picture: 9 frames of 16 x 16 pixels, 4 to a row, need 3 rows, the strip of 64 x 32 "
         "holds 2"},
        {"BITS.ANI", Patched8(ani, W + TGA_BITS_PER_PIXEL, 8), AS_IMAGE, "TGA file is not 16 bit!"},
        {"SHORT.CUR", Cut(cur, 3), AS_CURSOR,
         "SHORT.CUR: damaged picture: a cursor of 3 bytes, shorter than its 16-byte header"},
        {"FCNEG.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, frameCount), -1), AS_CURSOR,
         "FCNEG.CUR: damaged picture: a cursor of -1 frames of 100 ms"},
        {"FDNEG.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, frameDelay), -1), AS_CURSOR,
         "FDNEG.CUR: damaged picture: a cursor of 2 frames of -1 ms"},
        {"WIDE.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, width), 9), AS_CURSOR,
         "WIDE.CUR: damaged picture: a cursor of 9 x 8 pixels in a picture of 8 x 8"},
        {"ROWS.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, frameCount), 9), AS_CURSOR,
         "ROWS.CUR: damaged picture: 9 frames in a cursor 8 rows high"},
        {"CUT.CUR", Cut(cur, cur.size() - 1), AS_CURSOR,
         "CUT.CUR: damaged picture: 8 x 8 pixels need 128 bytes from offset 18, the file has 145"},
    };
}

// Loads one damaged file: 1 when the game accepted it.
int LoadDamaged(const Damaged &d)
{
    // Cleans up after both outcomes, so a file that is wrongly accepted shows as a wrong result
    // and not as leaked surfaces in later cases. Releasing a null scratch or a null image does
    // nothing; the name is tested for null before it is freed.
    if (d.kind == AS_CURSOR) {
        DduiMouseCursor_t cursor = {};
        int32_t ok = dduiGuiFileLoadCursor(d.name.c_str(), &cursor);
        dduiScratchRelease(cursor.scratch);
        if (cursor.curFile != nullptr)
            MemoryFree(cursor.curFile);
        return ok;
    }
    DduiImage_t *image = dduiImageCreate(d.name.c_str());
    dduiImageDestroy(image);
    return image != nullptr;
}

// A cursor of no frames or of no frame delay loads: it is shown as one
// still frame.
TEST_F(Images, CursorWithoutFramesOrDelayLoads)
{
    // Zero is the limit between accepted and refused: the same two fields set to -1 are among the
    // damaged files.
    const Bytes cur = Compile("size 8 8\ncursor 0 0 2 100\n");
    Open({{"FC0.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, frameCount), 0)},
          {"FD0.CUR", Patched16(cur, offsetof(DduiCursorHeader_t, frameDelay), 0)}});
    for (const char *name : {"FC0.CUR", "FD0.CUR"}) {
        DduiMouseCursor_t cursor = {};
        EXPECT_EQ(dduiGuiFileLoadCursor(name, &cursor), 1) << name;
        EXPECT_EQ(cursor.header.width, 8) << name;
        dduiScratchRelease(cursor.scratch);
        MemoryFree(cursor.curFile);
    }
}

TEST_F(Images, DamagedFilesEndTheProgramWithTheirMessage)
{
    const std::vector<Damaged> cases = DamagedFiles();
    std::vector<Member> members;
    for (const Damaged &d : cases)
        members.push_back({d.name, d.data});
    // All cases share one archive, which works because their member names differ.
    Open(members);
    // The load runs in a child process, so its exit doesn't end the loop. Exit code 255 and the
    // message are both required: a crash, or a refusal by the wrong check, fails the test.
    for (const Damaged &d : cases)
        EXPECT_EXIT(LoadDamaged(d), testing::ExitedWithCode(255), Literal(d.message)) << d.name;
}

// The same files with an assertion handler that returns: each is refused
// with one message, nothing is read past its end (the sanitizer build
// watches) and nothing is kept.
TEST_F(Images, DamagedFilesAreNeverReadPastTheirEnd)
{
    const std::vector<Damaged> cases = DamagedFiles();
    std::vector<Member> members;
    for (const Damaged &d : cases)
        members.push_back({d.name, d.data});
    Open(members);
    OsAssertSetHandler(RecordFailure);
    for (const Damaged &d : cases) {
        // Cleared for each file so that the count below belongs to this file alone. Exactly one
        // message means that the loader stopped at the first problem and didn't go on to complain
        // about what followed from it.
        gFailures.clear();
        EXPECT_EQ(LoadDamaged(d), 0) << d.name;
        ASSERT_EQ(gFailures.size(), 1u) << d.name;
        EXPECT_NE(gFailures[0].find(d.message), std::string::npos) << d.name << ": " << gFailures[0];
        // The counts are checked inside the loop, and not left to TearDown, so that a leftover is
        // reported with the name of the file that caused it.
        EXPECT_EQ(dduiImageCacheGetCount(), 0) << d.name;
        EXPECT_EQ(dduiScratchGetCount(), 0) << d.name;
        EXPECT_EQ(UnzipPoolBuffersInUse(), 0) << d.name;
    }
}

// The checker itself, on exactly sized heap copies, so that any read past
// the end shows in the sanitizer build.
TEST_F(Images, TgaCheckStaysInsideTheBuffer)
{
    OsAssertSetHandler(RecordFailure);
    for (const Damaged &d : DamagedFiles()) {
        // The checker expects the TGA header at the start of the buffer. Strips and cursors have
        // their own header in front and are passed over; the dot in the search text keeps names
        // such as NOTGA.ANI out.
        if (d.kind != AS_IMAGE || d.name.find(".TGA") == std::string::npos)
            continue;
        // The empty file is passed as a null pointer with length 0, so the checker has to look at
        // the length before it touches the bytes.
        uint8_t *copy = d.data.empty() ? nullptr : new uint8_t[d.data.size()];
        if (copy != nullptr)
            std::memcpy(copy, d.data.data(), d.data.size());
        gFailures.clear();
        int32_t ok = dduiGuiFileCheckTga(d.name.c_str(), copy, (int32_t)d.data.size());
        // The one damaged file the checker accepts: its sizes are all in order and only the row
        // order is wrong. It is refused later, by the assertion in the pixel reader, which the
        // tests that load the whole file cover.
        if (d.name == "TOP.TGA") {
            EXPECT_EQ(ok, 1) << "the origin is asserted when the pixels are copied";
        } else {
            EXPECT_EQ(ok, 0) << d.name;
            ASSERT_EQ(gFailures.size(), 1u) << d.name;
            EXPECT_NE(gFailures[0].find(d.message), std::string::npos) << d.name << ": " << gFailures[0];
        }
        delete[] copy;
    }
}

}  // namespace
