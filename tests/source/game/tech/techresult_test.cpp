// Tech results: the structures a tech makes available and brings, the
// result text, the report with its field pictures and its limits, the
// ship-class queries and the previous-turn result log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/game/building/edifice.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/results.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/util/random.h"
#include "tests/support/gamefixture.h"
#include "tests/support/techfixture.h"
#include "tests/source/game/tech/techgame.h"

namespace {

// Checks what a tech brings and how its report reads, against two kinds of data: databases the
// fixture packs into an archive of its own, and the build's databases loaded once per suite. Tests
// that depend on research write levels straight into ResearchFieldEntries and then ask the
// TechResult functions about one field and level. A structure set is turned into an ascending list
// of ids, so that a whole set is compared at once. A result belongs to the test that made it, and
// databases are freed in the reverse order of loading.
std::vector<int> SetBits(const uint32_t *set)
{
    std::vector<int> out;
    for (int n = 0; n < TECH_SET_BITS; n++)
        if (RaceTechTestBit(set, n))
            out.push_back(n);
    return out;
}

// ---------------------------------------------------------------------------
// Structures a tech makes available, over a small database of a replacement
// chain 30 <- 31 <- 32 (empire 0 keeps 30 and 31, empire 1 keeps 31) and a
// structure 40 that empire 0 may not build.

class TechResultStructures : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        // The masks hold one bit per empire. As the keep set, 0x01 on 30 is empire 0 and 0x03 on
        // 31 is empires 0 and 1. The 0x01 on 40 stands in another argument, the one for races that
        // may not build the structure. 50 lies in another field, so that a lookup which ignores
        // the field would show.
        std::vector<TechFixtureStructure> list = {
            TechStructure(30, 0, 0, 0, 0x7FFF, 0x01),
            TechStructure(31, 0, 1, 0, 30, 0x03),
            TechStructure(32, 0, 2, 0, 31),
            TechStructure(40, 0, 2, 0x01),
            TechStructure(50, 3, 2),
        };
        std::vector<uint8_t> desc;
        std::vector<uint8_t> edifice = TechFixtureEdifice(list, &desc);
        // Both members come from the same TechFixtureEdifice call, so the descriptions match the
        // structure records. The archive has to be open before EdificeLoad can find them.
        TechFixtureOpenArchive({ResMember_t{"edifice.bst", edifice}, ResMember_t{"edifdesc.bst", desc}});
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    }
    void TearDown() override
    {
        EdificeFree();
        TechFixtureCloseArchive();
    }
};

TEST_F(TechResultStructures, ReplacementsFollowTheKeepSets)
{
    struct Case {
        const char *what;
        int32_t race;
        std::vector<int> expected;
    } cases[] = {
        {"empire 0 keeps the whole chain: nothing removed", 0, {30, 31, 32}},
        {"empire 1 keeps 31: the first it does not keep goes", 1, {31, 32, 40}},
        {"empire 2 keeps nothing: the replaced one goes", 2, {30, 32, 40}},
        {"a minor race loses the replaced one directly", 7, {30, 32, 40}},
    };
    // Each case starts from {30, 31} and adds field 0 level 2, which is 32 and 40. Take empire 1:
    // 32 replaces 31, but bit 1 is in 31's keep set, so 31 stays and its own predecessor 30 is
    // looked at; 30's keep set lacks bit 1, so 30 goes. For empire 2 the first step already
    // removes 31, and 30 stays because only one structure is taken away.
    for (const Case &c : cases) {
        uint32_t set[TECH_SET_WORDS] = {};
        RaceTechSetBit(set, 30);
        RaceTechSetBit(set, 31);
        TechResultAddStructures(c.race, 0, 2, set);
        EXPECT_EQ(SetBits(set), c.expected) << c.what;
    }
}

