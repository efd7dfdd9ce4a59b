// Fought battles: the end test, the order phase, cloaked sides, stellar
// objects, voice lines, the spectator's wait, and whole battles fought to
// their end without a battle screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcturn.h"
#include "platform/os/ospath.h"
#include "source/game/military/battle.h"
#include "source/game/military/battlefight.h"
#include "source/game/military/battlestate.h"
#include "source/game/view.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/stellar.h"
#include "tests/lib/tactical/sidefixture.h"
#include "tests/support/testwork.h"

// Builds small battles in the world that SideTest provides and checks what the Battle functions
// leave in the entities, the ship records and the shared battle phase. Most tests add units, call
// Start and then call one step directly, while the whole-battle tests add units and go through
// Fight. Calls out to the view land in gView and failed program asserts in gAsserts, so both can
// be checked afterwards. Order matters: class tables are opened before units are added, and
// InstallView comes after SetUp, which takes the view services away.
static const ::testing::Environment *const gFightEnvironment =
    ::testing::AddGlobalTestEnvironment(new BattleEnvironment);

namespace {

// Emptied in SetUp, so its content belongs to the running test. Tests that expect an undisturbed
// run check that it is still empty.
std::vector<std::string> gAsserts;

int RecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    // The text is copied into a string, so the entry does not depend on the caller's buffer.
    gAsserts.emplace_back(text);
    return 0;
}

// What the test's view table saw.
struct ViewLog {
    // TestVoice appends to both vectors in one call, so the same index in each refers to the same
    // spoken line.
    std::vector<int32_t> voiceLines, voiceCategories;
    std::vector<std::string> waits;
    std::vector<int32_t> closes;
    std::vector<int32_t> replays;
    // Unlike the vectors, manual and shown are inputs: a test sets them and TestManual and
    // TestShown hand them to the battle code.
    int32_t manual = 0;
    int32_t shown = 0;
    // Set by TestSetup when the battle code offers a callback, or directly by a test. TestIdle
    // calls it.
    void (*commit)(void) = nullptr;
} gView;

void TestVoice(int32_t, int32_t addressee, int32_t line, int32_t, int32_t category)
{
    // Checked inside the callback, so a wrong addressee fails whichever test caused the voice
    // line.
    EXPECT_EQ(addressee, '%');
    gView.voiceLines.push_back(line);
    gView.voiceCategories.push_back(category);
}
void TestWait(const char *text) { gView.waits.emplace_back(text); }
void TestClose(int32_t ms) { gView.closes.push_back(ms); }
void TestReplay(int32_t last) { gView.replays.push_back(last); }
int32_t TestManual(void) { return gView.manual; }
int32_t TestShown(void) { return gView.shown; }
void TestSetup(Sector_t *, void (*commit)(void)) { gView.commit = commit; }
// A screen that shows the battle commits the player's orders on the first
// idle pass, as a player pressing the commit control.
int32_t TestIdle(void)
{
    // The callback is not cleared after use, so each further idle pass commits again. That relies
    // on a repeated commit in the same turn having no effect, which
    // ManualOrdersAreMarkedAsThePlayers checks.
    if (gView.commit != nullptr)
        gView.commit();
    return 1;
}

void InstallView(void)
{
    // Starting from a fresh log also resets manual, shown and commit, so a test must set these
    // after calling InstallView, not before.
    gView = ViewLog{};
    ViewServices_t view;
    // Zeroing the table first leaves every service that is not assigned below as a null pointer
    // instead of stack garbage.
    std::memset(&view, 0, sizeof(view));
    view.soundVoiceSay = TestVoice;
    view.battleDlgShowWait = TestWait;
    view.battleDlgClose = TestClose;
    view.tacticalBeginReplay = TestReplay;
    view.tacticalManualOrders = TestManual;
    view.tacticalIsShown = TestShown;
    view.tacticalSetup = TestSetup;
    view.mainModalIdle = TestIdle;
    ViewSetServices(&view);
}

// The fixture classes with the accuracy to hit one another.
std::vector<ShipClassRecord_t> HittingClasses(void)
{
    // Works on a copy of the fixture's table, so nothing changes until a test passes the result to
    // BattleOpenClasses. Classes outside the loop, such as kMonsterClass, keep their values.
    std::vector<ShipClassRecord_t> classes = BattleClasses();
    for (int32_t id : {(int32_t)kWarshipClass, (int32_t)kPatrolClass, (int32_t)kCommandClass}) {
        ShipClassRecord_t *c = &classes[(size_t)id];
        c->beamBase += 60, c->thirdBase += 60, c->torpedoBase += 60;
        c->classValue = 40;
    }
    return classes;
}

