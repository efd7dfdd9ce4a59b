// Damaged planet and race databases: the planet catalogue, the
// environments, the empires' home planets, the four planet value tables and
// the race records, each cut at its fields, with counts too large and with
// values and references out of their range. Every one is refused at load
// with the loader's text, the member's name and the reason, and nothing of
// it is held after.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "source/game/gamedb.h"
#include "source/universe/placement.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tests/support/dbdamage.h"
#include "tests/support/planetsfixture.h"
#include "tests/support/starsfixture.h"

namespace {

// The tests open their archives under this one name, one after another, so each calls
// PlanetsReleaseAll before it opens the next set of members.
#define DAMAGE_ARCHIVE "planetdamage_test.res"

// A loader of the table: what it needs loaded first, then the load itself
// (1 when the database is held after it).
struct Loader_t {
    // Name of the member in the archive, and the key by which LoaderOf finds the row for a damage
    // case.
    const char *member;
    // The loader's own text, which a refusal reports ahead of the member's name and the reason.
    const char *failText;
    // Gives 1 for a database loaded and held and 0 for a refused one. LoadHomes and LoadRaces add
    // -1 for a preparation that failed, so that it is not taken for a refusal of the member
    // itself.
    std::function<int32_t()> load;
    std::function<int32_t()> held;   // 1 while the database is held
};

// The && turns both answers into one 0 or 1: a loader that reports success but leaves nothing held
// counts as failed too.
int32_t LoadCatalogue() { return PlanetLoadCatalogue(PLANET_CATALOGUE_FILE) && PlanetCatalogueLoaded(); }

int32_t LoadEnvirons() { return EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr) && EnvironLoaded(); }

// The home planets as generation loads them: with the catalogue and the
// race records there to refer to.
int32_t LoadHomes()
{
    // A home planet is looked up by name in the catalogue, so the catalogue has to be there first.
    // Without it a good home planet file would be refused as well.
    if (!PlanetLoadCatalogue(PLANET_CATALOGUE_FILE))
        return -1;
    // The set is cleared before the races are added, so that it holds exactly the races 0 to
    // RACE_MAX - 1.
    RaceSet set;
    RaceSetClear(&set);
    for (int r = 0; r < RACE_MAX; r++)
        RaceSetAdd(&set, r);
    // RaceLoad answers through this count. Starting at 0, it reads as a failure if the load never
    // writes it.
    int32_t count = 0;
    RaceLoad(&set, &count);
    // Fewer races than asked for means that the preparation failed, not the home planets, hence -1
    // and not 0.
    if (count != RACE_MAX)
        return -1;
    return MajorPlanetsLoad(PLANET_MAJOR_FILE) && MajorPlanetsLoaded();
}

// The race records as a new game loads them, with the catalogue and the
// description texts of the start-up there.
int32_t LoadRaces()
{
    // A race record refers to both of these: its home planet key must be in planet.pst and its
    // description offset must lie in the texts of racedesc.rst. Loading the records first would
    // leave nothing to check those references against.
    if (!PlanetLoadCatalogue(PLANET_CATALOGUE_FILE) || !RaceDescriptionLoad(RACE_DESCRIPTION_FILE))
        return -1;
    RaceSet set;
    RaceSetClear(&set);
    for (int r = 0; r < RACE_MAX; r++)
        RaceSetAdd(&set, r);
    int32_t count = 0;
    RaceLoad(&set, &count);
    // Here the race records are themselves under test, so a short count is the refusal and gives
    // 0, where LoadHomes gives -1 for the same count.
    return count == RACE_MAX && RaceRecordsLoaded();
}

