// The game databases on arbitrary files: every database the start-up and a
// new game's generation read from the resource archive. The first byte of
// the input chooses the database (modulo the table below), the rest is its
// member; the archive also holds the members its loader reads with it (from
// the build's resource archive). The loader runs as the game calls it; a
// database it accepts is then walked through its accessors over every
// argument the game passes them, and freed.
//
// A loader's assertions are its documented refusal of a missing or damaged
// member (every loader here says so in its header), so they are tolerated
// while it loads; after a load only the assertions listed in _fuzzUseTolerated
// are (each a documented failure of an accessor on a file that loaded).
// Anything else - a crash, a sanitizer report, any other assertion - is a
// finding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/buildreq.h"
#include "source/game/building/buildset.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/morale.h"
#include "source/game/empire.h"
#include "source/game/military/mileval.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/game/tech/techdb.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/placement.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tests/fuzz/fuzzgamedb.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// Filled once at start-up with the bytes of each companion named in _fuzzDatabases, keyed by
// member name. Inputs copy from it, so the real archive need not stay open while fuzzing.
std::map<std::string, std::vector<uint8_t>> _fuzzReal;

// While a loader runs: its own assertions (a missing or damaged member).
const FuzzTolerated_t _fuzzLoadTolerated[] = {
    {"dbfile.cpp", FUZZ_TEXT_PREFIX, ""},       {"planet.cpp", FUZZ_TEXT_PREFIX, ""},
    {"planval.cpp", FUZZ_TEXT_PREFIX, ""},      {"edifice.cpp", FUZZ_TEXT_PREFIX, ""},
    {"buildset.cpp", FUZZ_TEXT_PREFIX, ""},     {"techdb.cpp", FUZZ_TEXT_PREFIX, ""},
    {"race.cpp", FUZZ_TEXT_PREFIX, ""},         {"starname.cpp", FUZZ_TEXT_PREFIX, ""},
    {"stellar.cpp", FUZZ_TEXT_PREFIX, ""},      {"placement.cpp", FUZZ_TEXT_PREFIX, ""},
    {"morale.cpp", FUZZ_TEXT_PREFIX, ""},       {"shipclass.cpp", FUZZ_TEXT_PREFIX, ""},
};
// After a load: source/game/planet.h, MajorPlanetCount ends the program
// with "planetNumber>=0" for an empire whose race name no header has.
const FuzzTolerated_t _fuzzUseTolerated[] = {
    {"planet.cpp", FUZZ_TEXT_EXACT, "planetNumber>=0"},
};

// Works on true arrays only; given a pointer, it would divide the pointer's size by an element's
// and yield a wrong count.
#define FUZZ_COUNT(table) ((int)(sizeof(table) / sizeof((table)[0])))

// Goes before the loader in each run function. An accessor called while this list is installed
// would have its assertions forgiven along with the loader's, so _FuzzUsing has to follow before a
// walk begins.
void _FuzzLoading(void) { FuzzInstallAssertHandler(_fuzzLoadTolerated, FUZZ_COUNT(_fuzzLoadTolerated)); }
// Called as soon as the loaders return and before their result is tested, so the narrow list
// covers the walk and the release, also after a refused file.
void _FuzzUsing(void) { FuzzInstallAssertHandler(_fuzzUseTolerated, FUZZ_COUNT(_fuzzUseTolerated)); }

// ---------------------------------------------------------------------------
// The walks

void _FuzzTechHash(void)
{
    // The callers come here only with both the structures and the tech tree loaded. The results of
    // the two finds are ignored and entry is not read, so a name that is not found is as good as
    // one that is.
    TechHashCreate();
    TechHashBuild();
    TechHashEntry_t entry;
    TechHashFind("", &entry);
    TechHashFind("BASIC SCIENCE", &entry);
    TechHashFree();
}

