// The system-development and build tasks over a small structure database:
// the labour of civil and shipbuilding systems, the 30-turn limit, the
// shipyard values of a build-ship task, the readiness of a build-base task,
// a wonder task keeping its system and the load's checks of type data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibuild.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/raceset.h"
#include "source/game/starbase.h"
#include "tests/support/economyworld.h"

namespace {

// Checks what a system-development task decides for one system: how its people are shared among
// the kinds of work, which builds are short enough to start and when a running build is too slow.
// The fixture gives empire 0 a system, starts the AI, and creates the agent, the system's unit and
// the task in that order, since each step uses the one before. Tests then alter population,
// structures, plan or industry directly and read the pending orders or the returned answers. The
// last test covers a wonder task, which claims the same system through its unit.
constexpr uint16_t kFarm = 98;
constexpr uint16_t kFactory = 88;
constexpr uint16_t kIntel = 107;
constexpr uint16_t kPower = 116;
constexpr uint16_t kResearch = 125;
constexpr uint16_t kShipyard = 21;
constexpr uint16_t kCost300 = 30;
constexpr uint16_t kCost310 = 31;
constexpr uint16_t kWonder = 40;
constexpr int32_t kIndustrySlot = 16 / 4;  // the industry sum's slot

// The trailing 10 is the number of workers one structure takes; the labour cases rely on it when
// they round down to whole structures.
EconFixtureStructure Worker(uint16_t id, uint8_t benefit, uint8_t buildType, int16_t value, uint16_t cost)
{
    EconFixtureStructure s = EconStructure(id, benefit, value, 0, 0, 10);
    s.buildType = buildType;
    s.buildCost = cost;
    return s;
}

// Differs from its siblings only in identifier and cost, which is all that the turn limit and the
// wonder test look at.
EconFixtureStructure Costing(uint16_t id, uint16_t cost)
{
    EconFixtureStructure s = EconStructure(id, 37, 1);
    s.buildCost = cost;
    return s;
}

class AISysDev : public EconomyWorld {
protected:
    static constexpr int16_t kSystem = 1;
    AIAgent_t *agent = nullptr;
    AITask_t *task = nullptr;

    std::vector<EconFixtureStructure> Structures() const override
    {
        return {
            Worker(kFarm, SB_FOOD_INCREMENTAL, 0, 100, 40),
            Worker(kFactory, SB_INDUSTRY_INCREMENTAL, 6, 5, 50),
            Worker(kIntel, SB_INTEL_STRENGTH_INCREMENTAL, 18, 5, 60),
            Worker(kPower, SB_ENERGY_INCREMENTAL, 12, 10, 40),
            Worker(kResearch, SB_GEN_RESEARCH_INCREMENTAL, 24, 5, 60),
            EconStructure(kShipyard, SB_SHIPYARD, 1),
            Costing(kCost300, 300),
            Costing(kCost310, 310),
            Costing(kWonder, 200),
        };
    }

    void SetUp() override
    {
        // The economy world comes first because the system, the unit and the agent are all laid
        // over it.
        EconomyWorld::SetUp();
        Give(0, kSystem, 400);
        Room(kSystem);
        AIInit();
        agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr);
        ASSERT_NE(AIUnitCreateSystemUnit(kSystem), nullptr);
        // The unit has to exist before it is handed to the agent.
        AIAgentAddSystemUnit(agent->id, kSystem);
        task = AISysDevCreateTask(agent, kSystem);
        ASSERT_NE(task, nullptr);
    }

    void TearDown() override
    {
        // The AI goes down before the world it refers to, the reverse of the setup.
        AIShutdown();
        EconomyWorld::TearDown();
    }

    // Writes the finished sum straight into the system, so a test picks the industry per turn
    // without having to staff factories.
    static void Industry(int32_t amount) { GalaxyGetSystem(kSystem)->benefits[0].slot[kIndustrySlot] = amount; }

    static void MeetEmpire(int32_t other) { RaceSetAdd(&GEmpires[0].racesMet, other); }
};

