// The military results: the payload, the setters, the texts and the event
// reports.
#include "source/game/military/milresult.h"

#include "source/game/starbase.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lexwords.h"
#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// The payload and the class routines

// The result list holds a military payload in RESULT_MILITARY_SIZE bytes.
static_assert(sizeof(MilitaryResult_t) == RESULT_MILITARY_SIZE);

// Each entry gives a member's byte offset, with the gaps at 1 and 46 named as padding so that no
// byte goes undescribed. The second gap follows the 16-bit otherRace at 44 and brings sectorPos to
// 48. A member that is moved, widened or added shifts the offsets after it, so the structure, this
// table and RESULT_MILITARY_SIZE have to change together.
static const FieldDesc_t _militaryResultFields[] = {
    FT_INT(MilitaryResult_t, actor, 0),
    FT_PAD("pad1", 1, 1),
    FT_INTS(MilitaryResult_t, reserved2, 2),
    FT_INT(MilitaryResult_t, taskForceId, 8),
    FT_INT(MilitaryResult_t, shipId, 10),
    FT_INT(MilitaryResult_t, starBaseId, 12),
    FT_INT(MilitaryResult_t, systemId, 14),
    FT_INTS(MilitaryResult_t, raceSet.words, 16),
    FT_INTS(MilitaryResult_t, battleSides[0].words, 24),
    FT_INTS(MilitaryResult_t, battleSides[1].words, 32),
    FT_INT(MilitaryResult_t, shipCount, 40),
    FT_INT(MilitaryResult_t, otherRace, 44),
    FT_PAD("pad46", 46, 2),
    FT_INT(MilitaryResult_t, sectorPos.row, 48),
    FT_INT(MilitaryResult_t, sectorPos.col, 52),
    FT_INT(MilitaryResult_t, defensesDestroyed, 56),
    FT_INT(MilitaryResult_t, structuresDestroyed, 60),
    FT_INT(MilitaryResult_t, populationKilled, 64),
    FT_INT(MilitaryResult_t, transportsLost, 68),
    FT_INT(MilitaryResult_t, raidMargin, 72),
    FT_INT(MilitaryResult_t, reserved76, 76),
    FT_INTS(MilitaryResult_t, shipIds, 80),
    FT_BYTES(MilitaryResult_t, name, 116),
};
const FieldTable_t GMilitaryResultTable =
    FT_TABLE(MilitaryResult_t, "MilitaryResult_t", RESULT_MILITARY_SIZE, _militaryResultFields);

// Zeroing comes first, so the counts are 0, the race sets empty, the name "" and the padding bytes
// fixed. The ids are then set apart from zero, because 0 is a valid race and a valid system id and
// would otherwise name a real one.
void MilitaryResultInit(void *payload)
{
    MilitaryResult_t *data = (MilitaryResult_t *)payload;
    std::memset(data, 0, sizeof(*data));
    data->actor = MIL_RESULT_NO_RACE;
    for (int16_t &word : data->reserved2)
        word = MIL_RESULT_NO_ID;
    data->taskForceId = MIL_RESULT_NO_ID;
    data->shipId = MIL_RESULT_NO_ID;
    data->starBaseId = MIL_RESULT_NO_ID;
    data->systemId = MIL_RESULT_NO_ID;
    data->otherRace = MIL_RESULT_NO_ID;
    data->sectorPos.row = MIL_RESULT_NO_ID;
    data->sectorPos.col = MIL_RESULT_NO_ID;
}

// Returns a payload in its initial form, or NULL when the allocation gives none. The class
// registers MemoryFree as its release routine, so a payload that becomes part of a result is
// released that way.
MilitaryResult_t *MilitaryResultAllocData(void)
{
    MilitaryResult_t *data = (MilitaryResult_t *)MemoryAllocStrategic(sizeof(MilitaryResult_t));
    if (data != NULL)
        MilitaryResultInit(data);
    return data;
}

// Both arguments are ignored, so the payload never makes two military results differ. Whatever
// tells them apart must lie in the result's own fields.
int32_t MilitaryResultPayloadEqual(const Result_t *templateResult, const Result_t *result)
{
    (void)templateResult;
    (void)result;
    return 1;
}

void MilitaryResultRegister(void)
{
    ResultClassFuncs_t funcs;
    // Clearing the whole table first leaves a routine that is not set below as a null pointer
    // instead of stack garbage.
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = MilitaryResultInit;
    funcs.freePayload = MemoryFree;
    funcs.compare = MilitaryResultPayloadEqual;
    funcs.text = MilitaryResultGetText;
    ResultsSetClassFuncs(RESULT_MILITARY, &funcs);
}

MilitaryResult_t *MilitaryResultData(const Result_t *result)
{
    // The size test matters as much as the class test: a shorter payload is refused here, so
    // callers can read every member up to the end of name. The pointer returned is the result's
    // own payload, not a copy, and writing through it changes the result.
    if (result == NULL || result->resultClass != RESULT_MILITARY || result->data == NULL ||
        result->size < sizeof(MilitaryResult_t))
        return NULL;
    return (MilitaryResult_t *)result->data;
}

int32_t MilitaryResultSubKind(const Result_t *result)
{
    // The sub-kind takes eight bits of the detail. Sub-kind 18 is stored as 18 <<
    // RESULT_DETAIL_SHIFT and comes back as 18 after the shift and mask; a value above 255 would
    // lose its upper bits here.
    return (int32_t)((result->detail >> RESULT_DETAIL_SHIFT) & 0xFF);
}

