// The military turn: movement by speed and path, interception, territory
// and contact results, the stop-all-movement event, retreats, hazards,
// repair, scrapped starbases and the move and scrap orders it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milresult.h"
#include "source/game/military/milturn.h"
#include "source/game/raceset.h"
#include "source/game/starbase.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/sector.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "tests/source/game/military/milordertest.h"

namespace {

// These ids fit the int16_t id of FleetClass and the ship lists given to NewTaskForce. The named
// ids stay below 20, because Classes() fills 20 to 29 with one class per role 0 to 9. A new named
// class must keep out of that band.
enum : int16_t {
    kScout = 1,     // role 0, speed 3, long range
    kSlow = 2,      // role 0, speed 1
    kFast = 3,      // role 0, speed 5
    kDrifter = 4,   // role 0, speed 0.5
    kShortHop = 5,  // role 0, speed 3, short range only
    kHauler = 6,    // role 1, hull 200, shield 30, speed 1
    kTough = 7,     // role 1, hull 300, shield 100, speed 1
    kShielded = 8,  // role 1, hull 50, shield 250, speed 1
    kOutpost = 9,   // role 6
    kRole0 = 20,    // kRole0 + role: a class of that role, speed 1
};

// The helpers work on the global game state, so they are valid between SetUp and TearDown. Most
// tests place task forces, submit orders and run Turn(); the later ones call a single stage of the
// turn directly, so that the other stages can't disturb the result.
class MilTurnTest : public MilOrderWorld {
protected:
    // SetUp passes this table to FleetOpenClasses. The numbers are chosen so that expected results
    // can be worked out by hand: a repair of 1% on hull 200 gives 2, and 225 damage falls between
    // the defences of kScout, kTough and kShielded.
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> list;
        // The arguments run in the order id, role, speed, range, hull, shield. Speed and range are
        // fractional, so 0.5 is a legal speed.
        const auto add = [&](int16_t id, int16_t role, double move, double range, int32_t hull, int32_t shield) {
            FleetClass c;
            c.id = id, c.role = role, c.move = move, c.range = range, c.hull = hull, c.shield = shield;
            list.push_back(c);
        };
        add(kScout, 0, 3.0, 2.0, 50, 20);
        add(kSlow, 0, 1.0, 2.0, 50, 20);
        add(kFast, 0, 5.0, 2.0, 50, 20);
        add(kDrifter, 0, 0.5, 2.0, 50, 20);
        add(kShortHop, 0, 3.0, 0.0, 50, 20);
        add(kHauler, 1, 1.0, 2.0, 200, 30);
        add(kTough, 1, 1.0, 2.0, 300, 100);
        add(kShielded, 1, 1.0, 2.0, 50, 250);
        add(kOutpost, 6, 0.0, 2.0, 100, 0);
        // The bound is inclusive, giving ids 20 to 29. The hazard tests address these as kRole0 +
        // role, and they share one speed and hull so that the role alone decides the outcome.
        for (int16_t role = 0; role <= 9; role++)
            add((int16_t)(kRole0 + role), role, 1.0, 2.0, 50, 20);
        return list;
    }

    // The order of steps matters. The base world comes first, then the archive is swapped and the
    // lexicon loaded from it, and the suite's classes are opened last so that nothing loaded
    // earlier replaces them. A failed ASSERT leaves the rest of the setup undone.
    void SetUp() override
    {
        MilOrderWorld::SetUp();
        // The dictionary as the build made it (contacts carry race names),
        // then the suite's classes again.
        UnzipCloseArchive();
        // The two calls report success differently: the archive returns 0, the lexicon returns 1.
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
        FleetFreeClasses();
        FleetOpenClasses(Classes());
        // Bit 0 makes empire 0 the human and leaves the others to the computer. The stranding and
        // retreat tests depend on this split.
        GCurrentGame.humanMask = 1;
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.turnState = TURN_PROCESS;
        // TearDown releases these two in the opposite order, path finding before the path lists.
        PathListInit();
        PathFindInit();
        // With every cell in short range, range limits no mover by default. A test that is about
        // range overwrites the grid of the empire it uses after this point.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GridMapFill(PathFindGetRangeGrid(e), PATHFIND_CELL_SHORT);
    }

    void TearDown() override
    {
        PathFindFree();
        PathListFree();
        LexiconFree();
        MilOrderWorld::TearDown();
    }

    // A move order of the empire for the task force to the destination, its
    // speed and range class words left unset.
    static void Move(int32_t empire, int32_t taskForceId, SectorPos_t to)
    {
        // The start is read from the task force as it stands now, so it must already be placed
        // when the order is made. An id without a task force can't be used here, since the lookup
        // is dereferenced; the test of a missing one builds its payload itself.
        MilitaryOrder_t p = Payload(MILITARY_ORDER_MOVE, taskForceId);
        p.sectorPos = to;
        p.startPos = ShipTaskForceGet(taskForceId, 0)->sectorPos;
        p.afterCombat = 0;
        Submit(empire, p);
    }
    // Submits in the name of the owner. The three-argument form lets a test name a different
    // empire and so forge an order.
    static void Move(int32_t taskForceId, SectorPos_t to) { Move(ShipTaskForceGet(taskForceId, 0)->owner, taskForceId, to); }

    // A one-scout task force of the first monster race, in the galaxy's
    // monster list.
    static int32_t NewMonster(SectorPos_t position)
    {
        // Filled in by hand because the owner here is a race outside the empires, which ownerKind
        // has to state as well. The position must be set before the task force is entered in its
        // sector's list.
        TaskForce_t taskForce;
        ShipTaskForceInit(&taskForce);
        taskForce.owner = RACE_MONSTER_FIRST;
        taskForce.ownerKind = TASKFORCE_OWNER_MONSTER;
        taskForce.sectorPos = position;
        const int32_t id = ShipTaskForceCreate(&taskForce);
        ShipTaskForceAddShip(id, NewShip(RACE_MONSTER_FIRST, kScout));
        ShipTaskForceAddToSector(ShipTaskForceGet(id, 0));
        // The monster list holds plain int16_t ids, not pointers, so the id is narrowed before it
        // is stored.
        int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
        *item = (int16_t)id;
        GdlListAppend(GGalaxy.monsters, item);
        return id;
    }

    // Dereferences the lookup, so it suits living task forces only. Where one may have been
    // destroyed, the tests ask ShipTaskForceFind or ShipGet instead.
    static SectorPos_t Where(int32_t taskForceId) { return ShipTaskForceGet(taskForceId, 0)->sectorPos; }

