// The major empires: records, styles, provinces, treasuries, tallies, trade
// route tables, turn steps, saved-game blocks and debug keys.
#include "source/game/empire.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/view.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

EmpireInfo_t GEmpires[MAX_EMPIRES];
EmpireExt_t GEmpiresExt[MAX_EMPIRES];

#define EMPIRE_NO_GAME_STYLE 1  // whose style serves while no player empire is known
#define EMPIRE_PROVINCE_BLOCK "provInfo"
#define EMPIRE_ROUTE_BLOCK "trdeInfo"
#define EMPIRE_INFO_BLOCK "empsInfo"
#define EMPIRE_BLOCK_NAME_SIZE 16

// ---------------------------------------------------------------------------
// Styles

// The game's own rows; empstyle.bin, built from data/empires/styles.txt,
// replaces them at start-up.
#define RGB3(v) {(uint8_t)(((v) >> 16) & 0xFF), (uint8_t)(((v) >> 8) & 0xFF), (uint8_t)((v) & 0xFF)}
#define EMPIRE_STYLE(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, cursor, letter, font)                     \
    {RGB3(c0), cursor, RGB3(c1), letter, font, RGB3(c2), RGB3(c3), RGB3(c4), RGB3(c5), RGB3(c6), RGB3(c7), \
     RGB3(c8), RGB3(c9), RGB3(c10)}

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

static EmpireStyle_t _empireStyles[MAX_EMPIRES] = {
    _empireDefaultStyles[0], _empireDefaultStyles[1], _empireDefaultStyles[2],
    _empireDefaultStyles[3], _empireDefaultStyles[4],
};

int32_t EmpireStylesLoad(const char *fileName)
{
    void *buffer = NULL;
    int32_t size = 0;
    if (UnzipLoadFile(fileName, &buffer, &size) != UNZIP_OK || buffer == NULL)
        return 0;
    int32_t ok = size == EMPIRE_STYLE_FILE_SIZE;
    if (ok)
        std::memcpy(_empireStyles, buffer, sizeof(_empireStyles));
    UnzipFreeFile(buffer);
    if (ok) {
        // Names are read as zero-terminated texts.
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            _empireStyles[e].cursorFileName[EMPIRE_STYLE_NAME_SIZE - 1] = 0;
            _empireStyles[e].fontName[EMPIRE_STYLE_NAME_SIZE - 1] = 0;
        }
    }
    return ok;
}

void EmpireStylesReset(void) { std::memcpy(_empireStyles, _empireDefaultStyles, sizeof(_empireStyles)); }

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
    if (GCurrentGame.playerEmpire < MAX_EMPIRES)
        return &_empireStyles[GCurrentGame.playerEmpire];
    return &_empireStyles[EMPIRE_NO_GAME_STYLE];
}

char EmpireGetLetter(int32_t empireId) { return _EmpireStyleOrPlayer(empireId)->letter; }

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
    default: return style->colour10;
    }
}

uint32_t EmpireGetPaletteColor(int32_t empireId, int32_t colour)
{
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

static uint32_t _EmpireDisplayColour(int32_t empireId, int32_t colour)
{
    const uint32_t rgb = EmpireGetPaletteColor(empireId, colour);
    return ViewDisplayScaleColor((int32_t)(rgb & 0xFF), (int32_t)((rgb >> 8) & 0xFF), (int32_t)((rgb >> 16) & 0xFF));
}

uint32_t EmpireGetPaletteColor3Display(int32_t empireId) { return _EmpireDisplayColour(empireId, 3); }
uint32_t EmpireGetPaletteColor4Display(int32_t empireId) { return _EmpireDisplayColour(empireId, 4); }

// ---------------------------------------------------------------------------
// Helpers

// MemoryFree refuses NULL.
static void _EmpireFree(void *block)
{
    if (block != NULL)
        MemoryFree(block);
}

static int32_t _EmpireIsValid(int32_t empireId) { return empireId >= 0 && empireId < MAX_EMPIRES; }

static int32_t _EmpireIsHuman(int32_t empireId)
{
    return _EmpireIsValid(empireId) && (GCurrentGame.humanMask >> empireId) & 1u;
}

static int32_t _EmpireSystemIsValid(int32_t systemId)
{
    return GGalaxyExt.systems != NULL && systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount;
}

// The sector of a system, NULL while the galaxy has no sector grid.
static Sector_t *_EmpireSectorOfSystem(int16_t systemId)
{
    if (GGalaxyExt.sectors == NULL)
        return NULL;
    int32_t index = SectorIndexOfSystem(systemId);
    if (index < 0 || index >= (int32_t)GGalaxy.sectorCount)
        return NULL;
    return &GGalaxyExt.sectors[index];
}

// Marks a system explored by a race 0-4; a newly explored system gets its map
// label while a game is in progress.
static void _EmpireMarkExplored(int16_t systemId, int32_t raceId, int32_t labelAlways)
{
    if (raceId < 0 || raceId >= MAX_EMPIRES)
        return;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const uint8_t bit = (uint8_t)(1u << raceId);
    const int32_t wasExplored = (system->exploredBy & bit) != 0;
    system->exploredBy |= bit;
    if (GCurrentGame.gameInProgress && (labelAlways || !wasExplored))
        ViewMainGalAddNameLabel(systemId, MAINGAL_LABEL_SYSTEM);
}

// A copy of a system's incoming or outgoing keys (the lists change while the
// copy is walked). Returns the count; the caller frees *keys.
static int32_t _EmpireCopyKeys(const int32_t *source, int32_t count, int32_t **keys)
{
    *keys = NULL;
    if (count <= 0 || source == NULL)
        return 0;
    *keys = (int32_t *)MemoryAllocStrategic((size_t)count * sizeof(int32_t));
    if (!GASSERT(*keys != NULL))
        return 0;
    std::memcpy(*keys, source, (size_t)count * sizeof(int32_t));
    return count;
}

// ---------------------------------------------------------------------------
// Province list and route table

static GdlList_t *_EmpireCreateProvinceList(void) { return GdlListCreate(MemoryAllocStrategic, MemoryFree); }

static int16_t *_EmpireFindProvince(const GdlList_t *list, int16_t systemId)
{
    if (list == NULL)
        return NULL;
    for (int16_t *item = (int16_t *)GdlListGetFirst(list); item != NULL; item = (int16_t *)GdlListGetNext(item))
        if (*item == systemId)
            return item;
    return NULL;
}

static uint32_t _EmpireTradeRouteHash(const void *item)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%d", (int)((const TradeRoute_t *)item)->routeId);
    return HashStringElf2(text);
}

