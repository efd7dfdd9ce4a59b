// The military results: the payload's fresh image, the setters, the one-line
// text of every sub-kind and the event report of every sub-kind, over the
// dictionary and the structure database the build made and a small galaxy
// whose systems, sectors and task forces the texts name.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "lib/containers/gheap.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milresult.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "tests/support/economyworld.h"
#include "tools/resbuild/piccompile.h"

namespace {

// The systems: Vega (the player's, empire 0), Ossa (empire 1's), Nyx
// (emptied, empire 0's) and Thule (independent). System n lies in sector
// (0, n): "a1", "b1", "c1", "d1".
const int16_t kVega = 0, kOssa = 1, kNyx = 2, kThule = 3;
// Positions are row first, then column. The name puts the column's letter before the row's number
// counted from 1, so {0, 2} reads "c1".
const SectorPos_t kSectorA1 = {0, 0}, kSectorB1 = {0, 1}, kSectorC1 = {0, 2}, kSectorD1 = {0, 3};
// Both parts at -1 match the position of a fresh payload, so a case that sets no sector behaves
// like a result that never had one.
const SectorPos_t kNowhere = {-1, -1};
const int32_t kDefence = 5, kShield = 20;   // the structures the reports name
// A race id above 31, so it falls into the second word of a race set, and one that the report code
// accepts neither as a major nor as a minor race.
const int32_t kMonster = 40;

// Texts of the assertions that fired, in order. The list is global because the handler is a plain
// function; SetUp empties it, and tests that run several cases clear it between them.
std::vector<std::string> gAsserts;
int RecordAssert(const char *, int, const char *text)
{
    // Just the condition's text is kept. The code under test runs on after the assertion, so a
    // case can check both the text recorded here and the value returned.
    gAsserts.push_back(text);
    return 0;
}

// Holds the pointers as they arrive, not copies: a test has to compare them while its result is
// still alive.
std::vector<const Result_t *> gContacts;
void RecordContact(const Result_t *result) { gContacts.push_back(result); }

// Builds an expected text from the dictionary itself, so the tests check which word is used and
// with which arguments, and a reworded entry does not break them. Pointers taken from temporaries
// in the argument list stay valid until this call returns.
std::string F(int32_t word, std::initializer_list<DCharArg_t> args)
{
    char text[MIL_REPORT_TEXT_SIZE];
    d_charFormat(text, LexiconGetWord(word), args);
    return text;
}

// A report line: a line break, then the word.
std::string L(int32_t word, std::initializer_list<DCharArg_t> args) { return "\n" + F(word, args); }

// Raid and attack titles are shown in capitals. Letters a to z change and every other byte stays,
// so "Thule" becomes "THULE".
std::string Upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

std::string Word(int32_t word) { return LexiconGetWord(word); }

// What a case sets in a result before it is read.
struct Given {
    // The defaults describe a result of empire 0 that empire 0 may see, and empire 0 is the player
    // in SetUp. The ids, the sector and the actor start as "none", so a case names only what its
    // text depends on.
    int32_t race = 0;
    uint8_t mask = 0x01;
    int32_t actor = MIL_RESULT_NO_RACE;
    int16_t systemId = MIL_RESULT_NO_ID;
    int16_t taskForceId = MIL_RESULT_NO_ID;
    int16_t starBaseId = MIL_RESULT_NO_ID;
    int16_t otherRace = MIL_RESULT_NO_ID;
    SectorPos_t sector = kNowhere;
    int32_t ships = 0;
    int32_t defences = 0;
    int32_t structures = 0;
    int32_t population = 0;
    int32_t transports = 0;
    int32_t margin = 0;
    const char *name = "";
    // The races on each side of a battle; they go into the two race sets of the payload.
    std::vector<int32_t> side0, side1;
};

// A result that no list owns, freed with the test's scope.
struct Owned {
    Result_t *result;
    Owned(int32_t subKind, uint32_t flags, const Given &s) : result(MilitaryResultNew(NULL, subKind, flags))
    {
        result->race = (uint16_t)s.race;
        result->visibleMask = s.mask;
        MilitaryResult_t *d = MilitaryResultData(result);
        // The actor is one byte in the payload, while a case gives it as a wider number. In a
        // fresh payload this byte is 255.
        d->actor = (uint8_t)s.actor;
        d->systemId = s.systemId;
        d->taskForceId = s.taskForceId;
        d->starBaseId = s.starBaseId;
        d->otherRace = s.otherRace;
        d->sectorPos = s.sector;
        d->shipCount = s.ships;
        d->defensesDestroyed = s.defences;
        d->structuresDestroyed = s.structures;
        d->populationKilled = s.population;
        d->transportsLost = s.transports;
        d->raidMargin = s.margin;
        // A longer name is cut to the field and still ends with a zero byte.
        std::snprintf(d->name, sizeof(d->name), "%s", s.name);
        // The sides of a fresh payload are empty sets, so adding the listed races is enough.
        for (int32_t race : s.side0)
            RaceSetAdd(&d->battleSides[0], race);
        for (int32_t race : s.side1)
            RaceSetAdd(&d->battleSides[1], race);
    }
    // The result was made outside the result list, so nobody else frees it. A test must not hand
    // such a result to a setter that puts it on the list, or it would be freed twice.
    ~Owned() { ResultsFree(result); }
    // A copy would free the same result a second time.
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
};

class MilResultTest : public EconomyWorld {
protected:
    // These two entries serve while SetUp places structures on Ossa. After that the fixture's
    // database is closed and the one the build made takes over, under the same two ids.
    std::vector<EconFixtureStructure> Structures() const override
    {
        return {EconStructure((uint16_t)kDefence, 17, 10), EconStructure((uint16_t)kShield, 19, 10)};
    }

    void SetUp() override
    {
        EconomyWorld::SetUp();
        // Ossa keeps four defence batteries and one shield: two table entries.
        Build(kOssa, (uint16_t)kDefence, 4);
        // The report totals rest on these numbers. Defences count single units, four of them,
        // while structures count table entries, two of them.
        Build(kOssa, (uint16_t)kShield, 1);
        // The dictionary and the structures as the build made them.
        EconFixtureCloseDatabase();
        // The archive has to be open before the structure file and the dictionary are loaded. A
        // failure ends the set-up here, rather than as wrong texts later.
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        ASSERT_EQ(LexiconLoad(), 1);
        // The definitions are kept for their names: name is used for one unit, altName for
        // several.
        ASSERT_TRUE(EdificeGet((uint16_t)kDefence, &defence_));
        ASSERT_TRUE(EdificeGet((uint16_t)kShield, &shield_));

        Name(kVega, "Vega");
        Name(kOssa, "Ossa");
        Name(kNyx, "Nyx");
        Name(kThule, "Thule");
        Give(0, kVega);
        Give(1, kOssa);
        // The third argument of 0 leaves Nyx owned but without people, the state that brings up
        // the texts about an emptied world.
        Give(0, kNyx, 0);
        GalaxyGetSystem(kThule)->status = SOLAR_STATUS_INDEPENDENT;
        // Race 7 is a minor race. It has no empire, so it gets no bit in a result's visible mask.
        GalaxyGetSystem(kThule)->inhabitants = 7;
        GalaxyGetSystem(kThule)->population = 50;

        MilitaryInitHeaps();
        // Both lists are globals and would otherwise carry entries over from the test before.
        gAsserts.clear();
        gContacts.clear();
        GCurrentGame.playerEmpire = 0;
    }

