// The development and build tasks in new games from the build's resource
// archive: the ship class a build-ship task builds, the value of a shipyard
// by the turns a ship takes there, the readiness of a build-base task, a
// wonder task keeping its system, the defence structure's power under
// threat, and an outpost built by a construction ship that a build-base task
// made by the test brings to its sector.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibuild.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econbuild.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/results.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/assertlog.h"
#include "tests/support/gamefixture.h"

namespace {

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

constexpr int32_t kRace = 0;

class BuildGame : public ::testing::Test {
protected:
    AIAgent_t *agent = nullptr;
    int16_t home = -1;

    void SetUp() override
    {
        Asserts().clear();
        OsAssertSetHandler(RecordAssert);
        RandomReset();
        GameFixtureReset();
        AIGameFixtureSetUpGame(7, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GameNew(), 1);
        GCurrentGame.gameInProgress = 1;
        agent = AIAgentGetByRace(kRace);
        ASSERT_NE(agent, nullptr);
        home = GRaceHomeSystem[kRace];
        ASSERT_GE(home, 0);
    }

    void TearDown() override
    {
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    // The home system's industry made the slot value (no bonus, industry
    // tech level 0).
    void Industry(int32_t amount)
    {
        SolarSystem_t *system = GalaxyGetSystem(home);
        GEmpires[kRace].bonusWords[SOLAR_MODE_PROJECTION][EMPIRE_INDUSTRY_BONUS_WORD] = 0;
        ResearchFieldEntries(kRace)[2].level = 0;
        *SolarBenefitSum(&system->benefits[SOLAR_MODE_PROJECTION], SB_INDUSTRY_INCREMENTAL + 1) = 0;
        *SolarBenefitSum(&system->benefits[SOLAR_MODE_PROJECTION], SB_INDUSTRY_INCREMENTAL) = amount;
        ASSERT_EQ(SolarEstimateIndustry(home, SOLAR_MODE_PROJECTION), amount);
    }

    // The home system's development task with every family staffed and 25
    // workshops whose next level is the only one the race may build
    // (payback 25 turns at industry 25).
    AITask_t *StaffHome()
    {
        HomeUnit();
        AITask_t *task = AISysDevCreateTask(agent, home);
        SolarSystem_t *system = GalaxyGetSystem(home);
        uint32_t *available = ResearchStructureSet(kRace);
        if (task == nullptr || available == nullptr)
            return nullptr;
        for (uint16_t id = 88; id <= 96; id++) {
            if (SolarGetStructureCount(home, id) > 0)
                SolarRemoveStructures(home, id, SolarGetStructureCount(home, id));
            RaceTechClearBit(available, id);
        }
        RaceTechSetBit(available, 89);
        // Counts set past the system's space: the evaluations read them.
        for (const auto &s : {std::pair<uint16_t, uint16_t>{88, 25}, {98, 30}, {107, 30}, {125, 30}, {116, 10}}) {
            if (SolarGetStructureCount(home, s.first) == 0)
                SolarAddStructure(home, s.first);
            SolarFindStructure(home, s.first)->count = s.second;
        }
        Industry(25);
        system->output[SOLAR_MODE_PROJECTION].growth = 0;
        return task;
    }

    // The economy orders of the race for the home system: (kind, build
    // type, structure) each.
    std::vector<std::vector<int32_t>> HomeOrders() const
    {
        std::vector<std::vector<int32_t>> out;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o)) {
            if (o->typeId != ORDER_ECONOMY || o->empire != kRace)
                continue;
            const EconOrder_t *e = EconomyOrderData((Order_t *)o);
            if (e->systemId == home)
                out.push_back({e->typeId, e->buildType, e->structureId});
        }
        return out;
    }