static int _EmpireTradeRouteCompare(const void *key, const void *item)
{
    const TradeRoute_t *a = (const TradeRoute_t *)key;
    const TradeRoute_t *b = (const TradeRoute_t *)item;
    return a->routeId == b->routeId && a->owner == b->owner ? 0 : 1;
}

static HashTable_t *_EmpireCreateRouteTable(void)
{
    return HashTableCreate(EMPIRE_TRADE_ROUTE_BUCKETS, _EmpireTradeRouteHash, _EmpireTradeRouteCompare,
                           MemoryAllocStrategic, MemoryFree);
}

static void _EmpireFreeRouteTable(int32_t empireId)
{
    HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    if (table == NULL)
        return;
    TradeRoute_t *route = (TradeRoute_t *)HashTableGetFirst(table);
    while (route != NULL) {
        TradeRoute_t *next = (TradeRoute_t *)HashTableGetNext(table, route);
        HashTableRemove(table, route);
        HashTableFreeItem(table, route);
        route = next;
    }
    HashTableDestroy(table);
    GEmpiresExt[empireId].tradeRoutes = NULL;
}

static void _EmpireFreeProvinceList(int32_t empireId)
{
    if (GEmpiresExt[empireId].provinceList == NULL)
        return;
    GdlListDestroy(GEmpiresExt[empireId].provinceList);
    GEmpiresExt[empireId].provinceList = NULL;
}

// The keys of every route of the empire for which keep(route, value) holds,
// in table order. Returns the count; the caller frees *keys.
typedef int32_t (*EmpireRouteTest_t)(const TradeRoute_t *route, int32_t value);

static int32_t _EmpireCollectRoutes(int32_t empireId, EmpireRouteTest_t keep, int32_t value, int32_t **keys)
{
    *keys = NULL;
    HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    if (table == NULL || HashTableGetSize(table) == 0)
        return 0;
    *keys = (int32_t *)MemoryAllocStrategic((size_t)HashTableGetSize(table) * sizeof(int32_t));
    if (!GASSERT(*keys != NULL))
        return 0;
    int32_t count = 0;
    for (TradeRoute_t *route = (TradeRoute_t *)HashTableGetFirst(table); route != NULL;
         route = (TradeRoute_t *)HashTableGetNext(table, route))
        if (keep(route, value))
            (*keys)[count++] = TRADE_ROUTE_KEY(route->owner, route->routeId);
    return count;
}

static int32_t _EmpireRouteEndsAt(const TradeRoute_t *route, int32_t systemId)
{
    return route->destination == systemId;
}

static int32_t _EmpireRouteStartsAt(const TradeRoute_t *route, int32_t systemId)
{
    return route->source == systemId;
}

static int32_t _EmpireRouteGoesToRace(const TradeRoute_t *route, int32_t raceId)
{
    if (route->destination == -1 || !_EmpireSystemIsValid(route->destination))
        return 0;
    const SolarSystem_t *system = GalaxyGetSystem(route->destination);
    if (system->owner == raceId)
        return 1;
    return system->owner == SOLAR_OWNER_NONE && system->inhabitants == (uint16_t)raceId;
}

// ---------------------------------------------------------------------------
// Records

void EmpireInit(int32_t empireId)
{
    if (!GASSERT_MSG(_EmpireIsValid(empireId), "Illegal id"))
        return;
    EmpireFreeLists(empireId);
    EmpireInfo_t *empire = &GEmpires[empireId];
    std::memset(empire, 0, sizeof(*empire));
    GEmpiresExt[empireId].tradeRoutes = _EmpireCreateRouteTable();
    GEmpiresExt[empireId].provinceList = _EmpireCreateProvinceList();

    const int16_t home = GRaceHomeSystem[empireId];
    if (home != GALAXY_NO_HOME && _EmpireSystemIsValid(home))
        EmpireAddSystem(empireId, home);

    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++)
        empire->uniqueStructures[i] = EMPIRE_UNIQUE_FREE;
    for (int32_t j = 0; j < MAX_EMPIRES; j++) {
        empire->relation[j] = EMPIRE_RELATION_NONE;
        empire->passage[j] = 1;
        empire->tradePermission[j] = empireId == 2 ? 1 : 0;
    }

    // The dictionary gives the names (a run without one keeps them empty).
    static const int32_t titles[MAX_EMPIRES] = {WORD_EMPIRE_TITLE_0, WORD_EMPIRE_TITLE_1, WORD_EMPIRE_TITLE_2,
                                                WORD_EMPIRE_TITLE_3, WORD_EMPIRE_TITLE_4};
    if (LexiconGetWordCount() > titles[empireId]) {
        std::snprintf(empire->name, sizeof(empire->name), "%s", LexiconGetEmpireName(empireId));
        std::snprintf(empire->title, sizeof(empire->title), "%s", LexiconGetWord(titles[empireId]));
    }

    if (empireId == GCurrentGame.playerEmpire) {
        static const int32_t fontSizes[3] = {15, 20, 28};
        for (int32_t size : fontSizes) {
            char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
            EmpireGetFontFileName(empireId, fontName, size);
            ViewDduiFontMgrSetColor(fontName, (int32_t)EmpireGetPaletteColor0(empireId));
        }
    }
}