// Owns the memory a battle writes to. The phase holds a raw pointer into records, so that vector
// must not be resized between SetUp and TearDown.
class FightTest : public SideTest {
protected:
    BattleEntry_t entry;
    std::vector<BattleRecord_t> records;

    void SetUp() override
    {
        SideTest::SetUp();
        ASSERT_TRUE(OsSetCurrentDirectory(TestWorkFolder().c_str()));
        // Bit 0 makes empire 0 the one human player. A test that needs a second human sets the
        // mask again before Start.
        GCurrentGame.humanMask = 1u << 0;
        gAsserts.clear();
        OsAssertSetHandler(RecordAssert);
        // Without view services a battle runs with no screen and orders are given automatically.
        // Tests that want to record view calls install their own table later.
        ViewSetServices(nullptr);
        std::memset(&entry, 0, sizeof(entry));
        // Gives each test 64 zeroed records, so nothing from an earlier battle can be mistaken for
        // a new result.
        records.assign(64, BattleRecord_t{});
        BattlePhase_t *phase = BattleGetPhase();
        phase->record = records.data();
        // Taken from the vector, so the limit given to the phase follows the real size if the
        // number of records is changed.
        phase->recordCapacity = (int32_t)records.size();
        phase->recordCount = 0;
        phase->currentBattle = 0;
        phase->outcome = 0;
        phase->screenResident = 0;
        phase->battleSector = nullptr;
    }

    void TearDown() override
    {
        BattlePhase_t *phase = BattleGetPhase();
        // The phase outlives the fixture object, so its pointer must be dropped before the records
        // vector is destroyed.
        phase->record = nullptr;
        phase->recordCapacity = phase->recordCount = 0;
        phase->screenResident = 0;
        ViewSetServices(nullptr);
        OsAssertSetHandler(nullptr);
        SideTest::TearDown();
    }

    // Fights the world's battle to its end.
    void Fight(int32_t seed = 3)
    {
        // Finishes the order of battle before it is handed over. Callers add units and come
        // straight here without Start. The combat seed is set just before the fight, so a given
        // world and seed can be repeated.
        world.Finish();
        RandomSeedCombat(seed, 1);
        BattleFight(&entry, &world.oob);
    }

    // The records of one kind written back.
    std::vector<BattleRecord_t> Records(int32_t kind) const
    {
        std::vector<BattleRecord_t> found;
        const BattlePhase_t *phase = BattleGetPhase();
        // Stops at recordCount, not at the vector's size, because the entries beyond it are unused
        // zeroed records that could match a kind of 0.
        for (int32_t i = 0; i < phase->recordCount; i++)
            if (records[(size_t)i].kind == kind)
                found.push_back(records[(size_t)i]);
        return found;
    }

    // Goes from an entity index to the ship's own record, where the order and the order marks are
    // kept. Starbases keep theirs in the entity's baseFlags instead.
    static Ship_t *Record(int32_t entity) { return TcEntityShipRecord(E(entity)); }
    static void Order(int32_t entity, int32_t order) { Record(entity)->order = order; }
};

// ---------------------------------------------------------------------------
// The end test

TEST_F(FightTest, CombatTurnFiftyOneEndsTheBattleWithSeven)
{
    world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    // An attacking ship rules out a quiet end, so at turn 50 the battle must go on and at turn 51
    // the turn limit alone decides.
    Order(0, TACTIC_CLOSE_ASSAULT);
    GTcCombatTurn = 50;
    EXPECT_NE(BattleCheckEnd(0), BATTLE_END_OVER);
    GTcCombatTurn = 51;
    EXPECT_EQ(BattleCheckEnd(0), BATTLE_END_OVER);
    EXPECT_EQ(BattleGetPhase()->outcome, BATTLE_OUTCOME_STOPPED);
}

