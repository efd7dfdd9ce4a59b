// The empire records: set-up, credits, unique structures, tallies by mode,
// provinces gained and lost, relations shared at the turn, the debug reveal,
// and the saved-game blocks.
#include "tests/source/game/empiretest.h"

#include <cstdio>
#include <map>
#include <string>

#include "lib/archive/arc.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/morale.h"

namespace {

using Empires = EmpireWorld;

// The loops cover an empire's entries about itself too: even there the relation is none and
// passage is 1.
TEST_F(Empires, NewRecordsStartNeutralWithOnlyEmpire2Trading)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        SCOPED_TRACE(e);
        const EmpireInfo_t &record = GEmpires[e];
        for (int32_t j = 0; j < MAX_EMPIRES; j++) {
            EXPECT_EQ(record.relation[j], EMPIRE_RELATION_NONE);
            EXPECT_EQ(record.passage[j], 1);
            EXPECT_EQ(record.tradePermission[j], e == 2 ? 1 : 0);
        }
        for (int16_t slot : record.uniqueStructures)
            EXPECT_EQ(slot, EMPIRE_UNIQUE_FREE);
        EXPECT_NE(record.provinceList, nullptr);
        EXPECT_NE(record.tradeRoutes, nullptr);
        EXPECT_EQ(EmpireGetSystemCount(e), 0) << "no home system in this galaxy";
    }
}

// EmpireInit takes the first province from GRaceHomeSystem and marks its system and sector for the
// empire. The bit in humanMask decides the rest: with it the system gets human control and a
// production queue.
TEST_F(Empires, InitTakesTheHomeSystemAndAHumanRunsIt)
{
    GRaceHomeSystem[3] = 4;
    GCurrentGame.humanMask = 1u << 3;
    GalaxyGetSystem(4)->owner = 3;
    EmpireInit(3);
    EXPECT_EQ(Provinces(3), std::vector<int16_t>({4}));
    EXPECT_EQ(GalaxyGetSystem(4)->exploredBy, 1u << 3);
    EXPECT_EQ(SectorOfSystem(4)->territoryMask, 1u << 3);
    EXPECT_TRUE(RaceSetHas(&SectorOfSystem(4)->explored, 3));
    EXPECT_EQ(GalaxyGetSystem(4)->controlKind, SOLAR_CONTROL_HUMAN);
    EXPECT_NE(GalaxyGetSystem(4)->productionQueue, nullptr);

    // A computer empire's system is left to the computer.
    GRaceHomeSystem[1] = 2;
    // Empire 1 has no bit in humanMask. Its control kind stays at none: it becomes computer
    // control only when EmpireHandToAI runs.
    EmpireInit(1);
    EXPECT_EQ(Provinces(1), std::vector<int16_t>({2}));
    EXPECT_EQ(GalaxyGetSystem(2)->controlKind, SOLAR_CONTROL_NONE);
    EXPECT_EQ(GalaxyGetSystem(2)->productionQueue, nullptr);
}

// Spending is all or nothing: an amount of 0 or one above the balance returns 0 and changes
// nothing, while the exact balance may be spent down to 0.
TEST_F(Empires, CreditsSpendAndTransfer)
{
    // tally[1] holds the actual figures and tally[0] the projection; the credit functions work on
    // tally[1].
    GEmpires[1].tally[1].credits = 50;
    EXPECT_EQ(EmpireSpendCredits(1, 0), 0);
    EXPECT_EQ(EmpireSpendCredits(1, 51), 0);
    EXPECT_EQ(EmpireGetCredits(1), 50);
    EXPECT_EQ(EmpireSpendCredits(1, 50), 1);
    EXPECT_EQ(EmpireGetCredits(1), 0);

    GEmpires[2].tally[1].credits = -5;
    EXPECT_EQ(EmpireIsInDebt(2), 1);
    EXPECT_EQ(EmpireIsInDebt(1), 0);
    // An id beyond the empires answers 0 here and does not assert.
    EXPECT_EQ(EmpireIsInDebt(7), 0);
    // With a negative balance even an amount of 1 is refused.
    for (int32_t amount : {1, 5, 100})
        EXPECT_EQ(EmpireSpendCredits(2, amount), 0) << amount;
    EXPECT_EQ(EmpireGetCredits(2), -5);

    GEmpires[0].tally[1].credits = 30;
    // The receiver comes first and the payer second: empire 0 pays empire 4. Asking for 31 out of
    // 30 moves nothing.
    EXPECT_EQ(EmpireTransferCredits(4, 0, 31), 0);
    EXPECT_EQ(EmpireTransferCredits(4, 0, 0), 0);
    EXPECT_EQ(EmpireTransferCredits(4, 0, 30), 1);
    EXPECT_EQ(EmpireGetCredits(0), 0);
    EXPECT_EQ(EmpireGetCredits(4), 30);

    EmpireDebugAddCredits(4);
    EXPECT_EQ(EmpireGetCredits(4), 30 + EMPIRE_DEBUG_CREDITS);
    EXPECT_EQ(GEmpires[4].tally[0].credits, 0) << "the projection is the economy's to fill";
}

