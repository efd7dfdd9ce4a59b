#include "tests/fuzz/fuzzgui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/wdfcompile.h"

// Pictures above this size get a small stand-in in the layout archive.
#define FUZZ_GUI_PICTURE_LIMIT 4096
#define FUZZ_GUI_FONT_HEIGHT 7
#define FUZZ_GUI_GLYPH_WIDTH 3
#define FUZZ_GUI_FONT_SLOTS 25

static DduiMouseCursor_t _fuzzCursor;

const FuzzTolerated_t GFuzzGuiTolerated[] = {
    // lib/gui/guifile.h: a missing member ends the program with "<name>:
    // missing picture: ...", a damaged picture with "<name>: damaged
    // picture: ...", another depth with "TGA file is not 16 bit!";
    // dduiGuiFileReadTga asserts the lower-left origin (dduiGuiFileCheckTga
    // does not check it).
    {"guifile.cpp", FUZZ_TEXT_CONTAINS, ": missing picture: "},
    {"guifile.cpp", FUZZ_TEXT_CONTAINS, ": damaged picture: "},
    {"guifile.cpp", FUZZ_TEXT_EXACT, "TGA file is not 16 bit!"},
    {"guifile.cpp", FUZZ_TEXT_EXACT, "((descriptor & 0x30) >> 4) == TGA_ORIGIN_AT_LOWER_LEFT"},
    // lib/gui/image.h: a name without "." or with another extension ends
    // the program with the name.
    {"image.cpp", FUZZ_TEXT_MEMBER_NAME, nullptr},
    // lib/gui/font.h: a missing member ends the program with "<name>:
    // missing font file: ...", a damaged font file with "<name>: damaged
    // font file: ..."; the alpha set of a colourable font asserts "0" for a
    // sheet of another image type and the lower-left origin.
    {"font.cpp", FUZZ_TEXT_CONTAINS, ": missing font file: "},
    {"font.cpp", FUZZ_TEXT_CONTAINS, ": damaged font file: "},
    {"font.cpp", FUZZ_TEXT_EXACT, "0"},
    {"font.cpp", FUZZ_TEXT_EXACT, "((descriptor & 0x30) >> 4) == TGA_ORIGIN_AT_LOWER_LEFT"},
    // The controls of a layout check the picture they asked for; after a
    // refused picture whose assertion returned they fail their own check.
    {"textbox.cpp", FUZZ_TEXT_AFTER_REFUSAL, "textBox->backImage != NULL"},
    {"textbox.cpp", FUZZ_TEXT_AFTER_REFUSAL, "textBox != NULL"},
    {"pushbtn.cpp", FUZZ_TEXT_AFTER_REFUSAL, "Cannot set the pushButton in image\n"},
    {"pushbtn.cpp", FUZZ_TEXT_AFTER_REFUSAL, "Cannot set the pushButton out image\n"},
    {"scrollbar.cpp", FUZZ_TEXT_AFTER_REFUSAL, "scrollBar->thumbOnImage != NULL"},
    {"scrollbar.cpp", FUZZ_TEXT_AFTER_REFUSAL, "scrollBar->thumbOffImage != NULL"},
    {"scrollbar.cpp", FUZZ_TEXT_AFTER_REFUSAL, "scrollBar != NULL"},
};
const int GFuzzGuiToleratedCount = (int)(sizeof(GFuzzGuiTolerated) / sizeof(GFuzzGuiTolerated[0]));

void FuzzStartGui(void)
{
    MemoryInit();
    OsClockSetManual(1);
    TmrInit(nullptr, 10);
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    if (DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, nullptr, 0) != 1) {
        std::fprintf(stderr, "the headless display does not start\n");
        std::exit(1);
    }
    _fuzzCursor = {};
    _fuzzCursor.header = {0, 0, 1, 0, 1, 1, 0, 0};
    _fuzzCursor.scratch = dduiScratchCreate(1, 1, nullptr, nullptr);
    _fuzzCursor.surface = dduiScratchGetSurface(_fuzzCursor.scratch);
    dduiMouseSetCursor(&_fuzzCursor);
    dduiFontMgrInit(FUZZ_GUI_FONT_SLOTS);
}