    // The empires at peace with one another: where an interceptor catches a
    // mover no battle follows.
    static void AtPeace(std::initializer_list<int32_t> empires)
    {
        // Relations are stored per direction, so each ordered pair is set: {1, 2} writes both
        // [1][2] and [2][1]. An empire's relation to itself is left alone.
        for (int32_t a : empires)
            for (int32_t b : empires)
                if (a != b)
                    GEmpires[a].relation[b] = EMPIRE_RELATION_PEACE;
    }

    // Scans all heap elements one by one, so their order in the heap doesn't matter, and compares
    // row and column rather than the raw struct.
    static bool Engaged(SectorPos_t p)
    {
        GHeap_t *engaged = MilitaryEngagedSectors();
        for (int32_t i = 0; i < GHeapGetSize(engaged); i++) {
            const SectorPos_t *at = (const SectorPos_t *)GHeapGetElement(engaged, i);
            if (at->row == p.row && at->col == p.col)
                return true;
        }
        return false;
    }

    // Assigns the mask instead of adding to it, so an earlier claim on the sector is replaced. Bit
    // n stands for empire n; 1u << 2 is empire 2.
    static void Claim(SectorPos_t p, uint8_t mask) { GalaxyGetSector(p)->territoryMask = mask; }
    static void ClaimAll(uint8_t mask)
    {
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
            GGalaxy.sectors[i].territoryMask = mask;
    }

    // Runs one whole turn and returns what it wrote to stderr. The tests of refused orders search
    // that text for the reason, which tells a refusal apart from an order that merely had no
    // effect.
    static std::string Turn()
    {
        testing::internal::CaptureStderr();
        MilitaryProcessTurn(nullptr);
        return testing::internal::GetCapturedStderr();
    }

    // A seed whose next draws (modulo 100) pass the test; the generator is
    // left seeded with it.
    static void SeedFor(const std::function<bool(const std::vector<int32_t> &)> &fits, int32_t draws)
    {
        // Tries seeds in turn and stops at the first whose opening draws satisfy the test. If none
        // does, the failure is recorded but the calling test continues.
        for (int32_t seed = 1; seed < 100000; seed++) {
            RandomSeedGame(seed, 1);
            std::vector<int32_t> values;
            for (int32_t i = 0; i < draws; i++)
                values.push_back(RandomInt("test", 1) % 100);
            if (fits(values)) {
                // The trial draws have moved the generator on, so it is seeded again. The code
                // under test then sees the same values that were just examined, provided nothing
                // else draws in between.
                RandomSeedGame(seed, 1);
                return;
            }
        }
        ADD_FAILURE() << "no seed found";
    }

    // Every sector empire 2's, its interceptor (one scout: value 25) at
    // (6, 4), and empire 1's scout at (5, 1) on a mission: the scout's id,
    // the interceptor's in *interceptor.
    static int32_t NewMoverPastInterceptor(int32_t mission, int32_t *interceptor)
    {
        // The claim is what makes interception possible at all; NoInterceptionInUnclaimedSpace
        // shows the same kind of passage without it. The caller still has to give the move order
        // and set the scans.
        ClaimAll(1u << 2);
        *interceptor = NewTaskForce(2, At(6, 4), {kScout});
        ShipTaskForceGet(*interceptor, 0)->mission = TF_MISSION_INTERCEPT;
        const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
        ShipTaskForceGet(t, 0)->mission = mission;
        return t;
    }

    // Seeds the generator so that its next draw lies in 40-89; that draw.
    static int32_t StandingDraw()
    {
        // The lower bound keeps draw - 25 at 15 or more, so the scan strengths derived from it
        // stay positive. Zero scans would lead to no draw at all and the comparison would go
        // untested.
        int32_t draw = -1;
        SeedFor(
            [&draw](const std::vector<int32_t> &d) {
                draw = d[0];
                return d[0] >= 40 && d[0] < 90;
            },
            1);
        return draw;
    }

    // A stellar object of the kind over the sector.
    static void Object(SectorPos_t p, uint32_t kind)
    {
        // Sets the galaxy to hold one object, so a second call replaces the first. The ASSERT ends
        // only this helper, not the test that called it.
        ASSERT_EQ(GalaxySetStellarCount(1), 1);
        StellarObject_t *object = GalaxyGetStellarObject(0);
        std::memset(object, 0, sizeof(*object));
        object->kind = kind;
        object->link = STELLAR_NO_LINK;
        GalaxyGetSector(p)->stellarIndex = 0;
    }
};

// ---------------------------------------------------------------------------
// Speed and path

struct SpeedCase {
    // One row of the speed table: the class, the number of sectors to the goal, the sectors
    // covered in one turn, and whether the order is still pending afterwards.
    int16_t classId;
    int32_t pathLength;
    int32_t moved;
    bool orderKept;
};

TEST_F(MilTurnTest, AMoverAdvancesByItsOwnSpeedAndKeepsItsOrderOnlyWhenThePathGoesOn)
{
    // Sectors moved are the smaller of speed and path length, in whole sectors. kScout over 5
    // covers 3 and has 2 left, so its order stays; over 3 it arrives exactly and the order goes.
    // kDrifter's 0.5 gives no whole sector, and its order is dropped rather than saved up for a
    // later turn.
    const SpeedCase cases[] = {
        {kScout, 5, 3, true},    // stops after 3, arrives next turn
        {kScout, 2, 2, false},   // arrives in the second pass
        {kScout, 3, 3, false},   // arrives with its last move
        {kSlow, 4, 1, true},
        {kFast, 4, 4, false},
        {kDrifter, 3, 0, false}, // below one sector a turn: it cannot move
    };
    std::vector<int32_t> movers;
    for (size_t i = 0; i < std::size(cases); i++) {
        // Each mover gets a row of its own, 3 to 8, and travels straight along it, so the column
        // alone shows how far it came.
        const int32_t row = 3 + (int32_t)i;
        movers.push_back(NewTaskForce(1, At(row, 1), {cases[i].classId}));
        Move(movers.back(), At(row, 1 + cases[i].pathLength));
    }
    Turn();
    for (size_t i = 0; i < std::size(cases); i++) {
        const SpeedCase &c = cases[i];
        const int32_t t = movers[i];
        SCOPED_TRACE(std::to_string(c.classId) + " over " + std::to_string(c.pathLength));
        EXPECT_EQ(Where(t).row, 3 + (int32_t)i);
        EXPECT_EQ(Where(t).col, 1 + c.moved);
        EXPECT_EQ(Pending(MILITARY_ORDER_MOVE, t).size(), c.orderKept ? 1u : 0u);
        // Order and stored path live and die together: a kept order still has a path, a finished
        // or dropped one has path 0.
        EXPECT_EQ(ShipTaskForceGet(t, 0)->path != 0, c.orderKept);
        // Holds for kDrifter too, so a sector counts as engaged where a task force stands, even if
        // it did not move.
        EXPECT_TRUE(Engaged(Where(t)));
    }
    // The stored paths left are those of the kept orders.
    EXPECT_EQ(PathListGetCount(1), 2);
}