    // The first class of the role in the class list, the race's own first.
    static int32_t ClassOfRole(int32_t role)
    {
        int32_t any = -1;
        for (int32_t c = 0; c < SHIP_CLASS_COUNT; c++) {
            ShipTechRecord_t tech;
            if (ShipClassGetRole(c) != role || !ShipClassGetTech(c, &tech))
                continue;
            if (tech.race == kRace)
                return c;
            if (any < 0)
                any = c;
        }
        return any;
    }

    // The system unit of the home system, made when the agent has none.
    void HomeUnit()
    {
        if (AIUnitGetSystemUnit(home) == nullptr) {
            ASSERT_NE(AIUnitCreateSystemUnit(home), nullptr);
            AIAgentAddSystemUnit(agent->id, home);
        }
    }

    // The industry at which a build of the cost takes the turns (whole
    // turns, as the tasks count them); 0 when none does.
    static int32_t IndustryFor(int32_t cost, int32_t turns)
    {
        for (int32_t industry = 5; industry <= cost + 1; industry++)
            if (cost / industry == turns)
                return industry;
        return 0;
    }

    // A sector next to the home system's without a system or a starbase.
    SectorPos_t EmptySectorNearHome() const
    {
        SectorPos_t at;
        SectorPosOfSystem(home, &at);
        for (int32_t d = 1; d < 4; d++)
            for (int32_t dr = -d; dr <= d; dr++)
                for (int32_t dc = -d; dc <= d; dc++) {
                    const SectorPos_t p = {at.row + dr, at.col + dc};
                    if (p.row < 0 || p.col < 0 || p.row >= GalaxyGetNumRows() || p.col >= GalaxyGetNumCols())
                        continue;
                    const Sector_t *s = GalaxyGetSector(p);
                    if (s->systemId == SECTOR_NONE && s->starBaseId == SECTOR_NONE)
                        return p;
                }
        return {-1, -1};
    }

    // A starbase of the race in the sector, built the share of its cost.
    static int32_t Starbase(SectorPos_t at, double builtShare)
    {
        StarBase_t base;
        ShipStarbaseInit(&base);
        base.owner = kRace;
        base.sectorPos = at;
        base.role = AI_ROLE_OUTPOST;
        base.cost = 100.0;
        base.built = 100.0 * builtShare;
        const int32_t id = ShipStarbaseAdd(&base);
        GalaxyGetSector(at)->starBaseId = (int16_t)id;
        return id;
    }
};