const char *EmpireGetRaceName(int32_t raceId) { return LexiconGetRaceName(raceId); }

int32_t EmpireGetResearchLevel(int32_t raceId, int32_t field) { return ResearchFieldLevel(raceId, field); }

int32_t EmpireGetCredits(int32_t empireId)
{
    return _EmpireIsValid(empireId) ? GEmpires[empireId].tally[1].credits : 0;
}

int32_t EmpireIsInDebt(int32_t empireId)
{
    return _EmpireIsValid(empireId) && GEmpires[empireId].tally[1].credits < 0;
}

void EmpireAddCredits(int32_t empireId, int32_t amount)
{
    if (_EmpireIsValid(empireId))
        GEmpires[empireId].tally[1].credits += amount;
}

int32_t EmpireSpendCredits(int32_t empireId, int32_t amount)
{
    if (!_EmpireIsValid(empireId) || amount == 0 || amount > GEmpires[empireId].tally[1].credits)
        return 0;
    GEmpires[empireId].tally[1].credits -= amount;
    return 1;
}

int32_t EmpireTransferCredits(int32_t receiverId, int32_t giverId, int32_t amount)
{
    if (!_EmpireIsValid(receiverId) || !_EmpireIsValid(giverId) || amount == 0 ||
        amount > GEmpires[giverId].tally[1].credits)
        return 0;
    GEmpires[giverId].tally[1].credits -= amount;
    GEmpires[receiverId].tally[1].credits += amount;
    return 1;
}

void EmpireAddUniqueStructure(int32_t empireId, int32_t structureId)
{
    if (!_EmpireIsValid(empireId))
        return;
    int16_t *slots = GEmpires[empireId].uniqueStructures;
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++) {
        if (slots[i] == EMPIRE_UNIQUE_FREE) {
            slots[i] = (int16_t)structureId;
            return;
        }
    }
}

void EmpireRemoveUniqueStructure(int32_t empireId, int32_t structureId)
{
    if (!_EmpireIsValid(empireId))
        return;
    int16_t *slots = GEmpires[empireId].uniqueStructures;
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++) {
        if (slots[i] == (int16_t)structureId) {
            slots[i] = EMPIRE_UNIQUE_FREE;
            return;
        }
    }
}

int32_t EmpireHasUniqueStructure(int32_t empireId, int32_t structureId)
{
    if (!_EmpireIsValid(empireId))
        return 0;
    const int16_t *slots = GEmpires[empireId].uniqueStructures;
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++)
        if (slots[i] == (int16_t)structureId)
            return 1;
    return 0;
}

// Basic shipyard, martial-law structure and the turns of a martial-law order.
static const int16_t _empireShipyards[MAX_EMPIRES] = {21, 54, 52, 55, 87};
static const int16_t _empireUnrestStructures[MAX_EMPIRES] = {27, 39, 33, 44, 51};
static const int32_t _empireUnrestTurns[MAX_EMPIRES] = {3, 5, 5, 4, 4};
#define EMPIRE_SHIPYARD_OTHER 15

int32_t EmpireGetShipyardStructureId(int32_t empireId)
{
    return _EmpireIsValid(empireId) ? _empireShipyards[empireId] : EMPIRE_SHIPYARD_OTHER;
}

int32_t EmpireGetUnrestStructureId(int32_t empireId)
{
    const int32_t id = empireId;
    if (!GASSERT(id < MAX_EMPIRES) || id < 0)
        return EMPIRE_STRUCTURE_NONE;
    return _empireUnrestStructures[id];
}

const char *EmpireGetUnrestStructureName(int32_t empireId)
{
    static StructureDef_t def;
    int32_t structureId = EmpireGetUnrestStructureId(empireId);
    if (structureId == EMPIRE_STRUCTURE_NONE || !EdificeGet((uint16_t)structureId, &def))
        return NULL;
    def.name[sizeof(def.name) - 1] = 0;
    return def.name;
}

int32_t EmpireGetUnrestOrderTurns(int32_t empireId)
{
    if (!GASSERT_MSG(_EmpireIsValid(empireId), "Shouldn't be processing an unrest orders in this system\n"))
        return 0;
    return _empireUnrestTurns[empireId];
}