TEST_F(MilTurnTest, AKeptOrderCarriesTheMoverOnNextTurnFromWhereItStopped)
{
    // The path is 5 long and the speed 3, so the first turn ends in column 4 and the second covers
    // the remaining 2 sectors. No new order is given in between. On arrival both the order and its
    // stored path must be gone, or paths would pile up turn after turn.
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    Move(t, At(5, 6));
    Turn();
    ASSERT_EQ(Where(t).col, 4);
    Turn();
    EXPECT_EQ(Where(t).col, 6);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, t).empty());
    EXPECT_EQ(PathListGetCount(1), 0);
}

TEST_F(MilTurnTest, TheSectorListsHoldTheMoversNewSectors)
{
    // A task force's place is recorded twice, in its own sectorPos and in the list of the sector.
    // Most tests read the first; this one makes sure the move also takes the id out of the old
    // list and puts it in the new one.
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    Move(t, At(5, 3));
    Turn();
    EXPECT_TRUE(InList(RealList(At(5, 3)), t));
    EXPECT_FALSE(InList(RealList(At(5, 1)), t));
}


TEST_F(MilTurnTest, AMonsterWaitsWhileAnotherMonsterStandsInItsNextSector)
{
    // The blocker sits on the path of the first mover in row 5, while the mover in row 7 has a
    // clear way and serves as the control. It covers its 2 sectors within speed 3.
    const int32_t blocker = NewMonster(At(5, 2));
    const int32_t waiting = NewMonster(At(5, 1));
    const int32_t free = NewMonster(At(7, 1));
    Move(waiting, At(5, 3));
    Move(free, At(7, 3));
    Turn();
    EXPECT_EQ(Where(waiting).col, 1);
    // Waiting keeps the order pending, which is why the second turn can carry the monster on
    // without a new one.
    EXPECT_EQ(Pending(MILITARY_ORDER_MOVE, waiting).size(), 1u);
    EXPECT_EQ(Where(free).col, 3);
    EXPECT_EQ(Where(blocker).col, 2);
    // Once the way is clear it goes on.
    ShipTaskForceGet(blocker, 0)->sectorPos = At(9, 9);
    // From column 1 the goal in column 3 is within speed 3, so a single turn finishes the trip
    // once the blocker's position has changed.
    Turn();
    EXPECT_EQ(Where(waiting).col, 3);
}

// ---------------------------------------------------------------------------
// Forged and refused orders

TEST_F(MilTurnTest, AMoveOrderForAnotherEmpiresTaskForceIsRefused)
{
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    // Empire 2 signs an order for empire 1's task force. The order has to be removed as well as
    // ignored, or it would come up again next turn.
    Move(2, t, At(5, 4));
    const std::string said = Turn();
    EXPECT_EQ(Where(t).col, 1);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE).empty());
    EXPECT_NE(said.find("another race's"), std::string::npos) << said;
}

TEST_F(MilTurnTest, AMoveOrderForAMissingTaskForceIsRefused)
{
    // Id 77 belongs to no task force in this world. The turn must notice that before it reads a
    // position or a class from it.
    MilitaryOrder_t p = Payload(MILITARY_ORDER_MOVE, 77);
    p.sectorPos = At(5, 4);
    Submit(1, p);
    const std::string said = Turn();
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE).empty());
    EXPECT_NE(said.find("no task force"), std::string::npos) << said;
}

TEST_F(MilTurnTest, AFasterOrderMovesNoFasterThanItsTaskForce)
{
    // The order asks for speed 9, but the class speed of 1 is the ceiling, so the mover goes from
    // column 1 to 2.
    const int32_t t = NewTaskForce(1, At(5, 1), {kSlow});
    MilitaryOrder_t p = Payload(MILITARY_ORDER_MOVE, t);
    p.sectorPos = At(5, 8);
    p.speed = 9;
    Submit(1, p);
    Turn();
    EXPECT_EQ(Where(t).col, 2);
}

TEST_F(MilTurnTest, ASecondMoveOrderOfTheSameTaskForceIsRefused)
{
    // Both orders are pending when the turn begins, and the first one submitted wins. The goals
    // differ by row, so row 5 in the surviving order shows which of the two was kept.
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    Move(t, At(5, 9));
    Move(t, At(6, 9));
    const std::string said = Turn();
    EXPECT_EQ(Where(t).col, 4);
    ASSERT_EQ(Pending(MILITARY_ORDER_MOVE, t).size(), 1u);
    EXPECT_EQ(Pending(MILITARY_ORDER_MOVE, t)[0].sectorPos.row, 5);
    EXPECT_NE(said.find("another move order"), std::string::npos) << said;
}

TEST_F(MilTurnTest, AWiderOrderStaysWithinItsTaskForcesRangeClass)
{
    // Short range covers rows 4 to 6 only; the goal lies in medium range.
    GridMap_t *grid = PathFindGetRangeGrid(1);
    // The fill comes first and the short band is then laid over it. Both task forces belong to
    // empire 1 and share this grid, so their class ranges, 0.0 and 2.0, are the only difference
    // between them.
    GridMapFill(grid, PATHFIND_CELL_MEDIUM);
    for (int32_t row = 4; row <= 6; row++)
        for (int32_t col = 0; col < GalaxyGetNumCols(); col++)
            GridMapSet(grid, PATHFIND_CELL_SHORT, row, col);
    const int32_t narrow = NewTaskForce(1, At(5, 1), {kShortHop});
    const int32_t wide = NewTaskForce(1, At(5, 1), {kScout});
    for (int32_t t : {narrow, wide}) {
        MilitaryOrder_t p = Payload(MILITARY_ORDER_MOVE, t);
        p.sectorPos = At(8, 2);
        // Both orders ask for range class 2. For kShortHop the request is cut back to what its
        // class allows, no path to row 8 remains, and the order is dropped. kScout needs 3 steps
        // from row 5 to row 8, one of them diagonal, and arrives in the same turn.
        p.param = 2;
        Submit(1, p);
    }
    Turn();
    EXPECT_EQ(Where(narrow).row, 5);
    EXPECT_EQ(Where(narrow).col, 1);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, narrow).empty());
    EXPECT_EQ(Where(wide).row, 8);
}