TEST_F(TechResultStructures, OnlyTheFieldAndLevelAskedForAndNothingOutOfRange)
{
    struct Case {
        int32_t field;
        int32_t level;
        std::vector<int> expected;
    } cases[] = {
        {3, 2, {50}},
        {0, 1, {31}},   // 31 replaces 30, which was not in the set
        {7, 2, {}},
        {0, 11, {}},
        {-1, 0, {}},
    };
    // The set is empty at the start of each case, so whatever is in it afterwards was put there by
    // the one call. Field 7, level 11 and field -1 must leave it untouched instead of reading
    // beyond the tables.
    for (const Case &c : cases) {
        uint32_t set[TECH_SET_WORDS] = {};
        TechResultAddStructures(3, c.field, c.level, set);
        EXPECT_EQ(SetBits(set), c.expected) << "field " << c.field << " level " << c.level;
    }
}

TEST_F(TechResultStructures, TheStructuresATechBringsSkipExcludedOnes)
{
    // Only the field and level are filled in, as they are what selects the structures; the name
    // and the rest of the record stay zero.
    TechTreeRecord_t tech = {};
    tech.techField = 0;
    tech.techLevel = 2;
    StructureDef_t out[4];
    // Race 0 is excluded from 40 and so gets 32 alone, while race 3 gets both in id order. The
    // return value is the number found, not the number written, so a caller has to bound its loop
    // by the size of its array as well.
    ASSERT_EQ(TechResultNewStructures(0, &tech, out, 4), 1);
    EXPECT_EQ(out[0].id, 32);
    ASSERT_EQ(TechResultNewStructures(3, &tech, out, 4), 2);
    EXPECT_EQ(out[0].id, 32);
    EXPECT_EQ(out[1].id, 40);
    // The count goes on past what fits.
    EXPECT_EQ(TechResultNewStructures(3, &tech, out, 1), 2);
    EXPECT_EQ(out[0].id, 32);
}

// ---------------------------------------------------------------------------
// The report's limit, over a database with 16 structures at field 0 level 1.

TEST(TechResultReportLimit, SixteenStructuresEndTheProgram)
{
    MemoryInit();
    std::vector<TechFixtureStructure> all = TechFixtureAllStructures();
    // Records from other fields are moved to field 0 level 1 until 16 have been, so the level
    // holds at least 16 whatever it had before. Those already in field 0 are left alone and not
    // counted.
    int moved = 0;
    for (TechFixtureStructure &s : all)
        if (s.field != 0 && moved < 16) {
            s.field = 0;
            s.level = 1;
            s.races = {0};
            moved++;
        }
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(all, &desc);
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The tech sources are compiled together with the altered structure database, so the tree and
    // the structures agree. The compiled files land in members, to which the structure files and
    // the dictionary are added below.
    ASSERT_EQ(TechFixtureCompile(TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"),
                                 TechFixtureSourceText("racetech.txt"), &edifice, &members, &errors),
              1)
        << TechFixtureJoined(errors);
    members.push_back(ResMember_t{"edifice.bst", edifice});
    members.push_back(ResMember_t{"edifdesc.bst", desc});
    // The build's dictionary, for the report's words.
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    void *words = nullptr;
    int32_t size = 0;
    ASSERT_EQ(UnzipLoadFile("lexicon.dic", &words, &size), 0);
    // The bytes are copied into the member here, so that the buffer can be freed and the build's
    // archive closed before the fixture's archive is opened in its place.
    members.push_back(ResMember_t{"lexicon.dic", std::vector<uint8_t>((uint8_t *)words, (uint8_t *)words + size)});
    UnzipFreeFile(words);
    UnzipCloseArchive();
    TechFixtureOpenArchive(members);
    ASSERT_EQ(LexiconLoad(), 1);
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    ASSERT_EQ(TechTreeLoad(TECH_TREE_FILE), 1);
    ASSERT_EQ(TechDescLoad(TECH_DESC_FILE), 1);
    // The hash is created and built only after the tree and its descriptions are loaded, and it is
    // the first thing freed at the end.
    TechHashCreate();
    TechHashBuild();

    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(0, 1, &tech), 1);
    GameFixtureStartTurnModule();
    Result_t *result = ResultsNew(RESULT_TECH, nullptr);
    ASSERT_NE(result, nullptr);
    TechResultSet(result, 0, tech.name, 0);
    {
        // While the recorder is in scope a failed assertion is noted down instead of ending the
        // run. That lets the composer return 0 here, and the count shows that it complained
        // exactly once.
        TechAssertRecorder recorder;
        TechReport_t report;
        EXPECT_EQ(TechResultComposeReport(result, &report), 0);
        EXPECT_EQ(recorder.Count(), 1);
        EXPECT_NE(recorder.Last().find("Building count for tech advancement pop up is too large"), std::string::npos)
            << recorder.Last();
    }
    ResultsFree(result);
    TechHashFree();
    TechDescFree();
    TechTreeFree();
    EdificeFree();
    LexiconFree();
    TechFixtureCloseArchive();
}