// Reaches the records by two routes, by id and by field and level, and reads each description
// found, so that a bad text reference in an accepted file shows up. The later calls drop their
// results: they only have to return.
void _FuzzEdificeWalk(void)
{
    StructureDef_t def;
    for (int32_t id = 0; id <= MAX_STRUCTURE_ID; id++)
        if (EdificeGet((uint16_t)id, &def))
            FuzzReadText(EdificeDescriptionOf(&def));
    // Each field is asked for its levels 0 to 11. The records of a field and level are taken to
    // lie one after another from the first, so a count of 3 reads first[0] to first[2].
    for (int32_t field = 0; field <= 7; field++) {
        EdificeFieldCount(field);
        for (int32_t level = 0; level <= 11; level++) {
            int32_t count = EdificeCountInField(field, level);
            const StructureDef_t *first = EdificeFirstInField(field, level);
            // Has to come before the loop: a count above 0 with a null first record would
            // otherwise be read through. With a count of 0 a null first record is accepted.
            FuzzCheck(count >= 0 && (count == 0 || first != nullptr), "a counted field and level has records");
            for (int32_t n = 0; n < count; n++)
                FuzzReadText(EdificeDescriptionOf(&first[n]));
        }
    }
    for (int32_t empire = 0; empire <= 5; empire++)
        EdificeEmpireKeepSet(empire);
    for (int32_t type = 0; type < 16; type++)
        for (int32_t level : {0, 5, 10})
            for (int32_t race : {0, 4, 5, 34})
                EdificeBestOfType(type, level, race);
    // The smallest and the largest value of a 32-bit argument, passed directly rather than taken
    // from a record.
    EdificeDescription(0);
    EdificeDescription(0xFFFFFFFFu);
}

// Serves two rows of the table, with either the records or their descriptions as the fuzzed
// member. The structures decide whether there is a walk; the tech tree only adds the hash.
void _FuzzEdifice(void)
{
    _FuzzLoading();
    int32_t ok = EdificeLoad("edifice.bst");
    // The && keeps the tech tree from being loaded when the structures were refused, so tree is 1
    // only if both are there.
    int32_t tree = ok && TechTreeLoad("techtree.tec");
    _FuzzUsing();
    if (ok) {
        _FuzzEdificeWalk();
        if (tree)
            _FuzzTechHash();
    }
    // Both releases run whatever was loaded, so each has to accept a database that is not there.
    // Skipping them on a refusal could carry a half-loaded state into the next input.
    TechTreeFree();
    EdificeFree();
}

void _FuzzBenefits(void)
{
    _FuzzLoading();
    int32_t ok = EdificeBenefitLoad("edifbnft.bst");
    _FuzzUsing();
    if (ok)
        for (int32_t type = -1; type <= 45; type++)
            FuzzReadText(EdificeBenefitText(type));
    EdificeBenefitFree();
}

void _FuzzBuildSets(void)
{
    _FuzzLoading();
    int32_t ok = BuildSetLoad("bldset.bin");
    _FuzzUsing();
    if (ok) {
        for (int32_t set = -1; set <= 5; set++) {
            int32_t count = BuildSetCount(set);
            BuildSetEntry_t entry;
            // Goes one past the end on purpose: with a count of 3, entries 0 to 2 must return 1
            // and entry 3 must return 0. The result is compared with a bool, so any other non-zero
            // value would fail as well.
            for (int32_t n = 0; n <= count; n++)
                FuzzCheck(BuildSetGetEntry(set, n, &entry) == (n < count), "the entries of a set are its count");
        }
    }
    BuildSetFree();
}

void _FuzzCatalogue(void)
{
    _FuzzLoading();
    int32_t ok = PlanetLoadCatalogue(PLANET_CATALOGUE_FILE);
    // Passes null for the count and the probabilities, which this walk does not need;
    // _FuzzEnvironments asks for both. Without the environments the planets are still looked up
    // but not finished.
    int32_t environ = ok && EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr);
    _FuzzUsing();
    if (ok) {
        PlanetCatalogueHeader_t header;
        PlanetCatalogueHeader(&header);
        Planet_t planet;
        // Both ranges start one below zero and run to the count itself, so each has an index
        // outside at either end. The work is the number of climates times the number of planets.
        for (int32_t climate = -1; climate <= PLANET_CLIMATE_COUNT; climate++)
            for (int32_t n = -1; n <= header.count; n++)
                PlanetByClimate(climate, n, &planet);
        for (int32_t n = -1; n <= header.count; n++) {
            if (!PlanetByIndex(n, &planet))
                continue;
            // PlanetByName takes a pointer it may write through, so it gets a copy and
            // PlanetFinish still starts from the planet as PlanetByIndex gave it.
            Planet_t named = planet;
            PlanetByName(&named);
            if (environ)
                PlanetFinish(&planet);
        }
    }
    EnvironFree();
    PlanetFreeCatalogue();
}

