// The military planning on the evaluation suites' world: the pruning of
// tasks whose targets dropped out (walking a copy of the task ids), patrols
// and their neighbourhoods, raids and harassment against hostile empires,
// invasions, attacks, terraforming, bases and training, and the minor-race
// step (its ship assignment passing over bases).
#include <algorithm>
#include <vector>

#include "source/ai/aicolonize.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aimileval.h"
#include "source/ai/aipatrol.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/ai/aidipeval.h"
#include "source/game/map/gridmap.h"
#include "source/universe/sector.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/evalworld.h"

namespace {

class EmpMilTest : public EvalWorld {
protected:
    AIMap_t *threat = nullptr;
    AIMap_t *expansion = nullptr;
    AIMap_t *colonyValue = nullptr;

    void SetUp() override
    {
        EvalWorld::SetUp();
        // Maps without a computation keep what a test writes into them.
        threat = AIMapCreateKind(0, agent, 0, nullptr);
        expansion = AIMapCreateKind(0, agent, 0, nullptr);
        colonyValue = AIMapCreateKind(0, agent, 0, nullptr);
        ASSERT_NE(threat, nullptr);
        const AIEmpMilMaps_t maps = {threat, expansion, colonyValue};
        AIEmpMilSetMaps(agent, &maps);
    }

    void TearDown() override
    {
        AIEmpMilSetMaps(agent, nullptr);
        AIMapFree(threat);
        AIMapFree(expansion);
        AIMapFree(colonyValue);
        EvalWorld::TearDown();
    }

    static void Set(AIMap_t *map, SectorPos_t at, double value) { GridMapSetClipped(AIMapGetGrid(map), value, at.row, at.col); }

    // The agent's tasks of the type.
    std::vector<AITask_t *> Tasks(int32_t type) const
    {
        std::vector<AITask_t *> found;
        AIIdSnapshot_t ids = AIIdListSnapshot(agent->tasks);
        for (int32_t i = 0; i < ids.count; i++) {
            AITask_t *task = AITaskGet(ids.ids[i]);
            if (task != nullptr && task->type == type)
                found.push_back(task);
        }
        AIIdSnapshotFree(&ids);
        std::sort(found.begin(), found.end(), [](const AITask_t *a, const AITask_t *b) { return a->id < b->id; });
        return found;
    }

    std::vector<std::pair<int32_t, int32_t>> Destinations(int32_t type) const
    {
        std::vector<std::pair<int32_t, int32_t>> at;
        for (const AITask_t *task : Tasks(type))
            at.emplace_back(task->destination.row, task->destination.col);
        std::sort(at.begin(), at.end());
        return at;
    }

    std::vector<int32_t> Targets(int32_t type) const
    {
        std::vector<int32_t> races;
        for (const AITask_t *task : Tasks(type))
            races.push_back(AIEmpMilTaskTargetRace(task));
        std::sort(races.begin(), races.end());
        return races;
    }

    // Empire 0 at war with the empire, met, its relation's stance war.
    void War(int32_t empire)
    {
        Meet(0, empire);
        Meet(empire, 0);
        Relation(0, empire, EMPIRE_RELATION_WAR);
        AIRelation_t *relation = Rel(agent, empire);
        if (relation == nullptr)
            relation = AIAgentCreateRelation(agent->id, empire);
        ASSERT_NE(relation, nullptr);
        relation->stance = AI_STANCE_WAR;
    }

    void Peace(int32_t empire)
    {
        Relation(0, empire, EMPIRE_RELATION_PEACE);
        AIRelation_t *relation = Rel(agent, empire);
        if (relation != nullptr)
            relation->stance = AI_STANCE_PEACE;
    }