// ---------------------------------------------------------------------------
// Texts and reports over the build's databases.

class TechResultTexts : public TechBuiltGameTest {
protected:
    void SetUp() override
    {
        // StartGame sets up the races and levels of the game, with 6 as the one minor race.
        // ResearchInit comes after it, because the tests write into the entries of races that must
        // already be in the game.
        StartGame(99, {6}, 2);
        ResearchInit();
    }

    static void SetLevels(int32_t race, int32_t level)
    {
        // Field 6 is set along with the others, so a race given level 1 here also stands at level
        // 1 there and is brought that field's structures.
        for (int32_t f = 0; f < TECH_FIELD_COUNT; f++)
            ResearchFieldEntries(race)[f].level = (uint16_t)level;
    }

    static Result_t *NewResult(int32_t race, const char *text, int32_t field)
    {
        Result_t *result = ResultsNew(RESULT_TECH, nullptr);
        // This has to be an EXPECT: the ASSERT macros return without a value and cannot be used in
        // a function that returns one. The caller owns the result and frees it with ResultsFree.
        EXPECT_NE(result, nullptr);
        TechResultSet(result, race, text, field);
        return result;
    }

    static std::string Format(int32_t word, std::initializer_list<DCharArg_t> args)
    {
        // Expected texts are built with the same formatter and dictionary as the real ones, so the
        // tests check which word and arguments are used and not the wording itself.
        char text[TECH_REPORT_TEXT_SIZE];
        d_charFormat(text, LexiconGetWord(word), args);
        return text;
    }
};

TEST_F(TechResultTexts, EveryFieldHasItsPictureAndWord)
{
    const char *pictures[] = {"bio_b.tga", "comp_b.tga", "cnst_b.tga", "engy_b.tga",
                              "prop_b.tga", "weap_b.tga", "ev_ftek.tga"};
    const int32_t words[] = {92, 179, 185, 279, 957, 1439, 1160};
    for (int32_t f = 0; f < 7; f++) {
        ASSERT_NE(TechFieldPicture(f), nullptr);
        EXPECT_STREQ(TechFieldPicture(f), pictures[f]);
        ASSERT_NE(TechFieldWord(f), nullptr);
        EXPECT_STREQ(TechFieldWord(f), LexiconGetWord(words[f]));
        // Two empty strings would pass the comparison above, so the word must also be shown to
        // hold text.
        EXPECT_STRNE(LexiconGetWord(words[f]), "") << "word " << words[f];
        // The picture is a member of the archive.
        EXPECT_EQ(UnzipFileExists(pictures[f]), 1) << pictures[f];
    }
    // Fields run from 0 to 6. The values just outside on both sides, and one far beyond, must give
    // null and not a neighbouring table entry.
    for (int32_t f : {-1, 7, 100}) {
        EXPECT_EQ(TechFieldPicture(f), nullptr);
        EXPECT_EQ(TechFieldWord(f), nullptr);
    }
}

