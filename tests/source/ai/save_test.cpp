// The AI's blocks of the saved game: written, read back and written again
// byte for byte; damaged sections refused with the running AI kept.
#include "tests/source/ai/aiworld.h"

#include <cstdio>
#include <functional>
#include <map>

#include "lib/archive/arc.h"
#include "source/ai/aibuild.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aiexplore.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aipatrol.h"
#include "source/ai/airaid.h"
#include "source/ai/aisysdev.h"
#include "tests/source/ai/aisavefile.h"
#include "source/universe/sector.h"

namespace {

// Pairs of block name and bytes, in file order. The order counts: the tests compare two saves pair
// by pair and look some blocks up by index.
typedef AISaveBlocks_t Blocks;

// The type data a load checks names what it must: the owning task, a
// system of the row, a plan, a ship role, a base role and a structure.
void NameTypeData(AITask_t *t)
{
    // BuildAI has already filled the data with a byte pattern. Only the fields a load checks are
    // replaced here, so the rest keeps the pattern and the round trip covers it too. Cases that
    // assign a whole struct must give the task id again, because they overwrite the one written on
    // the next line.
    uint8_t *data = (uint8_t *)t->data;
    LeWrite32(data, (uint32_t)t->id);
    switch (t->type) {
    case AI_TASK_SYSTEM_DEVELOPMENT:
        *(AISysDevData_t *)t->data = {t->id, 0, 0, AI_SYSDEV_PLAN_CIVIL};
        break;
    case AI_TASK_BUILD_SHIP:
        *(AIBuildShipData_t *)t->data = {t->id, AI_ROLE_WAR, 0, 0};
        break;
    case AI_TASK_BUILD_BASE:
        *(AIBuildBaseData_t *)t->data = {t->id, AI_ROLE_OUTPOST, 1, 0, 0, 0};
        break;
    case AI_TASK_BUILD_WONDER:
        *(AIBuildWonderData_t *)t->data = {t->id, 1, 5};
        break;
    case AI_TASK_COLONIZE:
        LeWrite16(data + offsetof(AIColonizeData_t, systemId), 1);
        break;
    case AI_TASK_TERRAFORM:
        LeWrite32(data + offsetof(AITerraformData_t, improve), 1);
        LeWrite16(data + offsetof(AITerraformData_t, systemId), 2);
        break;
    case AI_TASK_EXPLORE:
        LeWrite32(data + offsetof(AIExploreData_t, mode), 1);
        break;
    case AI_TASK_RAID:
        LeWrite32(data + offsetof(AIRaidData_t, targetRace), 3);
        LeWrite32(data + offsetof(AIRaidData_t, strengthsStale), 1);
        break;
    case AI_TASK_HARASS:
        LeWrite32(data + offsetof(AIHarassData_t, targetRace), 2);
        LeWrite32(data + offsetof(AIHarassData_t, strengthsStale), 0);
        break;
    case AI_TASK_PATROL: {
        AIPatrolData_t *patrol = (AIPatrolData_t *)t->data;
        patrol->strengthsStale = 1;
        patrol->intruder = 1;
        patrol->intruderPos = {1, 2};
        patrol->intercept = 0;
        patrol->outmatched = 1;
        break;
    }
    case AI_TASK_ATTACK:
        ((AIAttackData_t *)t->data)->strengthsStale = 1;
        break;
    case AI_TASK_TRAIN:
        ((AITrainData_t *)t->data)->systemId = 3;
        break;
    case AI_TASK_INVADE: {
        AIInvadeData_t *invade = (AIInvadeData_t *)t->data;
        invade->systemId = 3;
        invade->fleetStrength = 0.5;
        invade->troopStrength = 0.25;
        invade->strengthsStale = 1;
        break;
    }
    case AI_TASK_OFFER_PROPOSAL: {
        AIOfferProposalData_t *offer = (AIOfferProposalData_t *)t->data;
        offer->treaty.type = TREATY_GIFT;
        offer->treaty.partyA = 0;
        offer->treaty.partyB = 2;
        offer->sent = 1;
        break;
    }
    case AI_TASK_ACCEPT_PROPOSAL: {
        AIAcceptProposalData_t *accept = (AIAcceptProposalData_t *)t->data;
        accept->treaty.type = TREATY_ALLIANCE;
        accept->treaty.partyA = 3;
        accept->treaty.partyB = 0;
        break;
    }
    default:
        break;
    }
}

Blocks ReadBlocks(const char *path) { return AISaveFileBlocks(path); }

// Returns nothing because the ASSERT macros leave with a plain return, which needs a void
// function. The old file is removed first, so no block of an earlier case can stay in the archive.
void WriteBlocks(const char *path, const Blocks &blocks)
{
    std::remove(path);
    ASSERT_EQ(ArcOpen(path, "wb"), 1);
    // An empty block is still written, with size 0, because a block of no bytes and an absent
    // block mean different things to the loader.
    for (const auto &b : blocks)
        ASSERT_GE(ArcWriteBlock(b.second.empty() ? nullptr : b.second.data(), b.first.c_str(), (int32_t)b.second.size()), 0)
            << b.first;
    ASSERT_EQ(ArcClose(path), 1);
}

int32_t SaveTo(const char *path) { return AISaveFileWrite(path); }

int32_t LoadFrom(const char *path) { return AISaveFileRead(path); }

// Gives the first block of that name, or null when there is none. The pointer leads into blocks
// itself, so edits through it change the file image, and it must not be kept across an erase or
// insert.
std::vector<uint8_t> *Find(Blocks &blocks, const std::string &name)
{
    for (auto &b : blocks)
        if (b.first == name)
            return &b.second;
    return nullptr;
}

// Reads the first 16 bits of each item as its id, so it fits just the tables whose items begin
// with a 16-bit key, as agents, tasks, ship units and relations do. The result shows the walking
// order as well as the contents.
std::vector<int16_t> WalkIds(HashTable_t *table)
{
    std::vector<int16_t> ids;
    for (void *item = HashTableGetFirst(table); item != nullptr; item = HashTableGetNext(table, item))
        ids.push_back(*(const int16_t *)item);
    return ids;
}

// Builds a small running AI for the save tests. BuildAI is called by the tests that want one and
// not by SetUp, so the empty AI can be tested with the same fixture.
class SaveTest : public AIWorld {
protected:
    // Filled in type order, so tasks[type] is the task of that type. Tests that shut the AI down
    // copy the ids they need first and look the tasks up again after the load.
    std::vector<AITask_t *> tasks;
    // The agent of race 0. It owns the tasks whose type % 3 is 0 or 1, and second, the agent of
    // race 3, owns those where it is 2.
    AIAgent_t *empire = nullptr;
    AIAgent_t *second = nullptr;

