// Agents and their relations.
#include "tests/source/ai/aiworld.h"

#include <cstdio>

#include "lib/containers/hashtab.h"
#include "source/game/gameai.h"

namespace {

class AgentTest : public AIWorld {};

// A game's races: empires 0-4 (2 played by a person), minor races 7 and 9,
// monster 37.
void SetRacesInPlay()
{
    // Starts from an empty set, so the relation counts checked later depend on this list alone.
    // Tests call this before making agents, since an agent's relations are towards the races in
    // play.
    RaceSetClear(&GCurrentGame.racesInGame);
    for (int32_t race : {0, 1, 2, 3, 4, 7, 9, 37})
        RaceSetAdd(&GCurrentGame.racesInGame, race);
    // Bit n of humanMask stands for race n, so this marks race 2.
    GCurrentGame.humanMask = 1u << 2;
}

TEST_F(AgentTest, EveryComputerRaceHasRelationsTowardsEveryRaceInPlayButMonsters)
{
    SetRacesInPlay();
    // The races in play less the person's empire 2 and monster 37.
    const int32_t computer[] = {0, 1, 3, 4, 7, 9};
    for (int32_t race : computer)
        ASSERT_NE(AIGetOrCreateRaceAgent(race), nullptr) << race;
    // A monster's agent is made for a monster in play.
    AddShip(50, 10, 37);
    ASSERT_NE(AIGetOrCreateRaceAgent(37), nullptr);
    // Race 2 has no agent, because nothing asked for one, but it still counts as a target in the
    // loop below.
    EXPECT_EQ(AIAgentGetByRace(2), nullptr);
    for (int32_t race : computer) {
        AIAgent_t *agent = AIAgentGetByRace(race);
        EXPECT_EQ(agent->kind, race < 5 ? AI_KIND_EMPIRE : AI_KIND_MINOR) << race;
        for (int32_t other : {0, 1, 2, 3, 4, 7, 9})
            EXPECT_EQ(AIAgentGetRelation(agent, other) != nullptr, other != race) << race << " towards " << other;
        EXPECT_EQ(AIAgentGetRelation(agent, 37), nullptr) << race;
        // Seven races without the monster, less the agent's own, make 6. The size also catches an
        // entry for a race that the inner loop does not ask about.
        EXPECT_EQ(HashTableGetSize(agent->relations), 6) << race;
    }
    AIAgent_t *monster = AIAgentGetByRace(37);
    EXPECT_EQ(monster->kind, AI_KIND_MONSTER);
    EXPECT_EQ(HashTableGetSize(monster->relations), 0);
    EXPECT_EQ(AIAgentGetKindInfo(monster->kind)->dataSize, (uint32_t)AI_MONSTER_DATA_SIZE);
    // The data size is kept both in the kind's info and in the agent, and the two must agree.
    EXPECT_EQ(monster->dataSize, (uint32_t)AI_MONSTER_DATA_SIZE);
    EXPECT_EQ(AIAgentGetByRace(0)->dataSize, (uint32_t)AI_EMPIRE_DATA_SIZE);
    EXPECT_EQ(AIAgentGetByRace(7)->dataSize, (uint32_t)AI_MINOR_DATA_SIZE);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AgentTest, AnAgentGoesWithItsRaceAndItsTasksAndUnitsWithIt)
{
    SetRacesInPlay();
    // Routes the GameAI call below to the AI code. The hooks are global, so the test takes them
    // out again at its end.
    AIInstallHooks();
    ASSERT_NE(AIGetOrCreateRaceAgent(7), nullptr);
    AIAgent_t *agent = AIGetOrCreateRaceAgent(9);
    ASSERT_NE(agent, nullptr);
    // The ids are copied now, because agent and task no longer exist when the lookups by id run.
    const int16_t id = agent->id;
    AITask_t *task = AITaskCreate(agent, AI_TASK_PATROL, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    ASSERT_NE(task, nullptr);
    const int16_t taskId = task->id;
    // Ship 3 and system 2 get units, which are looked up by those same numbers once the agent has
    // gone.
    ASSERT_NE(AddShipUnit(agent, 3, AI_ROLE_WAR), nullptr);
    ASSERT_NE(AddSystemUnit(agent, 2), nullptr);
    GameAIDestroyRaceAgent(9);
    EXPECT_EQ(AIAgentGetByRace(9), nullptr);
    EXPECT_EQ(AIAgentGet(id), nullptr);
    EXPECT_EQ(AITaskGet(taskId), nullptr);
    EXPECT_EQ(AIUnitGetShipUnit(3), nullptr);
    EXPECT_EQ(AIUnitGetSystemUnit(2), nullptr);
    EXPECT_NE(AIAgentGetByRace(7), nullptr) << "only the destroyed race's agent goes";
    GameAISetHooks(nullptr);
}

TEST_F(AgentTest, GetOrCreateKeepsTheAgentAndADeadRaceIsRefused)
{
    SetRacesInPlay();
    AIAgent_t *first = AIGetOrCreateRaceAgent(3);
    EXPECT_EQ(AIGetOrCreateRaceAgent(3), first);
    EXPECT_EQ(HashTableGetSize(AIAgentTable()), 1);
    // Race 7 stays in racesInGame but is also marked dead. The refusal shows twice: as a null
    // result and as a recorded assertion, which does not stop the test.
    RaceSetAdd(&GCurrentGame.deadRaces, 7);
    EXPECT_EQ(AIGetOrCreateRaceAgent(7), nullptr);
    EXPECT_TRUE(Asserted("!RACE_DEAD(raceId)"));
    // A monster race has no dead-race test.
    AIWorldAsserts().clear();
    // Race 40 is marked dead as well, but it is a monster with a ship in play, so it still gets an
    // agent and no assertion is recorded.
    RaceSetAdd(&GCurrentGame.deadRaces, 40);
    AddShip(50, 10, 40);
    EXPECT_NE(AIGetOrCreateRaceAgent(40), nullptr);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

// The operations on a relation of agent 0 (race 0) towards race 1.
struct RelationCase {
    const char *name;
    // Writes fields of the relation directly, before act runs; null leaves the relation as
    // created.
    void (*setUp)(AIRelation_t *r);
    void (*act)(AIAgent_t *agent);
    // Reduces the outcome to one number. Where two fields matter they are packed: state x 10 +
    // counter gives 14 for wary with a counter of 4, and stance x 100 + turn works the same way.
    int32_t (*read)(AIAgent_t *agent);
    int32_t expected;
};

// Each row runs on a newly made agent 0, so rows do not depend on their order. Receptiveness is 0
// closed, 1 wary, 2 open. A tick takes 1 off the counter, and reaching 0 moves the state up:
// closed 1 becomes wary 4, wary 1 becomes open 0. A refusal either adds 4 or moves the state down
// with the counter at 4: wary 0 stays wary, wary 2 closes. When open, the attitude level matters
// too: a counter of 2 is tolerated at level 4, but 1 is too much at level 3.
const RelationCase kRelationCases[] = {
    {"a new relation's attitude", nullptr, nullptr, [](AIAgent_t *a) { return AIAgentGetAttitude(a->id, 1); }, 500},
    {"a new relation's level", nullptr, nullptr, [](AIAgent_t *a) { return AIAgentGetAttitudeLevel(a->id, 1); }, 4},
    {"a new relation's target", nullptr, nullptr,
     [](AIAgent_t *a) { return (int32_t)AIAgentGetRelation(a, 1)->targetAttitude; }, 500},
    {"a new relation's trust", nullptr, nullptr, [](AIAgent_t *a) { return AIAgentGetTrust(a->id, 1); }, 1000},
    {"a new relation's stance", nullptr, nullptr, [](AIAgent_t *a) { return AIAgentGetStance(a->id, 1); },
     AI_STANCE_PEACE},
    {"a new relation is open", nullptr, nullptr,
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     AI_RECEPTIVE_OPEN * 10},
    {"a new relation's memory weights", nullptr, nullptr,
     [](AIAgent_t *a) {
         // Counting the weights that equal 1.0 lets one number cover the whole array: the result
         // is AI_MEMORY_KINDS only if none differs. 1.0 is exact in floating point, so == is
         // enough.
         int32_t ones = 0;
         for (int32_t k = 0; k < AI_MEMORY_KINDS; k++)
             ones += AIAgentGetMemoryWeight(a, k, 1) == 1.0;
         return ones;
     },
     AI_MEMORY_KINDS},
    {"149 is level 0", [](AIRelation_t *r) { r->attitude = 149; }, nullptr,
     [](AIAgent_t *a) { return AIAgentGetAttitudeLevel(a->id, 1); }, 0},
    {"150 is level 1", [](AIRelation_t *r) { r->attitude = 150; }, nullptr,
     [](AIAgent_t *a) { return AIAgentGetAttitudeLevel(a->id, 1); }, 1},
    {"849 is level 7", [](AIRelation_t *r) { r->attitude = 849; }, nullptr,
     [](AIAgent_t *a) { return AIAgentGetAttitudeLevel(a->id, 1); }, 7},
    {"850 is level 8", [](AIRelation_t *r) { r->attitude = 850; }, nullptr,
     [](AIAgent_t *a) { return AIAgentGetAttitudeLevel(a->id, 1); }, 8},
    {"attitude 900 + 300 stops at 1000", [](AIRelation_t *r) { r->attitude = 900; },
     [](AIAgent_t *a) { AIAgentIncreaseAttitude(a->id, 1, 300); },
     [](AIAgent_t *a) { return AIAgentGetAttitude(a->id, 1); }, 1000},
    {"attitude 100 - 300 stops at 0", [](AIRelation_t *r) { r->attitude = 100; },
     [](AIAgent_t *a) { AIAgentDecreaseAttitude(a->id, 1, 300); },
     [](AIAgent_t *a) { return AIAgentGetAttitude(a->id, 1); }, 0},
    {"trust 900 + 300 stops at 1000", [](AIRelation_t *r) { r->trust = 900; },
     [](AIAgent_t *a) { AIAgentIncreaseTrust(a->id, 1, 300); }, [](AIAgent_t *a) { return AIAgentGetTrust(a->id, 1); },
     1000},
    {"trust 100 - 300 stops at 0", [](AIRelation_t *r) { r->trust = 100; },
     [](AIAgent_t *a) { AIAgentDecreaseTrust(a->id, 1, 300); }, [](AIAgent_t *a) { return AIAgentGetTrust(a->id, 1); },
     0},
    {"target 900 + 300 stops at 1000", [](AIRelation_t *r) { r->targetAttitude = 900; },
     [](AIAgent_t *a) { AIAgentRaiseTargetAttitude(a->id, 1, 300); },
     [](AIAgent_t *a) { return (int32_t)AIAgentGetRelation(a, 1)->targetAttitude; }, 1000},
    {"memory weight 1.0 + 5.0 stops at 4.0", nullptr,
     [](AIAgent_t *a) { AIAgentRaiseMemoryWeight(a, 3, 1, 5.0); },
     [](AIAgent_t *a) { return (int32_t)(AIAgentGetMemoryWeight(a, 3, 1) * 100); }, 400},
    {"memory weight 4.0 - 5.0 stops at 1.0", [](AIRelation_t *r) { r->memoryWeights[3] = 4.0; },
     [](AIAgent_t *a) { AIAgentDecayMemoryWeight(a, 3, 1, 5.0); },
     [](AIAgent_t *a) { return (int32_t)(AIAgentGetMemoryWeight(a, 3, 1) * 100); }, 100},
    {"a stance change stamps the turn", nullptr,
     [](AIAgent_t *a) {
         // The turn is set before the change because the stamp is taken from GCurrentGame.turn.
         // The expected 233 is stance 2 x 100 + turn 33.
         GCurrentGame.turn = 33;
         AIAgentSetStance(a, 1, AI_STANCE_WAR);
     },
     [](AIAgent_t *a) { return AIAgentGetStance(a->id, 1) * 100 + AIAgentGetRelation(a, 1)->stanceTurn; }, 233},
    {"the same stance keeps the turn", [](AIRelation_t *r) { r->stanceTurn = 5; },
     [](AIAgent_t *a) {
         // A new relation is already at peace, so this sets the stance it has. stanceTurn must
         // keep the 5 from setUp and not become 33.
         GCurrentGame.turn = 33;
         AIAgentSetStance(a, 1, AI_STANCE_PEACE);
     },
     [](AIAgent_t *a) { return (int32_t)AIAgentGetRelation(a, 1)->stanceTurn; }, 5},
    {"the memory stamp is the turn", nullptr,
     [](AIAgent_t *a) {
         // The memory kind, here 21, is the index of the slot in memoryTurns that must then hold
         // 41.
         GCurrentGame.turn = 41;
         AIAgentStampMemory(a, 21, 1);
     },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->memoryTurns[21]; }, 41},
    {"goodwill stops at its 16-bit top", [](AIRelation_t *r) { r->goodwill = 32767; },
     [](AIAgent_t *a) { AIAgentAddGoodwill(a, 1); }, [](AIAgent_t *a) { return AIAgentGetGoodwill(a, 1); }, 32767},
    {"grudge stops at its 16-bit top", [](AIRelation_t *r) { r->grudge = 32767; },
     [](AIAgent_t *a) { AIAgentAddGrudge(a, 1); }, [](AIAgent_t *a) { return AIAgentGetGrudge(a, 1); }, 32767},
    {"goodwill 3 - 5 stops at 0", [](AIRelation_t *r) { r->goodwill = 3; },
     [](AIAgent_t *a) { AIAgentLowerGoodwill(a, 1, 5); }, [](AIAgent_t *a) { return AIAgentGetGoodwill(a, 1); }, 0},
    // Receptiveness: state x 10 + counter after the step.
    {"tick: closed 1 -> wary 4", [](AIRelation_t *r) { r->receptiveness = 0, r->receptivenessCounter = 1; },
     [](AIAgent_t *a) { AIAgentTickReceptiveness(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     14},
    {"tick: wary 1 -> open 0", [](AIRelation_t *r) { r->receptiveness = 1, r->receptivenessCounter = 1; },
     [](AIAgent_t *a) { AIAgentTickReceptiveness(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     20},
    {"tick: wary 3 -> wary 2", [](AIRelation_t *r) { r->receptiveness = 1, r->receptivenessCounter = 3; },
     [](AIAgent_t *a) { AIAgentTickReceptiveness(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     12},
    {"tick: a counter of 0 stays", [](AIRelation_t *r) { r->receptiveness = 0, r->receptivenessCounter = 0; },
     [](AIAgent_t *a) { AIAgentTickReceptiveness(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     0},
    {"refusal: closed stays", [](AIRelation_t *r) { r->receptiveness = 0, r->receptivenessCounter = 2; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     2},
    {"refusal: wary 2 -> closed 4", [](AIRelation_t *r) { r->receptiveness = 1, r->receptivenessCounter = 2; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     4},
    {"refusal: wary 0 -> wary 4", [](AIRelation_t *r) { r->receptiveness = 1, r->receptivenessCounter = 0; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     14},
    {"refusal: open, level 4, counter 2 -> open 6", [](AIRelation_t *r) { r->receptivenessCounter = 2; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     26},
    {"refusal: open, level 4, counter 4 -> wary 4", [](AIRelation_t *r) { r->receptivenessCounter = 4; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     14},
    {"refusal: open, level 3, counter 1 -> wary 4",
     [](AIRelation_t *r) { r->attitude = 400, r->receptivenessCounter = 1; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     14},
    {"refusal: open, level 3, counter 0 -> open 4", [](AIRelation_t *r) { r->attitude = 400; },
     [](AIAgent_t *a) { AIAgentNoteRefusal(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     24},
    {"acceptance: closed 3 -> open 0", [](AIRelation_t *r) { r->receptiveness = 0, r->receptivenessCounter = 3; },
     [](AIAgent_t *a) { AIAgentNoteAcceptance(a->id, 1); },
     [](AIAgent_t *a) { return AIAgentGetRelation(a, 1)->receptiveness * 10 + AIAgentGetRelation(a, 1)->receptivenessCounter; },
     20},
    {"a refusal answers the level", [](AIRelation_t *r) { r->attitude = 700; }, nullptr,
     [](AIAgent_t *a) { return AIAgentNoteRefusal(a->id, 1); }, 6},
    // Treasury.
    {"releasing more than committed leaves 0 committed",
     nullptr,
     [](AIAgent_t *a) {
         // Free credits may go below zero: 10 - 50 leaves -40 free and 50 committed. Releasing 80
         // stops committed at 0 but gives the full 80 back to free, -40 + 80 = 40, so the packed
         // result is 0 x 1000 + 40.
         a->treasury.freeCredits = 10;
         AIAgentCommitCredits(a->id, 50, 0);
         AIAgentReleaseCredits(a->id, 80, 0);
     },
     [](AIAgent_t *a) { return a->treasury.committedCredits * 1000 + a->treasury.freeCredits; }, 40},
    {"committing Virellium moves it from free", nullptr,
     [](AIAgent_t *a) {
         // 9 free less 4 leaves 5, packed as 4 x 100 + 5 = 405.
         a->treasury.freeVirellium = 9;
         AIAgentCommitVirellium(a->id, 4);
     },
     [](AIAgent_t *a) { return a->treasury.committedVirellium * 100 + a->treasury.freeVirellium; }, 405},
    // Proposals.
    {"no proposal out: may propose", nullptr, nullptr, [](AIAgent_t *a) { return AIAgentCanPropose(a, 1); }, 1},
    {"a proposal out: may not propose", [](AIRelation_t *r) { r->proposalsOut2 = AI_PROPOSAL2_BRIBE; }, nullptr,
     [](AIAgent_t *a) { return AIAgentCanPropose(a, 1); }, 0},
    {"a proposal accepted: may not propose", [](AIRelation_t *r) { r->proposalsIn = 1; }, nullptr,
     [](AIAgent_t *a) { return AIAgentCanPropose(a, 1); }, 0},
    {"bits 5 and 7 cleared each turn", [](AIRelation_t *r) { r->proposalsOut = 0xFF; },
     [](AIAgent_t *a) { AIAgentClearAnsweredProposals(a); },
     [](AIAgent_t *a) { return (int32_t)AIAgentGetRelation(a, 1)->proposalsOut; }, 0x5F},
    // Statements.
    {"kind 9 stamped 17 turns ago is refused", [](AIRelation_t *r) { r->statementTurns[9] = 3; },
     [](AIAgent_t *) { GCurrentGame.turn = 20; },
     [](AIAgent_t *a) { return AIAgentMayMakeStatement(a, 1, 9); }, 0},
    {"kind 0 stamped 9 turns ago is refused", [](AIRelation_t *r) { r->statementTurns[0] = 11; },
     [](AIAgent_t *) { GCurrentGame.turn = 20; },
     [](AIAgent_t *a) { return AIAgentMayMakeStatement(a, 1, 0); }, 0},
};

TEST_F(AgentTest, RelationCases)
{
    for (const RelationCase &c : kRelationCases) {
        // AIGetOrCreateRaceAgent hands back an existing agent, so without this restart a row would
        // see the relation as the row before left it.
        AIShutdown();
        AIInit();
        // Some rows move the turn; it goes back to 0 so that later rows do not inherit it.
        GCurrentGame.turn = 0;
        AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr) << c.name;
        AIRelation_t *r = AIAgentGetRelation(agent, 1);
        ASSERT_NE(r, nullptr) << c.name;
        // The order matters: setUp writes the start values, act makes the change, and read looks
        // at the result. In the row where a refusal answers the level, read makes the call itself:
        // attitude 700 lies in 650 to 749, which is level 6.
        if (c.setUp != nullptr)
            c.setUp(r);
        if (c.act != nullptr)
            c.act(agent);
        EXPECT_EQ(c.read(agent), c.expected) << c.name;
    }
    EXPECT_TRUE(AIWorldAsserts().empty());
}

// Statements past their gap depend on one draw: at most 0.4 towards a
// computer race, 0.15 towards a person's empire.
TEST_F(AgentTest, AStatementPastItsGapTakesOneDraw)
{
    AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
    // Turn 20 less 2 makes 18 turns. Kind 9 is refused at 17 in the table above, so this is the
    // first age at which the draw decides.
    AIAgentGetRelation(agent, 1)->statementTurns[9] = 2;
    GCurrentGame.turn = 20;
    // A seed whose first draw lies between the two chances.
    SeedInfo_t state;
    float draw = 0.0f;
    // Searches for a draw that passes a limit of 0.4 and fails one of 0.15, so that a single
    // number can tell the two chances apart.
    for (int32_t seed = 1; seed < 1000; seed++) {
        RandomSeedGame(seed, 1);
        // The state is saved after seeding and before drawing, so restoring it makes the next draw
        // this same number.
        RandomCopyState(&state);
        draw = RANDOM_REAL();
        if (draw > 0.15f && draw <= 0.4f)
            break;
    }
    ASSERT_TRUE(draw > 0.15f && draw <= 0.4f);
    ASSERT_EQ(RandomRestoreState(&state), 1);
    EXPECT_EQ(AIAgentMayMakeStatement(agent, 1, 9), 1);
    // The second call gets the same draw, so the changed answer comes from race 1 now being a
    // person's: the draw is above 0.15.
    ASSERT_EQ(RandomRestoreState(&state), 1);
    GCurrentGame.humanMask = 1u << 1;
    EXPECT_EQ(AIAgentMayMakeStatement(agent, 1, 9), 0);
    // The refused one drew nothing.
    AIAgentGetRelation(agent, 1)->statementTurns[9] = 3;
    // Turn 20 less 3 is 17, inside the gap. An unchanged seed shows that the gap is tested before
    // the draw, so a refused statement does not shift the random sequence for later users.
    const int32_t seed = RandomGetSeed();
    EXPECT_EQ(AIAgentMayMakeStatement(agent, 1, 9), 0);
    EXPECT_EQ(RandomGetSeed(), seed);
}

TEST_F(AgentTest, WithNoAgentOrRelationTheGettersAnswerNoneAndTheSettersDoNothing)
{
    AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
    const int16_t none = 999;
    EXPECT_EQ(AIAgentGetAttitude(none, 1), 0);
    EXPECT_EQ(AIAgentGetAttitudeLevel(none, 1), 0);
    EXPECT_EQ(AIAgentGetTrust(none, 1), 0);
    // An unknown agent answers peace and not an error value, so a caller cannot tell it from a
    // real peace by this result alone.
    EXPECT_EQ(AIAgentGetStance(none, 1), AI_STANCE_PEACE);
    EXPECT_EQ(AIAgentGetRace(none), -1);
    EXPECT_EQ(AIAgentGetId(nullptr), -1);
    EXPECT_EQ(AIAgentGetKindData(none), nullptr);
    // Race 30 is not in play: no relation.
    EXPECT_EQ(AIAgentGetAttitude(agent->id, 30), 0);
    EXPECT_EQ(AIAgentGetTrust(agent->id, 30), 0);
    EXPECT_EQ(AIAgentGetGoodwill(agent, 30), 0);
    EXPECT_EQ(AIAgentNoteRefusal(agent->id, 30), 0);
    // These calls have no result to check here. They must return quietly for a missing agent, a
    // null one or a missing relation; the checks after them show that no relation was made on the
    // way.
    AIAgentIncreaseAttitude(none, 1, 10);
    AIAgentDecreaseTrust(agent->id, 30, 10);
    AIAgentSetStance(agent, 30, AI_STANCE_JIHAD);
    AIAgentAddGrudge(nullptr, 1);
    AIAgentCommitCredits(none, 5, 5);
    EXPECT_EQ(AIAgentGetRelation(agent, 30), nullptr);
    // Agent 0 still has its four relations, so setting a stance towards race 30 added no fifth.
    EXPECT_EQ(HashTableGetSize(agent->relations), 4);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AgentTest, AttitudeLevelTables)
{
    // Level 0 covers 0 to 149, levels 1 to 7 are 100 wide, and level 8 runs from 850 to the cap of
    // 1000.
    const int32_t lows[] = {0, 150, 250, 350, 450, 550, 650, 750, 850};
    for (int32_t level = 0; level < 9; level++) {
        EXPECT_EQ(AIAgentAttitudeLowerBound(level), lows[level]);
        // Level 0 breaks the pattern: its midpoint is 100, where lower bound + 50 would give 50.
        EXPECT_EQ(AIAgentAttitudeMidpoint(level), level == 0 ? 100 : lows[level] + 50);
        EXPECT_EQ(AIAgentAttitudeToLevel(lows[level]), level);
        if (level > 0) {
            // One point below a bound belongs to the level beneath: 149 gives 0, 849 gives 7.
            EXPECT_EQ(AIAgentAttitudeToLevel(lows[level] - 1), level - 1);
        }
    }
    // Checked before the next call, which records an assertion on purpose: level 9 is one past the
    // last and answers 0.
    EXPECT_TRUE(AIWorldAsserts().empty());
    EXPECT_EQ(AIAgentAttitudeMidpoint(9), 0);
    EXPECT_TRUE(Asserted("Invalid attitude encountered"));
}

TEST_F(AgentTest, OffencesLowerAComputerRacesAttitudeBy400)
{
    AIInstallHooks();
    RaceSetAdd(&GCurrentGame.racesInGame, 7);
    AIGetOrCreateRaceAgent(1);
    AIGetOrCreateRaceAgent(7);
    const int16_t empire = AIAgentGetByRace(1)->id;
    const int16_t minor = AIAgentGetByRace(7)->id;
    // Both attitudes start at a known 500, so the drop towards race 3 can be told from the
    // untouched value towards race 0.
    AIAgentGetRelation(AIAgentGet(minor), 3)->attitude = 500;
    AIAgentGetRelation(AIAgentGet(minor), 0)->attitude = 500;
    // The first argument is the offender and the second the offended race, whose attitude drops:
    // 500 - 400 = 100. A second offence would reach -300 and stops at 0.
    EmpireOffendRace(0, 1);
    EXPECT_EQ(AIAgentGetAttitude(empire, 0), 100);
    EmpireOffendRace(0, 1);
    EXPECT_EQ(AIAgentGetAttitude(empire, 0), 0);
    EmpireOffendRace(3, 7);
    EXPECT_EQ(AIAgentGetAttitude(minor, 3), 100);
    EXPECT_EQ(AIAgentGetAttitude(minor, 0), 500);
    // A person's empire holds no grudge through the AI: nothing changes.
    GCurrentGame.humanMask = 1u << 4;
    // The check reads the offender's side: agent 1's own attitude towards race 4 must not drop
    // either.
    AIAgentGetRelation(AIAgentGetByRace(1), 4)->attitude = 500;
    EmpireOffendRace(1, 4);
    EXPECT_EQ(AIAgentGetAttitude(empire, 4), 500);
    GameAISetHooks(nullptr);
}

TEST_F(AgentTest, WarsAreCountedOverMetEmpires)
{
    AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
    RaceSetAdd(&GEmpires[0].racesMet, 1);
    RaceSetAdd(&GEmpires[0].racesMet, 2);
    RaceSetAdd(&GEmpires[0].racesMet, 3);
    // War counts from two sources: the empires' own relation, used here for race 1, and the
    // agent's stance, used for race 2. Together they give 2; race 4 is at war by stance but has
    // not been met, so it is left out.
    GEmpires[0].relation[1] = EMPIRE_RELATION_WAR;
    AIAgentSetStance(agent, 2, AI_STANCE_WAR);
    AIAgentSetStance(agent, 3, AI_STANCE_COLDWAR);
    AIAgentSetStance(agent, 4, AI_STANCE_WAR);  // not met
    EXPECT_EQ(AIAgentCountWars(agent), 2);
    EXPECT_EQ(AIAgentCountColdWars(agent), 1);
    EXPECT_EQ(AIAgentCountJihads(agent), 0);
    RaceSetAdd(&GCurrentGame.racesInGame, 8);
    EXPECT_EQ(AIAgentCountWars(AIGetOrCreateRaceAgent(8)), 0);
}

TEST_F(AgentTest, TheAgentImageKeepsItsOffsetsAndZeroesItsPointers)
{
    AIAgent_t *agent = AIGetOrCreateRaceAgent(3);
    // Four different bytes, so a wrong byte order or offset would show.
    agent->treasury.netIncome = 0x11223344;
    agent->treasury.freeCredits = -5;
    agent->treasury.creditAllotments[4] = 77;
    uint8_t image[AI_AGENT_RECORD_SIZE];
    // Filled with a non-zero pattern first, so that zeros found later were written by the encoder
    // and are not left over from the buffer.
    std::memset(image, 0xAB, sizeof(image));
    FieldTableEncode(&GAIAgentTable, agent, image);
    EXPECT_EQ(LeRead16(image + 0), (uint16_t)agent->id);
    EXPECT_EQ(LeRead32(image + 4), (uint32_t)AI_KIND_EMPIRE);
    EXPECT_EQ(LeRead16(image + 8), 3u);
    EXPECT_EQ(LeRead32(image + 56), 0x11223344u);
    EXPECT_EQ(LeReadI32(image + 100), -5);
    // Entry 4 of the allotments sits at 132 and its four bytes end at 136, where the second zeroed
    // range begins.
    EXPECT_EQ(LeReadI32(image + 132), 77);
    // A pointer means nothing outside the running process, so the image holds zeros in its place.
    for (int32_t at = 12; at < 56; at++)
        EXPECT_EQ(image[at], 0) << at;
    for (int32_t at = 136; at < 160; at++)
        EXPECT_EQ(image[at], 0) << at;
    // The gaps after the 16-bit id and race must be zero too; OR-ing the four bytes gives 0 only
    // if all of them are.
    EXPECT_EQ(image[2] | image[3] | image[10] | image[11], 0);
}

TEST_F(AgentTest, WorkingListsKeepTheirOrders)
{
    AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
    // Priority highest first, then lower task id.
    AIAgentAddPriorityEntry(agent->id, 9, 3);
    // Same priority as task 9 but a lower id, so it goes in front of 9 though added later.
    // Priority 8 then puts task 6 ahead of both.
    AIAgentAddPriorityEntry(agent->id, 4, 3);
    AIAgentAddPriorityEntry(agent->id, 6, 8);
    std::vector<int16_t> order;
    for (auto *e = (AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); e; e = (AIPriorityEntry_t *)GdlListGetNext(e))
        order.push_back(e->taskId);
    EXPECT_EQ(order, (std::vector<int16_t>{6, 4, 9}));
    // Candidates value highest first, a new one in front of equal ones.
    AIAgentAddCandidateSystem(agent->id, 1, 5.0);
    // Value 7.0 puts system 2 first. Systems 1 and 3 tie at 5.0, and the later 3 goes ahead of 1,
    // so here the tie rests on the order of adding and not on the id.
    AIAgentAddCandidateSystem(agent->id, 2, 7.0);
    AIAgentAddCandidateSystem(agent->id, 3, 5.0);
    order.clear();
    for (auto *c = (AICandidateSystem_t *)GdlListGetFirst(agent->candidateSystems); c;
         c = (AICandidateSystem_t *)GdlListGetNext(c))
        order.push_back(c->systemId);
    EXPECT_EQ(order, (std::vector<int16_t>{2, 3, 1}));
}

}  // namespace

// The id tables hash an id as the text of its decimal number.
TEST(AIIdHashTest, AnIdHashesAsItsDecimalText)
{
    // Covers zero, both sides of a change in digit count, negative ids and both ends of the signed
    // 16-bit range.
    const int32_t ids[] = {0, 1, 9, 10, 99, 12345, 32767, -1, -10, -32768};
    for (int32_t id : ids) {
        // Twelve bytes hold the longest 32-bit value, -2147483648, with its terminator.
        char text[12];
        std::snprintf(text, sizeof(text), "%d", (int)id);
        // The hash takes a pointer to a 16-bit id, so the loop's 32-bit value is first narrowed
        // into a variable of that size; all the listed ids fit.
        const int16_t signedId = (int16_t)id;
        EXPECT_EQ(AIIdHash(&signedId), HashStringElf(text)) << id;
    }
    // The bits of 65535 are those of -1 when read as signed 16-bit, so this tells the unsigned
    // hash from the signed one.
    const uint16_t high = 65535;
    EXPECT_EQ(AIUnsignedIdHash(&high), HashStringElf("65535"));
}
