// The colonize and terraform tasks on the evaluation suites' world: their
// creation, description, plan and strengths, readiness against a threat,
// the ships they take, the planet they terraform, the missions at the target,
// their end, and their data through a load.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aimileval.h"
#include "source/game/military/mission.h"
#include "source/game/planval.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/evalworld.h"

namespace {

#define COL_CLASS_COLONY 15   // role 5, unarmed
#define COL_CLASS_ESCORT 22   // role 2, beams 5
#define COL_TARGET 3          // the target system, in sector (9, 6)

// A ship of the agent exists here in three places: the ship record, the AI's ship unit and a
// working task force. WorkingForce makes and links all three, whereas Hostiles makes only the
// record and puts its id in a task's heap. Force and ship ids are chosen by hand, so they must not
// overlap within one test.
class ColonizeTest : public EvalWorld {
protected:
    SectorPos_t target{};

    void SetUp() override
    {
        EvalWorld::SetUp();
        SolarGetSectorPos(COL_TARGET, &target);
        // The description test compares whole strings, so its expected texts change with this
        // name.
        std::snprintf(GalaxyGetSystem(COL_TARGET)->name, SOLAR_NAME_SIZE, "Ossary");
    }

    // A working task force of the owner in the sector holding new ships of
    // the classes (ids from firstShip on); the agent's own ships get units.
    void WorkingForce(int16_t id, int32_t owner, SectorPos_t at, const std::vector<int16_t> &classes,
                      int16_t firstShip)
    {
        // Fills a local force first and hands it over last. The ASSERT inside needs a function
        // returning void, and when it fails it leaves only this helper, not the calling test.
        TaskForce_t force;
        ShipTaskForceInit(&force);
        force.taskForceId = id;
        force.owner = (uint16_t)owner;
        force.sectorPos = at;
        // Ship ids run on from firstShip, so three classes from 10 give ships 10, 11 and 12. The
        // link is made in both directions: the ship names its force and the force lists the ship.
        for (size_t i = 0; i < classes.size(); i++) {
            const int16_t shipId = (int16_t)(firstShip + i);
            Ship(shipId, classes[i], owner);
            ShipGet(shipId)->taskForce = id;
            force.ships[force.shipCount++] = shipId;
            // The agent under test plays empire 0. Ships of other empires get no unit because they
            // serve only as opponents.
            if (owner == 0) {
                ASSERT_NE(AIUnitCreateShipUnit(shipId), nullptr);
                AIAgentAddShipUnit(agent->id, shipId);
            }
        }
        // Must follow the loop, since the force's totals depend on the finished list of ships.
        ShipTaskForceRecalculate(&force);
        ShipWorkingTaskForceAdd(&force);
    }

    // The hostile ships of a task (made in the ship heap, empire 1's).
    static void Hostiles(AITask_t *task, int32_t count, int16_t firstShip)
    {
        for (int32_t i = 0; i < count; i++) {
            const int16_t shipId = (int16_t)(firstShip + i);
            Ship(shipId, COL_CLASS_ESCORT, 1);
            ASSERT_EQ(GHeapInsert(AIColonizeHostileShips(task), &shipId), GHEAP_SUCCESS);
        }
    }

    // The cast is unchecked: the task's data is untyped, so use this for colonize tasks and
    // Terraform for terraform tasks.
    static AIColonizeData_t *Colonize(AITask_t *task) { return (AIColonizeData_t *)AITaskGetData(task); }
    static AITerraformData_t *Terraform(AITask_t *task) { return (AITerraformData_t *)AITaskGetData(task); }