TEST_F(MilTurnTest, AScrapOrderRemovesOnlyItsOwnEmpiresStarbase)
{
    const int32_t id = NewBase(0, At(4, 4), kOutpost);

    // Empire 1 orders the scrapping of a base that empire 0 owns. The data is first allocated
    // under the move type, and MilitaryOrderSetScrapBase then fills in the base.
    Order_t *forged = OrdersNew(ORDER_MILITARY, 1);
    MilitaryOrderAllocData(MilitaryOrderGetData(forged), MILITARY_ORDER_MOVE);
    MilitaryOrderSetScrapBase(forged, id);
    ASSERT_EQ(OrdersSubmit(forged), 1);
    OrdersFree(forged);
    std::string said = Turn();
    EXPECT_NE(ShipStarbaseGet(id), nullptr);
    EXPECT_TRUE(Pending(MILITARY_ORDER_SCRAP_BASE).empty());
    EXPECT_NE(said.find("another race's"), std::string::npos) << said;

    // The same order from the rightful owner acts as the control: it shows that the refusal above
    // came from the ownership and not from a malformed order.
    Order_t *own = OrdersNew(ORDER_MILITARY, 0);
    MilitaryOrderAllocData(MilitaryOrderGetData(own), MILITARY_ORDER_MOVE);
    MilitaryOrderSetScrapBase(own, id);
    ASSERT_EQ(OrdersSubmit(own), 1);
    OrdersFree(own);
    Turn();
    EXPECT_EQ(ShipStarbaseGet(id), nullptr);
    // The sector must forget the base along with the base itself; -1 marks a sector without one. A
    // stale id here would point at a starbase that no longer exists.
    EXPECT_EQ(GalaxyGetSector(At(4, 4))->starBaseId, -1);
    EXPECT_TRUE(Pending(MILITARY_ORDER_SCRAP_BASE).empty());
}

// ---------------------------------------------------------------------------
// Encounters

TEST_F(MilTurnTest, NoInterceptionInUnclaimedSpace)
{
    // Mission 1 would mean certain capture in claimed space, as AMoverOnMissionOneIsAlwaysCaught
    // shows with the same positions. With no territory mask set, the scout makes its full 3
    // sectors and the interceptor stays put.
    const int32_t interceptor = NewTaskForce(2, At(6, 3), {kScout});
    ShipTaskForceGet(interceptor, 0)->mission = TF_MISSION_INTERCEPT;
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    ShipTaskForceGet(t, 0)->mission = 1;
    Move(t, At(5, 6));
    Turn();
    EXPECT_EQ(Where(t).col, 4);
    EXPECT_EQ(Where(interceptor).row, 6);
    EXPECT_EQ(Where(interceptor).col, 3);
}

TEST_F(MilTurnTest, AHostileStarbaseStopsAMoverOnlyInClaimedSpace)
{
    // The first passage happens before the claim and ends in column 4, straight past the base.
    // After the claim the second scout, on the same route, is stopped on the base's sector with 2
    // of its 3 moves unused.
    NewBase(2, At(5, 2), kOutpost);
    const int32_t free = NewTaskForce(1, At(5, 1), {kScout});
    Move(free, At(5, 6));
    Turn();
    EXPECT_EQ(Where(free).col, 4);

    Claim(At(5, 2), 1u << 2);
    const int32_t stopped = NewTaskForce(1, At(5, 1), {kScout});
    Move(stopped, At(5, 6));
    Turn();
    EXPECT_EQ(Where(stopped).col, 2);
    // Being stopped ends the journey: unlike a mover that ran out of speed, this one loses its
    // order and path and won't go on next turn.
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, stopped).empty());
    EXPECT_EQ(ShipTaskForceGet(stopped, 0)->path, 0);
    EXPECT_TRUE(Engaged(At(5, 2)));
}

TEST_F(MilTurnTest, AMoverOnMissionOneIsAlwaysCaught)
{
    ClaimAll(1u << 2);
    AtPeace({1, 2});
    const int32_t interceptor = NewTaskForce(2, At(6, 3), {kScout});
    ShipTaskForceGet(interceptor, 0)->mission = TF_MISSION_INTERCEPT;
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    ShipTaskForceGet(t, 0)->mission = 1;
    Move(t, At(5, 6));
    // Taken before the turn and compared after it. An unchanged seed shows that the catch was
    // certain and that nothing else in the turn drew a number either.
    const int32_t seed = RandomGetSeed();
    Turn();
    // The first claimed sector within reach (distance at most 3) stops it.
    EXPECT_EQ(Where(t).col, 2);
    // The interceptor leaves (6, 3) and joins its target, so both end in the same sector.
    EXPECT_EQ(Where(interceptor).row, 5);
    EXPECT_EQ(Where(interceptor).col, 2);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, t).empty());
    EXPECT_EQ(RandomGetSeed(), seed);   // no draw
}

// A mover on mission 5 passing an interceptor of empire 2 at (6, 4) (one
// scout: value 25) whose scans cover (5, 2) alone: the one draw there
// decides.

TEST_F(MilTurnTest, AStandingMoverIsCaughtWhenTheDrawFallsBelowTheValue)
{
    AtPeace({1, 2});
    int32_t interceptor;
    const int32_t t = NewMoverPastInterceptor(TF_MISSION_STANDBY, &interceptor);
    Move(t, At(5, 6));
    // Seeding comes after the setup and the order, so that the prepared value is still the next
    // draw when the turn starts.
    const int32_t draw = StandingDraw();
    // With a draw of 60 the scans become 36 and the value 25 + 36 = 61. Since 60 is below 61, the
    // mover is caught.
    GalaxyGetSector(At(5, 2))->scanStrength[2] = draw - 25 + 1;   // value 25 + scans above the draw
    Turn();
    EXPECT_EQ(Where(t).col, 2);
    EXPECT_EQ(Where(interceptor).row, 5);
    EXPECT_EQ(Where(interceptor).col, 2);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, t).empty());
}

