// A small galaxy for the economy and output formula tests: a row of star
// systems over a structure database the suite names, every empire
// initialised, the order and result lists started as the program starts
// them, and no system held by anybody until a test gives it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/economyfixture.h"
#include "tests/support/gamefixture.h"

class EconomyWorld : public ::testing::Test {
protected:
    static constexpr int16_t kSystems = 4;

    // The structures of the suite's database.
    virtual std::vector<EconFixtureStructure> Structures() const = 0;

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        GameFixtureStartTurnModule();
        GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
        EconFixtureOpenDatabase(Structures());
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
    }

    void TearDown() override
    {
        GameFixtureReset();
        EconFixtureCloseDatabase();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    // The empire takes the system, inhabited by its people.
    static SolarSystem_t *Give(int32_t empire, int16_t id, uint32_t population = 100)
    {
        SolarSystem_t *system = GalaxyGetSystem(id);
        system->owner = (uint8_t)empire;
        system->inhabitants = (uint16_t)empire;
        system->population = population;
        EmpireAddSystem(empire, id);
        return system;
    }

    // The system gets one roomy planet (space for 1,000 people), so a turn
    // does not empty it.
    static void Room(int16_t id)
    {
        SolarSystem_t *ext = GalaxyGetSystem(id);
        if (ext->planets != nullptr)
            MemoryFree(ext->planets);
        ext->planets = (Planet_t *)MemoryAllocStrategic(sizeof(Planet_t));
        std::memset(ext->planets, 0, sizeof(Planet_t));
        ext->planets->climate = ECON_FIXTURE_ROOMY_CLIMATE;
        ext->planets->sizeClass = ECON_FIXTURE_ROOMY_SIZE;
        GalaxyGetSystem(id)->planetCount = 1;
    }

    // n structures of the id in the system, powered of them receiving energy.
    static void Build(int16_t id, uint16_t structureId, int32_t n, int32_t powered = 0)
    {
        for (int32_t i = 0; i < n; i++)
            SolarAddStructure(id, structureId);
        SolarStructure_t *entry = SolarFindStructure(id, structureId);
        ASSERT_NE(entry, nullptr) << structureId;
        ASSERT_EQ(entry->count, n) << structureId;
        entry->powered = powered;
    }

    static int32_t Powered(int16_t id, uint16_t structureId)
    {
        const SolarStructure_t *entry = SolarFindStructure(id, structureId);
        return entry != nullptr ? entry->powered : -1;
    }

    static int32_t OrderCount(int32_t type)
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == type;
        return n;
    }

    // The stored results of the class, in id order.
    static std::vector<const Result_t *> Stored(uint32_t resultClass)
    {
        std::vector<const Result_t *> out;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == resultClass)
                out.push_back(r);
        return out;
    }

    // Runs a turn step and returns what it said on the standard error.
    static std::string Said(void (*step)(void))
    {
        testing::internal::CaptureStderr();
        step();
        return testing::internal::GetCapturedStderr();
    }

    // Submits an order of the type for the empire with the payload bytes.
    template <class Payload>
    static void Submit(int32_t type, int32_t empire, const Payload &payload)
    {
        Order_t *order = OrdersNew(type, empire);
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->size, sizeof(Payload));
        std::memcpy(order->data, &payload, sizeof(Payload));
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
};
