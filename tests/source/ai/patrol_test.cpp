// The patrol, attack, repair and train tasks on the evaluation suites' world:
// a patrol that finds an intruder near its post, chases it or holds when
// outmatched; an attack that ends when no hostile starbase is left; repair
// and train tasks that gather their ships at the site; their descriptions and
// their saved data through a load.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aipatrol.h"
#include "source/game/building/edifformat.h"
#include "source/game/map/gridmap.h"
#include "source/game/military/mission.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/evalworld.h"

namespace {

#define PAT_CLASS_WAR 22       // role 2, beams 5, strength 22
#define PAT_CLASS_MENACE 115   // the monster class whose presence is a menace
#define PAT_TRAINING 45        // a structure of the crew-training benefit
#define PAT_HOME 0             // the agent's system, in sector (9, 0)
#define PAT_OTHER 2            // a system in sector (9, 4)

class PatrolTest : public EvalWorld {
protected:
    SectorPos_t home{};
    SectorPos_t other{};
    int16_t nextShip = 100;
    int16_t nextForce = 10;

    void SetUp() override
    {
        EvalWorld::SetUp();
        SolarGetSectorPos(PAT_HOME, &home);
        SolarGetSectorPos(PAT_OTHER, &other);
        Own(0, PAT_HOME);
        GalaxyGetSystem(PAT_HOME)->inhabitants = 0;
        // Empire 1 is at war with the agent's.
        Meet(0, 1);
        Meet(1, 0);
        Relation(0, 1, EMPIRE_RELATION_WAR);
    }

    // count new ships of the agent in one new working task force in the
    // sector, each with its unit and given to the task when there is one;
    // the first ship's id.
    int16_t Ships(AITask_t *task, SectorPos_t at, int32_t count, int16_t classId = PAT_CLASS_WAR)
    {
        TaskForce_t force;
        ShipTaskForceInit(&force);
        force.taskForceId = nextForce++;
        force.owner = 0;
        force.sectorPos = at;
        force.speed = 2.0;
        const int16_t first = nextShip;
        for (int32_t i = 0; i < count; i++) {
            const int16_t shipId = nextShip++;
            Ship(shipId, classId, 0);
            ShipGet(shipId)->taskForce = force.taskForceId;
            force.ships[force.shipCount++] = shipId;
            EXPECT_NE(AIUnitCreateShipUnit(shipId), nullptr);
            AIAgentAddShipUnit(agent->id, shipId);
        }
        ShipTaskForceRecalculate(&force);
        ShipWorkingTaskForceAdd(&force);
        for (int32_t i = 0; task != nullptr && i < count; i++)
            EXPECT_EQ(AITaskAssignShip(task, (int16_t)(first + i)), 1);
        return first;
    }

    // A real task force of the owner in the sector with count ships of the class.
    void Enemy(int32_t owner, SectorPos_t at, int32_t count, int16_t classId = PAT_CLASS_WAR)
    {
        Force(nextForce++, owner, at, std::vector<int16_t>((size_t)count, classId), nextShip);
        nextShip = (int16_t)(nextShip + count);
    }

    // A patrol at the post holding count warships there, assembled.
    AITask_t *Patrol(SectorPos_t post, int32_t count)
    {
        AITask_t *task = AIPatrolTaskCreate(agent, post);
        EXPECT_NE(task, nullptr);
        task->location = post;
        if (count > 0)
            Ships(task, post, count);
        task->state = AI_TASK_STATE_ASSEMBLED;
        return task;
    }

    static AIPatrolData_t *Data(AITask_t *task) { return (AIPatrolData_t *)AITaskGetData(task); }

