// Research: the records, allocations and minor races, the turn step, the
// intelligence operations, the standings and the block "techinfo".
#include "source/game/tech/research.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/setup/civ.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/results.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "lib/detmath/detmath.h"
#include "source/util/dist.h"
#include "source/util/random.h"

// Keeps the research state of the races in file-level tables and advances it once a turn.
// ResearchInit or TechLoadBlock fills the tables; _researchIndex then leads from a race id to its
// slot, and a minor race has a second entry at its slot less RACE_MINOR_FIRST.
// ResearchTechProcessTurn applies the share orders, turns output into points and levels, lets
// minor races draw for theirs, then posts results and refits ships from those results. Sabotage,
// theft and the standings work on the same records between these steps. TechSaveBlock and
// TechLoadBlock move the lasting part of the state to and from the archive.
#define RESEARCH_SHARE_TOTAL 100
#define RESEARCH_REFIT_LIMIT 15       // "shipCount < 15"

// Set at the end of ResearchInit and by a successful load; while it is 0 the turn step and
// ResearchFree do nothing.
static int32_t _researchAllocated;
static ResearchRecord_t *_researchRecords;
static MinorResearch_t *_researchMinors;
// Slot of each race id, or RESEARCH_NO_SLOT. Read it through _ResearchSlot, which also checks it
// against the tables now allocated.
static int16_t _researchIndex[RACE_MAX];
static uint16_t _researchCount;
// Fields that rose in the latest turn step. They stay readable until the next step clears them.
static uint8_t _researchAdvanced[MAX_EMPIRES][TECH_FIELD_COUNT];
static int32_t _researchAnyAdvance;
// Limits how far minor races may advance. It is not saved; a load works it out again from the
// records.
static uint16_t _researchHighest;
static ResearchAllocation_t _researchAllocations[MAX_EMPIRES];
// The research screen's working area; the rules never read it.
static uint8_t _researchWorkArea[RESEARCH_WORK_AREA_SIZE];

// These add up to 100, the total that ResearchOrderRefusal demands of an order.
static const int16_t _researchStartShares[RESEARCH_FIELDS] = {17, 17, 17, 17, 16, 16};

// Six 16-bit shares from offset 6 end at 18; the pad fills the two bytes after them.
static const FieldDesc_t _researchAllocationFields[] = {
    FT_INT(ResearchAllocation_t, futureReached, 0),
    FT_INT(ResearchAllocation_t, futureLevel, 4),
    FT_INTS(ResearchAllocation_t, shares, 6),
    FT_PAD("pad18", 18, 2),
};
const FieldTable_t GResearchAllocationTable = FT_TABLE(ResearchAllocation_t, "ResearchAllocation_t",
                                                       RESEARCH_ALLOCATION_FILE_SIZE, _researchAllocationFields);

static const FieldDesc_t _minorResearchFields[] = {
    FT_INT(MinorResearch_t, level, 0),
    FT_INT(MinorResearch_t, chance, 2),
    FT_INT(MinorResearch_t, base, 4),
    FT_INT(MinorResearch_t, increment, 6),
};
const FieldTable_t GMinorResearchTable =
    FT_TABLE(MinorResearch_t, "MinorResearch_t", MINOR_RESEARCH_FILE_SIZE, _minorResearchFields);

static_assert(RESEARCH_BLOCK_INDEX + 2 * RACE_MAX == RESEARCH_BLOCK_ALLOCATIONS, "the index table fills its place");
static_assert(RESEARCH_BLOCK_ALLOCATIONS + RESEARCH_ALLOCATION_FILE_SIZE * MAX_EMPIRES == RESEARCH_BLOCK_MINORS,
              "the allocations fill their place");

// ---------------------------------------------------------------------------
// Slots

static int32_t _ResearchSlot(int32_t raceId)
{
    // Without tables, or while _researchCount is 0, no race has a slot, so code that fills the
    // tables must set the count before it looks a race up.
    if (raceId < 0 || raceId >= RACE_MAX || _researchRecords == NULL)
        return -1;
    const int32_t slot = _researchIndex[raceId];
    return slot >= 0 && slot < _researchCount ? slot : -1;
}

ResearchRecord_t *ResearchGetRecord(int32_t raceId)
{
    // Asserts on a race without a record, unlike ResearchFieldLevel, which quietly gives 0.
    // Callers that may meet such a race test _ResearchSlot first.
    const int32_t slot = _ResearchSlot(raceId);
    if (!GASSERT_MSG(slot >= 0, "Invalid race research index\n"))
        return NULL;
    return &_researchRecords[slot];
}