    static AITask_t *Patrol(AIAgent_t *of, SectorPos_t at)
    {
        AITask_t *task = AITaskCreate(of, AI_TASK_PATROL, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
        task->destination = at;
        return task;
    }
};

TEST_F(EmpMilTest, PruneKeepsTheTasksOfTheFirstItemsAndWalksACopy)
{
    AITask_t *first = Patrol(agent, At(9, 2));
    AITask_t *second = Patrol(agent, At(9, 4));
    AITask_t *dropped = Patrol(agent, At(9, 0));
    // A root whose target dropped out takes its child with it; the child's id
    // is still in the walked copy and is skipped.
    AITask_t *doomed = Patrol(agent, At(0, 0));
    AITask_t *doomedChild = Patrol(agent, At(9, 2));
    ASSERT_EQ(AITaskAddChild(doomed->id, doomedChild->id), 1);
    // A child whose destination is not listed stays: only roots are pruned.
    AITask_t *keptChild = Patrol(agent, At(5, 5));
    ASSERT_EQ(AITaskAddChild(first->id, keptChild->id), 1);
    // Another type at an unlisted sector is not touched.
    AITask_t *other = AIAttackTaskCreate(agent, At(3, 3));
    const int16_t firstId = first->id, secondId = second->id, droppedId = dropped->id, doomedId = doomed->id,
                  doomedChildId = doomedChild->id, keptChildId = keptChild->id, otherId = other->id;

    AIMilTargetClear();
    AIMilTargetAdd(At(9, 2), At(-1, -1), 5.0);
    AIMilTargetAdd(At(9, 4), At(-1, -1), 3.0);
    AIMilTargetAdd(At(9, 0), At(-1, -1), 1.0);   // third: out of the first two
    AIEmpMilPruneTasks(agent, AI_TASK_PATROL, 2);

    EXPECT_NE(AITaskGet(firstId), nullptr);
    EXPECT_NE(AITaskGet(secondId), nullptr);
    EXPECT_EQ(AITaskGet(droppedId), nullptr);
    EXPECT_EQ(AITaskGet(doomedId), nullptr);
    EXPECT_EQ(AITaskGet(doomedChildId), nullptr);
    EXPECT_NE(AITaskGet(keptChildId), nullptr);
    EXPECT_NE(AITaskGet(otherId), nullptr);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(EmpMilTest, PatrolsGuardTheBestOfEachNeighbourhood)
{
    Own(0, 0);   // (9, 0)
    Own(0, 1);   // (9, 2)
    Own(0, 2);   // (9, 4)
    Own(0, 4);   // (9, 8)
    Set(threat, At(9, 0), 30.0);
    Set(threat, At(9, 2), 30.0);   // an equal neighbour two sectors on, listed before (9, 0): it goes
    Set(threat, At(9, 4), 19.0);   // below the guarding threshold
    Set(threat, At(9, 8), 25.0);
    Set(threat, At(5, 5), 90.0);   // an empty sector never counts
    AIEmpMilPlanPatrols(agent);
    EXPECT_EQ(Destinations(AI_TASK_PATROL), (std::vector<std::pair<int32_t, int32_t>>{{9, 0}, {9, 8}}));

    // A second pass adds nothing; once (9, 8) calms down its patrol goes.
    AIEmpMilPlanPatrols(agent);
    EXPECT_EQ(Tasks(AI_TASK_PATROL).size(), 2u);
    Set(threat, At(9, 8), 5.0);
    AIEmpMilPlanPatrols(agent);
    EXPECT_EQ(Destinations(AI_TASK_PATROL), (std::vector<std::pair<int32_t, int32_t>>{{9, 0}}));
    // Its neighbour gone, the other sector keeps its post.
    Set(threat, At(9, 0), 10.0);
    AIEmpMilPlanPatrols(agent);
    EXPECT_EQ(Destinations(AI_TASK_PATROL), (std::vector<std::pair<int32_t, int32_t>>{{9, 2}}));
}

TEST_F(EmpMilTest, RepairGoesToOwnYardsAndStarbases)
{
    Own(0, 1);   // (9, 2)
    Shipyard(1);
    Own(0, 2);   // (9, 4): a yard, but another race's base stands there
    Shipyard(2);
    Own(3, 4);   // (9, 8): a yard of a race that is no friend
    Shipyard(4);
    Starbases({{0, AI_ROLE_STARBASE, At(5, 5), 100.0, 100.0},
               {0, AI_ROLE_OUTPOST, At(2, 10), 100.0, 100.0},   // an outpost repairs nothing
               {3, AI_ROLE_STARBASE, At(9, 4), 100.0, 100.0}});
    AIEmpMilPlanRepair(agent);
    EXPECT_EQ(Destinations(AI_TASK_REPAIR), (std::vector<std::pair<int32_t, int32_t>>{{5, 5}, {9, 2}}));
    // A hostile force at the yard takes it off the list, and its task goes.
    War(1);
    Force(-50, 1, At(9, 2), {EVAL_CLASS_ARMED_FROM + 2}, 300);
    AIEmpMilPlanRepair(agent);
    EXPECT_EQ(Destinations(AI_TASK_REPAIR), (std::vector<std::pair<int32_t, int32_t>>{{5, 5}}));
}

TEST_F(EmpMilTest, OneHostileEmpireGetsTwoRaidsUntilBothAreGone)
{
    War(2);
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID), (std::vector<int32_t>{2, 2}));
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID).size(), 2u);
    AITaskDestroy(Tasks(AI_TASK_RAID).front()->id);
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID), (std::vector<int32_t>{2}));
    AITaskDestroy(Tasks(AI_TASK_RAID).front()->id);
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID), (std::vector<int32_t>{2, 2}));

    // With two hostile empires each gets one; peace drops that empire's, and
    // the one left, holding a task, gets no second.
    War(3);
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID), (std::vector<int32_t>{2, 2, 3}));
    Peace(2);
    AIEmpMilPlanRaids(agent);
    EXPECT_EQ(Targets(AI_TASK_RAID), (std::vector<int32_t>{3}));
}

