// The ship class database as the game reads it: the build's classes loaded
// and compared with their sources, the lookups, race lists and texts, and
// the refusals of damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "platform/os/osbytes.h"
#include "source/game/military/shipclass.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "tests/support/dbdamage.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/shipcompile.h"

namespace {

// RealMembers() reads these four by name and keeps the names as the keys of its map, so Open() and
// the damage table can pick a member by the same constants.
const char *const kShipMembers[] = {SHIP_CLASS_LIST_FILE, SHIP_CLASS_TECH_FILE, SHIP_CLASS_RACE_FILE,
                                    SHIP_CLASS_DESC_FILE};

// The four members of the build's archive.
std::map<std::string, std::vector<uint8_t>> RealMembers()
{
    std::map<std::string, std::vector<uint8_t>> out;
    EXPECT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    for (const char *name : kShipMembers) {
        void *buffer = nullptr;
        int32_t size = 0;
        EXPECT_EQ(UnzipLoadFile(name, &buffer, &size), UNZIP_OK) << name;
        // A member that fails to load is left out of the map after the failed expectation. The
        // bytes are copied because the buffer goes back to the archive code right away.
        if (buffer != nullptr) {
            out[name].assign((const uint8_t *)buffer, (const uint8_t *)buffer + size);
            UnzipFreeFile(buffer);
        }
    }
    // Closing here leaves no archive open, so the tests that follow can open their own.
    UnzipCloseArchive();
    return out;
}

// The classes as data/ships/classes.txt defines them, by id.
std::vector<ShipClassDef_t> SourceClasses()
{
    // The source goes through the same parser as the build uses: text, then a source file, then
    // class definitions. The steps add to a shared list of errors, and each one's result is
    // checked on its own.
    std::string text;
    std::vector<std::string> errors;
    EXPECT_EQ(SrcReadWhole(HV_DATA_DIR "/ships/classes.txt", "classes.txt", &text, &errors), 1);
    SrcFile_t file;
    EXPECT_EQ(SrcFileFromText("classes.txt", text, &file, &errors), 1);
    std::vector<ShipClassDef_t> classes;
    EXPECT_EQ(ShipParseClasses(file, &classes, &errors), 1);
    // The definitions are filed by their id, so their order in the text does not matter and the
    // tests can index the result directly.
    std::vector<ShipClassDef_t> byId(SHIP_CLASS_COUNT);
    for (const ShipClassDef_t &c : classes)
        byId[(size_t)c.record.classId] = c;
    return byId;
}

void LoadAll()
{
    // The list has to come before the descriptions, whose loader refuses to work without the
    // classes. A failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
    ASSERT_EQ(ShipClassLoadTech(SHIP_CLASS_TECH_FILE), 1);
    ASSERT_EQ(ShipClassLoadRaces(SHIP_CLASS_RACE_FILE), 1);
    ASSERT_EQ(ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE), 1);
}

void FreeAll()
{
    // The tests also call this after a refused load and again from TearDown(), so each of the four
    // calls has to cope with nothing being loaded.
    ShipClassFreeDescriptions();
    ShipClassFreeTech();
    ShipClassFreeList();
    ShipClassFreeRaces();
}

// The build's archive, with its dictionary, and the database loaded.
class ShipClassDb : public ::testing::Test {
protected:
    // Runs once for the suite. The archive is opened first, because the dictionary and the
    // database are both read from it, and it stays open until the suite ends. The tests share the
    // loaded data and only read it.
    static void SetUpTestSuite()
    {
        MemoryInit();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        LexiconLoad();
        LoadAll();
    }
    static void TearDownTestSuite()
    {
        FreeAll();
        LexiconFree();
        UnzipCloseArchive();
    }
};

