// The empire agent in a game built from the build's resource archive: the
// sixteen steps of its turn in order, seen through what each step changes;
// the research focus of the first turn; the agent's kind data through a save
// and a load, with its weight table and maps made anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/economy/econresult.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameai.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milresult.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techformat.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/assertlog.h"
#include "tests/support/gamefixture.h"

namespace {

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// A new small game among computer players from the build's archive.
class EmpireGame : public ::testing::Test {
protected:
    AIAgent_t *agent = nullptr;

    void SetUp() override
    {
        Asserts().clear();
        OsAssertSetHandler(RecordAssert);
        RandomReset();
        GameFixtureReset();
        AIGameFixtureSetUpGame(4242, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GameNew(), 1);
        GCurrentGame.gameInProgress = 1;
        agent = AIAgentGetByRace(0);
        ASSERT_NE(agent, nullptr);
    }

    void TearDown() override
    {
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    // A result of the class and detail about the race, into the list.
    static Result_t *AddResult(uint32_t resultClass, int32_t subKind, int32_t race)
    {
        Result_t *r = ResultsNew(resultClass, nullptr);
        if (r == nullptr)
            return nullptr;
        r->race = (uint16_t)race;
        r->visibleMask = (uint8_t)(1u << race);
        ResultsSetDetail(r, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
        ResultsAdd(r);
        return r;
    }

    // The empire's ships in the ship heap, by id.
    static std::vector<int16_t> ShipsOf(int32_t race)
    {
        std::vector<int16_t> ids;
        for (const Ship_t *s = (const Ship_t *)GHeapGetFirst(GShipList); s != nullptr;
             s = (const Ship_t *)GHeapGetNext(GShipList, s))
            if (s->owner == race)
                ids.push_back(s->shipId);
        return ids;
    }

    static int32_t TechOrdersOf(int32_t race)
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == ORDER_TECH && o->empire == race;
        return n;
    }
};

// ---------------------------------------------------------------------------
// The turn's steps

int32_t gTrainRuns = 0;

void CountRun(AITask_t *task)
{
    (void)task;
    gTrainRuns++;
}

int32_t Finished(AITask_t *task)
{
    (void)task;
    return 1;
}

int32_t NotFinished(AITask_t *task)
{
    (void)task;
    return 0;
}

// A method table with the two slots given, the others the defaults.
// (The task keeps a copy.)
AITaskMethods_t Methods(void (*execute)(AITask_t *), int32_t (*isFinished)(AITask_t *))
{
    AITaskMethods_t m;
    std::memset(&m, 0, sizeof(m));
    m.execute = execute;
    m.isFinished = isFinished;
    return m;
}

// What the test looks at before each step.
struct Seen {
    int32_t step = 0;
    bool lostSystemUnit = false;   // the unit of the system reported lost
    bool lostSystemTask = false;   // that unit's own task
    bool homeUnit = false;         // the home system's unit, taken away before the turn
    bool gainedShipUnit = false;   // the unit of the ship reported new
    bool lostShipUnit = false;     // the unit of the ship reported lost
    int32_t credits = 0;           // the treasury's credits
    bool finishedTask = false;     // a task that answers finished
    int32_t techOrders = 0;
    int32_t agenda = 0;
    int32_t trainPriority = 0;
    bool trainListed = false;      // the train task in the priority list
    int32_t trainRuns = 0;
};

struct Watch {
    int16_t lostSystem = -1, lostSystemTask = -1, home = -1, gainedShip = -1, lostShip = -1, finishedTask = -1,
            trainTask = -1;
    std::vector<Seen> seen;
};

Watch *gWatch = nullptr;

void Observe(AIAgent_t *agent, int32_t step)
{
    Watch &w = *gWatch;
    Seen s;
    s.step = step;
    s.lostSystemUnit = AIUnitGetSystemUnit(w.lostSystem) != nullptr;
    s.lostSystemTask = AITaskGet(w.lostSystemTask) != nullptr;
    s.homeUnit = AIUnitGetSystemUnit(w.home) != nullptr;
    s.gainedShipUnit = AIUnitGetShipUnit(w.gainedShip) != nullptr;
    s.lostShipUnit = AIUnitGetShipUnit(w.lostShip) != nullptr;
    s.credits = agent->treasury.credits;
    s.finishedTask = AITaskGet(w.finishedTask) != nullptr;
    int32_t n = 0;
    for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
         o = (const Order_t *)GdlListGetNext(o))
        n += o->typeId == ORDER_TECH && o->empire == agent->raceId;
    s.techOrders = n;
    s.agenda = AIEmpireGetData(agent)->agenda;
    const AITask_t *train = AITaskGet(w.trainTask);
    s.trainPriority = train != nullptr ? train->priority : -99;
    for (const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); e != nullptr;
         e = (const AIPriorityEntry_t *)GdlListGetNext(e))
        s.trainListed = s.trainListed || e->taskId == w.trainTask;
    s.trainRuns = gTrainRuns;
    w.seen.push_back(s);
}

