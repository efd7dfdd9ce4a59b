// The font reader on arbitrary files: the input becomes the font member
// "fuzz.fnt" of the resource archive. A font that loads measures and draws
// every character in every draw mode, takes colours (a colourable font) and
// is refilled from its file as after a lost display. Any crash, sanitizer
// report or undocumented assertion is a finding; the documented refusals
// are listed in fuzzgui.cpp.
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/font.h"
#include "lib/gui/scratch.h"
#include "tests/fuzz/fuzzgui.h"

namespace {

const std::vector<FuzzMember_t> _fuzzNoMembers;

void _FuzzUseFont(DduiFont_t *font)
{
    char text[256];
    for (int i = 0; i < 255; i++)
        text[i] = (char)(i + 1);
    text[255] = 0;
    dduiFontGetStringWidth(font, text);
    dduiFontGetFitWidth(font, text, 200);
    FuzzCheck(dduiFontGetHeight(font) >= 0, "a font has a height");
    for (int ch = 0; ch < 256; ch++)
        dduiFontGetCharWidth(font, ch);
    for (int32_t mode = 0; mode < 4; mode++)
        dduiFontDrawString(font, 10, 10 + 30 * mode, text, mode, 0x00FF8040, GDisplayBackSurface);
    // Partly outside the surface.
    dduiFontDrawString(font, 790, 590, text, 1, 0x00204080, GDisplayBackSurface);
    dduiFontDrawString(font, -5, -5, text, 0, 0x00204080, GDisplayBackSurface);
    if (dduiFontIsColourable(font)) {
        dduiFontAddColour(font, 0x00102030);
        dduiFontSetCurrentColour(font, 0x00FFFFFF);
        dduiFontDrawString(font, 100, 300, text, 0, 0, GDisplayBackSurface);
    }
    dduiScratchRestoreAll();
    dduiFontDrawString(font, 100, 400, text, 0, 0, GDisplayBackSurface);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("font");
    FuzzStartGui();
    FuzzInstallAssertHandler(GFuzzGuiTolerated, GFuzzGuiToleratedCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive(_fuzzNoMembers, "fuzz.fnt", data, size))
        return 0;
    DduiFont_t font;
    std::memset(&font, 0, sizeof(font));
    if (dduiGuiFileLoadFont("fuzz.fnt", &font))
        _FuzzUseFont(&font);
    dduiFontRelease(&font);
    FuzzTakeToleratedCount();
    return 0;
}
