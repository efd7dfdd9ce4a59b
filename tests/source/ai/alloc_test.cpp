// The allocation of an empire agent's resources to its tasks.
#include "tests/source/ai/aiworld.h"

#include "source/ai/aiempire.h"

namespace {

// Checks the allocation step by step: a test sets up root tasks with chosen priorities, role masks
// and method slots, gives the agent ships, systems or treasury amounts, calls one of the
// allocation's functions and reads the outcome from the tasks, units and treasury. The ship tests
// run AIAllocShips after AIAllocBuildPriorityList, since the sweeps offer ships to the tasks on
// agent->priorityList. The funding tests mostly pass AIAllocFundTask a hand-made entry, so that a
// single task is funded and the sums can be followed. Empty slots leave the default behaviour, and
// a test that needs another answer fills in just that slot.
class AllocTest : public AIEmpireWorld {
protected:
    // A root task that takes part in both passes, placed and wanting the
    // roles of the mask.
    AITask_t *Root(int16_t priority, uint32_t roleMask, const AITaskMethods_t *methods = nullptr,
                   int32_t type = AI_TASK_RAID)
    {
        static const AITaskMethods_t defaults = {};  // the default slots, whatever the type installs
        AITask_t *task =
            AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, methods != nullptr ? methods : &defaults, nullptr);
        task->priority = priority;
        task->roleMask = roleMask;
        // Both places must be set for the task to be offered ships. A test that wants a task
        // passed over puts {-1, -1} in one of them afterwards.
        task->location = {0, 0};
        task->destination = {0, 1};
        return task;
    }

    // Copies the ids in list order, so that a comparison checks the sorting as well as which ships
    // are free.
    std::vector<int16_t> FreeShips() const
    {
        std::vector<int16_t> ids;
        for (auto *id = (int16_t *)GdlListGetFirst(agent->freeShips); id; id = (int16_t *)GdlListGetNext(id))
            ids.push_back(*id);
        return ids;
    }
};

// The low task is created first, so the ship going to the other one is due to priority 8 against 3
// and not to the order of creation.
TEST_F(AllocTest, TheHigherPriorityGetsTheShip)
{
    AITask_t *low = Root(3, 1u << AI_ROLE_WAR);
    AITask_t *high = Root(8, 1u << AI_ROLE_WAR);
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_WAR), nullptr);
    AIAllocate(agent);
    EXPECT_EQ(AIUnitGetShipUnit(1)->taskId, high->id);
    EXPECT_EQ(AITaskGetNumShips(low), 0);
    EXPECT_EQ(high->resources[3].numAssigned, 1);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

// The entry names the active child, not its root, but carries the root's priority 6. The child has
// no ships or funding of its own here, so only its place in the list is tested.
TEST_F(AllocTest, ThePriorityListTakesTheActiveTaskWithItsRootsPriority)
{
    AITask_t *root = Root(6, 0);
    AITask_t *child = AITaskCreate(agent, AI_TASK_EXPLORE, 1, nullptr, nullptr);
    AITaskAddChild(root->id, child->id);
    AITask_t *dev = Root(2, 0, nullptr, AI_TASK_SYSTEM_DEVELOPMENT);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    ASSERT_EQ(GdlListGetCount(agent->priorityList), 1);
    const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList);
    EXPECT_EQ(e->taskId, child->id);
    EXPECT_EQ(e->priority, 6);
    // The second build starts from an empty list: the count is 2, where adding to the ship pass's
    // single entry would give 3. The development task appears in this pass only, and its priority
    // 2 puts it last.
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_FUNDING);
    EXPECT_EQ(GdlListGetCount(agent->priorityList), 2);
    EXPECT_EQ(((const AIPriorityEntry_t *)GdlListGetLast(agent->priorityList))->taskId, dev->id);
}