    void TearDown() override
    {
        OsAssertSetHandler(nullptr);
        // One test sets services from a local record and a recorder of this file. They are cleared
        // here so that no later test calls into them.
        ViewSetServices(NULL);
        LexiconFree();
        EconomyWorld::TearDown();
    }

    static void Name(int16_t id, const char *name)
    {
        std::snprintf(GalaxyGetSystem(id)->name, SOLAR_NAME_SIZE, "%s", name);
    }

    // A task force of the owner with that many ships in the sector.
    static void Fleet(int16_t id, int32_t owner, int32_t ships, SectorPos_t where)
    {
        TaskForce_t taskForce;
        // Init comes first to give the ship slots and ids their empty values. Just the count is
        // set and no ship records are made, which is enough for texts that print numbers.
        ShipTaskForceInit(&taskForce);
        taskForce.taskForceId = id;
        taskForce.owner = (uint16_t)owner;
        taskForce.shipCount = ships;
        taskForce.sectorPos = where;
        ASSERT_NE(GHeapInsert(GTForceList, &taskForce), 0);
        // A task force has to be in the heap and in its sector's list: the heap answers for its
        // id, the list for who is in the sector.
        SectorAddTaskForceId(SectorIndex(where.row, where.col), id);
    }

    static std::string TextOf(const Result_t *result)
    {
        char *made = MilitaryResultGetText(result);
        // No text at all is kept apart from an empty text, so a case can expect either.
        if (made == NULL)
            return "<none>";
        std::string out = made;
        // The text is allocated for the caller, who has to free it with the memory routines.
        MemoryFree(made);
        return out;
    }

    StructureDef_t defence_, shield_;
};

// ---------------------------------------------------------------------------
// The payload

TEST_F(MilResultTest, AFreshPayloadHasEveryByteWritten)
{
    // The fresh image, byte for byte: actor 255, padding 0, the reserved
    // words, the ids, otherRace and the position all ones, the rest 0.
    std::vector<uint8_t> expected(RESULT_MILITARY_SIZE, 0);
    // Byte 1 is the padding after the one-byte actor and stays 0. Bytes 2 to 15 are ones.
    expected[0] = 0xFF;
    for (size_t i = 2; i < 16; i++)
        expected[i] = 0xFF;
    // otherRace takes bytes 44 and 45, and the two after it stay 0 before the position fills bytes
    // 48 to 55. Checking the bytes instead of the fields also covers the gaps, which would
    // otherwise hold whatever the memory had before.
    expected[44] = expected[45] = 0xFF;
    for (size_t i = 48; i < 56; i++)
        expected[i] = 0xFF;

    // The result list makes military payloads through the registered form.
    Result_t *made = ResultsNew(RESULT_MILITARY, NULL);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->size, (uint32_t)RESULT_MILITARY_SIZE);
    const uint8_t *bytes = (const uint8_t *)made->data;
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + RESULT_MILITARY_SIZE), expected);
    ResultsFree(made);

    // The form is the same over any earlier content.
    std::vector<uint8_t> dirty(RESULT_MILITARY_SIZE, 0x5A);
    // The buffer starts filled with 0x5A, so any byte that the init skips would still show that
    // value.
    MilitaryResultInit(dirty.data());
    EXPECT_EQ(dirty, expected);
    MilitaryResult_t *alone = MilitaryResultAllocData();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(std::vector<uint8_t>((uint8_t *)alone, (uint8_t *)alone + sizeof(*alone)), expected);
    MemoryFree(alone);
}

TEST_F(MilResultTest, APayloadIsReadOnlyFromAMilitaryResult)
{
    Result_t *economy = ResultsNew(RESULT_ECONOMY, NULL);
    EXPECT_EQ(MilitaryResultData(economy), nullptr);
    ResultsFree(economy);
    EXPECT_EQ(MilitaryResultData(NULL), nullptr);
    Result_t *military = MilitaryResultNew(NULL, MIL_RESULT_RAID, MIL_RESULT_FLAG_RAID);
    EXPECT_EQ(MilitaryResultData(military), military->data);
    // The sub-kind is stored shifted left by 15 bits: 31 << 15 is 0xF8000. MilitaryResultSubKind
    // has to undo exactly this shift.
    EXPECT_EQ(military->detail, 0xF8000u);
    EXPECT_EQ(military->flags, MIL_RESULT_FLAG_RAID);
    EXPECT_EQ(MilitaryResultSubKind(military), MIL_RESULT_RAID);
    ResultsFree(military);
}

// A military template matches any military result on the payload: only
// the keys decide.
TEST_F(MilResultTest, ATemplateMatchesEveryPayload)
{
    // The call puts the result on the list and hands back its payload, so the ship count written
    // afterwards lands in the stored result. The mask 0x04 is the bit of empire 2.
    MilitaryResult_t *data = MilitaryPostResult(2, 0x04, MIL_RESULT_HAZARD_LOST, MIL_RESULT_FLAG_REPORT);
    ASSERT_NE(data, nullptr);
    data->shipCount = 3;
    // The order serves to make a template for empire 2 and can be freed as soon as the template
    // exists.
    Order_t *order = OrdersNew(ORDER_TECH, 2);
    Result_t *query = ResultsNew(RESULT_MILITARY, order);
    OrdersFree(order);
    // The template says 8 ships and the stored result 3, and it is found all the same.
    MilitaryResultData(query)->shipCount = 8;
    EXPECT_EQ(MilitaryResultPayloadEqual(query, query), 1);
    GdlList_t *found = ResultsQueryTemplate(query);
    ASSERT_EQ(GdlListGetCount(found), 1);
    const Result_t *stored = (const Result_t *)GdlListGetFirst(found);
    EXPECT_EQ(stored->race, 2);
    EXPECT_EQ(stored->visibleMask, 0x04);
    // Sub-kind 67 shifted by 15 bits is 0x218000.
    EXPECT_EQ(stored->detail, 0x218000u);
    EXPECT_EQ(stored->flags, MIL_RESULT_FLAG_REPORT);
    // The class's display text is the military text.
    char *listed = ResultsGetText(stored);
    ASSERT_NE(listed, nullptr);
    // The result has no position, so the sector's name comes out empty and the rest of the
    // sentence is still made.
    EXPECT_EQ(std::string(listed), F(WORD_MIL_HAZARD_LOST_MANY, {3, Word(WORD_STAR_TYPE_0).c_str(), ""}) + "\n");
    MemoryFree(listed);
    ResultsFreeQuery(found);
    ResultsFree(query);
}