void _FuzzEnvironments(void)
{
    _FuzzLoading();
    int16_t count = 0;
    float probabilities[PLANET_CLIMATE_COUNT];
    // The count is not used as the bound of the walk below, which goes over the fixed range of
    // types instead, so a file that states few records is still asked for all of them.
    int32_t ok = EnvironLoad(PLANET_ENVIRON_FILE, &count, probabilities);
    _FuzzUsing();
    if (ok) {
        EnvironRecord_t record;
        for (int32_t type = -1; type <= ENVIRON_TYPE_COUNT; type++)
            EnvironGet(type, &record);
    }
    EnvironFree();
}

void _FuzzMajorPlanets(void)
{
    _FuzzLoading();
    int32_t ok = MajorPlanetsLoad(PLANET_MAJOR_FILE);
    _FuzzUsing();
    if (ok) {
        for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
            // A count of 0 or less is skipped before the cast to size_t, where a negative number
            // would become a huge size.
            int32_t count = MajorPlanetCount(empire);
            if (count <= 0)
                continue;
            FuzzCheck(count <= PLANET_MAX_PER_SYSTEM, "an empire has at most a system's planets");
            // Sized to exactly the count reported, so a copy that writes one record too many
            // leaves the allocation and the address sanitizer can see it.
            std::vector<MajorPlanetRecord_t> planets((size_t)count);
            MajorPlanetsCopy(empire, planets.data());
        }
    }
    MajorPlanetsFree();
}

// Shared by the space and the bonus walks. Each of them loads only its own table, so one of the
// two lookups here always runs without its table and has to cope with that. Every climate and size
// is tried with 4 x 3 = 12 pairs of the last two arguments.
void _FuzzValueLookups(void)
{
    for (int32_t climate = -1; climate <= PLANET_CLIMATE_COUNT; climate++)
        for (int32_t size = -1; size <= PLANET_SIZE_COUNT; size++)
            for (int32_t a : {0, 310, 620, 5})
                for (int32_t b : {0, 310, 620}) {
                    PlanetSpaceMaxPopulation(climate, size, a, b);
                    PlanetBonus(climate, size, a, b);
                }
}

void _FuzzPlanetSpace(void)
{
    _FuzzLoading();
    int32_t ok = PlanetSpaceLoad(PLANET_SPACE_FILE);
    _FuzzUsing();
    if (ok)
        _FuzzValueLookups();
    PlanetSpaceFree();
}

void _FuzzPlanetBonus(void)
{
    _FuzzLoading();
    int32_t ok = PlanetBonusLoad(PLANET_BONUS_FILE);
    _FuzzUsing();
    if (ok)
        _FuzzValueLookups();
    PlanetBonusFree();
}

void _FuzzHabit(void)
{
    // A minor race's value scales by its record.
    RaceSet all;
    // Cleared before the loop so that the set holds exactly the races added, 0 to RACE_MAX - 1.
    RaceSetClear(&all);
    for (int32_t race = 0; race < RACE_MAX; race++)
        RaceSetAdd(&all, race);
    _FuzzLoading();
    int32_t count = 0;
    // The outcome is not looked at: the walk depends on the habit file alone, and the race records
    // come undamaged from the real archive.
    RaceLoad(&all, &count);
    int32_t ok = HabitLoad(HABIT_FILE);
    _FuzzUsing();
    if (ok)
        for (int32_t race = 0; race <= 5; race++)
            for (int32_t atmosphere = 0; atmosphere <= 13; atmosphere++)
                for (int32_t climate = -1; climate <= PLANET_CLIMATE_COUNT; climate++) {
                    HabitGetByte(race, atmosphere, climate);
                    // The mask keeps the fourth argument within 0 to 3 for every climate, also the
                    // one below the range: climate 5 gives 1 and climate -1 gives 3.
                    HabitPlanetValue(race, atmosphere, climate, climate & 3, 100);
                }
    HabitFree();
    RaceFree();
}

