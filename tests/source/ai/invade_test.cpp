// The invade task on the evaluation suites' world: creation and description,
// readiness on the fleet and troop strengths, the ships it takes, the strike
// at the target, its data through the load's check; and the interest of each
// kind of task in a battle.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aimileval.h"
#include "source/game/gameai.h"
#include "source/game/military/mileval.h"
#include "source/game/military/mission.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/evalworld.h"

namespace {

// The class numbers pick stock ship classes by what the tests need from them: 19 counts towards
// the troop strength and 22 towards the fleet strength, so a force of both can satisfy an
// invasion.
#define INV_CLASS_TROOPS 19   // role 9, unarmed
#define INV_CLASS_WAR 22      // role 2, armed
#define INV_TARGET 3          // the target system, in sector (9, 6)
#define INV_ENEMY 1

// Fixture that starts each test with the target held and peopled by empire 1, so an invade task of
// empire 0 has an opponent from the start. Tests that need another case change the system record
// in place.
class InvadeTest : public EvalWorld {
protected:
    SectorPos_t target{};

    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it look up a system and write
        // into its record.
        EvalWorld::SetUp();
        SolarGetSectorPos(INV_TARGET, &target);
        SolarSystem_t *system = GalaxyGetSystem(INV_TARGET);
        std::snprintf(system->name, SOLAR_NAME_SIZE, "Corvenna");
        system->owner = INV_ENEMY;
        system->inhabitants = INV_ENEMY;
        system->population = 100;
    }

    // A working task force of empire 0 in the sector with new ships of the
    // classes (ids from firstShip on), each with its AI unit.
    void OwnForce(int16_t id, SectorPos_t at, const std::vector<int16_t> &classes, int16_t firstShip)
    {
        // Ship ids run on from firstShip in the order of the classes: {INV_CLASS_WAR,
        // INV_CLASS_TROOPS} with firstShip 1 makes ship 1 the warship and ship 2 the transport.
        // Callers with several forces must choose ranges that do not overlap.
        TaskForce_t force;
        ShipTaskForceInit(&force);
        force.taskForceId = id;
        force.owner = 0;
        force.sectorPos = at;
        for (size_t i = 0; i < classes.size(); i++) {
            const int16_t shipId = (int16_t)(firstShip + i);
            Ship(shipId, classes[i], 0);
            // The link is kept on both sides, the ship naming its force and the force listing the
            // ship, so both have to be set together.
            ShipGet(shipId)->taskForce = id;
            force.ships[force.shipCount++] = shipId;
            // A failing ASSERT leaves this helper but not the test that called it; the force would
            // then stay unregistered while the test runs on.
            ASSERT_NE(AIUnitCreateShipUnit(shipId), nullptr);
            AIAgentAddShipUnit(agent->id, shipId);
        }
        // The totals are recalculated once the ship list is full and before the force is
        // registered, so the working force starts with figures that cover all its ships.
        ShipTaskForceRecalculate(&force);
        ShipWorkingTaskForceAdd(&force);
    }

    // The cast does not look at the task's type, so this may be used on invade tasks alone.
    static AIInvadeData_t *Data(AITask_t *task) { return (AIInvadeData_t *)AITaskGetData(task); }

    // Fixed strengths the task keeps until a ship joins or leaves.
    static void Strengths(AITask_t *task, double fleet, double troops, double enemy, double effective)
    {
        Data(task)->fleetStrength = fleet;
        Data(task)->troopStrength = troops;
        // Clearing the flag is what makes the numbers hold: a set flag has the readiness check
        // measure the real ships and overwrite them. Assigning a ship sets the flag, so call this
        // after the assignments, not before.
        Data(task)->strengthsStale = 0;
        task->enemyStrength = enemy;
        task->effectiveStrength = effective;
    }
};

