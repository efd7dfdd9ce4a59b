// Working task forces for the tests of the ship-using task types, and the
// check that an empire's stored paths are exactly those of its move orders.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiunit.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/turn/orders.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"

// The planned working task force id of a test's task force n (1 on).
inline int32_t TaskForceId(int32_t n) { return -100 - n; }

// A planned working task force (TaskForceId(n)) of the agent's race in the
// sector holding new ships of the classes (ids from firstShip on), each
// ship with a unit of the agent.
inline void TaskForceForAgent(AIAgent_t *owner, int32_t n, SectorPos_t at, const std::vector<int16_t> &classes,
                              int16_t firstShip)
{
    const int16_t id = (int16_t)TaskForceId(n);
    TaskForce_t force;
    ShipTaskForceInit(&force);
    force.taskForceId = id;
    force.owner = (uint16_t)owner->raceId;
    force.sectorPos = at;
    force.speed = 1.0;
    for (size_t i = 0; i < classes.size(); i++) {
        const int16_t shipId = (int16_t)(firstShip + i);
        Ship_t ship;
        ShipInit(&ship);
        ship.shipId = shipId;
        ship.classId = classes[i];
        ship.owner = (int16_t)owner->raceId;
        ship.taskForce = id;
        ASSERT_EQ(GHeapInsert(GShipList, &ship), GHEAP_SUCCESS);
        force.ships[force.shipCount++] = shipId;
        ASSERT_NE(AIUnitCreateShipUnit(shipId), nullptr);
        AIAgentAddShipUnit(owner->id, shipId);
    }
    ShipTaskForceRecalculate(&force);
    ShipWorkingTaskForceAdd(&force);
}

// The race's stored paths are exactly the paths of its move orders: as
// many, each order's path stored, no path given twice.
inline void ExpectPathsAreMoveOrders(int32_t race)
{
    Order_t *query = OrdersNew(ORDER_MILITARY, race);
    MilitaryOrderAllocData(MilitaryOrderGetData(query), MILITARY_ORDER_ANY);  // every field "any"
    MilitaryOrderGetData(query)->typeId = MILITARY_ORDER_MOVE;
    GdlList_t *moves = OrdersQuery(query);
    std::set<int32_t> paths;
    int32_t count = 0;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(moves); o != nullptr;
         o = (const Order_t *)GdlListGetNext(o)) {
        const int32_t path = MilitaryOrderGetData(o)->pathList;
        EXPECT_NE(PathListGet(race, path), nullptr) << "the move order's path " << path << " is stored";
        paths.insert(path);
        count++;
    }
    OrdersFreeQuery(moves);
    OrdersFree(query);
    EXPECT_EQ((int32_t)paths.size(), count) << "every move order has a path of its own";
    EXPECT_EQ(PathListGetCount(race), count) << "no stored path without a move order";
}