// One row per database. The tests run each load from a released state, so a row has to bring in
// whatever its member refers to, as LoadHomes and LoadRaces do. Four tables are probed by a lookup
// instead of a loaded flag. The key of such a probe must have a real value other than the answer
// for an absent table, or TheRealDatabasesLoad would find the table not held.
const Loader_t kLoaders[] = {
    {PLANET_CATALOGUE_FILE, "Cannot retrieve planet binary file\n", LoadCatalogue, PlanetCatalogueLoaded},
    {PLANET_ENVIRON_FILE, "Cannot retrieve environment binary file\n", LoadEnvirons, EnvironLoaded},
    {PLANET_MAJOR_FILE, "Cannot retrieve major empire binary file\n", LoadHomes, MajorPlanetsLoaded},
    // A table that is not held answers 0 (and HABIT_NO_RECORD) to every lookup.
    {PLANET_SPACE_FILE, "Cannot retrieve planet space binary file\n", [] { return PlanetSpaceLoad(PLANET_SPACE_FILE); },
     [] { return (int32_t)(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 310, 310) != 0); }},
    {PLANET_BONUS_FILE, "Cannot retrieve planet bonus binary file\n", [] { return PlanetBonusLoad(PLANET_BONUS_FILE); },
     [] { return (int32_t)(PlanetBonusValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 310, 310) != 0); }},
    {HABIT_FILE, "Cannot retrieve habitability binary file\n", [] { return HabitLoad(HABIT_FILE); },
     [] { return (int32_t)(HabitGetByte(0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN) != HABIT_NO_RECORD); }},
    {POP_GROWTH_FILE, "Cannot retrieve population growth binary file\n", [] { return PopGrowthLoad(POP_GROWTH_FILE); },
     [] { return (int32_t)(PopGrowthGetCount() > 0); }},
    {RACE_RECORD_FILE, "Cannot retrieve race binary file\n", LoadRaces, RaceRecordsLoaded},
};

// Searches the rows by the text of the name, not by its address. A member without a row fails the
// running test but still needs a reference to return, so the first row is handed back.
const Loader_t &LoaderOf(const char *member)
{
    for (const Loader_t &l : kLoaders)
        if (std::strcmp(l.member, member) == 0)
            return l;
    // ADD_FAILURE lets the function go on to its return. The ASSERT macros return without a value
    // and so cannot be used in a function that returns one.
    ADD_FAILURE() << "no loader of " << member;
    return kLoaders[0];
}

// Offsets of the catalogue.
#define CAT_GROUP(c) (8 + 8 * (c))
// Record 0 begins right after the 260-byte header. Within a record the damages below write the
// size class at byte 56, the climate at 72 and the atmosphere at 73. In the header each climate
// group takes 8 bytes from byte 8 on, with a 16-bit record count first and a 32-bit start 4 bytes
// later; the start of group 2 is therefore at 8 + 16 + 4 = 28.
#define CAT_RECORD(n) (PLANET_CATALOGUE_HEADER_SIZE + PLANET_RECORD_SIZE * (n))
// Of the race records.
#define RACE_AT(r) (RACE_FILE_HEADER_SIZE + RACE_RECORD_SIZE * (r))
// Of the environments.
#define ENV_RECORD(t) (ENVIRON_RECORDS_OFFSET + ENVIRON_RECORD_SIZE * (t))

// A 32-bit word made larger by delta.
DbDamageEdit_t Add32(size_t offset, int32_t delta)
{
    // The edit runs long after Add32 has returned, so the offset and the delta are captured by
    // value.
    return [offset, delta](std::vector<uint8_t> *image) {
        // Reads, adds as signed and writes back in little-endian order, so a negative delta works
        // too. The length is not looked at: the image must hold four bytes from the offset on.
        LeWrite32(image->data() + offset, (uint32_t)((int32_t)LeRead32(image->data() + offset) + delta));
    };
}

// A text put over a field.
DbDamageEdit_t Text(size_t offset, size_t size, const char *text)
{
    // The pointer is captured, not the characters, so the text must live as long as the edit. The
    // callers pass string literals, which do.
    return [offset, size, text](std::vector<uint8_t> *image) {
        // Clearing the whole field first removes the rest of a longer old name and supplies the
        // ending zero, since the copy below leaves the terminator out. The text must therefore be
        // shorter than the field.
        std::memset(image->data() + offset, 0, size);
        std::memcpy(image->data() + offset, text, std::strlen(text));
    };
}