// Ids 100 to 139 fill the 40 slots, so 300 finds no room and is dropped without any report. A
// caller that must know has to ask EmpireHasUniqueStructure afterwards.
TEST_F(Empires, UniqueStructureSlotsFillInOrderAndTheFortyFirstIsLost)
{
    for (int32_t id = 100; id < 100 + EMPIRE_UNIQUE_SLOTS; id++)
        EmpireAddUniqueStructure(0, id);
    EmpireAddUniqueStructure(0, 300);
    EXPECT_EQ(EmpireHasUniqueStructure(0, 300), 0);
    EXPECT_EQ(EmpireHasUniqueStructure(0, 139), 1);
    // Removing 105 empties slot 5 (105 - 100) and shifts no other slot, so the next add lands in
    // that gap.
    EmpireRemoveUniqueStructure(0, 105);
    EXPECT_EQ(GEmpires[0].uniqueStructures[5], EMPIRE_UNIQUE_FREE);
    EmpireAddUniqueStructure(0, 300);
    EXPECT_EQ(GEmpires[0].uniqueStructures[5], 300);
    EXPECT_EQ(EmpireHasUniqueStructure(1, 300), 0) << "slots are per empire";
}

// The tables are indexed by empire id.
TEST_F(Empires, EmpireSpecificStructures)
{
    const int32_t shipyards[] = {21, 54, 52, 55, 87};
    const int32_t unrest[] = {27, 39, 33, 44, 51};
    const int32_t turns[] = {3, 5, 5, 4, 4};
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        EXPECT_EQ(EmpireGetShipyardStructureId(e), shipyards[e]);
        EXPECT_EQ(EmpireGetUnrestStructureId(e), unrest[e]);
        EXPECT_EQ(EmpireGetUnrestOrderTurns(e), turns[e]);
    }
    // The shipyard lookup falls back to 15 for an unknown id, while the unrest lookups and
    // EmpireInit end the program.
    EXPECT_EQ(EmpireGetShipyardStructureId(9), 15);
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test run.
    EXPECT_EXIT(EmpireGetUnrestStructureId(5), testing::ExitedWithCode(255), "id < MAX_EMPIRES");
    EXPECT_EXIT(EmpireGetUnrestOrderTurns(6), testing::ExitedWithCode(255),
                "Shouldn't be processing an unrest orders in this system");
    EXPECT_EXIT(EmpireInit(5), testing::ExitedWithCode(255), "Illegal id");
}

// Tallies ---------------------------------------------------------------------

// Fills one mode of a system with recognisable outputs.
void SetOutputs(int16_t id, int32_t mode, int32_t base)
{
    SolarSystem_t *system = GalaxyGetSystem(id);
    system->output[mode].shipyardSlots = base + 1;
    system->output[mode].research = base + 2;
    system->output[mode].intel = base + 3;
    // Position in this list is the index in fieldBonus, and the ids are not in ascending order:
    // benefit 28 feeds fieldBonus[3]. With base 100 it is set to 113, a value no other field has,
    // so a mix-up of fields shows.
    const int32_t benefits[6] = {22, 23, 24, 28, 25, 26};
    for (int32_t f = 0; f < 6; f++)
        *SolarBenefitSum(&system->benefits[mode], benefits[f]) = base + 10 + f;
}

// Empire 1 holds systems 0 and 3, whose outputs differ by system, mode and field. Any sum that
// takes the wrong one of these comes out different.
TEST_F(Empires, TabulationSumsEachModeFromItsOwnOutputs)
{
    Give(1, 0, 120);
    Give(1, 3, 80);
    Give(2, 5, 999);  // another empire's system counts for nobody else
    SetOutputs(0, 0, 100);
    SetOutputs(3, 0, 200);
    SetOutputs(0, 1, 1000);
    SetOutputs(3, 1, 2000);
    // Large enough that a leak from empire 2's system into the sums could not go unnoticed.
    SetOutputs(5, 0, 50000);
    SetOutputs(5, 1, 50000);
    GCurrentGame.humanMask = 1u << 1;  // no difficulty bonus here

    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        EmpireTally_t &tally = GEmpires[1].tally[mode];
        // Tabulation treats these preset values in two ways: credits, income, upkeep and
        // reportValue stay as they are, while shipBuilds, moraleEvents and fleetAllowance start
        // again from 0.
        tally.credits = 77 + mode;
        tally.income = 12;
        tally.upkeep = 9;
        tally.shipBuilds = 4;
        tally.moraleEvents = -3;
        tally.reportValue = 0x00050002;
        tally.fleetAllowance = 6;
        // The word is stored signed but added as an unsigned 16-bit number, so -1 counts as 65535.
        // In mode 0, fieldBonus[3] becomes 113 + 213 + 7 = 333; in mode 1 it becomes 1013 + 2013 +
        // 65535 = 68561.
        GEmpires[1].bonusWords[mode][EMPIRE_FIELD_BONUS_WORD] = (int16_t)(mode == 0 ? 7 : -1);
        GEmpires[1].bonusWords[mode][3] = 500;  // other bonus words are not the fields'

        EmpireTabulateResources(1, mode);
        const int32_t base = mode == 0 ? 100 : 1000;
        const int32_t word = mode == 0 ? 7 : 65535;
        EXPECT_EQ(tally.shipyardSlots, (base + 1) + (2 * base + 1));
        EXPECT_EQ(tally.research, (base + 2) + (2 * base + 2));
        EXPECT_EQ(tally.intel, (base + 3) + (2 * base + 3));
        EXPECT_EQ(tally.population, 200);
        for (int32_t f = 0; f < 6; f++)
            EXPECT_EQ(tally.fieldBonus[f], (base + 10 + f) + (2 * base + 10 + f) + word) << f;
        EXPECT_EQ(tally.credits, 77 + mode);
        EXPECT_EQ(tally.income, 12);
        EXPECT_EQ(tally.upkeep, 9);
        EXPECT_EQ(tally.reportValue, 0x00050002);
        EXPECT_EQ(tally.shipBuilds, 0);
        EXPECT_EQ(tally.moraleEvents, 0);
        EXPECT_EQ(tally.fleetAllowance, 0);
    }
    // Each mode leaves the other alone.
    GalaxyGetSystem(0)->output[0].research = 0;
    // Mode 0's research output is now 0 for system 0. Its tally still reads 304, which shows that
    // tabulating mode 1 did not work out mode 0 again.
    EmpireTabulateResources(1, 1);
    EXPECT_EQ(GEmpires[1].tally[0].research, 102 + 202);
}

