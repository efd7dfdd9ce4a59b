// The task tree.
#include "tests/source/ai/aiworld.h"

#include <set>

#include "source/game/economy/economy.h"

namespace {

// Checks the tree of AI tasks and what tasks hold: ships, systems, credits and virellium taken
// from their agent. Most tests build tasks with an empty method table, so the default answers
// apply, and replace single slots where a task must stay unfinished or unready. A held ship or
// system is recorded twice, as a count in the task and as the task's identifier in the unit, and
// the tests compare both sides. Destroying a task ends its children and returns what they held, so
// identifiers are copied beforehand. Later tests cover strength, ship values and the saved record.
class TaskTest : public AIEmpireWorld {
protected:
    // A task of the type with every slot empty, whatever methods the type's
    // module installs.
    AITask_t *NewTask(int32_t type = AI_TASK_PATROL, int32_t expenditure = AI_TASK_EXPENDITURE_MILITARY)
    {
        static const AITaskMethods_t empty = {};
        return AITaskCreate(agent, type, expenditure, &empty, nullptr);
    }
};

TEST_F(TaskTest, ANewTaskStartsAsTheTreeAndTheTablesExpect)
{
    // Set before the task is created, because the creation turn is stamped at that moment.
    GCurrentGame.turn = 17;
    AITask_t *task = NewTask(AI_TASK_ACCEPT_PROPOSAL);
    ASSERT_NE(task, nullptr);
    // -1 marks a task without a parent, which makes it a root.
    EXPECT_EQ(task->parentId, -1);
    EXPECT_EQ(task->numChildren, 0);
    EXPECT_EQ(task->state, AI_TASK_STATE_NOT_READY);
    EXPECT_EQ(task->priority, 0);
    EXPECT_EQ(task->location.row, -1);
    EXPECT_EQ(task->destination.col, -1);
    EXPECT_EQ(task->createdTurn, 17);
    EXPECT_EQ(task->agentId, agent->id);
    EXPECT_EQ(task->dataSize, 120u);
    EXPECT_EQ(AITaskGet(task->id), task);
    // A task is listed both in the global table and in its agent's own list; creation has to fill
    // both.
    EXPECT_TRUE(AIIdListHas(agent->tasks, task->id));
    EXPECT_EQ(AITaskGetType(task->id), AI_TASK_ACCEPT_PROPOSAL);
    // Empty slots: finished, ready, every ship worth 100, no system wanted.
    EXPECT_EQ(AITaskIsFinished(task), 1);
    EXPECT_EQ(AITaskIsReady(task), 1);
    EXPECT_EQ(AITaskEvaluateShip(task, 1), 100.0);
    EXPECT_EQ(AITaskEvaluateSystem(task, 1), -1.0);
}

TEST_F(TaskTest, TheTypeDataSizesAreTheSavedOnes)
{
    // The position is the task type's number, so reordering the types or changing the size of one
    // type's data fails here.
    const uint32_t sizes[AI_TASK_TYPES] = {20, 24, 24, 28, 12, 12, 24, 36, 120, 124, 24, 8, 36, 8, 4, 32};
    for (int32_t type = 0; type < AI_TASK_TYPES; type++)
        EXPECT_EQ(AITaskGetTypeInfo(type)->dataSize, sizes[type]) << type;
    // Types run from 0 to 15, so 16 is the first invalid one. Asking for its information quietly
    // gives null, while creating such a task also asserts.
    EXPECT_EQ(AITaskGetTypeInfo(16), nullptr);
    EXPECT_EQ(AITaskGetTypeInfo(-1), nullptr);
    EXPECT_EQ(AITaskCreate(agent, 16, 1, nullptr, nullptr), nullptr);
    EXPECT_TRUE(Asserted("Invalid task type encountered"));
}

TEST_F(TaskTest, DestroyingARootWithTwoChildrenReturnsEverything)
{
    agent->treasury.freeCredits = 1000;
    agent->treasury.freePerTurn = 100;
    agent->treasury.freeVirellium = 50;
    AITask_t *root = NewTask();
    AITask_t *a = NewTask();
    AITask_t *b = NewTask();
    // Copied now because the three pointers are dead once the root is destroyed.
    const int16_t ids[3] = {root->id, a->id, b->id};
    // The return value is the parent's number of children after the call.
    EXPECT_EQ(AITaskAddChild(root->id, a->id), 1);
    EXPECT_EQ(AITaskAddChild(root->id, b->id), 2);
    EXPECT_EQ(a->parentId, root->id);
    int16_t ship = 1;
    int16_t system = 0;
    for (AITask_t *t : {root, a, b}) {
        // The ship number runs on across the tasks: the root gets 1 and 2, a gets 3 and 4, b gets
        // 5 and 6.
        for (int32_t k = 0; k < 2; k++, ship++) {
            ASSERT_NE(AddShipUnit(agent, ship, AI_ROLE_WAR), nullptr);
            EXPECT_EQ(AITaskAssignShip(t, ship), 1);
        }
        ASSERT_NE(AddSystemUnit(agent, system), nullptr);
        EXPECT_EQ(AITaskAssignSystem(t, system++), 1);
        AITaskAllotCredits(t, 100, 10);
        AITaskAllotVirellium(t, 5);
    }
    // Three tasks at 100 credits, 10 per turn and 5 virellium each: 1000 - 300 = 700, 100 - 30 =
    // 70 and 50 - 15 = 35 stay free.
    EXPECT_EQ(agent->treasury.committedCredits, 300);
    EXPECT_EQ(agent->treasury.freeCredits, 700);
    EXPECT_EQ(agent->treasury.freePerTurn, 70);
    EXPECT_EQ(agent->treasury.freeVirellium, 35);
    // Index 3 is the resource slot that counts war ships.
    EXPECT_EQ(a->resources[3].numAssigned, 2);
    EXPECT_EQ(AIUnitGetShipUnit(3)->taskId, a->id);

    // Only the root is named; both children must go with it and give back their own ships, systems
    // and funds.
    AITaskDestroy(root->id);
    for (int16_t id : ids)
        EXPECT_EQ(AITaskGet(id), nullptr) << id;
    EXPECT_EQ(HashTableGetSize(agent->tasks), 0);
    // The counters have ended one past the last number used, so these loops reach each unit handed
    // out above.
    for (int16_t s = 1; s < ship; s++)
        EXPECT_EQ(AIUnitGetShipUnit(s)->taskId, -1) << s;
    for (int16_t s = 0; s < system; s++)
        EXPECT_EQ(AIUnitGetSystemUnit(s)->taskId, -1) << s;
    EXPECT_EQ(agent->treasury.committedCredits, 0);
    EXPECT_EQ(agent->treasury.committedPerTurn, 0);
    EXPECT_EQ(agent->treasury.committedVirellium, 0);
    EXPECT_EQ(agent->treasury.freeCredits, 1000);
    EXPECT_EQ(agent->treasury.freePerTurn, 100);
    EXPECT_EQ(agent->treasury.freeVirellium, 50);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(TaskTest, ANinthChildIsRefused)
{
    AITask_t *root = NewTask();
    for (int32_t i = 0; i < AI_MAX_CHILD_TASKS; i++)
        EXPECT_EQ(AITaskAddChild(root->id, NewTask()->id), i + 1);
    // Shows that filling the list to its limit is quiet, so the assertion expected below belongs
    // to the ninth child.
    EXPECT_TRUE(AIWorldAsserts().empty());
    AITask_t *ninth = NewTask();
    // A refusal returns the unchanged count, and the child keeps -1 as its parent, so it remains a
    // root of its own.
    EXPECT_EQ(AITaskAddChild(root->id, ninth->id), AI_MAX_CHILD_TASKS);
    EXPECT_TRUE(Asserted("task->numChildren < AI_MAX_CHILD_TASKS"));
    EXPECT_EQ(ninth->parentId, -1);
}

TEST_F(TaskTest, RemovingAChildMovesTheLaterOnesUp)
{
    AITask_t *root = NewTask();
    std::vector<int16_t> kids;
    for (int32_t i = 0; i < 4; i++) {
        kids.push_back(NewTask()->id);
        AITaskAddChild(root->id, kids.back());
    }
    AITaskRemoveChild(root->id, kids[1]);
    ASSERT_EQ(root->numChildren, 3);
    EXPECT_EQ(root->children[0], kids[0]);
    // The gap closes in order: children 0, 1, 2, 3 without 1 become 0, 2, 3.
    EXPECT_EQ(root->children[1], kids[2]);
    EXPECT_EQ(root->children[2], kids[3]);
    // With children present, the active task is found through the last one in the list.
    EXPECT_EQ(AITaskActive(root)->id, kids[3]);
    // An identifier that is not among the children is ignored.
    AITaskRemoveChild(root->id, 999);
    EXPECT_EQ(root->numChildren, 3);
}

TEST_F(TaskTest, AShipHeldByAnotherTaskIsReleasedFirst)
{
    AITask_t *first = NewTask();
    AITask_t *second = NewTask();
    ASSERT_NE(AddShipUnit(agent, 5, AI_ROLE_COLONY), nullptr);
    AITaskAssignShip(first, 5);
    EXPECT_EQ(first->resources[6].numAssigned, 1);
    // The assignment takes the ship away from its holder itself; otherwise the first task would go
    // on counting a ship it no longer has.
    AITaskAssignShip(second, 5);
    EXPECT_EQ(first->resources[6].numAssigned, 0);
    EXPECT_EQ(AITaskGetNumShips(first), 0);
    EXPECT_EQ(second->resources[6].numAssigned, 1);
    EXPECT_EQ(AIUnitGetShipUnit(5)->taskId, second->id);
    // The value packs two 16-bit counts, assigned in the upper half and wanted in the lower: one
    // assigned and none wanted gives 0x10000.
    EXPECT_EQ(AITaskGetResource(second->id, 6), 1u << 16);
    // Releasing a ship the task does not hold changes nothing.
    AITaskReleaseShip(first, 5);
    EXPECT_EQ(AIUnitGetShipUnit(5)->taskId, second->id);
}

TEST_F(TaskTest, BasesAndRoleEightAreNeverAssigned)
{
    AITask_t *task = NewTask();
    // Sets the bits of all ten roles, 0 to 9, so a refusal below comes from the role itself and
    // not from the task's mask.
    task->roleMask = 0x3FF;
    for (int32_t role : {AI_ROLE_OUTPOST, AI_ROLE_STARBASE, AI_ROLE_WARSHIP8}) {
        ASSERT_NE(AddShipUnit(agent, (int16_t)(20 + role), role), nullptr);
        EXPECT_EQ(AITaskAssignShip(task, (int16_t)(20 + role)), 0) << role;
        EXPECT_EQ(AIUnitGetShipUnit((int16_t)(20 + role))->taskId, -1) << role;
    }
    EXPECT_EQ(AITaskGetNumShips(task), 0);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(TaskTest, ResourceIndexesByRole)
{
    // -1 marks a role without a resource slot. For those only the assertion is checked, not the
    // number returned.
    const int32_t expected[AI_ROLES] = {1, 2, 3, 4, 5, 6, -1, -1, -1, 7};
    for (int32_t role = 0; role < AI_ROLES; role++) {
        ASSERT_NE(AddShipUnit(agent, (int16_t)(40 + role), role), nullptr);
        // Each role starts with an empty record, so an assertion from the previous role cannot
        // count for this one.
        AIWorldAsserts().clear();
        const int32_t index = AIUnitGetResourceType((int16_t)(40 + role));
        if (expected[role] > 0)
            EXPECT_EQ(index, expected[role]) << role;
        else
            EXPECT_TRUE(Asserted("Invalid AI resource type encountered")) << role;
    }
    AIWorldAsserts().clear();
    // No ship unit 99 was added, so the lookup itself is what asserts.
    AIUnitGetResourceType(99);
    EXPECT_TRUE(Asserted("shipUnit != NULL"));
}

TEST_F(TaskTest, CountsStopAtTheirSixteenBitTop)
{
    AITask_t *task = NewTask();
    // More than both allotments together, so the treasury does not limit the count. The sum of
    // 60000 would wrap to -5536 in a signed 16-bit field; the count stops at 32767 instead.
    agent->treasury.freeCredits = 1 << 20;
    AITaskAllotCredits(task, 30000, 0);
    AITaskAllotCredits(task, 30000, 0);
    EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS].numAssigned, 32767);
}

TEST_F(TaskTest, SeventyThousandTasksWithoutADuplicateId)
{
    // A hundred tasks stay alive throughout; the rest come and go, so the
    // counter passes 32,768 twice and must step over the living ones.
    std::set<int16_t> alive;
    for (int32_t i = 0; i < 100; i++) {
        AITask_t *t = NewTask();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(alive.insert(t->id).second);
    }
    std::vector<int16_t> window;
    // Up to 50 recent tasks live beside the lasting hundred, so a new identifier must avoid both
    // old and fresh ones.
    for (int32_t i = 0; i < 70000; i++) {
        AITask_t *t = NewTask();
        ASSERT_NE(t, nullptr) << i;
        // Identifiers are signed 16-bit numbers and -1 stands for no task, so the counter's wrap
        // must not produce a negative one.
        ASSERT_GE(t->id, 0) << i;
        // The insertion fails if the identifier still belongs to a living task; reuse after
        // destruction is allowed.
        ASSERT_TRUE(alive.insert(t->id).second) << "id " << t->id << " handed out twice at " << i;
        window.push_back(t->id);
        if (window.size() > 50) {
            // The front is read for both removals before it leaves the window.
            AITaskDestroy(window.front());
            alive.erase(window.front());
            window.erase(window.begin());
        }
    }
    // The counter is wider than the identifiers made from it and does not restart when they wrap.
    EXPECT_GT(AITaskIdCounter(), 65536u);
    EXPECT_EQ(HashTableGetSize(AITaskTable()), (int32_t)alive.size());
}

TEST_F(TaskTest, FinishedTasksGoInTheAgentsTurnAndAParentTakesItsChildren)
{
    AITaskMethods_t stays = {};
    // An empty slot counts as finished, so this one task needs a method that answers 0 to outlive
    // the turn.
    stays.isFinished = [](AITask_t *) { return 0; };
    AITask_t *root = NewTask();
    AITask_t *a = NewTask();
    AITask_t *b = NewTask();
    AITaskAddChild(root->id, a->id);
    AITaskAddChild(root->id, b->id);
    AITask_t *kept = AITaskCreate(agent, AI_TASK_TRAIN, 1, &stays, nullptr);
    const int16_t staysId = kept->id;
    // Taken before the turn, since the tasks are freed during it.
    const std::set<int16_t> finished = {root->id, a->id, b->id};
    AIAgentRunTurn(agent->id);
    // The finished root and its children are gone; what else stands was
    // made by the turn's planning.
    for (const int16_t id : finished)
        EXPECT_EQ(AITaskGet(id), nullptr) << id;
    // Planning may add any number of tasks, so they are counted rather than assumed. The
    // comparison below then shows that the global table holds exactly the surviving task and those
    // in the agent's list, with no leftover child.
    int32_t others = 0;
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->tasks);
    for (int32_t i = 0; i < ids.count; i++)
        others += ids.ids[i] != staysId;
    // The snapshot belongs to the caller and has to be freed.
    AIIdSnapshotFree(&ids);
    EXPECT_EQ(HashTableGetSize(AITaskTable()), 1 + others);
    EXPECT_NE(AITaskGet(staysId), nullptr);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(TaskTest, ExecuteRunsEveryTask)
{
    // The method slots take plain functions, so the lambda cannot capture; a static counter is
    // reachable without that. It is reset below because it keeps its value if the test is
    // repeated.
    static int32_t runs;
    runs = 0;
    AITaskMethods_t counts = {};
    counts.execute = [](AITask_t *) { runs++; };
    counts.isFinished = [](AITask_t *) { return 0; };
    for (int32_t i = 0; i < 5; i++)
        AITaskCreate(agent, AI_TASK_REPAIR, 1, &counts, nullptr);
    AIAgentExecuteTasks(agent->id);
    EXPECT_EQ(runs, 5);
}

TEST_F(TaskTest, StopBuildingTakesTheEmpiresBuildOrdersOfTheSystemOnly)
{
    for (int16_t system : {2, 3}) {
        Order_t *order = OrdersNew(ORDER_ECONOMY, 0);
        ASSERT_NE(EconomySetBuildStructureOrder(order, system, 5), nullptr);
        GalaxyGetSystem(system)->owner = 0;
        ASSERT_EQ(OrdersSubmit(order), 1) << system;
        // Freeing the order after submission leaves the submitted entry in the list, which is read
        // further down.
        OrdersFree(order);
    }
    // The new task has issued no orders itself; it only tells which empire's orders to withdraw,
    // and the argument names the system.
    AITaskStopBuilding(NewTask(AI_TASK_SYSTEM_DEVELOPMENT, AI_TASK_EXPENDITURE_PRODUCTION), 2);
    std::vector<int16_t> left;
    for (auto *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o; o = (const Order_t *)GdlListGetNext(o))
        if (o->typeId == ORDER_ECONOMY)
            left.push_back(((const EconOrder_t *)o->data)->systemId);
    EXPECT_EQ(left, (std::vector<int16_t>{3}));
}

struct StrengthCase {
    double own, ownAverage, enemy, enemyAverage, expected;
};

TEST_F(TaskTest, EffectiveStrength)
{
    // The result is own strength times the square root of own average over enemy average, held
    // between 0.6 and 2. The fourth row gives the root of 9 / 4 = 1.5, so 15. An own average of 0
    // leaves the strength at 10 instead of scaling it by 0.6.
    const StrengthCase cases[] = {
        {10.0, 1.0, 5.0, 16.0, 6.0},   // square root 0.25 is raised to 0.6
        {10.0, 16.0, 5.0, 1.0, 20.0},  // 4 is lowered to 2
        {10.0, 4.0, 5.0, 4.0, 10.0},
        {10.0, 9.0, 5.0, 4.0, 15.0},
        {10.0, 1.0, 0.0, 16.0, 10.0},  // no enemy strength: own
        {10.0, 0.0, 5.0, 16.0, 10.0},
    };
    AITask_t *task = NewTask();
    for (const StrengthCase &c : cases) {
        task->ownStrength = c.own;
        task->ownAverage = c.ownAverage;
        task->enemyStrength = c.enemy;
        task->enemyAverage = c.enemyAverage;
        AITaskComputeEffectiveStrength(task);
        EXPECT_DOUBLE_EQ(task->effectiveStrength, c.expected) << c.ownAverage << " / " << c.enemyAverage;
    }
}

TEST_F(TaskTest, RootPriorityAndShipValueByPriority)
{
    AITaskMethods_t notReady = {};
    // Makes the child want ships; the root keeps the empty slot and therefore counts as ready.
    notReady.isReady = [](AITask_t *) { return 0; };
    AITask_t *root = NewTask();
    AITask_t *child = AITaskCreate(agent, AI_TASK_PATROL, 1, &notReady, nullptr);
    AITaskAddChild(root->id, child->id);
    AITaskSetPriority(root->id, 7);
    // The child's own priority was never set, so the 7 has to be found by climbing to the root.
    EXPECT_EQ(AITaskGetRootPriority(child->id), 7);
    ASSERT_NE(AddShipUnit(agent, 8, AI_ROLE_WAR), nullptr);
    // Ten times the root priority, 7 x 10 = 70. A ship whose previous task was this one gains 20
    // more, which makes 90 below.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShipByPriority(child, 8), 70.0);
    AIUnitGetShipUnit(8)->previousTask = child->id;
    EXPECT_DOUBLE_EQ(AITaskEvaluateShipByPriority(child, 8), 90.0);
    // A ready task wants no ship that is not its own.
    EXPECT_DOUBLE_EQ(AITaskEvaluateShipByPriority(root, 8), -1.0);
}

TEST_F(TaskTest, TheTaskImageKeepsItsOffsetsAndZeroesItsPointers)
{
    AITask_t *task = NewTask(AI_TASK_ATTACK, 2);
    AITask_t *child = NewTask();
    AITaskAddChild(task->id, child->id);
    task->priority = 9;
    task->state = 2;
    task->location = {3, 4};
    task->destination = {5, 6};
    task->resources[11] = {7, 8};
    task->roleMask = 0x204;
    task->effectiveStrength = 2.5;
    task->preemptible = 1;
    uint8_t image[AI_TASK_RECORD_SIZE];
    // A filler other than zero, so that a byte the encoder leaves untouched shows up in the zero
    // checks below.
    std::memset(image, 0xCD, sizeof(image));
    FieldTableEncode(&GAITaskTable, task, image);
    EXPECT_EQ(LeRead16(image + 0), (uint16_t)task->id);
    EXPECT_EQ(LeRead16(image + 2), 0xFFFFu);
    EXPECT_EQ(LeRead32(image + 4), (uint32_t)AI_TASK_ATTACK);
    EXPECT_EQ(LeRead32(image + 8), 2u);
    EXPECT_EQ(LeRead16(image + 12), (uint16_t)agent->id);
    EXPECT_EQ(LeRead16(image + 76), 9u);
    EXPECT_EQ(LeRead16(image + 88), (uint16_t)child->id);
    EXPECT_EQ(LeRead32(image + 104), 1u);
    EXPECT_EQ(LeRead32(image + 108), 2u);
    EXPECT_EQ(LeRead32(image + 112), 3u);
    EXPECT_EQ(LeRead32(image + 124), 6u);
    // Resource slots take four bytes each from offset 128, the wanted count before the assigned
    // one. Slot 11 is the last and starts at 128 + 44 = 172, right before the role mask at 176.
    EXPECT_EQ(LeRead16(image + 128 + 44), 7u);
    EXPECT_EQ(LeRead16(image + 130 + 44), 8u);
    EXPECT_EQ(LeRead32(image + 176), 0x204u);
    double effective;
    // Copied out bytewise because the image is a plain byte array and must not be read through a
    // double pointer.
    std::memcpy(&effective, image + 212, 8);
    EXPECT_EQ(effective, 2.5);
    EXPECT_EQ(LeRead32(image + 220), 1u);
    for (int32_t at = 14; at < 76; at++)
        EXPECT_EQ(image[at], 0) << at;
    for (int32_t at = 78; at < 88; at++)
        EXPECT_EQ(image[at], 0) << at;
    // The child list starts at 88 with two bytes per entry, so with one child the other seven
    // entries fill 90 to 103 and are stored as 0, not as -1.
    for (int32_t at = 90; at < 104; at++)
        EXPECT_EQ(image[at], 0) << at;
    for (int32_t at = 228; at < 236; at++)
        EXPECT_EQ(image[at], 0) << at;
    AITask_t back;
    // Cleared first so that a field the decoder does not fill is not left undefined.
    std::memset(&back, 0, sizeof(back));
    FieldTableDecode(&GAITaskTable, image, &back);
    EXPECT_EQ(back.location.col, 4);
    EXPECT_EQ(back.resources[11].numAssigned, 8);
    EXPECT_EQ(back.children[0], child->id);
}

}  // namespace
