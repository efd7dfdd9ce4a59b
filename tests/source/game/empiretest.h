// A small galaxy for the empire and trade tests: six systems in a row, one
// per sector along the top row of a small grid, every empire initialised and
// no empire holding anything yet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/fieldtab.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"

class EmpireWorld : public ::testing::Test {
protected:
    static constexpr int16_t kSystems = 6;

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
        GameFixtureStartTurnModule();
        DiploInit();
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
    }

    void TearDown() override
    {
        EmpireDebugFreeRevealBuffers();
        // Race records set up by a test go with the memory pools.
        for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
            if (GAliens[race].taskForceIdList != NULL)
                GdlListDestroy(GAliens[race].taskForceIdList);
            GAliens[race].taskForceIdList = NULL;
        }
        std::memset(GAliens, 0, sizeof(GAliens));
        for (int16_t id = 0; id < kSystems; id++)
            if (GalaxyGetSystem(id)->productionQueue != NULL)
                ProductionQueueFree(id);
        GameFixtureReset();   // the empires' lists, the galaxy, treaties, results, orders, the record
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    // The empire takes the system as its owner, inhabited by its people.
    static void Give(int32_t empire, int16_t id, uint32_t population = 100)
    {
        SolarSystem_t *system = GalaxyGetSystem(id);
        system->owner = (uint8_t)empire;
        system->inhabitants = (uint16_t)empire;
        system->population = population;
        EmpireAddSystem(empire, id);
    }

    static std::vector<int16_t> Provinces(int32_t empire)
    {
        std::vector<int16_t> ids;
        GdlList_t *list = GEmpires[empire].provinceList;
        for (int16_t *item = list ? (int16_t *)GdlListGetFirst(list) : nullptr; item != nullptr;
             item = (int16_t *)GdlListGetNext(item))
            ids.push_back(*item);
        return ids;
    }

    // The five records as the "empsInfo" block holds them.
    static std::vector<uint8_t> EmpireImages()
    {
        std::vector<uint8_t> image((size_t)MAX_EMPIRES * EMPIRE_INFO_SIZE);
        FieldTableEncodeArray(&GEmpireInfoTable, GEmpires, MAX_EMPIRES, image.data());
        return image;
    }

    static std::vector<int32_t> InRoutes(int16_t id)
    {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        const int32_t *keys = GalaxyGetSystem(id)->inRoutes;
        return std::vector<int32_t>(keys, keys + system->inRouteCount);
    }

    static std::vector<int32_t> OutRoutes(int16_t id)
    {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        const int32_t *keys = GalaxyGetSystem(id)->outRoutes;
        return std::vector<int32_t>(keys, keys + system->outRouteCount);
    }
};
