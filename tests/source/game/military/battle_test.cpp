// The battle phase: which sectors give battles, how each is decided and
// resolved, the records of its outcome and how they are applied to ships,
// task forces, starbases, monsters, morale and the turn's results.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/tactical/tc.h"
#include "source/game/alien.h"
#include "source/game/economy/econresult.h"
#include "source/game/military/battleai.h"
#include "source/game/military/battlestate.h"
#include "source/util/random.h"
#include "tests/source/game/military/battleturn.h"

namespace {

// Tests build a small world through the fixture, place fleets, mark the sector with Engage, let
// RunPhase resolve the turn's battles, and then read the stored results and whatever ships remain.
// A second fixture derived from the first skips the resolution: it lends its own battle and record
// arrays to the phase and calls BattleApplyRecords on records written by hand. File-level globals
// collect assertion texts and screen calls, and SetUp empties them for each world. Where losses
// are checked, ship ids and hulls are taken before the phase, because a destroyed ship can no
// longer be looked up.
const SectorPos_t kField = {2, 2};
const SectorPos_t kOtherField = {3, 1};
// Serves both as the index into GAliens and as the owner id of the minor race's force, so the two
// must stay the same number.
const int32_t kMinor = 20;
const int32_t kRaider = 37;      // a monster kind hostile to everyone
const int32_t kShieldless = 41;  // a monster kind that lets an empire leave
const int32_t kThrennel = 40;

// Texts of the game assertions raised since SetUp. Most tests end by requiring it to be empty, and
// the test of a full record array counts on exactly one entry.
std::vector<std::string> gAsserts;

int RecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    // The text is copied into a string, so the entry stays readable however long the caller keeps
    // its own buffer.
    gAsserts.emplace_back(text);
    return 0;
}

// What the test's view table saw and answers.
int32_t gChoice = 0;
// Screens in the order they were switched to; the order is part of what the fought battle is
// checked for.
std::vector<int32_t> gScreens;
std::vector<int32_t> gVolatile;
int32_t TestChoice(uint8_t, const OrderOfBattle_t *) { return gChoice; }
void TestSwitchTo(int32_t screen, intptr_t) { gScreens.push_back(screen); }
int32_t TestSetVolatile(int32_t screen, int32_t isVolatile)
{
    // Packs both arguments into one number so that a plain list keeps the order of the calls. This
    // works because the flag is 0 or 1: screen 7 made volatile would be stored as 71.
    gVolatile.push_back(screen * 10 + isVolatile);
    return 1;
}

// Replaces the view table with one that answers the battle dialog with the given choice and logs
// screen calls. The other entries stay null. SetUp does not reset gChoice, so a test that depends
// on the answer has to call this itself.
void InstallChoice(int32_t choice)
{
    gChoice = choice;
    ViewServices_t view;
    std::memset(&view, 0, sizeof(view));
    view.comDlgBattleChoice = TestChoice;
    view.screensSwitchTo = TestSwitchTo;
    view.screensSetVolatile = TestSetVolatile;
    ViewSetServices(&view);
}

// The state of one ship after the phase.
struct ShipState {
    // A lost ship is represented by exists = false with hull and experience 0, so two runs that
    // lose the same ship compare equal. The equality operator is what lets whole vectors of states
    // be compared at once.
    int32_t id;
    bool exists;
    int32_t hull;
    int32_t experience;
    bool operator==(const ShipState &o) const
    {
        return id == o.id && exists == o.exists && hull == o.hull && experience == o.experience;
    }
};

class BattlePhaseTest : public BattleTurnWorld {
protected:
    void SetUp() override
    {
        // The lists are emptied and the handler installed only after the base world is up, so
        // assertions raised while building the world are not counted against the test. TearDown
        // takes the handler out first for the same effect at the other end.
        BattleTurnWorld::SetUp();
        gAsserts.clear();
        gScreens.clear();
        gVolatile.clear();
        OsAssertSetHandler(RecordAssert);
    }

    void TearDown() override
    {
        OsAssertSetHandler(nullptr);
        BattleTurnWorld::TearDown();
    }

    // Keeps one entry per id in the order given, lost ships included, so position i means the same
    // ship in both runs being compared.
    static std::vector<ShipState> States(const std::vector<int32_t> &ids)
    {
        std::vector<ShipState> states;
        for (int32_t id : ids) {
            const Ship_t *ship = ShipGet(id);
            states.push_back(ship != nullptr ? ShipState{id, true, ship->hull, ship->experience}
                                             : ShipState{id, false, 0, 0});
        }
        return states;
    }

    // A strong fleet of empire 1 against a weak one of empire 2, both
    // computer players: the ids of every ship.
    std::vector<int32_t> OneSidedBattle()
    {
        // The strong side's ids come first and the single patrol ship last. Callers rely on this
        // order: ids.front() is a ship of empire 1 and ids.back() is the patrol ship of empire 2.
        const int32_t strong = Fleet(1, kField, {kCommandClass, kCommandClass, kCommandClass, kWarshipClass});
        const int32_t weak = Fleet(2, kField, {kPatrolClass});
        Engage(kField);
        std::vector<int32_t> ids = ShipsOf(strong);
        for (int32_t id : ShipsOf(weak))
            ids.push_back(id);
        return ids;
    }
};

// ---------------------------------------------------------------------------
// Detection