// Only evading while cloaked, retreating and hailing ships (and starbases
// holding fire) let a battle end quietly; every other order keeps it going.
TEST_F(FightTest, OnlyEvadingRetreatingAndHailingUnitsEndQuietly)
{
    const Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    const Ship_t *theirs = world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    world.AddStarbase(1, 1, 500);
    Start();
    const int32_t a = ShipEntity(mine), b = ShipEntity(theirs), base = StarbaseEntity();
    GTcCombatTurn = 4;
    // Walks the tactic values in sequence, so the range covers each order between the two ends.
    // Only ship a's order varies; b hails and the base holds fire on every pass, so the result
    // depends on a alone.
    for (int32_t order = TACTIC_CLOSE_ASSAULT; order <= TACTIC_HOLD; order++) {
        Order(a, order);
        Order(b, TACTIC_HAIL);
        E(base)->base.baseFlags |= TC_BASE_HOLD_FIRE;
        // A pass that ends quietly leaves its outcome in the phase. Without this reset the next
        // order that keeps the battle going would fail the check for 0.
        BattleGetPhase()->outcome = 0;
        // Four orders count as quiet here, TACTIC_DRIFT among them.
        const bool quiet = order == TACTIC_EVADE_CLOAKED || order == TACTIC_RETREAT || order == TACTIC_DRIFT ||
                           order == TACTIC_HAIL;
        EXPECT_EQ(BattleCheckEnd(0) == BATTLE_END_OVER, quiet) << order;
        EXPECT_EQ(BattleGetPhase()->outcome, quiet ? BATTLE_OUTCOME_QUIET : 0) << order;
    }
    // A starbase that may fire keeps it going.
    Order(a, TACTIC_HAIL);
    // Both ships now hail, so the base's freedom to fire is the one thing left that can keep the
    // battle going.
    E(base)->base.baseFlags &= ~TC_BASE_HOLD_FIRE;
    EXPECT_NE(BattleCheckEnd(0), BATTLE_END_OVER);
    // So does a unit lost in this combat turn, all others hailing.
    E(base)->base.baseFlags |= TC_BASE_HOLD_FIRE;
    // Assigning the whole flag word also removes the active mark, so b counts as lost and not as
    // present.
    E(b)->flags = TC_FLAG_DESTROYED;
    // Equal to GTcCombatTurn, which is still 4, so the loss counts as fresh. With 3 below, the
    // loss is one turn old and the quiet end is allowed again.
    E(b)->destroyedTurn = 4;
    EXPECT_NE(BattleCheckEnd(0), BATTLE_END_OVER);
    // Lost in an earlier turn, it no longer does.
    E(b)->destroyedTurn = 3;
    EXPECT_EQ(BattleCheckEnd(0), BATTLE_END_OVER);
    EXPECT_EQ(BattleGetPhase()->outcome, BATTLE_OUTCOME_QUIET);
}

TEST_F(FightTest, ClearingTakesTheOrderAndHoldFireMarks)
{
    const Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    world.AddStarbase(1, 1, 500);
    Start();
    const int32_t a = ShipEntity(mine), base = StarbaseEntity();
    Order(a, TACTIC_CLOSE_ASSAULT);
    Record(a)->flags |= TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT;
    E(base)->base.baseFlags |= TC_BASE_ORDERS_GIVEN | TC_BASE_HOLD_FIRE;
    GTcCombatTurn = 2;
    // The argument decides whether the marks are cleared. The call with 0 must leave them in
    // place, which shows that the later call with 1 is what removes them.
    BattleCheckEnd(0);
    EXPECT_EQ(Record(a)->flags & (TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT), TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT);
    BattleCheckEnd(1);
    EXPECT_EQ(Record(a)->flags & (TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT), 0);
    EXPECT_EQ(E(base)->base.baseFlags & (TC_BASE_ORDERS_GIVEN | TC_BASE_HOLD_FIRE), 0u);
}

// The outcome by who is still there and who got away in the last combat
// turn: the player's side is side 0.
TEST_F(FightTest, TheOutcomeByWhoRemainsAndWhoLeft)
{
    // Two ships a side allow mixed fates, such as one escaped and one destroyed.
    const Ship_t *own[2] = {world.AddShip(0, 0, 0, kWarshipClass, 0, 100),
                            world.AddShip(0, 0, 0, kWarshipClass, 0, 100)};
    const Ship_t *other[2] = {world.AddShip(1, 0, 1, kWarshipClass, 0, 100),
                              world.AddShip(1, 0, 1, kWarshipClass, 0, 100)};
    Start();
    enum { kActive, kEscaped, kDestroyed, kGoneBefore };
    // Each row gives the fate of both ships on each side and the expected outcome. For example,
    // one own ship escaped while both others were destroyed gives 3, as if the own side had
    // stayed, but escapes on both sides with nobody left give 2. When nobody remains or got away
    // the result is 7.
    const struct {
        int32_t own[2], other[2], outcome;
    } cases[] = {
        {{kActive, kActive}, {kDestroyed, kDestroyed}, 3},
        {{kActive, kActive}, {kEscaped, kDestroyed}, 6},
        {{kDestroyed, kDestroyed}, {kActive, kActive}, 5},
        {{kEscaped, kDestroyed}, {kActive, kActive}, 4},
        {{kEscaped, kEscaped}, {kEscaped, kDestroyed}, 2},
        {{kEscaped, kDestroyed}, {kDestroyed, kDestroyed}, 3},
        {{kDestroyed, kDestroyed}, {kEscaped, kEscaped}, 5},
        {{kDestroyed, kGoneBefore}, {kDestroyed, kDestroyed}, 7},
    };
    // Must match the 6 stamped on ships that escaped or were destroyed, so that they count as gone
    // in the last combat turn.
    GTcCombatTurn = 6;
    for (const auto &c : cases) {
        auto set = [](int32_t entity, int32_t state) {
            // kGoneBefore has no flag of its own: it falls through to destroyed and differs only
            // in its turn, 5 instead of 6.
            E(entity)->flags = state == kActive ? TC_FLAG_ACTIVE
                               : state == kEscaped ? TC_FLAG_ESCAPED
                                                   : TC_FLAG_DESTROYED;
            E(entity)->destroyedTurn = state == kActive ? 0 : state == kGoneBefore ? 5 : 6;
            // Attack orders keep the quiet end out of play, so each row is decided by who is left.
            Record(entity)->order = TACTIC_CLOSE_ASSAULT;
        };
        for (int32_t i = 0; i < 2; i++) {
            set(ShipEntity(own[i]), c.own[i]);
            set(ShipEntity(other[i]), c.other[i]);
        }
        EXPECT_EQ(BattleCheckEnd(0), BATTLE_END_OVER) << c.outcome;
        EXPECT_EQ(BattleGetPhase()->outcome, c.outcome);
    }
}