TEST_F(TechResultTexts, TheResultTextNamesTheRaceAndTheTech)
{
    Result_t *result = NewResult(1, "Hydroponic Terraces", 0);
    char *text = TechResultText(result);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), Format(1019, {LexiconGetRaceName(1), "Hydroponic Terraces"}));
    EXPECT_NE(std::string(text).find("Hydroponic Terraces"), std::string::npos);
    // The text is allocated for the caller, who releases it with MemoryFree. The same holds for
    // the one ResultsGetText returns below.
    MemoryFree(text);
    // Registered, it is the result's text in the lists.
    TechResultRegister();
    char *listed = ResultsGetText(result);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(std::string(listed), Format(1019, {LexiconGetRaceName(1), "Hydroponic Terraces"}));
    MemoryFree(listed);
    // The functions are registered for the whole result class and not for this one result, so they
    // are taken off again before other tests run.
    ResultsSetClassFuncs(RESULT_TECH, nullptr);
    // Another detail has no text.
    ResultsSetDetail(result, 0x10000);
    EXPECT_EQ(TechResultText(result), nullptr);
    ResultsFree(result);
}

TEST_F(TechResultTexts, AReportListsTheEmpiresNewStructures)
{
    SetLevels(0, 1);
    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(0, 1, &tech), 1);
    Result_t *result = NewResult(0, tech.name, 0);
    TechReport_t report;
    ASSERT_EQ(TechResultComposeReport(result, &report), 1);
    EXPECT_STREQ(report.picture, "bio_b.tga");

    std::string title = Format(488, {LexiconGetEmpireShortName(0), tech.name});
    // The title is expected in capitals, but only the bytes a to z are changed, by subtracting 32:
    // 'a' is 97 and becomes 65, 'A'. Any other byte in a name or in the dictionary's word must
    // come through unchanged.
    for (char &c : title)
        c = (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
    EXPECT_EQ(std::string(report.title), title);

    const std::string text = report.text;
    const std::string description = TechTreeRecordDescription(&tech);
    // The layout is checked piece by piece: first the tech's description, then a blank line, word
    // 32 with a colon, and the list on a new line indented by five spaces. The offset of each
    // piece is the length of what stands before it.
    ASSERT_EQ(text.compare(0, description.size(), description), 0) << text;
    const std::string opening = "\n\n" + std::string(LexiconGetWord(32)) + ":\n     ";
    ASSERT_EQ(text.compare(description.size(), opening.size(), opening), 0) << text;
    EXPECT_EQ(text.back(), '.');
    // Empire 0's farm of the level, no other empire's; the field-6 structures
    // of the level follow its own, without the minor races' own buildings.
    const size_t farm = text.find("Kelvaari Terrace Farm");
    EXPECT_NE(farm, std::string::npos) << text;
    EXPECT_EQ(text.find("Vasrin Terrace Farm"), std::string::npos) << text;
    const size_t office = text.find("Revenue Office");
    EXPECT_NE(office, std::string::npos) << text;
    // Position matters as well as presence: structures of the tech's own field are listed before
    // those that field 6 adds.
    EXPECT_GT(office, farm);
    EXPECT_EQ(text.find("Tessaline Light Lattice"), std::string::npos) << text;
    ResultsFree(result);
}

TEST_F(TechResultTexts, FieldSixStructuresOnlyWhenItStandsAtTheLevel)
{
    SetLevels(0, 1);
    ResearchFieldEntries(0)[6].level = 0;
    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(0, 1, &tech), 1);
    StructureDef_t structures[TECH_RESULT_REPORT_LIMIT];
    const int32_t without = TechResultNewStructures(0, &tech, structures, TECH_RESULT_REPORT_LIMIT);
    // The count may be larger than the array, so the loop is bounded by both.
    for (int32_t i = 0; i < without && i < TECH_RESULT_REPORT_LIMIT; i++)
        EXPECT_EQ(structures[i].techField, 0) << structures[i].name;
    ResearchFieldEntries(0)[6].level = 1;
    const int32_t with = TechResultNewStructures(0, &tech, structures, TECH_RESULT_REPORT_LIMIT);
    ASSERT_GT(with, without);
    ASSERT_LE(with, TECH_RESULT_REPORT_LIMIT);
    // Raising field 6 must only append. If 2 structures came without it and 5 come with it,
    // entries 0 and 1 are still of field 0 and entries 2 to 4 are of field 6.
    for (int32_t i = 0; i < with; i++)
        EXPECT_EQ(structures[i].techField, i < without ? 0 : 6) << structures[i].name;
}