TEST_F(BattlePhaseTest, OnlyHostilePartiesGiveABattle)
{
    // Each case places its parties in an empty world and names how many battles must follow. The
    // absence of any treaty counts as hostile, while peace and alliance both prevent a battle.
    struct Case {
        const char *name;
        std::function<void()> place;
        size_t battles;
    } cases[] = {
        {"allied empires",
         [] {
             Relate(1, 2, EMPIRE_RELATION_ALLIANCE);
             Fleet(1, kField, {kWarshipClass});
             Fleet(2, kField, {kWarshipClass});
         },
         0},
        {"empires at peace",
         [] {
             Relate(1, 2, EMPIRE_RELATION_PEACE);
             Fleet(1, kField, {kWarshipClass});
             Fleet(2, kField, {kWarshipClass});
         },
         0},
        {"empires without a treaty",
         [] {
             Fleet(1, kField, {kWarshipClass});
             Fleet(2, kField, {kWarshipClass});
         },
         1},
        {"empires at war",
         [] {
             Relate(1, 2, EMPIRE_RELATION_WAR);
             Fleet(1, kField, {kWarshipClass});
             Fleet(2, kField, {kWarshipClass});
         },
         1},
        {"a minor race in friendship",
         [] {
             MinorRace(kMinor);
             // The treaty is kept with the minor race and indexed by empire, so entry 1 is its
             // stance towards empire 1, whose fleet it meets here.
             GAliens[kMinor].treatyState[1] = ALIEN_TREATY_FRIENDSHIP;
             Fleet(1, kField, {kWarshipClass});
             Force(kMinor, TASKFORCE_OWNER_MINOR, kField, {kWarshipClass});
         },
         0},
        {"a minor race at war",
         [] {
             MinorRace(kMinor);
             GAliens[kMinor].treatyState[1] = ALIEN_TREATY_WAR;
             Fleet(1, kField, {kWarshipClass});
             Force(kMinor, TASKFORCE_OWNER_MINOR, kField, {kWarshipClass});
         },
         1},
        {"a monster", [] {
             Fleet(1, kField, {kWarshipClass});
             Monster(kRaider, kField);
         },
         1},
        {"one empire alone", [] { Fleet(1, kField, {kWarshipClass, kWarshipClass}); }, 0},
    };
    for (const Case &c : cases) {
        // The test framework builds one fixture per test, not per table row, so each case rebuilds
        // the world by hand. The first pass tears down the world already set up, and the last one
        // is left for the framework to tear down, which keeps the calls paired.
        TearDown();
        SetUp();
        c.place();
        Engage(kField);
        // Read after the fleets are placed and engaged, so that a change of the seed can come only
        // from the phase itself.
        const int32_t seed = RandomGetSeed();
        EXPECT_EQ(RunPhase(), 1) << c.name;
        EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), c.battles) << c.name;
        // One combat seed is drawn from the game's sequence per battle.
        EXPECT_EQ(RandomGetSeed() != seed, c.battles > 0) << c.name;
        EXPECT_TRUE(gAsserts.empty()) << c.name << ": " << (gAsserts.empty() ? "" : gAsserts[0]);
    }
}

// The working arrays must be gone after the phase, and with them the tactical entities, yet
// battleCount keeps its value of 1. Later readers may use the counters and the outcome but must
// not follow the array pointers.
TEST_F(BattlePhaseTest, APhaseLeavesNoStateBehind)
{
    OneSidedBattle();
    ASSERT_EQ(RunPhase(), 1);
    const BattlePhase_t *phase = BattleGetPhase();
    EXPECT_EQ(phase->battle, nullptr);
    EXPECT_EQ(phase->orderOfBattle, nullptr);
    EXPECT_EQ(phase->record, nullptr);
    EXPECT_EQ(phase->recordCount, 0);
    EXPECT_EQ(phase->battleCount, 1);
    EXPECT_EQ(GCurrentGame.battleInProgress, 0);
    EXPECT_EQ(GTcEntity, nullptr);
    EXPECT_TRUE(gAsserts.empty());
}

// ---------------------------------------------------------------------------
// Resolution and its records