TEST_F(EmpireGame, TheSixteenStepsOfTheTurnComeInTheirOrder)
{
    const int32_t race = agent->raceId;
    Watch w;
    gWatch = &w;
    gTrainRuns = 0;

    // Step 1: a system the empire does not own with a unit and an own task,
    // reported lost.
    for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount && w.lostSystem < 0; s++)
        if (GalaxyGetSystem(s)->owner != race && AIUnitGetSystemUnit(s) == nullptr)
            w.lostSystem = s;
    ASSERT_GE(w.lostSystem, 0);
    const AITaskMethods_t kept = Methods(nullptr, NotFinished);
    AITask_t *own = AITaskCreate(agent, AI_TASK_REPAIR, AI_TASK_EXPENDITURE_PRODUCTION, &kept, nullptr);
    ASSERT_NE(own, nullptr);
    w.lostSystemTask = own->id;
    AISystemUnit_t *unit = AIUnitCreateSystemUnit(w.lostSystem);
    ASSERT_NE(unit, nullptr);
    unit->ownerTaskId = own->id;
    AIAgentAddSystemUnit(agent->id, w.lostSystem);
    Result_t *lost = AddResult(RESULT_ECONOMY, ECON_RESULT_SYSTEM_LOST, race);
    ASSERT_NE(lost, nullptr);
    ((EconResult_t *)lost->data)->systemId = w.lostSystem;

    // Step 2: the home system's unit taken away.
    w.home = GAliens[race].homeSystem;
    ASSERT_NE(AIUnitGetSystemUnit(w.home), nullptr) << "made with the agent";
    AIAgentRemoveSystemUnit(agent->id, w.home);
    AIUnitDestroySystemUnit(AIUnitGetSystemUnit(w.home));

    // Steps 3 and 4: one ship reported new (its unit taken away), one lost.
    const std::vector<int16_t> ships = ShipsOf(race);
    ASSERT_GE(ships.size(), 2u);
    w.gainedShip = ships[0];
    w.lostShip = ships[1];
    ASSERT_NE(AIUnitGetShipUnit(w.gainedShip), nullptr) << "made with the agent";
    AIAgentRemoveShipUnit(agent->id, w.gainedShip);
    AIUnitDestroyShipUnit(AIUnitGetShipUnit(w.gainedShip));
    Result_t *gained = AddResult(RESULT_MILITARY, MIL_RESULT_SHIP_GAINED, race);
    ASSERT_NE(gained, nullptr);
    ((MilitaryResult_t *)gained->data)->shipId = w.gainedShip;
    Result_t *gone = AddResult(RESULT_MILITARY, MIL_RESULT_SHIP_LOST, race);
    ASSERT_NE(gone, nullptr);
    ((MilitaryResult_t *)gone->data)->shipId = w.lostShip;

    // Step 5: credits the treasury update replaces.
    agent->treasury.credits = -12345;
    // Step 6: a finished task.
    const AITaskMethods_t done = Methods(nullptr, Finished);
    AITask_t *finished = AITaskCreate(agent, AI_TASK_REPAIR, AI_TASK_EXPENDITURE_PRODUCTION, &done, nullptr);
    ASSERT_NE(finished, nullptr);
    w.finishedTask = finished->id;
    // Steps 12, 13, 15 and 16: an agenda no peaceful galaxy gives, a train
    // task of priority 0 that counts its runs, an empty priority list.
    AIEmpireGetData(agent)->agenda = AI_AGENDA_JIHAD;
    const AITaskMethods_t train = Methods(CountRun, NotFinished);
    AITask_t *trainTask = AITaskCreate(agent, AI_TASK_TRAIN, AI_TASK_EXPENDITURE_MILITARY, &train, nullptr);
    ASSERT_NE(trainTask, nullptr);
    trainTask->priority = 0;
    w.trainTask = trainTask->id;
    AIAgentClearPriorityList(agent->id);
    ASSERT_EQ(GCurrentGame.turn, 0);
    const int32_t techBefore = TechOrdersOf(race);

    AIEmpireSetStepObserver(Observe);
    AIEmpireRunTurn(agent);
    AIEmpireSetStepObserver(nullptr);
    Observe(agent, AI_EMPIRE_TURN_STEPS + 1);
    gWatch = nullptr;
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();

    ASSERT_EQ(w.seen.size(), (size_t)AI_EMPIRE_TURN_STEPS + 1);
    for (int32_t i = 0; i < (int32_t)w.seen.size(); i++)
        EXPECT_EQ(w.seen[i].step, i + 1);
    // Before step k: seen[k - 1]. Each change shows first before the step
    // after the one that makes it.
    auto before = [&w](int32_t step) -> const Seen & { return w.seen[step - 1]; };
    EXPECT_TRUE(before(1).lostSystemUnit && before(1).lostSystemTask);
    EXPECT_FALSE(before(2).lostSystemUnit || before(2).lostSystemTask) << "1: lost systems dropped";
    EXPECT_FALSE(before(2).homeUnit);
    EXPECT_TRUE(before(3).homeUnit) << "2: owned systems get units";
    EXPECT_FALSE(before(3).gainedShipUnit);
    EXPECT_TRUE(before(4).gainedShipUnit) << "3: new ships get units";
    EXPECT_TRUE(before(4).lostShipUnit);
    EXPECT_FALSE(before(5).lostShipUnit) << "4: lost ships dropped";
    EXPECT_EQ(before(5).credits, -12345);
    EXPECT_EQ(before(6).credits, GEmpires[race].tally[0].credits) << "5: the treasury";
    EXPECT_TRUE(before(6).finishedTask);
    EXPECT_FALSE(before(7).finishedTask) << "6: finished tasks destroyed";
    EXPECT_EQ(before(11).techOrders, techBefore);
    EXPECT_EQ(before(12).techOrders, techBefore + 1) << "11: the research focus";
    EXPECT_EQ(before(12).agenda, AI_AGENDA_JIHAD);
    EXPECT_NE(before(13).agenda, AI_AGENDA_JIHAD) << "12: the agenda";
    EXPECT_EQ(before(13).trainPriority, 0);
    EXPECT_EQ(before(14).trainPriority, AIEmpirePriorityOf(race, AI_TASK_TRAIN, before(13).agenda))
        << "13: the priorities";
    EXPECT_NE(before(14).trainPriority, 0);
    EXPECT_FALSE(before(15).trainListed);
    EXPECT_TRUE(before(16).trainListed) << "15: the allocation";
    EXPECT_EQ(before(16).trainRuns, 0);
    EXPECT_EQ(before(17).trainRuns, 1) << "16: the tasks run";
    // Nothing before its step.
    for (int32_t k = 1; k <= 5; k++)
        EXPECT_EQ(before(k).credits, -12345) << k;
    for (int32_t k = 1; k <= 12; k++)
        EXPECT_EQ(before(k).agenda, AI_AGENDA_JIHAD) << k;
    for (int32_t k = 1; k <= 15; k++)
        EXPECT_EQ(before(k).trainRuns, 0) << k;
}