// A row gives a label, the member, the edit and a part of the expected reason. Offsets are those
// of the real file, as each edit gets a fresh copy. Many values sit just outside a limit: climates
// run from 0 to 7, atmospheres from 8 to 12 and size classes from 0 to 2, so 8, 7, 13 and 3 are
// tried. Counts are read as signed, which makes 0x8000 a count below zero. The count of group 7 is
// the one lowered because no later group's start depends on it, which leaves only the total wrong.
const DbDamage_t kDamage[] = {
    // "planet.pst": the header, the climate groups, the records.
    {"the catalogue empty", PLANET_CATALOGUE_FILE, DbDamageCut(0), "shorter than its 260-byte header"},
    {"the catalogue cut after its count", PLANET_CATALOGUE_FILE, DbDamageCut(2), "shorter than its 260-byte header"},
    {"the catalogue cut inside its climate groups", PLANET_CATALOGUE_FILE, DbDamageCut(CAT_GROUP(3) + 2),
     "shorter than its 260-byte header"},
    {"the catalogue cut inside its reserved bytes", PLANET_CATALOGUE_FILE, DbDamageCut(259),
     "shorter than its 260-byte header"},
    {"the catalogue cut after its header", PLANET_CATALOGUE_FILE, DbDamageCut(260), "records need"},
    {"the catalogue cut inside a record's name", PLANET_CATALOGUE_FILE, DbDamageCutBy(PLANET_RECORD_SIZE - 10),
     "records need"},
    {"the catalogue cut inside a record's climate", PLANET_CATALOGUE_FILE, DbDamageCutBy(4), "records need"},
    {"the catalogue a byte long", PLANET_CATALOGUE_FILE, DbDamageAppend(1), "records need"},
    {"the catalogue counting one record too many", PLANET_CATALOGUE_FILE, DbDamageAdd16(0, 1), "records need"},
    {"the catalogue counting no record", PLANET_CATALOGUE_FILE, DbDamageWrite16(0, 0), "holds no planet"},
    {"the catalogue counting below zero", PLANET_CATALOGUE_FILE, DbDamageWrite16(0, 0x8000), "holds no planet"},
    {"a climate group starting past its place", PLANET_CATALOGUE_FILE, Add32(CAT_GROUP(2) + 4, 1), "climate 2: "},
    {"a climate group starting far outside", PLANET_CATALOGUE_FILE, DbDamageWrite32(CAT_GROUP(1) + 4, 0x7FFFFFFF),
     "climate 1: "},
    {"a climate group of -1 records", PLANET_CATALOGUE_FILE, DbDamageWrite16(CAT_GROUP(4), 0xFFFF),
     "climate 4: -1 records"},
    {"the climate groups holding fewer records", PLANET_CATALOGUE_FILE, DbDamageAdd16(CAT_GROUP(7), -1),
     "the header counts"},
    {"a record in another climate's group", PLANET_CATALOGUE_FILE, DbDamageWrite8(CAT_RECORD(0) + 72, 5),
     "record 0 (climate group 0)"},
    {"a climate out of range", PLANET_CATALOGUE_FILE, DbDamageWrite8(CAT_RECORD(0) + 72, 200),
     "record 0 (climate group 0)"},
    {"an atmosphere out of range", PLANET_CATALOGUE_FILE, DbDamageWrite8(CAT_RECORD(1) + 73, 13), "record 1 "},
    {"an atmosphere below the first", PLANET_CATALOGUE_FILE, DbDamageWrite8(CAT_RECORD(1) + 73, 7), "record 1 "},
    {"a size class out of range", PLANET_CATALOGUE_FILE, DbDamageWrite8(CAT_RECORD(2) + 56, 3), "record 2 "},
    {"a planet name without its end", PLANET_CATALOGUE_FILE, DbDamageFill(CAT_RECORD(3), PLANET_NAME_SIZE, 'x'),
     "record 3 "},
    {"an animation name without its end", PLANET_CATALOGUE_FILE,
     DbDamageFill(CAT_RECORD(3) + PLANET_NAME_SIZE, PLANET_ANIMATION_SIZE, 'x'), "record 3 "},

    // "environ.est".
    {"the environments empty", PLANET_ENVIRON_FILE, DbDamageCut(0), "shorter than its 130-byte header"},
    {"the environments cut inside the probabilities", PLANET_ENVIRON_FILE, DbDamageCut(20),
     "shorter than its 130-byte header"},
    {"the environments cut after the header", PLANET_ENVIRON_FILE, DbDamageCut(ENVIRON_RECORDS_OFFSET),
     "records need"},
    {"the environments cut inside a record's type", PLANET_ENVIRON_FILE, DbDamageCutBy(17), "records need"},
    {"the environments a byte long", PLANET_ENVIRON_FILE, DbDamageAppend(1), "records need"},
    {"the environments counting one too many", PLANET_ENVIRON_FILE, DbDamageAdd16(0, 1), "records need"},
    {"fewer environment types than the game's", PLANET_ENVIRON_FILE, DbDamageWrite16(0, 12),
     "12 environment types, the game needs 13"},
    {"a negative environment count", PLANET_ENVIRON_FILE, DbDamageWrite16(0, 0xFFF0),
     "environment types, the game needs 13"},
    {"an environment name without its end", PLANET_ENVIRON_FILE, DbDamageFill(ENV_RECORD(3), ENVIRON_NAME_SIZE, 'x'),
     "environment 3: the name is not ended"},

    // "meplanet.bin": headers and planets, and what they refer to.
    {"the home planets empty", PLANET_MAJOR_FILE, DbDamageCut(0), "not a whole number of 88-byte records"},
    {"the home planets cut inside a header's count", PLANET_MAJOR_FILE, DbDamageCut(86),
     "not a whole number of 88-byte records"},
    {"the home planets cut inside the last planet", PLANET_MAJOR_FILE, DbDamageCutBy(1),
     "not a whole number of 88-byte records"},
    {"the home planets cut by a record", PLANET_MAJOR_FILE, DbDamageCutBy(MAJOR_RECORD_SIZE),
     "not a header of 1 to 7 planets that the file holds"},
    {"the home planets a half record long", PLANET_MAJOR_FILE, DbDamageAppend(44),
     "not a whole number of 88-byte records"},
    {"a header of no planets", PLANET_MAJOR_FILE, DbDamageWrite32(84, 0), "record 0: not a header"},
    {"a header of eight planets", PLANET_MAJOR_FILE, DbDamageWrite32(84, 8), "record 0: not a header"},
    {"a header of more planets than the file holds", PLANET_MAJOR_FILE, DbDamageWrite32(84, 0x7FFFFFFF),
     "record 0: not a header"},
    {"a header name without its end", PLANET_MAJOR_FILE, DbDamageFill(0, MAJOR_NAME_SIZE, 'x'),
     "record 0: not a header"},
    {"a planet name without its end", PLANET_MAJOR_FILE, DbDamageFill(MAJOR_RECORD_SIZE, MAJOR_NAME_SIZE, 'x'),
     "record 1: the planet name is not ended"},
    {"a planet the catalogue does not hold", PLANET_MAJOR_FILE, Text(MAJOR_RECORD_SIZE, MAJOR_NAME_SIZE, "Nowhere"),
     "record 1: the planet \"Nowhere\" of "},
    {"a planet without a name", PLANET_MAJOR_FILE, DbDamageFill(MAJOR_RECORD_SIZE, MAJOR_NAME_SIZE, 0),
     "is not in planet.pst"},
    {"an empire without its header", PLANET_MAJOR_FILE, Text(0, MAJOR_NAME_SIZE, "Nobody"), "no header for empire 0"},

    // The value tables.
    {"the space table empty", PLANET_SPACE_FILE, DbDamageCut(0), "the table is empty"},
    {"the space table cut inside a value", PLANET_SPACE_FILE, DbDamageCutBy(2), "not a whole number of 40-byte"},
    {"the space table a byte long", PLANET_SPACE_FILE, DbDamageAppend(1), "not a whole number of 40-byte"},
    {"a space record of climate 8", PLANET_SPACE_FILE, DbDamageWrite8(40, 8), "record 1: climate 8"},
    {"a space record of size class 3", PLANET_SPACE_FILE, DbDamageWrite8(41, 3), "size class 3 out of range"},
    {"the bonus table empty", PLANET_BONUS_FILE, DbDamageCut(0), "the table is empty"},
    {"the bonus table cut inside its first record", PLANET_BONUS_FILE, DbDamageCut(4), "not a whole number of 40-byte"},
    {"a bonus record of climate 255", PLANET_BONUS_FILE, DbDamageWrite8(0, 255), "record 0: climate 255"},
    {"the habitability table empty", HABIT_FILE, DbDamageCut(0), "the table is empty"},
    {"the habitability table cut inside a record", HABIT_FILE, DbDamageCutBy(3), "not a whole number of 8-byte"},
    {"a habitability record of climate 8", HABIT_FILE, DbDamageWrite8(8, 8), "record 1: climate 8"},
    {"a habitability record of atmosphere 7", HABIT_FILE, DbDamageWrite8(1, 7), "atmosphere 7 out of range"},
    {"a habitability record of atmosphere 13", HABIT_FILE, DbDamageWrite8(1, 13), "atmosphere 13 out of range"},
    {"the growth table empty", POP_GROWTH_FILE, DbDamageCut(0), "the table is empty"},
    {"the growth table cut inside its percentage", POP_GROWTH_FILE, DbDamageCutBy(6), "not a whole number of 12-byte"},
    {"a growth step ending where it begins", POP_GROWTH_FILE, [](std::vector<uint8_t> *d) {
         // Bytes 0 and 2 of a 12-byte step hold the populations at which it begins and ends.
         // Copying the first over the second makes a step that covers nothing, whatever the real
         // file begins with.
         LeWrite16(d->data() + 2, LeRead16(d->data()));
     }, "step 0: population"},
    {"a growth step of a negative population", POP_GROWTH_FILE, DbDamageWrite16(0, 0xFFFF), "step 0: population -1"},
    {"a gap between growth steps", POP_GROWTH_FILE, DbDamageAdd16(12, 1), "step 1 begins at"},

    // "race.rst".
    {"the race records empty", RACE_RECORD_FILE, DbDamageCut(0), "does not correspond to max # of races"},
    {"the race records cut inside the count", RACE_RECORD_FILE, DbDamageCut(1), "does not correspond"},
    {"the race records cut after the count", RACE_RECORD_FILE, DbDamageCut(2), "does not correspond"},
    {"the race records cut inside the last name", RACE_RECORD_FILE, DbDamageCutBy(RACE_RECORD_SIZE - 10),
     "does not correspond"},
    {"the race records cut by a byte", RACE_RECORD_FILE, DbDamageCutBy(1), "does not correspond"},
    {"the race records a byte long", RACE_RECORD_FILE, DbDamageAppend(1), "does not correspond"},
    {"the race records counting 34", RACE_RECORD_FILE, DbDamageWrite16(0, 34), "does not correspond"},
    {"the race records counting 36", RACE_RECORD_FILE, DbDamageWrite16(0, 36), "does not correspond"},
    {"a race's home planet not in the catalogue", RACE_RECORD_FILE, DbDamageWrite16(RACE_AT(7) + 64, 0x7FFF),
     "race 7: its home planet key 32767 is no planet of planet.pst"},
    {"a race's description outside its texts", RACE_RECORD_FILE, DbDamageWrite32(RACE_AT(3) + 60, 0x7FFFFFFF),
     "race 3: its description (at 2147483647) is no text of racedesc.rst"},
    {"a race's description before its texts", RACE_RECORD_FILE, DbDamageWrite32(RACE_AT(30) + 60, 0xFFFFFFFF),
     "race 30: its description (at -1)"},
};