TEST_F(BattlePhaseTest, AComputerBattleIsResolvedAndApplied)
{
    const std::vector<int32_t> ids = OneSidedBattle();
    // Taken as a number now, because the phase writes the new hull into the same ship.
    const int32_t patrolHull = ShipGet(ids.back())->hull;
    ASSERT_EQ(RunPhase(), 1);
    ASSERT_TRUE(gAsserts.empty()) << gAsserts[0];
    const std::vector<const Result_t *> battles = ResultsOf(MIL_RESULT_BATTLE);
    ASSERT_EQ(battles.size(), 1u);
    const MilitaryResult_t *summary = MilitaryResultData(battles[0]);
    // Bits 1 and 2 give a mask of 6: the two empires that fought see the result and no other
    // empire does.
    EXPECT_EQ(battles[0]->visibleMask, (1u << 1) | (1u << 2));
    EXPECT_EQ(summary->sectorPos.row, kField.row);
    EXPECT_EQ(summary->sectorPos.col, kField.col);
    const std::vector<const Result_t *> losses = ResultsOf(MIL_RESULT_SHIP_DESTROYED);
    int32_t destroyed = 0;
    for (int32_t id : ids) {
        const Ship_t *ship = ShipGet(id);
        // A null lookup is how a destroyed ship shows. Each such id must be named by a loss
        // result, and the equal counts checked after the loop then rule out a second result for
        // one ship or a result for a ship that still exists.
        if (ship == nullptr) {
            destroyed++;
            bool named = false;
            for (const Result_t *r : losses)
                named |= MilitaryResultData(r)->shipId == id;
            EXPECT_TRUE(named) << id;
            continue;
        }
        // Survivors are written back once, with the level of their points.
        EXPECT_NE(ship->flags & SHIP_FLAG_PROCESSED, 0) << id;
        EXPECT_EQ(ship->experienceLevel, BattleExperienceLevel(ship->experience)) << id;
        // The bonus is five times the level, so a ship at level 2 carries 10. It has to be renewed
        // together with the level, or the two would disagree.
        EXPECT_EQ(ship->experienceBonus[0], 5 * ship->experienceLevel) << id;
    }
    EXPECT_EQ((size_t)destroyed, losses.size());
    // The patrol ship, outgunned, gets away: one retreat result lists it.
    const std::vector<const Result_t *> retreats = ResultsOf(MIL_RESULT_RETREAT);
    // A retreat result belongs to the owner of the ships that left, here empire 2, and lists their
    // ids from index 0.
    ASSERT_EQ(retreats.size(), 1u);
    EXPECT_EQ(retreats[0]->race, 2);
    EXPECT_EQ(MilitaryResultData(retreats[0])->shipIds[0], ids.back());
    EXPECT_LT(ShipGet(ids.back())->hull, patrolHull);
    // Its escape credits the side it left: the strong side's ships gain
    // experience.
    EXPECT_GT(ShipGet(ids.front())->experience, 0);
}

TEST_F(BattlePhaseTest, TheSameBattleGivesTheSameResultsOnTwoRuns)
{
    // The seed is set after SetUp and before the fleets are placed, at the same point in both
    // runs. Seeding anywhere else in one of them could shift the sequence of draws and make the
    // comparison meaningless.
    RandomSeedGame(4242, 1);
    const std::vector<int32_t> ids = OneSidedBattle();
    ASSERT_EQ(RunPhase(), 1);
    const std::vector<ShipState> first = States(ids);
    const int32_t firstSeed = RandomGetSeed();
    TearDown();
    SetUp();
    RandomSeedGame(4242, 1);
    // States are matched by id, so both runs must first hand out identical ids. If this fails, the
    // later comparison would say nothing about the battle.
    ASSERT_EQ(OneSidedBattle(), ids);
    ASSERT_EQ(RunPhase(), 1);
    EXPECT_EQ(States(ids), first);
    // Equal ship states alone could hide a different use of the generator; the seed must also end
    // at the same value, or later parts of the turn would diverge.
    EXPECT_EQ(RandomGetSeed(), firstSeed);
}

TEST_F(BattlePhaseTest, AnUnfinishedStarbaseFallsWhenOnlyOthersRemain)
{
    // Empire 3's starbase is still being built: it does not fight, and with
    // none of its owner's ships left it is lost to whoever remains.
    const int32_t base = NewBase(3, kField, kStarbaseClass, false);
    OneSidedBattle();
    ASSERT_EQ(RunPhase(), 1);
    EXPECT_EQ(ShipStarbaseGet(base), nullptr);
    // A sector without a starbase holds -1. The base and the sector's reference to it have to go
    // together, otherwise the sector would point at an id that no longer resolves.
    EXPECT_EQ(GalaxyGetSector(kField)->starBaseId, -1);
    EXPECT_EQ(ResultsOf(MIL_RESULT_STARBASE_DESTROYED).size(), 1u);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattlePhaseTest, AnUnfinishedStarbaseWithItsOwnersShipsStands)
{
    // The counterpart of the previous test: the same battle and the same unfinished base, but now
    // it belongs to empire 1, whose fleet is in the sector. Its ships are what keeps the base from
    // being lost.
    const int32_t base = NewBase(1, kField, kStarbaseClass, false);
    OneSidedBattle();
    ASSERT_EQ(RunPhase(), 1);
    EXPECT_NE(ShipStarbaseGet(base), nullptr);
    EXPECT_EQ(ResultsOf(MIL_RESULT_STARBASE_DESTROYED).size(), 0u);
}

TEST_F(BattlePhaseTest, AnAllowedRetreatEndsTheBattleWithOutcomeOne)
{
    // Bit 0 makes empire 0 the human player; together with the detailed mode this brings the
    // dialog, and so the installed choice, into play.
    GCurrentGame.humanMask = 1u << 0;
    GCurrentGame.tacticalMode = BATTLE_MODE_DETAILED;
    InstallChoice(BATTLE_CHOICE_RETREAT);
    const int32_t fleet = Fleet(0, kField, {kWarshipClass, kWarshipClass});
    Monster(kShieldless, kField);
    Engage(kField);
    const std::vector<int32_t> ids = ShipsOf(fleet);
    std::vector<int32_t> hulls;
    for (int32_t id : ids)
        hulls.push_back(ShipGet(id)->hull);
    ASSERT_EQ(RunPhase(), 1);
    EXPECT_EQ(BattleGetPhase()->outcome, 1);
    // Ships that withdraw must come out untouched, so each hull is compared with the value saved
    // before the phase. The battle itself is still reported once, without any loss.
    for (size_t i = 0; i < ids.size(); i++) {
        ASSERT_NE(ShipGet(ids[i]), nullptr);
        EXPECT_EQ(ShipGet(ids[i])->hull, hulls[i]);
    }
    EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), 1u);
    EXPECT_EQ(ResultsOf(MIL_RESULT_SHIP_DESTROYED).size(), 0u);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattlePhaseTest, ARefusedRetreatIsFoughtOutAbstractly)
{
    GCurrentGame.humanMask = 1u << 0;
    GCurrentGame.tacticalMode = BATTLE_MODE_DETAILED;
    InstallChoice(BATTLE_CHOICE_RETREAT);
    Relate(0, 1, EMPIRE_RELATION_WAR);
    Fleet(0, kField, {kPatrolClass});
    Fleet(1, kField, {kCommandClass, kCommandClass, kCommandClass});
    Engage(kField);
    ASSERT_EQ(RunPhase(), 1);
    // Outcome 1 is what the allowed retreat gives, so any other value shows that the choice was
    // turned down. A single battle result shows that the fight was nevertheless carried through.
    EXPECT_NE(BattleGetPhase()->outcome, 1);
    EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), 1u);
    EXPECT_TRUE(gAsserts.empty());
}

