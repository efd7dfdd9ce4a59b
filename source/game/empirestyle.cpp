// The empires' styles: the default rows, the rows read from the resource
// archive, and the letters, font names and palette colours taken from them.
#include "source/game/empire.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/view.h"

// Used as an index into the style table, so it has to stay between 0 and MAX_EMPIRES - 1.
// _EmpireStyleOrPlayer falls back on it when playerEmpire itself is out of range.
#define EMPIRE_NO_GAME_STYLE 1  // whose style serves while no player empire is known

// ---------------------------------------------------------------------------
// Styles

// The game's own rows; empstyle.bin, built from data/empires/styles.txt,
// replaces them at start-up.
#define RGB3(v) {(uint8_t)(((v) >> 16) & 0xFF), (uint8_t)(((v) >> 8) & 0xFF), (uint8_t)((v) & 0xFF)}
// The arguments come as colours first, then names, while the expansion follows the field order of
// EmpireStyle_t, with the cursor between c0 and c1 and the letter and font between c1 and c2. A
// change to the struct's order must be repeated here, or values land in the wrong fields.
#define EMPIRE_STYLE(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, cursor, letter, font)                     \
    {RGB3(c0), cursor, RGB3(c1), letter, font, RGB3(c2), RGB3(c3), RGB3(c4), RGB3(c5), RGB3(c6), RGB3(c7), \
     RGB3(c8), RGB3(c9), RGB3(c10)}

// The row number is the empire id. RGB3 splits each value into bytes with red first, so 0x009A72
// is stored as 0x00, 0x9A, 0x72.
static const EmpireStyle_t _empireDefaultStyles[MAX_EMPIRES] = {
    EMPIRE_STYLE(0x009A72, 0xFFD392, 0xA078FF, 0x300830, 0x400C40, 0x659461, 0x0089AB, 0xFF8B43, 0x62DA93,
                 0x4CCBBE, 0xE641FF, "Kempire.cur", 'K', "kelv"),
    EMPIRE_STYLE(0x2068C0, 0xFF9613, 0x204BAF, 0x000828, 0x002060, 0xA77D21, 0x6A4DBA, 0xFE7B29, 0xB0E37B,
                 0x2068C0, 0x46E1FF, "Vempire.cur", 'V', "vasr"),
    EMPIRE_STYLE(0xFF7517, 0xB1C84E, 0xFF6040, 0x202000, 0x404000, 0x9EA500, 0xDE2343, 0xA53EED, 0xFFB8FF,
                 0xFF554A, 0xFFE63C, "Pempire.cur", 'P', "pell"),
    EMPIRE_STYLE(0x6F89FF, 0xCAAFFF, 0xAF826E, 0x300808, 0x500808, 0xCF7742, 0xFF1922, 0x8953CB, 0xAEE47E,
                 0x81A5D6, 0xFF463C, "Dempire.cur", 'D', "drav"),
    EMPIRE_STYLE(0x596AFF, 0xEFB8CA, 0x62D293, 0x102008, 0x204008, 0x8AB584, 0x00A69F, 0x22C760, 0xE0CEFF,
                 0xA077FF, 0x28BE82, "Sempire.cur", 'S', "sula"),
};

// The working copy that the getters read. Starting from the defaults means that lookups work
// before any load, and after a load that fails.
static EmpireStyle_t _empireStyles[MAX_EMPIRES] = {
    _empireDefaultStyles[0], _empireDefaultStyles[1], _empireDefaultStyles[2],
    _empireDefaultStyles[3], _empireDefaultStyles[4],
};

// Replaces all rows or none: returns 1 once the table is overwritten, and 0 with the current rows
// untouched when the file can't be read or has the wrong size.
int32_t EmpireStylesLoad(const char *fileName)
{
    void *buffer = NULL;
    int32_t size = 0;
    if (UnzipLoadFile(fileName, &buffer, &size) != UNZIP_OK || buffer == NULL)
        return 0;
    // The bytes are copied straight over the table without decoding, so the exact size is checked
    // before a single row changes.
    int32_t ok = size == EMPIRE_STYLE_FILE_SIZE;
    if (ok)
        std::memcpy(_empireStyles, buffer, sizeof(_empireStyles));
    // The buffer is released whether or not the size matched; only the copied table is needed from
    // here on.
    UnzipFreeFile(buffer);
    if (ok) {
        // Names are read as zero-terminated texts.
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            // A name that fills its whole field loses its last character here, which keeps later
            // text reads such as the %s in EmpireGetFontFileName inside the field.
            _empireStyles[e].cursorFileName[EMPIRE_STYLE_NAME_SIZE - 1] = 0;
            _empireStyles[e].fontName[EMPIRE_STYLE_NAME_SIZE - 1] = 0;
        }
    }
    return ok;
}

void EmpireStylesReset(void) { std::memcpy(_empireStyles, _empireDefaultStyles, sizeof(_empireStyles)); }

// Strict lookup: an id outside the table gives NULL, where the letter, font and colour getters
// fall back to another row. The pointer refers to the working table, so a later load or reset
// changes what it shows.
const EmpireStyle_t *EmpireGetStyle(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES)
        return NULL;
    return &_empireStyles[empireId];
}