TEST_F(TechResultTexts, AFutureLevelReportsItsWordAlone)
{
    Result_t *result = NewResult(3, "Future Technology 2", 6);
    TechReport_t report;
    ASSERT_EQ(TechResultComposeReport(result, &report), 1);
    EXPECT_STREQ(report.picture, "ev_ftek.tga");
    // The comparison is with the whole text, so a description or a structure list after the word
    // would fail it.
    EXPECT_EQ(std::string(report.text), Format(511, {LexiconGetRaceName(3)}));
    ResultsFree(result);
    // Not a tech result: nothing.
    Result_t *other = ResultsNew(RESULT_ECONOMY, nullptr);
    EXPECT_EQ(TechResultComposeReport(other, &report), 0);
    ResultsFree(other);
}

TEST_F(TechResultTexts, NoRaceCanBuildAClassWithoutTheClassDatabase)
{
    // The class files are loaded only by the TechResultShips suite. Without them each role asked
    // for must give TECH_SHIP_NO_CLASS, and so must the races 20 and -1. For race 20 the list
    // itself is null, not empty, so callers must check before walking it.
    for (int32_t role : {0, 1, 5, 9})
        EXPECT_EQ(TechResultShipOfRole(0, role), TECH_SHIP_NO_CLASS) << "role " << role;
    EXPECT_EQ(TechResultShipOfRole(20, 0), TECH_SHIP_NO_CLASS) << "a race not in the game";
    EXPECT_EQ(TechResultBuildableShips(20), nullptr);
    EXPECT_EQ(TechResultShipOfRole(-1, 0), TECH_SHIP_NO_CLASS);
}

// ---------------------------------------------------------------------------
// Ship-class lists over the build's class database.

class TechResultShips : public TechResultTexts {
protected:
    static void SetUpTestSuite()
    {
        // A static function here hides the one of the base, so the base's has to be called by
        // name. It goes first because it opens the archive and loads the dictionary; in the
        // teardown it goes last for the same reason.
        TechResultTexts::SetUpTestSuite();
        ShipClassLoadRaces(SHIP_CLASS_RACE_FILE);
        ShipClassLoadList(SHIP_CLASS_LIST_FILE);
        ShipClassLoadTech(SHIP_CLASS_TECH_FILE);
        ShipClassLoadDescriptions(SHIP_CLASS_DESC_FILE);
    }
    static void TearDownTestSuite()
    {
        ShipClassFreeDescriptions();
        ShipClassFreeTech();
        ShipClassFreeList();
        ShipClassFreeRaces();
        TechResultTexts::TearDownTestSuite();
    }

    static std::vector<int32_t> Buildable(int32_t race)
    {
        std::vector<int32_t> out;
        // The list is only read and stays with the tech result code, so it is not freed here. The
        // ids keep the order of the list, which the role test relies on. The race must be one in
        // the game.
        GdlList_t *list = TechResultBuildableShips(race);
        for (const ShipTechRecord_t *e = (const ShipTechRecord_t *)GdlListGetFirst(list); e != nullptr;
             e = (const ShipTechRecord_t *)GdlListGetNext(e))
            out.push_back(e->classId);
        return out;
    }
};