// Every tactical mode resolves the player's battle; a fought one makes the
// battle screen resident for the phase and gives it back at its end.
TEST_F(BattlePhaseTest, EveryTacticalModeResolvesThePlayersBattle)
{
    // A case with dialog set to false never installs a view table, and its choice value is then
    // unused. Only the first case expects the battle screen; the other four must resolve the
    // battle without switching screens.
    struct Case {
        const char *name;
        int32_t mode;
        bool dialog;
        int32_t choice;
        bool fought;
    } cases[] = {
        {"detailed, fought", BATTLE_MODE_DETAILED, true, BATTLE_CHOICE_FIGHT, true},
        {"detailed, abstract", BATTLE_MODE_DETAILED, true, BATTLE_CHOICE_ABSTRACT, false},
        {"detailed, no dialog", BATTLE_MODE_DETAILED, false, 0, false},
        {"quick", BATTLE_MODE_QUICK, false, 0, false},
        {"abstract", BATTLE_MODE_ABSTRACT, false, 0, false},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        GCurrentGame.humanMask = 1u << 0;
        GCurrentGame.tacticalMode = c.mode;
        if (c.dialog)
            InstallChoice(c.choice);
        const int32_t fleet = Fleet(0, kField, {kCommandClass, kCommandClass});
        Fleet(2, kField, {kPatrolClass});
        Engage(kField);
        ASSERT_EQ(RunPhase(), 1) << c.name;
        EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), 1u) << c.name;
        // The exact outcome depends on how the mode resolves the fight, so only the range 1 to 7
        // is required here.
        EXPECT_GE(BattleGetPhase()->outcome, 1) << c.name;
        EXPECT_LE(BattleGetPhase()->outcome, 7) << c.name;
        for (int32_t id : ShipsOf(fleet))
            EXPECT_NE(ShipGet(id)->flags & SHIP_FLAG_PROCESSED, 0) << c.name;
        if (c.fought) {
            // Both lists are compared as sequences. The tactical screen must be entered before the
            // return to the main galaxy screen, and its volatile flag must be cleared before it is
            // set again.
            EXPECT_EQ(gScreens, (std::vector<int32_t>{SCREEN_TACTICAL, SCREEN_MAINGAL})) << c.name;
            EXPECT_EQ(gVolatile, (std::vector<int32_t>{SCREEN_TACTICAL * 10 + 0, SCREEN_TACTICAL * 10 + 1}))
                << c.name;
        } else {
            EXPECT_TRUE(gScreens.empty()) << c.name;
        }
        EXPECT_TRUE(gAsserts.empty()) << c.name << ": " << (gAsserts.empty() ? "" : gAsserts[0]);
    }
}

// Four parties, two of them allied, and a monster: one battle that every
// empire in it sees.
TEST_F(BattlePhaseTest, AlliesShareOneBattleWithTheirEnemies)
{
    // Relations are set pair by pair: each of the two allies needs its own war with empire 3. The
    // alliance must not split the sector into two battles, one for each ally.
    Relate(1, 2, EMPIRE_RELATION_ALLIANCE);
    Relate(1, 3, EMPIRE_RELATION_WAR);
    Relate(2, 3, EMPIRE_RELATION_WAR);
    Fleet(1, kField, {kCommandClass, kCommandClass});
    Fleet(2, kField, {kWarshipClass});
    Fleet(3, kField, {kCommandClass, kWarshipClass});
    Monster(kRaider, kField);
    Engage(kField);
    ASSERT_EQ(RunPhase(), 1);
    const std::vector<const Result_t *> battles = ResultsOf(MIL_RESULT_BATTLE);
    ASSERT_EQ(battles.size(), 1u);
    // Bits 1, 2 and 3 give a mask of 14. The monster takes part but adds no bit, since only
    // empires see results.
    EXPECT_EQ(battles[0]->visibleMask, (1u << 1) | (1u << 2) | (1u << 3));
    EXPECT_TRUE(gAsserts.empty()) << (gAsserts.empty() ? "" : gAsserts[0]);
}

