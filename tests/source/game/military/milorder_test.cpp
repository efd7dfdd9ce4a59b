// Military orders and transfers: the payload, its match test, the setters,
// working task forces turned into orders, and the transfers applied - with
// forged and stale images and dissolves refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "source/game/gameinfo.h"
#include "source/game/map/pathlist.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "tests/source/game/military/milordertest.h"

namespace {

// The enumerators are int16_t class ids, so they go straight into FleetClass and into the ship
// lists given to NewTaskForce.
enum : int16_t {
    kWarship = 1,   // role 0
    kScout = 2,     // role 3
};

// Two ship classes and one human, empire 0. The other empires are computer players, so the tests
// can send the same work through both steps: argument 0 handles the humans' transfers, argument 1
// the computer players'.
class MilOrderTest : public MilOrderWorld {
protected:
    std::vector<FleetClass> Classes() const override
    {
        FleetClass warship;
        warship.id = kWarship, warship.role = 0, warship.move = 3.0, warship.range = 2.0;
        FleetClass scout;
        scout.id = kScout, scout.role = 3;
        return {warship, scout};
    }

    void SetUp() override
    {
        MilOrderWorld::SetUp();
        // Bit e of the mask marks empire e as human. The tests of planned ids rewrite it to 0 to
        // make empire 0 a computer player.
        GCurrentGame.humanMask = 1;   // empire 0
        GCurrentGame.playerEmpire = 0;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            RaceSetAdd(&GCurrentGame.racesStarted, e);
    }
};

// ---------------------------------------------------------------------------
// The payload

TEST_F(MilOrderTest, DefaultPayloadOfANewOrder)
{
    Order_t *order = OrdersNew(ORDER_MILITARY, 2);
    const MilitaryOrder_t *p = MilitaryOrderGetData(order);
    ASSERT_NE(p, nullptr);
    // The payload's byte size is held to a literal, so a field added or widened in the payload
    // shows up here first.
    EXPECT_EQ(order->size, 52u);
    EXPECT_EQ(p->typeId, -1);
    EXPECT_EQ(p->sectorPos.row, -1);
    EXPECT_EQ(p->sectorPos.col, -1);
    EXPECT_EQ(p->startPos.row, -1);
    EXPECT_EQ(p->startPos.col, -1);
    // Unset is not -1 in every field: mission, starBaseId and both path lists start at 0. That
    // matters to templates, because a starBaseId of 0 is compared as a real id while a mission or
    // path of 0 is skipped.
    EXPECT_EQ(p->mission, 0);
    EXPECT_EQ(p->afterCombat, -1);
    EXPECT_EQ(p->taskForceId, -1);
    EXPECT_EQ(p->shipId, -1);
    EXPECT_EQ(p->starBaseId, 0);
    EXPECT_EQ(p->pathList, 0);
    EXPECT_EQ(p->oldPathList, 0);
    EXPECT_EQ(p->param, -1);
    EXPECT_EQ(p->speed, -1);
    OrdersFree(order);

    MilitaryOrder_t scrap;
    MilitaryOrderAllocData(&scrap, MILITARY_ORDER_SCRAP_BASE);
    EXPECT_EQ(scrap.typeId, MILITARY_ORDER_SCRAP_BASE);
}

TEST_F(MilOrderTest, AnUnknownKindAndAForeignOrderFailTheirAssertions)
{
    DbDamageRecorder recorder;
    MilitaryOrder_t p;
    // MILITARY_ORDER_LAST is the first value past the valid kinds. The assertion is recorded and
    // the call still fills the payload, leaving typeId at -1.
    MilitaryOrderAllocData(&p, MILITARY_ORDER_LAST);
    ASSERT_EQ(recorder.All().size(), 1u);
    EXPECT_EQ(recorder.All()[0], "eType < MILITARY_ORDER_LAST");
    EXPECT_EQ(p.typeId, -1);

    Order_t *economy = OrdersNew(ORDER_ECONOMY, 0);
    // Asking for the military payload of another kind of order records an assertion and gives
    // null, so a caller has to know the order's type beforehand.
    EXPECT_EQ(MilitaryOrderGetData(economy), nullptr);
    ASSERT_EQ(recorder.All().size(), 2u);
    EXPECT_EQ(recorder.All()[1], "order->typeId == ORDER_MILITARY");
    OrdersFree(economy);
}

// A template field still at its default counts as "any", with starBaseId as the exception. The
// order therefore carries a value other than the default in nearly every field, and each case
// changes a fresh template and expects a match or a miss.
TEST_F(MilOrderTest, MatchComparesOnlyTheFieldsTheTemplateSets)
{
    MilitaryOrder_t order;
    MilitaryOrderAllocData(&order, MILITARY_ORDER_MOVE);
    order.sectorPos = At(4, 5);
    order.startPos = At(1, 1);
    order.mission = 6;
    order.afterCombat = 0;
    order.taskForceId = 12;
    order.shipId = 30;
    // This has to stay 0: the bare template also holds 0 here and compares it, so any other base
    // would make the cases that expect a match fail.
    order.starBaseId = 0;
    order.pathList = 7;
    order.oldPathList = 3;
    order.param = 2;
    order.speed = 3;

    // The position counts as set by more than its row: with row 9 and the column still -1 the
    // destination is ignored and the order matches. At(4, 6) against At(4, 5) is a full position
    // and misses.
    const struct {
        const char *what;
        std::function<void(MilitaryOrder_t *)> edit;
        int32_t match;
    } cases[] = {
        {"the bare template", [](MilitaryOrder_t *) {}, 1},
        {"the same destination", [](MilitaryOrder_t *t) { t->sectorPos = At(4, 5); }, 1},
        {"another destination", [](MilitaryOrder_t *t) { t->sectorPos = At(4, 6); }, 0},
        {"a destination row alone is not compared", [](MilitaryOrder_t *t) { t->sectorPos.row = 9; }, 1},
        {"the same kind", [](MilitaryOrder_t *t) { t->typeId = 0; }, 1},
        {"another kind", [](MilitaryOrder_t *t) { t->typeId = 1; }, 0},
        {"another mission", [](MilitaryOrder_t *t) { t->mission = 5; }, 0},
        {"another after-combat value", [](MilitaryOrder_t *t) { t->afterCombat = 1; }, 0},
        {"another task force", [](MilitaryOrder_t *t) { t->taskForceId = 13; }, 0},
        {"the same task force", [](MilitaryOrder_t *t) { t->taskForceId = 12; }, 1},
        {"another ship", [](MilitaryOrder_t *t) { t->shipId = 31; }, 0},
        {"another starbase", [](MilitaryOrder_t *t) { t->starBaseId = 4; }, 0},
        {"another path", [](MilitaryOrder_t *t) { t->pathList = 8; }, 0},
        {"another old path", [](MilitaryOrder_t *t) { t->oldPathList = 4; }, 0},
        {"start, param and speed are never compared",
         [](MilitaryOrder_t *t) {
             t->startPos = At(8, 8);
             t->param = 9;
             t->speed = 9;
         },
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MilitaryOrder_t templ;
        MilitaryOrderAllocData(&templ, MILITARY_ORDER_ANY);
        c.edit(&templ);
        // The template comes first. The two arguments are not interchangeable, since the defaults
        // of the first decide what is compared.
        EXPECT_EQ(MilitaryOrderMatch(&templ, &order), c.match);
    }
}

TEST_F(MilOrderTest, ScrapTemplatesFindEveryScrapOrderOnlyWithAnyStarbase)
{
    // Base 0 is a valid starbase id here, which is why 0 cannot also mean "any" in a template.
    for (int32_t starBase : {0, 5}) {
        Order_t *order = OrdersNew(ORDER_MILITARY, 1);
        MilitaryOrderSetScrapBase(order, starBase);
        ASSERT_EQ(OrdersSubmit(order), 1);
        // The submitted order stays in the list after this one is freed; the queries that follow
        // count on it.
        OrdersFree(order);
    }
    Order_t *templ = OrdersNew(ORDER_MILITARY, ORDER_EMPIRE_ANY);
    // Setting just the kind leaves starBaseId at its default 0, so of the orders for bases 0 and 5
    // this finds one.
    MilitaryOrderGetData(templ)->typeId = MILITARY_ORDER_SCRAP_BASE;
    GdlList_t *only0 = OrdersQuery(templ);
    EXPECT_EQ(GdlListGetCount(only0), 1);
    OrdersFreeQuery(only0);
    // With -1 the base is no longer compared and both orders are found. A search for all scrap
    // orders has to set this by hand.
    MilitaryOrderGetData(templ)->starBaseId = -1;
    GdlList_t *every = OrdersQuery(templ);
    EXPECT_EQ(GdlListGetCount(every), 2);
    OrdersFreeQuery(every);
    OrdersFree(templ);

    EXPECT_EQ(MilitaryScrapBaseOrdered(5), 1);
    EXPECT_EQ(MilitaryScrapBaseOrdered(0), 1);
    EXPECT_EQ(MilitaryScrapBaseOrdered(3), 0);
}

TEST_F(MilOrderTest, SetMoveFillsTheMoveFields)
{
    Order_t *order = OrdersNew(ORDER_MILITARY, 0);
    // The eight numbers all differ, so two swapped arguments cannot go unnoticed: task force 4,
    // destination (6, 7), start (2, 3), param 1, path 11, old path 10.
    MilitaryOrderSetMove(order, 4, 6, 7, 2, 3, 1, 11, 10);
    const MilitaryOrder_t *p = MilitaryOrderGetData(order);
    EXPECT_EQ(p->typeId, MILITARY_ORDER_MOVE);
    EXPECT_EQ(p->taskForceId, 4);
    EXPECT_EQ(p->sectorPos.row, 6);
    EXPECT_EQ(p->sectorPos.col, 7);
    EXPECT_EQ(p->startPos.row, 2);
    EXPECT_EQ(p->startPos.col, 3);
    EXPECT_EQ(p->param, 1);
    EXPECT_EQ(p->pathList, 11);
    EXPECT_EQ(p->oldPathList, 10);
    OrdersFree(order);
}

TEST_F(MilOrderTest, ReleasingAnOrdersPathGivesItBackToTheTaskForcesOwner)
{
    PathListInit();
    const int32_t a = NewTaskForce(2, At(1, 1), {kWarship});
    // Makes the working copies, so that the later release with the working flag has a copy of the
    // task force to look up.
    EmpireWorkingTaskForceHeapUpdate();
    const int32_t kept = PathListAdd(2, GdlListCreate(MemoryAllocStrategic, MemoryFree));
    const int32_t released = PathListAdd(2, GdlListCreate(MemoryAllocStrategic, MemoryFree));
    const int32_t alsoReleased = PathListAdd(2, GdlListCreate(MemoryAllocStrategic, MemoryFree));
    ASSERT_EQ(PathListGetCount(2), 3);

    // The order's issuer is not the owner: the path is the task force's.
    Order_t *order = OrdersNew(ORDER_MILITARY, 0);
    // Empire 0 issues the order, but task force a belongs to empire 2 and so do the paths.
    // Releasing by the issuer would search the wrong list and leave the path behind.
    MilitaryOrderSetMove(order, a, 3, 3, 1, 1, 2, released, 0);
    MilitaryOrderReleasePath(order, nullptr);
    EXPECT_EQ(PathListGet(2, released), nullptr);
    EXPECT_NE(PathListGet(2, kept), nullptr);
    // The second argument is an untyped pointer to an int32_t flag, or null. With 1, the value
    // that also picks the working copy in ShipTaskForceGet, the path still goes back to empire 2.
    const int32_t working = 1;
    MilitaryOrderGetData(order)->pathList = alsoReleased;
    MilitaryOrderReleasePath(order, (void *)&working);
    EXPECT_EQ(PathListGet(2, alsoReleased), nullptr);
    // A pathList of 0 means no path. The release then takes nothing away: of three paths two were
    // released, and the kept one remains.
    MilitaryOrderGetData(order)->pathList = 0;
    MilitaryOrderReleasePath(order, nullptr);
    EXPECT_EQ(PathListGetCount(2), 1);
    OrdersFree(order);
    PathListFree();
}

// ---------------------------------------------------------------------------
// Working task forces to orders

TEST_F(MilOrderTest, ATaskForceWhoseShipsAllLeftIsDissolved)
{
    const int32_t a = NewTaskForce(0, At(1, 1), {kWarship, kWarship});
    const int32_t b = NewTaskForce(0, At(1, 1), {kWarship});
    const int32_t s1 = ShipTaskForceGet(a, 0)->ships[0], s2 = ShipTaskForceGet(a, 0)->ships[1];
    EmpireWorkingTaskForceHeapUpdate();
    // The player's edits are made on the working copies; the real records stay as they were until
    // the transfers are applied.
    TaskForce_t *wa = ShipTaskForceGet(a, 1);
    TaskForce_t *wb = ShipTaskForceGet(b, 1);
    // Task force b already has its own ship in slot 0, so the two newcomers go to slots 1 and 2
    // and the count becomes 3.
    wb->ships[1] = s1;
    wb->ships[2] = s2;
    wb->shipCount = 3;
    // Index 0 twice is right: after the first drop the remaining ship stands at index 0.
    ShipTaskForceDropShipAt(wa, 0);
    ShipTaskForceDropShipAt(wa, 0);

    MilitaryPreProcessTransferOrders(0);
    // The emptied task force yields a dissolve order and loses its working copy. Of the two
    // changed task forces just b needs an image, hence a single ship update.
    ASSERT_EQ(Pending(MILITARY_ORDER_DISSOLVE).size(), 1u);
    EXPECT_EQ(Pending(MILITARY_ORDER_DISSOLVE)[0].taskForceId, a);
    EXPECT_EQ(ShipTaskForceFind(a, 1), nullptr);
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 1);

    // The image of b has to take effect before the dissolve of a, because a dissolve is refused
    // while ships still name the task force. Both ships must come out alive and naming b.
    MilitaryApplyTransfers(0);
    EXPECT_EQ(ShipTaskForceFind(a, 0), nullptr);
    const TaskForce_t *real = ShipTaskForceGet(b, 0);
    EXPECT_EQ(real->shipCount, 3);
    ASSERT_NE(ShipGet(s1), nullptr);
    ASSERT_NE(ShipGet(s2), nullptr);
    EXPECT_EQ(ShipGet(s1)->taskForce, b);
    EXPECT_EQ(ShipGet(s2)->taskForce, b);
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 0);
    EXPECT_TRUE(Pending(MILITARY_ORDER_DISSOLVE).empty());
}