    void SetUp() override
    {
        // The base set-up has to come first, since the two races are added to the game it
        // prepares. BuildAI makes agents for both.
        AIWorld::SetUp();
        RaceSetAdd(&GCurrentGame.racesInGame, 7);
        RaceSetAdd(&GCurrentGame.racesInGame, 38);
    }

    // A running AI with agents of every kind, tasks of every type in a tree,
    // units held by tasks and influence maps with values.
    void BuildAI()
    {
        // Race 0 gets system 0 and race 3 gets system 4 before the first AI turn, because the
        // turns make those owners' agents and with them the units of the two systems. The
        // influence test also relies on the state after these turns: 30 at the home sector of race
        // 0.
        GRaceHomeSystem[0] = 0;
        GalaxyGetSystem(0)->owner = 0;
        EmpireAddSystem(0, 0);
        GalaxyGetSystem(4)->owner = 3;
        EmpireAddSystem(3, 4);
        AIProcessTurn();
        AIProcessTurn();
        GCurrentGame.turn = 12;
        empire = AIGetOrCreateRaceAgent(0);
        second = AIGetOrCreateRaceAgent(3);
        ASSERT_NE(AIGetOrCreateRaceAgent(7), nullptr);
        AddShip(90, 10, 38);
        ASSERT_NE(AIGetOrCreateRaceAgent(38), nullptr);
        // A pattern that differs from byte to byte shows data that is shifted or cut. Byte 5
        // becomes 5 * 7 + 1 = 36, which the round-trip test looks for after loading.
        for (uint32_t i = 0; i < empire->dataSize; i++)
            ((uint8_t *)empire->data)[i] = (uint8_t)(i * 7 + 1);
        empire->treasury.netIncome = 120;
        empire->treasury.freeCredits = -40;
        empire->treasury.creditAllotments[3] = 66;
        // The values stay inside what a load accepts, as an attitude of 1001 or a stance of 4 is
        // refused. The fractions 2.5 and -3.25 are exact in binary, so rounding plays no part.
        AIRelation_t *r = AIAgentGetRelation(empire, 3);
        r->attitude = 321;
        r->stance = AI_STANCE_WAR;
        r->memoryWeights[4] = 2.5;
        r->memoryAmounts[6] = -3.25;
        r->statementTurns[3] = 9;
        r->proposalsOut = 0x11;
        // One task of each type, made in type order on an AI without tasks, so that ids run from 0
        // to 15 and match the types. The block names and the id counter checked by the tests
        // depend on this.
        for (int32_t type = 0; type < AI_TASK_TYPES; type++) {
            AITask_t *t = AITaskCreate(type % 3 == 2 ? second : empire, type, 1 + type % 3, nullptr, nullptr);
            ASSERT_NE(t, nullptr);
            // The pattern must go in before NameTypeData, which would otherwise have its valid
            // values overwritten. Type 3, byte 5 holds 3 * 16 + 5 = 53, so data swapped between
            // two tasks shows up.
            for (uint32_t i = 0; i < t->dataSize; i++)
                ((uint8_t *)t->data)[i] = (uint8_t)(type * 16 + i);
            NameTypeData(t);
            // The remainders keep each value small while varying it from task to task: priority
            // runs from 0 to 10 and starts again at type 11, and the column below stays between 0
            // and 4.
            t->priority = (int16_t)(type % 11);
            t->location = {1, type % 5};
            t->destination = {2, 3};
            t->resources[1] = {(int16_t)type, 0};
            t->resources[8] = {50, 0};
            t->roleMask = 0x23F;
            t->ownStrength = 10.5 + type;
            // Gives 0, 1 or 2. A state of 3 is one of the damaged values that a load must refuse.
            t->state = type % 3;
            t->preemptible = type & 1;
            tasks.push_back(t);
        }
        // A tree in each agent's tasks.
        AITaskAddChild(tasks[0]->id, tasks[1]->id);
        AITaskAddChild(tasks[0]->id, tasks[3]->id);
        // Task 3 is now a child of task 0 and the parent of task 4, so the links go two levels
        // deep. Parent and child belong to one agent in each pair: 0, 1, 3 and 4 to empire, 2 and
        // 5 to second.
        AITaskAddChild(tasks[3]->id, tasks[4]->id);
        AITaskAddChild(tasks[2]->id, tasks[5]->id);
        // Units.
        const int32_t roles[] = {0, 2, 5, 9, 7};
        for (int16_t s = 0; s < 5; s++)
            ASSERT_NE(AddShipUnit(empire, (int16_t)(s + 1), roles[s]), nullptr);
        // Task 0 must hold exactly two ships. The damage case with the same ship twice expects a
        // list of 4 bytes, two ids of 16 bits.
        AITaskAssignShip(tasks[0], 1);
        AITaskAssignShip(tasks[0], 2);
        AITaskAssignShip(tasks[6], 3);
        // Ships 4 and 5 stay without a task. They carry the unit fields that the assigned ships
        // leave alone: a previous task, a goal and the given-up mark.
        AIUnitGetShipUnit(4)->previousTask = tasks[9]->id;
        AIUnitGetShipUnit(4)->goal = {3, 3};
        AIUnitGetShipUnit(5)->givenUp = 1;
        // Systems 0 and 4 have their units from the making of their owners'
        // agents.
        ASSERT_NE(AIUnitGetSystemUnit(0), nullptr);
        // Systems 1 and 2 join 0 and 4, which makes four system units. The block order test
        // expects that count, and the damage case writes 5 to claim one too many.
        for (int16_t s = 1; s < 3; s++)
            ASSERT_NE(AddSystemUnit(empire, s), nullptr);
        ASSERT_NE(AIUnitGetSystemUnit(4), nullptr);
        AITaskDefaultAssignSystem(tasks[4], 0);
        AIUnitGetSystemUnit(1)->ownerTaskId = tasks[7]->id;
        AIUnitGetSystemUnit(2)->shipyardWanted = 1;
        // System 4 belongs to race 3, so it goes to a task of second, while system 0 went to a
        // task of empire.
        AITaskAssignSystem(tasks[2], 4);
        empire->treasury.freePerTurn = 100;
        AITaskAllotCredits(tasks[7], 20, 5);
        // An explore task wandering, part of its list taken already.
        *AIExploreWanderList(tasks[AI_TASK_EXPLORE]) = {{4, 1}, {0, 3}, {4, 1}};
        // Building must raise no engine assert, so that one found later comes from the save or
        // load under test.
        ASSERT_TRUE(AIWorldAsserts().empty());
    }
};

TEST_F(SaveTest, AGameWithAgentsAndTasksOfEveryTypeSavesLoadsAndSavesByteForByte)
{
    BuildAI();
    // The walking orders are taken while the first AI still runs. A load that fills the tables in
    // another order would pass a check of contents alone, yet fail these.
    const std::vector<int16_t> agentOrder = WalkIds(AIAgentTable());
    const std::vector<int16_t> taskOrder = WalkIds(AITaskTable());
    const std::vector<int16_t> shipOrder = WalkIds(AIShipUnitTable());
    const std::vector<int16_t> relationOrder = WalkIds(empire->relations);
    const int16_t explore = tasks[AI_TASK_EXPLORE]->id;
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    const Blocks first = ReadBlocks("ai1.sav");
    ASSERT_FALSE(first.empty());

    // The AI is emptied before the load, so nothing checked below can be left over from BuildAI.
    // The galaxy and the ships stay, and the loaded units must match them.
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("ai1.sav"), 1);
    EXPECT_EQ(AILoadGetDamage(), AI_LOAD_OK);
    // Every table walks as before.
    EXPECT_EQ(WalkIds(AIAgentTable()), agentOrder);
    EXPECT_EQ(WalkIds(AITaskTable()), taskOrder);
    EXPECT_EQ(WalkIds(AIShipUnitTable()), shipOrder);
    AIAgent_t *loaded = AIAgentGetByRace(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(WalkIds(loaded->relations), relationOrder);
    EXPECT_EQ(AIAgentGetAttitude(loaded->id, 3), 321);
    EXPECT_EQ(loaded->treasury.creditAllotments[3], 66);
    EXPECT_EQ(((uint8_t *)loaded->data)[5], (uint8_t)(5 * 7 + 1));
    // A function address means nothing in a file, so the loaded agent has to take its slots from
    // the table of its kind again.
    EXPECT_EQ(loaded->slots.runTurn, AIAgentGetKindInfo(AI_KIND_EMPIRE)->slots->runTurn);
    // The first task made took id 0: the root of a tree of three.
    AITask_t *t0 = AITaskGet(0);
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->numChildren, 2);
    EXPECT_EQ(AITaskGetNumShips(t0), 2);
    EXPECT_EQ(AIUnitGetShipUnit(1)->taskId, t0->id);
    // Both counters stand one past the highest id in use: four agents, for races 0, 3, 7 and 38,
    // and sixteen tasks. A counter that came back lower would hand out an id already taken.
    EXPECT_EQ(AIAgentIdCounter(), 4u);
    EXPECT_EQ(AITaskIdCounter(), 16u);
    const std::vector<SectorPos_t> *wander = AIExploreWanderList(AITaskGet(explore));
    ASSERT_NE(wander, nullptr);
    ASSERT_EQ(wander->size(), 3u);
    EXPECT_TRUE(GalaxySectorPosEqual((*wander)[1], SectorPos_t{0, 3}));
    // The sector (4, 1) is in the list twice, so this also shows that a load keeps duplicates and
    // their order.
    EXPECT_TRUE(GalaxySectorPosEqual((*wander)[2], SectorPos_t{4, 1}));