void _FuzzPopGrowth(void)
{
    _FuzzLoading();
    int32_t ok = PopGrowthLoad(POP_GROWTH_FILE);
    _FuzzUsing();
    if (ok) {
        int32_t count = PopGrowthGetCount();
        FuzzCheck(count >= 0, "the step count is not negative");
        // With a count of 3 this asks for steps -1 to 4, so the lookups also meet indices on both
        // sides of the steps held.
        for (int32_t i = -1; i <= count + 1; i++) {
            PopGrowthGetRange(i);
            PopGrowthGetPercentage(i);
            PopGrowthGetMultiplierStatus(i);
        }
    }
    PopGrowthFree();
}

void _FuzzTechWalk(void)
{
    TechTreeRecord_t record;
    for (int32_t field = 0; field < TECH_FIELD_COUNT; field++)
        for (int32_t level = 0; level < TECH_LEVEL_COUNT; level++)
            if (TechTreeGet(field, level, &record))
                FuzzReadText(TechTreeRecordDescription(&record));
    // The same records by their running index. Results are ignored, as an index without a record
    // is no failure.
    for (int32_t index = 0; index < TECH_RECORD_COUNT; index++)
        TechTreeGetByIndex(index, &record);
}

void _FuzzTechTree(void)
{
    _FuzzLoading();
    // A chain: the descriptions are loaded only after the tree, and the structures only after
    // both. A refusal of the structures costs just the hash, not the walk.
    int32_t ok = TechTreeLoad("techtree.tec") && TechDescLoad("techdesc.tec");
    int32_t edifice = ok && EdificeLoad("edifice.bst");
    _FuzzUsing();
    if (ok) {
        _FuzzTechWalk();
        if (edifice)
            _FuzzTechHash();
    }
    EdificeFree();
    TechDescFree();
    TechTreeFree();
}

void _FuzzTechFields(void)
{
    _FuzzLoading();
    int32_t ok = TechFieldLoad("tecfield.tec");
    _FuzzUsing();
    if (ok) {
        char name[64];
        for (int32_t id = -1; id <= 20; id++)
            if (TechFieldName(id, name))
                FuzzCheck(std::memchr(name, 0, 40) != nullptr, "a field name is terminated");
    }
    TechFieldFree();
}

void _FuzzRaceTech(void)
{
    _FuzzLoading();
    int32_t ok = RaceTechOpen("racetech.tec");
    _FuzzUsing();
    if (ok) {
        ResearchRecord_t record;
        for (int32_t race = -1; race <= RACE_MAX; race++)
            for (int32_t level = -1; level <= 10; level++)
                RaceTechGetStart(race, level, &record);
    }
    RaceTechClose();
}

void _FuzzRaceWalk(void)
{
    char name[64];
    // Names are asked for beyond the playable records, up to one past MONSTER_RACE_RAIDER;
    // definitions and descriptions only below RACE_MAX.
    for (int32_t race = 0; race <= MONSTER_RACE_RAIDER + 1; race++) {
        RaceName(race);
        RaceGetName(race, name, sizeof(name));
        if (race < RACE_MAX) {
            RaceDef_t def;
            RaceGet(race, &def);
            FuzzReadText(RaceDescription(race));
        }
    }
}

// Both race rows of the table come here. The flag is set when the description file is the fuzzed
// member and adds lookups at offsets that no record supplied.
void _FuzzRaces(int32_t fuzzDescriptions)
{
    RaceSet all;
    RaceSetClear(&all);
    for (int32_t race = 0; race < RACE_MAX; race++)
        RaceSetAdd(&all, race);
    _FuzzLoading();
    int32_t described = RaceDescriptionLoad(RACE_DESCRIPTION_FILE);
    int32_t count = 0;
    RaceLoad(&all, &count);
    _FuzzUsing();
    // The count stands in for a result: if even one of the races asked for is missing, the walk is
    // skipped, because it takes every race below RACE_MAX as present.
    if (count == RACE_MAX)
        _FuzzRaceWalk();
    if (described && fuzzDescriptions)
        for (int32_t offset : {-1, 0, 1, 1000, 1 << 30})
            RaceDescriptionText(offset);
    RaceFree();
    RaceDescriptionFree();
}