static void _MilSetKind(Result_t *result, int32_t subKind, uint32_t flags)
{
    ResultsSetDetail(result, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
    // A flags value of 0 means that the caller has none to give, and the result's flags are then
    // left alone.
    if (flags != 0)
        ResultsSetFlags(result, flags);
}

// Makes the result and sets its kind, but does not put it in the result list. The race, the
// visible mask and the call of ResultsAdd are left to the caller, as MilitaryPostResult shows.
// NULL when no result could be made.
Result_t *MilitaryResultNew(const Order_t *order, int32_t subKind, uint32_t flags)
{
    Result_t *result = ResultsNew(RESULT_MILITARY, order);
    if (result != NULL)
        _MilSetKind(result, subKind, flags);
    return result;
}

// Makes and posts a result that stems from no order. The race and the mask are set before
// ResultsAdd; the payload is handed back afterwards for the caller to fill in. A caller must not
// add the result again, and must be ready for NULL when none was made.
MilitaryResult_t *MilitaryPostResult(int32_t race, uint8_t visibleMask, int32_t subKind, uint32_t flags)
{
    Result_t *result = MilitaryResultNew(NULL, subKind, flags);
    if (result == NULL)
        return NULL;
    result->race = (uint16_t)race;
    result->visibleMask = visibleMask;
    ResultsAdd(result);
    return MilitaryResultData(result);
}

// ---------------------------------------------------------------------------
// The setters

static uint8_t _MilEmpireBit(int32_t race)
{
    // Race 2 gives 1 << 2 = 4. A minor race, a monster or a negative id gives 0, so callers can
    // join the bits with | without first testing whether a race is an empire.
    return race >= 0 && race < MAX_EMPIRES ? (uint8_t)(1u << race) : 0;
}

static SolarSystem_t *_MilSystem(int32_t systemId)
{
    // GalaxyGetSystem is reached only with an id from 0 to systemCount - 1 and a loaded system
    // array. Payloads may carry no system at all, so the callers below test for NULL rather than
    // the id.
    if (systemId < 0 || systemId >= GGalaxy.systemCount || GGalaxy.systems == NULL)
        return NULL;
    return GalaxyGetSystem(systemId);
}

// Turns an existing result into a raid result. It neither posts it nor sets its race; both are
// left to the caller. The other race goes into the race set only, and the otherRace member keeps
// its value.
void MilitaryResultSetRaid(Result_t *result, int32_t actor, int32_t otherRace, int16_t systemId,
                           int16_t taskForceId, int32_t shipCount, int32_t margin)
{
    MilitaryResult_t *data = MilitaryResultData(result);
    if (!GASSERT(data != NULL))
        return;
    data->actor = (uint8_t)actor;
    data->systemId = systemId;
    data->taskForceId = taskForceId;
    data->shipCount = shipCount;
    data->raidMargin = margin;
    RaceSetAdd(&data->raceSet, otherRace);
    const SolarSystem_t *system = _MilSystem(systemId);
    // The mask is replaced, not extended: the raider and the system's present owner see the raid
    // and nobody else does. With raider 1 and owner 3 it is 2 | 8 = 10; with an owner that is no
    // empire, or an unknown system, only the raider's bit is left.
    result->visibleMask = (uint8_t)(_MilEmpireBit(actor) | (system != NULL ? _MilEmpireBit(system->owner) : 0));
    _MilSetKind(result, MIL_RESULT_RAID, MIL_RESULT_FLAG_RAID);
}

// Fills in the place, the races and the ship without touching the kind, the flags or the visible
// mask. The race is added to the set, so earlier members stay. A NULL name keeps the name already
// there, and one that is too long is cut to the member's size.
void MilitaryResultFill(Result_t *result, SectorPos_t sectorPos, int32_t actor, int32_t race, int16_t shipId,
                        const char *name)
{
    MilitaryResult_t *data = MilitaryResultData(result);
    if (!GASSERT(data != NULL))
        return;
    data->sectorPos = sectorPos;
    data->actor = (uint8_t)actor;
    data->shipId = shipId;
    RaceSetAdd(&data->raceSet, race);
    if (name != NULL)
        std::snprintf(data->name, sizeof(data->name), "%s", name);
}

// Completes the result and posts it as its last step, so everything a reader needs has to be set
// before the call or passed in, and the caller must not add the result a second time.
void MilitaryResultSetSystemTaken(Result_t *result, int16_t systemId, int32_t newOwner, int32_t defender,
                                  SectorPos_t sectorPos, int32_t subKind)
{
    MilitaryResult_t *data = MilitaryResultData(result);
    if (!GASSERT(data != NULL))
        return;
    ResultsSetDetail(result, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
    data->sectorPos = sectorPos;
    data->actor = (uint8_t)newOwner;
    RaceSetAdd(&data->raceSet, defender);
    data->shipId = MIL_RESULT_NO_ID;
    data->taskForceId = MIL_RESULT_NO_ID;
    data->systemId = systemId;
    // The defender is kept twice: in the race set, and here as a single id, which the new owner's
    // report uses to name the other race.
    data->otherRace = (int16_t)defender;
    ResultsSetFlags(result, MIL_RESULT_FLAG_SYSTEM_TAKEN);
    result->race = (uint16_t)newOwner;
    // Here the mask is extended, so empires that could already see the result still can. A mask of
    // 8 with defender 0 and new owner 2 becomes 8 | 1 | 4 = 13.
    result->visibleMask = (uint8_t)(result->visibleMask | _MilEmpireBit(defender) | _MilEmpireBit(newOwner));
    ResultsAdd(result);
}

// ---------------------------------------------------------------------------
// What the texts name. A name the game does not have is left out (NULL).

static const char *_MilSystemName(int32_t systemId)
{
    const SolarSystem_t *system = _MilSystem(systemId);
    return system != NULL ? system->name : NULL;
}

// The dictionary's race names: the empires, the minor races and the
// monster kinds.
static const char *_MilRaceName(int32_t race)
{
    // Negative ids, RACE_NONE and everything from MONSTER_RACE_RAIDER upwards have no name here.
    // The test comes before the lookup, so EmpireGetRaceName is never asked about them.
    if (race < 0 || race == RACE_NONE || race >= MONSTER_RACE_RAIDER)
        return NULL;
    return EmpireGetRaceName(race);
}

static const Sector_t *_MilSector(SectorPos_t pos)
{
    // The row and column are tested one by one, because a column beyond the edge could still give
    // an index that falls inside the array, but in another row.
    if (GGalaxy.sectors == NULL || pos.row < 0 || pos.col < 0 || pos.row >= GalaxyGetNumRows() ||
        pos.col >= GalaxyGetNumCols())
        return NULL;
    const int32_t index = SectorIndex(pos.row, pos.col);
    // The index is also held against the number of sectors, so a grid size that does not agree
    // with the array cannot lead to a read past its end.
    return index < GGalaxy.sectorCount ? &GGalaxy.sectors[index] : NULL;
}

// "" for a position outside the grid.
static void _MilSectorName(SectorPos_t pos, char text[SECTOR_NAME_SIZE])
{
    text[0] = 0;
    if (_MilSector(pos) != NULL)
        SectorName(pos.row, pos.col, text);
}

// The ships of the race still in the sector.
static int32_t _MilShipsInSector(SectorPos_t pos, int32_t race)
{
    return _MilSector(pos) != NULL && GGalaxy.sectors != NULL ? SectorOwnerShipCount(pos, race) : 0;
}

// The task force, NULL when there is none of that id (the lookup of
// ship.h treats a missing one as an internal error).
static const TaskForce_t *_MilTaskForce(int32_t taskForceId)
{
    return ShipTaskForceFind(taskForceId, 0);
}

// A starbase's class and sector; 0 (and neither) when the starbase is gone.
static int32_t _MilStarbase(int32_t starBaseId, int32_t *classId, SectorPos_t *pos)
{
    const StarBase_t *base = ShipStarbaseGet(starBaseId);
    *classId = base != NULL ? base->classId : -1;
    // The class and the position are set even when the starbase is gone, since _MilStarbaseText
    // passes the position on without looking at the return value first.
    pos->row = pos->col = MIL_RESULT_NO_ID;
    if (base == NULL)
        return 0;
    *pos = base->sectorPos;
    return 1;
}

static int32_t _MilStructure(int32_t structureId, StructureDef_t *def)
{
    // The definition is cleared before anything can fail. The report routines ignore the return
    // value and use the names directly, so with no structure data loaded they get "" and not stack
    // garbage.
    std::memset(def, 0, sizeof(*def));
    if (!EdificeIsLoaded() || !EdificeGet((uint16_t)structureId, def))
        return 0;
    // Both names are ended by force, because they are used as C strings from here on and a name
    // that fills its whole array would have no terminator.
    def->name[sizeof(def->name) - 1] = 0;
    def->altName[sizeof(def->altName) - 1] = 0;
    return 1;
}

// The structures the reports name: the defence battery and the raiders'
// watcher.
#define _MIL_STRUCTURE_DEFENCE 5
#define _MIL_STRUCTURE_WATCH 20

static int32_t _MilStructureEntries(int32_t systemId)
{
    if (_MilSystem(systemId) == NULL)
        return 0;
    // This is the number of entries in the system's structure table, whatever they are, while
    // _MilStructureCount asks for the count of one structure id.
    const HashTable_t *table = GalaxyGetSystem((int16_t)systemId)->structures;
    return table != NULL ? table->itemCount : 0;
}

static int32_t _MilStructureCount(int32_t systemId, int32_t structureId)
{
    // A system without a structure table counts as having none, and SolarGetStructureCount is not
    // called for it.
    if (_MilSystem(systemId) == NULL || GalaxyGetSystem((int16_t)systemId)->structures == NULL)
        return 0;
    return SolarGetStructureCount((int16_t)systemId, (StructureId)structureId);
}

static void _MilUpper(char *text)
{
    // Works in place and changes only the plain letters a to z, whatever the locale. Accented
    // letters and the bytes of multi-byte characters stay as they are.
    for (; *text != 0; text++)
        if (*text >= 'a' && *text <= 'z')
            *text = (char)(*text - 'a' + 'A');
}

// The display name of a race in upper case ("" when it has none).
static void _MilUpperRaceName(int32_t race, char *text, size_t size)
{
    const char *name = _MilRaceName(race);
    // A missing name becomes "" here, so the formats that take this buffer always get a string and
    // never NULL.
    std::snprintf(text, size, "%s", name != NULL ? name : "");
    _MilUpper(text);
}

#define _MIL_LINE_SIZE 256

static void _MilFormat(char *dest, size_t size, int32_t word, std::initializer_list<DCharArg_t> args)
{
    d_charFormat(dest, size, LexiconGetWord(word), args);
}

// A line of a report: a line break, then the formatted word.
static void _MilLine(char *dest, size_t size, int32_t word, std::initializer_list<DCharArg_t> args)
{
    // The line break uses one byte, so the word gets size - 1: 255 of the 256 bytes of a report
    // line. A line that has nothing to say must be left as "" and not made here, or it would still
    // put an empty line in the report.
    dest[0] = '\n';
    _MilFormat(dest + 1, size - 1, word, args);
}

// ---------------------------------------------------------------------------
// The one-line texts

// The formatted word as a new text, with a line break after it when asked.
static char *_MilTextNew(int32_t word, std::initializer_list<DCharArg_t> args, int32_t lineBreak)
{
    char text[MIL_REPORT_TEXT_SIZE];
    _MilFormat(text, sizeof(text), word, args);
    // The finished text goes through "%s" and is not used as the format itself, so a percent sign
    // in a ship's or system's name is printed as it stands.
    return d_charPrintf(lineBreak ? "%s\n" : "%s", text);
}

#define _MIL_LINE_BREAK 1
#define _MIL_NO_BREAK 0

// The races of a battle side, joined into one list; 0 when none is named.
static int32_t _MilSideList(const RaceSet *side, char *list, size_t size)
{
    // There is one row for each race id from 0 to MONSTER_RACE_RAIDER, so even a side with every
    // race in it fits. The texts point into these rows, which therefore have to live until the
    // list has been joined.
    char names[MONSTER_RACE_RAIDER + 1][SHIP_NAME_SIZE];
    const char *texts[MONSTER_RACE_RAIDER + 1];
    int32_t count = 0;
    for (int32_t race = 0; race <= MONSTER_RACE_RAIDER; race++) {
        if (!RaceSetHas(side, race))
            continue;
        // Empires and other races get their names from different sources. A race that RaceGetName
        // cannot name is skipped before count goes up, so the next race reuses its row and the
        // list has no gap.
        if (race < MAX_EMPIRES)
            std::snprintf(names[count], sizeof(names[count]), "%s", EmpireGetRaceName(race));
        else if (!RaceGetName(race, names[count], sizeof(names[count])))
            continue;
        texts[count] = names[count];
        count++;
    }
    // The list is a valid empty string even when no race was named, as nothing is joined then.
    list[0] = 0;
    if (count > 0)
        d_charExpandList(list, size, LexiconGetWord(WORD_LIST_TEMPLATE), count, texts);
    return count;
}

static char *_MilBattleText(const MilitaryResult_t *data)
{
    char sides[2][MIL_REPORT_TEXT_SIZE];
    // Whether a side is named depends on the names found, not on its race set: a side made up only
    // of nameless races counts as absent. With one side named the one-sided text is used, and with
    // none there is no text at all.
    const int32_t named0 = _MilSideList(&data->battleSides[0], sides[0], sizeof(sides[0])) > 0;
    const int32_t named1 = _MilSideList(&data->battleSides[1], sides[1], sizeof(sides[1])) > 0;
    if (named0 && named1)
        return _MilTextNew(WORD_MIL_BATTLE, {sides[0], sides[1]}, _MIL_NO_BREAK);
    if (named0 || named1)
        return _MilTextNew(WORD_MIL_BATTLE_ONE_SIDE, {named0 ? sides[0] : sides[1]}, _MIL_NO_BREAK);
    return NULL;
}

// A system conquered or liberated: the actor and the system of the sector.
static char *_MilTakenText(const MilitaryResult_t *data, int32_t word)
{
    // The system is found through the sector of the result and not through its systemId. An unset
    // position gives the fixed error text; a position outside the grid gives no sector, and the
    // system's name is then left out.
    const Sector_t *sector = _MilSector(data->sectorPos);
    if (data->sectorPos.row == MIL_RESULT_NO_ID || data->sectorPos.col == MIL_RESULT_NO_ID)
        return d_charPrintf("%s", MIL_TEXT_TRANSFER_ERROR);
    return _MilTextNew(word, {_MilRaceName(data->actor), _MilSystemName(sector != NULL ? sector->systemId : -1)},
                       _MIL_LINE_BREAK);
}

static char *_MilStarbaseText(const MilitaryResult_t *data)
{
    int32_t classId;
    SectorPos_t pos;
    char sector[SECTOR_NAME_SIZE];
    const int32_t known = _MilStarbase(data->starBaseId, &classId, &pos);
    _MilSectorName(pos, sector);
    return _MilTextNew(WORD_MIL_STARBASE_DONE, {known ? ShipClassGetName(classId) : NULL, sector}, _MIL_LINE_BREAK);
}

static char *_MilRetreatText(const MilitaryResult_t *data)
{
    char sector[SECTOR_NAME_SIZE] = "";
    // The sector is that of the task force when the text is made, not one stored in the result.
    // Once the task force is gone, its id is still printed, but with an empty sector name.
    const TaskForce_t *taskForce = _MilTaskForce(data->taskForceId);
    if (taskForce != NULL)
        _MilSectorName(taskForce->sectorPos, sector);
    return d_charPrintf(MIL_TEXT_RETREAT_FORMAT, (int)data->taskForceId, sector);
}

// Ships lost to a stellar object: one, or how many, with the object's word.
static char *_MilHazardLostText(const MilitaryResult_t *data, int32_t objectWord, const char *sector)
{
    // The two words take their arguments in a different order: the singular starts with the
    // object, the plural with the number. A count other than one, 0 included, takes the plural.
    if (data->shipCount == 1)
        return _MilTextNew(WORD_MIL_HAZARD_LOST_ONE, {LexiconGetWord(objectWord), sector}, _MIL_LINE_BREAK);
    return _MilTextNew(WORD_MIL_HAZARD_LOST_MANY, {data->shipCount, LexiconGetWord(objectWord), sector},
                       _MIL_LINE_BREAK);
}

// The quantity word of a damage result: "ship" when either count is one,
// "ships" when either is more, else a blank.
static const char *_MilQuantityWord(const MilitaryResult_t *data)
{
    if (data->shipCount == 1 || data->transportsLost == 1)
        return LexiconGetWord(WORD_MIL_SHIP);
    if (data->shipCount >= 2 || data->transportsLost >= 2)
        return LexiconGetWord(WORD_MIL_SHIPS);
    // A single blank and not "", for a result that counts neither ships nor transports.
    return " ";
}

// Gives a newly made text, or NULL both for a result without a usable military payload and for a
// kind that has nothing to say. The caller has to accept NULL as a normal answer.
char *MilitaryResultGetText(const Result_t *result)
{
    const MilitaryResult_t *data = MilitaryResultData(result);
    if (data == NULL)
        return NULL;
    const char *system = _MilSystemName(data->systemId);
    char sector[SECTOR_NAME_SIZE];
    _MilSectorName(data->sectorPos, sector);
    switch (MilitaryResultSubKind(result)) {
    case MIL_RESULT_SUCCESS: return d_charPrintf("%s", MIL_TEXT_SUCCESS);
    case MIL_RESULT_SHIP_DESTROYED:
    case MIL_RESULT_STARBASE_DESTROYED: return _MilTextNew(WORD_MIL_DESTROYED, {data->name}, _MIL_NO_BREAK);
    case MIL_RESULT_QUIET_6:
    case MIL_RESULT_QUIET_29:
    case MIL_RESULT_QUIET_30: return NULL;
    case MIL_RESULT_BATTLE: return _MilBattleText(data);
    case MIL_RESULT_SYSTEM_CONQUERED: return _MilTakenText(data, WORD_MIL_CONQUERED);
    case MIL_RESULT_SYSTEM_LIBERATED: return _MilTakenText(data, WORD_MIL_LIBERATED);
    case MIL_RESULT_STARBASE_COMPLETED: return _MilStarbaseText(data);
    case MIL_RESULT_FIRST_CONTACT:
        return _MilTextNew(WORD_MIL_CONTACT, {_MilRaceName(data->otherRace), sector}, _MIL_NO_BREAK);
    case MIL_RESULT_RETREAT: return _MilRetreatText(data);
    case MIL_RESULT_RAID: return _MilTextNew(WORD_MIL_RAID, {_MilRaceName(data->actor), system}, _MIL_LINE_BREAK);
    case MIL_RESULT_SYSTEM_ATTACKED: return _MilTextNew(WORD_MIL_ATTACKED, {system}, _MIL_NO_BREAK);
    case MIL_RESULT_COLONY_FOUNDED:
        return _MilTextNew(WORD_MIL_COLONY, {system, _MilRaceName(data->actor)}, _MIL_LINE_BREAK);
    case MIL_RESULT_TERRAFORMED: return _MilTextNew(WORD_MIL_TERRAFORMED, {system}, _MIL_NO_BREAK);
    case MIL_RESULT_INVASION_REPELLED:
        return _MilTextNew(WORD_MIL_INVASION_REPELLED, {system, LexiconGetEmpireShortName(result->race)},
                           _MIL_LINE_BREAK);
    case MIL_RESULT_HAZARD_LOST: return _MilHazardLostText(data, WORD_STAR_TYPE_0, sector);
    case MIL_RESULT_HAZARD_DAMAGED:
        // With no ship lost the result is about damage only. As shipCount is 0 here, the quantity
        // word depends on transportsLost alone: 1 gives "ship", 3 gives "ships" and 0 the blank.
        // With ships lost, the text is the loss text with this hazard's own object word.
        if (data->shipCount == 0)
            return _MilTextNew(WORD_MIL_HAZARD_DAMAGED, {_MilQuantityWord(data), sector}, _MIL_LINE_BREAK);
        return _MilHazardLostText(data, WORD_STAR_TYPE_3, sector);
    case MIL_RESULT_WORMHOLE_LOST:
        if (data->shipCount == 1)
            return _MilTextNew(WORD_MIL_WORMHOLE_ONE, {sector}, _MIL_LINE_BREAK);
        return _MilTextNew(WORD_MIL_WORMHOLE_MANY, {data->shipCount, sector}, _MIL_LINE_BREAK);
    case MIL_RESULT_MONSTER_BONDED:
        // RaceName is called without the range test of _MilRaceName, so a result of this kind must
        // have its otherRace set.
        return _MilTextNew(WORD_MIL_MONSTER_BONDED, {RaceName(data->otherRace)}, _MIL_LINE_BREAK);
    // A sub-kind without a case is an internal error here. A new kind needs a case even when it
    // should stay silent, like the quiet ones above.
    default: GASSERT(0); return NULL;
    }
}

// ---------------------------------------------------------------------------
// The event reports

// The loss lines of the attack reports, each beginning with a line break
// ("" when it has nothing to say).
typedef struct _MilLossLines_t {
    // Each line has its own buffer, so the reports can join them in whatever order they need and
    // leave some out.
    char ships[_MIL_LINE_SIZE];
    char defences[_MIL_LINE_SIZE];
    char structures[_MIL_LINE_SIZE];
    char population[_MIL_LINE_SIZE];
    char transports[_MIL_LINE_SIZE];
} _MilLossLines_t;

static int32_t _MilIsSystemTaken(int32_t subKind)
{
    return subKind == MIL_RESULT_SYSTEM_CONQUERED || subKind == MIL_RESULT_SYSTEM_LIBERATED;
}

// The line of a side that lost no ships: its short name; a new owner that
// is no empire by its race's name.
static void _MilNoShipsLine(const Result_t *result, int32_t subKind, char *line, size_t size)
{
    const int32_t race = result->race;
    const char *name = _MilIsSystemTaken(subKind) && race >= MAX_EMPIRES ? RaceName(race)
                                                                         : LexiconGetEmpireShortName(race);
    _MilLine(line, size, WORD_MIL_REPORT_NO_SHIPS, {name});
}

static void _MilLossLinesMake(const Result_t *result, const MilitaryResult_t *data, int32_t subKind,
                              _MilLossLines_t *out)
{
    // All lines start as "", so a report can join them without asking which were made.
    std::memset(out, 0, sizeof(*out));
    const char *system = _MilSystemName(data->systemId);
    if (data->shipCount == 1) {
        _MilLine(out->ships, sizeof(out->ships), WORD_MIL_REPORT_SHIP_LOST, {system});
    } else if (data->shipCount > 1) {
        // The number before the fight is not stored but worked out from the ships still in the
        // sector: 3 lost and 5 left give "3 of 8". The figure is thus right only while the sector
        // still holds the survivors of that event.
        int32_t before = data->shipCount + _MilShipsInSector(data->sectorPos, result->race);
        // For an attacked system the lost transports also belong to the earlier total: with 2 of
        // them, the 3 lost and 5 left above make 10.
        if (subKind == MIL_RESULT_SYSTEM_ATTACKED)
            before += data->transportsLost;
        _MilLine(out->ships, sizeof(out->ships), WORD_MIL_REPORT_SHIPS_LOST, {system, data->shipCount, before});
    } else {
        // Unlike the other losses, ships always get a line, so this one is never empty once the
        // routine has run.
        _MilNoShipsLine(result, subKind, out->ships, sizeof(out->ships));
    }

    StructureDef_t def;
    if (data->defensesDestroyed != 0) {
        // The singular form uses name, the plural altName. The plural also gives the total before
        // the attack, from the batteries standing now: 2 destroyed and 4 left give 6.
        _MilStructure(_MIL_STRUCTURE_DEFENCE, &def);
        if (data->defensesDestroyed == 1)
            _MilLine(out->defences, sizeof(out->defences), WORD_MIL_REPORT_DEFENCE, {def.name});
        else
            _MilLine(out->defences, sizeof(out->defences), WORD_MIL_REPORT_DEFENCES,
                     {data->defensesDestroyed,
                      data->defensesDestroyed + _MilStructureCount(data->systemId, _MIL_STRUCTURE_DEFENCE),
                      def.altName});
    }
    if (data->structuresDestroyed == 1)
        _MilLine(out->structures, sizeof(out->structures), WORD_MIL_REPORT_STRUCTURE, {});
    else if (data->structuresDestroyed > 1)
        _MilLine(out->structures, sizeof(out->structures), WORD_MIL_REPORT_STRUCTURES,
                 {data->structuresDestroyed, data->structuresDestroyed + _MilStructureEntries(data->systemId)});
    if (data->populationKilled > 0)
        _MilLine(out->population, sizeof(out->population), WORD_MIL_REPORT_POPULATION, {data->populationKilled});

    // In a repelled invasion the transports are the landing force, so they get words of their own.
    // A landing that lost none still gets the no-ships line, while in the other reports a zero
    // adds nothing.
    const int32_t landing = subKind == MIL_RESULT_INVASION_REPELLED;
    if (data->transportsLost == 1)
        _MilLine(out->transports, sizeof(out->transports),
                 landing ? WORD_MIL_REPORT_LANDING : WORD_MIL_REPORT_TRANSPORT, {});
    else if (data->transportsLost > 1)
        _MilLine(out->transports, sizeof(out->transports),
                 landing ? WORD_MIL_REPORT_LANDINGS : WORD_MIL_REPORT_TRANSPORTS, {data->transportsLost});
    else if (landing)
        _MilNoShipsLine(result, subKind, out->transports, sizeof(out->transports));
}

#define _MIL_IS_MINOR_RACE(race) ((race) >= MAX_EMPIRES && (race) < RACE_MAX)
#define _MIL_IS_MAJOR_RACE(race) ((race) < MAX_EMPIRES)

// Sub-kinds 18 and 76: the new owner's report, or the report of another
// empire that may see it.
static int32_t _MilReportTaken(const Result_t *result, const MilitaryResult_t *data, int32_t subKind,
                               MilitaryReport_t *out)
{
    // What is shown depends on the player at this machine: the new owner gets the invasion
    // picture, another empire in the visible mask gets the emblem of its own letter, and everyone
    // else gets no report.
    const int32_t player = GCurrentGame.playerEmpire;
    const int32_t owner = result->race == player;
    if (owner)
        std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_INVASION);
    else if ((result->visibleMask & _MilEmpireBit(player)) != 0)
        std::snprintf(out->picture, sizeof(out->picture), MIL_PICTURE_EMBLEM_FORMAT, EmpireGetLetter(player));
    else
        return MIL_REPORT_NONE;

    const SolarSystem_t *system = _MilSystem(data->systemId);
    const char *name = _MilSystemName(data->systemId);
    if (!owner)
        _MilFormat(out->title, sizeof(out->title), WORD_MIL_FALLEN_TITLE, {name});
    else if (subKind == MIL_RESULT_SYSTEM_CONQUERED)
        _MilFormat(out->title, sizeof(out->title), WORD_MIL_CONQUEST_TITLE, {});
    else
        std::snprintf(out->title, sizeof(out->title), "%s", MIL_TITLE_LIBERATED);

    char closing[_MIL_LINE_SIZE];
    // The closing line depends on the system as it is now. If people live there, another empire
    // reads who took it. The new owner gets the plain line when the people are of its own race or
    // the system was liberated, else the line that names the race it was taken from.
    if (system != NULL && system->population > 0) {
        const int32_t people = system->inhabitants;
        // Leaving here returns no report although the picture and title are already written;
        // MilitaryComposeReport clears them again.
        if (!GASSERT_MSG(_MIL_IS_MINOR_RACE(people) || _MIL_IS_MAJOR_RACE(people),
                         "(IS_MINOR_RACE(system->inhabitants)) || IS_MAJOR_RACE(system->inhabitants)"))
            return MIL_REPORT_NONE;
        if (!owner)
            _MilLine(closing, sizeof(closing), WORD_MIL_TAKEN_BY, {name, LexiconGetEmpireRaceName(result->race)});
        else if (people == result->race || subKind == MIL_RESULT_SYSTEM_LIBERATED)
            _MilLine(closing, sizeof(closing), WORD_MIL_TAKEN_OWN, {name});
        else
            _MilLine(closing, sizeof(closing), WORD_MIL_TAKEN_OTHER, {name, RaceName(data->otherRace)});
    } else {
        _MilLine(closing, sizeof(closing), WORD_SYSTEM_EMPTIED, {name});
    }
    _MilLossLines_t lines;
    _MilLossLinesMake(result, data, subKind, &lines);
    // Every piece begins with its own line break, so the extra one after the closing line makes a
    // blank line before the losses. The pieces that are "" vanish without leaving a gap.
    std::snprintf(out->text, sizeof(out->text), "%s\n%s%s%s%s%s", closing, lines.ships, lines.defences,
                  lines.structures, lines.transports, lines.population);
    return MIL_REPORT_DIALOG;
}

static void _MilReportRaid(const Result_t *result, const MilitaryResult_t *data, MilitaryReport_t *out)
{
    const SolarSystem_t *system = _MilSystem(data->systemId);
    const char *name = _MilSystemName(data->systemId);
    char raider[SHIP_NAME_SIZE];
    _MilUpperRaceName(result->race, raider, sizeof(raider));
    std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_RAID);
    _MilFormat(out->title, sizeof(out->title), WORD_MIL_RAID_TITLE, {raider, name});
    // The raider's name is already in upper case, so this raises the system's name and the words
    // of the title. The first line of the text is made from the same word again and keeps its
    // normal case apart from the raider.
    _MilUpper(out->title);

    char first[_MIL_LINE_SIZE], margin[_MIL_LINE_SIZE], defences[_MIL_LINE_SIZE] = "",
                                                        sightings[_MIL_LINE_SIZE] = "", alone[_MIL_LINE_SIZE] = "";
    _MilLine(first, sizeof(first), WORD_MIL_RAID_TITLE, {raider, name});
    _MilLine(margin, sizeof(margin), WORD_MIL_RAID_MARGIN, {data->raidMargin});
    StructureDef_t def;
    if (data->defensesDestroyed != 0) {
        _MilStructure(_MIL_STRUCTURE_DEFENCE, &def);
        if (data->defensesDestroyed == 1)
            _MilLine(defences, sizeof(defences), WORD_MIL_RAID_DEFENCE, {def.name});
        else
            _MilLine(defences, sizeof(defences), WORD_MIL_RAID_DEFENCES, {data->defensesDestroyed, def.altName});
    }
    // For a raid this member does not hold a number of lost structures but an outcome: 1 picks the
    // sighted line, 2 the tracked line, and other values add nothing. Both lines name the watch
    // structure.
    if (data->structuresDestroyed == 1 || data->structuresDestroyed == 2) {
        _MilStructure(_MIL_STRUCTURE_WATCH, &def);
        _MilLine(sightings, sizeof(sightings),
                 data->structuresDestroyed == 1 ? WORD_MIL_RAID_SIGHTED : WORD_MIL_RAID_TRACKED, {def.name});
    }
    // The raider reads the whole report. Any other viewer gets only the opening and the line about
    // an independent system, so the destroyed batteries and the sightings are not revealed to it.
    const int32_t isRaider = result->race == GCurrentGame.playerEmpire;
    if (system != NULL && system->status == SOLAR_STATUS_INDEPENDENT)
        _MilLine(alone, sizeof(alone), isRaider ? WORD_MIL_RAID_INDEPENDENT : WORD_MIL_RAID_ALONE, {name});
    // The opening: the raid, a blank line and the margin.
    char opening[3 * _MIL_LINE_SIZE];
    // Both parts begin with a line break, so this one leaves a blank line between them. Two full
    // lines of 255 characters and the break come to 511, which fits the buffer.
    std::snprintf(opening, sizeof(opening), "%s\n%s", first, margin);
    if (isRaider)
        std::snprintf(out->text, sizeof(out->text), "%s%s%s%s", opening, defences, sightings, alone);
    else
        std::snprintf(out->text, sizeof(out->text), "%s%s", opening, alone);
}