void EmpireApplyMoraleEvent(int32_t empireId, int32_t moraleEvent, int32_t systemId, int32_t otherRace)
{
    if (!_EmpireIsValid(empireId))
        return;
    GEmpires[empireId].tally[1].moraleEvents += MoraleEventValue(empireId, moraleEvent);
    Result_t *result = ResultsNew(RESULT_ECONOMY, NULL);
    if (result == NULL)
        return;
    result->race = (uint16_t)empireId;
    result->visibleMask = (uint8_t)(1u << empireId);
    result->subjectId = systemId;
    ResultsSetDetail(result, (uint32_t)EMPIRE_RESULT_MORALE_EVENT << 15);
    // The economy result payload: kind at 0, systemId (int16) at 8, value2 at 12.
    if (result->data != NULL && result->size >= RESULT_ECONOMY_SIZE) {
        uint8_t *payload = (uint8_t *)result->data;
        LeWrite32(payload + 0, (uint32_t)moraleEvent);
        LeWrite16(payload + 8, (uint16_t)(int16_t)systemId);
        LeWrite32(payload + 12, (uint32_t)otherRace);
    }
    ResultsAdd(result);
}

// ---------------------------------------------------------------------------
// Systems and control

void EmpireAddSystem(int32_t empireId, int16_t systemId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0 || !_EmpireSystemIsValid(systemId))
        return;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const uint8_t bit = (uint8_t)(1u << empireId);
    system->exploredBy |= bit;
    Sector_t *sector = _EmpireSectorOfSystem(systemId);
    if (sector != NULL) {
        RaceSetAdd(&sector->explored, empireId);
        sector->territoryMask |= bit;
    }

    int32_t *keys = NULL;
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteEndsAt, systemId, &keys);
    for (int32_t i = 0; i < count; i++)
        EmpireUnassignTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);

    if (GEmpiresExt[empireId].provinceList == NULL)
        GEmpiresExt[empireId].provinceList = _EmpireCreateProvinceList();
    GdlList_t *list = GEmpiresExt[empireId].provinceList;
    if (_EmpireFindProvince(list, systemId) == NULL) {
        int16_t *item = (int16_t *)GdlListAllocItem(list, sizeof(int16_t));
        if (!GASSERT(item != NULL))
            return;
        *item = systemId;
        GdlListAppend(list, item);
    }

    if (_EmpireIsHuman(empireId)) {
        system->controlKind = SOLAR_CONTROL_HUMAN;
        SolarSystemExt_t *ext = SolarGetExt(systemId);
        if (ext->productionQueue == NULL) {
            ext->productionQueue = ProductionQueueCreate();
            ProductionQueueAdd(systemId, &system->currentBuild);
        }
    }
}

int32_t EmpireRemoveSystem(int32_t empireId, int16_t systemId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0 || !_EmpireSystemIsValid(systemId))
        return 0;

    int32_t *keys = NULL;
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteStartsAt, systemId, &keys);
    for (int32_t i = 0; i < count; i++)
        EmpireDeleteTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);

    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    count = _EmpireCopyKeys(SolarGetExt(systemId)->inRoutes, system->inRouteCount, &keys);
    for (int32_t i = 0; i < count; i++) {
        const uint8_t before = system->inRouteCount;
        EmpireUnassignTradeRoute(TRADE_ROUTE_KEY_OWNER(keys[i]), keys[i]);
        // A key whose route is gone leaves the list here.
        if (system->inRouteCount == before)
            SolarRemoveInRoute(systemId, keys[i]);
    }
    _EmpireFree(keys);

    GdlList_t *list = GEmpiresExt[empireId].provinceList;
    int16_t *item = _EmpireFindProvince(list, systemId);
    if (item != NULL) {
        GdlListRemove(list, item);
        GdlListFreeItem(list, item);
    }
    if (list == NULL || GdlListGetCount(list) == 0)
        return EmpireEliminate(empireId);
    return GdlListGetCount(list);
}

void EmpireRevealSystemsTo(int32_t empireId, int32_t raceId)
{
    if (!_EmpireIsValid(empireId) || GEmpiresExt[empireId].provinceList == NULL)
        return;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[empireId].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        _EmpireMarkExplored(*item, raceId, 1);
}

int32_t EmpireGetSystemCount(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpiresExt[empireId].provinceList == NULL)
        return 0;
    return GdlListGetCount(GEmpiresExt[empireId].provinceList);
}

// Kills every order of the empire that matches a template of the type.
static void _EmpireKillOrders(int32_t empireId, int32_t typeId)
{
    Order_t *templateOrder = OrdersNew(typeId, empireId);
    if (templateOrder == NULL)
        return;
    OrdersKill(templateOrder, 1);
    OrdersFree(templateOrder);
}