TEST_F(TechResultShips, AReplacedClassLeavesOnlyTheNewerBuildable)
{
    int32_t pairs = 0;
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        ShipTechRecord_t tech;
        // Passed over are ids without a record, classes that replace nothing, and classes of the
        // minor races, whose numbers start at 5.
        if (!ShipClassGetTech(id, &tech) || tech.replaces < 0 || tech.race >= 5)
            continue;
        ShipTechRecord_t older;
        ASSERT_EQ(ShipClassGetTech(tech.replaces, &older), 1);
        // The older class alone first: every level it needs, one short of
        // the newer's.
        for (int32_t f = 0; f < 6; f++)
            ResearchFieldEntries(tech.race)[f].level = older.techLevel[f];
        // Levels were written behind the lists' back, so they are rebuilt for every pair.
        // Otherwise classes from the pair before could still be in them.
        TechResultBuildShipLists();
        std::vector<int32_t> before = Buildable(tech.race);
        const bool newerAlready = std::find(before.begin(), before.end(), id) != before.end();
        if (newerAlready)
            continue;  // the newer needs nothing more than the older
        EXPECT_NE(std::find(before.begin(), before.end(), tech.replaces), before.end()) << "class " << id;
        // Then what the newer needs too.
        for (int32_t f = 0; f < 6; f++)
            ResearchFieldEntries(tech.race)[f].level = std::max(tech.techLevel[f], older.techLevel[f]);
        // Each field holds the larger of the two needs: an older class needing 3 and 1 and a newer
        // one needing 2 and 4 give 3 and 4. The older class is therefore still within the race's
        // levels, and can be missing afterwards only because it was replaced.
        TechResultUpdateShips(tech.race);
        std::vector<int32_t> after = Buildable(tech.race);
        // The newer stands there, unless a class of the same levels replaced it in turn.
        bool newerOrItsSuccessor = std::find(after.begin(), after.end(), id) != after.end();
        // Say 8 replaces 7, 7 replaces 6, and 7 and 8 need the same levels. Reaching them leaves 8
        // in the list and not 7, so a class whose replaces field names id is accepted too.
        for (int32_t other : after) {
            ShipTechRecord_t t;
            newerOrItsSuccessor = newerOrItsSuccessor || (ShipClassGetTech(other, &t) && t.replaces == id);
        }
        EXPECT_TRUE(newerOrItsSuccessor) << "class " << id;
        EXPECT_EQ(std::find(after.begin(), after.end(), tech.replaces), after.end())
            << "class " << tech.replaces << " stays beside " << id;
        pairs++;
    }
    // Pairs can be skipped above, so this makes sure that at least one was really compared.
    EXPECT_GT(pairs, 0) << "the database replaces no class it lists first";
}

TEST_F(TechResultShips, TheFirstBuildableClassOfARole)
{
    for (int32_t f = 0; f < 6; f++)
        ResearchFieldEntries(0)[f].level = 10;
    TechResultBuildShipLists();
    const std::vector<int32_t> buildable = Buildable(0);
    ASSERT_FALSE(buildable.empty());
    // The expected class is worked out from the list itself: its earliest entry with that role, or
    // TECH_SHIP_NO_CLASS when none has it. A later class of the same role must not win.
    for (int32_t role = 0; role < 10; role++) {
        int32_t first = TECH_SHIP_NO_CLASS;
        for (int32_t id : buildable)
            if (first == TECH_SHIP_NO_CLASS && ShipClassGetRole(id) == role)
                first = id;
        EXPECT_EQ(TechResultShipOfRole(0, role), first) << "role " << role;
    }
    EXPECT_EQ(TechResultShipOfRole(0, 42), TECH_SHIP_NO_CLASS) << "a role no class has";
    // The buildable list keeps class order when everything is buildable at once.
    EXPECT_TRUE(std::is_sorted(buildable.begin(), buildable.end()));
}

TEST_F(TechResultShips, TheClassesATechBrings)
{
    // With the six fields at 10 no class is held back by its levels, so the count can be compared
    // with a plain scan of the database.
    for (int32_t f = 0; f < 6; f++)
        ResearchFieldEntries(1)[f].level = 10;
    int32_t total = 0;
    for (int32_t field = 0; field < 6; field++)
        for (int32_t level = 1; level <= 10; level++) {
            TechTreeRecord_t tech;
            ASSERT_EQ(TechTreeGet(field, level, &tech), 1);
            ShipClassRecord_t out[15];
            const int32_t n = TechResultNewShipClasses(1, &tech, out, 15);
            // A class counts for every field whose level it needs. One needing level 2 in field 0
            // and level 3 in field 4 is expected at both places, so total can be larger than the
            // number of classes.
            int32_t expected = 0;
            for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
                ShipTechRecord_t t;
                if (ShipClassGetTech(id, &t) && t.race == 1 && t.techLevel[field] == level)
                    expected++;
            }
            ASSERT_EQ(n, expected) << "field " << field << " level " << level;
            for (int32_t i = 0; i < n; i++) {
                const ShipClassRecord_t &record = out[i];
                ShipTechRecord_t t;
                ASSERT_EQ(ShipClassGetTech(record.classId, &t), 1);
                EXPECT_EQ(t.race, 1);
                EXPECT_EQ(t.techLevel[field], level);
            }
            total += n;
        }
    EXPECT_GT(total, 0);
    // A race short of a class's levels is brought none of them.
    for (int32_t f = 0; f < 6; f++)
        ResearchFieldEntries(1)[f].level = 0;
    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(4, 3, &tech), 1);
    // With a limit of 0 nothing is written, so no array is needed and only the count matters.
    EXPECT_EQ(TechResultNewShipClasses(1, &tech, nullptr, 0), 0);
}