static void _MilReportAttacked(const Result_t *result, const MilitaryResult_t *data, MilitaryReport_t *out)
{
    const SolarSystem_t *system = _MilSystem(data->systemId);
    const char *name = _MilSystemName(data->systemId);
    char people[SHIP_NAME_SIZE], emptied[_MIL_LINE_SIZE] = "";
    _MilUpperRaceName(result->race, people, sizeof(people));
    std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_ATTACK);
    _MilFormat(out->title, sizeof(out->title), WORD_MIL_ATTACK_TITLE, {people, name});
    _MilUpper(out->title);
    _MilLossLines_t lines;
    _MilLossLinesMake(result, data, MIL_RESULT_SYSTEM_ATTACKED, &lines);
    // Based on the population when the report is made, so the line also appears when the attack
    // killed nobody but the system is empty now. An unknown system adds nothing.
    if (system != NULL && system->population == 0)
        _MilLine(emptied, sizeof(emptied), WORD_SYSTEM_EMPTIED, {name});
    std::snprintf(out->text, sizeof(out->text), "%s%s%s%s%s%s", lines.ships, lines.defences, lines.structures,
                  lines.population, lines.transports, emptied);
}

static void _MilReportRepelled(const Result_t *result, const MilitaryResult_t *data, MilitaryReport_t *out)
{
    const char *name = _MilSystemName(data->systemId);
    const char *defenders = LexiconGetEmpireShortName(result->race);
    char opening[_MIL_LINE_SIZE];
    std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_BOMBARD);
    _MilFormat(out->title, sizeof(out->title), WORD_MIL_REPELLED_TITLE, {defenders});
    _MilLine(opening, sizeof(opening), WORD_MIL_INVASION_REPELLED, {name, defenders});
    _MilLossLines_t lines;
    // The ship and defence lines are made too but are left out of the text below. The transport
    // line is never empty for this kind, so the report always says how the landing went.
    _MilLossLinesMake(result, data, MIL_RESULT_INVASION_REPELLED, &lines);
    std::snprintf(out->text, sizeof(out->text), "%s%s%s%s", opening, lines.transports, lines.structures,
                  lines.population);
}