TEST_F(ShipClassDb, EveryRecordIsItsSourceRoundTripped)
{
    const std::vector<ShipClassDef_t> source = SourceClasses();
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        SCOPED_TRACE(id);
        ShipClassRecord_t record;
        ShipTechRecord_t tech;
        // Both records are copied out to the caller, so the test can compare them byte by byte
        // with the definitions parsed from the source.
        ASSERT_EQ(ShipClassGet(id, &record), 1);
        ASSERT_EQ(ShipClassGetTech(id, &tech), 1);
        ShipClassRecord_t expected = source[(size_t)id].record;
        // The one value the builder adds: where the description lies.
        expected.descOffset = record.descOffset;
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0) << record.name;
        EXPECT_EQ(std::memcmp(&tech, &source[(size_t)id].tech, sizeof(tech)), 0) << record.name;
        // The offset was taken over from the loaded record above and so was not compared. This
        // line tests it indirectly: a wrong offset would lead to some other text than the
        // source's.
        EXPECT_STREQ(ShipClassDescription(&record), source[(size_t)id].description.c_str());
        EXPECT_STREQ(ShipClassGetName(id), source[(size_t)id].record.name);
        // The accessors read the same record.
        EXPECT_EQ(ShipClassBuildCost(id), record.buildCost);
        EXPECT_EQ(ShipClassGetRole(id), record.role);
        // The doubles of the 4-packed record are read out before comparing.
        const double range = record.rangeClass, move = record.move;
        EXPECT_EQ(ShipClassGetRange(id), range);
        EXPECT_EQ(ShipClassGetMove(id), move);
        // In spite of its name, this accessor returns the scan range.
        EXPECT_EQ(ShipClassGetMaxValue(id), record.scanRange);
        EXPECT_EQ(ShipClassGetCapacity(id), record.capacity);
    }
}

TEST_F(ShipClassDb, IdsOutsideTheTableFindNothing)
{
    // The table has 125 classes, so 125 is the first id past the end; -1 and the largest 32-bit
    // value test both signs.
    for (int32_t id : {-1, 125, 255, 0x7FFFFFFF}) {
        SCOPED_TRACE(id);
        ShipClassRecord_t record;
        // The pattern is there to show writes: if a failed lookup touched the record, its id would
        // no longer read 0x5A5A.
        std::memset(&record, 0x5A, sizeof(record));
        ShipTechRecord_t tech;
        std::memset(&tech, 0x5A, sizeof(tech));
        EXPECT_EQ(ShipClassGet(id, &record), 0);
        EXPECT_EQ(ShipClassGetTech(id, &tech), 0);
        EXPECT_EQ(record.classId, 0x5A5A) << "out is left alone";
        EXPECT_EQ(tech.classId, 0x5A5A);
        EXPECT_EQ(ShipClassBuildCost(id), 0);
        EXPECT_EQ(ShipClassGetRole(id), 0);
        EXPECT_EQ(ShipClassGetRange(id), 0.0);
        EXPECT_EQ(ShipClassGetMove(id), 0.0);
        EXPECT_EQ(ShipClassGetMaxValue(id), 0);
        EXPECT_EQ(ShipClassGetCapacity(id), 0);
        // An unknown id gives an empty string, not a null pointer, so the result can be printed
        // without a check.
        EXPECT_STREQ(ShipClassGetName(id), "");
    }
}

// Every race's list holds its classes from its first one, in id order; a
// race without ships and ids of 35 and above give none.
TEST_F(ShipClassDb, RaceListsWalkEachRacesClasses)
{
    int32_t total = 0;
    for (int32_t race = 0; race < SHIP_RACE_COUNT; race++) {
        SCOPED_TRACE(race);
        // The expected ids come from a scan of all tech records, without the race index, so a
        // wrong entry in the index cannot hide itself.
        std::vector<int32_t> expected;
        for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
            ShipTechRecord_t tech;
            ASSERT_EQ(ShipClassGetTech(id, &tech), 1);
            if (tech.race == race)
                expected.push_back(id);
        }
        GdlList_t *list = ShipClassListForRace(nullptr, race);
        // A race without ships is told by a null list and a first class of -1, not by an empty
        // list.
        if (expected.empty()) {
            EXPECT_EQ(list, nullptr);
            EXPECT_EQ(ShipClassFirstOfRace(race), -1);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ShipClassFirstOfRace(race), expected[0]);
        std::vector<int32_t> got;
        for (const ShipTechRecord_t *t = (const ShipTechRecord_t *)GdlListGetFirst(list); t != nullptr;
             t = (const ShipTechRecord_t *)GdlListGetNext(t)) {
            EXPECT_EQ(t->race, race);
            got.push_back(t->classId);
        }
        EXPECT_EQ(got, expected);
        total += (int32_t)got.size();
        // A list made by the call belongs to the caller, who has to destroy it.
        GdlListDestroy(list);
    }
    // The lists of the 35 races hold 115 of the 125 classes; the other ten carry a race number
    // outside that range and appear in no list.
    EXPECT_EQ(total, 115) << "every class but the monsters' is some race's";
    for (int32_t race : {35, 36, 44, -1})
        EXPECT_EQ(ShipClassListForRace(nullptr, race), nullptr) << race;
}