// The style of an empire id, where ids above 4 stand for the player's empire.
// When the player has no empire yet (a multiplayer set-up), the style used
// outside a game serves.
static const EmpireStyle_t *_EmpireStyleOrPlayer(int32_t empireId)
{
    if (empireId >= 0 && empireId < MAX_EMPIRES)
        return &_empireStyles[empireId];
    // The player's empire is itself checked against the table size, since it may not name a row
    // yet.
    if (GCurrentGame.playerEmpire < MAX_EMPIRES)
        return &_empireStyles[GCurrentGame.playerEmpire];
    return &_empireStyles[EMPIRE_NO_GAME_STYLE];
}

char EmpireGetLetter(int32_t empireId) { return _EmpireStyleOrPlayer(empireId)->letter; }

// The buffer must hold EMPIRE_FONT_FILE_NAME_SIZE bytes; a longer name is cut to fit. With the
// default rows, empire 0 at point size 12 gives "kelv12.fnt".
void EmpireGetFontFileName(int32_t empireId, char *buffer, int32_t pointSize)
{
    std::snprintf(buffer, EMPIRE_FONT_FILE_NAME_SIZE, "%s%d.fnt", _EmpireStyleOrPlayer(empireId)->fontName,
                  (int)pointSize);
}

static const uint8_t *_EmpireStyleColour(const EmpireStyle_t *style, int32_t colour)
{
    switch (colour) {
    case 0: return style->colour0;
    case 1: return style->colour1;
    case 2: return style->colour2;
    case 3: return style->colour3;
    case 4: return style->colour4;
    case 5: return style->colour5;
    case 6: return style->colour6;
    case 7: return style->colour7;
    case 8: return style->colour8;
    case 9: return style->colour9;
    // Any index outside 0 to 9, negative ones included, ends up at colour 10.
    default: return style->colour10;
    }
}

// Packs the colour with red in the low byte, the reverse of the 0xRRGGBB notation of the default
// rows: 0x009A72 comes back as 0x00729A00.
uint32_t EmpireGetPaletteColor(int32_t empireId, int32_t colour)
{
    // The assertions only check the id and do not stop the lookup, which resolves ids above the
    // table through the player's empire. Colours 0 to 4 exempt the player's own id from the check,
    // colour 10 does not, and colours 5 to 9 accept any id unchecked.
    if (colour == 10) {
        GASSERT(empireId < MAX_EMPIRES);
    } else if (colour < 5 && empireId != GCurrentGame.playerEmpire) {
        GASSERT(empireId < MAX_EMPIRES);
    }
    const uint8_t *rgb = _EmpireStyleColour(_EmpireStyleOrPlayer(empireId), colour);
    return (uint32_t)rgb[0] | ((uint32_t)rgb[1] << 8) | ((uint32_t)rgb[2] << 16);
}

uint32_t EmpireGetPaletteColor0(int32_t empireId) { return EmpireGetPaletteColor(empireId, 0); }
uint32_t EmpireGetPaletteColor1(int32_t empireId) { return EmpireGetPaletteColor(empireId, 1); }
uint32_t EmpireGetPaletteColor2(int32_t empireId) { return EmpireGetPaletteColor(empireId, 2); }
uint32_t EmpireGetPaletteColor3(int32_t empireId) { return EmpireGetPaletteColor(empireId, 3); }
uint32_t EmpireGetPaletteColor4(int32_t empireId) { return EmpireGetPaletteColor(empireId, 4); }
uint32_t EmpireGetPaletteColor5(int32_t empireId) { return EmpireGetPaletteColor(empireId, 5); }
uint32_t EmpireGetPaletteColor6(int32_t empireId) { return EmpireGetPaletteColor(empireId, 6); }
uint32_t EmpireGetPaletteColor7(int32_t empireId) { return EmpireGetPaletteColor(empireId, 7); }
uint32_t EmpireGetPaletteColor8(int32_t empireId) { return EmpireGetPaletteColor(empireId, 8); }
uint32_t EmpireGetPaletteColor9(int32_t empireId) { return EmpireGetPaletteColor(empireId, 9); }
uint32_t EmpireGetPaletteColor10(int32_t empireId) { return EmpireGetPaletteColor(empireId, 10); }

void EmpireGetPaletteColor2Components(int32_t empireId, uint8_t *red, uint8_t *green, uint8_t *blue)
{
    uint32_t colour = EmpireGetPaletteColor(empireId, 2);
    *red = (uint8_t)(colour & 0xFF);
    *green = (uint8_t)((colour >> 8) & 0xFF);
    *blue = (uint8_t)((colour >> 16) & 0xFF);
}

// Unpacks the low-byte-first red, green and blue before handing them to the view, which takes them
// as separate values.
static uint32_t _EmpireDisplayColour(int32_t empireId, int32_t colour)
{
    const uint32_t rgb = EmpireGetPaletteColor(empireId, colour);
    return ViewDisplayScaleColor((int32_t)(rgb & 0xFF), (int32_t)((rgb >> 8) & 0xFF), (int32_t)((rgb >> 16) & 0xFF));
}

uint32_t EmpireGetPaletteColor3Display(int32_t empireId) { return _EmpireDisplayColour(empireId, 3); }
uint32_t EmpireGetPaletteColor4Display(int32_t empireId) { return _EmpireDisplayColour(empireId, 4); }