int32_t EmpireEliminate(int32_t empireId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0)
        return 0;

    // Pending ship updates, one by one (a template without payload matches
    // each of them).
    Order_t shipUpdates;
    std::memset(&shipUpdates, 0, sizeof(shipUpdates));
    shipUpdates.empire = (uint16_t)empireId;
    shipUpdates.typeId = ORDER_MP_SHIP_UPDATE;
    GdlList_t *pending = OrdersQuery(&shipUpdates);
    const int32_t count = pending != NULL ? GdlListGetCount(pending) : 0;
    if (pending != NULL)
        OrdersFreeQuery(pending);
    for (int32_t n = 0; n < count; n++)
        if (!OrdersKill(&shipUpdates, 0))
            break;

    // The task forces go while the race is still alive.
    GdlList_t *taskForces = AlienGetTaskForceList(empireId);
    const int32_t forceCount = taskForces != NULL ? GdlListGetCount(taskForces) : 0;
    if (forceCount > 0) {
        int16_t *ids = (int16_t *)MemoryAllocStrategic((size_t)forceCount * sizeof(int16_t));
        if (GASSERT(ids != NULL)) {
            int32_t n = 0;
            for (int16_t *item = (int16_t *)GdlListGetFirst(taskForces); item != NULL && n < forceCount;
                 item = (int16_t *)GdlListGetNext(item))
                ids[n++] = *item;
            for (int32_t i = 0; i < n; i++)
                ShipTaskForceDelete(ids[i]);
            MemoryFree(ids);
        }
    }

    _EmpireKillOrders(empireId, ORDER_MILITARY);
    _EmpireKillOrders(empireId, ORDER_ECONOMY);
    _EmpireKillOrders(empireId, ORDER_INVALID);

    const uint8_t bit = (uint8_t)(1u << empireId);
    if (GCurrentGame.humanMask & bit) {
        GCurrentGame.humanMask &= (uint8_t)~bit;
        GCurrentGame.lostMask |= bit;
    } else {
        GameAIDestroyRaceAgent(empireId);
    }
    AlienEliminate(empireId);
    return 0;
}

void EmpireHandToAI(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    GameAIGetOrCreateRaceAgent(empireId);
    OrdersRemoveEmpire(empireId);
    if (GEmpiresExt[empireId].provinceList != NULL) {
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item)) {
            GalaxyGetSystem(*item)->controlKind = SOLAR_CONTROL_COMPUTER;
            ProductionQueueFree(*item);
            EconomyChooseBuild(*item);
        }
    }
    if (GWTForce != NULL) {
        for (int32_t i = 0; i < GWTForce->curSize; i++) {
            TaskForce_t *taskForce = (TaskForce_t *)(GWTForce->elements + (size_t)i * GWTForce->elementSize);
            if (taskForce->owner == (uint16_t)empireId) {
                taskForce->mission = 5;
                taskForce->path = 0;
            }
        }
    }
}

void EmpireUpdateProductionQueues(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpiresExt[empireId].provinceList == NULL)
        return;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[empireId].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item)) {
        SolarSystemExt_t *ext = SolarGetExt(*item);
        if (GalaxyGetSystem(*item)->controlKind == SOLAR_CONTROL_HUMAN && ext->productionQueue == NULL) {
            ext->productionQueue = ProductionQueueCreate();
            ProductionQueueAdd(*item, &GalaxyGetSystem(*item)->currentBuild);
        }
    }
}

void EmpireHandToPlayer(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    GameAIDestroyRaceAgent(empireId);
    if (GEmpiresExt[empireId].provinceList != NULL)
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item))
            GalaxyGetSystem(*item)->controlKind = SOLAR_CONTROL_HUMAN;
    EmpireUpdateProductionQueues(empireId);
}

// ---------------------------------------------------------------------------
// Trade routes

int32_t EmpireCreateTradeRoute(int32_t empireId, int16_t source, int16_t destination)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0)
        return -1;
    if (GEmpiresExt[empireId].tradeRoutes == NULL)
        GEmpiresExt[empireId].tradeRoutes = _EmpireCreateRouteTable();
    HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    TradeRoute_t *route = (TradeRoute_t *)HashTableAllocItem(table, sizeof(TradeRoute_t));
    if (!GASSERT(route != NULL))
        return -1;
    std::memset(route, 0, sizeof(*route));
    route->owner = (uint8_t)empireId;
    route->routeId = (int16_t)GEmpires[empireId].nextTradeRouteId++;
    route->source = source;
    route->destination = destination;
    HashTableInsert(table, route);
    const int32_t key = TRADE_ROUTE_KEY(empireId, route->routeId);
    SolarAddOutRoute(source, key);
    if (destination != -1)
        SolarAddInRoute(destination, key);
    return key;
}

TradeRoute_t *EmpireGetTradeRoute(int32_t empireId, int32_t key)
{
    if (!_EmpireIsValid(empireId) || GEmpiresExt[empireId].tradeRoutes == NULL)
        return NULL;
    TradeRoute_t probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.owner = (uint8_t)TRADE_ROUTE_KEY_OWNER(key);
    probe.routeId = TRADE_ROUTE_KEY_ID(key);
    return (TradeRoute_t *)HashTableFind(GEmpiresExt[empireId].tradeRoutes, &probe);
}

void EmpireUnassignTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL || route->destination == -1)
        return;
    SolarRemoveInRoute(route->destination, key);
    route->destination = -1;
}

int32_t EmpireAssignTradeRoute(int32_t empireId, int32_t key, int16_t destination)
{
    if (destination == -1) {
        EmpireUnassignTradeRoute(empireId, key);
        return 1;
    }
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL || !_EmpireSystemIsValid(destination) || !TradeCanTradeWith(route, destination))
        return 0;
    if (route->destination != -1)
        SolarRemoveInRoute(route->destination, key);
    route->destination = destination;
    SolarAddInRoute(destination, key);
    return 1;
}

int32_t EmpireDeleteTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL)
        return 0;
    HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    HashTableRemove(table, route);
    SolarRemoveOutRoute(route->source, key);
    if (route->destination != -1)
        SolarRemoveInRoute(route->destination, key);
    HashTableFreeItem(table, route);
    return 1;
}