ResearchFieldEntry_t *ResearchFieldEntries(int32_t raceId)
{
    ResearchRecord_t *record = ResearchGetRecord(raceId);
    return record != NULL ? record->fields : NULL;
}

uint32_t *ResearchStructureSet(int32_t raceId)
{
    ResearchRecord_t *record = ResearchGetRecord(raceId);
    return record != NULL ? record->structures : NULL;
}

int32_t ResearchFieldLevel(int32_t raceId, int32_t field)
{
    const int32_t slot = _ResearchSlot(raceId);
    if (slot < 0 || field < 0 || field >= TECH_FIELD_COUNT)
        return 0;
    return _researchRecords[slot].fields[field].level;
}

MinorResearch_t *ResearchMinor(int32_t raceId)
{
    const int32_t slot = _ResearchSlot(raceId);
    // A slot below RACE_MINOR_FIRST would give a negative index into the minor table. Slot 7, for
    // example, uses minor entry 2.
    if (!GASSERT_MSG(slot >= RACE_MINOR_FIRST && _researchMinors != NULL, "Invalid minor research index\n"))
        return NULL;
    return &_researchMinors[slot - RACE_MINOR_FIRST];
}

ResearchAllocation_t *ResearchAllocation(int32_t empireId)
{
    // Indexed by empire id and not by slot, so an empire without a record still has an allocation.
    return empireId >= 0 && empireId < MAX_EMPIRES ? &_researchAllocations[empireId] : NULL;
}

const int16_t *ResearchIndexTable(void) { return _researchIndex; }
uint16_t ResearchRecordCount(void) { return _researchCount; }
uint16_t ResearchHighestLevel(void) { return _researchHighest; }
int32_t ResearchIsAllocated(void) { return _researchAllocated; }

int32_t ResearchFieldAdvanced(int32_t empireId, int32_t field)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES || field < 0 || field >= TECH_FIELD_COUNT)
        return 0;
    return _researchAdvanced[empireId][field];
}

// ---------------------------------------------------------------------------
// Life cycle

static void _ResearchReleaseTables(void)
{
    if (_researchRecords != NULL)
        MemoryFree(_researchRecords);
    if (_researchMinors != NULL)
        MemoryFree(_researchMinors);
    _researchRecords = NULL;
    _researchMinors = NULL;
    // With the count at 0 the old entries of _researchIndex no longer lead anywhere.
    _researchCount = 0;
}

// New zeroed tables for n records (n - 5 minor entries).
static int32_t _ResearchAllocTables(int32_t n)
{
    // Old tables go first, so a new game or a load can follow without ResearchFree. The count
    // stays 0 until the caller sets it.
    _ResearchReleaseTables();
    const int32_t minors = n > RACE_MINOR_FIRST ? n - RACE_MINOR_FIRST : 0;
    if (n > 0) {
        _researchRecords = (ResearchRecord_t *)MemoryAllocStrategic(sizeof(ResearchRecord_t) * (size_t)n);
        if (!GASSERT(_researchRecords != NULL))
            return 0;
        std::memset(_researchRecords, 0, sizeof(ResearchRecord_t) * (size_t)n);
    }
    if (minors > 0) {
        _researchMinors = (MinorResearch_t *)MemoryAllocStrategic(sizeof(MinorResearch_t) * (size_t)minors);
        if (!GASSERT(_researchMinors != NULL))
            return 0;
        std::memset(_researchMinors, 0, sizeof(MinorResearch_t) * (size_t)minors);
    }
    return 1;
}

// The highest level of fields 0-4 over the five empires.
static void _ResearchFindHighest(void)
{
    _researchHighest = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const int32_t slot = _ResearchSlot(e);
        for (int32_t f = 0; slot >= 0 && f < 5; f++)
            if (_researchRecords[slot].fields[f].level > _researchHighest)
                _researchHighest = _researchRecords[slot].fields[f].level;
    }
}

static void _ResearchResetAllocations(void)
{
    // Also clears the future flag and level, not only the shares.
    std::memset(_researchAllocations, 0, sizeof(_researchAllocations));
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        std::memcpy(_researchAllocations[e].shares, _researchStartShares, sizeof(_researchStartShares));
}

// trunc((level x 1/3 + 1) x base): a minor race's chance at a level.
static int16_t _ResearchMinorChance(int32_t level, int32_t base)
{
    // Level 4 with base 10 gives (1.33 + 1) x 10 = 23.3, cut to 23.
    return (int16_t)(int32_t)(((double)level * (1.0 / 3.0) + 1.0) * (double)base);
}