// Which passes a root of each type takes part in, assembled (state 2) and
// ready, or not.
TEST_F(AllocTest, PassesByType)
{
    // pass 2, pass 1 assembled and ready, pass 1 not assembled
    const int32_t expected[AI_TASK_TYPES][3] = {
        {0, 0, 1}, {1, 1, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
        {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
    };
    // The rule by type alone: every task with the empty slots (always ready).
    static const AITaskMethods_t kEmpty = {};
    // The row is the type. Type 4, with {1, 0, 0}, is funded but takes no part in the ship pass in
    // either state, while type 0, with {0, 0, 1}, takes part in the ship pass only until it is
    // assembled.
    for (int32_t type = 0; type < AI_TASK_TYPES; type++) {
        AITask_t *task = AITaskCreate(agent, type, 1, &kEmpty, nullptr);
        task->state = 2;
        EXPECT_EQ(AIAllocTypeInPass(task, AI_ALLOC_PASS_FUNDING), expected[type][0]) << type;
        EXPECT_EQ(AIAllocTypeInPass(task, AI_ALLOC_PASS_SHIPS), expected[type][1]) << type;
        task->state = 0;
        EXPECT_EQ(AIAllocTypeInPass(task, AI_ALLOC_PASS_SHIPS), expected[type][2]) << type;
    }
    EXPECT_TRUE(AIWorldAsserts().empty());
    // Created with a valid type and changed afterwards, so that the check under test is the one
    // that meets the bad value. 16 is the first number past the table's rows 0 to 15.
    AITask_t *bad = AITaskCreate(agent, 0, 1, nullptr, nullptr);
    bad->type = 16;
    EXPECT_EQ(AIAllocTypeInPass(bad, AI_ALLOC_PASS_SHIPS), 0);
    EXPECT_TRUE(Asserted("Invalid task type encountered"));
    // Put back so that TearDown, which shuts the AI down while the task still exists, finds a
    // valid type.
    bad->type = 0;
}

TEST_F(AllocTest, FreeShipsComeByTheRankOfTheirRoleThenHigherIdFirst)
{
    // Ids run from 10 in the order of this array, so role 4 is ship 10, role 7 is ship 17, and the
    // two ships of role 2 are 11 and 18.
    const int32_t roles[] = {4, 2, 3, 1, 0, 9, 5, 7, 2};
    int16_t id = 10;
    for (int32_t role : roles)
        ASSERT_NE(AddShipUnit(agent, id++, role), nullptr);
    AIAllocCollectFreeShips(agent);
    // Role 7 (rank -1), 4, then the two of role 2 with the higher id first, 3, 1, 0, 9, 5.
    EXPECT_EQ(FreeShips(), (std::vector<int16_t>{17, 10, 18, 11, 12, 13, 14, 15, 16}));
    // Indexed by role, and a lower rank comes earlier in the free list. Roles 6, 7 and 8 share -1,
    // which puts them ahead of role 4 with rank 0.
    const int32_t ranks[AI_ROLES] = {4, 3, 1, 2, 0, 6, -1, -1, -1, 5};
    for (int32_t role = 0; role < AI_ROLES; role++)
        EXPECT_EQ(AIAgentRoleRank(role), ranks[role]) << role;
}

// Three ships cover the three outcomes: 1 is held by an assembled task, 2 is marked as given up,
// and 3 is free to take.
TEST_F(AllocTest, GivenUpShipsAndShipsOfAssembledHoldersStayOut)
{
    static const AITaskMethods_t kReady = {};
    AITask_t *invade = Root(5, 1u << AI_ROLE_TRANSPORT, &kReady, AI_TASK_INVADE);
    invade->state = AI_TASK_STATE_ASSEMBLED;
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_TRANSPORT), nullptr);
    AITaskAssignShip(invade, 1);
    ASSERT_NE(AddShipUnit(agent, 2, AI_ROLE_WAR), nullptr);
    AIUnitGetShipUnit(2)->givenUp = 1;
    ASSERT_NE(AddShipUnit(agent, 3, AI_ROLE_WAR), nullptr);
    AIAllocCollectFreeShips(agent);
    EXPECT_EQ(FreeShips(), (std::vector<int16_t>{3}));
    // The holder is noted as the previous task even though the ship itself stayed out of the list.
    EXPECT_EQ(AIUnitGetShipUnit(1)->previousTask, invade->id);
    // Only the holder's state changes between the two collections, and that alone brings ship 1
    // back. Ship 3 appears once in the new list, so collecting again replaces the old contents.
    invade->state = AI_TASK_STATE_NOT_READY;
    AIAllocCollectFreeShips(agent);
    EXPECT_EQ(FreeShips(), (std::vector<int16_t>{3, 1}));
}

