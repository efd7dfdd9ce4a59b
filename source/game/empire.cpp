// The major empires: records, treasuries, unique and empire-specific
// structures and morale events, with the helpers, province lists and route
// tables that the empire's other files share (empirepriv.h). Beside it:
// empirestyle.cpp (styles), empiresys.cpp (systems gained and lost),
// empirecontrol.cpp (elimination and the hand-over between a human and the
// computer), empiretrade.cpp (trade routes), empireturn.cpp (the turn
// steps), empiresave.cpp (saved-game blocks) and empiredebug.cpp (debug keys).
#include "source/game/empire.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/morale.h"
#include "source/game/empirepriv.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/trade.h"
#include "source/game/turn/results.h"
#include "source/game/view.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/fieldtab.h"

// Keeps one record per major empire in a global array and gives the rest of the game checked
// access to it by empire id. EmpireInit builds a record: it frees the old lists, zeroes the
// record, creates a route table and province list, then adds the home system and sets the
// defaults. Credits and morale changes go straight to tally[1], the actual mode, and do not touch
// the projection in tally[0]. The underscore helpers without static serve the other empire files.
// An invalid empire id mostly gives a neutral result, while a few functions also assert.
EmpireInfo_t GEmpires[MAX_EMPIRES];

// ---------------------------------------------------------------------------
// File images

static const FieldDesc_t _empireTallyFields[] = {
    FT_INT(EmpireTally_t, credits, 0),
    FT_INT(EmpireTally_t, income, 4),
    FT_INT(EmpireTally_t, upkeep, 8),
    FT_INT(EmpireTally_t, shipyardSlots, 12),
    FT_INT(EmpireTally_t, shipBuilds, 16),
    FT_INT(EmpireTally_t, research, 20),
    FT_INT(EmpireTally_t, population, 24),
    FT_INT(EmpireTally_t, moraleEvents, 28),
    FT_INT(EmpireTally_t, reportValue, 32),
    FT_INT(EmpireTally_t, intel, 36),
    FT_INTS(EmpireTally_t, fieldBonus, 40),
    FT_INT(EmpireTally_t, fleetAllowance, 64),
};
// The image is 17 four-byte integers: ten single values, six field bonuses from offset 40 to 63,
// and the allowance at 64, which makes 68 bytes.
const FieldTable_t GEmpireTallyTable = FT_TABLE(EmpireTally_t, "EmpireTally_t", 68, _empireTallyFields);

// The offsets belong to the file, not to the struct in memory, where pointers may be wider than
// four bytes. Two tallies of 68 bytes follow offset 84, so the bonus words start at 84 + 136 =
// 220; each mode has 13 words of 2 bytes, hence 246 and 272. Changing a field's size or order here
// changes the saved-game format.
static const FieldDesc_t _empireInfoFields[] = {
    FT_BYTES(EmpireInfo_t, name, 0),
    FT_BYTES(EmpireInfo_t, title, 40),
    FT_POINTER("provinceList", 80, 0),
    FT_RECORD(EmpireInfo_t, tally, 84, GEmpireTallyTable),
    FT_INTS(EmpireInfo_t, bonusWords[0], 220),
    FT_INTS(EmpireInfo_t, bonusWords[1], 246),
    FT_INTS(EmpireInfo_t, relation, 272),
    FT_INTS(EmpireInfo_t, passage, 292),
    FT_INTS(EmpireInfo_t, tradePermission, 312),
    FT_INT(EmpireInfo_t, nextTradeRouteId, 332),
    FT_PAD("reserved336", 336, 1),
    FT_PAD("pad337", 337, 3),
    FT_POINTER("tradeRoutes", 340, 0),
    FT_BYTES(EmpireInfo_t, racesMet, 344),
    FT_INTS(EmpireInfo_t, uniqueStructures, 352),
    FT_INT(EmpireInfo_t, incidentFlags, 432),
    FT_INT(EmpireInfo_t, fleetStrength, 436),
    FT_INT(EmpireInfo_t, extraCost, 440),
};
const FieldTable_t GEmpireInfoTable = FT_TABLE(EmpireInfo_t, "EmpireInfo_t", EMPIRE_INFO_SIZE, _empireInfoFields);

// ---------------------------------------------------------------------------
// Helpers

// MemoryFree refuses NULL.
void _EmpireFree(void *block)
{
    if (block != NULL)
        MemoryFree(block);
}

int32_t _EmpireIsValid(int32_t empireId) { return empireId >= 0 && empireId < MAX_EMPIRES; }

int32_t _EmpireIsHuman(int32_t empireId)
{
    // The id is checked first because a shift by a negative or too large count is undefined.
    return _EmpireIsValid(empireId) && (GCurrentGame.humanMask >> empireId) & 1u;
}

int32_t _EmpireSystemIsValid(int32_t systemId)
{
    // A galaxy that has not been allocated has no valid system, whatever systemCount says.
    return GGalaxy.systems != NULL && systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount;
}