void ResearchInit(void)
{
    std::memset(_researchWorkArea, 0, sizeof(_researchWorkArea));
    std::memset(_researchAllocations, 0, sizeof(_researchAllocations));
    // The race tech file stays open while the start records are read, so each way out of the
    // function has to close it.
    RaceTechOpen(RACETECH_FILE);

    int32_t n = 0;
    // Counts the races in the game to size the tables; fewer slots may be filled if a race has no
    // start record.
    for (int32_t race = 0; race < RACE_MAX; race++)
        n += RaceSetHas(&GCurrentGame.racesInGame, race) ? 1 : 0;
    for (int32_t race = 0; race < RACE_MAX; race++)
        _researchIndex[race] = RESEARCH_NO_SLOT;
    if (!_ResearchAllocTables(n)) {
        RaceTechClose();
        return;
    }

    // Ids are visited in rising order, so the empires take their slots before any minor race. The
    // minor entry at next - RACE_MINOR_FIRST depends on that order and on every empire having its
    // slot by then.
    int32_t next = 0;
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (!RaceSetHas(&GCurrentGame.racesInGame, race))
            continue;
        int32_t level;
        // An empire starts at its set level. A minor race makes one draw that shifts the common
        // minor level by the remainder less one: with level 4, remainder 0 gives 3 and remainder 2
        // gives 5.
        if (race < MAX_EMPIRES)
            level = GCurrentGame.civLevel[race];
        else
            level = RANDOM_INT() % 3 - 1 + GCurrentGame.minorTechLevel;
        // The limits of 0 and RESEARCH_MINOR_TOP_LEVEL apply to empires and minor races alike.
        if (level < 0)
            level = 0;
        if (level > RESEARCH_MINOR_TOP_LEVEL)
            level = RESEARCH_MINOR_TOP_LEVEL;
        // A race without a start record is passed over and next stays put, so the filled slots
        // have no gaps and the race keeps RESEARCH_NO_SLOT.
        if (next >= n || !RaceTechGetStart(race, level, &_researchRecords[next]))
            continue;
        _researchIndex[race] = (int16_t)next;
        if (race >= RACE_MINOR_FIRST)
            _researchMinors[next - RACE_MINOR_FIRST].level = (int16_t)level;
        next++;
    }
    RaceTechClose();
    // From here on _ResearchSlot finds the races; the steps below depend on it.
    _researchCount = (uint16_t)next;

    _ResearchFindHighest();
    std::memset(_researchAdvanced, 0, sizeof(_researchAdvanced));
    _researchAnyAdvance = 0;
    _ResearchResetAllocations();
    // A second pass, because ResearchMinor needs the count. Races without a minor slot are skipped
    // first, as ResearchMinor would assert on them.
    for (int32_t race = RACE_MINOR_FIRST; race < RACE_MAX; race++) {
        if (_ResearchSlot(race) < RACE_MINOR_FIRST)
            continue;
        MinorResearch_t *m = ResearchMinor(race);
        RaceDef_t def;
        // If the race records are not loaded, base and increment stay 0 and so does the chance.
        std::memset(&def, 0, sizeof(def));
        if (RaceRecordsLoaded())
            RaceGet(race, &def);
        m->base = def.researchBase;
        m->increment = def.researchIncrement;
        m->chance = _ResearchMinorChance(m->level, m->base);
    }
    TechResultBuildShipLists();
    _researchAllocated = 1;
}

void ResearchFree(void)
{
    if (!_researchAllocated)
        return;
    TechResultFreeShipLists();
    _ResearchReleaseTables();
    _researchAllocated = 0;
}

// ---------------------------------------------------------------------------
// Costs and points

uint32_t ResearchLevelCost(int32_t field, int32_t level)
{
    if (field < 0 || field >= TECH_FIELD_COUNT || level < 0)
        return 0;
    TechTreeRecord_t record;
    if (level <= TECH_MAX_LEVEL) {
        if (!TechTreeGet(field, level, &record))
            return 0;
        return record.cost;
    }
    // Past the last level of the tree the cost grows from that level's cost by k x (k + 1), k
    // being the levels above it: 2 times for the first, 6 times for the second, 12 times for the
    // third.
    if (!TechTreeGet(field, TECH_MAX_LEVEL, &record))
        return 0;
    const uint32_t above = (uint32_t)(level - TECH_MAX_LEVEL);
    return above * (above + 1) * record.cost;
}