TEST_F(AllocTest, BasesLeaveTheFreeListInTheFirstSweepAndAreNeverAssigned)
{
    // The mask has bits 0 to 9 set, one for each of the ten roles, so it is not the mask that
    // keeps these ships from the task. The roles double as ship ids below, which works because
    // they differ.
    AITask_t *task = Root(5, 0x3FF);
    for (int32_t role : {AI_ROLE_OUTPOST, AI_ROLE_STARBASE, AI_ROLE_WARSHIP8})
        ASSERT_NE(AddShipUnit(agent, (int16_t)role, role), nullptr);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    // The result is the number of sweeps made. With the three bases gone from the list after the
    // first, there is nothing left to offer and the loop ends at 1.
    EXPECT_EQ(AIAllocShips(agent), 1);
    EXPECT_TRUE(FreeShips().empty());
    EXPECT_EQ(AITaskGetNumShips(task), 0);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

// Both tasks want the ship's role and lack just one place each, so either place missing is enough
// to be passed over. A taskId of -1 means that the ship has no task.
TEST_F(AllocTest, ATaskWithoutLocationOrDestinationIsNeverOffered)
{
    AITask_t *noDestination = Root(9, 1u << AI_ROLE_WAR);
    noDestination->destination = {-1, -1};
    AITask_t *noLocation = Root(8, 1u << AI_ROLE_WAR);
    noLocation->location = {-1, -1};
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_WAR), nullptr);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    AIAllocShips(agent);
    EXPECT_EQ(AIUnitGetShipUnit(1)->taskId, -1);
}

TEST_F(AllocTest, AShipNoTaskValuesLeavesTheListAndKeepsItsTask)
{
    AITaskMethods_t wantsNone = {};
    // A negative value means that the task does not want the ship. Leaving the free list does not
    // undo an assignment, so the ship stays with the task it was given to beforehand.
    wantsNone.evaluateShip = [](AITask_t *, int16_t) { return -1.0; };
    AITask_t *task = Root(5, 1u << AI_ROLE_WAR, &wantsNone);
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_WAR), nullptr);
    AITaskAssignShip(task, 1);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    AIAllocShips(agent);
    EXPECT_TRUE(FreeShips().empty());
    EXPECT_EQ(AIUnitGetShipUnit(1)->taskId, task->id);
}

TEST_F(AllocTest, TheSweepsStopAfter129)
{
    // The task wants the ship but never takes it: the ship stays idle.
    AITaskMethods_t refuses = {};
    // Returning 0 without recording anything leaves the ship free and still wanted after every
    // sweep, so only the limit on sweeps can end the loop.
    refuses.assignShip = [](AITask_t *, int16_t) { return 0; };
    Root(5, 1u << AI_ROLE_WAR, &refuses);
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_WAR), nullptr);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    EXPECT_EQ(AIAllocShips(agent), AI_ALLOC_MAX_SWEEPS);
    EXPECT_EQ(AIUnitGetShipUnit(1)->taskId, -1);
}

// Readiness is judged after the ships are handed out: the task loses what it was given, and its
// entry leaves the priority list too.
TEST_F(AllocTest, AnUnreadyTaskGivesUpItsShipsAtTheEnd)
{
    AITaskMethods_t notReady = {};
    notReady.isReady = [](AITask_t *) { return 0; };
    AITask_t *task = Root(5, 1u << AI_ROLE_WAR, &notReady);
    ASSERT_NE(AddShipUnit(agent, 1, AI_ROLE_WAR), nullptr);
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    AIAllocShips(agent);
    EXPECT_EQ(AITaskGetNumShips(task), 0);
    EXPECT_EQ(GdlListGetCount(agent->priorityList), 0);
}