TEST_F(ShipClassDb, RaceListAppendsToAGivenList)
{
    GdlList_t *list = ShipClassListForRace(nullptr, 6);
    ASSERT_NE(list, nullptr);
    const int32_t first = GdlListGetCount(list);
    // Given a list, the call adds to its end and returns the same pointer. The entries of race 6
    // stay in front, and the last one is now from race 9.
    EXPECT_EQ(ShipClassListForRace(list, 9), list);
    EXPECT_GT(GdlListGetCount(list), first);
    const ShipTechRecord_t *last = (const ShipTechRecord_t *)GdlListGetLast(list);
    EXPECT_EQ(last->race, 9);
    // A race without ships leaves a given list as it is.
    const int32_t count = GdlListGetCount(list);
    // Null comes back here even though a list was passed in and still exists. A caller that
    // assigned the result to its own pointer would lose the list.
    EXPECT_EQ(ShipClassListForRace(list, 5), nullptr);
    EXPECT_EQ(GdlListGetCount(list), count);
    GdlListDestroy(list);
}

// One row of the table below: a role and the dictionary numbers of its name and of its
// description.
struct RoleWords {
    int32_t role;
    int32_t name;
    int32_t description;
};
// Word 553 serves as both name and description when a role has no text of its own. That covers 10,
// -1 and 32767, but also role 8, which lies between two roles that have words.
const RoleWords kRoleWords[] = {
    {0, 1105, 1104}, {1, 232, 973},    {2, 204, 1436},   {3, 1184, 42},  {4, 60, 172},
    {5, 166, 165},   {6, 893, 895},    {7, 1174, 1175},  {8, 553, 553},  {9, 1367, 1368},
    {10, 553, 553},  {-1, 553, 553},   {32767, 553, 553},
};

TEST_F(ShipClassDb, RoleTextsAreTheirWords)
{
    // The description gains an extra word when the class can cloak. To compare the plain words,
    // the first class without that ability is looked up instead of assuming an id.
    int32_t plain = -1;
    for (int32_t id = 0; id < SHIP_CLASS_COUNT && plain < 0; id++) {
        ShipClassRecord_t r;
        ASSERT_EQ(ShipClassGet(id, &r), 1);
        if (!(r.abilityFlags & SHIP_CLASS_ABILITY_CLOAK))
            plain = id;
    }
    ASSERT_GE(plain, 0);
    for (const RoleWords &w : kRoleWords) {
        SCOPED_TRACE(w.role);
        EXPECT_EQ(ShipClassRoleNameWord(w.role), w.name);
        EXPECT_EQ(ShipClassRoleDescriptionWord(w.role), w.description);
        char text[256];
        ShipClassRoleName(w.role, text, sizeof(text));
        EXPECT_STREQ(text, LexiconGetWord(w.name));
        ShipClassRoleDescription(w.role, plain, text, sizeof(text));
        EXPECT_STREQ(text, LexiconGetWord(w.description));
    }
    // If the dictionary held no text, the comparisons above would match empty strings with each
    // other and pass. This check rules that out for role 0.
    EXPECT_STRNE(LexiconGetWord(1105), "") << "the roles have their names in the dictionary";
}