    // Saving the loaded AI again covers the fields not checked one by one above: a value lost or
    // changed by the load and still written would alter some block.
    ASSERT_EQ(SaveTo("ai2.sav"), 1);
    const Blocks again = ReadBlocks("ai2.sav");
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        EXPECT_EQ(again[i].first, first[i].first) << i;
        EXPECT_EQ(again[i].second, first[i].second) << first[i].first;
    }
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(SaveTest, TheBlocksComeInTheirOrder)
{
    BuildAI();
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    const Blocks blocks = ReadBlocks("ai1.sav");
    std::vector<std::string> names;
    for (const auto &b : blocks)
        names.push_back(b.first);
    // Two counts, four agents, sixteen tasks, two id counters and four unit blocks make 28. The
    // check guards the fixed indexes below, the highest of which is 27 or less.
    ASSERT_GE(names.size(), 2u + 4 + 16 + 2 + 4);
    EXPECT_EQ(names[0], "AINumAgents");
    EXPECT_EQ(names[1], "AINumTasks");
    EXPECT_EQ(names[2], "AIAgent0");
    EXPECT_EQ(names[5], "AIAgent3");
    EXPECT_EQ(names[6], "AITask0");
    EXPECT_EQ(names[21], "AITask15");
    EXPECT_EQ(names[22], "AIAgtIdCtr");
    EXPECT_EQ(names[23], "AITaskIdCtr");
    EXPECT_EQ(names[24], "AISysUnt.cnt");
    EXPECT_EQ(names[25], "AISysUnt");
    EXPECT_EQ(names[26], "AIShpUnt.cnt");
    ASSERT_GE(names.size(), 6u);
    // The file ends with the five current maps, so the sixth block from the end must be the last
    // of the previous maps. The two kinds are thus written as separate runs and not in pairs for
    // each empire.
    EXPECT_EQ(names[names.size() - 6], "SphOfIn4");
    EXPECT_EQ(names[names.size() - 5], "SphCur0");
    EXPECT_EQ(names.back(), "SphCur4");
    // Agent blocks: the record and the kind data.
    const std::map<int32_t, uint32_t> kindSizes = {{1, 44}, {2, 12}, {3, 4}};
    for (int32_t n = 0; n < 4; n++) {
        const auto &block = blocks[2 + n].second;
        ASSERT_GE(block.size(), 160u);
        EXPECT_EQ(block.size(), 160u + kindSizes.at((int32_t)LeRead32(block.data() + 4))) << n;
    }
    // Task blocks: the record and the type data.
    for (int32_t n = 0; n < 16; n++) {
        // Agents fill indexes 2 to 5, so task n is at 6 + n. The type, again at offset 4, tells
        // how much type data follows the 236 bytes of the record.
        const auto &block = blocks[6 + n].second;
        EXPECT_EQ(block.size(), 236u + AITaskGetTypeInfo((int32_t)LeRead32(block.data() + 4))->dataSize) << n;
    }
    // The count is a little-endian 32-bit number, here 4 for systems 0, 1, 2 and 4.
    EXPECT_EQ(blocks[24].second, (std::vector<uint8_t>{4, 0, 0, 0}));
    EXPECT_EQ(blocks[25].second.size(), 4u * AI_SYSTEM_UNIT_SIZE);
    // The previous map takes one byte for each sector, the current map an 8-byte double. Only the
    // second can keep a fraction.
    EXPECT_EQ(blocks[blocks.size() - 6].second.size(), (size_t)GalaxyGetNumRows() * GalaxyGetNumCols());
    EXPECT_EQ(blocks.back().second.size(), 8u * GalaxyGetNumRows() * GalaxyGetNumCols());
}