// Checks a new task field by field, then the opponent, the description and the two refusals. The
// refusals come last because they leave an entry in the assertion log that is expected to be empty
// until then.
TEST_F(InvadeTest, TheTaskIsMadeForItsSystemAndNamesIt)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->type, AI_TASK_INVADE);
    EXPECT_EQ(task->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(task->preemptible, 1);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, target));
    EXPECT_EQ(Data(task)->task, task->id);
    EXPECT_EQ(Data(task)->systemId, INV_TARGET);
    // The braces make a temporary double, so the macro binds its reference to that copy and not to
    // the field inside the task's data block.
    EXPECT_EQ(double{Data(task)->fleetStrength}, 0.0);
    EXPECT_EQ(double{Data(task)->troopStrength}, 0.0);
    // Zero strengths are already right for a task without ships, so there is nothing to measure
    // yet.
    EXPECT_EQ(Data(task)->strengthsStale, 0);
    EXPECT_EQ(AIInvadeGetSystem(task), INV_TARGET);
    ASSERT_NE(AIInvadeOwnShips(task), nullptr);
    ASSERT_NE(AIInvadeHostileShips(task), nullptr);
    EXPECT_NE(AIInvadeOwnShips(task), AIInvadeHostileShips(task));
    // Owner and inhabitants are both empire 1 here, so this line alone does not show which of them
    // is read. The step below sets them apart by removing the owner and naming race 12 as the
    // inhabitants.
    EXPECT_EQ(AIInvadeOpponent(task), INV_ENEMY);
    // Without an owner the inhabitants are the opponent.
    GalaxyGetSystem(INV_TARGET)->owner = SOLAR_OWNER_NONE;
    GalaxyGetSystem(INV_TARGET)->inhabitants = 12;
    EXPECT_EQ(AIInvadeOpponent(task), 12);

    char text[AI_INVADE_DESCRIBE_SIZE];
    AITaskDescribe(task, text);
    EXPECT_STREQ(text, "Invade: target=Corvenna");
    EXPECT_TRUE(EvalAsserts().empty());

    // 99 names no system: creation returns null and also reports a failed assertion, so a caller
    // has to expect both.
    EXPECT_EQ(AIInvadeTaskCreate(agent, 99), nullptr);
    EXPECT_TRUE(Asserted("system != NULL"));
    // Asking a patrol task for its invasion system gives -1 instead of reading its data as invade
    // data.
    EXPECT_EQ(AIInvadeGetSystem(AITaskCreate(agent, AI_TASK_PATROL, 1, nullptr, nullptr)), -1);
}

