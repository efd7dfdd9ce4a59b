// The widget tree's own operations: hit testing (clipping by the parent,
// depth order, scroll offsets, hit-test callbacks, hidden subtrees), event
// delivery up the parents, the images a widget holds, and its geometry
// helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/image.h"
#include "lib/gui/widget.h"
#include "platform/krx/krx.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"

namespace {

using Bytes = std::vector<uint8_t>;

#define ARCHIVE_PATH "widget_test.res"
#define DISK_PICTURE "widget_test_disk.tga"

Bytes Picture(int w, int h)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    std::string text = "size " + std::to_string(w) + " " + std::to_string(h) + "\n";
    EXPECT_EQ(SrcFileFromText("pic.txt", text, &file, &errors), 1);
    EXPECT_EQ(PicParseSource(file, &picture, &errors), 1);
    return PicBuildFile(picture);
}

class Widgets : public testing::Test {
protected:
    GuiTestDisplay_t display = {};

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
    }
    void TearDown() override
    {
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    static DduiWidget_t *Make(DduiWidget_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t depth = 0)
    {
        DduiWidget_t *widget = dduiWidgetCreate(nullptr, nullptr, nullptr);
        dduiWidgetSetPos(widget, x, y);
        dduiWidgetSetSize(widget, w, h);
        dduiWidgetSetDepth(widget, depth);
        if (parent != nullptr)
            dduiWidgetAddChild(parent, widget);
        return widget;
    }
};

// ---------------------------------------------------------------------------
// Hit testing

int32_t _seenX, _seenY;
// Takes points from row 15 down (its parent's coordinates).
int32_t TopRefused(DduiWidget_t *, int32_t x, int32_t y, void *)
{
    _seenX = x;
    _seenY = y;
    return y >= 15 ? 1 : 0;
}

TEST_F(Widgets, HitTestClipsToTheParentAndPrefersTheHigherDepth)
{
    // p at (10, 20) scrolled by (2, 3): {12, 23, 112, 73} in its parent.
    DduiWidget_t *p = Make(GDisplayRootWidget, 10, 20, 100, 50);
    dduiWidgetSetScroll(p, 2, 3);
    DduiWidget_t *c = Make(p, -5, -5, 30, 30, 0);     // reaches out above and left
    DduiWidget_t *d = Make(p, 80, 30, 40, 40, 1);     // reaches out below and right
    DduiWidget_t *r = Make(p, 40, 10, 20, 20, 2);     // refuses its top rows
    DduiWidget_t *e = Make(p, 50, 10, 20, 20, 1);     // below r where they overlap
    dduiWidgetSetHitTestCallback(r, TopRefused);

    struct Case {
        int32_t x, y;
        DduiWidget_t *expected;
    } cases[] = {
        {10, 20, nullptr},    // inside c as drawn from outside, but outside p
        {12, 23, c},          // p's corner: (0, 0) in p
        {13, 24, c},
        {111, 72, d},         // p's last pixel
        {112, 72, nullptr},   // right and bottom are exclusive
        {115, 60, nullptr},   // inside d, outside p
        {55, 38, r},          // (43, 15) in p: taken
        {55, 35, p},          // (43, 12): refused, nothing else there
        {65, 35, e},          // (53, 12): refused, falls to the sibling below
        {80, 30, p},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        EXPECT_EQ(dduiWidgetHitTest(p, k.x, k.y), k.expected);
    }
    dduiWidgetHitTest(p, 55, 38);
    EXPECT_EQ(_seenX, 43);   // the callback sees its parent's coordinates
    EXPECT_EQ(_seenY, 15);

    dduiWidgetSetHidden(c, 1);
    EXPECT_EQ(dduiWidgetHitTest(p, 13, 24), p);
    dduiWidgetSetHidden(p, 1);   // a hidden parent hides every child
    EXPECT_EQ(dduiWidgetHitTest(p, 111, 72), nullptr);
    EXPECT_EQ(dduiWidgetHitTest(GDisplayRootWidget, 111, 72), GDisplayRootWidget);
}

// ---------------------------------------------------------------------------
// Event delivery

struct Seen {
    std::vector<std::string> log;
};

int32_t Note(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    Seen *seen = (Seen *)userData;
    seen->log.push_back(std::to_string(widget->x) + ":" + std::to_string(event->x) + "," +
                        std::to_string(event->y));
    return widget->depth == 7 ? 1 : 0;   // depth 7 consumes
}