TEST_F(SaveTest, AnEmptyAISavesCountsOfZeroAndEmptyHashBlocks)
{
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    Blocks blocks = ReadBlocks("ai1.sav");
    EXPECT_EQ(*Find(blocks, "AINumAgents"), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(*Find(blocks, "AINumTasks"), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(*Find(blocks, "AIShpUnt.cnt"), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The block has to be there even with no units. Null from Find would mean it is missing, and a
    // load refuses a file without it.
    ASSERT_NE(Find(blocks, "AIShpUnt"), nullptr);
    EXPECT_TRUE(Find(blocks, "AIShpUnt")->empty());
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("ai1.sav"), 1);
    EXPECT_EQ(HashTableGetSize(AIAgentTable()), 0);
    EXPECT_EQ(HashTableGetSize(AITaskTable()), 0);
}

TEST_F(SaveTest, AnInfluenceOf30IsSavedAsTheByte30AndReadBackAs30)
{
    BuildAI();
    SectorPos_t home;
    SectorPosOfSystem(0, &home);
    // Makes sure the start value is really 30 before the save, as the checks below would say
    // little about the byte format otherwise.
    ASSERT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluencePrev(0)), home.row, home.col), 30.0);
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    Blocks blocks = ReadBlocks("ai1.sav");
    const std::vector<uint8_t> *bytes = Find(blocks, "SphOfIn0");
    ASSERT_NE(bytes, nullptr);
    // Sectors are stored row by row. On a grid of 6 columns, row 1 and column 2 would be byte 1 *
    // 6 + 2 = 8.
    EXPECT_EQ((*bytes)[(size_t)home.row * GalaxyGetNumCols() + home.col], 30);
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("ai1.sav"), 1);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluencePrev(0)), home.row, home.col), 30.0);
}

