// A small world for the AI's suites: six star systems in a row on a small
// galaxy, the turn module started, the fleet heaps made, a ship class file
// whose class n has role n % 10, and the AI's containers up. Failed
// assertions are recorded instead of ending the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/ai.h"
#include "source/ai/aialloc.h"
#include "source/ai/aiagent.h"
#include "source/ai/aikind.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testarchive.h"
#include "lib/archive/unzip.h"

inline std::vector<std::string> &AIWorldAsserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

inline int AIWorldRecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    AIWorldAsserts().push_back(text != nullptr ? text : "");
    return 0;
}

// The class file: 125 records of 288 bytes, record n carrying id n and
// role n % 10.
inline std::vector<uint8_t> AIWorldShipClasses()
{
    std::vector<uint8_t> file((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
    for (int32_t n = 0; n < SHIP_CLASS_COUNT; n++) {
        uint8_t *record = file.data() + (size_t)n * SHIP_CLASS_RECORD_SIZE;
        std::snprintf((char *)record, 40, "class %d", (int)n);
        record[102] = (uint8_t)n;
        record[103] = 0;
        record[104] = (uint8_t)(n % 10);
        record[105] = 0;
    }
    return file;
}

class AIWorld : public ::testing::Test {
protected:
    static constexpr int16_t kSystems = 6;

    void SetUp() override
    {
        MemoryInit();
        AIWorldAsserts().clear();
        OsAssertSetHandler(AIWorldRecordAssert);
        RandomReset();
        GameFixtureReset();
        GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
        GameFixtureStartTurnModule();
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
        MilitaryInitHeaps();
        ASSERT_NE(TestArchiveOpen("aiclass.res", {TestArchiveMember_t("shiplist.sst", AIWorldShipClasses())}), "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        for (int32_t race = 0; race < 5; race++)
            RaceSetAdd(&GCurrentGame.racesInGame, race);
        AIInit();
    }

    void TearDown() override
    {
        AIShutdown();
        ShipClassFreeList();
        UnzipCloseArchive();
        GameFixtureReset();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        OsAssertSetHandler(nullptr);
        MemoryShutdown();
    }

    // A ship of the class (role class % 10) in the ship heap.
    static void AddShip(int16_t shipId, int16_t classId, int16_t owner = 0)
    {
        Ship_t ship;
        ShipInit(&ship);
        ship.shipId = shipId;
        ship.classId = classId;
        ship.owner = owner;
        ASSERT_EQ(GHeapInsert(GShipList, &ship), GHEAP_SUCCESS);
    }

    // A ship of the role with its unit, belonging to the agent.
    static AIShipUnit_t *AddShipUnit(AIAgent_t *agent, int16_t shipId, int32_t role)
    {
        AddShip(shipId, (int16_t)(10 + role), (int16_t)agent->raceId);
        AIShipUnit_t *unit = AIUnitCreateShipUnit(shipId);
        if (unit != nullptr)
            AIAgentAddShipUnit(agent->id, shipId);
        return unit;
    }

    static AISystemUnit_t *AddSystemUnit(AIAgent_t *agent, int16_t systemId)
    {
        AISystemUnit_t *unit = AIUnitCreateSystemUnit(systemId);
        if (unit != nullptr)
            AIAgentAddSystemUnit(agent->id, systemId);
        return unit;
    }

    static bool Asserted(const std::string &text)
    {
        for (const std::string &a : AIWorldAsserts())
            if (a == text)
                return true;
        return false;
    }
};

// The world with the agent of empire 0.
class AIEmpireWorld : public AIWorld {
protected:
    AIAgent_t *agent = nullptr;

    void SetUp() override
    {
        AIWorld::SetUp();
        agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr);
    }
};