// With automatic orders (no screen) the player commands nothing: the end
// test answers 0 and the player watches from that turn, with the wait
// dialog; off, it answers 1.
TEST_F(FightTest, ThePlayerWatchesUnderAutomaticOrders)
{
    world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    Order(0, TACTIC_CLOSE_ASSAULT);
    InstallView();
    // With the same world and turn, only this switch changes between the two calls. At 1 the
    // player has units to command, at 0 none, although the ship is still there.
    gView.manual = 1;
    GTcCombatTurn = 3;
    EXPECT_EQ(BattleCheckEnd(0), BATTLE_END_UNITS);
    gView.manual = 0;
    EXPECT_EQ(BattleCheckEnd(0), BATTLE_END_NO_UNITS);
    EXPECT_EQ(GTcSpectatorTurn, 0);   // only a fought battle is watched
    EXPECT_TRUE(gView.waits.empty());
}

// ---------------------------------------------------------------------------
// Set-up steps

TEST_F(FightTest, AKindTwoStellarObjectTakesEveryShield)
{
    const Ship_t *warship = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddStarbase(0, 0, 500);
    world.AddShip(1, SHIPGROUP_MONSTER, 41, kMonsterClass, 0, 900);
    world.AddShip(2, SHIPGROUP_MONSTER, 37, kMonsterClass, 0, 900);
    Start();
    StellarObject_t objects[2];
    std::memset(objects, 0, sizeof(objects));
    objects[0].kind = STELLAR_KIND_SPREAD;
    objects[1].kind = STELLAR_KIND_SECTOR_CENTRE;
    // The galaxy's table is global while objects lives on this stack frame, so the old pointer and
    // count are kept and put back at the end. Otherwise the galaxy would point at dead memory.
    StellarObject_t *savedObjects = GGalaxy.stellarObjects;
    const uint16_t savedCount = GGalaxy.stellarCount;
    GGalaxy.stellarObjects = objects;
    GGalaxy.stellarCount = 2;
    Sector_t sector;
    std::memset(&sector, 0, sizeof(sector));
    // Selects the entry of objects in effect: 0 is the spread object, and the later 1 is the
    // sector centre.
    sector.stellarIndex = 0;
    // Filled in entity order, so monsters[0] is the kind 41 added first and monsters[1] is the
    // kind 37. The array has room for exactly the two monsters added above.
    int32_t monsters[2] = {-1, -1};
    for (int32_t i = 0, n = 0; i < GTcEntityCount; i++)
        if (E(i)->type == TC_ENTITY_MONSTER)
            monsters[n++] = i;
    const int32_t ship = ShipEntity(warship), base = StarbaseEntity();
    // Without shields to begin with, the check for 0 afterwards would prove nothing.
    ASSERT_GT(TcEntityHull(E(ship))->shields, 0);
    const int32_t otherShields = TcEntityHull(E(monsters[1]))->shields;
    const double speed = E(ship)->maxSpeed, monsterSpeed = E(monsters[0])->maxSpeed;
    BattleApplyStellarEffects(&sector);
    EXPECT_EQ(TcEntityHull(E(ship))->shields, 0);
    EXPECT_EQ(TcEntityHull(E(base))->shields, 0);
    EXPECT_EQ(TcEntityHull(E(monsters[0]))->shields, 0);
    // Kind 37 keeps its shields, while kind 41 loses them like the ship and the starbase.
    EXPECT_EQ(TcEntityHull(E(monsters[1]))->shields, otherShields);
    // The entity is 4-byte packed: its doubles are read by value.
    EXPECT_EQ(double{E(ship)->maxSpeed}, speed);
    sector.stellarIndex = 1;
    BattleApplyStellarEffects(&sector);
    EXPECT_DOUBLE_EQ(double{E(ship)->maxSpeed}, speed / 3.0);
    // The exemptions differ by effect: the kind 41 monster, which lost its shields above, keeps
    // its full speed here while the ship drops to a third.
    EXPECT_EQ(double{E(monsters[0])->maxSpeed}, monsterSpeed);
    GGalaxy.stellarObjects = savedObjects;
    GGalaxy.stellarCount = savedCount;
}