TEST_F(Widgets, DispatchBubblesWithPositionAndScrollAddedAtEachLevel)
{
    Seen seen;
    DduiWidget_t *g = Make(nullptr, 1, 0, 400, 400);
    DduiWidget_t *p = Make(g, 2, 10, 200, 200);
    DduiWidget_t *c = Make(p, 3, 20, 50, 50);
    dduiWidgetSetScroll(p, 100, 200);
    for (DduiWidget_t *w : {g, p, c}) {
        dduiWidgetSetEventCallback(w, Note);
        dduiWidgetSetUserData(w, &seen);
    }
    DduiEvent_t *event = dduiEventAlloc();
    DduiEvent_t zero = {};
    EXPECT_EQ(std::memcmp(event, &zero, sizeof(zero)), 0);
    event->kind = DDUI_EVENT_LBUTTON_DOWN;
    event->x = 4;
    event->y = 5;
    EXPECT_EQ(dduiWidgetDispatchEvent(c, event), 0);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"3:4,5", "2:7,25", "1:109,235"}));

    // A consuming ancestor ends the trip with 1.
    dduiWidgetSetDepth(p, 7);
    seen.log.clear();
    event->x = 4;
    event->y = 5;
    EXPECT_EQ(dduiWidgetDispatchEvent(c, event), 1);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"3:4,5", "2:7,25"}));

    // A hidden widget takes nothing and passes nothing on.
    dduiWidgetSetHidden(p, 1);
    seen.log.clear();
    event->x = 4;
    event->y = 5;
    EXPECT_EQ(dduiWidgetDispatchEvent(c, event), 0);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"3:4,5"}));
    dduiEventFree(event);
    dduiEventFree(nullptr);

    dduiWidgetDestroy(g);
    dduiWidgetDestroy(p);
    dduiWidgetDestroy(c);
}

// ---------------------------------------------------------------------------
// Images

int ReturningHandler(const char *, int, const char *)
{
    return 0;
}