// Gives each test a fresh memory system and no database loaded. The tests that loop over several
// archives release between rounds themselves, as SetUp and TearDown run once per test and not once
// per case.
class PlanetDamage : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any load, as the counterpart of the MemoryShutdown that ends the test.
        MemoryInit();
        // Clears the assert handler, so that a test does not run with one set by an earlier test.
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        // The databases are released while the memory system is still up. This also runs after a
        // failed ASSERT has left a test in mid-loop, with an archive open and tables loaded.
        PlanetsReleaseAll();
        MemoryShutdown();
    }
};

// The control for the damage tests: the untouched files load without a single report, so a refusal
// in the other tests comes from the edit and not from the file or the loader's preparation.
TEST_F(PlanetDamage, TheRealDatabasesLoad)
{
    ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, PlanetsRealMembers()));
    for (const Loader_t &l : kLoaders) {
        SCOPED_TRACE(l.member);
        // A new recorder each round, so that a report from one loader is not counted against the
        // next.
        DbDamageRecorder recorder;
        EXPECT_EQ(l.load(), 1);
        EXPECT_EQ(l.held(), 1);
        // The streamed text is evaluated only when the expectation fails, that is when there is a
        // report, so front() is not called on an empty list.
        EXPECT_TRUE(recorder.All().empty()) << recorder.All().front();
        // Releasing and opening again makes each loader start with nothing loaded. Otherwise the
        // catalogue left by the first row would hide a later row that forgot to load it. The
        // archive opened in the last round is left to TearDown.
        PlanetsReleaseAll();
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, PlanetsRealMembers()));
    }
}