    static void Territory(SectorPos_t at, uint8_t mask) { GalaxyGetSector(at)->territoryMask = mask; }
};

TEST_F(PatrolTest, TheTasksAreMadeWithTheirSites)
{
    AITask_t *patrol = AIPatrolTaskCreate(agent, other);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->type, AI_TASK_PATROL);
    EXPECT_EQ(patrol->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_TRUE(GalaxySectorPosEqual(patrol->destination, other));
    EXPECT_EQ(Data(patrol)->task, patrol->id);
    EXPECT_EQ(Data(patrol)->intruder, 0);
    EXPECT_EQ(Data(patrol)->intruderPos.row, -1);
    EXPECT_EQ(Data(patrol)->intruderPos.col, -1);
    EXPECT_EQ(Data(patrol)->intercept, 0);
    EXPECT_EQ(Data(patrol)->outmatched, 0);
    EXPECT_EQ(AIPatrolIsEngaged(patrol), 0);
    EXPECT_NE(AIPatrolOwnShips(patrol), nullptr);
    EXPECT_NE(AIPatrolOwnShips(patrol), AIPatrolHostileShips(patrol));

    AITask_t *attack = AIAttackTaskCreate(agent, other);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->preemptible, 1);
    EXPECT_TRUE(GalaxySectorPosEqual(attack->destination, other));
    EXPECT_NE(AIPatrolHostileShips(attack), nullptr);

    AITask_t *repair = AIRepairTaskCreate(agent, home);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(GalaxySectorPosEqual(repair->location, home));
    EXPECT_TRUE(GalaxySectorPosEqual(repair->destination, home));
    EXPECT_EQ(AIPatrolOwnShips(repair), nullptr);

    AITask_t *train = AITrainTaskCreate(agent, PAT_OTHER);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(AITrainGetSystem(train), PAT_OTHER);
    EXPECT_EQ(AITrainGetSystem(repair), INVALID_SOLAR_SYSTEM_ID);
    EXPECT_TRUE(GalaxySectorPosEqual(train->location, other));
    EXPECT_TRUE(GalaxySectorPosEqual(train->destination, other));
    EXPECT_TRUE(EvalAsserts().empty());

    EXPECT_EQ(AITrainTaskCreate(agent, 99), nullptr);
    EXPECT_TRUE(Asserted("system != NULL"));
}

TEST_F(PatrolTest, TheDescriptionsNameTheSite)
{
    std::snprintf(GalaxyGetSystem(PAT_OTHER)->name, SOLAR_NAME_SIZE, "Quellmar");
    struct Case {
        AITask_t *task;
        const char *text;
    };
    const Case cases[] = {
        {AIPatrolTaskCreate(agent, At(3, 7)), "Patrol sector=3,7"},
        {AIAttackTaskCreate(agent, At(5, 2)), "Attack: target=5,2"},
        {AIRepairTaskCreate(agent, home), "Repair: target=9,0"},
        {AITrainTaskCreate(agent, PAT_OTHER), "Train: target=Quellmar"},
    };
    for (const Case &c : cases) {
        char text[AI_PATROL_DESCRIBE_SIZE] = {};
        AITaskDescribe(c.task, text);
        EXPECT_STREQ(text, c.text);
    }
}

