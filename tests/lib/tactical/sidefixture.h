// Battles of the abstract resolution and battle AI tests, made side by side
// from the fixture's classes (battlefixture.h): each side holds one race
// entry per owner, ships are added to a group of the entry, and a side may
// have a starbase. Ship ids are 100 + the order of adding.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/tactical/tc.h"
#include "source/game/gameai.h"
#include "source/game/military/battleai.h"
#include "source/util/random.h"
#include "tests/lib/tactical/battlefixture.h"

#define SIDE_WORLD_SHIPS 24

struct SideWorld {
    Ship_t ships[SIDE_WORLD_SHIPS];
    int32_t shipCount = 0;
    StarBase_t bases[OOB_MAX_SIDES];
    int32_t baseCount = 0;
    std::vector<Ship_t *> groups[OOB_MAX_SIDES][OOB_MAX_RACES][MAX_SHIPGROUPS];
    OrderOfBattle_t oob;

    SideWorld() { Reset(); }

    // Back to an empty battle.
    void Reset()
    {
        std::memset(ships, 0, sizeof(ships));
        std::memset(bases, 0, sizeof(bases));
        shipCount = baseCount = 0;
        for (auto &side : groups)
            for (auto &race : side)
                for (auto &group : race)
                    group.clear();
        std::memset(&oob, 0, sizeof(oob));
    }

    // The race entry of the owner in the side, opened when missing.
    int32_t Entry(int32_t side, int32_t owner)
    {
        if ((uint32_t)side >= oob.numberOfSides)
            oob.numberOfSides = (uint32_t)side + 1;
        OobSide_t *s = &oob.side[side];
        const int32_t id = owner >= 5 && owner < 35 ? OOB_MINOR_RACE_ENTRY : owner;
        for (uint32_t r = 0; r < s->numberOfRaces; r++)
            if (s->race[r].id == id)
                return (int32_t)r;
        s->race[s->numberOfRaces].id = (uint16_t)id;
        return (int32_t)s->numberOfRaces++;
    }

    Ship_t *AddShip(int32_t side, int32_t group, int16_t owner, int16_t classId, int32_t level, int32_t hull)
    {
        Ship_t *ship = &ships[shipCount];
        *ship = BattleShip("Ship", owner, (int16_t)(100 + shipCount), classId, level);
        ship->hull = hull;
        shipCount++;
        groups[side][Entry(side, owner)][group].push_back(ship);
        return ship;
    }

    StarBase_t *AddStarbase(int32_t side, int16_t owner, int32_t hull)
    {
        StarBase_t *base = &bases[baseCount++];
        std::memset(base, 0, sizeof(*base));
        base->owner = (uint16_t)owner;
        base->starBaseId = (int16_t)(baseCount + 4);
        base->role = 7;
        base->classId = kStarbaseClass;
        base->hull = hull;
        oob.side[side].race[Entry(side, owner)].starbase = base;
        return base;
    }

    // Points the order of battle's groups at the ships added.
    void Finish()
    {
        for (uint32_t s = 0; s < oob.numberOfSides; s++)
            for (uint32_t r = 0; r < oob.side[s].numberOfRaces; r++)
                for (int32_t g = 0; g < MAX_SHIPGROUPS; g++)
                    if (!groups[s][r][g].empty())
                        BattleSetGroup(&oob.side[s].race[r].group[g], (uint32_t)g, &groups[s][r][g]);
    }
};

// The classes loaded and the game's records cleared; Start sets a world's
// battle up (with the battle AI's units), TearDown cleans it up.
class SideTest : public ::testing::Test {
protected:
    SideWorld world;
    bool started = false;

    void SetUp() override
    {
        OsAssertSetHandler(nullptr);
        std::memset(&GCurrentGame, 0, sizeof(GCurrentGame));
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            std::memset(GEmpires[e].relation, 0, sizeof(GEmpires[e].relation));
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.turn = 12;
        EmpireStylesReset();
        GameAISetHooks(nullptr);
        BattleAIInstallHooks();
        BattleOpenClasses(BattleClasses());
    }

    void Start(int32_t seed = 1)
    {
        world.Finish();
        ASSERT_EQ(TcSetupBattle(&world.oob), 1);
        BattleAICreate();
        RandomSeedCombat(seed, 1);
        started = true;
    }

    void TearDown() override
    {
        if (started) {
            BattleAIFree();
            TcCleanupBattle();
        }
        GameAISetHooks(nullptr);
        ShipClassFreeList();
        UnzipCloseArchive();
    }

    // The entity of the world's ship (by its place in the world).
    static int32_t ShipEntity(const Ship_t *ship)
    {
        for (int32_t i = 0; i < GTcEntityCount; i++)
            if (GTcEntity[i].type == TC_ENTITY_SHIP && GTcEntity[i].ship.shipData.shipId == ship->shipId)
                return i;
        return -1;
    }
    static int32_t StarbaseEntity(void)
    {
        for (int32_t i = 0; i < GTcEntityCount; i++)
            if (GTcEntity[i].type == TC_ENTITY_STARBASE)
                return i;
        return -1;
    }
    static int32_t MonsterEntity(void)
    {
        for (int32_t i = 0; i < GTcEntityCount; i++)
            if (GTcEntity[i].type == TC_ENTITY_MONSTER)
                return i;
        return -1;
    }
    static TcEntity_t *E(int32_t index) { return &GTcEntity[index]; }
};