TEST_F(FightTest, ALivingShipWithoutBeamsGetsOne)
{
    std::vector<ShipClassRecord_t> classes = BattleClasses();
    // The monster class loses its beams before the table is opened and before the ships are added,
    // so both monsters start unarmed.
    classes[kMonsterClass].beamCount = 0;
    classes[kMonsterClass].beamShots = 0;
    BattleOpenClasses(classes);
    world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, SHIPGROUP_MONSTER, 40, kMonsterClass, 0, 900);
    world.AddShip(2, SHIPGROUP_MONSTER, 37, kMonsterClass, 0, 900);
    Start();
    int32_t monsters[2] = {-1, -1};
    for (int32_t i = 0, n = 0; i < GTcEntityCount; i++)
        if (E(i)->type == TC_ENTITY_MONSTER)
            monsters[n++] = i;
    // Confirms that the beam has no shots yet, so the values checked below must come from
    // BattleArmThrennel.
    ASSERT_EQ(TcInfoGetBeamWeapon(E(monsters[0]), 0)->shots, 0);
    BattleArmThrennel();
    const TcBeamWeapon_t *beam = TcInfoGetBeamWeapon(E(monsters[0]), 0);
    EXPECT_EQ(double{beam->range}, 1000.0);
    EXPECT_EQ(beam->accuracy, 999);
    EXPECT_EQ(beam->shots, 1);
    EXPECT_EQ(beam->multiplier, 1);
    EXPECT_EQ(beam->damage, 600);
    // Another kind keeps what its class gives.
    EXPECT_EQ(TcInfoGetBeamWeapon(E(monsters[1]), 0)->shots, 0);
}

// A single wholly cloaked side: every other side holds in the first turn,
// the player's units without orders given yet, and the cloaked ships
// deploy shifted; the player, not cloaked, is shown the notice.
TEST_F(FightTest, ASingleCloakedSideMakesTheOthersHold)
{
    const Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddStarbase(0, 0, 500);
    Ship_t *hidden[2] = {world.AddShip(1, 0, 1, kWarshipClass, 0, 100), world.AddShip(1, 0, 1, kWarshipClass, 0, 100)};
    const Ship_t *open = world.AddShip(2, 0, 2, kWarshipClass, 0, 100);
    // The cloak is marked on the ship records before Start, so it is already in place when the
    // entities are set up.
    for (Ship_t *s : hidden)
        s->flags |= TC_SHIP_CLOAKED;
    Start();
    EXPECT_EQ(BattleApplyCloak(), 1);
    const int32_t a = ShipEntity(mine), o = ShipEntity(open), base = StarbaseEntity();
    EXPECT_EQ(Record(a)->order, TACTIC_HOLD);
    EXPECT_NE(Record(a)->flags & TC_SHIP_OUT_OF_FIGHT, 0);
    // Left unset so that the player can still replace the hold with orders of their own. The
    // computer's ship below is marked as having its orders, which settles them for the turn.
    EXPECT_EQ(Record(a)->flags & TC_SHIP_ORDERS_GIVEN, 0);
    // The group's tactic must agree with the ship's order, so the hold is written in both places.
    EXPECT_EQ(GROUP(E(a))->tactic, TACTIC_HOLD);
    EXPECT_EQ(Record(o)->order, TACTIC_HOLD);
    EXPECT_NE(Record(o)->flags & TC_SHIP_ORDERS_GIVEN, 0);
    EXPECT_NE(E(base)->base.baseFlags & TC_BASE_HOLD_FIRE, 0u);
    EXPECT_EQ(E(base)->base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
    for (const Ship_t *s : hidden) {
        const int32_t h = ShipEntity(s);
        // The forward flag is what marks the shifted deployment.
        EXPECT_NE(E(h)->ship.shipFlags & TC_SHIPFLAG_FORWARD, 0u);
        EXPECT_EQ(Record(h)->flags & TC_SHIP_OUT_OF_FIGHT, 0);
    }
}

TEST_F(FightTest, ACloakedPlayerSeesNoNotice)
{
    Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    mine->flags |= TC_SHIP_CLOAKED;
    const Ship_t *theirs = world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    // The answer is only about showing the notice. The other side is still made to hold, as the
    // next check shows.
    EXPECT_EQ(BattleApplyCloak(), 0);
    EXPECT_EQ(Record(ShipEntity(theirs))->order, TACTIC_HOLD);
}

TEST_F(FightTest, EveryoneCloakedIsEveryoneSeen)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    Ship_t *b = world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    a->flags |= TC_SHIP_CLOAKED;
    b->flags |= TC_SHIP_CLOAKED;
    Start();
    EXPECT_EQ(BattleApplyCloak(), 0);
    for (const Ship_t *s : {a, b}) {
        const int32_t e = ShipEntity(s);
        // The cloak must go from the entity and from the ship record, since each keeps its own
        // mark. With no cloaked side left, nobody is made to hold.
        EXPECT_EQ(E(e)->pfs.cloaked, 0);
        EXPECT_EQ(Record(e)->flags & TC_SHIP_CLOAKED, 0);
        EXPECT_NE(Record(e)->order, TACTIC_HOLD);
    }
}