// An intruder counts in the agent's territory, or in an unclaimed sector
// where the agent's empire is among those of the highest influence; the
// strongest hostile presence within two sectors of the post is chosen.
TEST_F(PatrolTest, TheIntruderIsTheStrongestHostilePresenceTheAgentGuards)
{
    struct Case {
        const char *name;
        uint8_t territory;   // of the intruder's sector
        double ownInfluence;
        double otherInfluence;
        int32_t found;
    };
    const Case cases[] = {
        {"own territory", 1u << 0, 0.0, 0.0, 1},
        {"shared territory", (1u << 0) | (1u << 2), 0.0, 0.0, 1},
        {"another's territory", 1u << 2, 9.0, 0.0, 0},
        {"unclaimed, own influence leads", 0, 9.0, 4.0, 1},
        {"unclaimed, influence shared", 0, 6.0, 6.0, 1},
        {"unclaimed, another's influence leads", 0, 4.0, 9.0, 0},
        {"unclaimed, no influence", 0, 0.0, 0.0, 0},
    };
    const SectorPos_t post = At(5, 6);
    const SectorPos_t near = At(6, 7);
    Enemy(1, near, 1);
    for (const Case &c : cases) {
        Territory(near, c.territory);
        ASSERT_NE(AIMapGetGrid(AIInfluencePrev(0)), nullptr);
        ASSERT_NE(AIMapGetGrid(AIInfluencePrev(2)), nullptr);
        GridMapFill(AIMapGetGrid(AIInfluencePrev(0)), 0.0);
        GridMapFill(AIMapGetGrid(AIInfluencePrev(2)), 0.0);
        GridMapSet(AIMapGetGrid(AIInfluencePrev(0)), c.ownInfluence, near.row, near.col);
        GridMapSet(AIMapGetGrid(AIInfluencePrev(2)), c.otherInfluence, near.row, near.col);
        AITask_t *task = AIPatrolTaskCreate(agent, post);
        AIPatrolFindIntruder(task);
        EXPECT_EQ(Data(task)->intruder, c.found) << c.name;
        EXPECT_EQ(AIPatrolIsEngaged(task), c.found) << c.name;
        EXPECT_EQ(Data(task)->intruderPos.row, c.found ? near.row : -1) << c.name;
        AITaskDestroy(task->id);
    }

    // Two presences: the stronger wins; one three sectors away is not seen.
    Territory(near, 1u << 0);
    const SectorPos_t stronger = At(4, 5);
    const SectorPos_t far = At(5, 9);
    Territory(stronger, 1u << 0);
    Territory(far, 1u << 0);
    Enemy(1, stronger, 2);
    Enemy(1, far, 5);
    AITask_t *task = AIPatrolTaskCreate(agent, post);
    AIPatrolFindIntruder(task);
    EXPECT_TRUE(GalaxySectorPosEqual(Data(task)->intruderPos, stronger));

    // A minor race's patrol never has an intruder.
    AIAgent_t *minor = AIGetOrCreateRaceAgent(7);
    ASSERT_NE(minor, nullptr);
    ASSERT_EQ(minor->kind, AI_KIND_MINOR);
    AITask_t *minorTask = AIPatrolTaskCreate(minor, post);
    Data(minorTask)->intruder = 1;
    AIPatrolFindIntruder(minorTask);
    EXPECT_EQ(Data(minorTask)->intruder, 0);
}

// A patrol at its own system that can beat the intruder always chases it:
// mission 6 at the intruder's sector once there.
TEST_F(PatrolTest, APatrolAtItsOwnSystemChasesAnIntruderItCanBeat)
{
    const SectorPos_t near = At(9, 1);
    Territory(near, 1u << 0);
    Enemy(1, near, 1);
    RandomSeedGame(4242, 1);
    for (int32_t round = 0; round < 12; round++) {
        AITask_t *task = Patrol(home, 2);
        AITaskPlan(task);
        ASSERT_EQ(AIPatrolIsEngaged(task), 1) << round;
        EXPECT_TRUE(GalaxySectorPosEqual(Data(task)->intruderPos, near)) << round;
        EXPECT_EQ(Data(task)->intercept, 0) << round;
        EXPECT_EQ(Data(task)->outmatched, 0) << round;
        EXPECT_EQ(task->roleMask, 0x1Fu);
        AITaskDestroy(task->id);
    }

    AITask_t *task = Patrol(home, 2);
    AITaskPlan(task);
    ASSERT_EQ(AITaskIsReady(task), 1);
    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    const TaskForce_t *force = AIUnitShipTaskForce(nextShip - 1);
    ASSERT_NE(force, nullptr);
    EXPECT_NE(force->path, 0);
    EXPECT_EQ(force->missionData, SectorIndex(near.row, near.col));

    // Arrived: the ships engage.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id))
        AIUnitShipTaskForce(*id)->sectorPos = near;
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(nextShip - 1)->mission, TF_MISSION_ENGAGE);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Away from an own system the draw decides: an odd one gives the chase up
// and intercepts at the post, an even one chases.
TEST_F(PatrolTest, APatrolAwayFromItsSystemsGivesUpOnOddDraws)
{
    const SectorPos_t post = At(5, 6);
    const SectorPos_t near = At(5, 7);
    Territory(post, 1u << 0);
    Territory(near, 1u << 0);
    Enemy(1, near, 1);
    RandomSeedGame(4242, 1);
    std::set<int32_t> outcomes;
    for (int32_t round = 0; round < 24; round++) {
        AITask_t *task = Patrol(post, 2);
        AITaskPlan(task);
        ASSERT_EQ(AIPatrolIsEngaged(task), 1);
        const int32_t chases = GalaxySectorPosEqual(Data(task)->intruderPos, near);
        EXPECT_EQ(Data(task)->intercept, chases ? 0 : 1) << round;
        if (!chases) {
            EXPECT_EQ(Data(task)->intruderPos.row, -1);
        }
        EXPECT_EQ(Data(task)->outmatched, 0);
        outcomes.insert(chases);
        AITaskDestroy(task->id);
    }
    EXPECT_EQ(outcomes, (std::set<int32_t>{0, 1}));
}