// A task force planned in the working copies has a negative id. Processing replaces it with a real
// one and renames the orders that go with it. The two cases differ in when the image is applied: a
// human's waits for MilitaryApplyTransfers, a computer player's takes effect inside the processing
// step.
TEST_F(MilOrderTest, APlannedTaskForceGetsARealIdAndItsOrdersFollow)
{
    const struct {
        const char *what;
        uint8_t humanMask;
        int32_t mode;
    } cases[] = {{"a human's, at the turn end", 1, 0}, {"a computer player's, in the turn step", 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrdersClear();
        // The counter of planned ids outlives a case; without the reset the second run would not
        // start at -2 again.
        ShipWorkingTaskForceIdsReset();
        MilitaryFreeHeaps();
        MilitaryInitHeaps();
        GCurrentGame.humanMask = c.humanMask;

        const int32_t a = NewTaskForce(0, At(2, 3), {kWarship, kWarship});
        const int32_t moved = ShipTaskForceGet(a, 0)->ships[1];
        EmpireWorkingTaskForceHeapUpdate();
        // Planned ids count down from -2, as -1 already means no task force. One id is used up
        // first, so the test works with -3 and does not depend on the first id.
        EXPECT_EQ(ShipNewWorkingTaskForceId(0), -2);
        const int32_t planned = ShipNewWorkingTaskForceId(0);
        ASSERT_EQ(planned, -3);
        // Copied before the ship is dropped, so the new record inherits owner, sector and the
        // other fields from a; the ship list, mission and path are then overwritten.
        TaskForce_t fresh = *ShipTaskForceGet(a, 1);
        ShipTaskForceDropShipId(ShipTaskForceGet(a, 1), moved);
        fresh.taskForceId = (int16_t)planned;
        fresh.ships[0] = moved;
        fresh.ships[1] = -1;
        fresh.shipCount = 1;
        fresh.mission = 5;
        // The mission's destination is packed into one number. For a human it comes back as the
        // move order's target, row 4 and column 5.
        fresh.missionData = SectorIndex(4, 5);
        fresh.path = 9;
        ShipWorkingTaskForceAdd(&fresh);

        // The counter holds the next real id, so it has to be read before the processing uses it
        // up.
        const int32_t expectedId = TForceCntr;
        MilitaryPreProcessTransferOrders(c.mode);
        if (c.mode == 0)
            MilitaryApplyTransfers(0);

        const TaskForce_t *created = ShipTaskForceFind(expectedId, 0);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->shipCount, 1);
        EXPECT_EQ(created->ships[0], moved);
        EXPECT_EQ(created->sectorPos.row, 2);
        EXPECT_EQ(created->sectorPos.col, 3);
        EXPECT_EQ(ShipGet(moved)->taskForce, expectedId);
        EXPECT_EQ(ShipTaskForceGet(a, 0)->shipCount, 1);
        EXPECT_TRUE(InList(RealList(At(2, 3)), expectedId));

        // Nothing may go on naming -3 once the real id exists, since no task force would answer to
        // it.
        EXPECT_TRUE(Pending(-1, planned).empty());
        const std::vector<MilitaryOrder_t> missions = Pending(MILITARY_ORDER_MISSION, expectedId);
        ASSERT_EQ(missions.size(), 1u);
        EXPECT_EQ(missions[0].mission, 5);
        EXPECT_EQ(missions[0].afterCombat, 0);
        const std::vector<MilitaryOrder_t> moves = Pending(MILITARY_ORDER_MOVE, expectedId);
        if (c.mode == 0) {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].sectorPos.row, 4);
            EXPECT_EQ(moves[0].sectorPos.col, 5);
            EXPECT_EQ(moves[0].startPos.row, 2);
            EXPECT_EQ(moves[0].startPos.col, 3);
            EXPECT_EQ(moves[0].pathList, 9);
            EXPECT_EQ(moves[0].param, 2);
            // A human's move order is made here from the planned record: start (2, 3), path 9, and
            // a speed of 3, equal to the warship's move of 3.0.
            EXPECT_EQ(moves[0].speed, 3);
        } else {
            EXPECT_TRUE(moves.empty());   // a computer player's moves are its own orders
        }
        EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 0);
    }
}