// Marks a system explored by a race 0-4; a newly explored system gets its map
// label while a game is in progress.
void _EmpireMarkExplored(int16_t systemId, int32_t raceId, int32_t labelAlways)
{
    // exploredBy holds one bit per major empire, so other races are ignored. Race 3, for example,
    // sets bit value 8.
    if (raceId < 0 || raceId >= MAX_EMPIRES)
        return;
    // The result is used unchecked, so callers must pass a valid system id.
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const uint8_t bit = (uint8_t)(1u << raceId);
    // Read before the bit is set; afterwards a first exploration could not be told from a repeated
    // one.
    const int32_t wasExplored = (system->exploredBy & bit) != 0;
    system->exploredBy |= bit;
    if (GCurrentGame.gameInProgress && (labelAlways || !wasExplored))
        ViewMainGalAddNameLabel(systemId, MAINGAL_LABEL_SYSTEM);
}

// ---------------------------------------------------------------------------
// Province list and route table

GdlList_t *_EmpireCreateProvinceList(void) { return GdlListCreate(MemoryAllocStrategic, MemoryFree); }

// Hashes the decimal text of the route id alone. Routes with the same id but different owners
// therefore share a bucket, and the compare function tells them apart.
static uint32_t _EmpireTradeRouteHash(const void *item)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%d", (int)((const TradeRoute_t *)item)->routeId);
    return HashStringElf2(text);
}

// Tests equality only: 0 means the same route, 1 a different one, with no ordering implied. Both
// id and owner must match, and a search key needs just these two fields filled in.
static int _EmpireTradeRouteCompare(const void *key, const void *item)
{
    const TradeRoute_t *a = (const TradeRoute_t *)key;
    const TradeRoute_t *b = (const TradeRoute_t *)item;
    return a->routeId == b->routeId && a->owner == b->owner ? 0 : 1;
}

HashTable_t *_EmpireCreateRouteTable(void)
{
    return HashTableCreate(EMPIRE_TRADE_ROUTE_BUCKETS, _EmpireTradeRouteHash, _EmpireTradeRouteCompare,
                           MemoryAllocStrategic, MemoryFree);
}

// Empties the table route by route before destroying it. The pointer is cleared at the end, so a
// second call does nothing.
static void _EmpireFreeRouteTable(int32_t empireId)
{
    HashTable_t *table = GEmpires[empireId].tradeRoutes;
    if (table == NULL)
        return;
    TradeRoute_t *route = (TradeRoute_t *)HashTableGetFirst(table);
    while (route != NULL) {
        // The successor must be fetched while the route is still in the table, since the route is
        // freed two lines below.
        TradeRoute_t *next = (TradeRoute_t *)HashTableGetNext(table, route);
        HashTableRemove(table, route);
        HashTableFreeItem(table, route);
        route = next;
    }
    HashTableDestroy(table);
    GEmpires[empireId].tradeRoutes = NULL;
}

static void _EmpireFreeProvinceList(int32_t empireId)
{
    if (GEmpires[empireId].provinceList == NULL)
        return;
    GdlListDestroy(GEmpires[empireId].provinceList);
    // Cleared so that a later call or EmpireInit does not destroy the same list twice.
    GEmpires[empireId].provinceList = NULL;
}

