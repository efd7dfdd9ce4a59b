// The world of the fleet tests: a row of four star systems along the top row
// of a small sector grid (system n in sector (0, n)), the five empires and
// their race records, the order and result lists started as the program
// starts them, empty fleet heaps and a class database the suite names.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/util/random.h"
#include "tests/source/game/military/fleetclasses.h"
#include "tests/support/gamefixture.h"

// Records every failed assertion's text and returns, as the exit path does
// while it runs; the default handler is back when it goes.
class FleetAssertions {
public:
    FleetAssertions()
    {
        Texts().clear();
        OsAssertSetHandler(Record);
    }
    ~FleetAssertions() { OsAssertSetHandler(nullptr); }
    FleetAssertions(const FleetAssertions &) = delete;
    FleetAssertions &operator=(const FleetAssertions &) = delete;
    const std::vector<std::string> &All() const { return Texts(); }

private:
    static std::vector<std::string> &Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int Record(const char *, int, const char *text)
    {
        Texts().push_back(text != nullptr ? text : "");
        return 0;
    }
};

class FleetWorld : public ::testing::Test {
protected:
    static constexpr int16_t kSystems = 4;

    // The classes of the suite's database.
    virtual std::vector<FleetClass> Classes() const = 0;

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        GameFixtureStartTurnModule();
        GCurrentGame.playerEmpire = 0;
        FleetOpenClasses(Classes());
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            RaceSetAdd(&GCurrentGame.racesInGame, e);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            AlienInit(e);
        MilitaryInitHeaps();
    }

    void TearDown() override
    {
        GameFixtureReset();
        FleetCloseClasses();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    static SectorPos_t At(int32_t row, int32_t col) { return SectorPos_t{row, col}; }

    // A new ship of the class for the owner: its id.
    static int32_t NewShip(int32_t owner, int32_t classId)
    {
        Ship_t ship;
        ShipInit(&ship);
        ship.owner = (int16_t)owner;
        ShipInitFromClass(&ship, classId);
        return ShipCreate(&ship);
    }

    // A new task force of the owner at the position with a new ship of each
    // class, entered in its sector's lists: its id.
    static int32_t NewTaskForce(int32_t owner, SectorPos_t position, std::initializer_list<int32_t> classes)
    {
        TaskForce_t taskForce;
        ShipTaskForceInit(&taskForce);
        taskForce.owner = (uint16_t)owner;
        taskForce.sectorPos = position;
        const int32_t id = ShipTaskForceCreate(&taskForce);
        for (int32_t classId : classes)
            ShipTaskForceAddShip(id, NewShip(owner, classId));
        ShipTaskForceAddToSector(ShipTaskForceGet(id, 0));
        return id;
    }

    static int32_t InList(const GdlList_t *list, int32_t id)
    {
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != nullptr;
             item = (const int16_t *)GdlListGetNext(item))
            if (*item == id)
                return 1;
        return 0;
    }

    static const GdlList_t *RealList(SectorPos_t p) { return SectorGetExt(SectorIndex(p.row, p.col))->taskForces; }
    static const GdlList_t *WorkingList(SectorPos_t p)
    {
        return SectorGetExt(SectorIndex(p.row, p.col))->workingTaskForces;
    }
};