TEST_F(MilOrderTest, AHumanMissionChangeReplacesTheMissionOrderAndDropsTheMove)
{
    const int32_t a = NewTaskForce(0, At(3, 3), {kWarship});
    // Set on the real record before the working copies are made, so both start with mission 5 and
    // the later 3 is the only change.
    ShipTaskForceGet(a, 0)->mission = 5;
    MilitaryOrder_t move = Payload(MILITARY_ORDER_MOVE, a);
    move.sectorPos = At(6, 6);
    Submit(0, move);
    Submit(0, MissionOrder(a, 5));
    EmpireWorkingTaskForceHeapUpdate();
    ShipTaskForceGet(a, 1)->mission = 3;

    MilitaryPreProcessTransferOrders(0);
    EXPECT_TRUE(Pending(MILITARY_ORDER_MOVE, a).empty());
    const std::vector<MilitaryOrder_t> missions = Pending(MILITARY_ORDER_MISSION, a);
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].mission, 3);
    // The replaced order had afterCombat 1 and the new one has it too. A computer player's
    // mission, starting from the same order, comes out with 0.
    EXPECT_EQ(missions[0].afterCombat, 1);
    EXPECT_EQ(missions[0].sectorPos.row, 3);
    EXPECT_EQ(missions[0].sectorPos.col, 3);
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 0);   // the same ships
}