TEST_F(ShipClassDb, ACloakingClassAddsItsWordToTheDescription)
{
    // Finds the first class that can cloak, so the test does not depend on a certain id in the
    // data.
    int32_t cloaked = -1;
    for (int32_t id = 0; id < SHIP_CLASS_COUNT && cloaked < 0; id++) {
        ShipClassRecord_t r;
        ASSERT_EQ(ShipClassGet(id, &r), 1);
        if (r.abilityFlags & SHIP_CLASS_ABILITY_CLOAK)
            cloaked = id;
    }
    ASSERT_GE(cloaked, 0) << "some class can cloak";
    char text[256];
    // The role is passed separately from the class, which adds just its cloak ability. The result
    // is word 973, two spaces and word 116.
    ShipClassRoleDescription(1, cloaked, text, sizeof(text));
    EXPECT_EQ(std::string(text), std::string(LexiconGetWord(973)) + "  " + LexiconGetWord(116));
    // A buffer too small for the whole text gets what fits, terminated.
    char small[8];
    ShipClassRoleDescription(1, cloaked, small, sizeof(small));
    // Of the eight bytes one goes to the terminator, so seven characters of the full text remain.
    EXPECT_EQ(std::string(small), (std::string(LexiconGetWord(973)) + "  " + LexiconGetWord(116)).substr(0, 7));
}

// One row of the table below: a range and the dictionary number of the name it must get.
struct RangeCase {
    double range;
    int32_t word;
};
// The fraction is cut off before the choice, so 1.999 counts as 1 and -0.5 as 0; rounding down
// would turn -0.5 into -1 and give 797 instead of 1148. Whatever is not 0, 1 or 2 after that gets
// 797. NaN needs its own row because converting it to an integer is undefined in C++.
const RangeCase kRanges[] = {
    {0.0, 1148}, {0.99, 1148}, {-0.5, 1148}, {1.0, 627},  {1.999, 627}, {2.0, 611},
    {2.5, 611},  {3.0, 797},   {-1.0, 797},  {1.0e9, 797}, {std::numeric_limits<double>::quiet_NaN(), 797},
};

TEST_F(ShipClassDb, RangeNamesTruncateTowardZero)
{
    for (const RangeCase &c : kRanges) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(ShipClassRangeNameWord(c.range), c.word);
        char text[64];
        ShipClassRangeName(c.range, text, sizeof(text));
        EXPECT_STREQ(text, LexiconGetWord(c.word));
    }
}

// What the rest of the game counts on in the content itself.
TEST_F(ShipClassDb, TheContentKeepsTheGamesPlaces)
{
    // Each pair is a race and the class that belongs to it. The classes do not follow the order of
    // the races, 37 having 118 and 39 having 116, so one cannot be computed from the other.
    const int kMonsters[][2] = {{36, 115}, {37, 118}, {38, 117}, {39, 116}, {40, 121},
                                {41, 124}, {42, 120}, {43, 119}, {44, 122}};
    for (const auto &m : kMonsters) {
        ShipClassRecord_t r;
        ASSERT_EQ(ShipClassGet(m[1], &r), 1);
        EXPECT_EQ(r.ownerRace, m[0]) << m[1];
        EXPECT_EQ(r.role, SHIP_ROLE_MONSTER) << m[1];
    }
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        ShipClassRecord_t r;
        ASSERT_EQ(ShipClassGet(id, &r), 1);
        // The capacity limit applies to colony ships alone; the hull and the picture stem are
        // checked for all classes. A new class in the data has to meet these bounds too.
        if (r.role == SHIP_ROLE_COLONY) {
            EXPECT_LE(r.capacity, SHIP_COLONY_LEVEL_MAX) << id;
        }
        EXPECT_GT(r.hull, 0) << id;
        EXPECT_LE(std::strlen(r.pictureStem), 3u) << id;
    }
}

// ---------------------------------------------------------------------------
// Before loading, and the loaders' refusals