// The class for each role before and after the race gains its first
// warship class.
TEST_F(BuildGame, BuildShipFallsBackToALighterRole)
{
    const int32_t scout = TechResultShipOfRole(kRace, AI_ROLE_SCOUT);
    const int32_t raider = TechResultShipOfRole(kRace, AI_ROLE_RAIDER);
    ASSERT_NE(scout, TECH_SHIP_NO_CLASS);
    ASSERT_NE(raider, TECH_SHIP_NO_CLASS);
    for (int32_t role : {AI_ROLE_WAR, AI_ROLE_ARTILLERY, AI_ROLE_COMMAND, AI_ROLE_STARBASE, AI_ROLE_WARSHIP8})
        ASSERT_EQ(TechResultShipOfRole(kRace, role), TECH_SHIP_NO_CLASS) << role;
    const struct {
        int32_t role;
        int32_t classId;
    } before[] = {
        {AI_ROLE_WAR, raider},          {AI_ROLE_ARTILLERY, raider}, {AI_ROLE_COMMAND, raider},
        {AI_ROLE_STARBASE, scout},      {AI_ROLE_WARSHIP8, scout},   {AI_ROLE_SCOUT, scout},
        {AI_ROLE_RAIDER, raider},
    };
    for (const auto &c : before)
        EXPECT_EQ(AIBuildShipClass(kRace, c.role), c.classId) << c.role;

    const int32_t war = ClassOfRole(AI_ROLE_WAR);
    ASSERT_GE(war, 0);
    GdlList_t *buildable = TechResultBuildableShips(kRace);
    ASSERT_NE(buildable, nullptr);
    ShipTechRecord_t tech;
    ASSERT_EQ(ShipClassGetTech(war, &tech), 1);
    GdlListAppend(buildable, GdlListAllocItemCopy(buildable, &tech, sizeof(tech)));
    for (int32_t role : {AI_ROLE_WAR, AI_ROLE_ARTILLERY, AI_ROLE_COMMAND})
        EXPECT_EQ(AIBuildShipClass(kRace, role), war) << role;

    // A role-4 task builds the warship and wants its upkeep per turn.
    AITask_t *task = AIBuildShipCreateTask(agent, AI_ROLE_COMMAND);
    ASSERT_NE(task, nullptr);
    ShipClassRecord_t record;
    ASSERT_EQ(ShipClassGet(war, &record), 1);
    EXPECT_EQ(task->resources[AI_RESOURCE_PER_TURN].numWanted, (int16_t)record.upkeep);
    EXPECT_EQ(task->resources[AI_RESOURCE_PER_TURN].numAssigned, 0);
    EXPECT_EQ(task->resources[AI_RESOURCE_SYSTEM].numWanted, 1);
    EXPECT_EQ(task->resources[AI_RESOURCE_VIRELLIUM].numWanted, 1);
    EXPECT_EQ(AIBuildShipGetRole(task->id), AI_ROLE_COMMAND);
    char text[AI_TASK_TEXT_SIZE];
    AITaskDescribe(task, text);
    EXPECT_EQ(std::string(text),
              "BldShp: sys=0 design=Command MINNETCR=" + std::to_string(record.upkeep) + " NETCRALLOC=0 VIRALLOC=0");
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

// Each case: the turns the ship takes at the home shipyard and the value.
TEST_F(BuildGame, ShipyardValueFallsWithTheTurnsAShipTakes)
{
    ASSERT_EQ(SolarHasShipyard(home), 1);
    // A warship class made buildable whose cost lets the industry (at least
    // 5) make the ship take 1, 5, 20 or 21 turns.
    int32_t role = AI_ROLE_WAR;
    int32_t cost = 0;
    for (int32_t c = 0; c < SHIP_CLASS_COUNT && cost == 0; c++) {
        ShipTechRecord_t tech;
        const int32_t price = ShipClassBuildCost(c);
        if (ShipClassGetRole(c) == AI_ROLE_WAR && ShipClassGetTech(c, &tech) && IndustryFor(price, 1) > 0 &&
            IndustryFor(price, 5) > 0 && IndustryFor(price, 20) > 0 && IndustryFor(price, 21) > 0) {
            GdlList_t *buildable = TechResultBuildableShips(kRace);
            ASSERT_NE(buildable, nullptr);
            GdlListAppend(buildable, GdlListAllocItemCopy(buildable, &tech, sizeof(tech)));
            cost = price;
        }
    }
    ASSERT_GT(cost, 0) << "no warship class of a fitting cost";
    ASSERT_EQ(ShipClassBuildCost(AIBuildShipClass(kRace, role)), cost);
    AITask_t *task = AIBuildShipCreateTask(agent, role);
    ASSERT_NE(task, nullptr);
    const struct {
        int32_t turns;
        double value;
    } cases[] = {{5, 0.2}, {1, 1.0}, {20, 0.05}, {21, -1.0}, {0, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turns);
        const int32_t industry = IndustryFor(cost, c.turns);
        ASSERT_GT(industry, 0);
        Industry(industry);
        ASSERT_EQ(cost / industry, c.turns);
        EXPECT_DOUBLE_EQ(AITaskEvaluateSystem(task, home), c.value);
    }
    // A system without a shipyard is no place for the ship.
    for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount; s++)
        if (!SolarHasShipyard(s)) {
            EXPECT_DOUBLE_EQ(AITaskEvaluateSystem(task, s), -1.0);
            break;
        }
    // Assigned, the home system is ordered to build the class.
    HomeUnit();
    Industry(IndustryFor(cost, 5));
    ASSERT_EQ(AITaskAssignSystem(task, home), 1);
    EXPECT_EQ(AITaskGetNumSystems(task), 1);
    EXPECT_EQ(AIUnitGetSystemUnit(home) != nullptr ? AIUnitGetSystemUnit(home)->taskId : task->id, task->id);
    EXPECT_EQ(AITaskIsFinished(task), 0);
    // A build that would take more than 20 more turns ends the task.
    Build_t *build = &GalaxyGetSystem(home)->currentBuild;
    build->type = BUILD_SHIP;
    build->shipClass = (int16_t)AIBuildShipClass(kRace, role);
    build->progress = 0;
    Industry(IndustryFor(cost, 20));
    EXPECT_EQ(AITaskIsFinished(task), 0) << "20 turns to go";
    Industry(IndustryFor(cost, 21));
    EXPECT_EQ(AITaskIsFinished(task), 1) << "21 turns to go";
}