// The keys of every route of the empire for which keep(route, value) holds,
// in table order. Returns the count; the caller frees *keys.
int32_t _EmpireCollectRoutes(int32_t empireId, EmpireRouteTest_t keep, int32_t value, int32_t **keys)
{
    *keys = NULL;
    // The keys are a snapshot, so a caller can delete or unassign routes while going through them
    // without disturbing a table walk. The array has room for every route, so the count cannot
    // overrun it. It may be allocated even when the result is 0, because no route passed the test;
    // _EmpireFree takes both that case and NULL.
    HashTable_t *table = GEmpires[empireId].tradeRoutes;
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

void EmpireFreeLists(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    _EmpireFreeRouteTable(empireId);
    _EmpireFreeProvinceList(empireId);
}

// ---------------------------------------------------------------------------
// Records

void EmpireInit(int32_t empireId)
{
    if (!GASSERT_MSG(_EmpireIsValid(empireId), "Illegal id"))
        return;
    // Must come before the memset, which would wipe the only pointers to the old lists. On the
    // very first call the global array is zero and nothing is freed.
    EmpireFreeLists(empireId);
    EmpireInfo_t *empire = &GEmpires[empireId];
    std::memset(empire, 0, sizeof(*empire));
    GEmpires[empireId].tradeRoutes = _EmpireCreateRouteTable();
    GEmpires[empireId].provinceList = _EmpireCreateProvinceList();

    // The home system is added only once both containers exist, since EmpireAddSystem works on the
    // province list. GRaceHomeSystem must be set before this call.
    const int16_t home = GRaceHomeSystem[empireId];
    if (home != GALAXY_NO_HOME && _EmpireSystemIsValid(home))
        EmpireAddSystem(empireId, home);

    // Zero from the memset would read as structure id 0, so free slots need their own marker.
    for (int32_t i = 0; i < EMPIRE_UNIQUE_SLOTS; i++)
        empire->uniqueStructures[i] = EMPIRE_UNIQUE_FREE;
    // The loop also fills the empire's entry for itself. Only empire 2 starts with trade
    // permission, and it has it towards all five.
    for (int32_t j = 0; j < MAX_EMPIRES; j++) {
        empire->relation[j] = EMPIRE_RELATION_NONE;
        empire->passage[j] = 1;
        empire->tradePermission[j] = empireId == 2 ? 1 : 0;
    }

    // The dictionary gives the names (a run without one keeps them empty).
    static const int32_t titles[MAX_EMPIRES] = {WORD_EMPIRE_TITLE_0, WORD_EMPIRE_TITLE_1, WORD_EMPIRE_TITLE_2,
                                                WORD_EMPIRE_TITLE_3, WORD_EMPIRE_TITLE_4};
    // The title's word index must lie inside the dictionary; otherwise name and title both keep
    // the zeroes of the memset.
    if (LexiconGetWordCount() > titles[empireId]) {
        std::snprintf(empire->name, sizeof(empire->name), "%s", LexiconGetEmpireName(empireId));
        std::snprintf(empire->title, sizeof(empire->title), "%s", LexiconGetWord(titles[empireId]));
    }

    // Fonts are coloured for the local player only, so playerEmpire must be set before the records
    // are initialised.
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
    // The whole treasury may be spent, but no more: with 100 credits, 100 succeeds and leaves 0,
    // while 101 is refused and changes nothing. A treasury already below zero refuses every
    // positive amount.
    if (!_EmpireIsValid(empireId) || amount == 0 || amount > GEmpires[empireId].tally[1].credits)
        return 0;
    GEmpires[empireId].tally[1].credits -= amount;
    return 1;
}

int32_t EmpireTransferCredits(int32_t receiverId, int32_t giverId, int32_t amount)
{
    // All checks come before the first change, so a refused transfer leaves both treasuries as
    // they were.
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
    // Duplicates are not looked for: adding an id twice uses two slots, and it then takes two
    // removals to clear it.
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
// Indexed by empire id and not in ascending order: empire 1 has 39 and empire 2 has 33.
static const int16_t _empireUnrestStructures[MAX_EMPIRES] = {27, 39, 33, 44, 51};
static const int32_t _empireUnrestTurns[MAX_EMPIRES] = {3, 5, 5, 4, 4};
#define EMPIRE_SHIPYARD_OTHER 15

int32_t EmpireGetShipyardStructureId(int32_t empireId)
{
    return _EmpireIsValid(empireId) ? _empireShipyards[empireId] : EMPIRE_SHIPYARD_OTHER;
}

int32_t EmpireFindAvailableStructureByBuildType(int32_t empireId, int32_t buildType)
{
    // The research index is checked against the record count before the empire's structure set is
    // requested.
    if (!_EmpireIsValid(empireId) || !ResearchIsAllocated() || ResearchIndexTable()[empireId] >= ResearchRecordCount())
        return EMPIRE_STRUCTURE_NONE;
    const uint32_t *available = ResearchStructureSet(empireId);
    // Ids are tried in ascending order, so the first match is the lowest. A missing set ends the
    // loop at once.
    for (int32_t id = 0; available != NULL && id <= MAX_STRUCTURE_ID; id++) {
        StructureDef_t def;
        if (RaceTechTestBit(available, id) && EdificeGet((uint16_t)id, &def) && def.buildType == buildType &&
            def.techLevel > 0)
            return id;
    }
    return EMPIRE_STRUCTURE_NONE;
}

int32_t EmpireGetUnrestStructureId(int32_t empireId)
{
    const int32_t id = empireId;
    // Too high an id asserts, whereas a negative one is turned away silently; both return
    // EMPIRE_STRUCTURE_NONE.
    if (!GASSERT(id < MAX_EMPIRES) || id < 0)
        return EMPIRE_STRUCTURE_NONE;
    return _empireUnrestStructures[id];
}

const char *EmpireGetUnrestStructureName(int32_t empireId)
{
    // Static because the returned name points into it. The next successful call overwrites the
    // text, so a caller that needs it longer must copy it.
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

void EmpireOffendRace(int32_t offender, int32_t offendedRace)
{
    // The range test protects the shift. Races outside 0 to 4 have no bit in humanMask and go on
    // to the attitude change, as computer-played empires do.
    if (offendedRace >= 0 && offendedRace < MAX_EMPIRES && (GCurrentGame.humanMask & (1u << offendedRace)))
        return;
    GameAIChangeAttitude(offendedRace, offender, -EMPIRE_OFFENCE_ATTITUDE_LOSS);
}

void EmpireApplyMoraleEvent(int32_t empireId, int32_t moraleEvent, int32_t systemId, int32_t otherRace)
{
    if (!_EmpireIsValid(empireId))
        return;
    // The value is added to what has already been collected, so several events in one turn sum up.
    // It counts even when no result record could be posted below.
    GEmpires[empireId].tally[1].moraleEvents += MoraleEventValue(empireId, moraleEvent);
    EconResult_t *data = EconomyPostResult(empireId, ECON_RESULT_MORALE_EVENT, 0, (int16_t)systemId,
                                           ECON_RESULT_NO_VALUE, otherRace);
    if (data != NULL)
        data->kind = moraleEvent;
}