// ---------------------------------------------------------------------------
// The setters

TEST_F(MilResultTest, ARaidIsSeenByTheRaiderAndAnEmpireThatOwnsTheSystem)
{
    struct Case {
        const char *what;
        int16_t system;
        int32_t other;
        // The raider, empire 0, always has bit 0x01. The owner's bit is added only when an empire
        // holds the system: 0x02 for empire 1, nothing for race 7, although 1 << 7 would still fit
        // the byte.
        uint8_t mask;
    } cases[] = {
        {"an empire's system", kOssa, 1, 0x01 | 0x02},
        {"an independent system", kThule, 7, 0x01},
        {"no system", -1, 7, 0x01},
    };
    for (const Case &c : cases) {
        // The raid mission's chance of 40 and draw of 12.
        const int32_t chance = 40, draw = 12;
        // Made with sub-kind 0, no flags and a mask of 0x10, so the values checked further on can
        // come only from the setter. It has to replace the old mask, not add to it.
        Result_t *r = MilitaryResultNew(NULL, 0, 0);
        r->visibleMask = 0x10;
        MilitaryResultSetRaid(r, 0, c.other, c.system, 12, 0, chance - draw);
        const MilitaryResult_t *d = MilitaryResultData(r);
        // The margin is the chance less the draw, 40 - 12 = 28, and it is what the report prints.
        EXPECT_EQ(d->raidMargin, 28) << c.what;
        EXPECT_EQ(d->actor, 0) << c.what;
        EXPECT_EQ(d->systemId, c.system) << c.what;
        EXPECT_EQ(d->taskForceId, 12) << c.what;
        EXPECT_EQ(d->shipCount, 0) << c.what;
        // The other race is in the race set even when it gets no bit in the mask: race 7 gives 1
        // << 7 here while the mask stays 0x01.
        EXPECT_EQ(d->raceSet.words[0], 1u << c.other) << c.what;
        EXPECT_EQ(d->raceSet.words[1], 0u) << c.what;
        EXPECT_EQ(r->visibleMask, c.mask) << c.what;
        EXPECT_EQ(r->detail, 0xF8000u) << c.what;
        EXPECT_EQ(r->flags, 512u) << c.what;
        // This setter fills the result and leaves it off the list, so the caller still owns it and
        // frees it. The setter for a taken system does the opposite.
        EXPECT_EQ(GdlListGetCount(ResultsGetList()), 0) << c.what << ": not added";
        ResultsFree(r);
    }
}

TEST_F(MilResultTest, FillCopiesTheNameCutToFit)
{
    Result_t *r = MilitaryResultNew(NULL, MIL_RESULT_SHIP_DESTROYED, 0);
    // Sixty letters are more than the field holds. The result keeps MIL_RESULT_NAME_SIZE - 1 of
    // them and the closing zero.
    const std::string longName(60, 'q');
    MilitaryResultFill(r, kSectorC1, 3, 38, 17, longName.c_str());
    const MilitaryResult_t *d = MilitaryResultData(r);
    EXPECT_EQ(d->sectorPos.row, 0);
    EXPECT_EQ(d->sectorPos.col, 2);
    EXPECT_EQ(d->actor, 3);
    EXPECT_EQ(d->shipId, 17);
    EXPECT_EQ(d->raceSet.words[0], 0u);
    // Race sets have 32 bits a word, so race 38 is bit 6 of the second word, and the first word
    // stays 0.
    EXPECT_EQ(d->raceSet.words[1], 1u << (38 - 32));
    EXPECT_EQ(std::string(d->name), longName.substr(0, MIL_RESULT_NAME_SIZE - 1));
    // Without a name the name stays as it was.
    MilitaryResultFill(r, kSectorA1, 4, 2, 18, NULL);
    EXPECT_EQ(std::string(d->name), longName.substr(0, MIL_RESULT_NAME_SIZE - 1));
    EXPECT_EQ(d->raceSet.words[0], 1u << 2);
    ResultsFree(r);
}