TEST_F(Widgets, ImagesAreAddedRemovedSelectedAndDestroyed)
{
    Bytes big = Picture(8, 6), small = Picture(4, 2);
    ASSERT_NE(TestArchiveOpen(ARCHIVE_PATH, {{"BIG.TGA", big}, {"SMALL.TGA", small}}), "");
    FILE *f = std::fopen(DISK_PICTURE, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(small.data(), 1, small.size(), f);
    std::fclose(f);

    DduiWidget_t *w = Make(GDisplayRootWidget, 0, 0, 1, 1);
    EXPECT_EQ(dduiWidgetAddImageByName(w, "BIG.TGA"), 0);
    EXPECT_EQ(dduiWidgetAddImageByName(w, "SMALL.TGA"), 1);
    // A picture that cannot be read (the loader reports it) adds nothing.
    OsAssertSetHandler(ReturningHandler);
    EXPECT_EQ(dduiWidgetAddImageByName(w, "MISSING.TGA"), 0);
    OsAssertSetHandler(nullptr);
    EXPECT_EQ(dduiWidgetGetImageCount(w), 2);
    EXPECT_EQ(dduiWidgetAddImageFromDisk(w, DISK_PICTURE), 2);
    ASSERT_EQ(dduiWidgetGetImageCount(w), 3);
    DduiImage_t *big0 = dduiWidgetGetImageAt(w, 0);
    DduiImage_t *small1 = dduiWidgetGetImageAt(w, 1);
    DduiImage_t *disk2 = dduiWidgetGetImageAt(w, 2);
    EXPECT_EQ(dduiWidgetGetImageAt(w, 3), nullptr);
    EXPECT_EQ(dduiWidgetGetImageAt(w, -1), nullptr);
    EXPECT_EQ(dduiWidgetGetImage(w), nullptr);

    // By name: the frame's own size; by handle: the scaled size.
    big0->scaleX = 2.0f;
    EXPECT_EQ(dduiWidgetSelectImageByName(w, "BIG.TGA"), 1);
    EXPECT_EQ(dduiWidgetGetImage(w), big0);
    EXPECT_EQ(dduiWidgetGetWidth(w), 8);
    EXPECT_EQ(dduiWidgetGetHeight(w), 6);
    EXPECT_EQ(dduiWidgetSelectImageByName(w, "big.tga"), 0);   // names match exactly
    dduiWidgetSelectImage(w, big0);
    EXPECT_EQ(dduiWidgetGetWidth(w), 16);
    EXPECT_EQ(dduiWidgetGetHeight(w), 6);

    // An image the widget does not hold changes nothing.
    DduiImage_t *stranger = dduiImageCreate("SMALL.TGA");
    dduiWidgetSelectImage(w, stranger);
    EXPECT_EQ(dduiWidgetGetImage(w), big0);
    EXPECT_EQ(dduiWidgetGetWidth(w), 16);
    dduiWidgetRemoveImage(w, stranger);
    EXPECT_EQ(dduiWidgetGetImageCount(w), 3);

    // Removing keeps the order; the current index stays unless the current
    // image goes.
    dduiWidgetSelectImage(w, disk2);
    dduiWidgetRemoveImage(w, small1);
    EXPECT_EQ(dduiWidgetGetImageCount(w), 2);
    EXPECT_EQ(dduiWidgetGetImageAt(w, 1), disk2);
    EXPECT_EQ(w->currentImage, 2);
    EXPECT_EQ(dduiWidgetGetImage(w), nullptr);   // index 2 is past the count now
    dduiWidgetSelectImage(w, big0);
    dduiWidgetRemoveImage(w, big0);
    EXPECT_EQ(w->currentImage, -1);
    EXPECT_EQ(dduiWidgetGetImageAt(w, 0), disk2);

    // The removed images are the caller's again; up to eight in all.
    dduiWidgetAddImage(w, big0);
    dduiWidgetAddImage(w, small1);
    dduiWidgetAddImage(w, stranger);
    dduiWidgetAddImage(w, nullptr);
    while (dduiWidgetGetImageCount(w) < DDUI_WIDGET_MAX_IMAGES)
        EXPECT_GT(dduiWidgetAddImageByName(w, "BIG.TGA"), 0);
    EXPECT_EQ(dduiWidgetAddImageByName(w, "SMALL.TGA"), 0);   // a ninth: refused
    EXPECT_EQ(dduiWidgetGetImageCount(w), DDUI_WIDGET_MAX_IMAGES);

    dduiWidgetDestroyImages(w);
    EXPECT_EQ(dduiWidgetGetImageCount(w), 0);
    EXPECT_EQ(dduiImageCacheGetCount(), 0) << "every image's data let go";
    std::remove(DISK_PICTURE);
}

// ---------------------------------------------------------------------------
// Geometry and the rest

TEST_F(Widgets, GeometryScrollTipAndFlags)
{
    // An object record: type, id, then x, y, width, height.
    uint8_t record[32] = {};
    const int32_t fields[6] = {7, 1234, -3, 40, 120, 25};
    for (int i = 0; i < 6; i++)
        LeWrite32(record + 4 * i, (uint32_t)fields[i]);
    DduiWidget_t *p = Make(GDisplayRootWidget, 100, 50, 300, 300);
    DduiWidget_t *w = Make(p, 0, 0, 0, 0);
    dduiWidgetSetGeometry(w, record);
    DduiRect_t rect;
    dduiWidgetGetRect(w, &rect);
    EXPECT_EQ(rect.left, -3);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right, 117);
    EXPECT_EQ(rect.bottom, 65);

    // Scrolling moves the rectangle but not the screen position.
    dduiWidgetSetScroll(p, 10, 20);
    dduiWidgetScroll(p, 5, -30);
    dduiWidgetScroll(w, 1, 1);
    EXPECT_EQ(dduiWidgetGetScrollX(p), 15);
    EXPECT_EQ(dduiWidgetGetScrollY(p), -10);
    DduiPoint_t pos = dduiWidgetGetScreenPos(w);
    EXPECT_EQ(pos.x, 97);
    EXPECT_EQ(pos.y, 90);

    char text[] = "first";
    dduiWidgetSetTip(w, text);
    text[0] = 'X';
    EXPECT_STREQ(dduiWidgetGetTip(w), "first");   // a copy
    dduiWidgetSetTip(w, "second");
    EXPECT_STREQ(dduiWidgetGetTip(w), "second");
    dduiWidgetSetTip(w, nullptr);
    EXPECT_EQ(dduiWidgetGetTip(w), nullptr);

    EXPECT_EQ(dduiWidgetGetHoverDelay(w), DDUI_WIDGET_DEFAULT_HOVER_DELAY);
    dduiWidgetSetHoverDelay(w, 65535);
    EXPECT_EQ(dduiWidgetGetHoverDelay(w), 65535);
    EXPECT_EQ(dduiWidgetGetMouseToChildren(w), 1);
    dduiWidgetSetMouseToChildren(w, 0);
    EXPECT_EQ(dduiWidgetGetMouseToChildren(w), 0);
}

}  // namespace