// Measured against the given task's priority 5, each task that keeps its ship fails one condition:
// top ranks higher at 9, notPreemptible lacks the flag, and transports wants another role. Only
// lower, with priority 2, the flag and the colony role, meets them all.
TEST_F(AllocTest, LowerPreemptibleTasksCompetingForColonyShipsGiveThemUp)
{
    const uint32_t colony = 1u << AI_ROLE_COLONY;
    AITask_t *top = Root(9, colony);
    top->preemptible = 1;
    AITask_t *given = Root(5, colony);
    AITask_t *notPreemptible = Root(3, colony);
    AITask_t *lower = Root(2, colony);
    lower->preemptible = 1;
    AITask_t *transports = Root(1, 1u << AI_ROLE_TRANSPORT);
    transports->preemptible = 1;
    int16_t ship = 1;
    for (AITask_t *t : {top, notPreemptible, lower, transports}) {
        ASSERT_NE(AddShipUnit(agent, ship, t == transports ? AI_ROLE_TRANSPORT : AI_ROLE_COLONY), nullptr);
        AITaskAssignShip(t, ship++);
    }
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    AIAllocFreeLowerTasks(agent, given);
    EXPECT_EQ(AITaskGetNumShips(top), 1);
    EXPECT_EQ(AITaskGetNumShips(notPreemptible), 1);
    EXPECT_EQ(AITaskGetNumShips(lower), 0);
    EXPECT_EQ(AITaskGetNumShips(transports), 1);
    // Five roots were listed and four entries remain, so giving up ships also costs a task its
    // place in the list.
    EXPECT_EQ(GdlListGetCount(agent->priorityList), 4);
}

TEST_F(AllocTest, FundingReclaimsPerTurnCreditsFromLowerTasksFirst)
{
    AITask_t *high = Root(8, 0);
    high->resources[AI_RESOURCE_PER_TURN].numWanted = 10;
    AITask_t *low = Root(2, 0);
    low->resources[AI_RESOURCE_PER_TURN] = {6, 6};
    // Differs from the low task by a system both wanted and assigned. It keeps its 4 credits
    // although its priority 1 is the lowest of all.
    AITask_t *complete = Root(1, 0);
    complete->resources[AI_RESOURCE_PER_TURN] = {4, 4};
    complete->resources[AI_RESOURCE_SYSTEM] = {1, 1};
    AITask_t *higher = Root(9, 0);
    higher->resources[AI_RESOURCE_PER_TURN] = {3, 3};
    // The committed sum matches the assignments above, 6 + 4 + 3 = 13. Reclaiming 6 from the low
    // task raises the free credits from 5 to 11 and lowers the committed ones to 7; granting 10
    // then leaves 1 free and 17 committed. The total of 18 stays the same throughout.
    agent->treasury.committedPerTurn = 13;
    agent->treasury.freePerTurn = 5;
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_FUNDING);
    AIPriorityEntry_t entry = {high->id, 8};
    AIAllocFundTask(agent, &entry);
    EXPECT_EQ(low->resources[AI_RESOURCE_PER_TURN].numAssigned, 0);
    EXPECT_EQ(complete->resources[AI_RESOURCE_PER_TURN].numAssigned, 4);
    EXPECT_EQ(higher->resources[AI_RESOURCE_PER_TURN].numAssigned, 3);
    EXPECT_EQ(high->resources[AI_RESOURCE_PER_TURN].numAssigned, 10);
    EXPECT_EQ(agent->treasury.freePerTurn, 1);
    EXPECT_EQ(agent->treasury.committedPerTurn, 17);
}