TEST_F(MilTurnTest, AStandingMoverPassesWhenTheDrawReachesTheValue)
{
    int32_t interceptor;
    const int32_t t = NewMoverPastInterceptor(TF_MISSION_STANDBY, &interceptor);
    Move(t, At(5, 6));
    const int32_t draw = StandingDraw();
    // One less than in the test above: with a draw of 60 the scans are 35 and the value is exactly
    // 60. Equality lets the mover pass, so the two tests together pin the comparison as strict.
    GalaxyGetSector(At(5, 2))->scanStrength[2] = draw - 25;
    Turn();
    EXPECT_EQ(Where(t).col, 4);
    EXPECT_EQ(Where(interceptor).row, 6);
    EXPECT_EQ(Pending(MILITARY_ORDER_MOVE, t).size(), 1u);
}

TEST_F(MilTurnTest, ACloakedMoverLowersTheValueByFifty)
{
    int32_t interceptor;
    const int32_t t = NewMoverPastInterceptor(TF_MISSION_STANDBY, &interceptor);
    ShipTaskForceGet(t, 0)->cloaked = 1;
    Move(t, At(5, 6));
    // With a draw of 60 the scans are 85, giving 25 + 85 = 110. The cloak takes off 50, which
    // leaves 60, equal to the draw, so the mover just gets by.
    const int32_t draw = StandingDraw();
    // Uncloaked this would be caught (25 + scans = draw + 50).
    GalaxyGetSector(At(5, 2))->scanStrength[2] = draw + 25;
    Turn();
    EXPECT_EQ(Where(t).col, 4);
    EXPECT_EQ(Where(interceptor).row, 6);
}

TEST_F(MilTurnTest, NoScansOfTheInterceptorsEmpireMeanNoDrawAndNoCatch)
{
    // The scan strengths are deliberately left unset. The unchanged seed shows that this case is
    // decided before the generator is used, so it isn't merely a lucky draw.
    int32_t interceptor;
    const int32_t t = NewMoverPastInterceptor(TF_MISSION_ENGAGE, &interceptor);
    Move(t, At(5, 6));
    RandomSeedGame(5, 1);
    const int32_t seed = RandomGetSeed();
    Turn();
    EXPECT_EQ(Where(t).col, 4);
    EXPECT_EQ(RandomGetSeed(), seed);
}

TEST_F(MilTurnTest, TwoInterceptorsOfDifferentOwnersBothJump)
{
    // The space belongs to empire 2 alone, yet empire 3's interceptor jumps as well, so the claim
    // need not be the interceptor's own. Peace among all three keeps a battle from removing a task
    // force before the positions are checked.
    ClaimAll(1u << 2);
    AtPeace({1, 2, 3});
    const int32_t a = NewTaskForce(2, At(7, 3), {kScout});
    const int32_t b = NewTaskForce(3, At(3, 3), {kScout});
    ShipTaskForceGet(a, 0)->mission = TF_MISSION_INTERCEPT;
    ShipTaskForceGet(b, 0)->mission = TF_MISSION_INTERCEPT;
    const int32_t t = NewTaskForce(1, At(5, 1), {kScout});
    ShipTaskForceGet(t, 0)->mission = 1;
    Move(t, At(5, 6));
    Turn();
    for (int32_t id : {a, b, t}) {
        EXPECT_EQ(Where(id).row, 5) << id;
        EXPECT_EQ(Where(id).col, 2) << id;
    }
    EXPECT_TRUE(InList(RealList(At(5, 2)), a));
    EXPECT_TRUE(InList(RealList(At(5, 2)), b));
}

TEST_F(MilTurnTest, AnInterceptorCatchesOncePerTurn)
{
    ClaimAll(1u << 2);
    AtPeace({1, 2});
    // Both scouts are on mission 1 and pass within reach. The first is caught in (5, 2) and uses
    // the interceptor up; the second then covers its full 3 sectors one row away, though the
    // interceptor stands right beside its route.
    const int32_t interceptor = NewTaskForce(2, At(5, 3), {kScout});
    ShipTaskForceGet(interceptor, 0)->mission = TF_MISSION_INTERCEPT;
    const int32_t first = NewTaskForce(1, At(5, 1), {kScout});
    const int32_t second = NewTaskForce(1, At(6, 1), {kScout});
    ShipTaskForceGet(first, 0)->mission = 1;
    ShipTaskForceGet(second, 0)->mission = 1;
    Move(first, At(5, 6));
    Move(second, At(6, 6));
    Turn();
    EXPECT_EQ(Where(first).col, 2);
    EXPECT_EQ(Where(second).col, 4);
    EXPECT_EQ(Where(interceptor).row, 5);
    EXPECT_EQ(Where(interceptor).col, 2);
}

// ---------------------------------------------------------------------------
// Territory and contact

TEST_F(MilTurnTest, EnteringAnotherEmpiresTerritoryTwiceGivesOneResult)
{
    // Two task forces of empire 1 cross empire 0's space in the same turn. The result is per pair
    // of empires, not per task force, so only one may be posted.
    ClaimAll(1u << 0);
    const int32_t a = NewTaskForce(1, At(5, 1), {kScout});
    const int32_t b = NewTaskForce(1, At(6, 1), {kScout});
    Move(a, At(5, 6));
    Move(b, At(6, 6));
    Turn();
    const std::vector<const Result_t *> entered = MilitaryResults(MIL_RESULT_TERRITORY_ENTERED);
    ASSERT_EQ(entered.size(), 1u);
    // The report goes to the owner of the territory and names the intruder as the other race,
    // while its mask lets both see it.
    EXPECT_EQ(entered[0]->race, 0);
    EXPECT_EQ(MilitaryResultData(entered[0])->otherRace, 1);
    EXPECT_EQ(entered[0]->visibleMask, (1u << 0) | (1u << 1));
    // The two empires met there, once each.
    const std::vector<const Result_t *> contacts = MilitaryResults(MIL_RESULT_FIRST_CONTACT);
    ASSERT_EQ(contacts.size(), 2u);
    for (const Result_t *contact : contacts) {
        // The order of the two contact results isn't fixed by the test, so the expected partner is
        // derived from the receiver. The check after the loop rules out that both went to the same
        // empire.
        const int32_t other = contact->race == 0 ? 1 : 0;
        EXPECT_TRUE(contact->race == 0 || contact->race == 1) << contact->race;
        EXPECT_EQ(MilitaryResultData(contact)->otherRace, other);
        EXPECT_EQ(MilitaryResultData(contact)->actor, contact->race);
        EXPECT_EQ(contact->visibleMask, 1u << contact->race);
        EXPECT_EQ(contact->flags, MIL_RESULT_FLAG_CONTACT);
        EXPECT_EQ(std::string(MilitaryResultData(contact)->name), LexiconGetRaceName(other));
    }
    EXPECT_NE(contacts[0]->race, contacts[1]->race);
    EXPECT_TRUE(RaceSetHas(&GEmpires[0].racesMet, 1));
    EXPECT_TRUE(RaceSetHas(&GEmpires[1].racesMet, 0));
    // The next turn, going on, tells empire 0 again.
    Turn();
    EXPECT_EQ(Where(a).col, 6);
    // Results add up across turns here: one entry from each turn makes 2. The contacts stay at 2,
    // because racesMet already holds both empires and no second meeting is reported.
    EXPECT_EQ(MilitaryResults(MIL_RESULT_TERRITORY_ENTERED).size(), 2u);
    EXPECT_EQ(MilitaryResults(MIL_RESULT_FIRST_CONTACT).size(), 2u);
}