void EmpireDetachTradeRoutesFrom(int32_t empireId, int32_t raceId)
{
    if (!_EmpireIsValid(empireId))
        return;
    int32_t *keys = NULL;
    int32_t count = _EmpireCollectRoutes(empireId, _EmpireRouteGoesToRace, raceId, &keys);
    for (int32_t i = 0; i < count; i++)
        EmpireUnassignTradeRoute(empireId, keys[i]);
    _EmpireFree(keys);
}

int32_t EmpireGetTradeRouteCount(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpiresExt[empireId].tradeRoutes == NULL)
        return 0;
    return HashTableGetSize(GEmpiresExt[empireId].tradeRoutes);
}

// ---------------------------------------------------------------------------
// Turn steps

// Benefit types summed into the six research-field bonus totals, in order.
static const int32_t _empireFieldBenefits[EMPIRE_FIELD_BONUSES] = {22, 23, 24, 28, 25, 26};

// The computer empires' treasury bonus of a difficulty for an income b.
static int32_t _EmpireDifficultyBonus(int32_t difficulty, int32_t b)
{
    switch (difficulty) {
    case 2: return b / 2;
    case 3: return b <= 100 ? 100 : b;
    case 4: return 2 * b < 125 ? 125 : 2 * b;
    case 5: return 4 * b < 175 ? 175 : 4 * b;
    default: return 0;
    }
}

void EmpireTabulateResources(int32_t empireId, int32_t mode)
{
    if (empireId != GCurrentGame.playerEmpire && !GASSERT(empireId < MAX_EMPIRES))
        return;
    if (!_EmpireIsValid(empireId) || mode < 0 || mode >= EMPIRE_MODES)
        return;
    EmpireInfo_t *empire = &GEmpires[empireId];
    EmpireTally_t *tally = &empire->tally[mode];
    const int32_t reportValue = tally->reportValue;
    tally->shipyardSlots = 0;
    tally->shipBuilds = 0;
    tally->research = 0;
    tally->population = 0;
    tally->moraleEvents = 0;
    tally->intel = 0;
    for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
        tally->fieldBonus[f] = 0;
    tally->fleetAllowance = 0;
    tally->reportValue = reportValue;

    if (GEmpiresExt[empireId].provinceList != NULL) {
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item)) {
            SolarSystem_t *system = GalaxyGetSystem(*item);
            if (!GASSERT(system->owner < MAX_EMPIRES))
                continue;
            const SolarOutput_t *output = &system->output[mode];
            tally->shipyardSlots += output->shipyardSlots;
            tally->research += output->research;
            tally->intel += output->intel;
            tally->population += (int32_t)system->population;
            for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
                tally->fieldBonus[f] += *SolarBenefitSum(&system->benefits[mode], _empireFieldBenefits[f]);
        }
    }
    const int32_t bonusWord = (uint16_t)empire->bonusWords[mode][EMPIRE_FIELD_BONUS_WORD];
    for (int32_t f = 0; f < EMPIRE_FIELD_BONUSES; f++)
        tally->fieldBonus[f] += bonusWord;
    if ((uint32_t)tally->income == 0)
        tally->income = 1;

    if (mode == 1 && !_EmpireIsHuman(empireId))
        tally->credits += _EmpireDifficultyBonus(GCurrentGame.difficulty, tally->income);
}

// Every system of empire i becomes explored by empire j.
static void _EmpireShareSystems(int32_t i, int32_t j)
{
    if (GEmpiresExt[i].provinceList == NULL)
        return;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpiresExt[i].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        _EmpireMarkExplored(*item, j, 0);
}

void EmpireTurnExpose(void)
{
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        for (int32_t j = 0; j < MAX_EMPIRES; j++) {
            const int32_t relation = GEmpires[i].relation[j];
            if (relation == EMPIRE_RELATION_ALLIANCE) {
                SectorShareExplored(i, j);
                _EmpireShareSystems(i, j);
            } else if (relation == EMPIRE_RELATION_PEACE) {
                SectorShareExplored(i, j);
                const Treaty_t *treaty = TreatyGet(TreatyFindBetween(i, j));
                if (treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel != 0)
                    _EmpireShareSystems(i, j);
            }
        }
    }
}

void EmpireFreeLists(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    _EmpireFreeRouteTable(empireId);
    _EmpireFreeProvinceList(empireId);
}

// ---------------------------------------------------------------------------
// Saved game

static void _EmpireBlockName(char *name, const char *stem, int32_t empireId)
{
    std::snprintf(name, EMPIRE_BLOCK_NAME_SIZE, "%s%hu", stem, (unsigned short)empireId);
}

static int32_t _EmpireWriteProvinces(int32_t empireId)
{
    const GdlList_t *list = GEmpiresExt[empireId].provinceList;
    if (!GASSERT_MSG(list != NULL, "GEmpires[id].provinceList != NULL"))
        return 0;
    const int32_t count = GdlListGetCount(list);
    const int32_t size = 4 + count * 2;
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    LeWrite32(block, (uint32_t)count);
    int32_t at = 4;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item), at += 2)
        LeWrite16(block + at, (uint16_t)*item);
    char name[EMPIRE_BLOCK_NAME_SIZE];
    _EmpireBlockName(name, EMPIRE_PROVINCE_BLOCK, empireId);
    const int32_t ok = ArcWriteBlock(block, name, size) >= 0;
    _EmpireFree(block);
    return ok;
}