// Weaker than the intruder: the chase is off; without a starbase at the post
// the patrol holds, takes no new ship and counts as ready.
TEST_F(PatrolTest, AnOutmatchedPatrolRefusesShipsAndIsReady)
{
    const SectorPos_t post = At(5, 6);
    const SectorPos_t near = At(5, 7);
    Territory(post, 1u << 0);
    Territory(near, 1u << 0);
    Enemy(1, near, 3);
    struct Case {
        const char *name;
        int32_t starbase;
        int32_t outmatched;
    };
    const Case cases[] = {
        {"no starbase at the post", 0, 1},
        {"a starbase at the post", 1, 0},
    };
    for (const Case &c : cases) {
        Starbases({});
        GalaxyGetSector(post)->starBaseId = SECTOR_NONE;
        if (c.starbase)
            Starbases({{0, AI_ROLE_STARBASE, post, 10.0, 10.0}});
        AITask_t *task = Patrol(post, 1);
        AITaskPlan(task);
        EXPECT_EQ(AIPatrolIsEngaged(task), 1) << c.name;
        EXPECT_EQ(Data(task)->intruderPos.row, -1) << c.name;
        EXPECT_EQ(Data(task)->intercept, 0) << c.name;
        EXPECT_EQ(Data(task)->outmatched, c.outmatched) << c.name;
        // Evaluated as before the allocation, so that only the patrol's state
        // can refuse the ship.
        task->state = AI_TASK_STATE_NOT_READY;
        const int16_t fresh = Ships(nullptr, post, 1);
        if (c.outmatched) {
            EXPECT_EQ(AITaskIsReady(task), 1) << c.name;
            EXPECT_EQ(AITaskEvaluateShip(task, fresh), -1.0) << c.name;
        } else {
            EXPECT_EQ(AITaskIsReady(task), 0) << c.name;
            EXPECT_GT(AITaskEvaluateShip(task, fresh), 0.0) << c.name;
        }
        AITaskDestroy(task->id);
    }
}

// An intruder found while the patrol is still gathering is not chased.
TEST_F(PatrolTest, AGatheringPatrolDoesNotChase)
{
    const SectorPos_t near = At(9, 1);
    Territory(near, 1u << 0);
    Enemy(1, near, 1);
    AITask_t *task = Patrol(home, 2);
    task->state = AI_TASK_STATE_GATHERING;
    AITaskPlan(task);
    EXPECT_EQ(AIPatrolIsEngaged(task), 1);
    EXPECT_EQ(Data(task)->intruderPos.row, -1);
    EXPECT_EQ(Data(task)->intercept, 0);
    EXPECT_EQ(Data(task)->outmatched, 0);

    // Without an intruder the guard intercepts at its post.
    AITask_t *quiet = Patrol(At(2, 2), 1);
    AITaskPlan(quiet);
    EXPECT_EQ(AIPatrolIsEngaged(quiet), 0);
    EXPECT_EQ(Data(quiet)->intercept, 1);
    AITaskExecute(quiet);
    EXPECT_EQ(AIUnitShipTaskForce(nextShip - 1)->mission, TF_MISSION_INTERCEPT);
}