TEST_F(MilTurnTest, ExploringASystemMeetsItsInhabitantsAndMarksIt)
{
    SolarSystem_t *system = GalaxyGetSystem(2);
    // Race 7 has to be registered as being in the game and initialised before the visit, since the
    // meeting is also written to its own racesMet set.
    system->inhabitants = 7;
    system->owner = 35;
    RaceSetAdd(&GCurrentGame.racesInGame, 7);
    AlienInit(7);
    MilitaryExploreSector(1, At(0, 2));
    EXPECT_TRUE(system->exploredBy & (1u << 1));
    EXPECT_TRUE(RaceSetHas(&GEmpires[1].racesMet, 7));
    EXPECT_TRUE(RaceSetHas(&GAliens[7].racesMet, 1));
    const std::vector<const Result_t *> contacts = MilitaryResults(MIL_RESULT_FIRST_CONTACT);
    ASSERT_EQ(contacts.size(), 2u);
    // The explorer's result comes first and is visible to it alone. The inhabitants get one too,
    // but with an empty mask, so no empire sees it.
    EXPECT_EQ(contacts[0]->visibleMask, 1u << 1);
    EXPECT_EQ(contacts[1]->race, 7);
    EXPECT_EQ(contacts[1]->visibleMask, 0u);
    // A second visit finds the races already acquainted, so the number of contacts must not grow.
    MilitaryExploreSector(1, At(0, 2));
    EXPECT_EQ(MilitaryResults(MIL_RESULT_FIRST_CONTACT).size(), 2u);
}

// ---------------------------------------------------------------------------
// The stop-all-movement event

TEST_F(MilTurnTest, TheStopAllMovementBitHoldsEveryMoverButMissionsAndRepairGoOn)
{
    // The event blocks movement alone. The hauler is given a move order, a mission order and
    // damage, so that one turn shows which stages still run.
    GCurrentGame.incidentFlags |= MILITARY_INCIDENT_NO_MOVEMENT;
    const int32_t t = NewTaskForce(1, At(5, 1), {kHauler});
    Move(t, At(5, 6));
    Submit(1, [&] {
        MilitaryOrder_t p = MissionOrder(t, TF_MISSION_STANDBY);
        p.afterCombat = 0;
        return p;
    }());
    Ship_t *ship = ShipGet(ShipTaskForceGet(t, 0)->ships[0]);
    // In open space 1% of the class hull of 200 is restored, so 100 becomes 102. The shields, held
    // in classValue, go from 0 to the class value of 30 at once.
    ship->hull = 100;
    ship->classValue = 0;
    Turn();
    EXPECT_EQ(Where(t).col, 1);
    // The move order is held back, not refused, which lets the hauler advance one sector as soon
    // as the bit is cleared.
    EXPECT_EQ(Pending(MILITARY_ORDER_MOVE, t).size(), 1u);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MISSION, t).empty());
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
    EXPECT_EQ(ship->hull, 102);
    EXPECT_EQ(ship->classValue, 30);
    EXPECT_TRUE(Engaged(At(5, 1)));

    GCurrentGame.incidentFlags &= ~MILITARY_INCIDENT_NO_MOVEMENT;
    Turn();
    EXPECT_EQ(Where(t).col, 2);
}

// ---------------------------------------------------------------------------
// Stranding

TEST_F(MilTurnTest, AHumanFleetOutsideItsRangeIsStranded)
{
    GridMap_t *grid = PathFindGetRangeGrid(0);
    // Only the starting sector is out of range; the rest of the grid stays short. So it is the
    // place where the fleet stands that strands it, not the route ahead.
    GridMapSet(grid, PATHFIND_CELL_OUT, 5, 1);
    const int32_t t = NewTaskForce(0, At(5, 1), {kScout});
    ShipTaskForceGet(t, 0)->mission = TF_MISSION_ENGAGE;
    Move(t, At(5, 6));
    // A path has to exist before the stranding stage can take it away. The ASSERT that follows
    // guards against a check for path 0 that would pass because none was ever made.
    MilitaryRecomputeMovePaths();
    ASSERT_NE(ShipTaskForceGet(t, 0)->path, 0);
    MilitaryStrandTaskForces();
    EXPECT_EQ(ShipTaskForceGet(t, 0)->path, 0);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, t).empty());
    EXPECT_EQ(PathListGetCount(0), 0);
}

// ---------------------------------------------------------------------------
// Retreats