    // The raw capacity of one planet. The test of the terraform task's end divides it by 10 before
    // comparing it with the limit of 75.
    static int32_t Capacity(const TestPlanet &p)
    {
        return PlanetSpaceMaxPopulation(p.climate, p.size, p.bonusA, p.bonusB);
    }
};

TEST_F(ColonizeTest, TheTasksAreMadeForTheirSystem)
{
    AITask_t *colonize = AIColonizeTaskCreate(agent, COL_TARGET);
    ASSERT_NE(colonize, nullptr);
    EXPECT_EQ(colonize->type, AI_TASK_COLONIZE);
    EXPECT_EQ(colonize->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(colonize->preemptible, 1);
    EXPECT_TRUE(GalaxySectorPosEqual(colonize->destination, target));
    // A new colonize task asks for no ship yet; its plan raises this to 1. A terraform task asks
    // for its ship and 100 credits from the start.
    EXPECT_EQ(colonize->resources[6].numWanted, 0);
    EXPECT_EQ(Colonize(colonize)->task, colonize->id);
    EXPECT_EQ(Colonize(colonize)->systemId, COL_TARGET);
    ASSERT_NE(AIColonizeOwnShips(colonize), nullptr);
    ASSERT_NE(AIColonizeHostileShips(colonize), nullptr);
    // The two heaps must be separate, or the task's own ships would be counted among the hostile
    // ones.
    EXPECT_NE(AIColonizeOwnShips(colonize), AIColonizeHostileShips(colonize));
    EXPECT_EQ(GHeapGetSize(AIColonizeOwnShips(colonize)), 0);
    EXPECT_EQ(Colonize(colonize)->ownShips, 0u);
    EXPECT_EQ(Colonize(colonize)->hostileShips, 0u);

    AITask_t *terraform = AITerraformTaskCreate(agent, COL_TARGET, 1);
    ASSERT_NE(terraform, nullptr);
    EXPECT_EQ(terraform->type, AI_TASK_TERRAFORM);
    EXPECT_EQ(terraform->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(terraform->preemptible, 0);
    EXPECT_TRUE(GalaxySectorPosEqual(terraform->destination, target));
    EXPECT_EQ(terraform->resources[6].numWanted, 1);
    EXPECT_EQ(terraform->resources[6].numAssigned, 0);
    EXPECT_EQ(terraform->resources[AI_RESOURCE_CREDITS].numWanted, 100);
    EXPECT_EQ(terraform->resources[AI_RESOURCE_CREDITS].numAssigned, 0);
    EXPECT_EQ(Terraform(terraform)->improve, 1);
    EXPECT_EQ(AITerraformGetSystem(terraform->id), COL_TARGET);
    // The lookup takes any task id, so it has to reject a task of the other type rather than read
    // its data as terraform data.
    EXPECT_EQ(AITerraformGetSystem(colonize->id), INVALID_SOLAR_SYSTEM_ID);
    EXPECT_NE(AIColonizeOwnShips(terraform), nullptr);
    // Checked before the bad creation below, which records an assert on purpose.
    EXPECT_TRUE(EvalAsserts().empty());

    EXPECT_EQ(AIColonizeTaskCreate(agent, 99), nullptr);
    EXPECT_TRUE(Asserted("system != NULL"));

    // Destroying the tasks frees their heaps with them.
    const int16_t colonizeId = colonize->id;
    // The id was copied beforehand because the task pointer must not be read once the task is
    // destroyed.
    AITaskDestroy(colonizeId);
    AITaskDestroy(terraform->id);
    EXPECT_EQ(AITaskGet(colonizeId), nullptr);
}

TEST_F(ColonizeTest, TheDescriptionsNameTheSystem)
{
    char text[AI_COLONIZE_DESCRIBE_SIZE];
    AITaskDescribe(AIColonizeTaskCreate(agent, COL_TARGET), text);
    EXPECT_STREQ(text, "Colonize: system=Ossary");
    AITaskDescribe(AITerraformTaskCreate(agent, COL_TARGET, 1), text);
    EXPECT_STREQ(text, "Terraform: system=Ossary, improve=True");
    AITaskDescribe(AITerraformTaskCreate(agent, COL_TARGET, 0), text);
    EXPECT_STREQ(text, "Terraform: system=Ossary, improve=False");
    EXPECT_TRUE(EvalAsserts().empty());

    AITask_t *unset = AITerraformTaskCreate(agent, COL_TARGET, 0);
    // Overwrites the system after creation, because creation itself already refuses a system that
    // does not exist.
    Terraform(unset)->systemId = INVALID_SOLAR_SYSTEM_ID;
    AITaskDescribe(unset, text);
    EXPECT_TRUE(Asserted("terraformTask->systemId != INVALID_SOLAR_SYSTEM_ID"));
}

TEST_F(ColonizeTest, ThePlanWantsOneColonyShipAndMeasuresTheThreat)
{
    AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
    // The ship starts at (9, 0) while the target lies at (9, 6), so the rally point checked below
    // cannot be the ship's own sector by coincidence.
    WorkingForce(1, 0, At(9, 0), {COL_CLASS_COLONY}, 1);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    // Taking a ship only marks the strengths as out of date; the plan recomputes them and clears
    // the mark.
    EXPECT_EQ(Colonize(task)->strengthsStale, 1);
    AITaskPlan(task);
    // 0x3F sets bits 0 to 5, which takes in both the colony ship's role 5 and the escort's role 2.
    EXPECT_EQ(task->roleMask, 0x3Fu);
    EXPECT_EQ(task->resources[6].numWanted, 1);
    // The ship stands elsewhere: the rally point is the target itself.
    EXPECT_TRUE(GalaxySectorPosEqual(task->location, target));
    EXPECT_EQ(Colonize(task)->threatened, 0);
    EXPECT_EQ(Colonize(task)->strengthsStale, 0);
    EXPECT_EQ(GHeapGetSize(AIColonizeOwnShips(task)), 1);
    EXPECT_EQ(task->enemyStrength, 0.0);

    // An armed fleet of an empire at war stands at the target.
    Meet(0, 1);
    Meet(1, 0);
    Relation(0, 1, EMPIRE_RELATION_WAR);
    WorkingForce(2, 1, target, {COL_CLASS_ESCORT, COL_CLASS_ESCORT}, 20);
    Force(3, 1, target, {COL_CLASS_ESCORT, COL_CLASS_ESCORT}, 30);
    AITaskPlan(task);
    EXPECT_EQ(Colonize(task)->threatened, 1);
    // Needed beside the next check, which an empty heap would also satisfy with 0 on both sides.
    EXPECT_GT(task->enemyStrength, 0.0);
    // Compares with the heap's size rather than a fixed number: two ships found give 10, four give
    // 20.
    EXPECT_EQ(task->enemyStrength, 5.0 * GHeapGetSize(AIColonizeHostileShips(task)));
}

// The target's starbase adds to the enemy strength unless its owner is
// friendly to the agent (its own, or an ally); an unfinished one adds nothing.
TEST_F(ColonizeTest, TheTargetsStarbaseCountsUnlessFriendly)
{
    Meet(0, 2);
    Meet(2, 0);
    Relation(0, 2, EMPIRE_RELATION_ALLIANCE);
    struct Case {
        const char *name;
        int32_t owner;
        double built;
        double enemy;
    };
    // Two hostile ships make the base of 10. Only a finished starbase of a stranger adds its own
    // 5, giving 15; at 50 built it still adds nothing.
    const Case cases[] = {
        {"none", -1, 0.0, 10.0},
        {"a stranger's", 1, 100.0, 15.0},
        {"a stranger's, unfinished", 1, 50.0, 10.0},
        {"its own", 0, 100.0, 10.0},
        {"an ally's", 2, 100.0, 10.0},
    };
    for (const Case &c : cases) {
        AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
        // Clears the starbases and the sector's link, so that a starbase of the case before cannot
        // count in this one.
        Starbases({});
        GalaxyGetSector(target)->starBaseId = SECTOR_NONE;
        if (c.owner >= 0) {
            Starbases({{c.owner, AI_ROLE_STARBASE, target, 100.0, c.built}});
            // The escort's class gives the starbase a known strength of 5.
            ShipStarbaseGet(GalaxyGetSector(target)->starBaseId)->classId = COL_CLASS_ESCORT;
        }
        // The distance from the start of the table is the case's index, so the fourth case uses
        // ships 230 and 231. This keeps the ids of the cases apart.
        Hostiles(task, 2, (int16_t)(200 + 10 * (&c - cases)));
        AIColonizeUpdateStrengths(task);
        EXPECT_EQ(task->enemyStrength, c.enemy) << c.name;
        AITaskDestroy(task->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// A threatened task is not ready until its escorts bring the effective
// strength to three quarters of the enemy's (four hostile ships of strength 5).
TEST_F(ColonizeTest, AThreatenedTargetWaitsForEscorts)
{
    struct Case {
        int32_t escorts;
        int32_t threatened;
        int32_t ready;
    };
    // Four hostile ships make 20, and three quarters of that is 15. Two escorts bring 10 and the
    // task waits; three bring exactly 15, which is enough. The first case is ready with strength
    // 0, because the escort rule applies only when the task is threatened.
    const Case cases[] = {
        {0, 0, 1}, {0, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 1},
    };
    // These run on through all cases, since the ships and forces of earlier cases stay in the
    // world.
    int16_t nextShip = 100;
    int16_t nextForce = 10;
    for (const Case &c : cases) {
        AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
        // No plan runs in this test, so the rally point and, further down, the threat are set by
        // hand.
        task->location = target;
        WorkingForce(nextForce, 0, target, {COL_CLASS_COLONY}, nextShip);
        ASSERT_EQ(AITaskAssignShip(task, nextShip), 1);
        nextShip++;
        nextForce++;
        for (int32_t e = 0; e < c.escorts; e++) {
            WorkingForce(nextForce++, 0, target, {COL_CLASS_ESCORT}, nextShip);
            ASSERT_EQ(AITaskAssignShip(task, nextShip++), 1);
        }
        Hostiles(task, 4, nextShip);
        nextShip += 4;
        Colonize(task)->threatened = c.threatened;
        EXPECT_EQ(AITaskIsReady(task), c.ready) << c.escorts << " escorts, threatened " << c.threatened;
        // No update is called here. Assigning ships left the strengths stale, and the readiness
        // check itself brings them up to date.
        EXPECT_EQ(task->enemyStrength, 20.0);
        // The colony ship is unarmed and adds nothing, so the strength is 5 for each escort.
        EXPECT_EQ(task->effectiveStrength, 5.0 * c.escorts);
    }
    // Without a colony ship the task is never ready.
    AITask_t *empty = AIColonizeTaskCreate(agent, COL_TARGET);
    // This task is not threatened either, so the lack of a colony ship alone holds it back.
    EXPECT_EQ(AITaskIsReady(empty), 0);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ColonizeTest, ASecondColonyShipAndSurplusEscortsAreRefused)
{
    AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
    AITaskSetPriority(task->id, 5);
    task->location = target;
    WorkingForce(1, 0, target, {COL_CLASS_COLONY, COL_CLASS_COLONY}, 1);
    WorkingForce(2, 0, target, {COL_CLASS_ESCORT, COL_CLASS_ESCORT, COL_CLASS_ESCORT}, 10);
    Hostiles(task, 2, 50);
    // Filling the heap by hand does not mark the strengths stale, so the test does it; otherwise
    // the evaluation could use values from before the two hostile ships.
    Colonize(task)->strengthsStale = 1;

    // The first colony ship and an escort are wanted at the root priority x 10.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 1), 50.0);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 10), 50.0);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    // A value of -1 means the ship is refused. The one place for a colony ship is taken by ship 1.
    EXPECT_EQ(AITaskEvaluateShip(task, 2), -1.0);
    // Its own ship is worth 30 more.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 1), 80.0);

    ASSERT_EQ(AITaskAssignShip(task, 10), 1);
    // One escort gives 5 against 10, so a second is still wanted at the full value.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 11), 50.0);
    ASSERT_EQ(AITaskAssignShip(task, 11), 1);
    // The effective strength (10) reaches the enemy's (10).
    EXPECT_EQ(AITaskEvaluateShip(task, 12), -1.0);
    // The limit on escorts applies to new ships only: ship 11 keeps 50 + 30 even though the
    // strength is already reached.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 11), 80.0);

    // A ship held before this turn's allocation keeps its bonus.
    AITaskReleaseShip(task, 11);
    // The release removes the ship from the task, so only this field still ties it to the task and
    // earns the 30.
    AIUnitGetShipUnit(11)->previousTask = task->id;
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 11), 80.0);

    // An assembled task takes no ship that was not its own before.
    task->state = AI_TASK_STATE_ASSEMBLED;
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 11), 80.0);
    // With ship 11 released the strength is back at 5 of 10, which leaves room for an escort. Ship
    // 12 is refused because of the task's state.
    EXPECT_EQ(AITaskEvaluateShip(task, 12), -1.0);
    EXPECT_TRUE(EvalAsserts().empty());

    // A ship whose route fails: no task force.
    Ship(90, COL_CLASS_COLONY, 0);
    ASSERT_NE(AIUnitCreateShipUnit(90), nullptr);
    task->state = AI_TASK_STATE_NOT_READY;
    // Opens the place for a colony ship again, so the refusal below cannot come from the task
    // already having one.
    AITaskReleaseShip(task, 1);
    EXPECT_EQ(AITaskEvaluateShip(task, 90), -1.0);
}

// The terraform value: 9 for a system that fills at once, down to 0 at 50
// turns of growth.
TEST_F(ColonizeTest, ATerraformShipIsWorthMoreWhereTheSystemFillsSooner)
{
    // The third number is the remaining need for terraforming and the fourth the progress. Only
    // the first planet, with no need left, adds to the maximum population.
    Planets(COL_TARGET, {{4, 2, 0, 0}, {1, 1, 40, 0}});
    const int32_t maxPopulation = (int32_t)SolarGetMaxPopulation(COL_TARGET);
    // Keeps the population in the case with 50 missing above zero, and makes the last case, an
    // empty system, need more than 50 turns.
    ASSERT_GT(maxPopulation, 50);
    struct Case {
        int32_t missing;   // maximum population less population
        int16_t growth;
        double value;
    };
    // The turns are the missing population divided by growth, and each costs 9/50. With 20 missing
    // and growth 2 that is 10 turns: 9 - 1.8 = 7.2. Growth of 0 or below counts as 1, so 20 turns
    // give 5.4. Beyond 50 turns the value stays at 0 and does not go negative.
    const Case cases[] = {
        {0, 3, 9.0}, {20, 2, 9.0 - 10 * 9.0 / 50}, {20, 0, 9.0 - 20 * 9.0 / 50}, {20, -4, 9.0 - 20 * 9.0 / 50},
        {50, 1, 0.0}, {maxPopulation, 1, 0.0},
    };
    AITask_t *task = AITerraformTaskCreate(agent, COL_TARGET, 0);
    task->location = target;
    WorkingForce(1, 0, target, {COL_CLASS_COLONY}, 1);
    SolarSystem_t *system = GalaxyGetSystem(COL_TARGET);
    for (const Case &c : cases) {
        system->population = (uint32_t)(maxPopulation - c.missing);
        system->output[SOLAR_MODE_PROJECTION].growth = c.growth;
        EXPECT_NEAR(AITaskEvaluateShip(task, 1), c.value, 1e-9) << c.missing << " " << c.growth;
    }
    Planets(COL_TARGET, {{1, 1, 40, 0}});
    ASSERT_EQ(SolarGetMaxPopulation(COL_TARGET), 0u);
    // Nothing can live in the system yet, so it is worth 0 and does not count as one that is
    // already full.
    EXPECT_EQ(AITaskEvaluateShip(task, 1), 0.0);
}

TEST_F(ColonizeTest, ThePlanetInProgressIsTerraformedFirst)
{
    const TestPlanet small{1, 0, 30, 0};
    const TestPlanet large{1, 2, 30, 0};
    // The cases below choose by capacity, so they mean something only if the two sizes really
    // differ in it.
    ASSERT_LT(Capacity(small), Capacity(large));
    struct Case {
        const char *name;
        std::vector<TestPlanet> planets;
        int32_t threatened;
        int32_t planet;
    };
    // A planet in progress wins over a larger untouched one, and in the first case over one with
    // more progress (7 against 5). With none in progress the largest is taken, or the smallest
    // under threat. A planet whose need is 0 is passed over even with progress 9 recorded.
    const Case cases[] = {
        {"in progress", {large, {1, 0, 30, 5}, {1, 1, 30, 7}}, 0, 1},
        {"in progress, threatened", {small, {1, 2, 30, 5}}, 1, 1},
        {"largest", {small, large, {0, 0, 0, 0}}, 0, 1},
        {"smallest when threatened", {large, small, {0, 0, 0, 0}}, 1, 1},
        {"first of equals", {large, large}, 0, 0},
        {"a habitable planet is never chosen", {{1, 2, 0, 9}, small}, 0, 1},
        {"none", {{1, 2, 0, 0}}, 0, AI_TERRAFORM_NO_PLANET},
        {"no planets", {}, 0, AI_TERRAFORM_NO_PLANET},
    };
    AITask_t *task = AITerraformTaskCreate(agent, COL_TARGET, 1);
    for (const Case &c : cases) {
        Planets(COL_TARGET, c.planets);
        Terraform(task)->threatened = c.threatened;
        EXPECT_EQ(AITerraformChoosePlanet(task), c.planet) << c.name;
    }
}

TEST_F(ColonizeTest, AtTheTargetTheColonyShipsGetTheirMissionAndTheOthersStand)
{
    // Planet 1 is the smaller one but has progress 4, so the terraform mission must name it rather
    // than the larger planet 0.
    Planets(COL_TARGET, {{1, 2, 30, 0}, {1, 0, 30, 4}});
    for (int32_t type : {AI_TASK_COLONIZE, AI_TASK_TERRAFORM}) {
        AITask_t *task =
            type == AI_TASK_COLONIZE ? AIColonizeTaskCreate(agent, COL_TARGET) : AITerraformTaskCreate(agent, COL_TARGET, 0);
        // Each type gets its own block of ids. Force and ship share a number here because each
        // force holds one ship.
        const int16_t base = (int16_t)(type * 100);
        WorkingForce(base, 0, target, {COL_CLASS_COLONY}, base);
        WorkingForce((int16_t)(base + 1), 0, target, {COL_CLASS_ESCORT}, (int16_t)(base + 1));
        WorkingForce((int16_t)(base + 2), 0, At(9, 0), {COL_CLASS_COLONY}, (int16_t)(base + 2));
        // Assigning does not apply the refusals of the evaluation, so a task can hold two colony
        // ships here: one at the target and one still away.
        for (int16_t s = base; s < base + 3; s++)
            ASSERT_EQ(AITaskAssignShip(task, s), 1);
        if (type == AI_TASK_COLONIZE)
            AIColonizeArrive(task);
        else
            AITerraformArrive(task);
        const TaskForce_t *colony = ShipTaskForceFind(base, 1);
        EXPECT_EQ(colony->mission, type == AI_TASK_COLONIZE ? MISSION_COLONIZE : MISSION_TERRAFORM) << type;
        if (type == AI_TASK_TERRAFORM) {
            // The mission data of a terraform mission is the index of the planet chosen.
            EXPECT_EQ(colony->missionData, 1);
        }
        // The escort at the target also gets an order on arrival, so it does not keep its old
        // mission.
        EXPECT_EQ(ShipTaskForceFind(base + 1, 1)->mission, TF_MISSION_ENGAGE) << type;
        EXPECT_NE(ShipTaskForceFind(base + 2, 1)->mission, MISSION_COLONIZE) << type;
        EXPECT_NE(ShipTaskForceFind(base + 2, 1)->mission, MISSION_TERRAFORM) << type;
    }
    // Nothing left to terraform: the colony ship gets no mission.
    Planets(COL_TARGET, {{1, 2, 0, 0}});
    AITask_t *task = AITerraformTaskCreate(agent, COL_TARGET, 0);
    WorkingForce(7, 0, target, {COL_CLASS_COLONY}, 70);
    ASSERT_EQ(AITaskAssignShip(task, 70), 1);
    // Remembers the mission held before, so the test does not depend on which mission a new force
    // starts with.
    const int32_t before = ShipTaskForceFind(7, 1)->mission;
    AITerraformArrive(task);
    EXPECT_EQ(ShipTaskForceFind(7, 1)->mission, before);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ColonizeTest, AnAssembledTaskMovesToTheTargetThenGivesTheMission)
{
    AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
    // The rally point is where the ship already stands, so one execution is enough to assemble the
    // task.
    task->location = At(9, 0);
    WorkingForce(1, 0, At(9, 0), {COL_CLASS_COLONY}, 1);
    ShipTaskForceFind(1, 1)->speed = 2.0;
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    const TaskForce_t *force = AIUnitShipTaskForce(1);
    ASSERT_NE(force, nullptr);
    // On its way: a path and the standby mission towards the target.
    EXPECT_NE(force->path, 0);
    EXPECT_EQ(force->mission, TF_MISSION_STANDBY);
    // The standby mission stores its destination as a single sector index made from row and
    // column.
    EXPECT_EQ(force->missionData, SectorIndex(target.row, target.col));

    // Arrived: the colonize mission.
    AIUnitShipTaskForce(1)->sectorPos = target;
    // No turn is played: the force was put at the target by hand, and the still assembled task
    // notices the arrival on this second execution.
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, MISSION_COLONIZE);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ColonizeTest, AGatheringTaskGivesTheMissionWhenItRalliesAtTheTarget)
{
    AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
    task->location = target;
    WorkingForce(1, 0, target, {COL_CLASS_COLONY}, 1);
    // This escort is away from the rally point, which keeps the task gathering instead of
    // assembled.
    WorkingForce(2, 0, At(9, 0), {COL_CLASS_ESCORT}, 2);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    ASSERT_EQ(AITaskAssignShip(task, 2), 1);
    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_GATHERING);
    // The colony ship does not wait for the escort still under way, since the rally point is the
    // target itself.
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, MISSION_COLONIZE);
    EXPECT_NE(AIUnitShipTaskForce(2)->path, 0);

    // A task that is not ready does nothing.
    AITask_t *idle = AIColonizeTaskCreate(agent, COL_TARGET);
    AITaskExecute(idle);
    EXPECT_EQ(idle->state, AI_TASK_STATE_NOT_READY);
}