TEST_F(SaveTest, ABlockThatCannotBeWrittenFailsTheSave)
{
    BuildAI();
    // No archive open for writing: every write fails, and so does the save.
    ASSERT_EQ(ArcOpen("ai1.sav", "wb"), 1);
    ASSERT_EQ(ArcClose("ai1.sav"), 1);
    // AISave takes no path and writes to whatever archive is open. The file is made and closed
    // first so that it can be opened for reading, the mode in which writes fail.
    ASSERT_EQ(ArcOpen("ai1.sav", "rb"), 1);
    EXPECT_EQ(AISave(), 0);
    ArcClose("ai1.sav");
}

// One way to spoil a good save: edit changes a copy of its blocks, and damage is the code the
// loader must then report. A std::function is used because many of the edits capture the id of a
// task or agent.
struct Damage {
    const char *name;
    std::function<void(Blocks &, const SaveTest &)> edit;
    int32_t damage;
};

void Drop(Blocks &blocks, const std::string &name)
{
    for (size_t i = 0; i < blocks.size(); i++)
        if (blocks[i].first == name) {
            // The erase moves the later blocks down, so the loop must end here. When no block has
            // the name nothing changes, and a damage case built on it fails because its file then
            // loads.
            blocks.erase(blocks.begin() + (long)i);
            return;
        }
}

void Put16(Blocks &blocks, const std::string &name, size_t at, uint16_t value)
{
    std::vector<uint8_t> *b = Find(blocks, name);
    ASSERT_NE(b, nullptr) << name;
    // Checked before writing, so an offset past the end fails the test instead of writing outside
    // the block.
    ASSERT_GE(b->size(), at + 2) << name;
    LeWrite16(b->data() + at, value);
}