class ShipClassLoad : public ::testing::Test {
protected:
    // Unlike ShipClassDb, this suite loads no database up front. It reads the sound members once
    // and keeps them, and each test builds its archive from copies.
    static void SetUpTestSuite()
    {
        MemoryInit();
        real = new std::map<std::string, std::vector<uint8_t>>(RealMembers());
    }
    static void TearDownTestSuite()
    {
        delete real;
        real = nullptr;
    }
    // Runs after each test, also when an assertion ended it early, so no loaded file or open
    // archive reaches the next one. Some tests never open an archive, so closing must work without
    // one.
    void TearDown() override
    {
        FreeAll();
        UnzipCloseArchive();
    }
    // An archive of the real members, member replaced by image when given.
    void Open(const std::string &member = "", const std::vector<uint8_t> *image = nullptr, bool drop = false)
    {
        // With the default arguments all members go in unchanged, since no member has an empty
        // name. A given name is either left out, when drop is set, or stored with the bytes of
        // image.
        std::vector<TestArchiveMember_t> members;
        for (const auto &m : *real) {
            if (m.first == member && drop)
                continue;
            members.emplace_back(m.first, m.first == member && image != nullptr ? *image : m.second);
        }
        // An empty string from TestArchiveOpen() means that the archive could not be opened.
        ASSERT_NE(TestArchiveOpen("ships.res", members), "");
    }
    static std::map<std::string, std::vector<uint8_t>> *real;
};
// Stays null until SetUpTestSuite() fills it, and is null again after the suite ends.
std::map<std::string, std::vector<uint8_t>> *ShipClassLoad::real = nullptr;

TEST_F(ShipClassLoad, LookupsBeforeLoadingFailAndFindNothing)
{
    DbDamageRecorder recorder;
    ShipClassRecord_t record;
    ShipTechRecord_t tech;
    // These three lookups report the missing table and return 0. The four further down return
    // their empty values without a report, which the unchanged count of three confirms at the end.
    EXPECT_EQ(ShipClassGet(0, &record), 0);
    EXPECT_EQ(ShipClassGetTech(0, &tech), 0);
    EXPECT_EQ(ShipClassGetRole(0), 0);
    ASSERT_EQ(recorder.All().size(), 3u);
    EXPECT_EQ(recorder.All()[0], "shipClassMem is NULL\n");
    EXPECT_EQ(recorder.All()[1], "shipTechMem is NULL\n");
    EXPECT_EQ(recorder.All()[2], "shipClassMem is NULL\n");
    // The economy's two figures stand without a database, and say nothing.
    EXPECT_EQ(ShipClassBuildCost(0), 0);
    EXPECT_STREQ(ShipClassGetName(0), "");
    EXPECT_EQ(ShipClassFirstOfRace(0), -1);
    EXPECT_EQ(ShipClassListForRace(nullptr, 0), nullptr);
    EXPECT_EQ(recorder.All().size(), 3u);
}

TEST_F(ShipClassLoad, ASecondLoadKeepsTheFirst)
{
    Open();
    LoadAll();
    DbDamageRecorder recorder;
    // Loading a file that is already held succeeds at once and reports nothing, so callers may
    // repeat a load.
    EXPECT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
    EXPECT_EQ(ShipClassLoadTech("SHIPTECH.SST"), 1);
    EXPECT_EQ(ShipClassLoadRaces(SHIP_CLASS_RACE_FILE), 1);
    EXPECT_EQ(ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE), 1);
    EXPECT_TRUE(recorder.All().empty());
    // The race file under another name while one is held.
    EXPECT_EQ(ShipClassLoadRaces(SHIP_CLASS_TECH_FILE), 0);
    // A different name is refused while a race file is held. The old index stays in use, and race
    // 0 still starts at class 0.
    ASSERT_EQ(recorder.All().size(), 1u);
    EXPECT_EQ(recorder.All()[0], "shipRaceIndexMem is not NULL\n");
    EXPECT_EQ(ShipClassFirstOfRace(0), 0) << "the held file stays";
    // Freed, the lookups have nothing.
    FreeAll();
    EXPECT_EQ(ShipClassBuildCost(0), 0);
}

TEST_F(ShipClassLoad, DescriptionsNeedTheClassesFirst)
{
    Open();
    DbDamageRecorder recorder;
    // The archive holds all four members, so the refusal can come only from the class list not
    // being loaded. The case below has no damage function, as no file was changed; it just carries
    // the texts to compare.
    EXPECT_EQ(ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE), 0);
    DbDamage_t c = {"descriptions first", SHIP_CLASS_DESC_FILE, nullptr, "the class file is not loaded"};
    DbDamageExpectRefused(c, 0, recorder,
                          "Need to open ship class database before ship description\n");
}