// The ships a patrol wants: with an intruder, its own ships are worth 50
// more; a ship that needs too long is not wanted; without one a stronger
// patrol wants no more.
TEST_F(PatrolTest, APatrolValuesShipsByPriorityAndItsIntruder)
{
    const SectorPos_t near = At(9, 1);
    Territory(near, 1u << 0);
    Enemy(1, near, 1);
    AITask_t *task = Patrol(home, 1);
    AITaskSetPriority(task->id, 4);
    task->state = AI_TASK_STATE_NOT_READY;
    AITaskPlan(task);
    ASSERT_EQ(AIPatrolIsEngaged(task), 1);
    const int16_t own = nextShip - 1;
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, own), 40.0 + 50.0 + 9.9);
    // A ship at the post: the effective strength (5) equals the enemy's.
    const int16_t fresh = Ships(nullptr, home, 1);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, fresh), 40.0 + 9.9);
    // Far away: more than three turns.
    const int16_t distant = Ships(nullptr, At(0, 12), 1);
    ShipTaskForceFind(nextForce - 1, 1)->speed = 1.0;
    EXPECT_EQ(AITaskEvaluateShip(task, distant), -1.0);

    // Held by an engaged patrol before this turn: a quiet patrol leaves it.
    AITask_t *quiet = Patrol(At(2, 2), 0);
    quiet->state = AI_TASK_STATE_NOT_READY;
    AIUnitGetShipUnit(fresh)->previousTask = task->id;
    EXPECT_EQ(AITaskEvaluateShip(quiet, fresh), -1.0);
    AIUnitGetShipUnit(fresh)->previousTask = -1;
    // Free again, it is worth the threat at the quiet post (40 is worth 9.9).
    const double threat = GridMapGetClipped(AIMapGetGrid(AIEmpireGetThreatMap(agent)), 2, 2);
    EXPECT_GT(threat, 0.0);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(quiet, fresh), threat * 9.9 / 40.0);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(PatrolTest, AReleasedShipForgetsItsReservedPosition)
{
    AITask_t *task = Patrol(home, 1);
    const int16_t ship = nextShip - 1;
    AIUnitGetShipUnit(ship)->goal = At(3, 3);
    Data(task)->strengthsStale = 0;
    AITaskReleaseShip(task, ship);
    EXPECT_EQ(AIUnitGetShipUnit(ship)->goal.row, -1);
    EXPECT_EQ(AIUnitGetShipUnit(ship)->goal.col, -1);
    EXPECT_EQ(Data(task)->strengthsStale, 1);
    EXPECT_EQ(AITaskGetNumShips(task), 0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// An attack whose only hostile presence is a menace monster without a
// starbase ends at once; one against a hostile starbase goes on.
TEST_F(PatrolTest, AnAttackEndsWhenNoHostileStarbaseIsLeft)
{
    const SectorPos_t target = At(5, 6);
    Enemy(RACE_MONSTER_FIRST, target, 1, PAT_CLASS_MENACE);
    AITask_t *task = AIAttackTaskCreate(agent, target);
    EXPECT_EQ(AIAttackTargetRace(task), RACE_MONSTER_FIRST);
    AITaskPlan(task);
    EXPECT_EQ(task->roleMask, 0x1Fu);
    EXPECT_EQ(AITaskIsFinished(task), 1);

    Meet(0, 2);
    Meet(2, 0);
    struct Case {
        const char *name;
        int32_t owner;
        int32_t finished;
    };
    const Case cases[] = {
        {"an enemy's starbase", 1, 0},
        {"its own starbase", 0, 1},
        {"a stranger's starbase", 2, 1},
    };
    for (const Case &c : cases) {
        Starbases({{c.owner, AI_ROLE_STARBASE, target, 10.0, 10.0}});
        EXPECT_EQ(AITaskIsFinished(task), c.finished) << c.name;
    }
    // Out of range: finished.
    Starbases({{1, AI_ROLE_STARBASE, target, 10.0, 10.0}});
    GridMapFill(PathFindGetRangeGrid(0), PATHFIND_CELL_OUT);
    EXPECT_EQ(AITaskIsFinished(task), 1);
    EXPECT_TRUE(EvalAsserts().empty());
}

// The attack's target race: the first empire's task force that is hostile,
// else the starbase's owner.
TEST_F(PatrolTest, TheAttacksTargetRaceIsTheFirstHostileThere)
{
    const SectorPos_t target = At(5, 6);
    AITask_t *task = AIAttackTaskCreate(agent, target);
    EXPECT_EQ(AIAttackTargetRace(task), -1);
    Starbases({{1, AI_ROLE_STARBASE, target, 10.0, 10.0}});
    EXPECT_EQ(AIAttackTargetRace(task), 1);
    Enemy(8, target, 1);   // a minor race's: passed over
    Enemy(2, target, 1);   // not hostile
    EXPECT_EQ(AIAttackTargetRace(task), 1);
    Meet(0, 2);
    Meet(2, 0);
    Relation(0, 2, EMPIRE_RELATION_WAR);
    EXPECT_EQ(AIAttackTargetRace(task), 2);
}

// An attack is ready when its effective strength reaches 1.25 x the enemy's;
// once there it moves on the target and engages.
TEST_F(PatrolTest, AnAttackGathersUntilItIsStrongEnough)
{
    const SectorPos_t target = At(9, 2);
    Starbases({{1, AI_ROLE_STARBASE, target, 10.0, 10.0}});
    ShipStarbaseGet(GalaxyGetSector(target)->starBaseId)->classId = PAT_CLASS_WAR;
    AITask_t *task = AIAttackTaskCreate(agent, target);
    AITaskSetPriority(task->id, 3);
    task->location = home;
    Ships(task, home, 1);
    AIAttackUpdateStrength(task);
    EXPECT_EQ(task->enemyStrength, 5.0);
    EXPECT_EQ(AITaskIsReady(task), 0);
    const int16_t second = Ships(nullptr, home, 1);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, second), 30.0);
    AITaskAssignShip(task, second);
    EXPECT_EQ(AITaskIsReady(task), 1);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, second), 60.0);

    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    EXPECT_NE(AIUnitShipTaskForce(second)->path, 0);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != NULL;
         id = (const int16_t *)HashTableGetNext(task->ships, id))
        AIUnitShipTaskForce(*id)->sectorPos = target;
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(second)->mission, TF_MISSION_ENGAGE);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Repair ships go to the site on standby; the site must stay the race's own
// shipyard system or starbase.
TEST_F(PatrolTest, RepairGoesHomeAndEndsWhenTheSiteIsNotOwn)
{
    Shipyard(PAT_HOME);
    AITask_t *task = AIRepairTaskCreate(agent, home);
    AITaskSetPriority(task->id, 2);
    AITaskPlan(task);
    EXPECT_EQ(task->roleMask, 0x23Fu);
    EXPECT_EQ(AITaskIsReady(task), 1);
    const int16_t ship = Ships(nullptr, other, 1);
    // 20 for the priority, 5 less 4 x 5 / 32 for the distance.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, ship), 20.0 + 5.0 - 4.0 * 5.0 / 32.0);
    AITaskAssignShip(task, ship);
    AITaskExecute(task);
    EXPECT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    EXPECT_NE(AIUnitShipTaskForce(ship)->path, 0);
    EXPECT_EQ(AIUnitShipTaskForce(ship)->mission, TF_MISSION_STANDBY);
    EXPECT_EQ(AITaskIsFinished(task), 0);

    Meet(0, 2);
    Meet(2, 0);
    Relation(0, 2, EMPIRE_RELATION_ALLIANCE);
    const int16_t yard = 3;   // a system with a shipyard
    const int16_t plain = 4;  // one without
    Shipyard(yard);
    struct Case {
        const char *name;
        int16_t systemId;
        int32_t systemOwner;
        int32_t baseOwner;   // -1 none
        int32_t finished;
    };
    const Case cases[] = {
        {"own shipyard system", yard, 0, -1, 0},
        {"own system without a shipyard", plain, 0, -1, 1},
        {"an ally's shipyard system", yard, 2, -1, 1},
        {"own starbase at an ally's system", plain, 2, 0, 0},
        {"an ally's starbase", plain, 2, 2, 1},
    };
    for (const Case &c : cases) {
        SectorPos_t site;
        SolarGetSectorPos(c.systemId, &site);
        GalaxyGetSystem(c.systemId)->owner = (uint8_t)c.systemOwner;
        Starbases({});
        GalaxyGetSector(site)->starBaseId = SECTOR_NONE;
        if (c.baseOwner >= 0)
            Starbases({{c.baseOwner, AI_ROLE_STARBASE, site, 10.0, 10.0}});
        AITask_t *at = AIRepairTaskCreate(agent, site);
        EXPECT_EQ(AITaskIsFinished(at), c.finished) << c.name;
        AITaskDestroy(at->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());

    // A starbase id that names nothing.
    AITask_t *broken = AIRepairTaskCreate(agent, At(1, 1));
    GalaxyGetSector(At(1, 1))->starBaseId = 77;
    EXPECT_EQ(AITaskIsFinished(broken), 1);
    EXPECT_TRUE(Asserted("starBase != NULL"));
}

// Train: the ships already at the system train; the others are on their way.
TEST_F(PatrolTest, TrainingIsGivenAtTheTrainingStructureOnly)
{
    Own(0, PAT_OTHER);
    Build(PAT_OTHER, PAT_TRAINING, 1, 1);
    ASSERT_EQ(SolarHasStructureBenefit(PAT_OTHER, SB_TRAINING), 1);
    AITask_t *task = AITrainTaskCreate(agent, PAT_OTHER);
    AITaskSetPriority(task->id, 6);
    AITaskPlan(task);
    EXPECT_EQ(task->roleMask, 0x1Fu);
    EXPECT_EQ(AITaskIsReady(task), 1);
    const int16_t there = Ships(nullptr, other, 1);
    const int16_t away = Ships(nullptr, home, 1);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, there), 60.0);
    AITaskAssignShip(task, there);
    AITaskAssignShip(task, away);
    AITaskExecute(task);
    EXPECT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    EXPECT_EQ(AIUnitShipTaskForce(there)->mission, MISSION_TRAIN);
    EXPECT_NE(AIUnitShipTaskForce(away)->mission, MISSION_TRAIN);
    EXPECT_NE(AIUnitShipTaskForce(away)->path, 0);
    EXPECT_EQ(AITaskIsFinished(task), 0);

    // The system lost: the task ends.
    GalaxyGetSystem(PAT_OTHER)->owner = 1;
    EXPECT_EQ(AITaskIsFinished(task), 1);
    // Held again, without a training structure: it ends too.
    AITask_t *plain = AITrainTaskCreate(agent, PAT_HOME);
    EXPECT_EQ(AITaskIsFinished(plain), 1);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(PatrolTest, SavedDataIsCheckedAndTheHeapsMadeAnewAtLoad)
{
    struct Case {
        const char *name;
        int32_t type;
        std::vector<std::pair<size_t, uint32_t>> words;   // offset, value
        int16_t systemId;
        uint32_t size;
        int32_t accepted;
    };
    const size_t stale = offsetof(AIPatrolData_t, strengthsStale);
    const size_t intruder = offsetof(AIPatrolData_t, intruder);
    const size_t row = offsetof(AIPatrolData_t, intruderPos);
    const size_t col = offsetof(AIPatrolData_t, intruderPos) + 4;
    const size_t intercept = offsetof(AIPatrolData_t, intercept);
    const size_t outmatched = offsetof(AIPatrolData_t, outmatched);
    const uint32_t none = 0xFFFFFFFFu;
    const Case cases[] = {
        {"patrol", AI_TASK_PATROL, {{row, none}, {col, none}, {intruder, 1}, {outmatched, 1}}, 0, 36, 1},
        {"patrol chasing", AI_TASK_PATROL, {{row, 4}, {col, 12}, {intercept, 1}, {stale, 1}}, 0, 36, 1},
        {"patrol, stale 2", AI_TASK_PATROL, {{row, none}, {col, none}, {stale, 2}}, 0, 36, 0},
        {"patrol, intruder 2", AI_TASK_PATROL, {{row, none}, {col, none}, {intruder, 2}}, 0, 36, 0},
        {"patrol, intercept -1", AI_TASK_PATROL, {{row, none}, {col, none}, {intercept, none}}, 0, 36, 0},
        {"patrol, outmatched 5", AI_TASK_PATROL, {{row, none}, {col, none}, {outmatched, 5}}, 0, 36, 0},
        {"patrol, intruder past the galaxy", AI_TASK_PATROL, {{row, 10}, {col, 0}}, 0, 36, 0},
        {"patrol, intruder at -1, 3", AI_TASK_PATROL, {{row, none}, {col, 3}}, 0, 36, 0},
        {"patrol, short", AI_TASK_PATROL, {{row, none}, {col, none}}, 0, 32, 0},
        {"attack", AI_TASK_ATTACK, {{12, 1}}, 0, 24, 1},
        {"attack, stale 3", AI_TASK_ATTACK, {{12, 3}}, 0, 24, 0},
        {"repair", AI_TASK_REPAIR, {}, 0, 4, 1},
        {"train", AI_TASK_TRAIN, {}, PAT_OTHER, 8, 1},
        {"train, no system", AI_TASK_TRAIN, {}, -1, 8, 0},
        {"train, past the galaxy", AI_TASK_TRAIN, {}, 6, 8, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> data(64, 0);
        for (const auto &w : c.words)
            LeWrite32(data.data() + w.first, w.second);
        if (c.type == AI_TASK_TRAIN)
            LeWrite16(data.data() + offsetof(AITrainData_t, systemId), (uint16_t)c.systemId);
        EXPECT_EQ(AITaskCheckTypeData(c.type, data.data(), c.size), c.accepted) << c.name;
    }

    // A save and a load: the tasks come back with their data and new heaps.
    AITask_t *patrol = AIPatrolTaskCreate(agent, At(4, 4));
    Data(patrol)->intruder = 1;
    Data(patrol)->intruderPos = At(4, 5);
    const int16_t patrolId = patrol->id;
    const int16_t shipId = 500;
    ASSERT_EQ(GHeapInsert(AIPatrolHostileShips(patrol), &shipId), GHEAP_SUCCESS);
    const int16_t trainId = AITrainTaskCreate(agent, PAT_OTHER)->id;
    const int16_t attackId = AIAttackTaskCreate(agent, At(2, 2))->id;
    const std::string path = "patrol_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    patrol = AITaskGet(patrolId);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(Data(patrol)->task, patrolId);
    EXPECT_EQ(AIPatrolIsEngaged(patrol), 1);
    EXPECT_TRUE(GalaxySectorPosEqual(Data(patrol)->intruderPos, At(4, 5)));
    ASSERT_NE(AIPatrolHostileShips(patrol), nullptr);
    EXPECT_EQ(GHeapGetSize(AIPatrolHostileShips(patrol)), 0);
    EXPECT_EQ(AITrainGetSystem(AITaskGet(trainId)), PAT_OTHER);
    EXPECT_NE(AIPatrolOwnShips(AITaskGet(attackId)), nullptr);

    // The train task's system damaged: refused, the running AI kept.
    AISaveBlocks_t blocks = AISaveFileBlocks(path.c_str());
    int32_t damaged = 0;
    for (auto &block : blocks) {
        if (block.first.rfind("AITask", 0) != 0 || block.second.size() != AI_TASK_RECORD_SIZE + AI_TRAIN_DATA_SIZE)
            continue;
        if (LeRead32(block.second.data() + 4) != AI_TASK_TRAIN)
            continue;
        LeWrite16(block.second.data() + AI_TASK_RECORD_SIZE + offsetof(AITrainData_t, systemId), 0x7000);
        damaged++;
    }
    ASSERT_EQ(damaged, 1);
    std::remove(path.c_str());
    ASSERT_EQ(ArcOpen(path.c_str(), "wb"), 1);
    for (const auto &block : blocks)
        ASSERT_GE(ArcWriteBlock(block.second.empty() ? nullptr : block.second.data(), block.first.c_str(),
                                (int32_t)block.second.size()),
                  0);
    ASSERT_EQ(ArcClose(path.c_str()), 1);
    EXPECT_EQ(AISaveFileRead(path.c_str()), 0);
    EXPECT_EQ(AILoadGetDamage(), AI_LOAD_TASK);
    EXPECT_EQ(AITaskGet(patrolId), patrol);
    std::remove(path.c_str());
}

}  // namespace