TEST_F(MilTurnTest, ARetreatingComputerFleetBecomesOneTaskForcePerShipAHumansOne)
{
    for (int32_t owner : {1, 0}) {
        SCOPED_TRACE(owner);
        const int32_t t = NewTaskForce(owner, At(5, 5), {kScout, kScout, kSlow});
        // A copy, not a pointer: the task force is deleted by MilitaryPlaceRetreats, and the ids
        // of its ships are still needed afterwards.
        const TaskForce_t before = *ShipTaskForceGet(t, 0);
        // Stands in for what a battle would leave behind. MilitaryPlaceRetreats takes the ships
        // from shipIds, with shipCount telling how many entries count.
        MilitaryResult_t *data = MilitaryPostResult(owner, 0, MIL_RESULT_RETREAT, 0);
        ASSERT_NE(data, nullptr);
        data->shipCount = 3;
        for (int32_t i = 0; i < 3; i++)
            data->shipIds[i] = before.ships[i];
        // Gives the old task force an order, to show that its orders go with it and don't linger
        // under a dead id.
        Move(t, At(5, 9));
        RandomSeedGame(11, 1);
        MilitaryPlaceRetreats();
        EXPECT_EQ(ShipTaskForceFind(t, 0), nullptr);
        EXPECT_TRUE(Pending(-1, t).empty());
        std::vector<int32_t> holders;
        for (int32_t i = 0; i < 3; i++) {
            const Ship_t *ship = ShipGet(before.ships[i]);
            ASSERT_NE(ship, nullptr);
            // Comparing with the last entry is enough to count the holders, since ships that share
            // a task force follow one another here. The human's three ships give 1 entry, the
            // computer's give 3.
            if (holders.empty() || holders.back() != ship->taskForce)
                holders.push_back(ship->taskForce);
        }
        ASSERT_EQ(holders.size(), owner == 0 ? 1u : 3u);
        const SectorPos_t place = Where(holders[0]);
        // The place must be one of the eight neighbours of (5, 5), not the battle sector itself.
        // The draw picks which, so the test doesn't name it.
        EXPECT_LE(std::abs(place.row - 5), 1);
        EXPECT_LE(std::abs(place.col - 5), 1);
        EXPECT_FALSE(place.row == 5 && place.col == 5);
        for (int32_t id : holders) {
            const TaskForce_t *fresh = ShipTaskForceGet(id, 0);
            EXPECT_GT(id, t);
            // Even when the fleet is split, all parts land in the one sector: the place is chosen
            // per retreat, not per ship.
            EXPECT_EQ(fresh->sectorPos.row, place.row);
            EXPECT_EQ(fresh->sectorPos.col, place.col);
            EXPECT_EQ(fresh->owner, owner);
            EXPECT_EQ(fresh->ownerKind, TASKFORCE_OWNER_EMPIRE);
            EXPECT_EQ(fresh->mission, TF_MISSION_ENGAGE);
            EXPECT_TRUE(InList(RealList(place), id));
            EXPECT_TRUE(InList(AlienGetTaskForceList(owner), id));
        }
        // The result ends up naming the last task force created. It is read before ResultsClear,
        // which does away with the result that data belongs to.
        EXPECT_EQ(data->taskForceId, holders.back());
        // Clears the sector and the results so that the human's pass starts from the same state as
        // the computer's.
        for (int32_t id : holders)
            ShipTaskForceDelete(id);
        ResultsClear();
    }
}

TEST_F(MilTurnTest, ARetreatPrefersANeighbourWithinItsRange)
{
    GridMap_t *grid = PathFindGetRangeGrid(1);
    // Of the eight neighbours of (5, 5) only (6, 4) is in range, and merely in long range, which
    // is still preferred over a cell marked out. The outcome therefore doesn't hang on the seed.
    GridMapFill(grid, PATHFIND_CELL_OUT);
    GridMapSet(grid, PATHFIND_CELL_LONG, 6, 4);
    const int32_t t = NewTaskForce(1, At(5, 5), {kScout, kScout});
    const TaskForce_t before = *ShipTaskForceGet(t, 0);
    MilitaryResult_t *data = MilitaryPostResult(1, 0, MIL_RESULT_RETREAT, 0);
    data->shipCount = 2;
    data->shipIds[0] = before.ships[0];
    data->shipIds[1] = before.ships[1];
    RandomSeedGame(3, 1);
    MilitaryPlaceRetreats();
    for (int32_t i = 0; i < 2; i++) {
        const SectorPos_t place = Where(ShipGet(before.ships[i])->taskForce);
        EXPECT_EQ(place.row, 6);
        EXPECT_EQ(place.col, 4);
    }
}

// ---------------------------------------------------------------------------
// Hazards

struct LossCase {
    // A case gives the role, whether the owner has explored the sector, and the chance in percent
    // that the ship is lost.
    int16_t role;
    bool explored;
    int32_t chance;
};

TEST_F(MilTurnTest, AKindZeroObjectDestroysShipsByTheChanceOfTheirRole)
{
    Object(At(5, 5), STELLAR_KIND_SECTOR_CENTRE);
    const LossCase cases[] = {
        {0, false, 95}, {1, false, 80}, {2, false, 15}, {3, false, 10}, {4, false, 5},
        {5, false, 50}, {9, false, 70}, {0, true, 75},  {4, true, 1},   {9, true, 50},
    };
    for (const LossCase &c : cases) {
        // Each chance is tested on both sides of its edge. For 95 a draw of 94 destroys the ship
        // and 95 spares it; for 1 only a draw of 0 destroys it.
        for (bool lost : {true, false}) {
            SCOPED_TRACE(std::to_string(c.role) + (c.explored ? " explored " : " ") + (lost ? "lost" : "kept"));
            // The sector outlives the cases, so the mark of an earlier case must be wiped before
            // this one decides whether to set it.
            RaceSetClear(&GalaxyGetSector(At(5, 5))->explored);
            if (c.explored)
                RaceSetAdd(&GalaxyGetSector(At(5, 5))->explored, 1);
            const int32_t t = NewTaskForce(1, At(5, 5), {(int16_t)(kRole0 + c.role)});
            const int32_t ship = ShipTaskForceGet(t, 0)->ships[0];
            const int32_t want = lost ? c.chance - 1 : c.chance;
            // Seeded after the ship has been created, so that the wanted value is the draw the
            // hazard stage makes for it.
            SeedFor([want](const std::vector<int32_t> &d) { return d[0] == want; }, 1);
            ResultsClear();
            // The hazard stage looks at engaged sectors only, and without a full turn nothing has
            // filled the heap. Clearing it first keeps the sector from being entered twice.
            GHeapClear(MilitaryEngagedSectors());
            const SectorPos_t here = At(5, 5);
            GHeapInsert(MilitaryEngagedSectors(), &here);
            MilitaryApplyHazards();
            EXPECT_EQ(ShipGet(ship) == nullptr, lost);
            const std::vector<const Result_t *> reports = MilitaryResults(MIL_RESULT_HAZARD_LOST);
            ASSERT_EQ(reports.size(), lost ? 1u : 0u);
            if (lost) {
                EXPECT_EQ(reports[0]->race, 1);
                EXPECT_EQ(reports[0]->flags, MIL_RESULT_FLAG_REPORT);
                EXPECT_EQ(MilitaryResultData(reports[0])->shipCount, 1);
                EXPECT_EQ(MilitaryResultData(reports[0])->sectorPos.col, 5);
            } else {
                // A spared ship would otherwise still be there in the next case, take the prepared
                // draw and spoil the count.
                ShipTaskForceDelete(t);
            }
        }
    }
}