TEST_F(EmpireGame, TheFirstTurnsResearchOrderGives80ToOneFieldAnd4ToEachOther)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIAgent_t *a = AIAgentGetByRace(e);
        ASSERT_NE(a, nullptr);
        const int32_t before = TechOrdersOf(e);
        AIResearchSetFocus(a);
        ASSERT_EQ(TechOrdersOf(e), before + 1) << e;
        const Order_t *last = nullptr;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            if (o->typeId == ORDER_TECH && o->empire == e)
                last = o;
        ASSERT_NE(last, nullptr);
        const TechOrder_t *order = (const TechOrder_t *)last->data;
        const int32_t field = AIResearchChooseField(e);
        int32_t total = 0;
        for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++) {
            EXPECT_EQ(order->shares[f], f == field ? 80 : 4) << e << " field " << f;
            total += order->shares[f];
        }
        EXPECT_EQ(total, 100);
    }
    // A later turn without a field advanced orders nothing.
    GCurrentGame.turn = 3;
    const int32_t before = TechOrdersOf(0);
    AIResearchSetFocus(agent);
    EXPECT_EQ(TechOrdersOf(0), before);
    // One with a field advanced orders again.
    ASSERT_NE(AddResult(RESULT_TECH, (int32_t)(TECH_RESULT_DETAIL >> RESULT_DETAIL_SHIFT), 0), nullptr);
    AIResearchSetFocus(agent);
    EXPECT_EQ(TechOrdersOf(0), before + 1);
}

