// The major empires. For now: the presentation styles and the debug flags.
#include "source/game/empire.h"

#include <cstdio>
#include <cstring>

#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/trade.h"
#include "source/system/memory.h"
#include "source/ui/maingal/maingal.h"
#include "source/universe/solarsys.h"

#define EMPIRE_NO_GAME_STYLE 1  // whose style serves while no player empire is known

#define RGB3(v) {(uint8_t)(((v) >> 16) & 0xFF), (uint8_t)(((v) >> 8) & 0xFF), (uint8_t)((v) & 0xFF)}
#define EMPIRE_STYLE(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, cursor, letter, font)                     \
    {RGB3(c0), cursor, RGB3(c1), letter, font, RGB3(c2), RGB3(c3), RGB3(c4), RGB3(c5), RGB3(c6), RGB3(c7), \
     RGB3(c8), RGB3(c9), RGB3(c10)}

static const EmpireStyle_t _empireStyles[MAX_EMPIRES] = {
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

// Each empire's own state until the empire record holds it.
typedef struct EmpireState_t {
    int32_t credits;
    int16_t uniqueStructures[EMPIRE_UNIQUE_SLOTS];
    HashTable_t *tradeRoutes;
    int16_t nextTradeRouteId;
} EmpireState_t;

static EmpireState_t _empireState[MAX_EMPIRES];

static int32_t _EmpireIsValid(int32_t empireId) { return empireId >= 0 && empireId < MAX_EMPIRES; }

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

static HashTable_t *_EmpireRouteTable(int32_t empireId)
{
    EmpireState_t *state = &_empireState[empireId];
    if (state->tradeRoutes == NULL)
        state->tradeRoutes = HashTableCreate(EMPIRE_TRADE_ROUTE_BUCKETS, _EmpireTradeRouteHash,
                                             _EmpireTradeRouteCompare, MemoryAllocStrategic, MemoryFree);
    return state->tradeRoutes;
}

static void _EmpireFreeRouteTable(int32_t empireId)
{
    EmpireState_t *state = &_empireState[empireId];
    if (state->tradeRoutes == NULL)
        return;
    TradeRoute_t *route = (TradeRoute_t *)HashTableGetFirst(state->tradeRoutes);
    while (route != NULL) {
        TradeRoute_t *next = (TradeRoute_t *)HashTableGetNext(state->tradeRoutes, route);
        HashTableRemove(state->tradeRoutes, route);
        HashTableFreeItem(state->tradeRoutes, route);
        route = next;
    }
    HashTableDestroy(state->tradeRoutes);
    state->tradeRoutes = NULL;
}

void EmpireInit(int32_t empireId)
{
    if (!GASSERT_MSG(_EmpireIsValid(empireId), "Illegal id"))
        return;
    _EmpireFreeRouteTable(empireId);
    EmpireState_t *state = &_empireState[empireId];
    state->credits = 0;
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++)
        state->uniqueStructures[i] = EMPIRE_UNIQUE_FREE;
    state->nextTradeRouteId = 0;
    _EmpireRouteTable(empireId);
}

int32_t EmpireGetCredits(int32_t empireId) { return _EmpireIsValid(empireId) ? _empireState[empireId].credits : 0; }

void EmpireAddCredits(int32_t empireId, int32_t amount)
{
    if (_EmpireIsValid(empireId))
        _empireState[empireId].credits += amount;
}

int32_t EmpireSpendCredits(int32_t empireId, int32_t amount)
{
    if (!_EmpireIsValid(empireId) || amount == 0 || amount > _empireState[empireId].credits)
        return 0;
    _empireState[empireId].credits -= amount;
    return 1;
}

void EmpireAddUniqueStructure(int32_t empireId, int32_t structureId)
{
    if (!_EmpireIsValid(empireId))
        return;
    int16_t *slots = _empireState[empireId].uniqueStructures;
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
    int16_t *slots = _empireState[empireId].uniqueStructures;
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
    const int16_t *slots = _empireState[empireId].uniqueStructures;
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++)
        if (slots[i] == (int16_t)structureId)
            return 1;
    return 0;
}

int32_t EmpireCreateTradeRoute(int32_t empireId, int16_t source, int16_t destination)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0)
        return -1;
    HashTable_t *table = _EmpireRouteTable(empireId);
    TradeRoute_t *route = (TradeRoute_t *)HashTableAllocItem(table, sizeof(TradeRoute_t));
    if (!GASSERT(route != NULL))
        return -1;
    std::memset(route, 0, sizeof(*route));
    route->owner = (uint8_t)empireId;
    route->routeId = _empireState[empireId].nextTradeRouteId++;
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
    if (!_EmpireIsValid(empireId) || _empireState[empireId].tradeRoutes == NULL)
        return NULL;
    TradeRoute_t probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.owner = (uint8_t)TRADE_ROUTE_KEY_OWNER(key);
    probe.routeId = TRADE_ROUTE_KEY_ID(key);
    return (TradeRoute_t *)HashTableFind(_empireState[empireId].tradeRoutes, &probe);
}

void EmpireUnassignTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL || route->destination == -1)
        return;
    SolarRemoveInRoute(route->destination, key);
    route->destination = -1;
}

int32_t EmpireDeleteTradeRoute(int32_t empireId, int32_t key)
{
    TradeRoute_t *route = EmpireGetTradeRoute(empireId, key);
    if (route == NULL)
        return 0;
    HashTable_t *table = _empireState[empireId].tradeRoutes;
    HashTableRemove(table, route);
    SolarRemoveOutRoute(route->source, key);
    if (route->destination != -1)
        SolarRemoveInRoute(route->destination, key);
    HashTableFreeItem(table, route);
    return 1;
}

int32_t EmpireGetTradeRouteCount(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || _empireState[empireId].tradeRoutes == NULL)
        return 0;
    return HashTableGetSize(_empireState[empireId].tradeRoutes);
}

void EmpireTabulateResources(int32_t empireId, int32_t mode)
{
    (void)mode;
    if (empireId != GCurrentGame.playerEmpire)
        GASSERT(empireId < MAX_EMPIRES);
}

void EmpireTurnExpose(void) {}

void EmpireFreeLists(int32_t empireId)
{
    if (_EmpireIsValid(empireId))
        _EmpireFreeRouteTable(empireId);
}

void EmpireDebugAddResearch(int32_t raceId) { (void)raceId; }

void EmpireDebugAddCredits(int32_t empireId) { EmpireAddCredits(empireId, 10000); }

void EmpireDebugToggleRevealMap(void)
{
    if (GCurrentGame.debugFlags == GAME_DEBUG_REVEAL_MAP)
        GCurrentGame.debugFlags = 0;
    else
        GCurrentGame.debugFlags |= GAME_DEBUG_REVEAL_MAP;
    MainGalRefresh();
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

void EmpireDebugRevealAll(void) {}

void EmpireDebugRestoreExploration(void) {}

void EmpireDebugAllocRevealBuffers(void) {}

void EmpireDebugFreeRevealBuffers(void) {}