TEST_F(BattlePhaseTest, BattlesInTwoSectorsAreEachResolved)
{
    Fleet(1, kField, {kCommandClass});
    Fleet(2, kField, {kPatrolClass});
    Fleet(3, kOtherField, {kWarshipClass});
    Monster(kRaider, kOtherField);
    // The second sector holds two empires without a treaty and a monster, so three hostile pairs.
    // It must still give one battle, which makes two in total: one per sector, not one per pair.
    Fleet(4, kOtherField, {kWarshipClass});
    Engage(kField);
    Engage(kOtherField);
    ASSERT_EQ(RunPhase(), 1);
    const std::vector<const Result_t *> battles = ResultsOf(MIL_RESULT_BATTLE);
    ASSERT_EQ(battles.size(), 2u);
    EXPECT_EQ(BattleGetPhase()->battleCount, 2);
    EXPECT_TRUE(gAsserts.empty());
}

// Three warships a side: losses, each named in a result and gone from its
// task force.
TEST_F(BattlePhaseTest, LossesOfAnEvenBattleLeaveTheirTaskForces)
{
    const int32_t a = Fleet(1, kField, {kWarshipClass, kWarshipClass, kWarshipClass});
    const int32_t b = Fleet(2, kField, {kWarshipClass, kWarshipClass, kWarshipClass});
    Engage(kField);
    std::vector<int32_t> ids = ShipsOf(a);
    for (int32_t id : ShipsOf(b))
        ids.push_back(id);
    ASSERT_EQ(RunPhase(), 1);
    const std::vector<const Result_t *> losses = ResultsOf(MIL_RESULT_SHIP_DESTROYED);
    EXPECT_FALSE(losses.empty());
    int32_t gone = 0;
    for (int32_t id : ids)
        gone += ShipGet(id) == nullptr;
    // Each side starts with three ships, and the ids were gathered before the phase. If two of the
    // six no longer resolve, there must be two loss results and, below, four ships left in the
    // task forces.
    EXPECT_EQ((size_t)gone, losses.size());
    const TaskForce_t *left[2] = {ShipTaskForceFind(a, 0), ShipTaskForceFind(b, 0)};
    int32_t remaining = 0;
    // A task force that lost its last ship may be gone as well, so a null entry counts as no ships
    // instead of being read.
    for (const TaskForce_t *t : left)
        remaining += t != nullptr ? t->shipCount : 0;
    EXPECT_EQ(remaining, (int32_t)ids.size() - gone);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattlePhaseTest, AMonsterAndAStarbaseFallToAStrongFleet)
{
    struct Case {
        const char *name;
        bool monster;
    } cases[] = {{"monster", true}, {"starbase", false}};
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        Fleet(1, kField, {kCommandClass, kCommandClass, kCommandClass, kCommandClass, kCommandClass, kCommandClass});
        // Only one of the two is filled per case; -1 marks the one that is not used.
        int32_t monster = -1, base = -1;
        if (c.monster) {
            monster = Monster(kRaider, kField);
        } else {
            base = NewBase(2, kField, kStarbaseClass, true);
            // The patrol ship gives the finished base a defender of its own empire, so the base
            // falls although its owner has a ship in the sector at the start.
            Fleet(2, kField, {kPatrolClass});
        }
        Engage(kField);
        ASSERT_EQ(RunPhase(), 1) << c.name;
        if (c.monster) {
            // A monster is registered twice, in the monster list and as a task force. Both entries
            // have to disappear, or one would refer to a unit that the other no longer knows.
            EXPECT_FALSE(MonsterListed(monster));
            EXPECT_EQ(ShipTaskForceFind(monster, 0), nullptr);
            EXPECT_EQ(ResultsOf(MIL_RESULT_MONSTER_DESTROYED).size(), 1u);
        } else {
            EXPECT_EQ(ShipStarbaseGet(base), nullptr);
            EXPECT_EQ(GalaxyGetSector(kField)->starBaseId, -1);
            EXPECT_EQ(ResultsOf(MIL_RESULT_STARBASE_DESTROYED).size(), 1u);
        }
        EXPECT_TRUE(gAsserts.empty()) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Applying records by hand

class BattleRecordTest : public BattlePhaseTest {
protected:
    // Applies records without a resolved battle. The phase borrows this array and the record
    // buffer below, so both must outlive each use of the phase, and their counts in the phase must
    // match their real sizes.
    BattleEntry_t battles[2];
    // Sized once in SetUp and not resized afterwards, because the phase holds a raw pointer to its
    // data, and growing the vector could move it.
    std::vector<BattleRecord_t> records;

    void SetUp() override
    {
        BattlePhaseTest::SetUp();
        std::memset(battles, 0, sizeof(battles));
        battles[0].sectorRow = kField.row;
        battles[0].sectorCol = kField.col;
        // Empires 1 and 2 take part in the first battle, a mask of 6. The second battle keeps the
        // zero mask from the memset.
        battles[0].empireMask = (1u << 1) | (1u << 2);
        battles[0].empireMaskCopy = battles[0].empireMask;
        battles[1].sectorRow = kOtherField.row;
        battles[1].sectorCol = kOtherField.col;
        records.assign(32, BattleRecord_t{});
        BattlePhase_t *phase = BattleGetPhase();
        phase->battle = battles;
        phase->battleCount = 2;
        phase->battleCapacity = 2;
        phase->record = records.data();
        phase->recordCapacity = (int32_t)records.size();
        phase->recordCount = 0;
        phase->currentBattle = 0;
    }

    void TearDown() override
    {
        // The borrowed pointers are cleared before the base class tears the world down. The memory
        // belongs to the fixture, and the global phase would otherwise keep addresses that die
        // with it.
        BattlePhase_t *phase = BattleGetPhase();
        phase->battle = nullptr;
        phase->record = nullptr;
        phase->battleCount = phase->battleCapacity = phase->recordCapacity = phase->recordCount = 0;
        BattlePhaseTest::TearDown();
    }

    // Builds one unit record and adds it to the given battle. For a destroyed or bonded unit, race
    // is the empire credited with it, not the owner: the results built from such records carry
    // this number as their race.
    void Add(int32_t kind, int32_t unitId, uint8_t flags, int32_t hull = 0, int32_t experience = 0,
             int32_t race = 0, int32_t battle = 0)
    {
        BattleRecord_t r;
        std::memset(&r, 0, sizeof(r));
        r.kind = kind;
        r.unitId = (uint16_t)unitId;
        r.flags = flags;
        r.hull = hull;
        r.experience = experience;
        r.race = (uint16_t)race;
        r.empireMask = battles[0].empireMask;
        // The battle is passed through the phase's current index, not through the record, so it
        // has to be set before the record is added. Out-of-range indices are allowed here, and one
        // test uses them.
        BattleGetPhase()->currentBattle = battle;
        BattleAddRecord(&r);
    }

    // Adds the record that closes a battle, naming who survived and who lost. Either list may be
    // empty, which is how a battle without winners or without losers is described.
    void Summary(std::initializer_list<int32_t> survivors, std::initializer_list<int32_t> lost, int32_t battle = 0)
    {
        BattleRecord_t r;
        std::memset(&r, 0, sizeof(r));
        r.kind = BATTLE_RECORD_SUMMARY;
        r.empireMask = battles[0].empireMask;
        // The masks are arrays of 32-bit words: empire 4 sets bit 4 of word 0, and a party
        // numbered 37 would set bit 5 of word 1.
        for (int32_t e : survivors)
            r.survivorsMask[e / 32] |= 1u << (e % 32);
        for (int32_t e : lost)
            r.lostMask[e / 32] |= 1u << (e % 32);
        BattleGetPhase()->currentBattle = battle;
        BattleAddRecord(&r);
    }

    // The morale events posted for the empire, in order.
    static std::vector<int32_t> MoraleEvents(int32_t empire)
    {
        std::vector<int32_t> events;
        // Walks the whole result list and keeps only economy results of this empire whose detail,
        // shifted down, is the morale event. The kind inside the payload is what the tests
        // compare.
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_ECONOMY && r->race == empire &&
                (ResultsGetDetail(r) >> RESULT_DETAIL_SHIFT) == ECON_RESULT_MORALE_EVENT)
                events.push_back(((const EconResult_t *)r->data)->kind);
        return events;
    }
};

