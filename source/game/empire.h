// The five major empires (ids 0 to 4): their records, their presentation
// styles (colours, letter, font and cursor names), the per-turn tabulation of
// their resources, the turn step that shares knowledge between allies, and
// the debug keys' reveal and bonus functions.
//
// For now the module holds the presentation styles and, until the empire
// record is built, each empire's treasury, unique-structure slots and trade
// route table as its own state. Tabulation, exposure and the debug research
// bonus have nothing to work on yet and do nothing; the debug reveal toggles
// keep the game record's debug flags as they will.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define MAX_EMPIRES 5
#define EMPIRE_STYLE_COLOURS 11
#define EMPIRE_STYLE_NAME_SIZE 13
#define EMPIRE_FONT_FILE_NAME_SIZE 24  // the buffer EmpireGetFontFileName fills
#define EMPIRE_UNIQUE_SLOTS 40
#define EMPIRE_UNIQUE_FREE 0x7FFF       // an unused unique-structure slot
#define EMPIRE_TRADE_ROUTE_BUCKETS 63

struct TradeRoute_t;

#pragma pack(push, 4)
// The presentation of one empire: eleven colours (R, G, B), its cursor file,
// its one-letter file code and the name part of its font files.
typedef struct EmpireStyle_t {
    uint8_t colour0[3];
    char cursorFileName[EMPIRE_STYLE_NAME_SIZE];
    uint8_t colour1[3];
    char letter;
    char fontName[EMPIRE_STYLE_NAME_SIZE];
    uint8_t colour2[3];
    uint8_t colour3[3];
    uint8_t colour4[3];
    uint8_t colour5[3];
    uint8_t colour6[3];
    uint8_t colour7[3];
    uint8_t colour8[3];
    uint8_t colour9[3];
    uint8_t colour10[3];
} EmpireStyle_t;
#pragma pack(pop)
static_assert(sizeof(EmpireStyle_t) == 60, "EmpireStyle_t is 60 bytes");
static_assert(offsetof(EmpireStyle_t, cursorFileName) == 3);
static_assert(offsetof(EmpireStyle_t, colour1) == 16);
static_assert(offsetof(EmpireStyle_t, letter) == 19);
static_assert(offsetof(EmpireStyle_t, fontName) == 20);
static_assert(offsetof(EmpireStyle_t, colour2) == 33);
static_assert(offsetof(EmpireStyle_t, colour10) == 57);

// The style row of an empire 0-4, NULL for any other id.
const EmpireStyle_t *EmpireGetStyle(int32_t empireId);

// The one-letter file code ("KVPDS" in empire order).
char EmpireGetLetter(int32_t empireId);
// Writes "<font name part><pointSize>.fnt" into buffer (at least
// EMPIRE_FONT_FILE_NAME_SIZE bytes); ids above 4 use the player's empire.
void EmpireGetFontFileName(int32_t empireId, char *buffer, int32_t pointSize);
// Colour n (0-10) of the empire's style packed as 0x00BBGGRR. Ids above 4
// assert ("empireId < MAX_EMPIRES") unless they are the player's empire;
// colour 10 asserts for every id above 4.
uint32_t EmpireGetPaletteColor(int32_t empireId, int32_t colour);
uint32_t EmpireGetPaletteColor0(int32_t empireId);
uint32_t EmpireGetPaletteColor1(int32_t empireId);
uint32_t EmpireGetPaletteColor2(int32_t empireId);
uint32_t EmpireGetPaletteColor3(int32_t empireId);
uint32_t EmpireGetPaletteColor4(int32_t empireId);
uint32_t EmpireGetPaletteColor5(int32_t empireId);
uint32_t EmpireGetPaletteColor6(int32_t empireId);
uint32_t EmpireGetPaletteColor7(int32_t empireId);
uint32_t EmpireGetPaletteColor8(int32_t empireId);
uint32_t EmpireGetPaletteColor9(int32_t empireId);
uint32_t EmpireGetPaletteColor10(int32_t empireId);
// Colour 2 as three separate bytes.
void EmpireGetPaletteColor2Components(int32_t empireId, uint8_t *red, uint8_t *green, uint8_t *blue);

// The empire's state for a new game: treasury 0, every unique-structure slot
// free, an empty trade-route table numbering from 0. Ids above 4 assert
// ("Illegal id").
void EmpireInit(int32_t empireId);

// Credits.
int32_t EmpireGetCredits(int32_t empireId);
// Adds amount (negative: takes) to the treasury; nothing for ids above 4.
void EmpireAddCredits(int32_t empireId, int32_t amount);
// 0 when amount is 0 or larger than the treasury, else subtracts it and 1.
int32_t EmpireSpendCredits(int32_t empireId, int32_t amount);

// Unique structures: the first free slot takes the id (nothing when all 40
// are used); removing frees the first slot holding it.
void EmpireAddUniqueStructure(int32_t empireId, int32_t structureId);
void EmpireRemoveUniqueStructure(int32_t empireId, int32_t structureId);
int32_t EmpireHasUniqueStructure(int32_t empireId, int32_t structureId);

// Trade routes of an empire. Create numbers a new route from the source
// (destination or -1), lists its key at the source and the destination and
// returns the key. Get gives the route, NULL when none. Unassign takes the
// destination away (the destination's list drops the key). Delete removes the
// route from the table and both systems' lists; 0 when there is no such
// route.
int32_t EmpireCreateTradeRoute(int32_t empireId, int16_t source, int16_t destination);
TradeRoute_t *EmpireGetTradeRoute(int32_t empireId, int32_t key);
void EmpireUnassignTradeRoute(int32_t empireId, int32_t key);
int32_t EmpireDeleteTradeRoute(int32_t empireId, int32_t key);
// The number of routes in the empire's table.
int32_t EmpireGetTradeRouteCount(int32_t empireId);

// Recomputes the empire's tally of mode 0 (projection) or 1 (actual); an id
// above 4 asserts ("empireId < MAX_EMPIRES") unless it is the player's.
void EmpireTabulateResources(int32_t empireId, int32_t mode);
// The turn step that shares what allies and peace partners know.
void EmpireTurnExpose(void);
// Frees the empire's trade-route table and province list, each when present
// (game end).
void EmpireFreeLists(int32_t empireId);

// Debug keys.
void EmpireDebugAddResearch(int32_t raceId);
void EmpireDebugAddCredits(int32_t empireId);
// Flips the whole-map reveal (debug flags bit value 1) and refreshes the
// galaxy screen.
void EmpireDebugToggleRevealMap(void);
// Flips the reveal-all view (debug flags bit value 2).
void EmpireDebugToggleRevealAll(void);
void EmpireDebugRevealAll(void);
void EmpireDebugRestoreExploration(void);
void EmpireDebugAllocRevealBuffers(void);
void EmpireDebugFreeRevealBuffers(void);