void Put32(Blocks &blocks, const std::string &name, size_t at, uint32_t value)
{
    std::vector<uint8_t> *b = Find(blocks, name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_GE(b->size(), at + 4) << name;
    LeWrite32(b->data() + at, value);
}

// Named("AgtDp", 2) gives AgtDp2.
std::string Named(const char *stem, int32_t n) { return std::string(stem) + std::to_string(n); }

// The task block of a task id: blocks are numbered in task-table order.
std::string TaskBlock(int16_t taskId)
{
    // Counts through the live task table, so it fits a saved file only while the AI that wrote it
    // is running with its tasks in the same order. The third task walked is in AITask2. The damage
    // test can call it for case after case because a refused load leaves the table alone.
    int32_t n = 0;
    for (AITask_t *t = (AITask_t *)HashTableGetFirst(AITaskTable()); t != nullptr;
         t = (AITask_t *)HashTableGetNext(AITaskTable(), t), n++)
        if (t->id == taskId)
            return Named("AITask", n);
    return "";
}

TEST_F(SaveTest, DamagedSectionsAreRefusedAndTheRunningAIIsKept)
{
    BuildAI();
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    const Blocks good = ReadBlocks("ai1.sav");
    const int16_t agent = empire->id;
    const int16_t root = tasks[0]->id;
    const int16_t parentOf4 = tasks[3]->id;
    const int16_t sysDev = tasks[AI_TASK_SYSTEM_DEVELOPMENT]->id;
    const int16_t buildShip = tasks[AI_TASK_BUILD_SHIP]->id;
    const int16_t buildBase = tasks[AI_TASK_BUILD_BASE]->id;
    const int16_t wonder = tasks[AI_TASK_BUILD_WONDER]->id;
    const int16_t explore = tasks[AI_TASK_EXPLORE]->id;
    // Offsets are bytes in the file blocks. In a task block 236 is the end of the record, so 236 +
    // 4 is byte 4 of the type data, while 12, 88 and 104 are the agent id, the first child and the
    // child count. Ship units take 24 bytes each: offset 24 is the second unit's ship and 24 + 6 =
    // 30 its task. Each case spoils one thing, so the code it expects points at that check.
    const Damage cases[] = {
        {"no agent count", [](Blocks &b, const SaveTest &) { Drop(b, "AINumAgents"); }, AI_LOAD_COUNTS},
        {"a task count of 5 bytes",
         [](Blocks &b, const SaveTest &) { Find(b, "AINumTasks")->push_back(0); }, AI_LOAD_COUNTS},
        {"one agent more than blocks", [](Blocks &b, const SaveTest &) { Put32(b, "AINumAgents", 0, 5); },
         AI_LOAD_AGENT},
        {"agent kind 4", [](Blocks &b, const SaveTest &) { Put32(b, "AIAgent0", 4, 4); }, AI_LOAD_AGENT},
        {"agent kind 0", [](Blocks &b, const SaveTest &) { Put32(b, "AIAgent1", 4, 0); }, AI_LOAD_AGENT},
        {"agent block one byte short", [](Blocks &b, const SaveTest &) { Find(b, "AIAgent2")->pop_back(); },
         AI_LOAD_AGENT},
        {"agent of race 50", [](Blocks &b, const SaveTest &) { Put16(b, "AIAgent3", 8, 50); }, AI_LOAD_AGENT},
        {"two agents of one id",
         [](Blocks &b, const SaveTest &) { Put16(b, "AIAgent1", 0, LeRead16(Find(b, "AIAgent0")->data())); },
         AI_LOAD_AGENT},
        {"task type 16", [](Blocks &b, const SaveTest &) { Put32(b, "AITask0", 4, 16); }, AI_LOAD_TASK},
        {"task type -1", [](Blocks &b, const SaveTest &) { Put32(b, "AITask1", 4, 0xFFFFFFFFu); }, AI_LOAD_TASK},
        {"a build-ship task of role 12",
         [buildShip](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(buildShip), 236 + 4, 12); }, AI_LOAD_TASK},
        {"a build-ship task of role 7",
         [buildShip](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(buildShip), 236 + 4, 7); }, AI_LOAD_TASK},
        {"a build-base task of base role 2",
         [buildBase](Blocks &b, const SaveTest &) { Put32(b, TaskBlock(buildBase), 236 + 4, 2); }, AI_LOAD_TASK},
        {"a wonder task of system 40",
         [wonder](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(wonder), 236 + 4, 40); }, AI_LOAD_TASK},
        {"a development task of plan 2",
         [sysDev](Blocks &b, const SaveTest &) { Put32(b, TaskBlock(sysDev), 236 + 8, 2); }, AI_LOAD_TASK},
        {"nine children", [root](Blocks &b, const SaveTest &) { Put32(b, TaskBlock(root), 104, 9); }, AI_LOAD_TASK},
        {"state 3", [](Blocks &b, const SaveTest &) { Put32(b, "AITask2", 108, 3); }, AI_LOAD_TASK},
        {"expenditure 4", [](Blocks &b, const SaveTest &) { Put32(b, "AITask2", 8, 4); }, AI_LOAD_TASK},
        {"task block with a byte more", [](Blocks &b, const SaveTest &) { Find(b, "AITask3")->push_back(0); },
         AI_LOAD_TASK},
        {"location outside the grid", [](Blocks &b, const SaveTest &) { Put32(b, "AITask4", 112, 400); },
         AI_LOAD_TASK},
        {"no task id counter", [](Blocks &b, const SaveTest &) { Drop(b, "AITaskIdCtr"); }, AI_LOAD_COUNTERS},
        {"a system unit count too high",
         [](Blocks &b, const SaveTest &) { Put32(b, "AISysUnt.cnt", 0, 5); }, AI_LOAD_UNITS},
        {"a system unit of no system", [](Blocks &b, const SaveTest &) { Put16(b, "AISysUnt", 0, 99); },
         AI_LOAD_UNITS},
        {"a ship unit of role 12", [](Blocks &b, const SaveTest &) { Put16(b, "AIShpUnt", 2, 12); }, AI_LOAD_UNITS},
        {"a ship unit of no ship", [](Blocks &b, const SaveTest &) { Put16(b, "AIShpUnt", 24, 500); },
         AI_LOAD_UNITS},
        {"no ship-unit block", [](Blocks &b, const SaveTest &) { Drop(b, "AIShpUnt"); }, AI_LOAD_UNITS},
        {"stance 4", [agent](Blocks &b, const SaveTest &) { Put32(b, Named("AgtDp", agent), 8, 4); },
         AI_LOAD_AGENT_LISTS},
        {"receptiveness 3", [agent](Blocks &b, const SaveTest &) { Put32(b, Named("AgtDp", agent), 16, 3); },
         AI_LOAD_AGENT_LISTS},
        {"attitude 1001", [agent](Blocks &b, const SaveTest &) { Put16(b, Named("AgtDp", agent), 2, 1001); },
         AI_LOAD_AGENT_LISTS},
        {"a relation towards itself",
         [agent](Blocks &b, const SaveTest &) { Put16(b, Named("AgtDp", agent), 0, 0); }, AI_LOAD_AGENT_LISTS},
        {"no task table count", [agent](Blocks &b, const SaveTest &) { Drop(b, Named("AgtTk", agent) + ".cnt"); },
         AI_LOAD_AGENT_LISTS},
        {"the same ship twice in a task",
         [root](Blocks &b, const SaveTest &) {
             std::vector<uint8_t> *ships = Find(b, Named("TskSh", root));
             // With two ids of 16 bits, copying the first over the second leaves the length and
             // the count right, and only the duplicate is left to be refused.
             ASSERT_EQ(ships->size(), 4u);
             (*ships)[2] = (*ships)[0];
             (*ships)[3] = (*ships)[1];
         },
         AI_LOAD_TASK_LISTS},
        {"no ship table of a task", [root](Blocks &b, const SaveTest &) { Drop(b, Named("TskSh", root)); },
         AI_LOAD_TASK_LISTS},
        {"a wander list of seven bytes",
         [explore](Blocks &b, const SaveTest &) { Find(b, Named("TskWa", explore))->pop_back(); },
         AI_LOAD_TASK_LISTS},
        {"a wander entry outside the grid",
         [explore](Blocks &b, const SaveTest &) { Put32(b, Named("TskWa", explore), 8, 400); }, AI_LOAD_TASK_LISTS},
        {"an influence map a byte short", [](Blocks &b, const SaveTest &) { Find(b, "SphOfIn2")->pop_back(); },
         AI_LOAD_INFLUENCE},
        {"no influence map of empire 4", [](Blocks &b, const SaveTest &) { Drop(b, "SphOfIn4"); },
         AI_LOAD_INFLUENCE},
        {"a current influence map a byte short", [](Blocks &b, const SaveTest &) { Find(b, "SphCur1")->pop_back(); },
         AI_LOAD_INFLUENCE},
        {"a current influence of 31",
         [](Blocks &b, const SaveTest &) {
             std::vector<uint8_t> *map = Find(b, "SphCur3");
             ASSERT_NE(map, nullptr);
             // Byte 16 is the start of the third double. The block keeps its size, so the value
             // itself has to be refused; 31 is just above the 30 that other tests load.
             LeWriteF64(map->data() + 16, 31.0);
         },
         AI_LOAD_INFLUENCE},
        {"a task of an agent that does not list it",
         [root](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(root), 12, 999); }, AI_LOAD_LINKS},
        {"a child that is no task", [root](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(root), 88, 999); },
         AI_LOAD_LINKS},
        {"a child whose parent is another",
         [parentOf4](Blocks &b, const SaveTest &) { Put16(b, TaskBlock(parentOf4), 2, 15); },
         AI_LOAD_LINKS},
        {"an agent's task that is no task",
         [agent](Blocks &b, const SaveTest &) { Put16(b, Named("AgtTk", agent), 0, 999); }, AI_LOAD_LINKS},
        {"a unit's task that does not list it", [](Blocks &b, const SaveTest &) { Put16(b, "AIShpUnt", 30, 5); },
         AI_LOAD_LINKS},
    };
    const std::vector<int16_t> agentOrder = WalkIds(AIAgentTable());
    for (const Damage &c : cases) {
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        Blocks bad = good;
        c.edit(bad, *this);
        WriteBlocks("bad.sav", bad);
        // Cleared before the load, so the check below sees only what this case raised. Damaged
        // data must come back as a return value and a code, not as an engine assert.
        AIWorldAsserts().clear();
        EXPECT_EQ(LoadFrom("bad.sav"), 0) << c.name;
        EXPECT_EQ(AILoadGetDamage(), c.damage) << c.name << ": " << AILoadDamageName(AILoadGetDamage());
        EXPECT_TRUE(AIWorldAsserts().empty()) << c.name;
        // The running AI is as it was: it saves the same blocks.
        ASSERT_EQ(SaveTo("kept.sav"), 1) << c.name;
        const Blocks kept = ReadBlocks("kept.sav");
        // Comparing whole saves finds any change a half-finished load left in saved state, in
        // whatever block it shows. It also keeps good valid as the base for the cases that follow.
        EXPECT_TRUE(kept == good) << c.name;
        EXPECT_EQ(WalkIds(AIAgentTable()), agentOrder) << c.name;
    }
    // The file as written still loads.
    WriteBlocks("bad.sav", good);
    EXPECT_EQ(LoadFrom("bad.sav"), 1);
}