// Pins the limits of readiness from both sides: a fleet strength of 1.0, a troop strength of 0.75,
// and an effective strength that 1.25 times the enemy strength may equal but not exceed.
TEST_F(InvadeTest, ReadinessNeedsTheFleetToWinAndEnoughTroops)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    // Without ships the task is never ready.
    Strengths(task, 1.0, 1.0, 0.0, 10.0);
    // All three strengths would pass, as the same kind of values do in the table below, so the
    // refusal comes from the missing ships.
    EXPECT_EQ(AITaskIsReady(task), 0);

    OwnForce(1, target, {INV_CLASS_WAR, INV_CLASS_TROOPS}, 1);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    ASSERT_EQ(AITaskAssignShip(task, 2), 1);
    // The assignments have marked the strengths stale. Without a new call of Strengths the next
    // readiness check would measure ships 1 and 2 and ignore any numbers set earlier.
    EXPECT_EQ(Data(task)->strengthsStale, 1);

    // One row of strengths with the expected answer. Neighbouring rows differ in little, so that a
    // changed limit shows at once: troops of 0.75 pass and 0.74 fail, and 1.25 x 8.1 = 10.125 is
    // just over 10.
    struct Case {
        double fleet, troops, enemy, effective;
        int32_t ready;
    } cases[] = {
        {0.99, 1.0, 0.0, 10.0, 0},   // a fleet short of the defences waits whatever its troops
        {0.99, 0.85, 0.0, 10.0, 0},
        {1.0, 0.80, 0.0, 10.0, 1},
        {1.0, 0.85, 0.0, 10.0, 1},
        {1.0, 0.75, 0.0, 10.0, 1},
        {1.0, 0.74, 0.0, 10.0, 0},   // too few troops
        {1.0, 1.0, 8.0, 10.0, 1},    // 1.25 x 8 does not exceed 10
        {1.0, 1.0, 8.1, 10.0, 0},    // 1.25 x 8.1 does
    };
    for (const Case &c : cases) {
        Strengths(task, c.fleet, c.troops, c.enemy, c.effective);
        EXPECT_EQ(AITaskIsReady(task), c.ready)
            << "fleet " << c.fleet << " troops " << c.troops << " enemy " << c.enemy;
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// Leaves the strengths stale on purpose, unlike the tests that fix them, to see the task measure
// its own ships.
TEST_F(InvadeTest, StaleStrengthsAreMeasuredAgainstTheSystem)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    OwnForce(1, target, {INV_CLASS_WAR, INV_CLASS_TROOPS}, 1);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    ASSERT_EQ(AITaskAssignShip(task, 2), 1);
    // The answer is ignored; the call is made for its side effects, which are filling the heap of
    // own ships, storing both strengths and clearing the stale flag.
    AITaskIsReady(task);
    EXPECT_EQ(Data(task)->strengthsStale, 0);
    EXPECT_EQ(GHeapGetSize(AIInvadeOwnShips(task)), 2);
    // The expected values come from the same evaluators run over the heap the task has just
    // filled. This shows that the task stores their results unchanged, not that the results
    // themselves are right.
    EXPECT_DOUBLE_EQ(double{Data(task)->fleetStrength}, MilEvalFleetAgainstSystem(AIInvadeOwnShips(task), INV_TARGET));
    EXPECT_DOUBLE_EQ(double{Data(task)->troopStrength}, MilEvalTroopsAgainstSystem(AIInvadeOwnShips(task), INV_TARGET));
    // The plan takes roles 0-4 and 9.
    AITaskPlan(task);
    // The mask 0x3FF keeps the bits of roles 0 to 9. 0x21F is 0x1F, the bits 0 to 4, plus 0x200,
    // bit 9, so roles 5 to 8 have to be clear.
    EXPECT_EQ(task->roleMask & 0x3FFu, 0x21Fu);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Follows the value of ships 1 and 2, both transports, and ship 3, a warship, as the troop
// strength grows. A value of -1 means the task does not want the ship.
TEST_F(InvadeTest, TransportsAreTakenUntilTheTroopsSuffice)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    AITaskSetPriority(task->id, 5);
    task->location = target;
    // The enemy's home is moved off the target so that its bonus stays out of the first sums; it
    // is moved back further down to measure that bonus by itself.
    GRaceHomeSystem[INV_ENEMY] = 0;
    OwnForce(1, target, {INV_CLASS_TROOPS, INV_CLASS_TROOPS, INV_CLASS_WAR}, 1);

    // The limit for taking transports lies above 0.80 and no higher than 0.85, which is more than
    // the 0.75 that readiness asks for. A task can thus be ready and still accept another
    // transport.
    struct Case {
        double troops;
        double value;  // of a free transport
    } cases[] = {
        {0.0, 55.2},   // 50 for the priority, 5 for an empire's system, 0.2 for 100 people
        {0.80, 55.2},
        {0.85, -1.0},
        {1.0, -1.0},
    };
    for (const Case &c : cases) {
        Strengths(task, 1.0, c.troops, 0.0, 10.0);
        EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 1), c.value) << "troops " << c.troops;
        // A warship still helps: the capped fleet strength never reaches 1.25.
        EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 3), 55.2) << "troops " << c.troops;
    }
    // The task's own transport keeps its place and is worth 30 more.
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    // The assignment made the strengths stale, so they are set again. At 0.9 the troops suffice:
    // ship 1, already held, is valued at 55.2 + 30 = 85.2, while the free ship 2 is turned down.
    Strengths(task, 1.0, 0.9, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 1), 85.2);
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 2), -1.0);
    // The enemy's home system is worth 2 more, a special bonus 0.1.
    GRaceHomeSystem[INV_ENEMY] = INV_TARGET;
    // With the home system and the special bonus the sum for ship 1 becomes 85.2 + 2 + 0.1 = 87.3.
    GalaxyGetSystem(INV_TARGET)->specialBonus = 4;
    EXPECT_DOUBLE_EQ(AITaskEvaluateShip(task, 1), 87.3);
    // An assembled task takes no ship it did not hold before.
    task->state = AI_TASK_STATE_ASSEMBLED;
    // Troops of 0.0 made a free transport worth 55.2 earlier, so the refusal of ship 2 that
    // follows is due to the assembled state and not to the strengths.
    Strengths(task, 1.0, 0.0, 0.0, 10.0);
    EXPECT_EQ(AITaskEvaluateShip(task, 2), -1.0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Uses three forces of one ship each, because missions are given per force: in a shared force the
// unarmed support ship could not be told apart from the warship.
TEST_F(InvadeTest, TheStrikeWaitsForWarAndSendsTheFightingShips)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    OwnForce(1, target, {INV_CLASS_WAR}, 1);
    OwnForce(2, target, {INV_CLASS_TROOPS}, 2);
    OwnForce(3, target, {15}, 3);  // role 5, unarmed
    for (int16_t ship : {1, 2, 3})
        ASSERT_EQ(AITaskAssignShip(task, ship), 1);
    // Kept so that the refused strike can be shown to leave the force's orders alone, whatever
    // mission a new force starts with.
    const uint16_t before = AIUnitShipTaskForce(1)->mission;

    // Not at war: no mission, the ships wait.
    Relation(0, INV_ENEMY, EMPIRE_RELATION_PEACE);
    EXPECT_EQ(AIInvadeStrike(task), 0);
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, before);

    Relation(0, INV_ENEMY, EMPIRE_RELATION_WAR);
    EXPECT_EQ(AIInvadeStrike(task), 1);
    for (int16_t ship : {1, 2, 3}) {
        const TaskForce_t *force = AIUnitShipTaskForce(ship);
        ASSERT_NE(force, nullptr);
        const uint16_t flags = AIMilEvalTaskForceFlags(force->taskForceId, 1);
        // Either flag is enough, so the unarmed transport counts as fighting beside the warship.
        // The ship of class 15 has neither and is expected to get the engage mission.
        const bool fighting = (flags & (AI_SHIP_TRANSPORT | AI_SHIP_ARMED)) != 0;
        EXPECT_EQ(force->mission, fighting ? MISSION_ATTACK : TF_MISSION_ENGAGE) << ship;
        if (fighting) {
            EXPECT_EQ(force->missionData, 1) << ship;
        }
    }
    // The loop takes its expectation from the flags, so it would also pass if all three forces had
    // the same ones. This line demands that the warship and the support ship really got different
    // missions.
    EXPECT_NE(AIUnitShipTaskForce(1)->mission, AIUnitShipTaskForce(3)->mission);

    // A system without owner: allowed without inhabitants, or against a
    // minor race at war with the agent's race.
    SolarSystem_t *system = GalaxyGetSystem(INV_TARGET);
    system->owner = SOLAR_OWNER_NONE;
    system->inhabitants = 12;
    // For a minor race the war is read from its treaty state, indexed by the empire, and not from
    // the relation between empires that was set above.
    GAliens[12].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
    EXPECT_EQ(AIInvadeStrike(task), 0);
    GAliens[12].treatyState[0] = ALIEN_TREATY_WAR;
    EXPECT_EQ(AIInvadeStrike(task), 1);
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    EXPECT_EQ(AIInvadeStrike(task), 1);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Drives the task through its own execute step: waiting, then under way, then striking. War is
// declared at the start so that at first the fleet strength alone holds it back.
TEST_F(InvadeTest, AReadyTaskFliesToTheTargetAndStrikesOnArrival)
{
    Relation(0, INV_ENEMY, EMPIRE_RELATION_WAR);
    // The rally point is not the target, so the task has to set a course before it can strike.
    const SectorPos_t rally = {9, 0};
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    task->location = rally;
    OwnForce(1, rally, {INV_CLASS_WAR, INV_CLASS_TROOPS}, 1);
    // Set after OwnForce, which recalculates the force; the change is made on the registered force
    // that the task will move.
    ShipTaskForceFind(1, 1)->speed = 2.0;
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    ASSERT_EQ(AITaskAssignShip(task, 2), 1);

    // Not ready: nothing moves.
    Strengths(task, 0.99, 1.0, 0.0, 10.0);
    AITaskExecute(task);
    EXPECT_EQ(task->state, AI_TASK_STATE_NOT_READY);
    // A path of 0 stands for no course; after the ready step the same field has to be non-zero.
    EXPECT_EQ(AIUnitShipTaskForce(1)->path, 0u);

    // Ready: on its way, a path and the standby mission towards the target.
    Strengths(task, 1.0, 1.0, 0.0, 10.0);
    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    const TaskForce_t *force = AIUnitShipTaskForce(1);
    ASSERT_NE(force, nullptr);
    EXPECT_NE(force->path, 0u);
    EXPECT_EQ(force->mission, TF_MISSION_STANDBY);
    // What missionData holds depends on the mission: on standby it is the index of the sector to
    // head for, while the attack below carries 1 in the same field.
    EXPECT_EQ(force->missionData, SectorIndex(target.row, target.col));

    // Arrived, but the war is over: the ships wait.
    AIUnitShipTaskForce(1)->sectorPos = target;
    Relation(0, INV_ENEMY, EMPIRE_RELATION_PEACE);
    // No ship has joined or left, so the strengths set earlier still hold, and the state of war is
    // the one thing that differs between this step and the next attempt.
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, TF_MISSION_STANDBY);
    // At war: the attack.
    Relation(0, INV_ENEMY, EMPIRE_RELATION_WAR);
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, MISSION_ATTACK);
    EXPECT_EQ(AIUnitShipTaskForce(1)->missionData, 1);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Checks the attack's missionData when empire 1 strikes a minor race: 2 for controller kind 3, and