TEST_F(MilOrderTest, AComputerTaskForceKeepsItsMoveWhenItsMissionIsIssuedAgain)
{
    const int32_t a = NewTaskForce(1, At(3, 3), {kWarship});
    ShipTaskForceGet(a, 0)->mission = 5;
    MilitaryOrder_t move = Payload(MILITARY_ORDER_MOVE, a);
    move.sectorPos = At(6, 6);
    Submit(1, move);
    Submit(1, MissionOrder(a, 5));
    EmpireWorkingTaskForceHeapUpdate();
    // The mission stays at 5; a differing path alone is enough to have the mission issued again.
    ShipTaskForceGet(a, 1)->path = 4;   // a new path: the mission is issued again

    MilitaryPreProcessTransferOrders(1);
    const std::vector<MilitaryOrder_t> moves = Pending(MILITARY_ORDER_MOVE, a);
    // Unlike a human's mission change, this leaves the move to (6, 6) pending, because a computer
    // player gives its moves as orders of its own.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].sectorPos.row, 6);
    const std::vector<MilitaryOrder_t> missions = Pending(MILITARY_ORDER_MISSION, a);
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].afterCombat, 0);
    // The image was applied at once; the real path word is this machine's.
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 0);
    EXPECT_EQ(ShipTaskForceGet(a, 0)->path, 0);
}