// A colonize task ends once anyone holds or lives in its target, or the
// target's sector is closed to the agent.
TEST_F(ColonizeTest, AColonizeTaskEndsWhenTheTargetIsTaken)
{
    struct Case {
        const char *name;
        uint8_t owner;
        uint16_t inhabitants;
        uint8_t territory;   // empires claiming the sector
        int32_t finished;
    };
    // Owner and inhabitants are separate: a minor race (7) lives in a system without an owner, and
    // that is enough to end the task. The territory is one bit for each empire, so bit 0 is the
    // agent's own claim and does no harm, while bit 2 closes the sector.
    const Case cases[] = {
        {"free", SOLAR_OWNER_NONE, SOLAR_INHABITANTS_NONE, 0, 0},
        {"own territory", SOLAR_OWNER_NONE, SOLAR_INHABITANTS_NONE, 1u << 0, 0},
        {"colonized by the agent", 0, 0, 0, 1},
        {"colonized by another empire", 2, 2, 0, 1},
        {"settled by a minor race", SOLAR_OWNER_NONE, 7, 0, 1},
        {"in another empire's territory", SOLAR_OWNER_NONE, SOLAR_INHABITANTS_NONE, 1u << 2, 1},
    };
    AITask_t *task = AIColonizeTaskCreate(agent, COL_TARGET);
    for (const Case &c : cases) {
        SolarSystem_t *system = GalaxyGetSystem(COL_TARGET);
        system->owner = c.owner;
        system->inhabitants = c.inhabitants;
        GalaxyGetSector(target)->territoryMask = c.territory;
        EXPECT_EQ(AITaskIsFinished(task), c.finished) << c.name;
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// A terraform task improving a system ends when nothing is left to
// terraform; one making a system colonizable ends at its first habitable
// planet when the system is large (maximum population 75 or more) or
// threatened, else when every planet is terraformed.
TEST_F(ColonizeTest, ATerraformTaskEndsWhenItsSystemIsDone)
{
    const TestPlanet needs{1, 1, 40, 0};
    // It needs no terraforming either, yet must not count as habitable; a need of 0 alone does not
    // decide that.
    const TestPlanet gasGiant{3, 2, 0, 0};
    const TestPlanet smallHabitable{0, 0, 0, 0};
    TestPlanet largeHabitable{4, 2, 0, 0};
    // These two checks hold the sample planets on either side of the limit of 75, which the cases
    // for small and large systems rely on.
    ASSERT_LT(Capacity(smallHabitable) / 10, 75);
    ASSERT_GE(Capacity(largeHabitable) / 10, 75);
    struct Case {
        const char *name;
        int32_t improve;
        std::vector<TestPlanet> planets;
        int32_t threatened;
        uint8_t owner;
        uint16_t inhabitants;
        int32_t finished;
    };
    const uint8_t free = SOLAR_OWNER_NONE;
    const uint16_t none = SOLAR_INHABITANTS_NONE;
    // Cases that differ in one thing belong together: the small system with a planet left goes on
    // at peace and stops under threat. The same planet left over does not keep a large system
    // going, even without a threat.
    const Case cases[] = {
        {"improve, a planet left", 1, {smallHabitable, needs}, 0, 0, 0, 0},
        {"improve, all done", 1, {smallHabitable, largeHabitable}, 0, 0, 0, 1},
        {"improve, another empire's now", 1, {needs}, 0, 2, 2, 1},
        {"small system continues", 0, {smallHabitable, needs}, 0, free, none, 0},
        {"small system, all done", 0, {smallHabitable}, 0, free, none, 1},
        {"small system threatened stops", 0, {smallHabitable, needs}, 1, free, none, 1},
        {"large system stops at its first habitable planet", 0, {largeHabitable, needs}, 0, free, none, 1},
        {"a gas giant is not a habitable planet", 0, {gasGiant, needs}, 1, free, none, 0},
        {"nothing habitable yet", 0, {needs, needs}, 1, free, none, 0},
        {"settled by a minor race", 0, {needs}, 0, free, 7, 1},
    };
    // Both tasks are reused, so the answer must follow the system's present state: the gas giant
    // case expects 0 after three cases that expected 1.
    AITask_t *improve = AITerraformTaskCreate(agent, COL_TARGET, 1);
    AITask_t *settle = AITerraformTaskCreate(agent, COL_TARGET, 0);
    for (const Case &c : cases) {
        Planets(COL_TARGET, c.planets);
        SolarSystem_t *system = GalaxyGetSystem(COL_TARGET);
        system->owner = c.owner;
        system->inhabitants = c.inhabitants;
        AITask_t *task = c.improve ? improve : settle;
        Terraform(task)->threatened = c.threatened;
        EXPECT_EQ(AITaskIsFinished(task), c.finished) << c.name;
    }
    // A sector closed to the agent ends it too.
    Planets(COL_TARGET, {needs});
    GalaxyGetSystem(COL_TARGET)->owner = free;
    GalaxyGetSystem(COL_TARGET)->inhabitants = none;
    Terraform(settle)->threatened = 0;
    // Shows that the task is still open here, so the claim of empire 3 set next is the only reason
    // for its end.
    EXPECT_EQ(AITaskIsFinished(settle), 0);
    GalaxyGetSector(target)->territoryMask = 1u << 3;
    EXPECT_EQ(AITaskIsFinished(settle), 1);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ColonizeTest, SavedDataIsCheckedAndTheHeapsMadeAnewAtLoad)
{
    struct Case {
        const char *name;
        int32_t type;
        int16_t systemId;
        uint32_t improve;
        int32_t accepted;
    };
    // The galaxy of this test has no system 6, so that is the first id refused, while 0 is valid.
    // The improve flag is stored in 32 bits but accepted only as 0 or 1.
    const Case cases[] = {
        {"colonize", AI_TASK_COLONIZE, COL_TARGET, 0, 1},
        {"colonize, no system", AI_TASK_COLONIZE, -1, 0, 0},
        {"colonize, past the galaxy", AI_TASK_COLONIZE, 6, 0, 0},
        {"terraform", AI_TASK_TERRAFORM, 0, 1, 1},
        {"terraform, no system", AI_TASK_TERRAFORM, 300, 0, 0},
        {"terraform, improve 2", AI_TASK_TERRAFORM, 0, 2, 0},
    };
    for (const Case &c : cases) {
        // Builds the bytes as they stand in a save, little-endian at the offsets of the struct,
        // with everything not under test left at zero.
        std::vector<uint8_t> data(c.type == AI_TASK_COLONIZE ? AI_COLONIZE_DATA_SIZE : AI_TERRAFORM_DATA_SIZE, 0);
        if (c.type == AI_TASK_COLONIZE) {
            LeWrite16(data.data() + offsetof(AIColonizeData_t, systemId), (uint16_t)c.systemId);
        } else {
            LeWrite32(data.data() + offsetof(AITerraformData_t, improve), c.improve);
            LeWrite16(data.data() + offsetof(AITerraformData_t, systemId), (uint16_t)c.systemId);
        }
        EXPECT_EQ(AITaskCheckTypeData(c.type, data.data(), (uint32_t)data.size()), c.accepted) << c.name;
    }

    // A save and a load: the tasks come back with their data and new heaps.
    AITask_t *colonize = AIColonizeTaskCreate(agent, COL_TARGET);
    // Uses another system than the colonize task, so that data swapped between the two tasks would
    // show after the load.
    AITask_t *terraform = AITerraformTaskCreate(agent, 2, 1);
    const int16_t colonizeId = colonize->id;
    const int16_t terraformId = terraform->id;
    // Gives the heap contents before the save, so that finding it empty after the load proves it
    // was made anew.
    Hostiles(colonize, 2, 40);
    const std::string path = "colonize_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    // Looks the tasks up again by id, because the load replaces them and the old pointers must not
    // be used.
    colonize = AITaskGet(colonizeId);
    terraform = AITaskGet(terraformId);
    ASSERT_NE(colonize, nullptr);
    ASSERT_NE(terraform, nullptr);
    EXPECT_EQ(Colonize(colonize)->task, colonizeId);
    EXPECT_EQ(Colonize(colonize)->systemId, COL_TARGET);
    EXPECT_EQ(Terraform(terraform)->systemId, 2);
    EXPECT_EQ(Terraform(terraform)->improve, 1);
    ASSERT_NE(AIColonizeHostileShips(colonize), nullptr);
    EXPECT_EQ(GHeapGetSize(AIColonizeHostileShips(colonize)), 0);
    EXPECT_NE(AIColonizeOwnShips(terraform), nullptr);

    // The same file with the colonize task's system damaged: refused as a
    // damaged task, the running AI kept.
    AISaveBlocks_t blocks = AISaveFileBlocks(path.c_str());
    int32_t damaged = 0;
    for (auto &block : blocks) {
        // A search that may match only at position 0 tests for the prefix. The size then leaves
        // records with colonize data, and the type stored at byte 4 settles it.
        if (block.first.rfind("AITask", 0) != 0 || block.second.size() != AI_TASK_RECORD_SIZE + AI_COLONIZE_DATA_SIZE)
            continue;
        if (LeRead32(block.second.data() + 4) != AI_TASK_COLONIZE)
            continue;
        // 0x7000 is 28672, far past the last system, so the check of the task's data must refuse
        // it.
        LeWrite16(block.second.data() + AI_TASK_RECORD_SIZE + offsetof(AIColonizeData_t, systemId), 0x7000);
        damaged++;
    }
    // Exactly one block may be changed; with none, the load below would be tested on an undamaged
    // file.
    ASSERT_EQ(damaged, 1);
    std::remove(path.c_str());
    ASSERT_EQ(ArcOpen(path.c_str(), "wb"), 1);
    // Writes every block back in its old order, so the file differs from the first only in the
    // changed id. An empty block is passed as null with size 0.
    for (const auto &block : blocks)
        ASSERT_GE(ArcWriteBlock(block.second.empty() ? nullptr : block.second.data(), block.first.c_str(),
                                (int32_t)block.second.size()),
                  0);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
    EXPECT_EQ(AISaveFileRead(path.c_str()), 0);
    EXPECT_EQ(AILoadGetDamage(), AI_LOAD_TASK);
    // Compares the pointer itself: the refused load must leave the running task in place, not
    // rebuild an equal one.
    EXPECT_EQ(AITaskGet(colonizeId), colonize);
    EXPECT_EQ(Colonize(colonize)->systemId, COL_TARGET);
    std::remove(path.c_str());
}

}  // namespace