// The staffed home system below full population (no upgrade) builds the
// defence structure only while another empire's range covers the empire's
// systems, and only up to one per 50 people.
TEST_F(BuildGame, DefencesAreBuiltOnlyUnderThreat)
{
    AITask_t *task = StaffHome();
    ASSERT_NE(task, nullptr);
    SolarSystem_t *system = GalaxyGetSystem(home);
    system->population = SolarGetMaxPopulation(home) - 1;
    RaceTechSetBit(ResearchStructureSet(kRace), 5);
    ASSERT_EQ(AIEconEvalCanBuild(agent, home, 5), 1);
    const int32_t standing = SolarGetStructureCount(home, 5);
    const struct {
        const char *what;
        bool threatened;
        uint32_t population;
        bool builds;
    } cases[] = {
        {"no threat", false, system->population, false},
        {"threatened", true, system->population, true},
        {"threatened, one per 50 people stands", true, (uint32_t)(50 * standing + 49), false},
        {"threatened, room for one more", true, (uint32_t)(50 * (standing + 1)), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RaceSetClear(&GEmpires[kRace].racesMet);
        GridMapFill(PathFindGetRangeGrid(1), c.threatened ? PATHFIND_CELL_SHORT : PATHFIND_CELL_OUT);
        if (c.threatened)
            RaceSetAdd(&GEmpires[kRace].racesMet, 1);
        system->population = c.population;
        OrdersRemoveEmpire(kRace);
        AISysDevChooseBuild(task, 1);
        const std::vector<int32_t> defence = {ECON_BUILD, BUILD_STRUCTURE, 5};
        int32_t found = 0;
        for (const std::vector<int32_t> &o : HomeOrders())
            found += o == defence;
        EXPECT_EQ(found, c.builds ? 1 : 0);
    }
}

// Each case: the base role, whether the sector is threatened, the strengths,
// the construction ships assigned, the share of the race's starbase built
// there (-1 none), whether the task is assembled, and the readiness.
struct ReadyCase {
    const char *what;
    int32_t role;
    bool threatened;
    double enemy, effective;
    int32_t builders;
    double built;
    bool assembled;
    int32_t ready;
};

TEST_F(BuildGame, BuildBaseReadiness)
{
    const ReadyCase cases[] = {
        {"outpost, one ship, passing the 0.9 test", AI_ROLE_OUTPOST, true, 10.0, 9.5, 1, -1, true, 1},
        {"outpost, at the 0.9 test", AI_ROLE_OUTPOST, true, 10.0, 9.0, 1, -1, true, 1},
        {"outpost, failing the 0.9 test", AI_ROLE_OUTPOST, true, 10.0, 8.9, 1, -1, true, 0},
        {"outpost, unthreatened and weak", AI_ROLE_OUTPOST, false, 10.0, 0.0, 1, -1, true, 1},
        {"outpost without a construction ship", AI_ROLE_OUTPOST, false, 0.0, 0.0, 0, -1, true, 0},
        {"starbase upgrade threatened with one ship", AI_ROLE_STARBASE, true, 10.0, 20.0, 1, -1, true, 0},
        {"starbase upgrade threatened with two ships", AI_ROLE_STARBASE, true, 10.0, 20.0, 2, -1, true, 1},
        {"starbase upgrade unthreatened with one ship", AI_ROLE_STARBASE, false, 10.0, 0.0, 1, -1, true, 1},
        {"85 percent built: nearly done, ready though weaker", AI_ROLE_OUTPOST, true, 10.0, 0.0, 1, 0.85, true, 1},
        {"nearly done upgrade needs one ship", AI_ROLE_STARBASE, true, 10.0, 0.0, 1, 0.85, true, 1},
        {"84 percent built", AI_ROLE_OUTPOST, true, 10.0, 0.0, 1, 0.84, true, 0},
        {"85 percent built but gathering", AI_ROLE_OUTPOST, true, 10.0, 0.0, 1, 0.85, false, 0},
        {"complete is not nearly done", AI_ROLE_OUTPOST, true, 10.0, 0.0, 1, 1.0, true, 0},
    };
    for (const ReadyCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const SectorPos_t at = EmptySectorNearHome();
        ASSERT_GE(at.row, 0);
        if (c.built >= 0.0)
            Starbase(at, c.built);
        AITask_t *task = AIBuildBaseTaskCreate(agent, c.role, at);
        ASSERT_NE(task, nullptr);
        AIBuildBaseData_t *data = (AIBuildBaseData_t *)AITaskGetData(task);
        data->threatened = c.threatened;
        data->strengthsOutOfDate = 0;
        task->enemyStrength = c.enemy;
        task->effectiveStrength = c.effective;
        task->resources[7].numAssigned = (int16_t)c.builders;
        task->state = c.assembled ? AI_TASK_STATE_ASSEMBLED : AI_TASK_STATE_GATHERING;
        EXPECT_EQ(AIBuildBaseNearlyDone(task), c.built >= 0.85 && c.built < 1.0 && c.assembled ? 1 : 0);
        EXPECT_EQ(AITaskIsReady(task), c.ready);
        task->resources[7].numAssigned = 0;  // no ships really held
    }
}

TEST_F(BuildGame, BuildBaseFinishesWithItsStarbase)
{
    const SectorPos_t at = EmptySectorNearHome();
    ASSERT_GE(at.row, 0);
    AITask_t *task = AIBuildBaseTaskCreate(agent, AI_ROLE_OUTPOST, at);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(task->preemptible, 1);
    char text[AI_TASK_TEXT_SIZE];
    AITaskDescribe(task, text);
    EXPECT_EQ(std::string(text), "BuildBase: type=Outpost sector= " + std::to_string(at.row) + "," +
                                     std::to_string(at.col) + " MINNETCR=0 NETCRALLOC=0");
    EXPECT_EQ(AITaskIsFinished(task), 0) << "no starbase yet";
    const int32_t id = Starbase(at, 0.5);
    EXPECT_EQ(AITaskIsFinished(task), 0) << "the outpost is half built";
    ShipStarbaseGet(id)->built = 100.0;
    EXPECT_EQ(AITaskIsFinished(task), 1) << "the outpost is complete";
    ShipStarbaseGet(id)->built = 50.0;
    ShipStarbaseGet(id)->owner = 1;
    EXPECT_EQ(AITaskIsFinished(task), 1) << "another race's starbase";
}

TEST_F(BuildGame, WonderTaskKeepsItsSystemWhileItBuildsSomethingElse)
{
    // The first one-per-empire structure the home system may take.
    int32_t wonder = -1;
    for (int32_t id = 0; id <= MAX_STRUCTURE_ID && wonder < 0; id++) {
        StructureDef_t def;
        if (EdificeGet((uint16_t)id, &def) && def.limitKind == STRUCTURE_LIMIT_EMPIRE &&
            AIEconEvalMeetsRequirements(home, id))
            wonder = id;
    }
    ASSERT_GE(wonder, 0);
    RaceTechSetBit(ResearchStructureSet(kRace), wonder);
    ASSERT_EQ(AIEconEvalCanBuild(agent, home, wonder), 1);
    StructureDef_t def;
    ASSERT_EQ(EdificeGet((uint16_t)wonder, &def), 1);

    HomeUnit();
    AITask_t *task = AIBuildWonderCreateTask(agent, home, (int16_t)wonder);
    ASSERT_NE(task, nullptr);
    EXPECT_DOUBLE_EQ(AITaskEvaluateSystem(task, home), 100.0);
    ASSERT_EQ(AITaskAssignSystem(task, home), 1);
    EXPECT_EQ(AITaskGetNumSystems(task), 1);
    Build_t *build = &GalaxyGetSystem(home)->currentBuild;
    build->type = BUILD_SHIP;
    EXPECT_EQ(AITaskIsFinished(task), 0) << "a ship is under way";
    EXPECT_EQ(AITaskGetNumSystems(task), 1);
    build->type = BUILD_STRUCTURE;
    build->structureId = (int16_t)wonder;
    build->progress = 0;
    const int32_t inTime = IndustryFor(def.buildCost, 25);
    ASSERT_GT(inTime, 0);
    Industry(inTime);
    EXPECT_EQ(AITaskIsFinished(task), 0) << "25 turns to go";
    Industry(IndustryFor(def.buildCost, 26));
    EXPECT_EQ(AITaskIsFinished(task), 1) << "more than 25 turns to go";
    Industry(inTime);
    SolarAddStructure(home, (StructureId)wonder);
    EXPECT_EQ(AITaskIsFinished(task), 1) << "built";
    char text[AI_TASK_TEXT_SIZE];
    AITaskDescribe(task, text);
    EXPECT_EQ(std::string(text), std::string("Build Wonder: syscnt=1 system=") + GalaxyGetSystem(home)->name +
                                     ", strId=" + std::to_string(wonder));
    AITaskDestroy(task->id);
    ASSERT_NE(AIUnitGetSystemUnit(home), nullptr);
    EXPECT_EQ(AIUnitGetSystemUnit(home)->taskId, -1);
}

// The power of a shipbuilding system: its shipyard and the structures that
// use energy powered, the defence structure min(count, population / 50)
// while a threat reaches the system and another empire's range covers the
// empire's systems.
TEST_F(BuildGame, DefencesArePoweredOnlyUnderThreat)
{
    StructureDef_t def;
    ASSERT_EQ(EdificeGet(5, &def), 1);
    // Three more than stand: their count set past the system's space.
    SolarAddStructure(home, 5);
    SolarFindStructure(home, 5)->count = (uint16_t)(SolarGetStructureCount(home, 5) + 2);
    const int32_t count = SolarGetStructureCount(home, 5);
    ASSERT_GE(count, 3);
    HomeUnit();
    AITask_t *task = AISysDevCreateTask(agent, home);
    ASSERT_NE(task, nullptr);
    AISysDevSetPlan(task->id, AI_SYSDEV_PLAN_SHIPBUILDING);
    ASSERT_EQ(AISysDevTaskGetPlan(task->id), AI_SYSDEV_PLAN_SHIPBUILDING);
    StructureDef_t office;
    ASSERT_EQ(EdificeGet(6, &office), 1);
    ASSERT_GT(office.energyCost, 0);
    ASSERT_EQ(SolarHasStructure(home, 6), 1);
    const struct {
        const char *what;
        bool reached;      // the caller takes a threat as given
        bool rangeCovers;  // a met empire's range covers the systems
        uint32_t population;
        int32_t powered;
    } cases[] = {
        {"no threat", false, true, 400, 0},
        {"threat, systems threatened, 1,000 people: every one", true, true, 1000, count < 20 ? count : 20},
        {"threat, systems threatened, 100 people: two", true, true, 100, 2},
        {"threat, systems threatened, 149 people: two", true, true, 149, 2},
        {"threat but no range covers the systems", true, false, 400, 0},
    };
    const uint32_t population = GalaxyGetSystem(home)->population;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RaceSetClear(&GEmpires[kRace].racesMet);
        if (c.rangeCovers) {
            RaceSetAdd(&GEmpires[kRace].racesMet, 1);
            GridMapFill(PathFindGetRangeGrid(1), PATHFIND_CELL_SHORT);
        }
        GalaxyGetSystem(home)->population = c.population;
        AISysDevSetPower(task, c.reached ? 1 : 0);
        EnergyOrder_t order;
        ASSERT_EQ(EnergyPowerState(home, 5, &order), c.powered > 0 ? ENERGY_STATE_ORDER_ON : ENERGY_STATE_ORDER_OFF)
            << "an order for it";
        EXPECT_EQ(order.powered, c.powered);
        // The shipyard and every other structure that uses energy are
        // powered whatever the threat.
        ASSERT_EQ(EnergyPowerState(home, EmpireGetShipyardStructureId(kRace), &order), ENERGY_STATE_ORDER_ON);
        EXPECT_EQ(order.powered, 1);
        ASSERT_EQ(EnergyPowerState(home, 6, &order), ENERGY_STATE_ORDER_ON);
        EXPECT_EQ(order.powered, 1);
    }
    GalaxyGetSystem(home)->population = population;
}