TEST_F(MilOrderTest, AnUnchangedWorkingCopyGivesNoOrders)
{
    NewTaskForce(0, At(3, 3), {kWarship});
    NewTaskForce(1, At(4, 4), {kWarship});
    EmpireWorkingTaskForceHeapUpdate();
    // The picture holds the real task forces and ships byte for byte, so even a field that no
    // other check reads has to stay unchanged through both steps.
    const std::vector<uint8_t> before = FleetPicture();
    MilitaryPreProcessTransferOrders(0);
    MilitaryPreProcessTransferOrders(1);
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);
    EXPECT_EQ(FleetPicture(), before);
}

// ---------------------------------------------------------------------------
// Applying the transfers

TEST_F(MilOrderTest, IdsOfNoShipAreLeftOutOfAnImage)
{
    const int32_t a = NewTaskForce(0, At(1, 1), {kWarship, kWarship});
    TaskForce_t image = *ShipTaskForceGet(a, 0);
    // Slot 1 is copied to slot 2 before it is overwritten. The image then lists the first ship,
    // the absent 999 and the second ship, and applying it closes the gap: two ships, with -1 in
    // slot 2.
    image.ships[2] = image.ships[1];
    image.ships[1] = 999;
    image.shipCount = 3;
    SubmitImage(0, image);
    MilitaryApplyTransfers(0);
    const TaskForce_t *real = ShipTaskForceGet(a, 0);
    EXPECT_EQ(real->shipCount, 2);
    EXPECT_EQ(real->ships[1], image.ships[2]);
    EXPECT_EQ(real->ships[2], -1);
}