// The table's run pointer takes no argument, so these two wrappers fix the flag.
void _FuzzRaceRecords(void) { _FuzzRaces(0); }
void _FuzzRaceDescriptions(void) { _FuzzRaces(1); }

void _FuzzStarNames(void)
{
    _FuzzLoading();
    int32_t ok = StarNameLoad(STARNAME_FILE_NAME);
    _FuzzUsing();
    if (ok) {
        int32_t count = StarNameCount();
        for (int32_t i = -1; i <= count; i++) {
            StarNameIsAvailable(i);
            const char *name = StarNameDraw(i);
            // A null name is allowed only for the two indices outside the list, -1 and count.
            FuzzCheck(i < 0 || i >= count || name != nullptr, "every entry has a name");
        }
        // By now every entry has been drawn once by its index, so these draws also test that a
        // text still comes when the whole list has been asked for.
        for (int32_t draw = 0; draw < 8; draw++)
            FuzzCheck(StarNameDraw(-1) != nullptr, "a draw gives a text");
    }
    StarNameRelease();
}

void _FuzzStellarKinds(void)
{
    _FuzzLoading();
    int32_t count = 0;
    // The table belongs to the caller rather than to the module: it is passed to each call and
    // freed here, and only when there is one.
    StellarKind_t *table = StellarLoadTable("objstruc.smt", &count);
    _FuzzUsing();
    if (table != nullptr) {
        for (int32_t kind = -1; kind <= count; kind++)
            StellarFindKind(table, count, kind);
        for (int32_t draw = 0; draw < 8; draw++) {
            int32_t kind = DrawKind(table, count);
            // A draw may return the count itself: with 4 kinds, 0 to 4 are all accepted. Code that
            // indexes the table with a drawn kind has to rule out the count first.
            FuzzCheck(kind >= 0 && kind <= count, "a drawn kind is an index or the count");
        }
        StellarFreeTable(table);
    }
}

void _FuzzEmpireStyles(void)
{
    _FuzzLoading();
    int32_t ok = EmpireStylesLoad(EMPIRE_STYLE_FILE);
    _FuzzUsing();
    if (ok) {
        char font[EMPIRE_FONT_FILE_NAME_SIZE];
        for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
            EmpireGetStyle(empire);
            for (int32_t size : {9, 15, 20, 28}) {
                EmpireGetFontFileName(empire, font, size);
                // The buffer is not cleared between calls, so this shows that a zero lies within
                // it, not that the latest call wrote it.
                FuzzCheck(std::memchr(font, 0, sizeof(font)) != nullptr, "a font name fits its buffer");
            }
            for (int32_t colour = 0; colour <= 10; colour++)
                EmpireGetPaletteColor(empire, colour);
        }
    }
    EmpireStylesReset();
}

void _FuzzProvinceCounts(void)
{
    int32_t counts[PLACE_CIV_LEVELS];
    _FuzzLoading();
    // The counts go into the caller's array, so there is nothing to release. The array is not
    // initialised and may be read only if the load succeeded.
    if (PlaceLoadProvinceCounts(counts))
        for (int32_t level = 0; level < PLACE_CIV_LEVELS; level++)
            FuzzCheck(counts[level] >= 0 && counts[level] <= 8, "province counts 0 to 8");
    _FuzzUsing();
}

void _FuzzHomeWorths(void)
{
    int32_t worth[RACE_MAX];
    _FuzzLoading();
    if (PlaceLoadHomeWorths(worth))
        for (int32_t race = 0; race < RACE_MAX; race++)
            FuzzCheck(worth[race] >= 0 && worth[race] <= PLACE_HOME_WORTH_MAX, "home worths 0 to the most");
    _FuzzUsing();
}

