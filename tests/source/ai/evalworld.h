// The world of the evaluation suites: the map tests' galaxy (10 x 13
// sectors, six systems on the bottom row at columns 0, 2, ... 10, the real
// structure table, the fleet heaps, treaties, range grids and path store),
// every empire's range grid short everywhere, a ship class file whose class
// n has role n % 10 and strength n (classes from 20 on carry weapons, class
// 31 cloaks), the AI's containers and the agent of empire 0. Every empire
// scores 100 and the places run 1 to 5 in empire order, so there is no
// runaway leader. Failed assertions are recorded instead of ending the test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/treaty.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/turn/orders.h"
#include "tests/source/game/map/mapfixture.h"

#define EVAL_CLASS_ARMED_FROM 20
#define EVAL_CLASS_CLOAKED 31

// Copies of the empire's diplomacy orders in the order list, in its order.
inline std::vector<DiploOrder_t> EvalDiploOrders(int32_t empire)
{
    Order_t query;
    std::memset(&query, 0, sizeof(query));
    DiploOrder_t payload;
    DiploOrderInit(&payload);
    query.empire = empire;
    query.typeId = ORDER_DIPLOMACY;
    query.data = &payload;
    query.size = sizeof(payload);
    std::vector<DiploOrder_t> orders;
    GdlList_t *found = OrdersQuery(&query);
    for (const Order_t *o = found != nullptr ? (const Order_t *)GdlListGetFirst(found) : nullptr; o != nullptr;
         o = (const Order_t *)GdlListGetNext(o))
        orders.push_back(*(const DiploOrder_t *)o->data);
    if (found != nullptr)
        OrdersFreeQuery(found);
    return orders;
}

inline std::vector<std::string> &EvalAsserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

inline int EvalRecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    EvalAsserts().push_back(text != nullptr ? text : "");
    return 0;
}

inline std::vector<uint8_t> EvalShipClasses()
{
    std::vector<uint8_t> file((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
    for (int32_t n = 0; n < SHIP_CLASS_COUNT; n++) {
        uint8_t *record = file.data() + (size_t)n * SHIP_CLASS_RECORD_SIZE;
        std::snprintf((char *)record, 40, "class %d", (int)n);
        LeWrite16(record + FieldTableFind(&GShipClassTable, "classId")->fileOffset, (uint16_t)n);
        LeWrite16(record + FieldTableFind(&GShipClassTable, "role")->fileOffset, (uint16_t)(n % 10));
        LeWrite16(record + FieldTableFind(&GShipClassTable, "buildCost")->fileOffset, (uint16_t)n);
        if (n >= EVAL_CLASS_ARMED_FROM)
            LeWrite32(record + FieldTableFind(&GShipClassTable, "beamBase")->fileOffset, 5);
        if (n == EVAL_CLASS_CLOAKED)
            record[FieldTableFind(&GShipClassTable, "abilityFlags")->fileOffset] = SHIP_CLASS_ABILITY_CLOAK;
    }
    return file;
}

class EvalWorld : public MapTest {
protected:
    AIAgent_t *agent = nullptr;

    void SetUp() override
    {
        MapTest::SetUp();
        EvalAsserts().clear();
        OsAssertSetHandler(EvalRecordAssert);
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("evalclass.res", {TestArchiveMember_t("shiplist.sst", EvalShipClasses())}), "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GridMapFill(PathFindGetRangeGrid(e), PATHFIND_CELL_SHORT);
            GCurrentGame.stats.lastScoreGain[e] = 100;
            GCurrentGame.stats.gainRank[e] = (uint16_t)(e + 1);
        }
        AIInit();
        agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr);
    }

    void TearDown() override
    {
        AIShutdown();
        ShipClassFreeList();
        OsAssertSetHandler(nullptr);
        MapTest::TearDown();
    }

    static bool Asserted(const std::string &text)
    {
        for (const std::string &a : EvalAsserts())
            if (a == text)
                return true;
        return false;
    }

    // A ship of the class in the ship heap.
    static void Ship(int16_t shipId, int16_t classId, int32_t owner, int32_t level = 0)
    {
        Ship_t ship;
        ShipInit(&ship);
        ship.shipId = shipId;
        ship.classId = classId;
        ship.owner = (int16_t)owner;
        ship.experienceLevel = level;
        ASSERT_EQ(GHeapInsert(GShipList, &ship), GHEAP_SUCCESS);
    }

    // A task force of the owner in the sector holding new ships of the
    // classes (ids from firstShip on).
    static void Force(int16_t id, int32_t owner, SectorPos_t at, const std::vector<int16_t> &classes,
                      int16_t firstShip, double speed = 1.0, double rangeClass = 0.0)
    {
        TaskForce_t tf;
        ShipTaskForceInit(&tf);
        tf.taskForceId = id;
        tf.owner = (uint16_t)owner;
        tf.sectorPos = at;
        tf.range = rangeClass;
        tf.speed = speed;
        tf.shipCount = (int32_t)classes.size();
        for (size_t i = 0; i < classes.size(); i++) {
            tf.ships[i] = firstShip + (int16_t)i;
            Ship((int16_t)(firstShip + i), classes[i], owner);
            ShipGet(firstShip + (int32_t)i)->taskForce = id;
        }
        ASSERT_EQ(GHeapInsert(GTForceList, &tf), GHEAP_SUCCESS);
    }

    // count armed ships of the race outside any task force.
    static void Fleet(int32_t owner, int32_t count, int16_t firstShip)
    {
        for (int32_t i = 0; i < count; i++)
            Ship((int16_t)(firstShip + i), 12, owner);
    }

    static void Meet(int32_t race, int32_t other)
    {
        RaceSet *met = race < MAX_EMPIRES ? &GEmpires[race].racesMet : &GAliens[race].racesMet;
        RaceSetAdd(met, other);
    }

    // Both empires' relation words.
    static void Relation(int32_t a, int32_t b, int32_t state)
    {
        GEmpires[a].relation[b] = state;
        GEmpires[b].relation[a] = state;
    }

    // A standing peace treaty of the level between the two.
    static int32_t Peace(int32_t a, int32_t b, int32_t level, int32_t duration = TREATY_DURATION_UNLIMITED,
                         int32_t started = 0, int32_t ends = 0)
    {
        Relation(a, b, EMPIRE_RELATION_PEACE);
        Treaty_t treaty;
        TreatyInit(&treaty);
        treaty.type = TREATY_PEACE;
        treaty.partyA = (int16_t)a;
        treaty.partyB = (int16_t)b;
        treaty.peaceLevel = level;
        treaty.duration = duration;
        treaty.turnStarted = started;
        treaty.turnEnds = ends;
        return TreatyCreate(&treaty);
    }

    static AIRelation_t *Rel(AIAgent_t *of, int32_t race) { return AIAgentGetRelation(of, race); }

    static void Kill(int32_t race) { RaceSetAdd(&GCurrentGame.deadRaces, race); }
};