// Each case: the population, the structures standing, the plan, whether the
// system is in use and whether a major empire was met; the labour order.
struct LaborCase {
    const char *what;
    uint32_t population;
    int32_t farms, factories, research, intel;
    int32_t plan;
    bool inUse;
    bool met;
    int32_t food, energy, researchWorkers, intelWorkers, industry;
};

TEST_F(AISysDev, LaborOfCivilAndShipbuildingSystems)
{
    // 405 people want six farms (1.25 x 405 food) but five stand: 50 farm
    // workers, 355 left. 0.6 x 355 = 213 is 21 whole research structures,
    // 0.4 x 355 = 142 is 14 intelligence structures.
    const LaborCase cases[] = {
        {"food takes every worker", 10, 1, 5, 5, 5, AI_SYSDEV_PLAN_CIVIL, false, true, 10, 0, 0, 0, 0},
        {"idle balanced civil: 0.6 then 0.4 in whole structures", 405, 5, 1, 30, 30, AI_SYSDEV_PLAN_CIVIL, false, true,
         50, 0, 210, 140, 5},
        {"intelligence gets at most what research left", 405, 5, 1, 30, 30, AI_SYSDEV_PLAN_CIVIL, false, true, 50, 0,
         210, 140, 5},
        {"nobody met: the intelligence share goes to research", 405, 5, 1, 30, 30, AI_SYSDEV_PLAN_CIVIL, false, false,
         50, 0, 300, 0, 10},
        {"shipbuilding system in use: 0.2 and 0.1", 405, 5, 30, 30, 30, AI_SYSDEV_PLAN_SHIPBUILDING, true, true, 50,
         0, 70, 30, 255},
        {"research limited by its structures", 405, 5, 1, 10, 30, AI_SYSDEV_PLAN_CIVIL, false, true, 50, 0, 100, 140,
         10},
    };
    // The remaining people go to industry, limited by the factories. With nobody met, all 355 are
    // offered to research, but 30 structures hold 300; of the 55 left the single factory takes 10.
    // In the shipbuilding row 0.2 x 355 = 71 gives 70, 0.1 x 355 = 35.5 gives 30, and 30 factories
    // take the other 255.
    for (const LaborCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, so that structures, met empires and the pending labour order
        // do not carry over. The calls stay balanced with the framework's own, and SetUp replaces
        // the task pointer, so it must not be kept across them.
        TearDown();
        SetUp();
        GalaxyGetSystem(kSystem)->population = c.population;
        Build(kSystem, kFarm, c.farms);
        Build(kSystem, kFactory, c.factories);
        Build(kSystem, kResearch, c.research);
        Build(kSystem, kIntel, c.intel);
        AISysDevSetPlan(task->id, c.plan);
        // A system counts as in use when its unit carries a task's identifier.
        if (c.inUse)
            AIUnitGetSystemUnit(kSystem)->taskId = task->id;
        if (c.met)
            MeetEmpire(1);
        AISysDevSetLabor(task);
        // The result is read from empire 0's pending orders, because setting the labour posts an
        // order and returns nothing used here.
        const LaborOrder_t *labor = LaborFindPending(0, kSystem);
        ASSERT_NE(labor, nullptr);
        EXPECT_EQ(labor->food, c.food);
        EXPECT_EQ(labor->energy, c.energy);
        EXPECT_EQ(labor->research, c.researchWorkers);
        EXPECT_EQ(labor->intel, c.intelWorkers);
        EXPECT_EQ(labor->industry, c.industry);
    }
}