// 1 for the other two kinds tried.
TEST_F(InvadeTest, EmpireOneKeepsTheMinorRacesPeopleOfControllerKindThree)
{
    AIAgent_t *second = AIGetOrCreateRaceAgent(1);
    ASSERT_NE(second, nullptr);
    SolarSystem_t *system = GalaxyGetSystem(INV_TARGET);
    system->owner = SOLAR_OWNER_NONE;
    system->inhabitants = 12;
    GAliens[12].treatyState[1] = ALIEN_TREATY_WAR;
    TaskForce_t force;
    // Built by hand because OwnForce makes ships and forces for empire 0 and adds them to the
    // fixture's agent, whereas this strike needs empire 1 and its own agent.
    ShipTaskForceInit(&force);
    force.taskForceId = 1;
    force.owner = 1;
    force.sectorPos = target;
    Ship(1, INV_CLASS_TROOPS, 1);
    ShipGet(1)->taskForce = 1;
    force.ships[force.shipCount++] = 1;
    ShipTaskForceRecalculate(&force);
    ShipWorkingTaskForceAdd(&force);
    ASSERT_NE(AIUnitCreateShipUnit(1), nullptr);
    AIAgentAddShipUnit(second->id, 1);
    AITask_t *task = AIInvadeTaskCreate(second, INV_TARGET);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);

    const struct {
        int32_t controlKind;
        int32_t missionData;
    } cases[] = {{3, 2}, {SOLAR_CONTROL_COMPUTER, 1}, {SOLAR_CONTROL_NONE, 1}};
    for (const auto &c : cases) {
        system->controlKind = c.controlKind;
        // Reset before each strike, since two rows in a row expect 1 and the value left by the
        // earlier pass would otherwise satisfy the later one.
        AIUnitShipTaskForce(1)->missionData = 0;
        EXPECT_EQ(AIInvadeStrike(task), 1) << c.controlKind;
        EXPECT_EQ(AIUnitShipTaskForce(1)->mission, MISSION_ATTACK) << c.controlKind;
        EXPECT_EQ(AIUnitShipTaskForce(1)->missionData, c.missionData) << c.controlKind;
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// Tries three separate reasons to end: the agent's own empire holds the system, nobody lives
// there, or the task names no valid system.
TEST_F(InvadeTest, TheTaskEndsWhenTheSystemIsTakenOrEmptied)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    EXPECT_EQ(AITaskIsFinished(task), 0);
    SolarSystem_t *system = GalaxyGetSystem(INV_TARGET);
    system->owner = 0;
    system->inhabitants = 0;
    EXPECT_EQ(AITaskIsFinished(task), 1);
    system->owner = INV_ENEMY;
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    EXPECT_EQ(AITaskIsFinished(task), 1);
    // The people are put back first, so that the invalid system id is the sole reason left for the
    // task to be finished.
    system->inhabitants = INV_ENEMY;
    Data(task)->systemId = INVALID_SOLAR_SYSTEM_ID;
    EXPECT_EQ(AITaskIsFinished(task), 1);
}