TEST_F(EmpMilTest, HarassTasksFollowTheHostileTargets)
{
    AIEmpMilPlanHarass(agent);
    EXPECT_TRUE(Tasks(AI_TASK_HARASS).empty());
    War(1);
    War(4);
    AIEmpMilPlanHarass(agent);
    EXPECT_EQ(Targets(AI_TASK_HARASS), (std::vector<int32_t>{1, 4}));
    Peace(1);
    Peace(4);
    AIEmpMilPlanHarass(agent);
    EXPECT_TRUE(Tasks(AI_TASK_HARASS).empty());
}

TEST_F(EmpMilTest, InvasionsTakeTheBestSystemsAtWarAndDropTheRest)
{
    Own(0, 0);
    for (int16_t id : {2, 3, 4, 5}) {
        Own(2, id);
        GalaxyGetSystem(id)->inhabitants = 2;
        GalaxyGetSystem(id)->population = 0;
    }
    // Staging sectors: the nearer one scores higher (100 - 3 d + draw).
    GridMap_t *range = AIMapGetGrid(AIRangeMap(0));
    for (int16_t id : {2, 3, 4, 5}) {
        SectorPos_t at;
        SolarGetSectorPos(id, &at);
        GridMapSetClipped(range, (double)SectorIndex(9, 0), at.row, at.col);
    }
    // Not at war: no target.
    Meet(0, 2);
    AIEmpMilPlanInvasions(agent);
    EXPECT_TRUE(Tasks(AI_TASK_INVADE).empty());

    War(2);
    // Population lifts a far system above the near ones.
    GalaxyGetSystem(5)->population = 4000;   // (9, 10): 100 - 30 + 40
    AIEmpMilPlanInvasions(agent);
    const auto planned = Destinations(AI_TASK_INVADE);
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_TRUE(std::find(planned.begin(), planned.end(), std::make_pair(9, 10)) != planned.end());
    EXPECT_TRUE(std::find(planned.begin(), planned.end(), std::make_pair(9, 4)) != planned.end());

    // A gathering task scores 150 and stays first; peace drops every task.
    AITask_t *far = nullptr;
    for (AITask_t *task : Tasks(AI_TASK_INVADE))
        if (task->destination.col == 10)
            far = task;
    ASSERT_NE(far, nullptr);
    far->state = AI_TASK_STATE_GATHERING;
    EXPECT_EQ(AIEmpMilInvasionValue(agent, 5), 150.0);
    far->state = AI_TASK_STATE_NOT_READY;
    Peace(2);
    AIEmpMilPlanInvasions(agent);
    EXPECT_TRUE(Tasks(AI_TASK_INVADE).empty());
}

TEST_F(EmpMilTest, AttacksGoForHostileStarbasesInRange)
{
    War(1);
    GridMap_t *range = AIMapGetGrid(AIRangeMap(0));
    GridMapSetClipped(range, (double)SectorIndex(9, 0), 5, 5);
    GridMapSetClipped(range, (double)SectorIndex(9, 0), 2, 2);
    Starbases({{1, AI_ROLE_OUTPOST, At(5, 5), 100.0, 10.0},    // unfinished: full score
               {1, AI_ROLE_OUTPOST, At(2, 2), 100.0, 100.0},   // complete: halved
               {3, AI_ROLE_OUTPOST, At(7, 7), 100.0, 10.0}});  // not hostile
    EXPECT_GT(AIEmpMilAttackValue(agent, At(5, 5)), AIEmpMilAttackValue(agent, At(2, 2)));
    EXPECT_EQ(AIEmpMilAttackValue(agent, At(7, 7)), 0.0);
    EXPECT_EQ(AIEmpMilAttackValue(agent, At(4, 4)), 0.0);
    AIEmpMilPlanAttacks(agent);
    EXPECT_EQ(Destinations(AI_TASK_ATTACK), (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {5, 5}}));
    Peace(1);
    AIEmpMilPlanAttacks(agent);
    EXPECT_TRUE(Tasks(AI_TASK_ATTACK).empty());
}