void ResearchAddPoints(int32_t raceId, int32_t field, int32_t amount)
{
    ResearchFieldEntry_t *fields = ResearchFieldEntries(raceId);
    // A negative amount subtracts through unsigned wrap-around, so it must not exceed the points
    // the field holds.
    if (fields != NULL && field >= 0 && field < TECH_FIELD_COUNT)
        fields[field].points += (uint32_t)amount;
}

// ---------------------------------------------------------------------------
// The turn

const char *ResearchOrderRefusal(const Order_t *order)
{
    const TechOrder_t *data = (const TechOrder_t *)order->data;
    // The empire id later indexes _researchAllocations, so it is checked before anything else.
    if (order->empire >= MAX_EMPIRES)
        return "it is not an empire's";
    // The size must match exactly, since the shares are read from the data right after this.
    if (data == NULL || order->size != sizeof(TechOrder_t))
        return "it has no research shares";
    int32_t total = 0;
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
        // Each share is tested by itself because the total alone would accept 150 and -50.
        if (data->shares[f] < 0 || data->shares[f] > RESEARCH_SHARE_TOTAL)
            return "a share lies outside 0 to 100";
        total += data->shares[f];
    }
    if (total != RESEARCH_SHARE_TOTAL)
        return "the shares do not add up to 100";
    return NULL;
}

static void _ResearchApplyOrder(const Order_t *order)
{
    // Uses the empire id and the data unchecked, relying on ResearchOrderRefusal. All six shares
    // are replaced, so of two orders from one empire the later one stands.
    std::memcpy(_researchAllocations[order->empire].shares, ((const TechOrder_t *)order->data)->shares,
                sizeof(_researchAllocations[order->empire].shares));
}

// Step 1: every empire's research orders, in list order, set its shares;
// they leave the list.
static void _ResearchApplyOrders(void)
{
    Order_t query;
    TechOrder_t any;
    std::memset(&query, 0, sizeof(query));
    std::memset(&any, 0, sizeof(any));
    // Marks the shares of the query as a wildcard; together with ORDER_EMPIRE_ANY the query asks
    // for research orders of any empire and content.
    any.shares[0] = TECH_ORDER_ANY_SHARE;
    query.empire = ORDER_EMPIRE_ANY;
    query.typeId = ORDER_TECH;
    query.data = &any;
    query.size = sizeof(any);
    EconomyApplyOrders(&query, "research", ResearchOrderRefusal, _ResearchApplyOrder);
}

static int32_t _ResearchAllLevelsAtLeast(const ResearchRecord_t *record, int32_t count, int32_t level)
{
    for (int32_t f = 0; f < count; f++)
        if (record->fields[f].level < level)
            return 0;
    return 1;
}

// A field of the empire reached level: its flags, the structures and ships
// of that level, or the future level when every field stands there.
static void _ResearchReached(int32_t empire, ResearchRecord_t *record, int32_t field, int32_t level)
{
    _researchAdvanced[empire][field] = 1;
    _researchAnyAdvance = 1;
    if (level <= TECH_MAX_LEVEL) {
        TechResultAddStructures(empire, field, level, record->structures);
        // A rise of the combined field brings structures but no ship update.
        if (field != TECH_COMBINED_FIELD)
            TechResultUpdateShips(empire);
    } else if (_ResearchAllLevelsAtLeast(record, TECH_FIELD_COUNT, level)) {
        _researchAllocations[empire].futureReached = 1;
        // Future levels count from 1 above the tree. The test includes the combined field, so a
        // single field passing the top does not set the flag while another stands lower.
        _researchAllocations[empire].futureLevel = (int16_t)(level - TECH_MAX_LEVEL);
    }
}