TEST_F(MilTurnTest, AKindZeroObjectSparesFastClassesAndUnknownRolesWithoutADraw)
{
    Object(At(5, 5), STELLAR_KIND_SECTOR_CENTRE);
    // kFast has role 0, which would carry the highest chance of the table, yet its speed of 5
    // exempts it. Role 8 has no chance listed in the cases above. An unchanged seed shows that
    // both are skipped before a draw.
    const int32_t fast = NewTaskForce(1, At(5, 5), {kFast});
    const int32_t odd = NewTaskForce(1, At(5, 5), {(int16_t)(kRole0 + 8)});
    const SectorPos_t here = At(5, 5);
    GHeapInsert(MilitaryEngagedSectors(), &here);
    RandomSeedGame(9, 1);
    const int32_t seed = RandomGetSeed();
    MilitaryApplyHazards();
    EXPECT_EQ(RandomGetSeed(), seed);
    EXPECT_NE(ShipTaskForceFind(fast, 0), nullptr);
    EXPECT_NE(ShipTaskForceFind(odd, 0), nullptr);
}

TEST_F(MilTurnTest, AKindThreeObjectDealsTwoHundredTwentyFiveToEveryShip)
{
    Object(At(5, 5), STELLAR_KIND_DARK);
    const int32_t t = NewTaskForce(1, At(5, 5), {kScout, kTough, kShielded});
    // Copied first, because the loss of the scout alters the task force while its old ship ids are
    // still needed.
    const TaskForce_t before = *ShipTaskForceGet(t, 0);
    const SectorPos_t here = At(5, 5);
    GHeapInsert(MilitaryEngagedSectors(), &here);
    MilitaryApplyHazards();
    EXPECT_EQ(ShipGet(before.ships[0]), nullptr);          // 20 + 50 below 225
    EXPECT_EQ(ShipGet(before.ships[1])->hull, 300 - 125);  // shields absorb 100
    // The shields absorb their share without being used up: 225 - 100 = 125 goes to the hull,
    // leaving 175, and classValue stays at 100.
    EXPECT_EQ(ShipGet(before.ships[1])->classValue, 100);
    EXPECT_EQ(ShipGet(before.ships[2])->hull, 50);         // shields of 250 hold
    const std::vector<const Result_t *> reports = MilitaryResults(MIL_RESULT_HAZARD_DAMAGED);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->race, 1);
    // One report covers the whole task force, and both of its counts are 1, not 3.
    EXPECT_EQ(MilitaryResultData(reports[0])->shipCount, 1);
    EXPECT_EQ(MilitaryResultData(reports[0])->transportsLost, 1);
}

TEST_F(MilTurnTest, AHazardOutsideTheEngagedSectorsDoesNothing)
{
    Object(At(5, 5), STELLAR_KIND_DARK);
    // The scout stands right under an object that would destroy it, as the test above shows. Only
    // the entry in the engaged heap is left out.
    const int32_t t = NewTaskForce(1, At(5, 5), {kScout});
    MilitaryApplyHazards();
    EXPECT_NE(ShipTaskForceFind(t, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Repair

struct RepairCase {
    // The case gives the hull before and after a single repair; where labels it in failure
    // messages.
    const char *where;
    SectorPos_t sector;
    int32_t hull;
    int32_t repaired;
};

TEST_F(MilTurnTest, RepairRestoresHullByTheSectorsRateAndRefillsShields)
{
    // The base belongs to empire 3 and the ships to empire 1, so the better rate depends on a
    // starbase being present, not on whose it is.
    NewBase(3, At(4, 4), kOutpost);
    // Class hull 200, shields 30.
    const RepairCase cases[] = {
        {"system", At(0, 1), 100, 120},
        {"starbase", At(4, 4), 100, 110},
        {"open space", At(6, 6), 100, 102},
        {"system, capped", At(0, 1), 199, 200},
        {"open space, nearly whole", At(6, 6), 199, 200},
    };
    for (const RepairCase &c : cases) {
        SCOPED_TRACE(c.where);
        const int32_t t = NewTaskForce(1, c.sector, {kHauler});
        // The rate applies to the class hull of 200, not to the damage: 0.1 gives 20, 0.05 gives
        // 10 and 0.01 gives 2. From 199 even the 2 of open space would overshoot, so the hull is
        // capped at 200. Shields are filled at once wherever the ship is.
        Ship_t *ship = ShipGet(ShipTaskForceGet(t, 0)->ships[0]);
        ship->hull = c.hull;
        ship->classValue = 3;
        MilitaryRepairTaskForces();
        EXPECT_EQ(ship->hull, c.repaired);
        EXPECT_EQ(ship->classValue, 30);
        ShipTaskForceDelete(t);
    }
    EXPECT_DOUBLE_EQ(MilitaryRepairRate(At(0, 1)), 0.1);
    EXPECT_DOUBLE_EQ(MilitaryRepairRate(At(4, 4)), 0.05);
    EXPECT_DOUBLE_EQ(MilitaryRepairRate(At(6, 6)), 0.01);
}

TEST_F(MilTurnTest, AWholeShipKeepsItsShieldsAsTheyAre)
{
    // The hull is left whole and only the shields are lowered to 3. Repair passes over undamaged
    // ships entirely, so the shields are refilled only along with a hull repair.
    const int32_t t = NewTaskForce(1, At(6, 6), {kHauler});
    Ship_t *ship = ShipGet(ShipTaskForceGet(t, 0)->ships[0]);
    ship->classValue = 3;
    MilitaryRepairTaskForces();
    EXPECT_EQ(ship->hull, 200);
    EXPECT_EQ(ship->classValue, 3);
}

// ---------------------------------------------------------------------------
// Attack orders already met

TEST_F(MilTurnTest, AnAttackOrderOnASystemItsOwnerHoldsIsDropped)
{
    // System 2, in sector (0, 2), now belongs to empire 1, so its own attack mission there has
    // nothing left to do.
    Give(1, 2);
    const int32_t t = NewTaskForce(1, At(0, 2), {kScout});
    // Set on the task force as well as in the order, so that the change back to TF_MISSION_ENGAGE
    // can be seen.
    ShipTaskForceGet(t, 0)->mission = 14;
    Submit(1, MissionOrder(t, 14));
    // Empire 2 gives the same order for the same sector but doesn't hold the system. Its order
    // must stay pending, which shows that ownership decides and not the place or the mission.
    const int32_t other = NewTaskForce(2, At(0, 2), {kScout});
    Submit(2, MissionOrder(other, 14));
    MilitaryDropMetAttackOrders();
    EXPECT_TRUE(Pending(MILITARY_ORDER_MISSION, t).empty());
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_ENGAGE);
    EXPECT_EQ(Pending(MILITARY_ORDER_MISSION, other).size(), 1u);
}

}  // namespace
