// The world of the fleet tests: the economy's small galaxy (a row of four
// star systems along the top row of the sector grid, system n in sector
// (0, n), the empires, the order and result lists) with the five empires'
// race records, empty fleet heaps and a class database the suite names.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "tests/source/game/military/fleetclasses.h"
#include "tests/support/dbdamage.h"
#include "tests/support/economyworld.h"

class FleetWorld : public EconomyWorld {
protected:
    // The classes of the suite's database.
    virtual std::vector<FleetClass> Classes() const = 0;

    std::vector<EconFixtureStructure> Structures() const override { return {}; }

    void SetUp() override
    {
        EconomyWorld::SetUp();
        FleetOpenClasses(Classes());
        FleetStartFleets();
    }

    void TearDown() override
    {
        FleetFreeClasses();
        EconomyWorld::TearDown();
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

    // A new starbase of the class for the owner at the position, finished
    // when complete is set, entered as its sector's starbase: its id.
    static int32_t NewBase(int32_t owner, SectorPos_t position, int32_t classId, bool complete = false)
    {
        StarBase_t base;
        ShipStarbaseInit(&base);
        base.owner = (int16_t)owner;
        base.sectorPos = position;
        ShipStarbaseSetClass(&base, classId);
        if (complete)
            base.built = base.cost;
        const int32_t id = ShipStarbaseAdd(&base);
        GalaxyGetSector(position)->starBaseId = (int16_t)id;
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

    static const GdlList_t *RealList(SectorPos_t p) { return GGalaxy.sectors[SectorIndex(p.row, p.col)].taskForces; }
    static const GdlList_t *WorkingList(SectorPos_t p)
    {
        return GGalaxy.sectors[SectorIndex(p.row, p.col)].workingTaskForces;
    }
};