TEST_F(BattleRecordTest, ExperienceLevelsByPoints)
{
    const struct {
        // The points sit on both sides of each limit. The limits are exclusive: 700 is still level
        // 0 and 701 is level 1. Level 4 is the highest reached, as 40000 points give no more than
        // 8001.
        int32_t points, level;
    } cases[] = {{0, 0},    {700, 0},  {701, 1},  {1500, 1}, {1501, 2},
                 {5000, 2}, {5001, 3}, {8000, 3}, {8001, 4}, {40000, 4}};
    for (const auto &c : cases) {
        Ship_t ship;
        std::memset(&ship, 0, sizeof(ship));
        ship.experience = c.points;
        BattleSetExperienceLevel(&ship);
        EXPECT_EQ(ship.experienceLevel, c.level) << c.points;
        for (int32_t i = 0; i < 3; i++)
            EXPECT_EQ(ship.experienceBonus[i], 5 * c.level) << c.points;
    }
}

TEST_F(BattleRecordTest, LossesEscapesAndSurvivorsReachTheirShips)
{
    const int32_t a = Fleet(1, kField, {kWarshipClass, kWarshipClass, kWarshipClass});
    const std::vector<int32_t> ids = ShipsOf(a);
    Summary({1}, {2});
    // The three records cover the three fates of a ship: destroyed by empire 2, escaped with hull
    // 17, and stayed with hull 33. From the points follow level 2 for 1600 and level 3 for 5100,
    // the latter with a bonus of 15.
    Add(BATTLE_RECORD_SHIP, ids[0], BATTLE_RECORD_DESTROYED, 0, 0, 2);
    Add(BATTLE_RECORD_SHIP, ids[1], BATTLE_RECORD_ESCAPED, 17, 1600);
    Add(BATTLE_RECORD_SHIP, ids[2], 0, 33, 5100);
    BattleApplyRecords();
    EXPECT_EQ(ShipGet(ids[0]), nullptr);
    const TaskForce_t *taskForce = ShipTaskForceFind(a, 0);
    ASSERT_NE(taskForce, nullptr);
    EXPECT_EQ(taskForce->shipCount, 2);
    const Ship_t *escaped = ShipGet(ids[1]);
    EXPECT_EQ(escaped->hull, 17);
    EXPECT_EQ(escaped->experienceLevel, 2);
    EXPECT_NE(escaped->flags & SHIP_FLAG_PROCESSED, 0);
    const Ship_t *stayed = ShipGet(ids[2]);
    EXPECT_EQ(stayed->hull, 33);
    EXPECT_EQ(stayed->experience, 5100);
    EXPECT_EQ(stayed->experienceLevel, 3);
    EXPECT_EQ(stayed->experienceBonus[2], 15);
    const std::vector<const Result_t *> lost = ResultsOf(MIL_RESULT_SHIP_DESTROYED);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]->race, 2);
    EXPECT_EQ(MilitaryResultData(lost[0])->shipId, ids[0]);
    const std::vector<const Result_t *> retreats = ResultsOf(MIL_RESULT_RETREAT);
    ASSERT_EQ(retreats.size(), 1u);
    EXPECT_EQ(retreats[0]->race, 1);
    // Only the escaped ship is listed as a retreat; the one that stayed is updated in the same way
    // but gets no result of its own.
    EXPECT_EQ(MilitaryResultData(retreats[0])->shipCount, 1);
    EXPECT_EQ(MilitaryResultData(retreats[0])->shipIds[0], ids[1]);
    // Applying uses up the records: the count returns to 0, so a second call would find nothing to
    // apply again. The summary has marked its battle as reported.
    EXPECT_EQ(BattleGetPhase()->recordCount, 0);
    EXPECT_EQ(battles[0].reported, 1);
}