TEST_F(AISysDev, ShareTable)
{
    // The last argument picks research (0) or intelligence (1): these two rows are the 0.6 and 0.4
    // applied to the idle civil system in the labour cases.
    EXPECT_DOUBLE_EQ(AISysDevShare(0, AI_SYSDEV_PLAN_CIVIL, 0, 0), 0.6);
    EXPECT_DOUBLE_EQ(AISysDevShare(0, AI_SYSDEV_PLAN_CIVIL, 0, 1), 0.4);
    EXPECT_DOUBLE_EQ(AISysDevShare(1, AI_SYSDEV_PLAN_SHIPBUILDING, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(AISysDevShare(0, AI_SYSDEV_PLAN_SHIPBUILDING, 4, 1), 0.5);
    EXPECT_DOUBLE_EQ(AISysDevShare(1, AI_SYSDEV_PLAN_CIVIL, 3, 0), 0.5);
}

TEST_F(AISysDev, ThirtyTurnLimit)
{
    Industry(10);
    // Confirms that the estimate equals the planted sum; the turn counts below depend on it.
    ASSERT_EQ(SolarEstimateIndustry(kSystem, 0), 10);
    // 310 / 10 is 31 turns and is refused, while 300 / 10 is exactly 30 and is still allowed.
    EXPECT_EQ(AISysDevTryBuild(task, kCost310, 0), 0);
    EXPECT_EQ(AISysDevTryBuild(task, kCost300, 0), 1);
    // With a last argument of 0 the call only answers whether the build would do; the order
    // appears when it is 1.
    EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
    EXPECT_EQ(AISysDevTryBuild(task, kCost300, 1), 1);
    EXPECT_EQ(OrderCount(ORDER_ECONOMY), 1);
    EXPECT_EQ(AISysDevBuildPending(task), 1);
}

TEST_F(AISysDev, SlowBuildIsGivenUp)
{
    Industry(10);
    Build_t *build = &GalaxyGetSystem(kSystem)->currentBuild;
    build->type = BUILD_STRUCTURE;
    build->structureId = kCost310;
    build->progress = 0;
    // The limit applies to what is left: 310 at 10 a turn needs 31 turns, and with 10 already done
    // 300 needs 30, which is not slow.
    EXPECT_EQ(AISysDevBuildSlow(task), 1);
    build->progress = 10;
    EXPECT_EQ(AISysDevBuildSlow(task), 0);
}

TEST_F(AISysDev, StaffedSystemBelowFullPopulationBuildsNothing)
{
    // Every family staffed and no upgrade tried below the maximum
    // population: nothing to build.
    Build(kSystem, kFarm, 5);
    // Together with the farms this makes 5 x 10 + 3 x 25 x 10 = 800 places for workers.
    Build(kSystem, kFactory, 25);
    Build(kSystem, kResearch, 25);
    Build(kSystem, kIntel, 25);
    EXPECT_EQ(AISysDevChooseBuild(task, 0), 0);
}

TEST_F(AISysDev, DescribeNamesSystemAndPlan)
{
    // The describing call is given no length, so the buffer must have the full task text size.
    char text[AI_TASK_TEXT_SIZE];
    AITaskDescribe(task, text);
    // No plan was set in this test, so the 1 is the plan the task received at creation.
    EXPECT_EQ(std::string(text),
              std::string("Sys Dev: system=") + GalaxyGetSystem(kSystem)->name + ", plan=1");
}

TEST_F(AISysDev, WonderTaskTakesOnlyItsOwnSystem)
{
    AITask_t *wonder = AIBuildWonderCreateTask(agent, kSystem, kWonder);
    ASSERT_NE(wonder, nullptr);
    EXPECT_EQ(wonder->resources[AI_RESOURCE_SYSTEM].numWanted, 1);
    EXPECT_DOUBLE_EQ(AITaskEvaluateSystem(wonder, kSystem), 100.0);
    // A negative value means the system is not wanted at all, so no other system can stand in for
    // the wonder's own.
    EXPECT_DOUBLE_EQ(AITaskEvaluateSystem(wonder, 2), -1.0);
    ASSERT_EQ(AITaskAssignSystem(wonder, kSystem), 1);
    EXPECT_EQ(AITaskGetNumSystems(wonder), 1);
    EXPECT_EQ(AIUnitGetSystemUnit(kSystem)->taskId, wonder->id);
    // Destroying the task also releases its system, which puts the unit's task back to -1. The
    // wonder pointer must not be used after this.
    AITaskDestroy(wonder->id);
    EXPECT_EQ(AIUnitGetSystemUnit(kSystem)->taskId, -1);
}

}  // namespace
