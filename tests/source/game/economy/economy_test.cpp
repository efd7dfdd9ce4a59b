// The economy's payload routines as the program registers them: the fresh
// economy order and result, template matching through the order list, and
// the build a kill order takes away.
#include <gtest/gtest.h>

#include "platform/os/osbytes.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "tests/support/economyworld.h"

namespace {

// The world defines a single structure, with id 1, which is the id the kill test puts in its
// running build. The ids 5 to 8 in the other tests only serve to tell payloads apart.
class EconomyOrders : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override { return {EconStructure(1, 25, 1)}; }

    static uint32_t SubmitBuild(int32_t empire, int16_t system, uint16_t structure)
    {
        // The tests look for the submitted order after the local one is freed here, so the list
        // has to keep an order of its own. The sequence number is read first because it is what a
        // later kill order needs to name the submitted one.
        Order_t *order = OrdersNew(ORDER_ECONOMY, empire);
        EconomySetBuildStructureOrder(order, system, structure);
        const uint32_t seqno = order->seqno;
        EXPECT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
        return seqno;
    }
};

TEST_F(EconomyOrders, AFreshEconomyOrderIsTheAllWildcardTemplate)
{
    Order_t *order = OrdersNew(ORDER_ECONOMY, 1);
    const EconOrder_t *data = EconomyOrderData(order);
    EXPECT_EQ(data->typeId, -1);
    EXPECT_EQ(data->systemId, -1);
    EXPECT_EQ(data->planetId, -32768);
    EXPECT_EQ(data->structureId, 0x7FFF);
    EXPECT_EQ(data->upgradeId, 0x7FFF);
    EXPECT_EQ(data->structureType, 34);
    EXPECT_EQ(data->buildType, 0);
    EXPECT_EQ(data->shipClass, -1);
    // In memory order the four bytes are FF 00 FF FF, so a key filled evenly with FF would fail
    // here.
    EXPECT_EQ(LeRead32(data->routeKey), 0xFFFF00FFu);
    EXPECT_EQ(data->count, -1);
    EXPECT_EQ(data->targetRace, 0xFFFF);
    OrdersFree(order);
}

// Registered, a template of a system finds that system's order only.
TEST_F(EconomyOrders, TemplatesMatchOnlyTheirOwnOrders)
{
    SubmitBuild(2, 1, 5);
    SubmitBuild(2, 2, 6);
    Order_t *query = OrdersNew(ORDER_ECONOMY, 2);
    // Both submitted orders belong to empire 2, so the system is what has to separate them: the
    // query for system 2 must skip structure 5 and reach structure 6.
    EconomySetBuildQuery(query, 2);
    const Order_t *found = OrdersFind(query);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(((const EconOrder_t *)found->data)->structureId, 6);
    GdlList_t *copies = OrdersQuery(query);
    EXPECT_EQ(GdlListGetCount(copies), 1);
    OrdersFreeQuery(copies);
    EXPECT_EQ(OrdersKill(query, 0), 1);
    EXPECT_EQ(OrderCount(ORDER_ECONOMY), 1);
    // The first kill removed the one match, so the same template now finds nothing and the count
    // is 0.
    EXPECT_EQ(OrdersKill(query, 0), 0);
    OrdersFree(query);
}

TEST_F(EconomyOrders, AKilledBuildOrderLeavesTheEmptyBuild)
{
    SolarSystem_t *system = Give(3, 1);
    system->currentBuild.type = BUILD_STRUCTURE;
    system->currentBuild.structureId = 1;
    system->currentBuild.progress = 40;
    // A held build is given progress too, because the kill has to clear it along with the current
    // one.
    system->heldBuild.progress = 12;
    const uint32_t seqno = SubmitBuild(3, 1, 1);
    Order_t *kill = OrdersNew(ORDER_MP_KILL, 3);
    // The payload of a kill order is the sequence number of its target, stored in little-endian
    // form.
    LeWrite32(kill->data, seqno);
    EXPECT_EQ(OrdersKill(kill, 2), 1);
    OrdersFree(kill);
    EXPECT_EQ(system->currentBuild.type, 0);
    EXPECT_EQ(system->currentBuild.progress, 0);
    // The empty build is not all zeros: structure and upgrade return to 0x7FFF and the ship class
    // to -1, while type and progress become 0.
    EXPECT_EQ(system->currentBuild.structureId, 0x7FFF);
    EXPECT_EQ(system->currentBuild.upgradeTo, 0x7FFF);
    EXPECT_EQ(system->currentBuild.shipClass, -1);
    EXPECT_EQ(system->heldBuild.progress, 0);
    EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
}

TEST_F(EconomyOrders, AFreshEconomyResultAndItsComparison)
{
    Result_t *result = ResultsNew(RESULT_ECONOMY, NULL);
    const EconResult_t *data = (const EconResult_t *)result->data;
    EXPECT_EQ(data->kind, 0);
    EXPECT_EQ(data->value, -2);
    EXPECT_EQ(data->systemId, -1);
    EXPECT_EQ(data->value2, 0);
    Order_t *a = OrdersNew(ORDER_ECONOMY, 1);
    EconomySetBuildStructureOrder(a, 2, 7);
    Order_t *b = OrdersNew(ORDER_ECONOMY, 1);
    EconomySetBuildStructureOrder(b, 2, 8);
    Result_t *withA = ResultsNew(RESULT_ECONOMY, a);
    Result_t *withB = ResultsNew(RESULT_ECONOMY, b);
    EXPECT_EQ(EconomyResultPayloadEqual(result, result), 1);
    EXPECT_EQ(EconomyResultPayloadEqual(withA, withA), 1);
    // The two orders differ only in structure, 7 against 8, so the comparison has to look into the
    // attached order. A result without an order also differs from one that has it.
    EXPECT_EQ(EconomyResultPayloadEqual(withA, withB), 0);
    EXPECT_EQ(EconomyResultPayloadEqual(result, withA), 0);
    ResultsFree(withB);
    ResultsFree(withA);
    ResultsFree(result);
    OrdersFree(b);
    OrdersFree(a);
}

}  // namespace
