// The picture readers on arbitrary files: TGA pictures and animation strips
// from the resource archive, cursor files, and TGA pictures read from the
// disk. The first byte of the input chooses the reader (0: "fuzz.tga" from
// the archive, 1: the strip "fuzz.ani", 2: the cursor "fuzz.cur", 3:
// "fuzz.tga" as a file on disk), the rest is the file. A picture that loads
// is drawn frame by frame onto the back buffer and refilled from its file as
// after a lost display. Any crash, sanitizer report or undocumented
// assertion is a finding; the documented refusals are listed in fuzzgui.cpp.
#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/image.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "tests/fuzz/fuzzgui.h"

namespace {

#define FUZZ_PICTURE_MAX_FRAMES 64

const std::vector<FuzzMember_t> _fuzzNoMembers;

void _FuzzDrawImage(DduiImage_t *image)
{
    int32_t frames = dduiImageGetFrameCount(image);
    FuzzCheck(frames >= 1, "an image has a frame");
    for (int32_t f = 0; f < frames && f < FUZZ_PICTURE_MAX_FRAMES; f++) {
        FuzzCheck(dduiImageSetFrame(image, f) == 0, "every frame can be shown");
        DduiRect_t rect = {};
        dduiImageGetRect(image, &rect);
        dduiDrawBlit(GDisplayBackSurface, 0, 0, dduiImageGetSurface(image), rect, f & 1);
    }
    dduiScratchRestoreAll();
}

void _FuzzImage(const char *name, const uint8_t *data, size_t size, int fromDisk)
{
    DduiImage_t *image = nullptr;
    if (fromDisk) {
        if (!FuzzWriteFile(name, data, size))
            return;
        image = dduiImageCreateFromDisk(name);
    } else {
        if (!FuzzOpenArchive(_fuzzNoMembers, name, data, size))
            return;
        image = dduiImageCreate(name);
    }
    if (image != nullptr) {
        _FuzzDrawImage(image);
        dduiImageDestroy(image);
    }
    FuzzCheck(dduiImageCacheGetCount() == 0, "the cache keeps no released picture");
}

void _FuzzCursor(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive(_fuzzNoMembers, "fuzz.cur", data, size))
        return;
    DduiMouseCursor_t cursor = {};
    if (dduiMouseCursorLoad("fuzz.cur", &cursor)) {
        DduiMouseCursor_t *previous = dduiMouseSetCursor(&cursor);
        dduiMouseShow();
        dduiMouseDrawToBackBuffer(0);
        dduiMouseRestoreBackBuffer();
        dduiScratchRestoreAll();
        dduiMouseHide();
        dduiMouseSetCursor(previous);
    }
    dduiMouseCursorFree(&cursor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("picture");
    FuzzStartGui();
    FuzzInstallAssertHandler(GFuzzGuiTolerated, GFuzzGuiToleratedCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] & 3) {
    case 0:
        _FuzzImage("fuzz.tga", data + 1, size - 1, 0);
        break;
    case 1:
        _FuzzImage("fuzz.ani", data + 1, size - 1, 0);
        break;
    case 2:
        _FuzzCursor(data + 1, size - 1);
        break;
    default:
        _FuzzImage("fuzz.tga", data + 1, size - 1, 1);
        break;
    }
    FuzzTakeToleratedCount();
    return 0;
}