// A construction ship at the home system and a build-base task for an
// outpost in an empty sector near it: the allocation hands the ship to the
// task, the ship flies there and builds, and the outpost stands.
TEST_F(BuildGame, BuildBaseTaskBuildsAnOutpost)
{
    const int32_t builder = TechResultShipOfRole(kRace, AI_ROLE_TRANSPORT);
    ASSERT_NE(builder, TECH_SHIP_NO_CLASS);
    const int32_t shipId = SolarBuildShip(home, builder);
    ASSERT_GE(shipId, 0);
    ASSERT_NE(AIUnitCreateShipUnit((int16_t)shipId), nullptr);
    AIAgentAddShipUnit(agent->id, (int16_t)shipId);
    const SectorPos_t at = EmptySectorNearHome();
    ASSERT_GE(at.row, 0);
    AITask_t *task = AIBuildBaseTaskCreate(agent, AI_ROLE_OUTPOST, at);
    ASSERT_NE(task, nullptr);
    AITaskSetPriority(task->id, 10);
    const int16_t taskId = task->id;
    int32_t turns = 0;
    const Sector_t *sector = GalaxyGetSector(at);
    for (; turns < 30 && GCurrentGame.turnState == 0; turns++) {
        if (sector->starBaseId >= 0 && ShipStarbaseGet(sector->starBaseId) != nullptr &&
            ShipStarbaseGet(sector->starBaseId)->owner == kRace)
            break;
        TurnProcess();
    }
    ASSERT_GE(sector->starBaseId, 0) << "no outpost after " << turns << " turns";
    const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->owner, kRace);
    EXPECT_EQ(base->role, AI_ROLE_OUTPOST);
    std::printf("the outpost stands at %d,%d after %d turns\n", (int)at.row, (int)at.col, (int)turns);
    (void)taskId;
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

