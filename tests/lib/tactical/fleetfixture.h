// Battles of a few fleets for the deployment and combat-turn tests, on the
// fixture classes of battlefixture.h: groups of ships of one class each,
// sides and races as a test lists them, set up with a chosen combat seed.
//
// Every entity takes its radius by kind, as in the game's battles
// (lib/tactical/tcradius.h).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "lib/tactical/tcradius.h"
#include "lib/tactical/tcturn.h"
#include "platform/os/ospath.h"
#include "source/util/random.h"
#include "tests/lib/tactical/battlefixture.h"

// One group of the order of battle.
struct FleetGroup {
    int32_t side;
    int32_t raceSlot;
    int32_t raceId;
    int32_t kind;       // SHIPGROUP_...: 0-3 ships, 4 monsters
    int32_t classId;
    int32_t count;
    int32_t level;      // crew level of every ship
};

// Gives every entity of the battle set up its radius, as the battle does.
inline void FleetGiveRadii(void)
{
    TcGiveRadii();
}

// A group's tactic and its ships' orders, as the battle AI gives them: the
// target an entity, left to the engine's choice.
inline void FleetGiveOrders(int32_t group, int32_t tactic)
{
    TcGroup_t *g = &GTcGroup[group];
    g->tactic = tactic;
    int32_t index = g->firstEntity;
    do {
        Ship_t *record = TcEntityShipRecord(&GTcEntity[index]);
        record->order = tactic;
        record->flags |= TC_SHIP_TARGET_IS_ENTITY;
        index = GTcEntity[index].next;
    } while (index != g->firstEntity);
}

class FleetTest : public ::testing::Test {
protected:
    std::deque<Ship_t> ships;
    std::deque<std::vector<Ship_t *>> groupShips;
    OrderOfBattle_t oob;

    void SetUp() override
    {
        ASSERT_TRUE(OsSetCurrentDirectory(TestWorkFolder().c_str()));
        BattleStartGame();
        std::memset(&oob, 0, sizeof(oob));
        oob.battleNumber = 4;
    }

    void TearDown() override
    {
        if (GTcEntity != nullptr)
            TcCleanupBattle();
        ShipClassFreeList();
        UnzipCloseArchive();
    }

    // Adds the groups to the order of battle (sides and races in the order
    // listed; a race's id from its first group).
    void Build(const std::vector<FleetGroup> &groups)
    {
        int16_t id = 100;
        for (const FleetGroup &g : groups) {
            std::vector<Ship_t *> &list = groupShips.emplace_back();
            for (int32_t i = 0; i < g.count; i++) {
                ships.push_back(BattleShip("Fleet", (int16_t)g.raceId, id++, (int16_t)g.classId, g.level));
                list.push_back(&ships.back());
            }
            if ((uint32_t)g.side + 1 > oob.numberOfSides)
                oob.numberOfSides = (uint32_t)g.side + 1;
            OobSide_t *side = &oob.side[g.side];
            if ((uint32_t)g.raceSlot + 1 > side->numberOfRaces)
                side->numberOfRaces = (uint32_t)g.raceSlot + 1;
            side->race[g.raceSlot].id = (uint16_t)g.raceId;
            BattleSetGroup(&side->race[g.raceSlot].group[g.kind], (uint32_t)g.kind, &list);
        }
    }

    // The battle set up with the combat seed and the radii given.
    void Start(int32_t seed)
    {
        RandomSeedCombat(seed, 1);
        ASSERT_EQ(TcSetupBattle(&oob), 1);
        FleetGiveRadii();
    }

    static TcEntity_t *E(int32_t index) { return &GTcEntity[index]; }
};