static int32_t _EmpireWriteRoutes(int32_t empireId)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    char countName[EMPIRE_BLOCK_NAME_SIZE + 4];
    _EmpireBlockName(name, EMPIRE_ROUTE_BLOCK, empireId);
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    const HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    const int32_t count = table != NULL ? HashTableGetSize(table) : 0;
    uint8_t countBytes[4];
    LeWrite32(countBytes, (uint32_t)count);
    if (ArcWriteBlock(countBytes, countName, 4) < 0)
        return 0;
    uint8_t *items = NULL;
    if (count > 0) {
        items = (uint8_t *)MemoryAllocStrategic((size_t)count * sizeof(TradeRoute_t));
        if (!GASSERT(items != NULL))
            return 0;
        int32_t k = 0;
        for (const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(table); route != NULL;
             route = (const TradeRoute_t *)HashTableGetNext(table, route), k++)
            std::memcpy(items + (size_t)k * sizeof(TradeRoute_t), route, sizeof(TradeRoute_t));
    }
    const int32_t ok = ArcWriteBlock(items, name, count * (int32_t)sizeof(TradeRoute_t)) >= 0;
    _EmpireFree(items);
    return ok;
}

int32_t EmpLoadSaveWrite(void)
{
    EmpireInfo_t records[MAX_EMPIRES];
    std::memcpy(records, GEmpires, sizeof(records));
    for (EmpireInfo_t &record : records) {
        record.provinceList = 0;
        record.tradeRoutes = 0;
    }
    int32_t ok = ArcWriteBlock(records, EMPIRE_INFO_BLOCK, (int32_t)sizeof(records)) >= 0;
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireWriteProvinces(e);
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireWriteRoutes(e);
    return ok;
}

// Reads a whole block into a new buffer; NULL (and *size 0) when missing.
static uint8_t *_EmpireReadBlock(const char *name, int32_t *size)
{
    *size = ArcGetBlockSize(name);
    if (*size <= 0)
        return NULL;
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)*size);
    if (!GASSERT(buffer != NULL))
        return NULL;
    if (ArcReadBlock(buffer, name) < 0) {
        _EmpireFree(buffer);
        *size = 0;
        return NULL;
    }
    return buffer;
}

static int32_t _EmpireReadProvinces(int32_t empireId)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    _EmpireBlockName(name, EMPIRE_PROVINCE_BLOCK, empireId);
    int32_t size = 0;
    uint8_t *block = _EmpireReadBlock(name, &size);
    if (block == NULL)
        return 1;  // a missing province block leaves the list empty
    int32_t ok = size >= 4;
    const uint32_t count = ok ? LeRead32(block) : 0;
    ok = ok && (uint64_t)size == 4 + (uint64_t)count * 2;
    for (uint32_t k = 0; ok && k < count; k++) {
        const int16_t systemId = (int16_t)LeRead16(block + 4 + k * 2);
        if (!_EmpireSystemIsValid(systemId)) {
            ok = 0;
            break;
        }
        EmpireAddSystem(empireId, systemId);
    }
    _EmpireFree(block);
    return ok;
}

static int32_t _EmpireReadRoutes(int32_t empireId)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    char countName[EMPIRE_BLOCK_NAME_SIZE + 4];
    _EmpireBlockName(name, EMPIRE_ROUTE_BLOCK, empireId);
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    uint8_t countBytes[4];
    if (ArcGetBlockSize(countName) != 4 || ArcReadBlock(countBytes, countName) < 0)
        return 0;
    const uint32_t count = LeRead32(countBytes);
    int32_t size = 0;
    uint8_t *items = _EmpireReadBlock(name, &size);
    int32_t ok = (uint64_t)size == (uint64_t)count * sizeof(TradeRoute_t);
    HashTable_t *table = GEmpiresExt[empireId].tradeRoutes;
    for (uint32_t k = 0; ok && k < count; k++) {
        TradeRoute_t *route = (TradeRoute_t *)HashTableAllocItem(table, sizeof(TradeRoute_t));
        if (!GASSERT(route != NULL)) {
            ok = 0;
            break;
        }
        std::memcpy(route, items + (size_t)k * sizeof(TradeRoute_t), sizeof(TradeRoute_t));
        HashTableInsert(table, route);
    }
    _EmpireFree(items);
    return ok;
}

int32_t EmpLoadSaveRead(void)
{
    const int32_t n = ArcGetBlockSize(EMPIRE_INFO_BLOCK);
    if (n != (int32_t)sizeof(GEmpires))
        return 0;
    EmpireInfo_t records[MAX_EMPIRES];
    if (!GASSERT(ArcReadBlock(records, EMPIRE_INFO_BLOCK) >= 0))
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EmpireFreeLists(e);
    std::memcpy(GEmpires, records, sizeof(records));
    int32_t ok = 1;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        GEmpires[e].provinceList = 0;
        GEmpires[e].tradeRoutes = 0;
        GEmpiresExt[e].provinceList = _EmpireCreateProvinceList();
        ok = ok && _EmpireReadProvinces(e);
    }
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        GEmpiresExt[e].tradeRoutes = _EmpireCreateRouteTable();
        ok = ok && _EmpireReadRoutes(e);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Debug keys

static uint8_t *_empireSavedExplored;    // systemCount bytes
static RaceSet *_empireSavedScanned;     // sectorCount sets
static int32_t *_empireSavedStrength;    // sectorCount x 5 words
static int32_t _empireSavedSystems;
static int32_t _empireSavedSectors;

void EmpireDebugAddResearch(int32_t raceId) { (void)raceId; }