// Each case edits one real member, packs it with the others, runs its loader under a recorder,
// checks the report and then checks that nothing stayed loaded. The label is put into the failure
// messages, since many cases share a member and a reason.
TEST_F(PlanetDamage, EveryDamageIsRefusedAtLoadWithItsNameAndReason)
{
    for (const DbDamage_t &c : kDamage) {
        // A fresh copy for each case, so that edits do not add up.
        std::vector<uint8_t> image = PlanetsRealMember(c.member);
        c.damage(&image);
        // Only the damaged member is replaced. What LoadHomes and LoadRaces load first stays real,
        // so they get past their preparation to the file under test.
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, PlanetsMembersWith({{c.member, &image}}))) << c.what;
        const Loader_t &loader = LoaderOf(c.member);
        int32_t result;
        {
            // The recorder lives for the load and its check alone; the held probe and the release
            // below run after it is gone.
            DbDamageRecorder recorder;
            result = loader.load();
            // Takes the case for its label, member and reason, and the loader's text from the row,
            // since the text depends on the member and not on the damage.
            DbDamageExpectRefused(c, result, recorder, loader.failText);
        }
        // Nothing of the refused file is held.
        EXPECT_EQ(loader.held(), 0) << c.what;
        // Needed before the next case: the value tables keep what a first load gave them, so a
        // table left behind would keep the next damaged file from being read.
        PlanetsReleaseAll();
    }
}