void _FuzzMorale(void)
{
    _FuzzLoading();
    // No result is tested, so the lookups below run after a refused file too and must give an
    // answer then.
    MoraleLoad();
    _FuzzUsing();
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        for (int32_t event = 0; event < MORALE_MAX_ENTRIES; event++)
            MoraleEventValue(empire, event);
}

// Shared by two rows, neither of which has companions. The archive therefore holds only one of the
// two members, and in every run the other loader meets a missing one. The contents are not walked,
// only loaded and freed.
void _FuzzHeldFiles(void)
{
    _FuzzLoading();
    MilEvalLoad();
    BuildReqDBLoad("aibldreq.bin");
    _FuzzUsing();
    MilEvalFree();
    BuildReqDBFree();
}

void _FuzzShipClassWalk(void)
{
    for (int32_t id = -1; id <= SHIP_CLASS_COUNT; id++) {
        ShipClassRecord_t record;
        ShipTechRecord_t tech;
        if (ShipClassGet(id, &record)) {
            FuzzCheck(record.classId == id, "a class found carries its id");
            FuzzReadText(ShipClassDescription(&record));
            FuzzReadText(ShipClassGetName(id));
        }
        // From here on the calls are made whether or not the class was found, so each accessor has
        // to handle an id without a record, including -1 and SHIP_CLASS_COUNT.
        ShipClassGetTech(id, &tech);
        ShipClassBuildCost(id);
        ShipClassGetRange(id);
        ShipClassGetMove(id);
        ShipClassGetMaxValue(id);
        ShipClassGetCapacity(id);
        char text[256];
        // The role comes from the class data, so a strange value in an accepted file reaches the
        // text functions. The buffer is not initialised, so a text has to be written even for a
        // class that does not exist.
        ShipClassRoleDescription(ShipClassGetRole(id), id, text, (int32_t)sizeof(text));
        FuzzCheck(std::memchr(text, 0, sizeof(text)) != nullptr, "a role text fits its buffer");
        ShipClassRoleName(ShipClassGetRole(id), text, (int32_t)sizeof(text));
        ShipClassRangeName(ShipClassGetRange(id), text, (int32_t)sizeof(text));
    }
    for (int32_t race = -1; race <= SHIP_RACE_COUNT; race++) {
        // The list is the caller's to destroy, and only after the loop, because the records and
        // the step to the next one are reached through it.
        GdlList_t *list = ShipClassListForRace(nullptr, race);
        if (list == nullptr)
            continue;
        for (const ShipTechRecord_t *t = (const ShipTechRecord_t *)GdlListGetFirst(list); t != nullptr;
             t = (const ShipTechRecord_t *)GdlListGetNext(t))
            FuzzCheck(t->race == race, "a race's list holds its own classes");
        GdlListDestroy(list);
    }
}

void _FuzzShipClasses(void)
{
    _FuzzLoading();
    int32_t ok = ShipClassLoadRaces(SHIP_CLASS_RACE_FILE);
    // The call stands to the left of && so that every loader runs even after an earlier refusal;
    // the other way round, a damaged race file would keep the remaining three from being tried.
    // The walk still needs all four.
    ok = ShipClassLoadList(SHIP_CLASS_LIST_FILE) && ok;
    ok = ShipClassLoadTech(SHIP_CLASS_TECH_FILE) && ok;
    ok = ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE) && ok;
    _FuzzUsing();
    if (ok)
        _FuzzShipClassWalk();
    ShipClassFreeDescriptions();
    ShipClassFreeTech();
    ShipClassFreeList();
    ShipClassFreeRaces();
}