void EmpireDebugAddCredits(int32_t empireId) { EmpireAddCredits(empireId, EMPIRE_DEBUG_CREDITS); }

// Every system explored by the player (labels for the newly explored ones),
// every sector scanned by all five empires at full strength.
static void _EmpireRevealEverything(int32_t markExploredSectors)
{
    const int32_t player = GCurrentGame.playerEmpire;
    if (GGalaxyExt.systems != NULL)
        for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++)
            _EmpireMarkExplored((int16_t)s, player, 0);
    if (GGalaxyExt.sectors == NULL)
        return;
    for (int32_t k = 0; k < (int32_t)GGalaxy.sectorCount; k++) {
        Sector_t *sector = &GGalaxyExt.sectors[k];
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            RaceSetAdd(&sector->scanned, e);
            sector->scanStrength[e] = EMPIRE_REVEAL_SCAN_STRENGTH;
        }
        if (markExploredSectors)
            RaceSetAdd(&sector->explored, player);
    }
}

void EmpireDebugToggleRevealMap(void)
{
    if (GCurrentGame.debugFlags == GAME_DEBUG_REVEAL_MAP) {
        if (GGalaxyExt.sectors != NULL) {
            for (int32_t k = 0; k < (int32_t)GGalaxy.sectorCount; k++) {
                RaceSetClear(&GGalaxyExt.sectors[k].scanned);
                for (int32_t e = 0; e < MAX_EMPIRES; e++)
                    GGalaxyExt.sectors[k].scanStrength[e] = 0;
            }
        }
        GCurrentGame.debugFlags = 0;
    } else {
        if (_EmpireIsValid(GCurrentGame.playerEmpire))
            GEmpires[GCurrentGame.playerEmpire].racesMet = GCurrentGame.racesInGame;
        GCurrentGame.debugFlags |= GAME_DEBUG_REVEAL_MAP;
        _EmpireRevealEverything(1);
    }
    ViewMainGalRefresh();
}

void EmpireDebugToggleRevealAll(void)
{
    if (GCurrentGame.debugFlags == GAME_DEBUG_REVEAL_ALL) {
        EmpireDebugRestoreExploration();
        EmpireDebugFreeRevealBuffers();
    } else {
        EmpireDebugAllocRevealBuffers();
        EmpireDebugRevealAll();
    }
    GCurrentGame.debugFlags ^= GAME_DEBUG_REVEAL_ALL;
}

void EmpireDebugRevealAll(void)
{
    if (_empireSavedExplored == NULL && _empireSavedScanned == NULL)
        EmpireDebugAllocRevealBuffers();
    const int32_t systems = GGalaxyExt.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    const int32_t sectors = GGalaxyExt.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    if (systems != _empireSavedSystems || sectors != _empireSavedSectors)
        return;
    for (int32_t s = 0; s < systems; s++)
        _empireSavedExplored[s] = GGalaxyExt.systems[s].exploredBy;
    for (int32_t k = 0; k < sectors; k++) {
        _empireSavedScanned[k] = GGalaxyExt.sectors[k].scanned;
        std::memcpy(&_empireSavedStrength[k * MAX_EMPIRES], GGalaxyExt.sectors[k].scanStrength,
                    sizeof(GGalaxyExt.sectors[k].scanStrength));
    }
    _EmpireRevealEverything(0);
}

void EmpireDebugRestoreExploration(void)
{
    const int32_t systems = GGalaxyExt.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    const int32_t sectors = GGalaxyExt.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    if (systems != _empireSavedSystems || sectors != _empireSavedSectors)
        return;
    for (int32_t s = 0; s < systems && _empireSavedExplored != NULL; s++)
        GGalaxyExt.systems[s].exploredBy = _empireSavedExplored[s];
    for (int32_t k = 0; k < sectors && _empireSavedScanned != NULL; k++) {
        GGalaxyExt.sectors[k].scanned = _empireSavedScanned[k];
        std::memcpy(GGalaxyExt.sectors[k].scanStrength, &_empireSavedStrength[k * MAX_EMPIRES],
                    sizeof(GGalaxyExt.sectors[k].scanStrength));
    }
}

void EmpireDebugAllocRevealBuffers(void)
{
    EmpireDebugFreeRevealBuffers();
    _empireSavedSystems = GGalaxyExt.systems != NULL ? (int32_t)GGalaxy.systemCount : 0;
    _empireSavedSectors = GGalaxyExt.sectors != NULL ? (int32_t)GGalaxy.sectorCount : 0;
    if (_empireSavedSystems > 0)
        _empireSavedExplored = (uint8_t *)MemoryAllocStrategicZeroed((size_t)_empireSavedSystems);
    if (_empireSavedSectors > 0) {
        _empireSavedScanned = (RaceSet *)MemoryAllocStrategicZeroed((size_t)_empireSavedSectors * sizeof(RaceSet));
        _empireSavedStrength = (int32_t *)MemoryAllocStrategicZeroed((size_t)_empireSavedSectors * MAX_EMPIRES *
                                                                     sizeof(int32_t));
    }
}

void EmpireDebugFreeRevealBuffers(void)
{
    _EmpireFree(_empireSavedExplored);
    _EmpireFree(_empireSavedScanned);
    _EmpireFree(_empireSavedStrength);
    _empireSavedExplored = NULL;
    _empireSavedScanned = NULL;
    _empireSavedStrength = NULL;
    _empireSavedSystems = 0;
    _empireSavedSectors = 0;
}