// A missing member is refused as a damaged one is, with its name and the
// archive's reason (the race records alone may be absent: a game without
// them holds none).
TEST_F(PlanetDamage, AMissingMemberIsRefusedWithItsName)
{
    for (const Loader_t &l : kLoaders) {
        if (std::strcmp(l.member, RACE_RECORD_FILE) == 0)
            continue;
        SCOPED_TRACE(l.member);
        // A null image leaves the member out of the archive, where a pointer to bytes would
        // replace it.
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, PlanetsMembersWith({{l.member, nullptr}})));
        DbDamageRecorder recorder;
        // A case made by hand, for the sake of the shared check. Its edit is null because there is
        // no image to change, and this test does not call it.
        DbDamage_t c = {"missing", l.member, nullptr, "the resource archive holds no such member"};
        DbDamageExpectRefused(c, l.load(), recorder, l.failText);
        PlanetsReleaseAll();
    }
}

// The start-up looks at the databases a new game reads, through their own
// loaders, and keeps none of them: a damaged one ends the start-up, not the
// first new game.
TEST_F(PlanetDamage, TheStartUpRefusesWhatANewGameWouldRead)
{
    // The star tables are added to the list because GameCheckNewGameDatabases reads them as well,
    // as two of the cases below show.
    std::vector<ResMember_t> members = PlanetsRealMembers();
    for (const char *name : {STELLAR_TABLE_FILE_NAME, STARNAME_FILE_NAME})
        members.push_back(ResMember_t{name, StarsMemberData(name)});
    // The state in which the check runs: the start-up holds the catalogue and the description
    // texts, to which the home planets and the race records refer.
    auto withStartUp = [] {
        return PlanetLoadCatalogue(PLANET_CATALOGUE_FILE) && RaceDescriptionLoad(RACE_DESCRIPTION_FILE);
    };

    // First the undamaged run, which must report nothing; the damaged runs below then differ from
    // it by one member each.
    ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, members));
    ASSERT_TRUE(withStartUp());
    {
        DbDamageRecorder recorder;
        GameCheckNewGameDatabases();
        EXPECT_TRUE(recorder.All().empty()) << recorder.All().front();
    }
    // The check loads through the real loaders, so these would answer 1 if it forgot to release
    // what it had read.
    EXPECT_EQ(RaceRecordsLoaded(), 0);
    EXPECT_EQ(MajorPlanetsLoaded(), 0);
    EXPECT_EQ(EnvironLoaded(), 0);
    EXPECT_EQ(StarNameIsLoaded(), 0);
    // The catalogue was loaded by withStartUp and not by the check, so it has to survive the
    // check's clean-up.
    EXPECT_EQ(PlanetCatalogueLoaded(), 1);
    PlanetsReleaseAll();

    // The expected text is looked for anywhere in the report. Where it starts with the loader's
    // text, the newline and the member's name after it fix the order of the parts as well.
    struct Case {
        const char *member;
        DbDamageEdit_t damage;
        const char *expected;
    } cases[] = {
        {PLANET_MAJOR_FILE, Text(0, MAJOR_NAME_SIZE, "Nobody"),
         "Cannot retrieve major empire binary file\nmeplanet.bin: no header for empire 0"},
        {PLANET_MAJOR_FILE, Text(MAJOR_RECORD_SIZE, MAJOR_NAME_SIZE, "Nowhere"),
         "Cannot retrieve major empire binary file\nmeplanet.bin: record 1: the planet \"Nowhere\""},
        {PLANET_ENVIRON_FILE, DbDamageCutBy(1), "Cannot retrieve environment binary file\nenviron.est: "},
        {RACE_RECORD_FILE, DbDamageWrite16(RACE_AT(12) + 64, 0x7FFF), "race.rst: race 12: its home planet key"},
        {STELLAR_TABLE_FILE_NAME,
         [](std::vector<uint8_t> *d) {
             // The count goes down to 11 and 24 bytes leave the end with it, so that the report is
             // about the number of kinds and not about a length that does not fit the count.
             LeWrite16(d->data(), 11);
             d->resize(d->size() - 24);
         },
         "objstruc.smt: Damaged stellar object table: 11 kinds"},
        {STARNAME_FILE_NAME, DbDamageAppend(1), "starname.bin: Damaged star name file"},
        {PLACE_PROVINCE_FILE, DbDamageWrite32(4, 99), "meprvnum.bin: level 1: 99 provinces"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // A copy of the list, so that the damage of one case does not reach the next.
        std::vector<ResMember_t> damaged = members;
        // Finds the member by name. If a case named one that is not in the list, nothing would be
        // damaged and the count of reports below would fail.
        for (ResMember_t &m : damaged)
            if (m.name == c.member)
                c.damage(&m.data);
        ASSERT_TRUE(PlanetsOpenArchive(DAMAGE_ARCHIVE, damaged));
        // Must still succeed, as no case damages the two files that it reads.
        ASSERT_TRUE(withStartUp());
        {
            DbDamageRecorder recorder;
            GameCheckNewGameDatabases();
            // Exactly one report: the check must find the damage and must not go on to report it
            // twice. This is an ASSERT because the next line reads element 0.
            ASSERT_EQ(recorder.All().size(), 1u);
            EXPECT_NE(recorder.All()[0].find(c.expected), std::string::npos) << recorder.All()[0];
        }
        // The databases read before the damaged one must be released too, although the check ended
        // early.
        EXPECT_EQ(RaceRecordsLoaded(), 0);
        EXPECT_EQ(MajorPlanetsLoaded(), 0);
        PlanetsReleaseAll();
        // The star names have a release call of their own. The loop does not check
        // StarNameIsLoaded as the undamaged run does, so they are released here before the next
        // case.
        StarNameRelease();
    }
}

}  // namespace