// Ships lost to a stellar object (the object's word) or a wormhole.
static void _MilReportLost(const MilitaryResult_t *data, int32_t objectWord, MilitaryReport_t *out)
{
    char sector[SECTOR_NAME_SIZE];
    _MilSectorName(data->sectorPos, sector);
    // Chosen from shipCount alone; 0 counts as plural, as in the one-line texts.
    const int32_t one = data->shipCount == 1;
    std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_HAZARD);
    _MilFormat(out->title, sizeof(out->title), WORD_MIL_HAZARD_TITLE,
               {LexiconGetWord(one ? WORD_MIL_SHIP : WORD_MIL_SHIPS), LexiconGetWord(objectWord)});
    // The object's word does two jobs: it is printed in the title, and it selects the wormhole
    // texts, which take only the sector, or the sector and a number, because they need no object
    // name.
    if (objectWord == WORD_STRUCT_RESOURCE_12 && one)
        _MilLine(out->text, sizeof(out->text), WORD_MIL_WORMHOLE_ONE, {sector});
    else if (objectWord == WORD_STRUCT_RESOURCE_12)
        _MilLine(out->text, sizeof(out->text), WORD_MIL_WORMHOLE_MANY, {data->shipCount, sector});
    else if (one)
        _MilLine(out->text, sizeof(out->text), WORD_MIL_HAZARD_LOST_ONE, {LexiconGetWord(objectWord), sector});
    else
        _MilLine(out->text, sizeof(out->text), WORD_MIL_HAZARD_LOST_MANY,
                 {data->shipCount, LexiconGetWord(objectWord), sector});
}