TEST_F(BattleRecordTest, TenEscapesOfOneOwnerTakeTwoResults)
{
    std::vector<int32_t> ids;
    // Two fleets of five ships give ten escapes of one owner. No summary is added, so the retreat
    // results do not depend on one.
    for (int32_t n = 0; n < 2; n++)
        for (int32_t id : ShipsOf(Fleet(1, kField, {0, 0, 0, 0, 0})))
            ids.push_back(id);
    for (int32_t id : ids)
        Add(BATTLE_RECORD_SHIP, id, BATTLE_RECORD_ESCAPED, 5, 0);
    BattleApplyRecords();
    const std::vector<const Result_t *> retreats = ResultsOf(MIL_RESULT_RETREAT);
    ASSERT_EQ(retreats.size(), 2u);
    // Only the total is fixed; how the ten ships are divided between the two results is left open.
    EXPECT_EQ(MilitaryResultData(retreats[0])->shipCount + MilitaryResultData(retreats[1])->shipCount, 10);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattleRecordTest, EachUnitIsAppliedOnceWhenTwoMachinesSendIt)
{
    const std::vector<int32_t> ids = ShipsOf(Fleet(1, kField, {kWarshipClass, kWarshipClass}));
    // Each record, the summary included, is added twice, as if two machines had reported the same
    // battle. The second copy must change nothing and post nothing.
    Summary({1}, {2});
    Summary({1}, {2});
    Add(BATTLE_RECORD_SHIP, ids[0], 0, 40, 800);
    Add(BATTLE_RECORD_SHIP, ids[0], 0, 40, 800);
    Add(BATTLE_RECORD_SHIP, ids[1], BATTLE_RECORD_DESTROYED, 0, 0, 2);
    Add(BATTLE_RECORD_SHIP, ids[1], BATTLE_RECORD_DESTROYED, 0, 0, 2);
    BattleApplyRecords();
    EXPECT_EQ(ShipGet(ids[0])->hull, 40);
    // This also shows that the points of the two copies are not added up: 800 points give level 1,
    // while 1600 would give level 2.
    EXPECT_EQ(ShipGet(ids[0])->experienceLevel, 1);
    EXPECT_EQ(ShipGet(ids[1]), nullptr);
    EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), 1u);
    EXPECT_EQ(ResultsOf(MIL_RESULT_SHIP_DESTROYED).size(), 1u);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattleRecordTest, MonstersLeaveTheListOrBond)
{
    const int32_t raider = Monster(kRaider, kField);
    // Monster records name the ship, while the monster list is asked with the id of the task
    // force, so both ids are kept for each monster.
    const int32_t raiderShip = ShipsOf(raider)[0];
    const int32_t threnn = Monster(kThrennel, kField);
    const int32_t threnShip = ShipsOf(threnn)[0];
    // Puts the ship in the state before a bond: pending, and tied to nobody, which is the value
    // -1. The record must then replace the -1 with empire 2 and clear the pending flag.
    ShipGet(threnShip)->flags |= BATTLEAI_MONSTER_BOND_PENDING;
    ShipGet(threnShip)->bondValue = -1;
    Add(BATTLE_RECORD_MONSTER, raiderShip, BATTLE_RECORD_DESTROYED, 0, 0, 1);
    Add(BATTLE_RECORD_MONSTER, threnShip, BATTLE_RECORD_BONDED, 250, 0, 2);
    BattleApplyRecords();
    EXPECT_FALSE(MonsterListed(raider));
    EXPECT_EQ(ShipGet(raiderShip), nullptr);
    EXPECT_EQ(ShipTaskForceFind(raider, 0), nullptr);
    EXPECT_EQ(ResultsOf(MIL_RESULT_MONSTER_DESTROYED).size(), 1u);
    // A bonded monster is not a lost one: it stays in the list and takes over the hull of the
    // record, 250.
    EXPECT_TRUE(MonsterListed(threnn));
    const Ship_t *bonded = ShipGet(threnShip);
    EXPECT_EQ(bonded->hull, 250);
    EXPECT_EQ(bonded->bondValue, 2);
    EXPECT_EQ(bonded->flags & BATTLEAI_MONSTER_BOND_PENDING, 0);
    const std::vector<const Result_t *> bonds = ResultsOf(MIL_RESULT_MONSTER_BONDED);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0]->race, 2);
    EXPECT_EQ(MilitaryResultData(bonds[0])->otherRace, 2);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattleRecordTest, StarbasesFallOrKeepTheirHull)
{
    const int32_t lost = NewBase(1, kField, kStarbaseClass, true);
    const int32_t kept = NewBase(2, kOtherField, kStarbaseClass, true);
    Add(BATTLE_RECORD_STARBASE, lost, BATTLE_RECORD_DESTROYED, 0, 0, 2);
    // The last argument places this record in battle 1, the one in the other sector. Without the
    // destroyed flag the record only carries the new hull.
    Add(BATTLE_RECORD_STARBASE, kept, 0, 123, 0, 0, 1);
    BattleApplyRecords();
    EXPECT_EQ(ShipStarbaseGet(lost), nullptr);
    EXPECT_EQ(GalaxyGetSector(kField)->starBaseId, -1);
    ASSERT_NE(ShipStarbaseGet(kept), nullptr);
    EXPECT_EQ(ShipStarbaseGet(kept)->hull, 123);
    const std::vector<const Result_t *> results = ResultsOf(MIL_RESULT_STARBASE_DESTROYED);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->race, 2);
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattleRecordTest, MoraleFollowsTheStrengthOfTheWinnersAndLosers)
{
    // Gives each party a different strength class. Among the losers, class 1 leads to event 6 and
    // class 2 to event 5; the surviving class 3 gets event 1, and the survivor of class 0 gets no
    // event at all.
    battles[0].strengthClass[1] = 3;
    battles[0].strengthClass[2] = 1;
    battles[0].strengthClass[3] = 2;
    battles[0].strengthClass[4] = 0;
    Summary({1, 4}, {2, 3});
    BattleApplyRecords();
    EXPECT_EQ(MoraleEvents(1), std::vector<int32_t>{1});
    EXPECT_EQ(MoraleEvents(2), std::vector<int32_t>{6});
    EXPECT_EQ(MoraleEvents(3), std::vector<int32_t>{5});
    EXPECT_TRUE(MoraleEvents(4).empty());
}