// Only an income of exactly 0 is raised to 1; -40 stays -40. The 55 in research is a leftover that
// must be replaced by 0, even when there is no system to add up.
TEST_F(Empires, TabulationWithoutSystemsLeavesSumsZeroAndIncomeAtLeastOne)
{
    for (int32_t income : {0, 1, -40, 25}) {
        SCOPED_TRACE(income);
        EmpireTally_t &tally = GEmpires[4].tally[0];
        tally.income = income;
        tally.research = 55;
        EmpireTabulateResources(4, 0);
        EXPECT_EQ(tally.research, 0);
        EXPECT_EQ(tally.population, 0);
        EXPECT_EQ(tally.shipyardSlots, 0);
        for (int32_t f = 0; f < 6; f++)
            EXPECT_EQ(tally.fieldBonus[f], 0);
        EXPECT_EQ(tally.income, income == 0 ? 1 : income);
    }
}

// The bonus depends on difficulty and income. At 2 it is half the income, rounded down: 7 gives 3.
// From 3 to 5 it is a multiple of the income with a floor: at 4, 62 doubled is 124 and the floor
// of 125 wins, while 70 gives 140. At 5, 50 gives 200 but 40 only reaches the floor of 175.
// Difficulties 0, 1 and 6 give nothing.
TEST_F(Empires, ActualTabulationGivesComputerEmpiresTheDifficultyBonus)
{
    struct Case {
        int16_t difficulty;
        int32_t income;
        int32_t gain;
    };
    const Case cases[] = {
        {1, 500, 0}, {2, 7, 3}, {2, 0, 0},  // income 0 counts as 1: 1 / 2 = 0
        {3, 80, 100}, {3, 100, 100}, {3, 150, 150},
        {4, 50, 125}, {4, 62, 125}, {4, 70, 140},
        {5, 40, 175}, {5, 50, 200}, {0, 500, 0}, {6, 500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " income " << c.income);
        GCurrentGame.difficulty = c.difficulty;
        for (int32_t mode : {0, 1}) {
            // Set again for each case, because tabulating adds to the credits and may raise the
            // income.
            GEmpires[0].tally[mode].credits = 1000;
            GEmpires[0].tally[mode].income = c.income;
            EmpireTabulateResources(0, mode);
        }
        EXPECT_EQ(GEmpires[0].tally[1].credits, 1000 + c.gain);
        EXPECT_EQ(GEmpires[0].tally[0].credits, 1000) << "the projection gets no bonus";
    }
    GCurrentGame.difficulty = 5;
    // Difficulty and income would both earn a bonus here; only the human bit stops it.
    GCurrentGame.humanMask = 1u << 0;
    GEmpires[0].tally[1].credits = 1000;
    GEmpires[0].tally[1].income = 80;
    EmpireTabulateResources(0, 1);
    EXPECT_EQ(GEmpires[0].tally[1].credits, 1000) << "a human empire gains nothing";
}

TEST_F(Empires, TabulationOfAnIdAboveFourAsserts)
{
    GCurrentGame.playerEmpire = 2;
    EXPECT_EXIT(EmpireTabulateResources(5, 0), testing::ExitedWithCode(255), "empireId < MAX_EMPIRES");
}

// An event adds its value to the running sum of the actual tally and files a result that only the
// empire concerned can see. The call for empire 9 must leave no trace.
TEST_F(Empires, MoraleEventsCollectAndAreReportedToTheEmpire)
{
    // Starting from 4 shows that the event is added to the sum and does not replace it.
    GEmpires[2].tally[1].moraleEvents = 4;
    EmpireApplyMoraleEvent(2, 3, 1, 17);
    EmpireApplyMoraleEvent(9, 3, 1, 255);
    EXPECT_EQ(GEmpires[2].tally[1].moraleEvents, 4 + MoraleEventValue(2, 3));
    EXPECT_EQ(GEmpires[2].tally[0].moraleEvents, 0);

    GdlList_t *mine = ResultsQuery(RESULTS_KEY(2, ECON_RESULT_MORALE_EVENT, RESULT_ECONOMY, 1u << 2));
    ASSERT_EQ(GdlListGetCount(mine), 1);
    const Result_t *result = (const Result_t *)GdlListGetFirst(mine);
    // The payload is read as little-endian bytes at fixed offsets: the event at 0, the third
    // argument at 8 and the fourth at 12.
    const uint8_t *payload = (const uint8_t *)result->data;
    EXPECT_EQ(LeReadI32(payload + 0), 3);
    EXPECT_EQ((int16_t)LeRead16(payload + 8), 1);
    EXPECT_EQ(LeReadI32(payload + 12), 17);
    EXPECT_EQ(result->visibleMask, 1u << 2);
    // The query's list is the caller's to free, after the last use of the result taken from it.
    ResultsFreeQuery(mine);
    // The mask 0x1B has bits 0, 1, 3 and 4 set, which is every empire but 2.
    GdlList_t *others = ResultsQuery(RESULTS_KEY(255, 128, RESULT_ECONOMY, 0x1Bu));
    EXPECT_EQ(GdlListGetCount(others), 0) << "no other empire sees it";
    ResultsFreeQuery(others);
}

