// Trade routes: where a route may go, what it is worth, how assigning,
// unassigning, deleting and detaching keep the systems' key lists, and the
// destination a pending order names.
#include "tests/source/game/empiretest.h"

#include "platform/os/osbytes.h"

namespace {

// Sets up a small world of three empires, a minor race and an empty system, and checks which
// destinations a trade route accepts, what it earns and how its key is kept.
// EmpireCreateTradeRoute returns a key, and the other calls find the route by owner and key; a
// destination of -1 means none. A route's destination and the key lists of the systems at both
// ends must change together, so the tests look at the route as well as at InRoutes and OutRoutes.
// Permissions and treaties a test depends on are set by the test itself.
class Trade : public EmpireWorld {
protected:
    static constexpr int32_t kMinor = 12;

    void SetUp() override
    {
        EmpireWorld::SetUp();
        // 0 and 1 the Concord's, 2 the Ascendancy's, 3 the Syndicate's, 4 a
        // native minor race, 5 nobody's and empty.
        Give(0, 0, 200);
        Give(0, 1, 60);
        Give(1, 2, 100);
        Give(2, 3, 140);
        // The race joins the game and gets its alien record before it is given a system, so that
        // its treaty states are there for the tests to set.
        RaceSetAdd(&GCurrentGame.racesInGame, kMinor);
        AlienInit(kMinor);
        GalaxyGetSystem(4)->inhabitants = kMinor;
        GalaxyGetSystem(4)->population = 40;
    }
};

TEST_F(Trade, ValuesFollowBothPopulations)
{
    // The route has no destination of its own. The values come from the system passed in, so a
    // destination can be priced before it is assigned.
    const int32_t key = EmpireCreateTradeRoute(0, 0, -1);
    TradeRoute_t *route = EmpireGetTradeRoute(0, key);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(TradeRouteSourceValue(route, 2), 20);      // 0.05 x 200 + 0.1 x 100
    EXPECT_EQ(TradeRouteDestinationValue(route, 2), 10); // 0.05 x 200
    EXPECT_EQ(TradeRouteSourceValue(route, -1), 0);
    EXPECT_EQ(TradeRouteDestinationValue(route, -1), 0);
    // 139 is chosen for its fraction. The sum 6.95 + 4 = 10.95 is cut to 10 and 6.95 to 6, where
    // rounding would give 11 and 7.
    GalaxyGetSystem(0)->population = 139;
    EXPECT_EQ(TradeRouteSourceValue(route, 4), 10);      // 6.95 + 4 truncated
    EXPECT_EQ(TradeRouteDestinationValue(route, 4), 6);  // 6.95 truncated
    route->sourceValue = 5;
    route->destinationValue = 7;
    TradeRouteClearValues(route);
    EXPECT_EQ(route->sourceValue, 0);
    EXPECT_EQ(route->destinationValue, 0);
}

TEST_F(Trade, MinorRacesTradeWithTheSyndicateAlwaysAndOthersAsFriends)
{
    struct Case {
        int32_t owner;
        int16_t source;
        int32_t treatyState;
        int32_t allowed;
    };
    // The exact state decides, not how close the treaty is: friendship and affiliation open trade
    // for empire 0, but membership does not. Empire 2 may trade even at war.
    const Case cases[] = {
        {2, 3, ALIEN_TREATY_NONE, 1},        {2, 3, ALIEN_TREATY_WAR, 1},
        {0, 0, ALIEN_TREATY_NONE, 0},        {0, 0, ALIEN_TREATY_FRIENDSHIP, 1},
        {0, 0, ALIEN_TREATY_AFFILIATION, 1}, {0, 0, ALIEN_TREATY_MEMBERSHIP, 0},
        {1, 2, ALIEN_TREATY_WAR, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "empire " << c.owner << " treaty state " << c.treatyState);
        GAliens[kMinor].treatyState[c.owner] = c.treatyState;
        const int32_t key = EmpireCreateTradeRoute(c.owner, c.source, -1);
        EXPECT_EQ(TradeCanTradeWith(EmpireGetTradeRoute(c.owner, key), 4), c.allowed);
        EXPECT_EQ(EmpireAssignTradeRoute(c.owner, key, 4), c.allowed);
        EXPECT_EQ(EmpireGetTradeRoute(c.owner, key)->destination, c.allowed ? 4 : -1);
        // Deleting the route empties system 4's list again. A route left there would block the
        // next case of the same owner, since an owner may have only one route to a destination.
        EmpireDeleteTradeRoute(c.owner, key);
        EXPECT_TRUE(InRoutes(4).empty());
    }
}

TEST_F(Trade, EmpiresNeedPermissionAndNeverTheirOwnOrEmptySystems)
{
    const int32_t key = EmpireCreateTradeRoute(0, 0, -1);
    const TradeRoute_t *route = EmpireGetTradeRoute(0, key);
    EXPECT_EQ(TradeCanTradeWith(route, 1), 0) << "its own system";
    EXPECT_EQ(TradeCanTradeWith(route, 5), 0) << "nobody lives there";
    EXPECT_EQ(TradeCanTradeWith(route, 2), 0) << "no permission towards empire 1";
    // The first index is the empire that sends the route and the second the one that receives it.
    // Clearing the opposite direction below therefore changes nothing.
    GEmpires[0].tradePermission[1] = 1;
    EXPECT_EQ(TradeCanTradeWith(route, 2), 1);
    GEmpires[1].tradePermission[0] = 0;
    EXPECT_EQ(TradeCanTradeWith(route, 2), 1) << "the sender's permission decides";

    // The Syndicate starts with permission towards everyone.
    const int32_t syndicate = EmpireCreateTradeRoute(2, 3, -1);
    EXPECT_EQ(TradeCanTradeWith(EmpireGetTradeRoute(2, syndicate), 0), 1);
}

TEST_F(Trade, OneRoutePerOwnerAndDestination)
{
    GEmpires[0].tradePermission[1] = 1;
    const int32_t first = EmpireCreateTradeRoute(0, 0, -1);
    const int32_t second = EmpireCreateTradeRoute(0, 1, -1);
    ASSERT_EQ(EmpireAssignTradeRoute(0, first, 2), 1);
    EXPECT_EQ(EmpireAssignTradeRoute(0, second, 2), 0);
    // The check for a route already there must not count the route being assigned, and its key
    // must not be entered a second time.
    EXPECT_EQ(EmpireAssignTradeRoute(0, first, 2), 1) << "the route already there may stay";
    EXPECT_EQ(InRoutes(2), std::vector<int32_t>({first}));

    const int32_t other = EmpireCreateTradeRoute(2, 3, -1);
    EXPECT_EQ(EmpireAssignTradeRoute(2, other, 2), 1) << "another empire's route is welcome";
    EXPECT_EQ(InRoutes(2), std::vector<int32_t>({first, other}));
}

TEST_F(Trade, AssignMovesTheKeyBetweenDestinations)
{
    const int32_t key = EmpireCreateTradeRoute(2, 3, -1);
    // The key is in the source's list from creation on, before there is any destination.
    EXPECT_EQ(OutRoutes(3), std::vector<int32_t>({key}));
    EXPECT_EQ(TRADE_ROUTE_KEY_OWNER(key), 2);
    EXPECT_EQ(TRADE_ROUTE_KEY_ID(key), 0);
    EXPECT_EQ(GEmpires[2].nextTradeRouteId, 1);

    ASSERT_EQ(EmpireAssignTradeRoute(2, key, 0), 1);
    EXPECT_EQ(InRoutes(0), std::vector<int32_t>({key}));
    // Moving straight from one destination to another has to take the key out of the old system's
    // list as well as put it into the new one's.
    ASSERT_EQ(EmpireAssignTradeRoute(2, key, 2), 1);
    EXPECT_TRUE(InRoutes(0).empty());
    EXPECT_EQ(InRoutes(2), std::vector<int32_t>({key}));
    EXPECT_EQ(EmpireAssignTradeRoute(2, key, -1), 1);
    EXPECT_TRUE(InRoutes(2).empty());
    EXPECT_EQ(EmpireGetTradeRoute(2, key)->destination, -1);

    // No route has id 40. Assigning it to nowhere still reports 1, while giving it a destination
    // or deleting it reports 0.
    const int32_t missing = TRADE_ROUTE_KEY(2, 40);
    EXPECT_EQ(EmpireAssignTradeRoute(2, missing, -1), 1);
    EXPECT_EQ(EmpireAssignTradeRoute(2, missing, 0), 0);
    EXPECT_EQ(EmpireDeleteTradeRoute(2, missing), 0);

    ASSERT_EQ(EmpireAssignTradeRoute(2, key, 0), 1);
    // Deleting an assigned route must clear its key at both ends, without unassigning it first.
    EXPECT_EQ(EmpireDeleteTradeRoute(2, key), 1);
    EXPECT_TRUE(InRoutes(0).empty());
    EXPECT_TRUE(OutRoutes(3).empty());
    EXPECT_EQ(EmpireGetTradeRouteCount(2), 0);
}

TEST_F(Trade, DetachingFromARaceBreaksOnlyItsRoutes)
{
    GAliens[kMinor].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
    GEmpires[0].tradePermission[2] = 1;
    const int32_t toMinor = EmpireCreateTradeRoute(0, 0, -1);
    const int32_t toSyndicate = EmpireCreateTradeRoute(0, 1, -1);
    ASSERT_EQ(EmpireAssignTradeRoute(0, toMinor, 4), 1);
    ASSERT_EQ(EmpireAssignTradeRoute(0, toSyndicate, 3), 1);

    // Routes are picked by who lives at the destination. Race 12 holds system 4, so only toMinor
    // loses its destination; the call for empire 2 then does the same for system 3.
    EmpireDetachTradeRoutesFrom(0, kMinor);
    EXPECT_EQ(EmpireGetTradeRoute(0, toMinor)->destination, -1);
    EXPECT_EQ(EmpireGetTradeRoute(0, toSyndicate)->destination, 3);
    EmpireDetachTradeRoutesFrom(0, 2);
    EXPECT_EQ(EmpireGetTradeRoute(0, toSyndicate)->destination, -1);
    EXPECT_TRUE(InRoutes(3).empty());
    EXPECT_EQ(EmpireGetTradeRouteCount(0), 2) << "detached routes stay the owner's";
}

TEST_F(Trade, APendingOrderNamesTheDestinationThisTurn)
{
    const int32_t key = EmpireCreateTradeRoute(2, 3, 0);
    const int32_t other = EmpireCreateTradeRoute(2, 3, -1);
    const TradeRoute_t *route = EmpireGetTradeRoute(2, key);
    EXPECT_EQ(TradeGetRouteDestination(route), 0);

    Order_t *order = OrdersNew(ORDER_ECONOMY, 2);
    EconOrder_t *payload = (EconOrder_t *)order->data;
    payload->typeId = ECON_TRADE_ROUTE;
    payload->systemId = 2;
    // The key is stored in the order as bytes with the lowest first, so it is written with
    // LeWrite32 and not assigned.
    LeWrite32(payload->routeKey, (uint32_t)key);
    ASSERT_EQ(OrdersSubmit(order), 1);
    // The order is freed right after it is submitted, yet the destination is still read from the
    // pending orders below, so these must not depend on this copy.
    OrdersFree(order);

    EXPECT_EQ(TradeGetRouteDestination(route), 2);
    EXPECT_EQ(route->destination, 0) << "the route itself changes when the order is carried out";
    EXPECT_EQ(TradeGetRouteDestination(EmpireGetTradeRoute(2, other)), -1) << "another route's order does not count";
}

}  // namespace