static void _MilReportDamaged(const MilitaryResult_t *data, MilitaryReport_t *out)
{
    if (data->shipCount != 0) {
        _MilReportLost(data, WORD_STAR_TYPE_3, out);
        // The title is written a second time because _MilReportLost picks its word from shipCount
        // only, while a damage result also looks at the transports. It has to come after that
        // call, which would otherwise overwrite it.
        _MilFormat(out->title, sizeof(out->title), WORD_MIL_HAZARD_TITLE,
                   {_MilQuantityWord(data), LexiconGetWord(WORD_STAR_TYPE_3)});
        return;
    }
    char sector[SECTOR_NAME_SIZE];
    _MilSectorName(data->sectorPos, sector);
    std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_HAZARD);
    _MilFormat(out->title, sizeof(out->title), WORD_MIL_DAMAGE_TITLE, {_MilQuantityWord(data)});
    _MilLine(out->text, sizeof(out->text), WORD_MIL_HAZARD_DAMAGED, {_MilQuantityWord(data), sector});
}

// Says which kind of report is due and fills the output for a dialog. It may stop after writing
// part of it, so it is called only through MilitaryComposeReport, which clears the rest.
static int32_t _MilReport(const Result_t *result, const MilitaryResult_t *data, MilitaryReport_t *out)
{
    const int32_t subKind = MilitaryResultSubKind(result);
    char race[SHIP_NAME_SIZE];
    switch (subKind) {
    case MIL_RESULT_SYSTEM_CONQUERED:
    case MIL_RESULT_SYSTEM_LIBERATED: return _MilReportTaken(result, data, subKind, out);
    case MIL_RESULT_FIRST_CONTACT:
        // A first contact has its own screen, so nothing is written to the output. No screen opens
        // for an unset race or for one that has died by the time the report is shown.
        return data->otherRace >= 0 && !RACE_DEAD(data->otherRace) ? MIL_REPORT_CONTACT : MIL_REPORT_NONE;
    case MIL_RESULT_RAID: _MilReportRaid(result, data, out); return MIL_REPORT_DIALOG;
    case MIL_RESULT_SYSTEM_ATTACKED: _MilReportAttacked(result, data, out); return MIL_REPORT_DIALOG;
    case MIL_RESULT_COLONY_FOUNDED:
        _MilUpperRaceName(result->race, race, sizeof(race));
        std::snprintf(out->picture, sizeof(out->picture), "%s", MIL_PICTURE_COLONY);
        _MilFormat(out->title, sizeof(out->title), WORD_MIL_COLONY_TITLE, {race});
        _MilLine(out->text, sizeof(out->text), WORD_MIL_COLONY_REPORT, {_MilSystemName(data->systemId)});
        return MIL_REPORT_DIALOG;
    case MIL_RESULT_INVASION_REPELLED: _MilReportRepelled(result, data, out); return MIL_REPORT_DIALOG;
    case MIL_RESULT_HAZARD_LOST: _MilReportLost(data, WORD_STAR_TYPE_0, out); return MIL_REPORT_DIALOG;
    case MIL_RESULT_HAZARD_DAMAGED: _MilReportDamaged(data, out); return MIL_REPORT_DIALOG;
    case MIL_RESULT_WORMHOLE_LOST: _MilReportLost(data, WORD_STRUCT_RESOURCE_12, out); return MIL_REPORT_DIALOG;
    // A kind without a report is normal here and raises no error, unlike in MilitaryResultGetText:
    // such results have at most their one-line text.
    default: return MIL_REPORT_NONE;
    }
}

int32_t MilitaryComposeReport(const Result_t *result, MilitaryReport_t *out)
{
    std::memset(out, 0, sizeof(*out));
    const MilitaryResult_t *data = MilitaryResultData(result);
    const int32_t kind = data != NULL ? _MilReport(result, data, out) : MIL_REPORT_NONE;
    // The output holds text only for a dialog. For the other answers it is cleared again, so a
    // half-made report never reaches the caller, who can rely on empty strings.
    if (kind != MIL_REPORT_DIALOG)
        std::memset(out, 0, sizeof(*out));
    return kind;
}

// Composes the report on the stack and opens what it calls for. A dialog is given the composed
// texts; a contact is given the result itself, since its report is empty. A result without a
// report, or without a military payload, shows nothing.
void MilitaryShowResultReport(const Result_t *result)
{
    MilitaryReport_t report;
    switch (MilitaryComposeReport(result, &report)) {
    case MIL_REPORT_DIALOG: IncidentShowReportDialog(result, report.picture, report.title, report.text); break;
    case MIL_REPORT_CONTACT: ViewMeetRaceOpen(result); break;
    default: break;
    }
}