TEST_F(ShipClassLoad, ARecordThatDoesNotCarryItsIdIsNotFound)
{
    std::vector<uint8_t> list = (*real)[SHIP_CLASS_LIST_FILE];
    // Record 7 starts at 7 * 288 = 2016 bytes. Its id field is overwritten with 8, so the record
    // no longer matches its place in the table.
    LeWrite16(list.data() + 7 * SHIP_CLASS_RECORD_SIZE + FieldTableFind(&GShipClassTable, "classId")->fileOffset, 8);
    Open(SHIP_CLASS_LIST_FILE, &list);
    // The loader accepts the file, since the ids are not compared at that point. The lookup does
    // it: class 7 is not found, while class 8 still is.
    ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
    ShipClassRecord_t record;
    EXPECT_EQ(ShipClassGet(7, &record), 0);
    EXPECT_EQ(ShipClassBuildCost(7), 0);
    EXPECT_EQ(ShipClassGet(8, &record), 1);
}

// Which loader a damaged member goes to, and its refusal text.
struct ShipLoader {
    // The member name is the key by which DamagedFilesAreRefused picks the loader for a row of the
    // damage table.
    const char *member;
    int32_t (*load)(const char *);
    const char *failText;
};
// The class list and the tech table share one refusal text, so it is the separate reason in each
// damage row that tells their failures apart.
const ShipLoader kLoaders[] = {
    {SHIP_CLASS_LIST_FILE, ShipClassLoadList, "num ships in binary not same as SHIPLIST.H\n"},
    {SHIP_CLASS_TECH_FILE, ShipClassLoadTech, "num ships in binary not same as SHIPLIST.H\n"},
    {SHIP_CLASS_RACE_FILE, ShipClassLoadRaces, "Cannot retrieve ship race index binary data\n"},
    {SHIP_CLASS_DESC_FILE, ShipClassLoadDescriptions, "Cannot retrieve ship description binary data\n"},
};

// These offsets come before the damage table because objects at this level are initialised from
// top to bottom and the table uses them. Taking them from the field table keeps the damage on
// target if the record layout moves.
const size_t kName = FieldTableFind(&GShipClassTable, "name")->fileOffset;
const size_t kAlt = FieldTableFind(&GShipClassTable, "altName")->fileOffset;
const size_t kPicture = FieldTableFind(&GShipClassTable, "pictureStem")->fileOffset;
const size_t kDesc = FieldTableFind(&GShipClassTable, "descOffset")->fileOffset;

// The rows sit on the edges of what is accepted. Cutting 16 bytes leaves 124 whole tech records,
// so a size that divides evenly is not enough. Race 2 has its entry at byte 8 and gets 125, one
// past the last class; race 34, the last one, gets -2, just below the -1 that stands for no ships.
// The fills overwrite text fields so that no terminator is left.
const DbDamage_t kDamages[] = {
    {"a class record short", SHIP_CLASS_LIST_FILE, DbDamageCutBy(1), "not 125 class records of 288"},
    {"a class record more", SHIP_CLASS_LIST_FILE, DbDamageAppend(SHIP_CLASS_RECORD_SIZE), "not 125 class records"},
    {"no class records", SHIP_CLASS_LIST_FILE, DbDamageCut(0), "0 bytes"},
    {"a name without its end", SHIP_CLASS_LIST_FILE, DbDamageFill(3 * SHIP_CLASS_RECORD_SIZE + kName, 40, 'n'),
     "class record 3 is not terminated"},
    {"a second name without its end", SHIP_CLASS_LIST_FILE,
     DbDamageFill(124 * SHIP_CLASS_RECORD_SIZE + kAlt, 40, 'a'), "class record 124 is not terminated"},
    {"a picture stem without its end", SHIP_CLASS_LIST_FILE, DbDamageFill(kPicture, 14, 'p'),
     "class record 0 is not terminated"},
    {"a tech record short", SHIP_CLASS_TECH_FILE, DbDamageCutBy(16), "not 125 tech records of 16"},
    {"a tech byte more", SHIP_CLASS_TECH_FILE, DbDamageAppend(1), "not 125 tech records"},
    {"a race missing", SHIP_CLASS_RACE_FILE, DbDamageCutBy(4), "not 35 first classes"},
    {"a first class past the table", SHIP_CLASS_RACE_FILE, DbDamageWrite32(4 * 2, 125),
     "the first class of race 2 is 125"},
    {"a first class below -1", SHIP_CLASS_RACE_FILE, DbDamageWrite32(4 * 34, 0xFFFFFFFEu),
     "the first class of race 34 is -2"},
    {"descriptions without their last end", SHIP_CLASS_DESC_FILE, DbDamageAppend(1),
     nullptr},   // filled below: the last byte made non-zero
    {"no descriptions", SHIP_CLASS_DESC_FILE, DbDamageCut(0), "the last text is not terminated"},
};