static void _ResearchAdvanceEmpire(int32_t empire)
{
    const int32_t slot = _ResearchSlot(empire);
    if (slot < 0)
        return;
    ResearchRecord_t *record = &_researchRecords[slot];
    const EmpireTally_t *tally = &GEmpires[empire].tally[1];
    const double output = (double)tally->research;
    // Stands for "nothing reached this turn" until a field rises.
    int32_t lowestNew = RESEARCH_NO_LEVEL;
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
        ResearchFieldEntry_t *entry = &record->fields[f];
        const int32_t share = _researchAllocations[empire].shares[f];
        // The fraction is dropped for each field: a share of 17 with an output of 250 gives 42
        // points, not 42.5.
        const int32_t points = DetDoubleToInt32Trunc((double)share * 0.01 * output);
        int32_t momentum;
        // A field without a share loses 5 percent of its stock: 400 points lose 20, while 9 points
        // lose nothing because 0.45 rounds to 0.
        if (share == 0) {
            momentum = -MathRoundFloat((float)((double)entry->points * 0.05));
        } else {
            // A funded field gains a tenth of its stock, but no more than its new points: with 400
            // in stock, 100 new points add 40 and 25 new points add 25.
            const double tenth = (double)entry->points * 0.1;
            momentum = MathRoundFloat((float)((double)points < tenth ? (double)points : tenth));
        }
        // The field bonus raises the new points only, not the momentum: 100 points at a bonus of
        // 20 with momentum 40 give 160.
        const double gain = (1.0 + (double)tally->fieldBonus[f] * 0.01) * (double)points + (double)momentum;
        // Added in 64 bits with sign, since the gain is negative when an unfunded field decays.
        entry->points = (uint32_t)((int64_t)entry->points + (int64_t)DetDoubleToInt32Trunc(gain));

        const int32_t level = entry->level + 1;
        // At most one level is gained per field and turn, however many points there are.
        if (entry->points < ResearchLevelCost(f, level) || entry->level >= RESEARCH_NO_LEVEL)
            continue;
        // Points beyond the cost are not carried over to the next level.
        entry->points = 0;
        // Stored before _ResearchReached runs, because that compares the levels in the record.
        entry->level = (uint16_t)level;
        if (level < lowestNew)
            lowestNew = level;
        _ResearchReached(empire, record, f, level);
        if (level > _researchHighest)
            _researchHighest = (uint16_t)level;
    }
    // The combined field rises by one when every other field reached the
    // lowest level reached this turn.
    ResearchFieldEntry_t *combined = &record->fields[TECH_COMBINED_FIELD];
    // Tested after the loop so that fields rising in the same turn count together. If one field
    // reaches 4, the others stand at 4 or more and the combined field is at 3, it becomes 4.
    if (lowestNew != RESEARCH_NO_LEVEL && lowestNew > combined->level &&
        _ResearchAllLevelsAtLeast(record, RESEARCH_FIELDS, lowestNew)) {
        combined->level = (uint16_t)(combined->level + 1);
        _ResearchReached(empire, record, TECH_COMBINED_FIELD, combined->level);
    }
}

static void _ResearchAdvanceMinor(int32_t race)
{
    if (RACE_DEAD(race) || _ResearchSlot(race) < RACE_MINOR_FIRST)
        return;
    MinorResearch_t *m = ResearchMinor(race);
    // Comes before the draw, so a race held back uses no random number. With a highest level of 3
    // and difficulty 2, a minor at level 5 may still rise, one at 6 may not.
    if (m->level >= RESEARCH_MINOR_TOP_LEVEL || m->level > GCurrentGame.difficulty + _researchHighest)
        return;
    // The chance grows by the increment on every turn the race tries, whether or not the draw
    // succeeds.
    m->chance = (int16_t)(m->chance + m->increment);
    const int32_t draw = RANDOM_INT() % 100;
    // The comparison includes the chance itself: at 20 a draw of 20 still succeeds and 21 fails.
    if (draw > m->chance)
        return;
    m->level = (int16_t)(m->level + 1);
    // Worked out afresh for the new level, which drops the increments gathered so far.
    m->chance = _ResearchMinorChance(m->level, m->base);
    RaceTechOpen(RACETECH_FILE);
    ResearchRecord_t start;
    // The start record of the new level replaces the whole record, points and structures included.
    // Without one the old record stays, though the minor level has already risen.
    if (RaceTechGetStart(race, m->level, &start))
        *ResearchGetRecord(race) = start;
    RaceTechClose();
    TechResultUpdateShips(race);
    CivMinorUpgrade(race);
}

static void _ResearchPostResult(int32_t empire, const char *text, int32_t field)
{
    // The result is filled completely before ResultsAdd hands it over; if none can be made, the
    // message is dropped.
    Result_t *result = ResultsNew(RESULT_TECH, NULL);
    if (result == NULL)
        return;
    TechResultSet(result, empire, text, field);
    ResultsAdd(result);
}