// The home system staffed in every family, with 25 workshops whose next
// level is the only one the race may build (payback 25 turns at industry
// 25): the upgrade is the choice at full population only.
TEST_F(BuildGame, UpgradesOnlyAtFullPopulation)
{
    AITask_t *task = StaffHome();
    ASSERT_NE(task, nullptr);
    SolarSystem_t *system = GalaxyGetSystem(home);
    int32_t from = 0, to = 0;
    ASSERT_EQ(AIEconEvalCanUpgrade(home, 6, 30, &from, &to), 1);
    ASSERT_EQ(from, 88);
    ASSERT_EQ(to, 89);
    const uint32_t full = SolarGetMaxPopulation(home);
    ASSERT_GT(full, 1u);
    for (const uint32_t population : {full - 1, full}) {
        SCOPED_TRACE(population);
        system->population = population;
        OrdersRemoveEmpire(kRace);
        AISysDevChooseBuild(task, 1);
        int32_t upgrades = 0;
        for (const std::vector<int32_t> &o : HomeOrders())
            upgrades += o[0] == ECON_UPGRADE;
        // The order names the track and both steps.
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o)) {
            const EconOrder_t *e = o->typeId == ORDER_ECONOMY ? EconomyOrderData((Order_t *)o) : nullptr;
            if (e != nullptr && e->typeId == ECON_UPGRADE && e->systemId == home) {
                EXPECT_EQ(e->structureId, 88);
                EXPECT_EQ(e->upgradeId, 89);
                EXPECT_EQ(e->structureType, 6);
            }
        }
        EXPECT_EQ(upgrades, population >= full ? 1 : 0);
        // The lighter test of the allocation's candidates agrees.
        EXPECT_EQ(AISysDevWantsBuild(task), population >= full ? 1 : 0);
        EXPECT_EQ(AISysDevHasPlannedBuild(task, home), population >= full ? 1 : 0);
    }
    // Under way, the upgrade keeps the system; one whose remaining cost
    // needs more than 30 turns is given up.
    HashTableGetSize(task->systems) == 0 ? (void)AITaskDefaultAssignSystem(task, home) : (void)0;
    EXPECT_EQ(AISysDevBuildPending(task), 1);
    Build_t *build = &system->currentBuild;
    build->type = BUILD_UPGRADE;
    build->structureId = 88;
    build->upgradeTo = 89;
    build->progress = 0;
    build->shipClass = 0;
    EXPECT_EQ(AISysDevBuildSlow(task), 0) << "25 x 25 / 25 = 25 turns";
    Industry(20);
    EXPECT_EQ(AISysDevBuildSlow(task), 1) << "625 / 20 = 31 turns";
    EXPECT_EQ(AITaskIsFinished(task), 0) << "the development task never ends";
    EXPECT_EQ(AITaskGetNumSystems(task), 0) << "a slow build releases the system";
}