// Provinces -------------------------------------------------------------------

TEST_F(Empires, ProvincesAreGainedOnceAndKeepTheirOrder)
{
    Give(0, 4);
    Give(0, 1);
    // A second gain of system 4 neither adds an entry nor moves it to the end.
    Give(0, 4);
    Give(0, 2);
    EXPECT_EQ(Provinces(0), std::vector<int16_t>({4, 1, 2}));
    EXPECT_EQ(EmpireGetSystemCount(0), 3);
    EXPECT_EQ(GalaxyGetSystem(1)->exploredBy, 1u);
    EXPECT_EQ(SectorOfSystem(1)->territoryMask, 1u);

    // The return value is the number of systems left, and the remaining ones close up in their old
    // order.
    EXPECT_EQ(EmpireRemoveSystem(0, 1), 2);
    EXPECT_EQ(Provinces(0), std::vector<int16_t>({4, 2}));
    EXPECT_EQ(EmpireRemoveSystem(0, 3), 2) << "a system it does not hold changes nothing";
}

// Wherever the fallen empire's people live under another empire, they lose
// 30 morale (not below 1); their systems of no empire keep theirs.
TEST_F(Empires, AnEliminatedEmpiresPeopleLoseHeart)
{
    RaceSetAdd(&GCurrentGame.racesInGame, 1);
    AlienInit(1);
    Give(1, 0);
    // The drop is 30 with a floor of 1: 80 becomes 50, while 20 would fall to -10 and stops at 1.
    // moraleLevel is worked out anew along with it. For the unowned system only the morale is
    // compared.
    struct Case {
        int16_t system;
        int32_t owner;
        int16_t morale;
        int16_t after;
        int16_t level;
    } cases[] = {{2, 3, 80, 50, -3}, {3, 4, 20, 1, -4}, {4, SOLAR_OWNER_NONE, 80, 80, 0}};
    for (const Case &c : cases) {
        if (c.owner != SOLAR_OWNER_NONE)
            Give(c.owner, c.system);
        SolarSystem_t *system = GalaxyGetSystem(c.system);
        system->inhabitants = 1;
        system->output[1].morale = c.morale;
    }
    GalaxyGetSystem(5)->output[1].morale = 90;   // another people's
    Give(3, 5);
    // This was empire 1's only system, so its removal sets off the elimination.
    EXPECT_EQ(EmpireRemoveSystem(1, 0), 0);
    for (const Case &c : cases) {
        EXPECT_EQ(GalaxyGetSystem(c.system)->output[1].morale, c.after) << c.system;
        if (c.owner != SOLAR_OWNER_NONE) {
            EXPECT_EQ(GalaxyGetSystem(c.system)->output[1].moraleLevel, c.level) << c.system;
        }
    }
    EXPECT_EQ(GalaxyGetSystem(5)->output[1].morale, 90);
}

