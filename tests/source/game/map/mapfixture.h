// The world of the map tests: the race-record fixture's small galaxy (10 x 13
// sectors, six systems with their structure tables and the real structure
// database), every system placed on the bottom row owned and inhabited by
// nobody, the sector grid open to every empire, the fleet heaps, the treaty store, the border
// maps, the range grids and the path store. The empires let each other pass
// and have no relations.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/containers/gheap.h"
#include "source/game/diplo/treaty.h"
#include "source/game/map/border.h"
#include "source/game/starbase.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/universe/sector.h"
#include "tests/support/aliensfixture.h"

#define MAP_ROWS 10
#define MAP_COLS 13
#define MAP_MONSTER 36
#define MAP_SHIPYARD 21   // a shipyard of the structure database; 3 energy when powered

inline SectorPos_t At(int32_t row, int32_t col) { return SectorPos_t{row, col}; }

class MapTest : public AliensTest {
protected:
    void SetUp() override
    {
        AliensTest::SetUp();
        for (int32_t r = 0; r < ALIEN_RECORD_COUNT; r++)
            AlienInit(r);
        for (int16_t id = 0; id < ALIENS_SYSTEMS; id++) {
            SolarSystem_t *s = GalaxyGetSystem(id);
            s->mapX = (int32_t)(2 * id * SECTOR_CELLS + 2);
            s->mapY = (int32_t)((MAP_ROWS - 1) * SECTOR_CELLS + 2);
        }
        ASSERT_EQ(SectorTablesCreate(), 0);
        OpenPassage();
        ASSERT_EQ(GalaxyGetNumRows(), MAP_ROWS);
        ASSERT_EQ(GalaxyGetNumCols(), MAP_COLS);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            for (int32_t j = 0; j < MAX_EMPIRES; j++)
                GEmpires[e].passage[j] = 1;
        MilitaryInitHeaps();
        DiploInit();
        borderCreateGridMaps();
        PathFindInit();
        PathListInit();
    }

    // Moves a system into a sector (the sector grid follows).
    static void Place(int16_t id, int32_t row, int32_t col)
    {
        SolarSystem_t *s = GalaxyGetSystem(id);
        s->mapX = (int32_t)(col * SECTOR_CELLS + 2);
        s->mapY = (int32_t)(row * SECTOR_CELLS + 2);
        SectorTablesFill();
        OpenPassage();
    }

    // Every sector open to every empire, as the borders leave a galaxy that
    // nobody closes.
    static void OpenPassage()
    {
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
            for (int32_t e = 0; e < MAX_EMPIRES; e++)
                GGalaxy.sectors[i].passage[e] = 1;
    }

    // An empire's inhabited system in a sector.
    static void Colony(int32_t empire, int16_t id, int32_t row, int32_t col)
    {
        Place(id, row, col);
        Own(empire, id);
        GalaxyGetSystem(id)->inhabitants = (uint16_t)empire;
    }

    // A powered shipyard in the system.
    static void Shipyard(int16_t id, int32_t powered = 1) { Build(id, MAP_SHIPYARD, 1, powered); }

    struct Starbase {
        int32_t owner;
        int32_t role;
        SectorPos_t at;
        double cost;
        double built;
        int32_t scanRange = 0;
    };
    // Replaces the galaxy's starbases by these records and names each in
    // its sector.
    static void Starbases(const std::vector<Starbase> &list)
    {
        if (GGalaxy.starBases != NULL)
            MemoryFree(GGalaxy.starBases);
        GGalaxy.starBases = NULL;
        GGalaxy.starBaseCount = 0;
        for (const Starbase &b : list) {
            StarBase_t record;
            ShipStarbaseInit(&record);
            record.owner = (uint16_t)b.owner;
            record.role = (int16_t)b.role;
            record.sectorPos = b.at;
            record.cost = b.cost;
            record.built = b.built;
            record.scanRange = b.scanRange;
            GalaxyGetSector(b.at)->starBaseId = (int16_t)ShipStarbaseAdd(&record);
        }
    }

    // A task force of the owner in the sector, in the real or working heap.
    static void Fleet(int16_t id, int32_t owner, SectorPos_t at, double rangeClass = 0.0, int32_t working = 0)
    {
        TaskForce_t tf;
        ShipTaskForceInit(&tf);
        tf.taskForceId = id;
        tf.owner = (uint16_t)owner;
        tf.sectorPos = at;
        tf.range = rangeClass;
        ASSERT_EQ(GHeapInsert(working ? GWTForce : GTForceList, &tf), GHEAP_SUCCESS);
    }

    // The positions of a list of SectorPos_t.
    static std::vector<std::pair<int32_t, int32_t>> Positions(const GdlList_t *list)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const SectorPos_t *p = list ? (const SectorPos_t *)GdlListGetFirst(list) : nullptr; p != nullptr;
             p = (const SectorPos_t *)GdlListGetNext(p))
            out.push_back({p->row, p->col});
        return out;
    }
};