TEST_F(BattleRecordTest, NoMoraleWithoutWinnersAndLosers)
{
    battles[0].strengthClass[1] = 2;
    battles[0].strengthClass[2] = 2;
    // Battle 0 has survivors but no losers, battle 1 has losers but no survivors. Morale needs
    // both sides in the same battle, so neither posts an event, yet each still gives its battle
    // result.
    Summary({1, 2}, {});
    Summary({}, {1, 2}, 1);
    BattleApplyRecords();
    EXPECT_TRUE(MoraleEvents(1).empty());
    EXPECT_TRUE(MoraleEvents(2).empty());
    EXPECT_EQ(ResultsOf(MIL_RESULT_BATTLE).size(), 2u);
}

TEST_F(BattleRecordTest, RecordsOfAnotherPhaseAreLeftAlone)
{
    const std::vector<int32_t> ids = ShipsOf(Fleet(1, kField, {kWarshipClass}));
    // The phase has two battles, so the indices 5 and 7 match neither. Such records must be passed
    // over before they are used to index the battle array, and without raising an assertion.
    Add(BATTLE_RECORD_SHIP, ids[0], BATTLE_RECORD_DESTROYED, 0, 0, 2, 5);
    Summary({1}, {2}, 7);
    BattleApplyRecords();
    EXPECT_NE(ShipGet(ids[0]), nullptr);
    EXPECT_TRUE(ResultsOf(MIL_RESULT_BATTLE).empty());
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(BattleRecordTest, RecordsSortByBattleKindAndUnit)
{
    BattleRecord_t r[4];
    std::memset(r, 0, sizeof(r));
    // Battle outranks kind, and kind outranks unit. The full order is r[3], r[2], r[1], r[0]: r[0]
    // comes last despite the lowest unit because it belongs to battle 1, and unit 50 precedes unit
    // 3 because its kind is lower.
    r[0].battleIndex = 1, r[0].kind = 1, r[0].unitId = 0;
    r[1].battleIndex = 0, r[1].kind = 2, r[1].unitId = 9;
    r[2].battleIndex = 0, r[2].kind = 2, r[2].unitId = 3;
    r[3].battleIndex = 0, r[3].kind = 1, r[3].unitId = 50;
    EXPECT_LT(BattleRecordCompare(&r[1], &r[0]), 0);
    EXPECT_LT(BattleRecordCompare(&r[3], &r[2]), 0);
    EXPECT_LT(BattleRecordCompare(&r[2], &r[1]), 0);
    // The reversed pair must give the opposite sign and a record compared with itself must give 0;
    // a sort needs both to yield a stable meaning of order.
    EXPECT_GT(BattleRecordCompare(&r[1], &r[2]), 0);
    EXPECT_EQ(BattleRecordCompare(&r[2], &r[2]), 0);
}

TEST_F(BattleRecordTest, AFullRecordArrayIsAnInvariant)
{
    // Only the stated capacity is lowered; the buffer behind it still has 32 entries. The first
    // record fills it without complaint, and the second must raise one assertion and leave the
    // count at 1.
    BattleGetPhase()->recordCapacity = 1;
    Summary({1}, {2});
    EXPECT_TRUE(gAsserts.empty());
    Summary({1}, {2});
    ASSERT_EQ(gAsserts.size(), 1u);
    EXPECT_EQ(BattleGetPhase()->recordCount, 1);
}

}  // namespace