TEST_F(MilResultTest, ATakenSystemIsAddedAboutItsNewOwner)
{
    struct Case {
        const char *what;
        int32_t owner, defender, subKind;
        // The mask holds the bits of those sides that are empires. Empires 0 and 1 give 0x01 |
        // 0x02 = 0x03. Empire 2 against race 7 gives 0x04 alone, and race 9 against empire 4 gives
        // 0x10 alone.
        uint8_t mask;
    } cases[] = {
        {"an empire's conquest of an empire", 0, 1, MIL_RESULT_SYSTEM_CONQUERED, 0x03},
        {"an empire frees a minor race", 2, 7, MIL_RESULT_SYSTEM_LIBERATED, 0x04},
        {"a minor race takes an empire's system", 9, 4, MIL_RESULT_SYSTEM_CONQUERED, 0x10},
    };
    for (const Case &c : cases) {
        ResultsClear();
        Result_t *r = MilitaryResultNew(NULL, 0, 0);
        MilitaryResult_t *d = MilitaryResultData(r);
        // The two ids are set beforehand to show that the setter resets them to -1: a taken system
        // is not about one ship or task force.
        d->shipId = 5;
        d->taskForceId = 6;
        // The setter puts the result itself on the list, as the pointer comparison shows. From
        // here the list owns it, which is why this loop has no ResultsFree and starts by clearing
        // the list.
        MilitaryResultSetSystemTaken(r, kOssa, c.owner, c.defender, kSectorB1, c.subKind);
        ASSERT_EQ(GdlListGetCount(ResultsGetList()), 1) << c.what;
        EXPECT_EQ(GdlListGetFirst(ResultsGetList()), r) << c.what;
        EXPECT_EQ(r->detail, (uint32_t)c.subKind << RESULT_DETAIL_SHIFT) << c.what;
        EXPECT_EQ(r->flags, 1u) << c.what;
        EXPECT_EQ(r->race, c.owner) << c.what;
        EXPECT_EQ(r->visibleMask, c.mask) << c.what;
        EXPECT_EQ(d->actor, c.owner) << c.what;
        EXPECT_EQ(d->otherRace, c.defender) << c.what;
        EXPECT_EQ(d->systemId, kOssa) << c.what;
        EXPECT_EQ(d->shipId, -1) << c.what;
        EXPECT_EQ(d->taskForceId, -1) << c.what;
        EXPECT_EQ(d->sectorPos.col, 1) << c.what;
        // The race set names the side that lost the system and leaves out the new owner, who is
        // already in race and actor.
        EXPECT_TRUE(RaceSetHas(&d->raceSet, c.defender)) << c.what;
        EXPECT_FALSE(RaceSetHas(&d->raceSet, c.owner)) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The texts

TEST_F(MilResultTest, EverySubKindHasItsText)
{
    OsAssertSetHandler(RecordAssert);
    // The retreat text looks up where task force 12 is now and finds "d1". Task force 13 does not
    // exist, and its text ends with an empty sector name.
    Fleet(12, 0, 2, kSectorD1);
    const std::string kelvaar = LexiconGetRaceName(0), vasrin = LexiconGetRaceName(1);
    ASSERT_EQ(kelvaar, "Kelvaar");
    const std::string blackHole = Word(WORD_STAR_TYPE_0), neutronStar = Word(WORD_STAR_TYPE_3);
    const std::string ship = Word(WORD_MIL_SHIP), ships = Word(WORD_MIL_SHIPS);
    struct Case {
        const char *what;
        int32_t subKind;
        Given s;
        std::string expected;   // "<none>": no text
        // Set for sub-kinds that have no text and count as an internal error. Sub-kinds such as 6,
        // 29 and 30 also give no text but stay silent.
        bool asserts = false;
    };
    // Lets a table row change a few fields of a default Given without spelling out the others.
    auto with = [](auto change) {
        Given s;
        change(s);
        return s;
    };
    // A taken system is named by the sector position and not by systemId: the position b1 gives
    // "Ossa", while the id alone gives the error text. For sub-kind 68 the transports field holds
    // the number of damaged ships, and it is used only when no ship was lost: 1 ship and 2 damaged
    // still gives the text for one loss. The closing line break belongs to some texts and not to
    // others, so it is part of the expected value.
    const Case cases[] = {
        {"success", 1, {}, "success\n"},
        {"ship destroyed", 4, with([](Given &s) { s.name = "Swift Heron"; }), F(WORD_MIL_DESTROYED, {"Swift Heron"})},
        {"quiet 6", 6, {}, "<none>"},
        {"battle", 7, with([](Given &s) { s.side0 = {0}, s.side1 = {1}; }),
         F(WORD_MIL_BATTLE, {kelvaar.c_str(), vasrin.c_str()})},
        {"conquered", 18, with([](Given &s) { s.actor = 0, s.sector = kSectorB1; }),
         F(WORD_MIL_CONQUERED, {kelvaar.c_str(), "Ossa"}) + "\n"},
        {"conquered, no position", 18, with([](Given &s) { s.actor = 0, s.systemId = kOssa; }),
         "Error in system transfer"},
        {"starbase completed", 19, with([](Given &s) { s.actor = 0, s.starBaseId = 3; }),
         F(WORD_MIL_STARBASE_DONE, {(const char *)NULL, ""}) + "\n"},
        {"starbase destroyed", 20, with([](Given &s) { s.name = "Bastion"; }), F(WORD_MIL_DESTROYED, {"Bastion"})},
        {"first contact", 21, with([](Given &s) { s.otherRace = 1, s.sector = kSectorC1; }),
         F(WORD_MIL_CONTACT, {vasrin.c_str(), "c1"})},
        {"retreat", 28, with([](Given &s) { s.taskForceId = 12, s.ships = 2; }),
         "Ship(s) regroup into taskforce 12 and retreated to sector d1\n"},
        {"retreat of a task force gone", 28, with([](Given &s) { s.taskForceId = 13, s.ships = 2; }),
         "Ship(s) regroup into taskforce 13 and retreated to sector \n"},
        {"quiet 29", 29, {}, "<none>"},
        {"quiet 30", 30, {}, "<none>"},
        {"raid", 31, with([](Given &s) { s.actor = 0, s.systemId = kOssa; }),
         F(WORD_MIL_RAID, {kelvaar.c_str(), "Ossa"}) + "\n"},
        {"attacked", 32, with([](Given &s) { s.systemId = kVega; }), F(WORD_MIL_ATTACKED, {"Vega"})},
        {"colony", 33, with([](Given &s) { s.actor = 0, s.systemId = kNyx; }),
         F(WORD_MIL_COLONY, {"Nyx", kelvaar.c_str()}) + "\n"},
        {"terraformed", 39, with([](Given &s) { s.systemId = kVega; }), F(WORD_MIL_TERRAFORMED, {"Vega"})},
        {"invasion beaten off", 51, with([](Given &s) { s.race = 1, s.systemId = kOssa; }),
         F(WORD_MIL_INVASION_REPELLED, {"Ossa", "Ascendancy"}) + "\n"},
        {"one ship lost", 67, with([](Given &s) { s.ships = 1, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_LOST_ONE, {blackHole.c_str(), "c1"}) + "\n"},
        {"ships lost", 67, with([](Given &s) { s.ships = 3, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_LOST_MANY, {3, blackHole.c_str(), "c1"}) + "\n"},
        {"one damaged", 68, with([](Given &s) { s.transports = 1, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_DAMAGED, {ship.c_str(), "c1"}) + "\n"},
        {"several damaged", 68, with([](Given &s) { s.transports = 3, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_DAMAGED, {ships.c_str(), "c1"}) + "\n"},
        {"none damaged", 68, with([](Given &s) { s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_DAMAGED, {" ", "c1"}) + "\n"},
        {"one destroyed by the star", 68, with([](Given &s) { s.ships = 1, s.transports = 2, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_LOST_ONE, {neutronStar.c_str(), "c1"}) + "\n"},
        {"several destroyed by the star", 68, with([](Given &s) { s.ships = 4, s.sector = kSectorC1; }),
         F(WORD_MIL_HAZARD_LOST_MANY, {4, neutronStar.c_str(), "c1"}) + "\n"},
        {"liberated", 76, with([](Given &s) { s.actor = 1, s.sector = kSectorA1; }),
         F(WORD_MIL_LIBERATED, {vasrin.c_str(), "Vega"}) + "\n"},
        {"liberated, no position", 76, {}, "Error in system transfer"},
        {"one lost in a wormhole", 77, with([](Given &s) { s.ships = 1, s.sector = kSectorD1; }),
         F(WORD_MIL_WORMHOLE_ONE, {"d1"}) + "\n"},
        {"lost in a wormhole", 77, with([](Given &s) { s.ships = 5, s.sector = kSectorD1; }),
         F(WORD_MIL_WORMHOLE_MANY, {5, "d1"}) + "\n"},
        {"bonded", 78, with([](Given &s) { s.otherRace = 2; }), F(WORD_MIL_MONSTER_BONDED, {RaceName(2)}) + "\n"},
        // No text: an internal error the turn log never meets.
        {"nothing to terraform", 2, {}, "<none>", true},
        {"task force created", 8, {}, "<none>", true},
        {"task force deleted", 9, {}, "<none>", true},
        {"ship gained", 10, {}, "<none>", true},
        {"ship lost", 11, {}, "<none>", true},
        {"monster destroyed", 35, {}, "<none>", true},
        {"monster withdrawn", 36, {}, "<none>", true},
        {"territory entered", 72, {}, "<none>", true},
    };
    for (const Case &c : cases) {
        gAsserts.clear();
        Owned r(c.subKind, 0, c.s);
        EXPECT_EQ(TextOf(r.result), c.expected) << c.what;
        // The whole list is compared, so a case that should assert has to do so exactly once. The
        // recorded text is "0", the literal condition of the assertion.
        EXPECT_EQ(gAsserts, c.asserts ? std::vector<std::string>{"0"} : std::vector<std::string>{}) << c.what;
    }
    // The texts name what the words are given.
    Owned raid(31, 0, with([](Given &s) { s.actor = 0, s.systemId = kOssa; }));
    // The table compares the dictionary's words with themselves, so it would not notice a word
    // that drops one of its arguments. Looking for literal names and numbers does.
    EXPECT_NE(TextOf(raid.result).find("Kelvaar"), std::string::npos) << TextOf(raid.result);
    EXPECT_NE(TextOf(raid.result).find("Ossa"), std::string::npos) << TextOf(raid.result);
    Owned wormhole(77, 0, with([](Given &s) { s.ships = 5, s.sector = kSectorD1; }));
    EXPECT_NE(TextOf(wormhole.result).find("5"), std::string::npos) << TextOf(wormhole.result);
    EXPECT_NE(TextOf(wormhole.result).find("d1"), std::string::npos) << TextOf(wormhole.result);
}

TEST_F(MilResultTest, AFinishedStarbaseNamesItsClassAndSector)
{
    StarBase_t base;
    ShipStarbaseInit(&base);
    base.owner = 0;
    base.classId = 16;
    base.sectorPos = kSectorB1;
    // The id comes from the starbase list, so the text can look up the class and the sector. With
    // an id that no starbase has, the table of texts expects neither of them.
    const int32_t id = ShipStarbaseAdd(&base);
    ASSERT_GE(id, 0);
    Given s;
    s.actor = 0;
    s.starBaseId = id;
    Owned r(19, 0, s);
    EXPECT_EQ(TextOf(r.result), F(WORD_MIL_STARBASE_DONE, {ShipClassGetName(16), "b1"}) + "\n");
}

TEST_F(MilResultTest, ABattleSummaryNamesTheSidesItKnows)
{
    const std::string list = Word(WORD_LIST_TEMPLATE);
    // Joins names with the dictionary's own list pattern, the way the summary does. The string
    // returned is a copy, as the buffer ends with the call.
    auto joined = [&](std::vector<const char *> names) {
        char text[MIL_REPORT_TEXT_SIZE];
        d_charExpandList(text, list.c_str(), (int32_t)names.size(), names.data());
        return std::string(text);
    };
    const std::string k = LexiconGetRaceName(0), p = LexiconGetRaceName(2), s = LexiconGetRaceName(4);
    const std::string monster = RaceName(kMonster);
    // An empty name would turn the case with both sides into a test of something else, so it is
    // ruled out first.
    ASSERT_FALSE(monster.empty());
    // A side without a nameable race counts as absent. If one side remains, the text for a single
    // side is used, whichever side it is; if none remains, there is no text.
    struct Case {
        const char *what;
        std::vector<int32_t> side0, side1;
        std::string expected;
    } cases[] = {
        {"both sides", {0, 2}, {4, kMonster},
         F(WORD_MIL_BATTLE, {joined({k.c_str(), p.c_str()}).c_str(), joined({s.c_str(), monster.c_str()}).c_str()})},
        {"the first side only", {0, 2, 4}, {},
         F(WORD_MIL_BATTLE_ONE_SIDE, {joined({k.c_str(), p.c_str(), s.c_str()}).c_str()})},
        {"the second side only", {}, {2}, F(WORD_MIL_BATTLE_ONE_SIDE, {p.c_str()})},
        // "No empire" as an owner has no name: a side of it alone is unnamed.
        {"an unnamed race", {RACE_NONE}, {}, "<none>"},
        {"no sides", {}, {}, "<none>"},
    };
    for (const Case &c : cases) {
        Given setup;
        setup.side0 = c.side0;
        setup.side1 = c.side1;
        Owned r(MIL_RESULT_BATTLE, 0, setup);
        EXPECT_EQ(TextOf(r.result), c.expected) << c.what;
    }
    Given three;
    three.side0 = {0, 2, 4};
    Owned r(MIL_RESULT_BATTLE, 0, three);
    // The pattern is checked once in plain letters, commas and a closing "and", because the
    // expected values in the table are made with the same pattern.
    EXPECT_NE(TextOf(r.result).find(k + ", " + p + " and " + s), std::string::npos) << TextOf(r.result);
}

// ---------------------------------------------------------------------------
// The reports

struct ReportCase {
    const char *what;
    int32_t subKind;
    uint32_t flags;
    Given s;
    // What MilitaryComposeReport returns: a dialog, the contact window or nothing. Picture, title
    // and text are filled for a dialog and empty otherwise.
    int32_t kind;
    std::string picture, title, text;
};

TEST_F(MilResultTest, EverySubKindHasItsReport)
{
    // Three of the player's ships still at Ossa and four at Vega.
    Fleet(30, 0, 3, kSectorB1);
    Fleet(31, 0, 4, kSectorA1);
    const std::string kelvaar = "KELVAAR";
    const std::string blackHole = Word(WORD_STAR_TYPE_0), neutronStar = Word(WORD_STAR_TYPE_3);
    const std::string wormhole = Word(WORD_STRUCT_RESOURCE_12);
    const std::string ship = Word(WORD_MIL_SHIP), ships = Word(WORD_MIL_SHIPS);
    // The plural name goes with counts above one: 3 destroyed use defences, 1 uses defence.
    const char *defence = defence_.name, *defences = defence_.altName, *shield = shield_.name;
    auto with = [](auto change) {
        Given s;
        change(s);
        return s;
    };
    // The totals add what was destroyed to what still stands. Defences: 2 and the 4 left on Ossa
    // make 6. Structures: 3 and the 2 table entries left make 5.
    const std::string conquestLosses = L(WORD_MIL_REPORT_SHIPS_LOST, {"Ossa", 2, 5}) +
                                       L(WORD_MIL_REPORT_DEFENCES, {2, 6, defences}) +
                                       L(WORD_MIL_REPORT_STRUCTURES, {3, 5}) + L(WORD_MIL_REPORT_TRANSPORTS, {2}) +
                                       L(WORD_MIL_REPORT_POPULATION, {40});
    // The player, empire 0, takes Ossa from empire 1. Every kind of loss is above zero, so each
    // line of the report appears, in its plural form.
    auto conquest = [](Given &s) {
        s.race = 0, s.mask = 0x03, s.actor = 0, s.otherRace = 1, s.systemId = kOssa, s.sector = kSectorB1;
        s.ships = 2, s.defences = 2, s.structures = 3, s.transports = 2, s.population = 40;
    };
    const ReportCase cases[] = {
        {"conquest of another race's world", 18, 1, with(conquest), MIL_REPORT_DIALOG, "ev_inv.tga",
         Word(WORD_MIL_CONQUEST_TITLE), L(WORD_MIL_TAKEN_OTHER, {"Ossa", RaceName(1)}) + "\n" + conquestLosses},
        {"conquest of a world of our own people", 18, 1,
         with([](Given &s) {
             // The people of Vega are the player's own, which picks the other opening line.
             // Defences, structures, transports and population are 0 and get no line, and a single
             // lost ship takes the singular word.
             s.race = 0, s.actor = 0, s.otherRace = 1, s.systemId = kVega, s.sector = kSectorA1, s.ships = 1;
         }),
         MIL_REPORT_DIALOG, "ev_inv.tga", Word(WORD_MIL_CONQUEST_TITLE),
         L(WORD_MIL_TAKEN_OWN, {"Vega"}) + "\n" + L(WORD_MIL_REPORT_SHIP_LOST, {"Vega"})},
        {"liberation", 76, 1,
         with([](Given &s) { s.race = 0, s.otherRace = 1, s.systemId = kOssa, s.sector = kSectorB1; }),
         MIL_REPORT_DIALOG, "ev_inv.tga", "SUCCESSFUL LIBERATION",
         L(WORD_MIL_TAKEN_OWN, {"Ossa"}) + "\n" + L(WORD_MIL_REPORT_NO_SHIPS, {"Concord"})},
        {"conquest of an emptied world", 18, 1,
         with([](Given &s) { s.race = 0, s.systemId = kNyx, s.sector = kSectorC1, s.population = 10; }),
         MIL_REPORT_DIALOG, "ev_inv.tga", Word(WORD_MIL_CONQUEST_TITLE),
         L(WORD_SYSTEM_EMPTIED, {"Nyx"}) + "\n" + L(WORD_MIL_REPORT_NO_SHIPS, {"Concord"}) +
             L(WORD_MIL_REPORT_POPULATION, {10})},
        {"first contact", 21, 0x8000, with([](Given &s) { s.otherRace = 1; }), MIL_REPORT_CONTACT, "", "", ""},
        {"raid by the player", 31, 512,
         with([](Given &s) {
             // A raider learns what was hit. Two structures bring the "tracked" line, where one
             // structure brings the "sighted" line, and an independent system adds a closing line
             // of its own.
             s.race = 0, s.actor = 0, s.systemId = kThule, s.margin = 28, s.defences = 3, s.structures = 2;
         }),
         MIL_REPORT_DIALOG, "ev_gpl.tga", Upper(F(WORD_MIL_RAID_TITLE, {"KELVAAR", "Thule"})),
         L(WORD_MIL_RAID_TITLE, {"KELVAAR", "Thule"}) + "\n" + L(WORD_MIL_RAID_MARGIN, {28}) +
             L(WORD_MIL_RAID_DEFENCES, {3, defences}) + L(WORD_MIL_RAID_TRACKED, {shield}) +
             L(WORD_MIL_RAID_INDEPENDENT, {"Thule"})},
        {"raid by the player, one of each", 31, 512,
         with([](Given &s) {
             s.race = 0, s.actor = 0, s.systemId = kOssa, s.margin = 5, s.defences = 1, s.structures = 1;
         }),
         MIL_REPORT_DIALOG, "ev_gpl.tga", Upper(F(WORD_MIL_RAID_TITLE, {"KELVAAR", "Ossa"})),
         L(WORD_MIL_RAID_TITLE, {"KELVAAR", "Ossa"}) + "\n" + L(WORD_MIL_RAID_MARGIN, {5}) +
             L(WORD_MIL_RAID_DEFENCE, {defence}) + L(WORD_MIL_RAID_SIGHTED, {shield})},
        {"raid on the player", 31, 512,
         with([](Given &s) {
             // Seen by the raided side the report stops after the margin: defences and structures
             // are set here and must not appear in the text.
             s.race = 1, s.mask = 0x03, s.actor = 1, s.systemId = kVega, s.margin = 9, s.defences = 2;
             s.structures = 1;
         }),
         MIL_REPORT_DIALOG, "ev_gpl.tga", Upper(F(WORD_MIL_RAID_TITLE, {"VASRIN", "Vega"})),
         L(WORD_MIL_RAID_TITLE, {"VASRIN", "Vega"}) + "\n" + L(WORD_MIL_RAID_MARGIN, {9})},
        {"attack", 32, 0x80000000u,
         with([](Given &s) {
             // One transport, one defence and one structure each take the singular word, and those
             // words need no number.
             s.race = 0, s.otherRace = 1, s.systemId = kVega, s.sector = kSectorA1, s.ships = 2, s.transports = 1;
             s.defences = 1, s.structures = 1, s.population = 5;
         }),
         MIL_REPORT_DIALOG, "ev_pd.tga", Upper(F(WORD_MIL_ATTACK_TITLE, {"KELVAAR", "Vega"})),
         L(WORD_MIL_REPORT_SHIPS_LOST, {"Vega", 2, 7}) + L(WORD_MIL_REPORT_DEFENCE, {defence}) +
             L(WORD_MIL_REPORT_STRUCTURE, {}) + L(WORD_MIL_REPORT_POPULATION, {5}) + L(WORD_MIL_REPORT_TRANSPORT, {})},
        {"attack that emptied the system", 32, 0x80000000u,
         with([](Given &s) { s.race = 0, s.systemId = kNyx, s.sector = kSectorC1, s.transports = 4; }),
         MIL_REPORT_DIALOG, "ev_pd.tga", Upper(F(WORD_MIL_ATTACK_TITLE, {"KELVAAR", "Nyx"})),
         L(WORD_MIL_REPORT_NO_SHIPS, {"Concord"}) + L(WORD_MIL_REPORT_TRANSPORTS, {4}) +
             L(WORD_SYSTEM_EMPTIED, {"Nyx"})},
        {"colony", 33, 256, with([](Given &s) { s.race = 0, s.systemId = kNyx; }), MIL_REPORT_DIALOG, "ev_shp1.tga",
         F(WORD_MIL_COLONY_TITLE, {kelvaar.c_str()}), L(WORD_MIL_COLONY_REPORT, {"Nyx"})},
        {"invasion beaten off, no landing", 51, 0x80000000u, with([](Given &s) { s.race = 0, s.systemId = kVega; }),
         MIL_REPORT_DIALOG, "ev_bom.tga", F(WORD_MIL_REPELLED_TITLE, {"Concord"}),
         L(WORD_MIL_INVASION_REPELLED, {"Vega", "Concord"}) + L(WORD_MIL_REPORT_NO_SHIPS, {"Concord"})},
        {"invasion beaten off, one lander", 51, 0x80000000u,
         with([](Given &s) { s.race = 0, s.systemId = kVega, s.transports = 1; }), MIL_REPORT_DIALOG, "ev_bom.tga",
         F(WORD_MIL_REPELLED_TITLE, {"Concord"}),
         L(WORD_MIL_INVASION_REPELLED, {"Vega", "Concord"}) + L(WORD_MIL_REPORT_LANDING, {})},
        {"invasion beaten off, with losses", 51, 0x80000000u,
         with([](Given &s) {
             // The result belongs to empire 1 and the mask 0x03 lets the player see it too. The
             // title names the empire of the result's race, not the player's. Structures again
             // count what is left: 2 destroyed and 2 standing make 4.
             s.race = 1, s.mask = 0x03, s.systemId = kOssa, s.transports = 3, s.structures = 2, s.population = 7;
         }),
         MIL_REPORT_DIALOG, "ev_bom.tga", F(WORD_MIL_REPELLED_TITLE, {"Ascendancy"}),
         L(WORD_MIL_INVASION_REPELLED, {"Ossa", "Ascendancy"}) + L(WORD_MIL_REPORT_LANDINGS, {3}) +
             L(WORD_MIL_REPORT_STRUCTURES, {2, 4}) + L(WORD_MIL_REPORT_POPULATION, {7})},
        {"one ship lost to a black hole", 67, 0x80000000u, with([](Given &s) { s.ships = 1, s.sector = kSectorC1; }),
         MIL_REPORT_DIALOG, "ev_sd.tga", F(WORD_MIL_HAZARD_TITLE, {ship.c_str(), blackHole.c_str()}),
         L(WORD_MIL_HAZARD_LOST_ONE, {blackHole.c_str(), "c1"})},
        {"ships lost to a black hole", 67, 0x80000000u, with([](Given &s) { s.ships = 3, s.sector = kSectorC1; }),
         MIL_REPORT_DIALOG, "ev_sd.tga", F(WORD_MIL_HAZARD_TITLE, {ships.c_str(), blackHole.c_str()}),
         L(WORD_MIL_HAZARD_LOST_MANY, {3, blackHole.c_str(), "c1"})},
        {"ships lost to a neutron star, one damaged", 68, 0x80000000u,
         with([](Given &s) { s.ships = 2, s.transports = 1, s.sector = kSectorC1; }), MIL_REPORT_DIALOG, "ev_sd.tga",
         F(WORD_MIL_HAZARD_TITLE, {ship.c_str(), neutronStar.c_str()}),
         L(WORD_MIL_HAZARD_LOST_MANY, {2, neutronStar.c_str(), "c1"})},
        {"one ship lost to a neutron star", 68, 0x80000000u,
         with([](Given &s) { s.ships = 1, s.sector = kSectorC1; }), MIL_REPORT_DIALOG, "ev_sd.tga",
         F(WORD_MIL_HAZARD_TITLE, {ship.c_str(), neutronStar.c_str()}),
         L(WORD_MIL_HAZARD_LOST_ONE, {neutronStar.c_str(), "c1"})},
        {"ships damaged by a neutron star", 68, 0x80000000u,
         with([](Given &s) { s.transports = 2, s.sector = kSectorC1; }), MIL_REPORT_DIALOG, "ev_sd.tga",
         F(WORD_MIL_DAMAGE_TITLE, {ships.c_str()}), L(WORD_MIL_HAZARD_DAMAGED, {ships.c_str(), "c1"})},
        {"one lost in a wormhole", 77, 0x80000000u, with([](Given &s) { s.ships = 1, s.sector = kSectorD1; }),
         MIL_REPORT_DIALOG, "ev_sd.tga", F(WORD_MIL_HAZARD_TITLE, {ship.c_str(), wormhole.c_str()}),
         L(WORD_MIL_WORMHOLE_ONE, {"d1"})},
        {"several lost in a wormhole", 77, 0x80000000u, with([](Given &s) { s.ships = 4, s.sector = kSectorD1; }),
         MIL_REPORT_DIALOG, "ev_sd.tga", F(WORD_MIL_HAZARD_TITLE, {ships.c_str(), wormhole.c_str()}),
         L(WORD_MIL_WORMHOLE_MANY, {4, "d1"})},
    };
    for (const ReportCase &c : cases) {
        Owned r(c.subKind, c.flags, c.s);
        MilitaryReport_t report;
        // Filled with the letter A and no closing zero, so a field that the composer leaves
        // untouched cannot pass for an empty string.
        std::memset(&report, 0x41, sizeof(report));
        EXPECT_EQ(MilitaryComposeReport(r.result, &report), c.kind) << c.what;
        EXPECT_EQ(std::string(report.picture), c.picture) << c.what;
        EXPECT_EQ(std::string(report.title), c.title) << c.what;
        EXPECT_EQ(std::string(report.text), c.text) << c.what;
    }
    // The sub-kinds without a report leave it empty.
    for (int32_t subKind : {1, 2, 4, 6, 7, 8, 9, 10, 11, 19, 20, 28, 29, 30, 35, 36, 39, 72, 78}) {
        // System, sector and ships are all given, so an empty report is due to the sub-kind and
        // not to missing data.
        Given s;
        s.systemId = kVega;
        s.sector = kSectorA1;
        s.ships = 2;
        Owned r(subKind, 0x80000000u, s);
        MilitaryReport_t report;
        std::memset(&report, 0x41, sizeof(report));
        EXPECT_EQ(MilitaryComposeReport(r.result, &report), MIL_REPORT_NONE) << subKind;
        // The three fields are checked as one string: it is empty only if each of them is.
        EXPECT_EQ(std::string(report.picture) + report.title + report.text, "") << subKind;
    }
}

// The authored words say what the reports are given.
TEST_F(MilResultTest, TheReportsShowTheirNumbersAndNames)
{
    Given s;
    s.race = 0, s.actor = 0, s.systemId = kThule, s.margin = 28, s.defences = 3, s.structures = 2;
    Owned raid(MIL_RESULT_RAID, 512, s);
    MilitaryReport_t report;
    ASSERT_EQ(MilitaryComposeReport(raid.result, &report), MIL_REPORT_DIALOG);
    const std::string text = report.text;
    // Searched for as literal text, since expected values made from the dictionary would also hold
    // for a word that never shows its arguments.
    for (const std::string &seen : {std::string("KELVAAR"), std::string("Thule"), std::string("28"),
                                    std::string("3"), std::string(defence_.altName), std::string(shield_.name)})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << " in " << text;
    // A search backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with the line break.
    EXPECT_EQ(text.rfind("\n", 0), 0u) << "a line break opens the text";
}

// A conquest seen by the defender: word 491 and the player's emblem; a
// player who may not see it gets nothing.
TEST_F(MilResultTest, AConquestIsToldToTheDefenderWhoMaySeeIt)
{
    Given s;
    // The mask 0x03 covers empires 0 and 1, the taker and the defender.
    s.race = 0, s.mask = 0x03, s.actor = 0, s.otherRace = 1, s.systemId = kOssa, s.sector = kSectorB1, s.ships = 1;
    Owned r(MIL_RESULT_SYSTEM_CONQUERED, 1, s);
    // The same result reads differently for each player: the composer looks at the current player
    // when it is called, so the switch works on a result made earlier.
    GCurrentGame.playerEmpire = 1;
    MilitaryReport_t report;
    ASSERT_EQ(MilitaryComposeReport(r.result, &report), MIL_REPORT_DIALOG);
    EXPECT_STREQ(report.picture, "ev_Vicn.tga");
    EXPECT_EQ(std::string(report.title), F(WORD_MIL_FALLEN_TITLE, {"Ossa"}));
    EXPECT_EQ(std::string(report.text), L(WORD_MIL_TAKEN_BY, {"Ossa", LexiconGetEmpireRaceName(0)}) + "\n" +
                                            L(WORD_MIL_REPORT_SHIP_LOST, {"Ossa"}));
    // The emptied world closes the defender's version alike.
    s.systemId = kNyx;
    // The sector still says b1, where Ossa lies, yet the report names Nyx. Reports go by systemId,
    // while the one-line text of a taken system goes by the position.
    Owned emptied(MIL_RESULT_SYSTEM_LIBERATED, 1, s);
    ASSERT_EQ(MilitaryComposeReport(emptied.result, &report), MIL_REPORT_DIALOG);
    EXPECT_STREQ(report.picture, "ev_Vicn.tga");
    EXPECT_EQ(std::string(report.title), F(WORD_MIL_FALLEN_TITLE, {"Nyx"}));
    EXPECT_EQ(std::string(report.text),
              L(WORD_SYSTEM_EMPTIED, {"Nyx"}) + "\n" + L(WORD_MIL_REPORT_SHIP_LOST, {"Nyx"}));

    // Empire 2 would need the bit 0x04, which 0x03 lacks. The report is then not only refused but
    // emptied, so nothing of it can be shown by mistake.
    GCurrentGame.playerEmpire = 2;
    std::memset(&report, 0x41, sizeof(report));
    EXPECT_EQ(MilitaryComposeReport(r.result, &report), MIL_REPORT_NONE);
    EXPECT_EQ(std::string(report.picture) + report.title + report.text, "");
}

TEST_F(MilResultTest, ATakenSystemOfAnUnknownPeopleIsAnInternalError)
{
    OsAssertSetHandler(RecordAssert);
    // Race 40 is neither a major nor a minor race, so there is no opening line that fits these
    // people.
    GalaxyGetSystem(kOssa)->inhabitants = (uint16_t)kMonster;
    Given s;
    s.race = 0, s.systemId = kOssa, s.sector = kSectorB1;
    for (int32_t subKind : {MIL_RESULT_SYSTEM_CONQUERED, MIL_RESULT_SYSTEM_LIBERATED}) {
        gAsserts.clear();
        Owned r(subKind, 1, s);
        MilitaryReport_t report;
        // After the assertion the composer still returns, with no report, so the caller has
        // nothing to show.
        EXPECT_EQ(MilitaryComposeReport(r.result, &report), MIL_REPORT_NONE) << subKind;
        // The recorded text is the asserted condition as written in the source, brackets and
        // spaces included. Rewording that condition means changing this string too.
        EXPECT_EQ(gAsserts, std::vector<std::string>{
                                "(IS_MINOR_RACE(system->inhabitants)) || IS_MAJOR_RACE(system->inhabitants)"})
            << subKind;
    }
    // A minor race's people are known.
    gAsserts.clear();
    // Race 34 is a minor race although it too lies beyond the first word of a race set; the two
    // kinds are told apart by the id's range, not by the word it falls in.
    GalaxyGetSystem(kOssa)->inhabitants = 34;
    Owned minor(MIL_RESULT_SYSTEM_CONQUERED, 1, s);
    MilitaryReport_t report;
    EXPECT_EQ(MilitaryComposeReport(minor.result, &report), MIL_REPORT_DIALOG);
    EXPECT_TRUE(gAsserts.empty());
}

// A contact opens the contact window for a race still alive, nothing for a
// dead one.
TEST_F(MilResultTest, AContactOpensTheContactWindowUnlessTheRaceIsDead)
{
    ViewServices_t view;
    // All the other services stay null, so the contact window is the only one set for this test.
    std::memset(&view, 0, sizeof(view));
    view.meetRaceOpen = RecordContact;
    ViewSetServices(&view);
    Given s;
    s.otherRace = 9;
    s.actor = 0;
    Owned r(MIL_RESULT_FIRST_CONTACT, MIL_RESULT_FLAG_CONTACT, s);
    MilitaryShowResultReport(r.result);
    ASSERT_EQ(gContacts.size(), 1u);
    // The window is given the result itself, not a copy or a composed text.
    EXPECT_EQ(gContacts[0], r.result);

    // The result is not changed between the two calls. Whether the race is alive is looked up when
    // the report is shown, so an old contact goes quiet once the race dies.
    RaceSetAdd(&GCurrentGame.deadRaces, 9);
    MilitaryReport_t report;
    EXPECT_EQ(MilitaryComposeReport(r.result, &report), MIL_REPORT_NONE);
    MilitaryShowResultReport(r.result);
    EXPECT_EQ(gContacts.size(), 1u);
    // A report for the dialog does not open the window.
    Given colony;
    colony.systemId = kNyx;
    Owned founded(MIL_RESULT_COLONY_FOUNDED, MIL_RESULT_FLAG_COLONY, colony);
    MilitaryShowResultReport(founded.result);
    // The count is still 1: neither the dead race nor the colony report reached the contact
    // window.
    EXPECT_EQ(gContacts.size(), 1u);
}

// ---------------------------------------------------------------------------
// The content

TEST_F(MilResultTest, EveryMissionHasItsWord)
{
    // The loop relies on the mission words standing without a gap, from 650 to 664, which makes 15
    // words. The two checks on the numbers guard this range.
    for (int32_t word = WORD_MISSION_ATTACK; word <= WORD_MISSION_GUARD; word++)
        EXPECT_STRNE(LexiconGetWord(word), "") << word;
    EXPECT_EQ(WORD_MISSION_ATTACK, 650);
    EXPECT_EQ(WORD_MISSION_GUARD, 664);
    // The formatted word has to end with "35%": the three characters are expected at the text's
    // size less 3. This also shows that the percent sign survives the formatting.
    EXPECT_EQ(F(WORD_MISSION_INTERCEPT, {35}).find("35%"), F(WORD_MISSION_INTERCEPT, {35}).size() - 3);
}

// Every picture a report names is in the archive the build made, and the
// builder refuses sources that lack one.
TEST_F(MilResultTest, TheReportPicturesAreInTheArchive)
{
    std::vector<ResMember_t> members;
    for (const char *name : MilReportPictures) {
        EXPECT_EQ(UnzipFileExists(name), 1) << name;
        // The members carry a name and no bytes, which is enough because this check goes by the
        // names.
        members.push_back(ResMember_t{name, {}});
    }
    std::vector<std::string> errors;
    EXPECT_EQ(PicCheckMilitaryPictures(members, "data/pictures", &errors), 1);
    // The same list of errors is used for the second call, so it has to be empty here for the
    // later count of one to mean anything.
    EXPECT_TRUE(errors.empty());
    // Removes the second entry, so the test depends on the order of MilReportPictures; if that
    // order changes, the name expected in the message changes with it.
    members.erase(members.begin() + 1);   // ev_bom.tga
    EXPECT_EQ(PicCheckMilitaryPictures(members, "data/pictures", &errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data/pictures: missing picture 'ev_bom.tga'"), std::string::npos) << errors[0];
}

}  // namespace