// A build-ship task holding the home shipyard ends once the turn's results
// report a ship of its system finished; a result about another system or a
// structure does not end it.
TEST_F(BuildGame, BuildShipTaskEndsWithItsShip)
{
    HomeUnit();
    AITask_t *task = AIBuildShipCreateTask(agent, AI_ROLE_SCOUT);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(AITaskIsFinished(task), 0) << "no system held";
    ASSERT_EQ(AITaskAssignSystem(task, home), 1);
    EXPECT_EQ(AITaskIsFinished(task), 0);
    auto post = [&](int16_t systemId, bool ship) {
        Order_t *order = OrdersNew(ORDER_ECONOMY, kRace);
        ASSERT_NE(order, nullptr);
        if (ship)
            EconomySetBuildShipOrder(order, systemId, (int16_t)AIBuildShipClass(kRace, AI_ROLE_SCOUT));
        else
            EconomySetBuildStructureOrder(order, systemId, 98);
        ASSERT_NE(EconomyPostOrderResult(order, kRace, ECON_RESULT_BUILT, 0, systemId, 0, 0), nullptr);
        OrdersFree(order);
    };
    post(home, false);
    post((int16_t)(home == 0 ? 1 : 0), true);
    EXPECT_EQ(AITaskIsFinished(task), 0) << "a structure here, a ship elsewhere";
    EXPECT_EQ(((const AIBuildShipData_t *)AITaskGetData(task))->built, 0);
    post(home, true);
    EXPECT_EQ(AITaskIsFinished(task), 1);
    EXPECT_EQ(((const AIBuildShipData_t *)AITaskGetData(task))->built, 1);
    ResultsClear();
    EXPECT_EQ(AITaskIsFinished(task), 1) << "the built flag stays";
}

}  // namespace