TEST_F(MilOrderTest, ForgedAndStaleTransfersAreRefusedWithTheStateUntouched)
{
    // Task forces a0 and b0 are empire 0's, at (1, 1) and (3, 3); c1 is empire 1's and shares the
    // sector of a0.
    struct World {
        int32_t a0, b0, c1;
    };
    // Each case submits one order that breaks one or more rules of a transfer. An order is refused
    // as a whole, so a wrong position also costs the valid parts of the image.
    const struct {
        const char *what;
        std::function<void(const World &)> forge;
    } cases[] = {
        {"an image holding another empire's ship",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             // This ship stands in the same sector as a0, so its owner is what gets the image
             // refused, not its place.
             image.ships[image.shipCount++] = ShipTaskForceGet(w.c1, 0)->ships[0];
             SubmitImage(0, image);
         }},
        {"an image of ten ships",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             image.shipCount = 10;
             SubmitImage(0, image);
         }},
        {"an image naming a missing id",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             image.taskForceId = 77;
             SubmitImage(0, image);
         }},
        {"an image at a moved position",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             image.sectorPos = At(5, 5);
             SubmitImage(0, image);
         }},
        {"an image of another empire's task force",
         [](const World &w) { SubmitImage(0, *ShipTaskForceGet(w.c1, 0)); }},
        {"an image claiming another empire's task force",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.c1, 0);
             image.owner = 0;
             image.ships[0] = ShipTaskForceGet(w.a0, 0)->ships[0];
             SubmitImage(0, image);
         }},
        {"a new task force with an id of another empire's range",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             // Negative ids are divided among the empires. The id -2 is in empire 0's range, as
             // the planned ids show, and -5000 is not.
             image.taskForceId = -5000;
             SubmitImage(0, image);
         }},
        {"a new task force of ships from another sector",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.b0, 0);
             image.taskForceId = -2;
             image.sectorPos = At(1, 1);
             SubmitImage(0, image);
         }},
        {"a new task force of no ship",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             image.taskForceId = -2;
             // Ids of no ship are normally just left out of an image. Here nothing remains
             // afterwards, and a new task force needs at least one ship.
             image.ships[0] = 900;
             image.ships[1] = 901;
             SubmitImage(0, image);
         }},
        {"an image listing a ship twice",
         [](const World &w) {
             TaskForce_t image = *ShipTaskForceGet(w.a0, 0);
             image.ships[2] = image.ships[0];
             image.shipCount = 3;
             SubmitImage(0, image);
         }},
        {"a dissolve while ships still name it",
         [](const World &w) { Submit(0, Payload(MILITARY_ORDER_DISSOLVE, w.a0)); }},
        {"a dissolve of another empire's task force",
         [](const World &w) { Submit(0, Payload(MILITARY_ORDER_DISSOLVE, w.c1)); }},
        {"a dissolve of a missing id", [](const World &) { Submit(0, Payload(MILITARY_ORDER_DISSOLVE, 55)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrdersClear();
        ResultsClear();
        // Task forces and ships are rebuilt for each case, so a change that slipped through in one
        // could not hide or cause a failure in the next.
        MilitaryFreeHeaps();
        MilitaryInitHeaps();
        World w;
        w.a0 = NewTaskForce(0, At(1, 1), {kWarship, kWarship});
        w.b0 = NewTaskForce(0, At(3, 3), {kWarship});
        w.c1 = NewTaskForce(1, At(1, 1), {kWarship});
        const std::vector<uint8_t> before = FleetPicture();
        const int32_t results = GdlListGetCount(ResultsGetList());

        DbDamageRecorder recorder;
        c.forge(w);
        // Both steps run, so an order that remained untouched could not pass merely for waiting
        // its turn. Refusal is silent: no assertion and no result for the player.
        MilitaryApplyTransfers(0);
        MilitaryApplyTransfers(1);
        EXPECT_TRUE(recorder.All().empty());
        EXPECT_EQ(FleetPicture(), before);
        EXPECT_EQ(GdlListGetCount(ResultsGetList()), results);
        EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);   // refused orders leave the list too
    }
}