TEST_F(FightTest, TwoCloakedSidesBesideAnOpenOneChangeNothing)
{
    Ship_t *a = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    Ship_t *b = world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    const Ship_t *c = world.AddShip(2, 0, 2, kWarshipClass, 0, 100);
    a->flags |= TC_SHIP_CLOAKED;
    b->flags |= TC_SHIP_CLOAKED;
    Start();
    EXPECT_EQ(BattleApplyCloak(), 0);
    // The cloaks stay on, yet the open side is not held: the hold needs exactly one cloaked side.
    EXPECT_NE(E(ShipEntity(a))->pfs.cloaked, 0);
    EXPECT_NE(Record(ShipEntity(c))->order, TACTIC_HOLD);
}

// ---------------------------------------------------------------------------
// The order phase

TEST_F(FightTest, AutomaticOrdersDrawNothingFromTheBattlesSequence)
{
    const Ship_t *mine[2] = {world.AddShip(0, 0, 0, kWarshipClass, 0, 100),
                             world.AddShip(0, 0, 0, kWarshipClass, 0, 100)};
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    BattleOpenOrders();
    // Read after the orders are opened, so the comparison covers the commit alone. Giving orders
    // must not move the combat sequence, or the fight that follows would depend on how they were
    // given.
    const int32_t seed = RandomGetCombatSeed();
    BattleCommitPlayerOrders();
    EXPECT_EQ(RandomGetCombatSeed(), seed);
    for (const Ship_t *s : mine) {
        EXPECT_NE(Record(ShipEntity(s))->flags & TC_SHIP_ORDERS_GIVEN, 0);
        // Orders are given but not by the player: the ship carries the mark, yet does not count as
        // commanded.
        EXPECT_FALSE(BattleEntityIsCommanded(ShipEntity(s)));
    }
    EXPECT_TRUE(gAsserts.empty());
}