TEST_F(InvadeTest, TheLoadRefusesDataThatNamesNothing)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    // Both shares lie between 0 and 1, the range the check accepts, so the copy taken next is a
    // valid base for the damaged ones.
    Strengths(task, 0.5, 0.25, 0.0, 0.0);
    uint8_t good[AI_INVADE_DATA_SIZE];
    std::memcpy(good, task->data, sizeof(good));
    // The untouched copy has to pass first; after that a refusal in the loop can be laid to the
    // one field that was changed.
    EXPECT_EQ(AITaskCheckTypeData(AI_TASK_INVADE, good, sizeof(good)), 1);

    // Every ordered comparison with NaN is false, so a check that merely rejects values below 0 or
    // above 1 would let it through. The row using it requires the check to catch that too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One damage: the offset of a field in the data block and the value put there, either a double
    // for a strength or a 32-bit word for the other fields.
    struct Case {
        const char *name;
        size_t at;
        int32_t word;     // written as 32 bits when share is unused
        double share;
        bool isShare;
    } cases[] = {
        {"a system id naming nothing", offsetof(AIInvadeData_t, systemId), 99, 0.0, false},
        {"a negative system id", offsetof(AIInvadeData_t, systemId), -1, 0.0, false},
        {"a stale flag of 2", offsetof(AIInvadeData_t, strengthsStale), 2, 0.0, false},
        {"a stale flag of -1", offsetof(AIInvadeData_t, strengthsStale), -1, 0.0, false},
        {"a fleet strength above 1", offsetof(AIInvadeData_t, fleetStrength), 0, 1.5, true},
        {"a negative troop strength", offsetof(AIInvadeData_t, troopStrength), 0, -0.1, true},
        {"a troop strength that is no number", offsetof(AIInvadeData_t, troopStrength), 0, nan, true},
    };
    for (const Case &c : cases) {
        uint8_t bad[AI_INVADE_DATA_SIZE];
        // Each case starts from the good bytes again, so damages do not add up.
        std::memcpy(bad, good, sizeof(bad));
        if (c.isShare)
            std::memcpy(bad + c.at, &c.share, sizeof(c.share));
        else
            LeWrite32(bad + c.at, (uint32_t)c.word);
        EXPECT_EQ(AITaskCheckTypeData(AI_TASK_INVADE, bad, sizeof(bad)), 0) << c.name;
    }
    // The bytes are good but one is missing: the length itself is checked, not just the contents.
    EXPECT_EQ(AITaskCheckTypeData(AI_TASK_INVADE, good, sizeof(good) - 1), 0);

    // The after-load step sets the task word again and makes new heaps.
    Data(task)->task = 77;
    AIInvadeLoad(task);
    EXPECT_EQ(Data(task)->task, task->id);
    ASSERT_NE(AIInvadeOwnShips(task), nullptr);
    EXPECT_EQ(GHeapGetSize(AIInvadeOwnShips(task)), 0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// Sends a task through a real save file, then loads two damaged copies of that file over the
// running AI.
TEST_F(InvadeTest, ASavedTaskComesBackAndDamagedDataIsRefused)
{
    AITask_t *task = AIInvadeTaskCreate(agent, INV_TARGET);
    // The id outlives the load but the pointer may not, so the task is looked up again by id after
    // the file is read.
    const int16_t taskId = task->id;
    Strengths(task, 0.5, 0.8, 0.0, 0.0);
    const std::string path = "invade_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    task = AITaskGet(taskId);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Data(task)->task, taskId);
    EXPECT_EQ(Data(task)->systemId, INV_TARGET);
    EXPECT_EQ(double{Data(task)->fleetStrength}, 0.5);
    // 0.8 has no exact binary form, so exact equality shows that the share came back with its full
    // double precision and was not rounded on the way.
    EXPECT_EQ(double{Data(task)->troopStrength}, 0.8);
    ASSERT_NE(AIInvadeOwnShips(task), nullptr);
    ASSERT_NE(AIInvadeHostileShips(task), nullptr);

    // The file with each damage: refused as a damaged task, the running AI
    // kept as it was.
    const struct {
        const char *name;
        size_t at;
        uint32_t word;
    } damages[] = {
        {"a system past the galaxy", offsetof(AIInvadeData_t, systemId), 0x7000},
        {"a stale flag of 5", offsetof(AIInvadeData_t, strengthsStale), 5},
    };
    for (const auto &damage : damages) {
        // The blocks are read from the good file in every pass, so the second file carries the
        // second damage alone.
        AISaveBlocks_t blocks = AISaveFileBlocks(path.c_str());
        int32_t damaged = 0;
        for (auto &block : blocks) {
            // rfind with position 0 can match just at the start, which makes it a prefix test. The
            // size is compared before the type word at offset 4 is read, so a shorter block is
            // never read past its end.
            if (block.first.rfind("AITask", 0) != 0 || block.second.size() != AI_TASK_RECORD_SIZE + AI_INVADE_DATA_SIZE ||
                LeRead32(block.second.data() + 4) != AI_TASK_INVADE)
                continue;
            // The type's data follows the common task record within the block, so the field's
            // offset is counted from the end of that record.
            LeWrite32(block.second.data() + AI_TASK_RECORD_SIZE + damage.at, damage.word);
            damaged++;
        }
        // Makes sure the damage landed in exactly one task; with none hit, the load below would be
        // reading a good file.
        ASSERT_EQ(damaged, 1) << damage.name;
        const std::string bad = "invade_bad.sav";  // in the test's own work folder
        ASSERT_EQ(AISaveFileWriteBlocks(bad.c_str(), blocks), 1) << damage.name;
        EXPECT_EQ(AISaveFileRead(bad.c_str()), 0) << damage.name;
        EXPECT_EQ(AILoadGetDamage(), AI_LOAD_TASK) << damage.name;
        // The same pointer as before shows that the refused load did not replace the running task,
        // and the next line that its data was left alone too.
        EXPECT_EQ(AITaskGet(taskId), task) << damage.name;
        EXPECT_EQ(Data(task)->systemId, INV_TARGET) << damage.name;
        std::remove(bad.c_str());
    }
    std::remove(path.c_str());
    EXPECT_TRUE(EvalAsserts().empty());
}

// Walks a table of task types, places and circumstances, then tries a minor race, types out of
// range and an unknown task id.
TEST_F(InvadeTest, TheBattleInterestFollowsTheTaskType)
{
    const SectorPos_t elsewhere = {1, 1};
    // The table relies on one sector with the target system and one without any, so both are
    // confirmed before it is used.
    Sector_t *atTarget = GalaxyGetSector(target);
    ASSERT_NE(atTarget, nullptr);
    ASSERT_EQ(atTarget->systemId, INV_TARGET);
    Sector_t *empty = GalaxyGetSector(elsewhere);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->systemId, SECTOR_NONE);

    enum Place { kTargetSystem, kEmptySector };
    // One situation and the interest expected. An invade or attack task gives 4 at its destination
    // and 3 elsewhere; a patrol at home gives 2 in empty space, 3 over an uninhabited system and 4
    // over an inhabited one. The last five types give 0 even with every circumstance in their
    // favour.
    struct Case {
        int32_t type;
        Place place;
        bool home;          // the sector lies in empire 0's territory
        bool destination;   // the task's destination is the sector
        bool inhabited;
        int32_t interest;
    } cases[] = {
        {AI_TASK_EXPLORE, kEmptySector, false, false, true, 0},
        {AI_TASK_EXPLORE, kEmptySector, true, false, true, 1},
        {AI_TASK_RAID, kTargetSystem, true, true, true, 1},
        {AI_TASK_TRAIN, kTargetSystem, false, true, true, 0},
        {AI_TASK_REPAIR, kEmptySector, true, false, true, 1},
        {AI_TASK_HARASS, kEmptySector, false, false, true, 0},
        {AI_TASK_COLONIZE, kTargetSystem, false, true, true, 3},
        {AI_TASK_COLONIZE, kTargetSystem, true, false, true, 0},
        {AI_TASK_TERRAFORM, kEmptySector, false, true, true, 3},
        {AI_TASK_BUILD_BASE, kEmptySector, false, false, true, 0},
        {AI_TASK_INVADE, kTargetSystem, false, true, true, 4},
        {AI_TASK_INVADE, kEmptySector, false, false, true, 3},
        {AI_TASK_ATTACK, kTargetSystem, true, true, true, 4},
        {AI_TASK_ATTACK, kEmptySector, true, false, true, 3},
        {AI_TASK_PATROL, kTargetSystem, false, true, true, 1},
        {AI_TASK_PATROL, kEmptySector, true, false, true, 2},
        {AI_TASK_PATROL, kTargetSystem, true, false, false, 3},
        {AI_TASK_PATROL, kTargetSystem, true, false, true, 4},
        {AI_TASK_SYSTEM_DEVELOPMENT, kTargetSystem, true, true, true, 0},
        {AI_TASK_BUILD_SHIP, kTargetSystem, true, true, true, 0},
        {AI_TASK_ACCEPT_PROPOSAL, kTargetSystem, true, true, true, 0},
        {AI_TASK_OFFER_PROPOSAL, kTargetSystem, true, true, true, 0},
        {AI_TASK_BUILD_WONDER, kTargetSystem, true, true, true, 0},
    };
    for (const Case &c : cases) {
        Sector_t *sector = c.place == kTargetSystem ? atTarget : empty;
        // Bit 0 of the mask stands for empire 0, so 1 puts the sector in its territory and 0 in
        // nobody's.
        sector->territoryMask = c.home ? 1u : 0u;
        GalaxyGetSystem(INV_TARGET)->inhabitants = c.inhabited ? INV_ENEMY : SOLAR_INHABITANTS_NONE;
        AITask_t *task = AITaskCreate(agent, c.type, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
        ASSERT_NE(task, nullptr);
        // When the sector is not to be the destination, the other of the two sectors is used, so
        // the two positions are sure to differ.
        task->destination = c.destination ? sector->sectorPos : (c.place == kTargetSystem ? elsewhere : target);
        EXPECT_EQ(AIBattleEvaluateTask(0, task->id, sector), c.interest)
            << "type " << c.type << " home " << c.home << " destination " << c.destination;
        AITaskDestroy(task->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());

    // A minor race is at home over its live home system.
    const int32_t minor = 12;
    GAliens[minor].homeSystem = INV_TARGET;
    // With the territory mask cleared, the interest of 1 can come from the race's home system
    // alone; once the race is dead the same sector gives 0.
    atTarget->territoryMask = 0;
    AITask_t *raid = AITaskCreate(agent, AI_TASK_RAID, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    EXPECT_EQ(AIBattleEvaluateTask(minor, raid->id, atTarget), 1);
    EXPECT_EQ(AIBattleEvaluateTask(minor, raid->id, empty), 0);
    Kill(minor);
    EXPECT_EQ(AIBattleEvaluateTask(minor, raid->id, atTarget), 0);

    // Types outside the table: 0; -1 fails the assertion.
    raid->type = 16;
    // The record is passed directly, so its altered type is judged without a lookup by id. 16
    // gives 0 quietly, and the log is checked before -1 is tried, since that adds an entry.
    EXPECT_EQ(AIBattleEvaluateTaskRecord(0, raid, atTarget), 0);
    EXPECT_TRUE(EvalAsserts().empty());
    raid->type = -1;
    EXPECT_EQ(AIBattleEvaluateTaskRecord(0, raid, atTarget), 0);
    EXPECT_TRUE(Asserted("0"));
    raid->type = AI_TASK_RAID;
    // A task id naming nothing: as a ship without a task.
    EXPECT_EQ(AIBattleEvaluateTask(0, (int16_t)(raid->id + 200), atTarget), GAMEAI_BATTLE_INTEREST_NONE);
}

}  // namespace