TEST_F(MilOrderTest, AComputerImageMovesNothing)
{
    const int32_t a = NewTaskForce(2, At(1, 1), {kWarship});
    TaskForce_t image = *ShipTaskForceGet(a, 0);
    // A computer player's image with another position is not refused as a human's is. The position
    // is ignored, the mission of 6 is taken over and the sector's list stays as it was.
    image.sectorPos = At(6, 6);
    image.mission = 6;
    SubmitImage(2, image);
    MilitaryApplyTransfers(1);
    const TaskForce_t *real = ShipTaskForceGet(a, 0);
    EXPECT_EQ(real->sectorPos.row, 1);
    EXPECT_EQ(real->sectorPos.col, 1);
    EXPECT_EQ(real->mission, 6);
    EXPECT_TRUE(InList(RealList(At(1, 1)), a));
}

TEST_F(MilOrderTest, TransfersOfHumansWaitForTheirStep)
{
    const int32_t a = NewTaskForce(0, At(1, 1), {kWarship});
    TaskForce_t image = *ShipTaskForceGet(a, 0);
    image.mission = 3;
    SubmitImage(0, image);
    // The step for computer players has to leave a human's image in the list, neither applied nor
    // dropped; the next call, with 0, applies and removes it.
    MilitaryApplyTransfers(1);
    EXPECT_EQ(ShipTaskForceGet(a, 0)->mission, 0);
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 1);
    MilitaryApplyTransfers(0);
    EXPECT_EQ(ShipTaskForceGet(a, 0)->mission, 3);
    EXPECT_EQ(CountOfType(ORDER_MP_SHIP_UPDATE), 0);
}

}  // namespace
