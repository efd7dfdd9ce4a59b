// The military planning of an empire in a new game among computer players
// from the build's resource archive: with the empire's real maps the step
// keeps one explore task and plans its first colonies (each target free,
// a terraform task under every target not yet colonizable), and a second
// step on the same game keeps what the first planned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "lib/containers/gdllist.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milorder.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/turn.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/gamefixture.h"

namespace {

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

class EmpMilGameTest : public ::testing::Test {
protected:
    AIAgent_t *agent = nullptr;
    AIEmpMilMaps_t maps{};

    void SetUp() override
    {
        ASSERT_EQ(AIGameFixtureNewGame(7, GALAXY_SIZE_SMALL), 1);
        agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr);
        maps = {AIMapCreateThreat(agent), AIMapCreateExpansion(agent), AIMapCreateColonyValue(agent)};
        AIEmpMilSetMaps(agent, &maps);
    }

    void TearDown() override
    {
        AIEmpMilSetMaps(agent, nullptr);
        AIMapFree(maps.threat);
        AIMapFree(maps.expansion);
        AIMapFree(maps.colonyValue);
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    std::vector<int16_t> TaskIds(int32_t type) const
    {
        std::vector<int16_t> ids;
        AIIdSnapshot_t all = AIIdListSnapshot(agent->tasks);
        for (int32_t i = 0; i < all.count; i++)
            if (AITaskGetType(all.ids[i]) == type)
                ids.push_back(all.ids[i]);
        AIIdSnapshotFree(&all);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(EmpMilGameTest, TheFirstStepExploresAndPlansColonies)
{
    AIEmpMilRunTurn(agent);
    EXPECT_EQ(TaskIds(AI_TASK_EXPLORE).size(), 1u);
    const std::vector<int16_t> colonies = TaskIds(AI_TASK_COLONIZE);
    ASSERT_FALSE(colonies.empty());
    EXPECT_LE(colonies.size(), 2u);
    for (const int16_t id : colonies) {
        const AITask_t *task = AITaskGet(id);
        const int16_t systemId = ((const AIColonizeData_t *)AITaskGetData(task))->systemId;
        const SolarSystem_t *system = GalaxyGetSystem(systemId);
        EXPECT_EQ(system->owner, SOLAR_OWNER_NONE) << systemId;
        EXPECT_EQ(system->inhabitants, SOLAR_INHABITANTS_NONE) << systemId;
        int32_t terraformChildren = 0;
        for (int32_t c = 0; c < task->numChildren; c++)
            terraformChildren += AITaskGetType(task->children[c]) == AI_TASK_TERRAFORM;
        EXPECT_EQ(terraformChildren, SolarIsColonizable(systemId) ? 0 : 1) << systemId;
    }

    // The same game planned again keeps its tasks.
    const std::vector<int16_t> explore = TaskIds(AI_TASK_EXPLORE);
    AIEmpMilRunTurn(agent);
    EXPECT_EQ(TaskIds(AI_TASK_EXPLORE), explore);
    EXPECT_EQ(TaskIds(AI_TASK_COLONIZE), colonies);
    EXPECT_TRUE(AIGameFixtureAsserts().empty()) << (AIGameFixtureAsserts().empty() ? "" : AIGameFixtureAsserts().front());
}

// The path ids the move orders of a race name.
std::set<int32_t> MoveOrderPaths(int32_t race)
{
    std::set<int32_t> paths;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != nullptr;
         order = (const Order_t *)GdlListGetNext(order)) {
        const MilitaryOrder_t *move = order->typeId == ORDER_MILITARY && order->empire == race
                                          ? MilitaryOrderGetData(order)
                                          : nullptr;
        if (move != nullptr && move->typeId == MILITARY_ORDER_MOVE && move->pathList != 0)
            paths.insert(move->pathList);
    }
    return paths;
}

// The ids of the race's stored paths (ids rise from 1).
std::set<int32_t> StoredPaths(int32_t race)
{
    std::set<int32_t> ids;
    const int32_t count = PathListGetCount(race);
    for (int32_t id = PATHLIST_FIRST_ID; (int32_t)ids.size() < count && id < 1000000; id++)
        if (PathListGet(race, id) != nullptr)
            ids.insert(id);
    return ids;
}

std::set<int32_t> Without(const std::set<int32_t> &a, const std::set<int32_t> &b)
{
    std::set<int32_t> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

// An empire's AI pass leaves stored exactly the paths of its move orders
// beside those it found: every path it tried and did not give an order is
// given back, and every order's path is stored.
TEST(EmpMilGameTurns, AnAIPassStoresThePathsOfItsMoveOrdersAndNoOthers)
{
    ASSERT_EQ(AIGameFixtureNewGame(7, GALAXY_SIZE_SMALL), 1);
    size_t orders = 0;
    for (int32_t turn = 0; turn < 40 && GCurrentGame.turnState == 0; turn++) {
        std::set<int32_t> before[MAX_EMPIRES];
        for (int32_t race = 0; race < MAX_EMPIRES; race++)
            before[race] = Without(StoredPaths(race), MoveOrderPaths(race));
        AIProcessTurn();
        for (int32_t race = 0; race < MAX_EMPIRES; race++) {
            const std::set<int32_t> stored = StoredPaths(race);
            const std::set<int32_t> ordered = MoveOrderPaths(race);
            orders += ordered.size();
            EXPECT_TRUE(Without(ordered, stored).empty()) << "turn " << turn << " race " << race
                                                          << ": an order's path is not stored";
            EXPECT_EQ(Without(stored, ordered), before[race]) << "turn " << turn << " race " << race;
        }
        TurnProcess();
    }
    EXPECT_GT(orders, 0u) << "the empires gave move orders";
    EXPECT_TRUE(AIGameFixtureAsserts().empty()) << (AIGameFixtureAsserts().empty() ? "" : AIGameFixtureAsserts().front());
    GameEnd();
    RandomReset();
    OsAssertSetHandler(nullptr);
}

}  // namespace