std::vector<uint8_t> FuzzSmallFont(int colourable)
{
    FontImage_t image;
    image.height = FUZZ_GUI_FONT_HEIGHT;
    image.spacing = 1;
    image.spaceWidth = 3;
    image.lineGap = 1;
    image.colourable = colourable;
    image.widths.assign(FONT_GLYPH_COUNT, FUZZ_GUI_GLYPH_WIDTH);
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    for (const FontCell_t &c : cells)
        image.sheetWidth = std::max(image.sheetWidth, c.x + 1 + c.drawnWidth);
    image.sheetHeight = FONT_SHEET_ROWS * image.height;
    const uint16_t background = colourable ? FONT_BACKGROUND_COLOURABLE : FONT_BACKGROUND_PLAIN;
    image.sheet.assign((size_t)image.sheetWidth * image.sheetHeight, background);
    // Two inks: a white and a grey of equal channels (two grey levels).
    for (const FontCell_t &c : cells)
        for (int row = 1; row < image.height; row++)
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                image.sheet[(size_t)(c.y + row) * image.sheetWidth + x] = (row & 1) ? 0xFFFF : 0x8410;
    return FontEncodeFile(image);
}

static void _FuzzFail(const char *what, const std::vector<std::string> &errors)
{
    std::fprintf(stderr, "%s: %s\n", what, errors.empty() ? "refused" : errors[0].c_str());
    std::exit(1);
}

static std::vector<uint8_t> _FuzzPicture(const std::string &name, const std::string &source)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    if (SrcFileFromText(name + ".txt", source, &file, &errors) != 1 || PicParseSource(file, &picture, &errors) != 1)
        _FuzzFail("stand-in picture", errors);
    return PicBuildFile(picture);
}

// The font names of data/fonts/fonts.txt and whether each is colourable.
static std::vector<std::pair<std::string, int>> _FuzzFontNames(void)
{
    std::vector<std::pair<std::string, int>> names;
    std::ifstream list(std::string(HV_DATA_DIR) + "/fonts/fonts.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".fnt") != 0)
            continue;
        names.push_back({name, line.find("colourable") != std::string::npos});
    }
    return names;
}

std::vector<FuzzMember_t> FuzzGuiMembers(int withLayouts)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    if (PicCompileFolder(std::string(HV_DATA_DIR) + "/pictures", "data/pictures", &members, &errors) != 1)
        _FuzzFail("data/pictures", errors);
    const std::vector<uint8_t> small = _FuzzPicture("small", "size 8 8\nfill #102030\nrect 2 2 4 4 #ffffff\n");
    for (ResMember_t &m : members) {
        size_t dot = m.name.rfind('.');
        if (m.data.size() > FUZZ_GUI_PICTURE_LIMIT && dot != std::string::npos && m.name.substr(dot) == ".tga")
            m.data = small;
    }
    const std::vector<uint8_t> plain = FuzzSmallFont(0);
    const std::vector<uint8_t> colourable = FuzzSmallFont(1);
    for (const auto &font : _FuzzFontNames())
        members.push_back({font.first, font.second ? colourable : plain});
    size_t before = members.size();
    if (WdfCompileFolder(std::string(HV_DATA_DIR) + "/layouts", "data/layouts", &members, &errors) != 1)
        _FuzzFail("data/layouts", errors);
    std::vector<FuzzMember_t> out;
    for (size_t i = 0; i < members.size(); i++) {
        const ResMember_t &m = members[i];
        int layout = i >= before && m.name.size() > 4 && m.name.compare(m.name.size() - 4, 4, ".wdf") == 0;
        if (!layout || withLayouts)
            out.push_back({m.name, m.data});
    }
    return out;
}