static void _ResearchPostResults(void)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const int32_t slot = _ResearchSlot(e);
        if (slot < 0)
            continue;
        for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
            const int32_t level = _researchRecords[slot].fields[f].level;
            TechTreeRecord_t tech;
            // Levels above the tree have no tech record and are reported through the future flag
            // below instead.
            if (!_researchAdvanced[e][f] || level > TECH_MAX_LEVEL || !TechTreeGet(f, level, &tech))
                continue;
            // Forces an end on the name, so that a full buffer is still a valid string.
            tech.name[TECH_NAME_SIZE - 1] = 0;
            _ResearchPostResult(e, tech.name, f);
        }
        // One message per empire, filed under the combined field, which the loop above does not
        // cover.
        if (_researchAllocations[e].futureReached) {
            char text[TECH_RESULT_TEXT_SIZE];
            // Falls back to an empty text when the lexicon has too few words.
            const char *word = LexiconGetWordCount() > WORD_TECH_FUTURE_LEVEL ? LexiconGetWord(WORD_TECH_FUTURE_LEVEL) : "";
            d_charFormat(text, word, {(int32_t)_researchAllocations[e].futureLevel});
            _ResearchPostResult(e, text, TECH_COMBINED_FIELD);
        }
    }
}

// The ship classes that the empire's techs of this turn make buildable
// replace the classes they supersede in its fleets and starbases.
static void _ResearchRefitObsoleteShips(int32_t empire)
{
    // Works from the results that _ResearchPostResults has just added, so it must run after it.
    GdlList_t *results = ResultsQuery(RESULTS_KEY(empire, RESULT_SUBKIND_ANY, RESULT_TECH, 1u << empire));
    for (const Result_t *result = (const Result_t *)GdlListGetFirst(results); result != NULL;
         result = (const Result_t *)GdlListGetNext(result)) {
        const TechResult_t *data = (const TechResult_t *)result->data;
        if (data == NULL || result->size < sizeof(TechResult_t))
            continue;
        char name[TECH_NAME_SIZE];
        TechUpperName(data->text, name);
        TechHashEntry_t entry;
        TechTreeRecord_t tech;
        // The result carries only text, so the tech is found again by its upper-case name; a text
        // that names no tech is passed over.
        if (!TechHashFind(name, &entry) || entry.kind != TECH_HASH_KIND_TECH || !TechTreeGetByIndex(entry.index, &tech))
            continue;
        ShipClassRecord_t classes[RESEARCH_REFIT_LIMIT];
        const int32_t shipCount = TechResultNewShipClasses(empire, &tech, classes, RESEARCH_REFIT_LIMIT);
        // A count of 15 is refused as well, so at most 14 classes of one tech are refitted.
        if (!GASSERT(shipCount < RESEARCH_REFIT_LIMIT))
            continue;
        for (int32_t i = 0; i < shipCount; i++)
            TechResultRefitShips(empire, &classes[i]);
    }
    ResultsFreeQuery(results);
}

void ResearchTechProcessTurn(void)
{
    if (!_researchAllocated)
        return;
    // Comes first, so that new shares already count in this turn.
    _ResearchApplyOrders();
    _researchAnyAdvance = 0;
    std::memset(_researchAdvanced, 0, sizeof(_researchAdvanced));
    // Only the flag is cleared; futureLevel keeps the last value reached.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        _researchAllocations[e].futureReached = 0;
    // Empires go before the minor races, whose limit uses the highest level raised here.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        _ResearchAdvanceEmpire(e);
    for (int32_t race = RACE_MINOR_FIRST; race < RACE_MAX; race++)
        if (RaceSetHas(&GCurrentGame.racesInGame, race))
            _ResearchAdvanceMinor(race);
    // Only empires set this flag. When just minor races advanced there is nothing to post or
    // refit.
    if (!_researchAnyAdvance)
        return;
    _ResearchPostResults();
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        _ResearchRefitObsoleteShips(e);
}

// ---------------------------------------------------------------------------
// Intelligence operations

// The points an operation of percent moves from one field: round(points x
// percent x 0.01), at most what the field holds.
static uint32_t _ResearchShare(uint32_t points, int32_t percent)
{
    // 30 percent of 250 points is 75. A negative percent gives 0, and one above 100 takes no more
    // than the whole stock, so the subtraction in _ResearchTake cannot wrap.
    const int32_t amount = MathRoundFloat((float)((double)points * (double)percent * 0.01));
    if (amount <= 0)
        return 0;
    return (uint32_t)amount < points ? (uint32_t)amount : points;
}