// The name file is read at every naming: a damaged one is refused there.
void _FuzzShipNames(void)
{
    _FuzzLoading();
    // The position in each name list outlives an input. Without the reset a result would depend on
    // the inputs before it, and a finding might not repeat from its own file.
    ShipNameReset();
    // Three rounds ask each list for several names, so the second and third start from the state
    // the one before left. The lists -1 and SHIP_NAME_LIST_COUNT lie outside the range.
    for (int32_t round = 0; round < 3; round++)
        for (int32_t list = -1; list <= SHIP_NAME_LIST_COUNT; list++) {
            char name[SHIP_NAME_SIZE];
            ShipNameNext(list, name);
            FuzzCheck(std::memchr(name, 0, sizeof(name)) != nullptr, "a ship name ends within its 40 bytes");
            ShipNameState_t state;
            // The state is checked only if there is one and its pass is not negative; a negative
            // pass makes no promise about start and current here.
            if (ShipNameGetState(list, &state) && state.pass >= 0)
                FuzzCheck(state.start >= 0 && state.current >= 0 && state.pass < SHIP_NAME_PASS_COUNT,
                          "a list's state stays within the list");
        }
    // The states are packed side by side without a header: list 2 starts at 2 *
    // SHIP_NAME_STATE_SIZE. The block must therefore be at least as large as all the lists' states
    // together.
    uint8_t block[SHIP_NAME_BLOCK_SIZE];
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        ShipNameState_t state;
        ShipNameGetState(list, &state);
        FieldTableEncode(&GShipNameStateTable, &state, block + list * SHIP_NAME_STATE_SIZE);
    }
    ShipNameCheckBlock(block, SHIP_NAME_BLOCK_SIZE);
    // Put off to the end, unlike in the other runs, because the file is read during the naming
    // itself.
    _FuzzUsing();
}

// One database: the member the input becomes, the members read with it, and
// its load, walk and release.
struct FuzzDatabase_t {
    const char *member;
    // Taken unchanged from the real archive. A name listed here must exist there, or the program
    // exits at start-up.
    std::vector<const char *> companions;
    // Has to leave nothing loaded that would change the next input's run, and to install the lists
    // of tolerated assertions itself.
    void (*run)(void);
};

// The order of the rows is part of the input format, since the first byte picks a row by its
// remainder: with these 34 rows, byte 36 gives row 2, edifbnft.bst. Adding, removing or moving a
// row changes what saved inputs mean, and GFuzzGameDbMembers has to change in step.
const std::vector<FuzzDatabase_t> _fuzzDatabases = {
    {"edifice.bst", {"edifdesc.bst", "techtree.tec"}, _FuzzEdifice},
    {"edifdesc.bst", {"edifice.bst", "techtree.tec"}, _FuzzEdifice},
    {"edifbnft.bst", {}, _FuzzBenefits},
    {"bldset1.bin", {"bldset2.bin", "bldset3.bin", "bldset4.bin", "bldset5.bin"}, _FuzzBuildSets},
    {"bldset2.bin", {"bldset1.bin", "bldset3.bin", "bldset4.bin", "bldset5.bin"}, _FuzzBuildSets},
    {"bldset3.bin", {"bldset1.bin", "bldset2.bin", "bldset4.bin", "bldset5.bin"}, _FuzzBuildSets},
    {"bldset4.bin", {"bldset1.bin", "bldset2.bin", "bldset3.bin", "bldset5.bin"}, _FuzzBuildSets},
    {"bldset5.bin", {"bldset1.bin", "bldset2.bin", "bldset3.bin", "bldset4.bin"}, _FuzzBuildSets},
    {PLANET_CATALOGUE_FILE, {PLANET_ENVIRON_FILE}, _FuzzCatalogue},
    {PLANET_ENVIRON_FILE, {}, _FuzzEnvironments},
    {PLANET_MAJOR_FILE, {}, _FuzzMajorPlanets},
    {PLANET_SPACE_FILE, {}, _FuzzPlanetSpace},
    {PLANET_BONUS_FILE, {}, _FuzzPlanetBonus},
    {HABIT_FILE, {RACE_RECORD_FILE}, _FuzzHabit},
    {POP_GROWTH_FILE, {}, _FuzzPopGrowth},
    {"techtree.tec", {"techdesc.tec", "edifice.bst", "edifdesc.bst"}, _FuzzTechTree},
    {"techdesc.tec", {"techtree.tec", "edifice.bst", "edifdesc.bst"}, _FuzzTechTree},
    {"tecfield.tec", {}, _FuzzTechFields},
    {"racetech.tec", {}, _FuzzRaceTech},
    {RACE_RECORD_FILE, {RACE_DESCRIPTION_FILE}, _FuzzRaceRecords},
    {RACE_DESCRIPTION_FILE, {RACE_RECORD_FILE}, _FuzzRaceDescriptions},
    {STARNAME_FILE_NAME, {}, _FuzzStarNames},
    {"objstruc.smt", {}, _FuzzStellarKinds},
    {EMPIRE_STYLE_FILE, {}, _FuzzEmpireStyles},
    {PLACE_PROVINCE_FILE, {}, _FuzzProvinceCounts},
    {MORALE_FILE, {}, _FuzzMorale},
    {MILEVAL_FILE, {}, _FuzzHeldFiles},
    {"aibldreq.bin", {}, _FuzzHeldFiles},
    {"shiprace.sst", {"shiplist.sst", "shiptech.sst", "shipdesc.sst"}, _FuzzShipClasses},
    {"shiplist.sst", {"shiprace.sst", "shiptech.sst", "shipdesc.sst"}, _FuzzShipClasses},
    {"shiptech.sst", {"shiprace.sst", "shiplist.sst", "shipdesc.sst"}, _FuzzShipClasses},
    {"shipdesc.sst", {"shiprace.sst", "shiplist.sst", "shiptech.sst"}, _FuzzShipClasses},
    {"shipname.bin", {}, _FuzzShipNames},
    {PLACE_HOME_WORTH_FILE, {}, _FuzzHomeWorths},
};