// Per-turn credits may be granted in part: all 4 free ones go towards the 10 wanted. The shortfall
// ends the funding there, so the virellium is not granted although 5 are free and 1 is wanted.
TEST_F(AllocTest, ShortPerTurnCreditsGoWholeAndStopTheFunding)
{
    AITask_t *task = Root(8, 0);
    task->resources[AI_RESOURCE_PER_TURN].numWanted = 10;
    task->resources[AI_RESOURCE_VIRELLIUM].numWanted = 1;
    agent->treasury.freePerTurn = 4;
    agent->treasury.freeVirellium = 5;
    AIPriorityEntry_t entry = {task->id, 8};
    AIAllocFundTask(agent, &entry);
    EXPECT_EQ(task->resources[AI_RESOURCE_PER_TURN].numAssigned, 4);
    EXPECT_EQ(task->resources[AI_RESOURCE_VIRELLIUM].numAssigned, 0);
}

TEST_F(AllocTest, VirelliumThenTheBestSystems)
{
    AITaskMethods_t values = {};
    // The value is the system's id, except that system 4 is refused by a negative value. With
    // system 3 in use, the best two are 2 and 1, and system 0 is left over.
    values.evaluateSystem = [](AITask_t *, int16_t systemId) { return systemId == 4 ? -1.0 : (double)systemId; };
    AITask_t *task = Root(8, 0, &values);
    task->resources[AI_RESOURCE_VIRELLIUM].numWanted = 3;
    task->resources[AI_RESOURCE_SYSTEM].numWanted = 2;
    for (int16_t s = 0; s < 5; s++)
        ASSERT_NE(AddSystemUnit(agent, s), nullptr);
    AIUnitGetSystemUnit(3)->taskId = 77;  // another task uses it
    AIPriorityEntry_t entry = {task->id, 8};

    // Unlike per-turn credits, virellium is granted in full or not at all: 2 free against 3 wanted
    // gives none, and the systems, which come after it, are not reached.
    agent->treasury.freeVirellium = 2;
    AIAllocFundTask(agent, &entry);
    EXPECT_EQ(task->resources[AI_RESOURCE_VIRELLIUM].numAssigned, 0);
    EXPECT_EQ(AITaskGetNumSystems(task), 0);

    agent->treasury.freeVirellium = 5;
    AIAllocFundTask(agent, &entry);
    EXPECT_EQ(task->resources[AI_RESOURCE_VIRELLIUM].numAssigned, 3);
    EXPECT_EQ(agent->treasury.freeVirellium, 2);
    EXPECT_EQ(AIUnitGetSystemUnit(2)->taskId, task->id);
    EXPECT_EQ(AIUnitGetSystemUnit(1)->taskId, task->id);
    EXPECT_EQ(AIUnitGetSystemUnit(0)->taskId, -1);
    EXPECT_EQ(task->resources[AI_RESOURCE_SYSTEM].numAssigned, 2);
}

// The amount is what is asked for and the minimum is the least worth taking. If the reachable
// allotments fall short of the minimum, the result is 0 and nothing is drawn; otherwise the result
// is what was drawn, up to the amount.
struct DrawCase {
    int32_t category, minimum, amount, result;
    int32_t after[AI_EXPENDITURES];
};