// Sabotage (thief -1) or theft of field 0-5, or of all six (field 6).
static int32_t _ResearchTake(int32_t thiefId, int32_t victimId, int32_t field, int32_t percent, int32_t *amount)
{
    *amount = 0;
    ResearchFieldEntry_t *victim = ResearchFieldEntries(victimId);
    ResearchFieldEntry_t *thief = thiefId >= 0 ? ResearchFieldEntries(thiefId) : NULL;
    // Both sides are checked before any points move, so a refused operation changes nothing and
    // leaves the amount at 0.
    if (victim == NULL || (thiefId >= 0 && thief == NULL) || field < 0 || field > TECH_COMBINED_FIELD)
        return 0;
    uint32_t shares[RESEARCH_FIELDS] = {};
    int64_t total = 0;
    if (field < RESEARCH_FIELDS) {
        // For one field the limit is on the stock: it needs at least 50 points, however few of
        // them are taken.
        if (victim[field].points < 50)
            return 0;
        shares[field] = _ResearchShare(victim[field].points, percent);
        total = shares[field];
    } else {
        for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
            shares[f] = _ResearchShare(victim[f].points, percent);
            total += shares[f];
        }
        // For all six fields the limit is on the sum taken, which must exceed 50. Six fields of
        // 100 points at 10 percent give 60 and go through; at 8 percent they give 48 and are
        // refused.
        if (total <= 50)
            return 0;
    }
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
        victim[f].points -= shares[f];
        // The thief gets exactly what the victim loses, field by field; sabotage has no thief and
        // the points vanish.
        if (thief != NULL)
            thief[f].points += shares[f];
    }
    *amount = (int32_t)total;
    return 1;
}

int32_t ResearchSabotage(int32_t raceId, int32_t field, int32_t percent, int32_t *amount)
{
    return _ResearchTake(-1, raceId, field, percent, amount);
}

int32_t ResearchSteal(int32_t thiefId, int32_t victimId, int32_t field, int32_t percent, int32_t *amount)
{
    return _ResearchTake(thiefId, victimId, field, percent, amount);
}

// ---------------------------------------------------------------------------
// Standings

static int32_t _ResearchLiveEmpire(int32_t id)
{
    return id >= 0 && id < MAX_EMPIRES && !RACE_DEAD(id) && _ResearchSlot(id) >= 0;
}

int32_t ResearchStanding(int32_t a, int32_t b)
{
    // A dead empire or one without a record compares as 0, the same as a tie.
    if (!_ResearchLiveEmpire(a) || !_ResearchLiveEmpire(b))
        return 0;
    const ResearchFieldEntry_t *fa = _researchRecords[_ResearchSlot(a)].fields;
    const ResearchFieldEntry_t *fb = _researchRecords[_ResearchSlot(b)].fields;
    float sum = 0.0f;
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++) {
        // Unequal levels count as their whole difference and the points are ignored: 5 against 3
        // gives 2.
        if (fa[f].level != fb[f].level) {
            sum = sum + (float)((int32_t)fa[f].level - (int32_t)fb[f].level);
            continue;
        }
        // At equal levels the points count as a share of that level's cost: 600 against 100 at a
        // cost of 1000 adds 0.5. A cost of 0 is skipped, as it would divide by zero.
        const uint32_t cost = ResearchLevelCost(f, fa[f].level);
        if (cost == 0)
            continue;
        const float pa = (float)fa[f].points / (float)cost;
        const float pb = (float)fb[f].points / (float)cost;
        const float difference = pa - pb;
        sum = sum + difference;
    }
    return MathRoundFloat(sum);
}

int32_t ResearchIsBehindRivals(int32_t empireId)
{
    int32_t sum = 0;
    int32_t rivals = 0;
    for (int32_t other = 0; other < MAX_EMPIRES; other++) {
        if (other == empireId || RACE_DEAD(other))
            continue;
        sum += ResearchStanding(empireId, other);
        rivals++;
    }
    if (rivals == 0)
        return 0;
    // Integer division cuts towards zero, so the average must be a full level down: -3 over 4
    // rivals gives 0, not behind, while -4 gives -1.
    return sum / rivals < 0;
}

// ---------------------------------------------------------------------------
// The block "techinfo"