void _FuzzReadRealMembers(void)
{
    const char *archive = HV_TEST_INSTALL_DIR "/HVVKR.RES";
    if (UnzipOpenArchiveChecked(archive) != 0) {
        std::fprintf(stderr, "fuzz_gamedb: no resource archive %s (build hv_resources)\n", archive);
        std::exit(1);
    }
    LexiconLoad();
    // A member that is a companion in several rows, such as techtree.tec, is read again each time;
    // assign replaces the earlier copy with the same bytes.
    for (const FuzzDatabase_t &db : _fuzzDatabases)
        for (const char *name : db.companions) {
            void *buffer = nullptr;
            int32_t size = 0;
            if (UnzipLoadFile(name, &buffer, &size) != UNZIP_OK) {
                std::fprintf(stderr, "fuzz_gamedb: the resource archive has no %s\n", name);
                std::exit(1);
            }
            // Copied before the buffer is given back, so the map owns its bytes and stays valid
            // after the archive is closed.
            _fuzzReal[name].assign((const uint8_t *)buffer, (const uint8_t *)buffer + size);
            UnzipFreeFile(buffer);
        }
    UnzipCloseArchive();
}

}  // namespace

// Runs once before the inputs. A mismatch in the tables or a missing real member ends the program
// here, rather than letting inputs run against the wrong data.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("gamedb");
    MemoryInit();
    // The seed writer names the seeds after the shared table.
    FuzzCheck(GFuzzGameDbCount == (int)_fuzzDatabases.size(), "the member table matches fuzzgamedb.h");
    for (int i = 0; i < GFuzzGameDbCount; i++)
        FuzzCheck(std::strcmp(GFuzzGameDbMembers[i], _fuzzDatabases[(size_t)i].member) == 0,
                  "the member table matches fuzzgamedb.h");
    // Installed before the real members and the lexicon are read, so that an assertion handler is
    // already in place for that step.
    _FuzzLoading();
    _FuzzReadRealMembers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no byte to choose a database with, and size - 1 below would wrap round to
    // a huge value.
    if (size == 0)
        return 0;
    const FuzzDatabase_t &db = _fuzzDatabases[data[0] % _fuzzDatabases.size()];
    std::vector<FuzzMember_t> fixed;
    for (const char *name : db.companions)
        fixed.push_back({name, _fuzzReal[name]});
    // An input of a single byte is valid and gives the chosen member no content at all. If the
    // archive cannot be set up there is nothing to load, and the input ends here.
    if (!FuzzOpenArchive(fixed, db.member, data + 1, size - 1))
        return 0;
    db.run();
    FuzzTakeToleratedCount();
    return 0;
}