TEST_F(TechResultShips, AReportNamesTheClassesATechBringsAfterItsStructures)
{
    // A class of empire 2 that some tech of level 1 or more brings.
    ShipTechRecord_t chosen = {};
    int32_t field = -1;
    // Both loops stop as soon as field is set, before ShipClassGetTech is called again. That is
    // why chosen still holds the matching class afterwards and not the one after it.
    for (int32_t id = 0; id < SHIP_CLASS_COUNT && field < 0; id++)
        if (ShipClassGetTech(id, &chosen) && chosen.race == 2)
            for (int32_t f = 0; f < 6 && field < 0; f++)
                if (chosen.techLevel[f] > 0)
                    field = f;
    ASSERT_GE(field, 0);
    // The race gets exactly the levels the chosen class needs, enough for it to count as brought.
    // Field 6 is put at 0 so that it adds no structures to the report.
    for (int32_t f = 0; f < 7; f++)
        ResearchFieldEntries(2)[f].level = f < 6 ? chosen.techLevel[f] : 0;
    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(field, chosen.techLevel[field], &tech), 1);
    Result_t *result = NewResult(2, tech.name, field);
    TechReport_t report;
    ASSERT_EQ(TechResultComposeReport(result, &report), 1);
    const std::string text = report.text;
    const size_t heading = text.find(std::string("\n\n") + LexiconGetWord(32) + ":\n     ");
    ASSERT_NE(heading, std::string::npos) << text;
    // The search starts at the heading, because the description before it might mention the same
    // name.
    const size_t name = text.find(ShipClassGetName(chosen.classId), heading);
    ASSERT_NE(name, std::string::npos) << text;
    EXPECT_EQ(text.back(), '.');
    // Every structure it brings comes before the classes.
    StructureDef_t structures[TECH_RESULT_REPORT_LIMIT];
    const int32_t n = TechResultNewStructures(2, &tech, structures, TECH_RESULT_REPORT_LIMIT);
    for (int32_t i = 0; i < n; i++) {
        const size_t at = text.find(structures[i].name, heading);
        ASSERT_NE(at, std::string::npos) << structures[i].name;
        EXPECT_LT(at, name) << structures[i].name;
    }
    ResultsFree(result);
}

TEST(TechResultLog, TheEntryPastTheEndIsNull)
{
    MemoryInit();
    GameFixtureStartTurnModule();
    ResultLog_t *log = ResultLogCreate();
    Result_t *result = ResultsNew(RESULT_TECH, nullptr);
    ASSERT_NE(result, nullptr);
    TechResultSet(result, 2, "Hydroponic Terraces", 0);
    // Appending the same result twice must give two entries. They are counted from 1, so 1 and 2
    // exist while 0 and 3 give null.
    ResultLogAppend(log, result);
    ResultLogAppend(log, result);
    ASSERT_EQ(ResultLogGetCount(log), 2);
    EXPECT_NE(ResultLogGetNth(log, 2), nullptr);
    EXPECT_EQ(ResultLogGetNth(log, 3), nullptr);
    EXPECT_EQ(ResultLogGetNth(log, 0), nullptr);
    // The log holds copies.
    EXPECT_NE(ResultLogGetNth(log, 1), result);
    EXPECT_EQ(std::string(((const TechResult_t *)ResultLogGetNth(log, 1)->data)->text), "Hydroponic Terraces");
    // What was appended stays the test's own and is freed apart from the log.
    ResultsFree(result);
    ResultLogFree(log);
}

}  // namespace