TEST_F(EmpMilTest, AMonsterInAFriendsTerritoryIsAnAttackTarget)
{
    Meet(0, 2);
    Meet(2, 0);
    Relation(0, 2, EMPIRE_RELATION_ALLIANCE);
    ASSERT_EQ(AIDipEvalIsFriendly(0, 2), 1);
    const int32_t monster = 40;
    Force(-60, monster, At(4, 4), {AI_MILEVAL_MENACE_CLASS}, 400);
    SectorAddTaskForceId(SectorIndex(4, 4), -60);
    const struct {
        uint8_t territory;
        double value;
    } cases[] = {
        {1u << 2, 100.0},   // the friend's territory
        {1u << 0, 0.0},     // the agent's own: no such value
        {1u << 3, 0.0},     // a race that is no friend
        {0u, 0.0},
    };
    for (const auto &c : cases) {
        GalaxyGetSector(At(4, 4))->territoryMask = c.territory;
        EXPECT_EQ(AIEmpMilAttackValue(agent, At(4, 4)), c.value) << (int)c.territory;
    }
}

TEST_F(EmpMilTest, TerraformingImprovesTheFirstSystemWithCostLeft)
{
    Own(0, 0);
    Own(0, 1);
    Own(0, 2);
    Planets(0, {{1, 2, 0, 0}});
    Planets(1, {{1, 2, 0, 0}, {1, 2, 40, 0}});
    Planets(2, {{1, 2, 60, 0}});
    AIEmpMilPlanTerraform(agent);
    ASSERT_EQ(Tasks(AI_TASK_TERRAFORM).size(), 1u);
    EXPECT_EQ(AITerraformGetSystem(Tasks(AI_TASK_TERRAFORM).front()->id), 1);
    // One at a time.
    AIEmpMilPlanTerraform(agent);
    EXPECT_EQ(Tasks(AI_TASK_TERRAFORM).size(), 1u);
}

TEST_F(EmpMilTest, BasesGoToTheThreatenedSystemOfMostExpansionValue)
{
    Own(0, 1);
    Own(0, 2);
    Own(0, 3);
    Set(threat, At(9, 2), 25.0);
    Set(threat, At(9, 4), 25.0);
    Set(threat, At(9, 6), 5.0);    // calm: not a site (nor the home, system 0)
    Set(expansion, At(9, 2), 3.0);
    Set(expansion, At(9, 4), 7.0);
    Set(expansion, At(9, 6), 50.0);
    AIEmpMilPlanBases(agent);
    ASSERT_EQ(Tasks(AI_TASK_BUILD_BASE).size(), 1u);
    EXPECT_EQ(Destinations(AI_TASK_BUILD_BASE), (std::vector<std::pair<int32_t, int32_t>>{{9, 4}}));
    // At most one build-base task at a time.
    Set(expansion, At(9, 2), 70.0);
    AIEmpMilPlanBases(agent);
    EXPECT_EQ(Tasks(AI_TASK_BUILD_BASE).size(), 1u);
}

TEST_F(EmpMilTest, TrainingGoesToEveryOwnSystemWithTrainingGrounds)
{
    Own(0, 0);
    Own(0, 1);
    Own(0, 2);
    AIEmpMilPlanTraining(agent);
    EXPECT_TRUE(Tasks(AI_TASK_TRAIN).empty());
    // A training ground: the first structure of the table with benefit type 16.
    uint16_t ground = 0;
    StructureDef_t def{};
    while (ground < 400 && !(EdificeGet(ground, &def) && def.benefitType == 16))
        ground++;
    ASSERT_LT(ground, 400);
    Build(1, (StructureId)ground, 1);
    Build(2, (StructureId)ground, 1);
    ASSERT_TRUE(SolarHasStructureBenefit(1, 16));
    AIEmpMilPlanTraining(agent);
    AIEmpMilPlanTraining(agent);   // one task per system
    EXPECT_EQ(Destinations(AI_TASK_TRAIN), (std::vector<std::pair<int32_t, int32_t>>{{9, 2}, {9, 4}}));
}