// The research field: a field at level 11 or more at once, a field above the
// record's cap passed over, the best value at the current level otherwise.
TEST_F(EmpireGame, TheResearchFieldByLevelCapAndValue)
{
    ResearchRecord_t *record = ResearchGetRecord(0);
    ASSERT_NE(record, nullptr);
    struct Case {
        const char *name;
        int32_t levels[AI_RESEARCH_FIELDS];
        int32_t cap;
        int32_t field;   // -1: the best value at the levels
    };
    const Case cases[] = {
        {"every field below the cap", {1, 1, 1, 1, 1, 1}, 10, -1},
        {"field 3 at 11", {1, 1, 1, 11, 1, 1}, 12, 3},
        {"field 2 at 12 is above the cap, field 4 at 11 is not", {1, 1, 12, 2, 11, 1}, 11, 4},
        {"every field above the cap", {5, 5, 5, 5, 5, 5}, 4, 0},
    };
    for (const Case &c : cases) {
        for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
            record->fields[f].level = (uint16_t)c.levels[f];
        record->fields[TECH_COMBINED_FIELD].level = (uint16_t)c.cap;
        int32_t expected = c.field;
        if (expected < 0) {
            expected = 0;
            for (int32_t f = 1; f < AI_RESEARCH_FIELDS; f++)
                if (AIResearchGetValue(0, f, c.levels[f]) > AIResearchGetValue(0, expected, c.levels[expected]))
                    expected = f;
        }
        EXPECT_EQ(AIResearchChooseField(0), expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Save and load

TEST_F(EmpireGame, SaveAndLoadKeepTheKindDataAndMakeTheMapsAndTableAnew)
{
    AIEmpireData_t *data = AIEmpireGetData(agent);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(AIEmpireGetWeightTable(agent), nullptr) << "the built archive holds the table";
    data->agenda = AI_AGENDA_COLD_WAR;
    data->lastWonderTurn = 7;
    data->productionFocus = AI_FOCUS_RESEARCH;
    data->difficultyFlag = 1;
    // A map computed before the save.
    ASSERT_NE(AIMapGetGrid(AIEmpireGetColonyValueMap(agent)), nullptr);
    std::vector<uint8_t> image((const uint8_t *)data, (const uint8_t *)data + sizeof(*data));
    const int16_t id = agent->id;

    ASSERT_EQ(AISaveFileWrite("empagent.sav"), 1);
    AIShutdown();
    AIInit();
    ASSERT_EQ(AISaveFileRead("empagent.sav"), 1);
    std::remove("empagent.sav");
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();

    AIAgent_t *back = AIAgentGetByRace(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, id);
    const AIEmpireData_t *loaded = AIEmpireGetData(back);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>((const uint8_t *)loaded, (const uint8_t *)loaded + sizeof(*loaded)), image);
    EXPECT_EQ(loaded->weights, 0u);
    EXPECT_EQ(loaded->threatMap, 0u);
    EXPECT_EQ(loaded->expansionMap, 0u);
    EXPECT_EQ(loaded->colonyValueMap, 0u);
    // The table opened again, the maps made anew for the loaded agent, dirty.
    EXPECT_NE(AIEmpireGetWeightTable(back), nullptr);
    AIMap_t *maps[3] = {AIEmpireGetThreatMap(back), AIEmpireGetExpansionMap(back), AIEmpireGetColonyValueMap(back)};
    const int32_t kinds[3] = {AI_MAP_THREAT, AI_MAP_EXPANSION, AI_MAP_COLONY_VALUE};
    for (int32_t i = 0; i < 3; i++) {
        ASSERT_NE(maps[i], nullptr) << i;
        EXPECT_EQ(maps[i]->kind, kinds[i]) << i;
        EXPECT_EQ(maps[i]->owner, back) << i;
        EXPECT_EQ(maps[i]->dirty, 1) << i;
    }
    // The colony values come from the agent's own table: some uninhabited
    // system is worth settling.
    GridMap_t *grid = AIMapGetGrid(maps[2]);
    ASSERT_NE(grid, nullptr);
    double best = 0.0;
    for (int32_t r = 0; r < grid->numRow; r++)
        for (int32_t c = 0; c < grid->numCol; c++)
            best = GridMapGetClipped(grid, r, c) > best ? GridMapGetClipped(grid, r, c) : best;
    EXPECT_GT(best, 0.0);
    // Every empire agent has its own.
    for (int32_t e = 1; e < MAX_EMPIRES; e++) {
        AIAgent_t *other = AIAgentGetByRace(e);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(AIEmpireGetThreatMap(other), AIEmpireGetThreatMap(back)) << e;
        EXPECT_EQ(AIEmpireGetThreatMap(other)->owner, other) << e;
    }
}

}  // namespace