// A category draws on its own allotment, then on savings, then on the categories after it in the
// order, starting from the last. For 120 in category 1 that is 50, 40 from savings, 20 from
// category 3 and 10 from category 4, which keeps 20. Category 3 is last, so it reaches only 20 +
// 40 = 60 and a minimum of 70 fails. Category 2 is not in the order and gets nothing.
TEST_F(AllocTest, DrawingCreditsAlongTheChain)
{
    // Empire 0's order is 1, 4, 3. Allotments: savings 40, first 50,
    // second 30, third 20.
    const DrawCase cases[] = {
        {1, 120, 120, 120, {0, 0, 0, 0, 20}},
        {1, 150, 150, 0, {40, 50, 0, 20, 30}},
        {1, 100, 150, 140, {0, 0, 0, 0, 0}},
        {1, 10, 30, 30, {40, 20, 0, 20, 30}},
        {4, 60, 60, 60, {10, 50, 0, 20, 0}},
        {3, 70, 70, 0, {40, 50, 0, 20, 30}},
        {3, 60, 60, 60, {0, 50, 0, 0, 30}},
        {2, 1, 1, 0, {40, 50, 0, 20, 30}},
    };
    for (const DrawCase &c : cases) {
        const int32_t start[AI_EXPENDITURES] = {40, 50, 0, 20, 30};
        // Restored for each case, since a successful draw changes the allotments. They add up to
        // 140, which is why a request for 150 with a minimum of 100 yields 140.
        std::memcpy(agent->treasury.creditAllotments, start, sizeof(start));
        EXPECT_EQ(AIEmpireDrawCredits(agent, c.category, c.minimum, c.amount), c.result) << c.category << " " << c.amount;
        for (int32_t k = 0; k < AI_EXPENDITURES; k++)
            EXPECT_EQ(agent->treasury.creditAllotments[k], c.after[k]) << c.category << " " << c.amount << " [" << k << "]";
    }
}

TEST_F(AllocTest, SpendingOrders)
{
    // One row per empire, each arranging categories 1, 3 and 4. Savings, category 0, are not
    // listed because they are drawn on as a reserve.
    const int32_t orders[5][3] = {{1, 4, 3}, {3, 4, 1}, {4, 3, 1}, {1, 4, 3}, {4, 1, 3}};
    for (int32_t e = 0; e < 5; e++)
        for (int32_t k = 0; k < 3; k++)
            EXPECT_EQ(AIAllocExpenditureOrder(e)[k], orders[e][k]) << e;
    // The crisis order takes no empire and matches none of the rows above.
    const int32_t crisis[3] = {3, 1, 4};
    for (int32_t k = 0; k < 3; k++)
        EXPECT_EQ(AIAllocCrisisOrder()[k], crisis[k]);
}

TEST_F(AllocTest, DiplomaticTasksAreFundedFromTheirCategory)
{
    AIAgent_t *vessarine = AIGetOrCreateRaceAgent(1);
    AITask_t *offer = AITaskCreate(vessarine, AI_TASK_OFFER_PROPOSAL, AI_TASK_EXPENDITURE_DIPLOMACY, nullptr, nullptr);
    offer->resources[AI_RESOURCE_CREDITS].numWanted = 50;
    AITask_t *military = AITaskCreate(vessarine, AI_TASK_BUILD_BASE, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    military->resources[AI_RESOURCE_CREDITS].numWanted = 50;
    // More than the allotments hold, so it is their sum, 30 + 10 + 5 + 5 = 50, that limits the
    // spending. The offer takes all of it, and the military task, which wants just as much, finds
    // nothing left.
    vessarine->treasury.freeCredits = 200;
    vessarine->treasury.creditAllotments[AI_EXPENDITURE_DIPLOMACY] = 30;
    vessarine->treasury.creditAllotments[AI_EXPENDITURE_SAVINGS] = 10;
    vessarine->treasury.creditAllotments[AI_EXPENDITURE_STRUCTURES] = 5;
    vessarine->treasury.creditAllotments[AI_EXPENDITURE_SHIPS] = 5;
    AIAllocBuildPriorityList(vessarine, AI_ALLOC_PASS_FUNDING);
    AIAllocSpendAllotments(vessarine);
    // Category 3 comes first for this empire: its whole chain holds 50.
    EXPECT_EQ(offer->resources[AI_RESOURCE_CREDITS].numAssigned, 50);
    EXPECT_EQ(military->resources[AI_RESOURCE_CREDITS].numAssigned, 0);
    EXPECT_EQ(vessarine->treasury.committedCredits, 50);
    EXPECT_EQ(vessarine->treasury.freeCredits, 150);
    for (int32_t k = 0; k < AI_EXPENDITURES; k++)
        EXPECT_EQ(vessarine->treasury.creditAllotments[k], 0) << k;
}

}  // namespace