// Compares the end of a human empire with that of a computer empire. Both go into deadRaces, but
// only the human one moves from humanMask to lostMask, and only the computer one has an agent to
// lose.
TEST_F(Empires, LosingTheLastSystemEliminatesTheEmpire)
{
    RaceSetAdd(&GCurrentGame.racesInGame, 1);
    RaceSetAdd(&GCurrentGame.racesInGame, 3);
    AlienInit(1);
    AlienInit(3);
    GCurrentGame.humanMask = 1u << 1;
    Give(1, 2);
    Give(3, 4);
    // The agent has to exist beforehand, or finding none at the end would prove nothing.
    AIGetOrCreateRaceAgent(3);
    ASSERT_NE(AIAgentGetByRace(3), nullptr);

    // Its pending orders go with it, another empire's stay.
    for (int32_t type : {ORDER_ECONOMY, ORDER_MP_SHIP_UPDATE, ORDER_MP_SHIP_UPDATE, ORDER_LABOR, ORDER_MILITARY}) {
        Order_t *order = OrdersNew(type, 1);
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
    Order_t *kept = OrdersNew(ORDER_MP_SHIP_UPDATE, 3);
    ASSERT_EQ(OrdersSubmit(kept), 1);
    OrdersFree(kept);
    // Five orders of empire 1 and one of empire 3.
    ASSERT_EQ(GdlListGetCount(OrdersGetList()), 6);

    EXPECT_EQ(EmpireRemoveSystem(1, 2), 0);
    EXPECT_EQ(GCurrentGame.humanMask, 0u);
    EXPECT_EQ(GCurrentGame.lostMask, 1u << 1);
    EXPECT_TRUE(RaceSetHas(&GCurrentGame.deadRaces, 1));
    ASSERT_EQ(GdlListGetCount(OrdersGetList()), 1);
    // ORDER_MP_SHIP_UPDATE was submitted for both empires, so the orders are picked out by empire
    // and not by type.
    EXPECT_EQ(((const Order_t *)GdlListGetFirst(OrdersGetList()))->empire, 3);

    EXPECT_EQ(EmpireRemoveSystem(3, 4), 0);
    EXPECT_EQ(AIAgentGetByRace(3), nullptr) << "a computer empire loses its agent";
    EXPECT_EQ(GCurrentGame.lostMask, 1u << 1);
    EXPECT_TRUE(RaceSetHas(&GCurrentGame.deadRaces, 3));
}

// A route to a system that its own empire takes over is not deleted. It stays with destination -1,
// and the system drops it from its incoming routes.
TEST_F(Empires, TakingASystemUnassignsOwnRoutesToIt)
{
    Give(2, 0);
    GalaxyGetSystem(1)->owner = 4;
    GalaxyGetSystem(1)->inhabitants = 4;
    int32_t key = EmpireCreateTradeRoute(2, 0, 1);
    ASSERT_EQ(InRoutes(1), std::vector<int32_t>({key}));
    Give(2, 1);
    EXPECT_EQ(EmpireGetTradeRoute(2, key)->destination, -1);
    EXPECT_TRUE(InRoutes(1).empty());
}

// Losing a system treats its routes in three ways: those starting there are deleted, those of
// other empires ending there stay with destination -1, and routes between other systems are
// untouched.
TEST_F(Empires, LosingASystemDeletesItsRoutesAndUnassignsThoseOfOthers)
{
    Give(0, 0);
    Give(0, 1);
    Give(3, 2);
    Give(4, 3);
    GEmpires[3].tradePermission[0] = 1;
    GEmpires[4].tradePermission[0] = 1;
    // The first route leaves system 0, the next two arrive there, and the last links systems 1 and
    // 3.
    const int32_t out = EmpireCreateTradeRoute(0, 0, 2);
    const int32_t fromThree = EmpireCreateTradeRoute(3, 2, 0);
    const int32_t fromFour = EmpireCreateTradeRoute(4, 3, 0);
    const int32_t elsewhere = EmpireCreateTradeRoute(0, 1, 3);
    ASSERT_EQ(InRoutes(0).size(), 2u);

    EXPECT_EQ(EmpireRemoveSystem(0, 0), 1);
    EXPECT_EQ(EmpireGetTradeRoute(0, out), nullptr);
    EXPECT_TRUE(OutRoutes(0).empty());
    EXPECT_TRUE(InRoutes(0).empty());
    // The far end has to forget the deleted route as well, or system 2 would list a key that no
    // longer leads to a route.
    EXPECT_EQ(InRoutes(2), std::vector<int32_t>({}));
    ASSERT_NE(EmpireGetTradeRoute(3, fromThree), nullptr);
    EXPECT_EQ(EmpireGetTradeRoute(3, fromThree)->destination, -1);
    ASSERT_NE(EmpireGetTradeRoute(4, fromFour), nullptr);
    EXPECT_EQ(EmpireGetTradeRoute(4, fromFour)->destination, -1);
    EXPECT_EQ(EmpireGetTradeRoute(0, elsewhere)->destination, 3);
    EXPECT_EQ(EmpireGetTradeRouteCount(0), 1);
}

// Control kind, production queue and computer agent change together: a human empire has queues and
// no agent, a computer empire an agent and no queues.
TEST_F(Empires, HandingOverSwitchesControlAndQueues)
{
    Give(2, 1);
    Give(2, 3);
    EmpireHandToPlayer(2);
    EXPECT_EQ(AIAgentGetByRace(2), nullptr);
    for (int16_t id : {1, 3}) {
        EXPECT_EQ(GalaxyGetSystem(id)->controlKind, SOLAR_CONTROL_HUMAN);
        EXPECT_NE(GalaxyGetSystem(id)->productionQueue, nullptr);
    }
    EmpireHandToAI(2);
    EXPECT_NE(AIAgentGetByRace(2), nullptr);
    for (int16_t id : {1, 3}) {
        EXPECT_EQ(GalaxyGetSystem(id)->controlKind, SOLAR_CONTROL_COMPUTER);
        EXPECT_EQ(GalaxyGetSystem(id)->productionQueue, nullptr);
    }
    // Handing the empire over created an agent, which would otherwise outlive this test.
    AIShutdown();
}

// Relations -------------------------------------------------------------------

TEST_F(Empires, TurnExposeSharesWithAlliesAndCloseFriendsOnly)
{
    // Systems 0, 2 and 4 belong to empires 0, 1 and 3 and are at first explored by their owners
    // alone, so each further bit in exploredBy comes from sharing.
    Give(0, 0);
    Give(1, 2);
    Give(3, 4);
    // 0 and 1 allied; 0 and 3 at peace.
    GEmpires[0].relation[1] = GEmpires[1].relation[0] = EMPIRE_RELATION_ALLIANCE;
    // Relations are stored once in each record, so both sides are set.
    GEmpires[0].relation[3] = GEmpires[3].relation[0] = EMPIRE_RELATION_PEACE;
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.type = TREATY_PEACE;
    treaty.partyA = 0;
    treaty.partyB = 3;
    treaty.peaceLevel = 0;
    const int32_t id = TreatyCreate(&treaty);

    EmpireTurnExpose();
    EXPECT_EQ(GalaxyGetSystem(0)->exploredBy, (1u << 0) | (1u << 1));
    EXPECT_EQ(GalaxyGetSystem(2)->exploredBy, (1u << 1) | (1u << 0));
    EXPECT_TRUE(RaceSetHas(&SectorOfSystem(4)->explored, 0)) << "peace shares the sectors";
    // Whether peace shares systems too depends on the treaty's peaceLevel: 0 does not, 1 does.
    EXPECT_EQ(GalaxyGetSystem(4)->exploredBy, 1u << 3) << "but a bare peace not the systems";

    // TreatyGet hands out the stored treaty, so raising the level here counts for the next call.
    TreatyGet(id)->peaceLevel = 1;
    EmpireTurnExpose();
    EXPECT_EQ(GalaxyGetSystem(4)->exploredBy, (1u << 3) | (1u << 0));
    EXPECT_EQ(GalaxyGetSystem(0)->exploredBy & (1u << 3), 1u << 3);

    // War and no relation share nothing.
    GEmpires[1].relation[3] = EMPIRE_RELATION_WAR;
    EmpireTurnExpose();
    // Empire 0 knows system 2 and shares with empire 3, yet empire 3 does not learn of it: what
    // comes from one friend is not passed on to another.
    EXPECT_EQ(GalaxyGetSystem(2)->exploredBy & (1u << 3), 0u);
}

// The new bit joins the owner's: 16 | 4. System 0 is not empire 4's and stays unexplored.
TEST_F(Empires, RevealingSystemsToARace)
{
    Give(4, 1);
    Give(4, 5);
    EmpireRevealSystemsTo(4, 2);
    EXPECT_EQ(GalaxyGetSystem(1)->exploredBy, (1u << 4) | (1u << 2));
    EXPECT_EQ(GalaxyGetSystem(5)->exploredBy, (1u << 4) | (1u << 2));
    EXPECT_EQ(GalaxyGetSystem(0)->exploredBy, 0u);
}

// Debug reveal ----------------------------------------------------------------

TEST_F(Empires, RevealMapMeetsEveryRaceAndItsToggleClearsTheScans)
{
    // The reveal works for playerEmpire, so exploration is marked with bit 2 only.
    GCurrentGame.playerEmpire = 2;
    for (int32_t race : {0, 2, 3, 17})
        RaceSetAdd(&GCurrentGame.racesInGame, race);
    RaceSetAdd(&GEmpires[2].racesMet, 2);

    EmpireDebugToggleRevealMap();
    EXPECT_EQ(GCurrentGame.debugFlags, GAME_DEBUG_REVEAL_MAP);
    EXPECT_EQ(GEmpires[2].racesMet.words[0], GCurrentGame.racesInGame.words[0]);
    EXPECT_EQ(GEmpires[2].racesMet.words[1], GCurrentGame.racesInGame.words[1]);
    for (int16_t id = 0; id < kSystems; id++)
        EXPECT_EQ(GalaxyGetSystem(id)->exploredBy, 1u << 2);
    const Sector_t &sector = GGalaxy.sectors[7];
    // Bits 0 to 4: the sector counts as scanned by all five empires, not just by the player's.
    EXPECT_EQ(sector.scanned.words[0], 0x1Fu);
    EXPECT_EQ(sector.scanStrength[4], EMPIRE_REVEAL_SCAN_STRENGTH);
    EXPECT_TRUE(RaceSetHas(&sector.explored, 2));

    // The second call switches the flag off and clears the scans, but exploration is not taken
    // back. The toggle for revealing all, tested below, does restore it.
    EmpireDebugToggleRevealMap();
    EXPECT_EQ(GCurrentGame.debugFlags, 0);
    EXPECT_EQ(GGalaxy.sectors[7].scanned.words[0], 0u);
    EXPECT_EQ(GGalaxy.sectors[7].scanStrength[4], 0);
    EXPECT_EQ(GalaxyGetSystem(3)->exploredBy, 1u << 2) << "what was explored stays explored";
}

// Unlike the map reveal, this one keeps a copy of exploration and scans and puts it back when
// switched off. A turn has to run between EmpireDebugRestoreExploration and EmpireDebugRevealAll,
// so that what it explores goes into the next copy.
TEST_F(Empires, RevealAllIsUndoneExactly)
{
    GCurrentGame.playerEmpire = 1;
    Give(3, 2);
    RaceSetAdd(&GGalaxy.sectors[2].scanned, 3);
    // A real scan, which the reveal overwrites with its own strength and which must come back as
    // 40.
    GGalaxy.sectors[2].scanStrength[3] = 40;

    EmpireDebugToggleRevealAll();
    EXPECT_EQ(GCurrentGame.debugFlags, GAME_DEBUG_REVEAL_ALL);
    EXPECT_EQ(GalaxyGetSystem(2)->exploredBy, (1u << 3) | (1u << 1));
    EXPECT_EQ(GGalaxy.sectors[2].scanStrength[3], EMPIRE_REVEAL_SCAN_STRENGTH);

    // The turn puts the saved state back before it runs and reveals again after.
    EmpireDebugRestoreExploration();
    EXPECT_EQ(GalaxyGetSystem(2)->exploredBy, 1u << 3);
    GalaxyGetSystem(2)->exploredBy |= 1u << 4;  // the turn explores
    // Takes a new copy before revealing. It includes the bit of empire 4 set above, which is why
    // that bit survives the switch-off.
    EmpireDebugRevealAll();

    EmpireDebugToggleRevealAll();
    EXPECT_EQ(GCurrentGame.debugFlags, 0);
    EXPECT_EQ(GalaxyGetSystem(2)->exploredBy, (1u << 3) | (1u << 4));
    EXPECT_EQ(GGalaxy.sectors[2].scanned.words[0], 1u << 3);
    EXPECT_EQ(GGalaxy.sectors[2].scanStrength[3], 40);
    EXPECT_EQ(GGalaxy.sectors[2].scanStrength[0], 0);
}

// Saved game ------------------------------------------------------------------

TEST_F(Empires, SavedBlocksRestoreRecordsProvincesAndRoutes)
{
    // Gained out of numerical order, so that a load which sorted the provinces would show.
    Give(1, 4);
    Give(1, 0);
    Give(1, 2);
    Give(2, 5);
    GalaxyGetSystem(3)->inhabitants = 20;  // a native minor race
    RaceSetAdd(&GCurrentGame.racesInGame, 20);
    AlienInit(20);
    GEmpires[1].tally[1].credits = 4321;
    RaceSetAdd(&GEmpires[1].racesMet, 20);
    GEmpires[2].relation[1] = EMPIRE_RELATION_PEACE;
    const int32_t a = EmpireCreateTradeRoute(2, 5, 0);
    const int32_t b = EmpireCreateTradeRoute(2, 5, 3);
    // A route without a destination has to survive saving too.
    EmpireCreateTradeRoute(1, 4, -1);
    EmpireAddUniqueStructure(1, 77);

    // Taken before saving, to be compared with the records after loading.
    const std::vector<uint8_t> before = EmpireImages();
    ASSERT_EQ(ArcOpen("empires.sav", "w"), 1);
    EXPECT_EQ(EmpLoadSaveWrite(), 1);
    ASSERT_EQ(ArcClose("empires.sav"), 1);

    // Resets the records, so that what is found after the read can only come from the file.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EmpireInit(e);
    ASSERT_EQ(ArcOpen("empires.sav", "r"), 1);
    EXPECT_EQ(ArcGetBlockSize("empsInfo"), 5 * EMPIRE_INFO_SIZE);
    // A province block is a 4-byte count followed by 16-bit ids: three provinces take 10 bytes.
    // Routes take 20 bytes each, with their count in a block of its own.
    EXPECT_EQ(ArcGetBlockSize("provInfo1"), 4 + 3 * 2);
    EXPECT_EQ(ArcGetBlockSize("trdeInfo2.cnt"), 4);
    EXPECT_EQ(ArcGetBlockSize("trdeInfo2"), 2 * 20);
    EXPECT_EQ(EmpLoadSaveRead(), 1);
    ArcClose("empires.sav");

    EXPECT_EQ(EmpireImages(), before);
    EXPECT_EQ(Provinces(1), std::vector<int16_t>({4, 0, 2}));
    EXPECT_EQ(Provinces(2), std::vector<int16_t>({5}));
    EXPECT_EQ(EmpireGetTradeRouteCount(2), 2);
    EXPECT_EQ(EmpireGetTradeRouteCount(1), 1);
    // Routes keep their keys across a load, so keys noted before the save still find them.
    ASSERT_NE(EmpireGetTradeRoute(2, a), nullptr);
    EXPECT_EQ(EmpireGetTradeRoute(2, a)->destination, 0);
    EXPECT_EQ(EmpireGetTradeRoute(2, b)->destination, 3);
    EXPECT_EQ(GEmpires[1].racesMet.words[0], 1u << 20);
    EXPECT_EQ(EmpireGetTradeRoute(1, a), nullptr) << "route keys carry their owner";
}

// The block holds four records where five are needed. It is refused as a whole, and the first four
// are not taken over either.
TEST_F(Empires, ADamagedEmpireBlockIsRefused)
{
    ASSERT_EQ(ArcOpen("short.sav", "w"), 1);
    const std::vector<uint8_t> four((size_t)4 * EMPIRE_INFO_SIZE, 0);
    ASSERT_GE(ArcWriteBlock(four.data(), "empsInfo", (int32_t)four.size()), 0);
    ASSERT_EQ(ArcClose("short.sav"), 1);
    GEmpires[0].tally[1].credits = 9;
    ASSERT_EQ(ArcOpen("short.sav", "r"), 1);
    EXPECT_EQ(EmpLoadSaveRead(), 0);
    ArcClose("short.sav");
    EXPECT_EQ(GEmpires[0].tally[1].credits, 9) << "nothing read from a short block";
}

// The empires' blocks of a saved game, by name, and one damage to them.
typedef std::map<std::string, std::vector<uint8_t>> EmpireBlocks;

// One way to spoil a save: what names it in a failure, and damage edits the blocks in place.
struct DamagedEmpireBlocks {
    const char *what;
    void (*damage)(EmpireBlocks *blocks);
};

// The count is given apart from the ids so that the two can disagree: {4, 0} with count 3 makes a
// block of 8 bytes that claims to need 10.
std::vector<uint8_t> ProvinceBlock(std::vector<int16_t> ids, int32_t count)
{
    std::vector<uint8_t> block(4 + ids.size() * 2);
    LeWrite32(block.data(), (uint32_t)count);
    for (size_t k = 0; k < ids.size(); k++)
        LeWrite16(block.data() + 4 + k * 2, (uint16_t)ids[k]);
    return block;
}

// Each entry spoils a save in which empire 1 holds systems 4 and 0, and empire 2 holds system 5
// with a single route. System 3 exists but has no owner. The two bytes given to provInfo2 are not
// even enough for its count.
const DamagedEmpireBlocks kDamagedEmpireBlocks[] = {
    // Once accepted: EmpireTabulateResources then failed "system->owner <
    // MAX_EMPIRES" on the province of no empire.
    {"a province that no empire owns", [](EmpireBlocks *b) { (*b)["provInfo1"] = ProvinceBlock({4, 0, 3}, 3); }},
    {"a province beyond the galaxy", [](EmpireBlocks *b) { (*b)["provInfo1"] = ProvinceBlock({4, 6}, 2); }},
    {"a negative province", [](EmpireBlocks *b) { (*b)["provInfo4"] = ProvinceBlock({-1}, 1); }},
    {"a province count beyond the block", [](EmpireBlocks *b) { (*b)["provInfo1"] = ProvinceBlock({4, 0}, 3); }},
    {"a province block cut short", [](EmpireBlocks *b) { (*b)["provInfo2"] = {5, 0}; }},
    {"a route count missing", [](EmpireBlocks *b) { b->erase("trdeInfo3.cnt"); }},
    {"a route count beyond its routes",
     [](EmpireBlocks *b) { LeWrite32((*b)["trdeInfo2.cnt"].data(), 3); }},
    {"routes cut short", [](EmpireBlocks *b) { (*b)["trdeInfo2"].resize(30); }},
};

// Saves a small game, reads its blocks back into memory, and writes them out once for each kind of
// damage. Loading must then return 0 and leave records, provinces, routes and exploration as they
// were, so everything has to be checked before anything is taken over.
TEST_F(Empires, DamagedEmpireBlocksAreRefusedWithoutChangingAnything)
{
    Give(1, 4);
    Give(1, 0);
    Give(2, 5);
    EmpireCreateTradeRoute(2, 5, 0);
    ASSERT_EQ(ArcOpen("empires.sav", "w"), 1);
    ASSERT_EQ(EmpLoadSaveWrite(), 1);
    ASSERT_EQ(ArcClose("empires.sav"), 1);
    std::vector<std::string> names = {"empsInfo"};
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        for (const char *format : {"provInfo%d", "trdeInfo%d", "trdeInfo%d.cnt"}) {
            char name[32];
            std::snprintf(name, sizeof(name), format, (int)e);
            names.push_back(name);
        }
    EmpireBlocks saved;
    ASSERT_EQ(ArcOpen("empires.sav", "r"), 1);
    for (const std::string &name : names) {
        // A negative size means that the file has no such block, so the map holds only blocks that
        // were written.
        const int32_t size = ArcGetBlockSize(name.c_str());
        if (size < 0)
            continue;
        std::vector<uint8_t> data((size_t)size);
        // An empty block is not read, but it is still noted, so that it is written out again.
        if (size > 0) {
            ASSERT_GE(ArcReadBlock(data.data(), name.c_str()), 0) << name;
        }
        saved[name] = data;
    }
    ArcClose("empires.sav");
    ASSERT_EQ(saved.count("provInfo1"), 1u);
    ASSERT_EQ(saved.count("trdeInfo2.cnt"), 1u);
    // What the game holds now differs from the save, so that a read shows.
    const int32_t savedCredits = GEmpires[0].tally[1].credits;
    GEmpires[0].tally[1].credits = savedCredits + 9;

    for (const DamagedEmpireBlocks &d : kDamagedEmpireBlocks) {
        SCOPED_TRACE(d.what);
        // A fresh copy for each case, or the damages would add up.
        EmpireBlocks blocks = saved;
        d.damage(&blocks);
        // A new file: the writer would carry the old file's blocks over.
        std::remove("damaged.sav");
        ASSERT_EQ(ArcOpen("damaged.sav", "w"), 1);
        for (const auto &block : blocks)
            ASSERT_GE(ArcWriteBlock(block.second.data(), block.first.c_str(), (int32_t)block.second.size()), 0);
        ASSERT_EQ(ArcClose("damaged.sav"), 1);

        EmpireInfo_t records[MAX_EMPIRES];
        // Compared as raw bytes, pointers included, so a load that swapped a province or route
        // list before failing would show. The copy is made inside the loop because the tabulation
        // at the end of each case can change the records.
        std::memcpy(records, GEmpires, sizeof(records));
        // Exploration lives in the systems, not in the records, and so needs a copy of its own.
        std::vector<uint8_t> explored;
        for (int16_t id = 0; id < kSystems; id++)
            explored.push_back(GalaxyGetSystem(id)->exploredBy);
        ASSERT_EQ(ArcOpen("damaged.sav", "r"), 1);
        EXPECT_EQ(EmpLoadSaveRead(), 0);
        ArcClose("damaged.sav");
        EXPECT_EQ(std::memcmp(records, GEmpires, sizeof(records)), 0) << "the records stay";
        EXPECT_EQ(GEmpires[0].tally[1].credits, savedCredits + 9);
        EXPECT_EQ(Provinces(1), std::vector<int16_t>({4, 0}));
        EXPECT_EQ(Provinces(2), std::vector<int16_t>({5}));
        EXPECT_EQ(EmpireGetTradeRouteCount(2), 1);
        for (int16_t id = 0; id < kSystems; id++)
            EXPECT_EQ(GalaxyGetSystem(id)->exploredBy, explored[(size_t)id]) << "system " << id;
        // What the game does next with the empires stays within them.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EmpireTabulateResources(e, 0);
    }
    // The undamaged blocks are read.
    ASSERT_EQ(ArcOpen("empires.sav", "r"), 1);
    // Shows that the refusals came from the damage and that the failed loads do not hinder a good
    // one: the credits go back from the raised value to the saved one.
    EXPECT_EQ(EmpLoadSaveRead(), 1);
    ArcClose("empires.sav");
    EXPECT_EQ(GEmpires[0].tally[1].credits, savedCredits);
    EXPECT_EQ(Provinces(1), std::vector<int16_t>({4, 0}));
}

}  // namespace