TEST_F(FightTest, ManualOrdersAreMarkedAsThePlayers)
{
    const Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddStarbase(0, 0, 500);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    InstallView();
    gView.manual = 1;
    BattleOpenOrders();
    BattleCommitPlayerOrders();
    const int32_t a = ShipEntity(mine);
    EXPECT_NE(Record(a)->flags & TC_SHIP_ORDERS_GIVEN, 0);
    EXPECT_TRUE(BattleEntityIsCommanded(a));
    EXPECT_NE(E(StarbaseEntity())->base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
    // A second commit in the same turn changes nothing.
    Record(a)->flags &= (uint8_t)~TC_SHIP_ORDERS_GIVEN;
    // The mark was just removed by hand, so it would come back if this call gave orders again.
    BattleCommitPlayerOrders();
    EXPECT_EQ(Record(a)->flags & TC_SHIP_ORDERS_GIVEN, 0);
    EXPECT_TRUE(gAsserts.empty());
}

// A human on another machine whose orders did not arrive: its units hold.
TEST_F(FightTest, ARemoteHumansUnitWithoutOrdersHolds)
{
    // Empires 0 and 1 are human, giving a mask of 3, while side 2 stays with the computer. This
    // lets one order phase show both treatments.
    GCurrentGame.humanMask = (1u << 0) | (1u << 1);
    world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    const Ship_t *remote = world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    world.AddStarbase(1, 1, 500);
    const Ship_t *computer = world.AddShip(2, 0, 2, kWarshipClass, 0, 100);
    Start();
    BattleOpenOrders();
    BattleOrderPhase(1);
    EXPECT_TRUE(gAsserts.empty()) << (gAsserts.empty() ? "" : gAsserts[0]);
    const int32_t r = ShipEntity(remote);
    EXPECT_EQ(Record(r)->order, TACTIC_HOLD);
    EXPECT_NE(Record(r)->flags & TC_SHIP_ORDERS_GIVEN, 0);
    const TcEntity_t *base = E(StarbaseEntity());
    EXPECT_NE(base->base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
    // The starbase is marked as having orders but gets no target, its counterpart to a ship
    // holding.
    EXPECT_EQ(base->base.target, -1);
    EXPECT_NE(Record(ShipEntity(computer))->flags & TC_SHIP_ORDERS_GIVEN, 0);
}

// A screen that shows the battle waits for the player's commit.
TEST_F(FightTest, AShownBattleWaitsForThePlayersCommit)
{
    const Ship_t *mine = world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    InstallView();
    gView.shown = 1;
    gView.manual = 1;
    // The test never commits by itself. The commit has to come through TestIdle while the order
    // phase waits.
    gView.commit = BattleCommitPlayerOrders;
    BattleOpenOrders();
    BattleOrderPhase(1);
    EXPECT_TRUE(BattleEntityIsCommanded(ShipEntity(mine)));
    EXPECT_TRUE(gAsserts.empty());
}

// ---------------------------------------------------------------------------
// Voices

TEST_F(FightTest, TheOutcomeIsSaidByItsLine)
{
    world.AddShip(0, 0, 0, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 1, kWarshipClass, 0, 100);
    Start();
    InstallView();
    const int32_t lines[7] = {43, 44, 50, 49, 48, 47, 46};
    for (int32_t outcome = 1; outcome <= 7; outcome++) {
        BattleGetPhase()->outcome = outcome;
        // Two calls per outcome, so outcome n adds entries 2n-2 and 2n-1. For outcome 3 these are
        // entries 4 and 5, and the log then holds 6.
        BattleSayOutcome(0);
        BattleSayOutcome(1);
        ASSERT_EQ(gView.voiceLines.size(), (size_t)(2 * outcome));
        EXPECT_EQ(gView.voiceLines[(size_t)(2 * outcome - 2)], lines[outcome - 1]);
        EXPECT_EQ(gView.voiceCategories[(size_t)(2 * outcome - 2)], 0);   // a warship
        EXPECT_EQ(gView.voiceCategories[(size_t)(2 * outcome - 1)], 5);   // abstract
    }
    // Outcome 0 means the battle is undecided, so the log must stay at the 14 entries of 7
    // outcomes said twice.
    BattleGetPhase()->outcome = 0;
    BattleSayOutcome(0);
    EXPECT_EQ(gView.voiceLines.size(), 14u);
}

TEST_F(FightTest, NoOutcomeIsSaidToAPlayerOutsideTheBattle)
{
    // The ships belong to empires 1 and 2, so the human, empire 0, has no unit on either side.
    world.AddShip(0, 0, 1, kWarshipClass, 0, 100);
    world.AddShip(1, 0, 2, kWarshipClass, 0, 100);
    Start();
    InstallView();
    BattleGetPhase()->outcome = 3;
    BattleSayOutcome(1);
    EXPECT_TRUE(gView.voiceLines.empty());
}

TEST_F(FightTest, AMonsterIsAnnouncedUntilItsRaceIsMet)
{
    // A line of -1 stands for a monster kind that is not announced.
    const struct {
        int32_t kind, line;
    } cases[] = {{36, 7}, {37, 82}, {39, 81}, {40, 85}, {42, 84}, {43, 83}, {38, -1}, {41, -1}, {44, -1}};
    for (const auto &c : cases) {
        // The cases share one test body, so the fixture is taken down and set up by hand to give
        // each kind a fresh world and phase. The view must be installed again as well, since SetUp
        // removes it.
        TearDown();
        SetUp();
        world.Reset();
        world.AddStarbase(0, 0, 500);
        world.AddShip(1, SHIPGROUP_MONSTER, (int16_t)c.kind, kMonsterClass, 0, 900);
        Start();
        InstallView();
        // The race must count as unmet at first, whatever the empire's data held before.
        RaceSetClear(&GEmpires[0].racesMet);
        BattleAnnounceMonster();
        if (c.line < 0) {
            EXPECT_TRUE(gView.voiceLines.empty()) << c.kind;
            continue;
        }
        ASSERT_EQ(gView.voiceLines.size(), 1u) << c.kind;
        EXPECT_EQ(gView.voiceLines[0], c.line);
        EXPECT_EQ(gView.voiceCategories[0], 4);   // the player's starbase
        // Once the race is met the second call adds nothing, so the count stays at 1. Kind 36 is
        // the exception and is announced again, giving 2.
        RaceSetAdd(&GEmpires[0].racesMet, c.kind);
        BattleAnnounceMonster();
        EXPECT_EQ(gView.voiceLines.size(), c.kind == 36 ? 2u : 1u) << c.kind;
    }
}

// ---------------------------------------------------------------------------
// Whole battles

TEST_F(FightTest, AFoughtBattleRunsToItsEndWithoutAScreen)
{
    BattleOpenClasses(HittingClasses());
    for (int32_t i = 0; i < 3; i++)
        world.AddShip(0, 0, 0, kWarshipClass, 0, 150);
    world.AddShip(1, 2, 1, kCommandClass, 0, 120);
    Fight();
    EXPECT_TRUE(gAsserts.empty()) << (gAsserts.empty() ? "" : gAsserts[0]);
    // The entities are gone once the battle is over, so the results below are read from the phase
    // and the records.
    EXPECT_EQ(GTcEntity, nullptr);
    const int32_t outcome = BattleGetPhase()->outcome;
    EXPECT_GE(outcome, 1);
    EXPECT_LE(outcome, 7);
    EXPECT_EQ(Records(BATTLE_RECORD_SUMMARY).size(), 1u);
    // Three warships and one command ship, each with a record whether or not it survived.
    EXPECT_EQ(Records(BATTLE_RECORD_SHIP).size(), 4u);
    EXPECT_EQ(BattleGetPhase()->screenResident, 1);
    // The side that did damage shares it as experience.
    int32_t experience = 0;
    // Summed over both sides, so the check does not depend on which of them won.
    for (const BattleRecord_t &r : Records(BATTLE_RECORD_SHIP))
        experience += r.experience;
    EXPECT_GT(experience, 0);
}

TEST_F(FightTest, AFoughtBattleIsTheSameOnTwoRuns)
{
    BattleOpenClasses(HittingClasses());
    // The set-up points the order of battle at its own copies: each run
    // starts from a new world.
    auto build = [this] {
        world.Reset();
        for (int32_t i = 0; i < 3; i++)
            world.AddShip(0, 0, 0, kWarshipClass, 0, 150);
        world.AddShip(1, 2, 1, kCommandClass, 0, 120);
        world.AddShip(1, 2, 1, kCommandClass, 0, 120);
    };
    build();
    Fight(11);
    // Copied out because the second run writes into the same array.
    const std::vector<BattleRecord_t> first(records.begin(), records.begin() + BattleGetPhase()->recordCount);
    const int32_t firstOutcome = BattleGetPhase()->outcome;
    // Makes the second run start at the first record, so the two results line up.
    BattleGetPhase()->recordCount = 0;
    build();
    Fight(11);
    // Must hold before the memory comparison, which uses the first run's size for both.
    ASSERT_EQ(BattleGetPhase()->recordCount, (int32_t)first.size());
    EXPECT_EQ(std::memcmp(first.data(), records.data(), first.size() * sizeof(BattleRecord_t)), 0);
    EXPECT_EQ(BattleGetPhase()->outcome, firstOutcome);
}

// A player without units in the battle watches it: the wait dialog opens
// at the start and is closed at the replay after at least 5000 ms.
TEST_F(FightTest, APlayerWithoutUnitsWatches)
{
    BattleOpenClasses(HittingClasses());
    world.AddShip(0, 0, 1, kWarshipClass, 0, 150);
    world.AddShip(1, 0, 2, kWarshipClass, 0, 150);
    // Installed before Fight because the wait dialog opens at the very start of the battle.
    InstallView();
    Fight();
    EXPECT_TRUE(gAsserts.empty()) << (gAsserts.empty() ? "" : gAsserts[0]);
    ASSERT_EQ(gView.waits.size(), 1u);
    ASSERT_FALSE(gView.closes.empty());
    EXPECT_EQ(gView.closes[0], BATTLE_WAIT_DIALOG_MS);
    // Only the last turn is replayed to a watcher.
    EXPECT_EQ(gView.replays, std::vector<int32_t>{1});
}

}  // namespace