const char *ResearchCheckBlock(const uint8_t *block, int32_t size)
{
    if (block == NULL || size < RESEARCH_BLOCK_INDEX)
        return "it is shorter than its record count";
    const int32_t n = LeRead16(block);
    // The count is checked before it is used in the size formula, and the exact size then keeps
    // the reads below inside the block.
    if (n < RESEARCH_BLOCK_MIN_RECORDS || n > RESEARCH_BLOCK_MAX_RECORDS)
        return "its record count lies outside 5 to 35";
    if (size != RESEARCH_BLOCK_SIZE(n))
        return "its size is not the one its record count gives";
    for (int32_t race = 0; race < RACE_MAX; race++) {
        // The cast brings back the sign of the stored 16-bit value, so a negative slot is
        // recognised.
        const int32_t slot = (int16_t)LeRead16(block + RESEARCH_BLOCK_INDEX + 2 * race);
        if (slot == RESEARCH_NO_SLOT)
            continue;
        if (slot < 0 || slot >= n)
            return "an index entry names no record";
        // ResearchMinor subtracts RACE_MINOR_FIRST from the slot, so such an entry must not get
        // into the tables.
        if (race >= RACE_MINOR_FIRST && slot < RACE_MINOR_FIRST)
            return "a minor race's index entry names an empire's record";
    }
    for (int32_t i = 0; i < n - RACE_MINOR_FIRST; i++) {
        MinorResearch_t minor = {};
        FieldTableDecode(&GMinorResearchTable, block + RESEARCH_BLOCK_MINORS + MINOR_RESEARCH_FILE_SIZE * i, &minor);
        if (minor.level < 0 || minor.level > RESEARCH_MINOR_TOP_LEVEL)
            return "a minor race's level lies outside 0 to 9";
    }
    return NULL;
}

int32_t TechSaveBlock(void)
{
    const int32_t n = _researchCount;
    // With at least RESEARCH_BLOCK_MIN_RECORDS records the number of minor entries below cannot be
    // negative.
    if (!GASSERT(n >= RESEARCH_BLOCK_MIN_RECORDS))
        return 0;
    const int32_t size = RESEARCH_BLOCK_SIZE(n);
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    // Cleared so that bytes no encoder writes have a fixed value in the file.
    std::memset(block, 0, (size_t)size);
    LeWrite16(block, (uint16_t)n);
    for (int32_t race = 0; race < RACE_MAX; race++)
        LeWrite16(block + RESEARCH_BLOCK_INDEX + 2 * race, (uint16_t)_researchIndex[race]);
    FieldTableEncodeArray(&GResearchAllocationTable, _researchAllocations, MAX_EMPIRES,
                          block + RESEARCH_BLOCK_ALLOCATIONS);
    const int32_t minors = n - RACE_MINOR_FIRST;
    // The minor entries come before the records, and their number sets where the records start.
    // TechLoadBlock must step through the block in the same order.
    int32_t at = RESEARCH_BLOCK_MINORS;
    if (_researchMinors != NULL)
        FieldTableEncodeArray(&GMinorResearchTable, _researchMinors, (size_t)minors, block + at);
    at += MINOR_RESEARCH_FILE_SIZE * minors;
    FieldTableEncodeArray(&GResearchRecordTable, _researchRecords, (size_t)n, block + at);
    at += RESEARCH_RECORD_FILE_SIZE * n;
    // Catches a layout that no longer agrees with RESEARCH_BLOCK_SIZE.
    GASSERT(at == size);
    const int32_t written = ArcWriteBlock(block, RESEARCH_BLOCK, size);
    MemoryFree(block);
    return GASSERT(written >= 0);
}

int32_t TechLoadBlock(void)
{
    const int32_t size = ArcGetBlockSize(RESEARCH_BLOCK);
    if (size <= 0)
        return 0;
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    // The block is read and checked in full before the tables are replaced, so a bad one leaves
    // the current research as it was.
    int32_t ok = ArcReadBlock(block, RESEARCH_BLOCK) >= 0 && ResearchCheckBlock(block, size) == NULL;
    const int32_t n = ok ? LeRead16(block) : 0;
    if (ok)
        ok = _ResearchAllocTables(n);
    if (ok) {
        // Count and index make the slots valid, which _ResearchFindHighest needs further down.
        _researchCount = (uint16_t)n;
        for (int32_t race = 0; race < RACE_MAX; race++)
            _researchIndex[race] = (int16_t)LeRead16(block + RESEARCH_BLOCK_INDEX + 2 * race);
        FieldTableDecodeArray(&GResearchAllocationTable, block + RESEARCH_BLOCK_ALLOCATIONS, MAX_EMPIRES,
                              _researchAllocations);
        const int32_t minors = n - RACE_MINOR_FIRST;
        int32_t at = RESEARCH_BLOCK_MINORS;
        if (_researchMinors != NULL)
            FieldTableDecodeArray(&GMinorResearchTable, block + at, (size_t)minors, _researchMinors);
        at += MINOR_RESEARCH_FILE_SIZE * minors;
        FieldTableDecodeArray(&GResearchRecordTable, block + at, (size_t)n, _researchRecords);
        _researchAllocated = 1;
        // Run only after the records are decoded, since the highest level is taken from them.
        _ResearchFindHighest();
        TechResultBuildShipLists();
    }
    // Reached on success and failure alike, so the buffer is freed either way.
    MemoryFree(block);
    return ok;
}