TEST_F(SaveTest, AFileWithoutAWanderListLoadsWithTheListEmpty)
{
    BuildAI();
    const int16_t explore = tasks[AI_TASK_EXPLORE]->id;
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    Blocks blocks = ReadBlocks("ai1.sav");
    // Only the wander list may be absent. Dropping a task's ship table is refused in the damage
    // test, and so is a wander list that is there but cut short.
    Drop(blocks, Named("TskWa", explore));
    WriteBlocks("old.sav", blocks);
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("old.sav"), 1);
    const std::vector<SectorPos_t> *wander = AIExploreWanderList(AITaskGet(explore));
    // The explore task must still have a list, though an empty one, so code that uses it needs no
    // case for null.
    ASSERT_NE(wander, nullptr);
    EXPECT_TRUE(wander->empty());
}

// The current map comes back exactly, so the next AI pass moves on the map
// the game played on would have; a file without it computes it anew.
TEST_F(SaveTest, TheCurrentInfluenceMapComesBackAsSavedOrComputedWhenTheFileHasNone)
{
    BuildAI();
    GridMap_t *current = AIMapGetGrid(AIInfluenceCur(0));
    ASSERT_NE(current, nullptr);
    // A value set by hand, so that a load which computed the map instead of reading it would be
    // noticed. The fraction also shows that the map is not stored in whole numbers.
    GridMapSetClipped(current, 7.5, 1, 1);
    ASSERT_EQ(SaveTo("ai1.sav"), 1);
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("ai1.sav"), 1);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluenceCur(0)), 1, 1), 7.5);

    Blocks blocks = ReadBlocks("ai1.sav");
    // The maps of all empires are dropped, as in a file that has none. The previous maps stay,
    // since a load refuses a file that lacks one.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        Drop(blocks, Named("SphCur", e));
    WriteBlocks("old.sav", blocks);
    AIShutdown();
    AIInit();
    ASSERT_EQ(LoadFrom("old.sav"), 1);
    // The expected value comes from a separate map computed on the same loaded world, so no number
    // has to be fixed here. The map was made by the test, which therefore frees it at the end.
    AIMap_t *computed = AIMapCreateInfluence(0);
    AIMapRecompute(computed);
    EXPECT_DOUBLE_EQ(GridMapGetClipped(AIMapGetGrid(AIInfluenceCur(0)), 1, 1),
                     GridMapGetClipped(AIMapGetGrid(computed), 1, 1));
    AIMapFree(computed);
}

}  // namespace