TEST_F(EmpMilTest, WithoutColonyTargetsInReachOneRemoteColonyIsPlanned)
{
    Own(0, 0);   // (9, 0): the base site
    Set(colonyValue, At(9, 2), 5.0);
    Set(colonyValue, At(9, 4), 9.0);
    AITask_t *stale = AIColonizeTaskCreate(agent, 1);
    ASSERT_NE(stale, nullptr);
    const int16_t staleId = stale->id;

    // The race has no colony ship, so no target is in reach of one.
    EXPECT_EQ(AIEmpMilPlanColonies(agent), 0);
    AIEmpMilPlanRemoteColony(agent);
    const std::vector<AITask_t *> colonies = Tasks(AI_TASK_COLONIZE);
    ASSERT_EQ(colonies.size(), 1u);
    EXPECT_EQ(AITaskGet(staleId), nullptr);   // a colonize task whose target is not that colony
    const AITask_t *colony = colonies.front();
    int16_t expected = -1;
    double value = 0.0;
    ASSERT_EQ(AIEmpMilBestRemoteColonySite(agent, colonyValue, At(9, 0), &expected, &value), 1);
    EXPECT_EQ(((const AIColonizeData_t *)AITaskGetData(colony))->systemId, expected);
    EXPECT_GE(value, 9.0);
    // Its children: a terraform task (the system has no habitable planet yet)
    // and an outpost at the base site.
    ASSERT_EQ(colony->numChildren, 2);
    const AITask_t *terraform = AITaskGet(colony->children[0]);
    const AITask_t *base = AITaskGet(colony->children[1]);
    ASSERT_NE(terraform, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(terraform->type, AI_TASK_TERRAFORM);
    EXPECT_EQ(AITerraformGetSystem(terraform->id), expected);
    EXPECT_EQ(base->type, AI_TASK_BUILD_BASE);
    EXPECT_EQ(base->destination.row, 9);
    EXPECT_EQ(base->destination.col, 0);
    EXPECT_EQ(((const int32_t *)AITaskGetData(base))[1], AI_ROLE_OUTPOST);

    // The next turn keeps it and adds none.
    AIEmpMilPlanRemoteColony(agent);
    EXPECT_EQ(Tasks(AI_TASK_COLONIZE).size(), 1u);
}

TEST_F(EmpMilTest, TheTurnKeepsOneExploreTask)
{
    AIEmpMilRunTurn(agent);
    EXPECT_EQ(Tasks(AI_TASK_EXPLORE).size(), 1u);
    AIEmpMilRunTurn(agent);
    EXPECT_EQ(Tasks(AI_TASK_EXPLORE).size(), 1u);
    EXPECT_TRUE(EvalAsserts().empty());
}

class MinMilTest : public EmpMilTest {
protected:
    AIAgent_t *minor = nullptr;

    void SetUp() override
    {
        EmpMilTest::SetUp();
        minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
        ASSERT_NE(minor, nullptr);
    }

    void Personality(int32_t personality, int32_t explorer)
    {
        ASSERT_GE(minor->dataSize, 12u);
        std::memcpy((uint8_t *)minor->data + 4, &personality, 4);
        std::memcpy((uint8_t *)minor->data + 8, &explorer, 4);
    }

    std::vector<AITask_t *> MinorTasks(int32_t type) const
    {
        std::vector<AITask_t *> found;
        AIIdSnapshot_t ids = AIIdListSnapshot(minor->tasks);
        for (int32_t i = 0; i < ids.count; i++) {
            AITask_t *task = AITaskGet(ids.ids[i]);
            if (task != nullptr && task->type == type)
                found.push_back(task);
        }
        AIIdSnapshotFree(&ids);
        return found;
    }

    AIShipUnit_t *Unit(int16_t shipId, int32_t role)
    {
        Ship(shipId, (int16_t)(10 + role), ALIENS_MINOR_A);
        AIShipUnit_t *unit = AIUnitCreateShipUnit(shipId);
        if (unit != nullptr)
            AIAgentAddShipUnit(minor->id, shipId);
        return unit;
    }
};

TEST_F(MinMilTest, AnExplorerKeepsAnExploreTaskAndEveryRaceAPatrolAtHome)
{
    const struct {
        int32_t explorer;
        size_t explore;
    } cases[] = {{0, 0u}, {1, 1u}};
    for (const auto &c : cases) {
        for (AITask_t *task : MinorTasks(AI_TASK_EXPLORE))
            AITaskDestroy(task->id);
        Personality(0, c.explorer);
        AIMinMilEnsureExplore(minor);
        AIMinMilEnsureExplore(minor);
        EXPECT_EQ(MinorTasks(AI_TASK_EXPLORE).size(), c.explore) << c.explorer;
    }
    AIMinMilEnsurePatrol(minor);
    AIMinMilEnsurePatrol(minor);
    ASSERT_EQ(MinorTasks(AI_TASK_PATROL).size(), 1u);
    SectorPos_t home;
    SolarGetSectorPos(GAliens[ALIENS_MINOR_A].homeSystem, &home);
    EXPECT_EQ(MinorTasks(AI_TASK_PATROL).front()->destination.row, home.row);
    EXPECT_EQ(MinorTasks(AI_TASK_PATROL).front()->destination.col, home.col);
}

TEST_F(MinMilTest, TheAssignmentPassesOverBasesAndRoleEight)
{
    Personality(0, 0);
    AIMinMilEnsurePatrol(minor);
    AITask_t *patrol = MinorTasks(AI_TASK_PATROL).front();
    const int32_t roles[] = {0, 2, 5, 6, 7, 8, 9};
    for (int32_t i = 0; i < 7; i++)
        ASSERT_NE(Unit((int16_t)(200 + i), roles[i]), nullptr);
    AIMinMilAssignShips(minor);
    for (int32_t i = 0; i < 7; i++) {
        const bool passedOver = roles[i] >= 6 && roles[i] <= 8;
        EXPECT_EQ(AIUnitGetShipUnit((int16_t)(200 + i))->taskId == patrol->id, !passedOver) << roles[i];
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(MinMilTest, APeacefulRaceNeverRaids)
{
    Meet(ALIENS_MINOR_A, 1);
    GAliens[ALIENS_MINOR_A].treatyState[1] = ALIEN_TREATY_WAR;
    GridMapSetClipped(AIMapGetGrid(AIRangeMap(1)), (double)SectorIndex(9, 0), 9, 10);
    Own(1, 1);
    Personality(2, 0);
    AIMinMilPlanRaids(minor);
    EXPECT_TRUE(MinorTasks(AI_TASK_RAID).empty());
    EXPECT_TRUE(MinorTasks(AI_TASK_HARASS).empty());
}

TEST_F(MinMilTest, AHostileRaceRaidsAnEnemyItHatesUntilItsMoodTurns)
{
    Own(1, 1);
    Meet(ALIENS_MINOR_A, 1);
    GAliens[ALIENS_MINOR_A].treatyState[1] = ALIEN_TREATY_WAR;
    AIRelation_t *relation = Rel(minor, 1);
    if (relation == nullptr)
        relation = AIAgentCreateRelation(minor->id, 1);
    ASSERT_NE(relation, nullptr);
    relation->attitude = (int16_t)AIAgentAttitudeMidpoint(0);
    ASSERT_EQ(AIAgentGetAttitudeLevel(minor->id, 1), 0);
    Personality(0, 0);
    // Without combat ships the race harasses.
    AIMinMilPlanRaids(minor);
    ASSERT_EQ(MinorTasks(AI_TASK_HARASS).size(), 1u);
    EXPECT_EQ(AIEmpMilTaskTargetRace(MinorTasks(AI_TASK_HARASS).front()), 1);
    EXPECT_TRUE(MinorTasks(AI_TASK_RAID).empty());
    // While the mood holds the task stays and no other is made.
    AIMinMilPlanRaids(minor);
    EXPECT_EQ(MinorTasks(AI_TASK_HARASS).size(), 1u);
    EXPECT_EQ(AIMinMilShouldEndRaid(minor, MinorTasks(AI_TASK_HARASS).front()), 0);
    // A warmer attitude ends it, and that turn starts nothing new.
    relation->attitude = (int16_t)AIAgentAttitudeMidpoint(3);
    EXPECT_EQ(AIMinMilShouldEndRaid(minor, MinorTasks(AI_TASK_HARASS).front()), 1);
    AIMinMilPlanRaids(minor);
    EXPECT_TRUE(MinorTasks(AI_TASK_HARASS).empty());
    EXPECT_TRUE(MinorTasks(AI_TASK_RAID).empty());
}

TEST_F(MinMilTest, TheEndTestAssertsOnOtherTasks)
{
    AIMinMilEnsurePatrol(minor);
    EXPECT_EQ(AIMinMilShouldEndRaid(minor, MinorTasks(AI_TASK_PATROL).front()), 0);
    EXPECT_TRUE(Asserted("task->type == AI_TASK_TYPE_RAID || task->type == AI_TASK_TYPE_HARASS"));
}

}  // namespace