TEST_F(ShipClassLoad, DamagedFilesAreRefused)
{
    for (const DbDamage_t &base : kDamages) {
        DbDamage_t c = base;
        // The damage is done to a copy, as the sound bytes are needed again for the other rows and
        // tests.
        std::vector<uint8_t> image = (*real)[c.member];
        c.damage(&image);
        // A missing reason marks the row whose damage takes a second step: the byte that was
        // appended becomes a letter, so the last text has no end.
        if (c.reason == nullptr) {
            image.back() = 'x';
            c.reason = "the last text is not terminated";
        }
        Open(c.member, &image);
        const ShipLoader *loader = nullptr;
        for (const ShipLoader &l : kLoaders)
            if (std::strcmp(l.member, c.member) == 0)
                loader = &l;
        ASSERT_NE(loader, nullptr);
        // The description loader needs the class list. That list is sound here, because a row
        // damages one member only, so the refusal must come from the descriptions.
        if (loader->load == ShipClassLoadDescriptions) {
            ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
        }
        {
            // The recorder lives in its own block and is gone before the sound files are loaded
            // below.
            DbDamageRecorder recorder;
            int32_t result = loader->load(c.member);
            DbDamageExpectRefused(c, result, recorder, loader->failText);
        }
        // Nothing of the refused file is held: a sound one loads after it.
        FreeAll();
        UnzipCloseArchive();
        Open();
        // FreeAll() dropped the class list as well, so it has to be loaded again before the
        // descriptions can be.
        if (loader->load == ShipClassLoadDescriptions) {
            ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
        }
        EXPECT_EQ(loader->load(c.member), 1) << c.what;
        FreeAll();
        UnzipCloseArchive();
    }
}

TEST_F(ShipClassLoad, ADescriptionOutsideItsFileIsRefused)
{
    std::vector<uint8_t> list = (*real)[SHIP_CLASS_LIST_FILE];
    const uint32_t size = (uint32_t)(*real)[SHIP_CLASS_DESC_FILE].size();
    // Class 40's offset is set to the size of the description file, one past its last byte and so
    // the smallest offset that is outside.
    LeWrite32(list.data() + 40 * SHIP_CLASS_RECORD_SIZE + kDesc, size);
    Open(SHIP_CLASS_LIST_FILE, &list);
    // The class list loads with the bad offset in it, since its range can be checked only against
    // the description file.
    ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
    DbDamageRecorder recorder;
    DbDamage_t c = {"a description past the end", SHIP_CLASS_DESC_FILE, nullptr,
                    "the description of class 40"};
    DbDamageExpectRefused(c, ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE), recorder,
                          "Cannot retrieve ship description binary data\n");
}

TEST_F(ShipClassLoad, MissingMembersAreRefused)
{
    for (const ShipLoader &l : kLoaders) {
        // Leaves out one member at a time and keeps the other three, so each loader meets an
        // archive that lacks just its own file.
        Open(l.member, nullptr, true);
        if (l.load == ShipClassLoadDescriptions) {
            ASSERT_EQ(ShipClassLoadList(SHIP_CLASS_LIST_FILE), 1);
        }
        {
            DbDamageRecorder recorder;
            DbDamage_t c = {"missing", l.member, nullptr, "no such member"};
            DbDamageExpectRefused(c, l.load(l.member), recorder, l.failText);
        }
        // TearDown() runs once after the whole loop, so each round has to free and close for
        // itself before the next archive is opened.
        FreeAll();
        UnzipCloseArchive();
    }
}

}  // namespace
