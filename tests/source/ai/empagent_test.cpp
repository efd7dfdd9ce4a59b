// The empire agent on the evaluation suites' world: its kind data at
// creation, first attitudes, the agenda rules, the priority table with the
// empires' differences, the treasury, treaty payments, the attitude cap, the
// minor races' treaty state, the rival home test and the research values and
// shares.
#include "tests/source/ai/evalworld.h"

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/military/milheap.h"
#include "source/game/starbase.h"
#include "source/util/random.h"
#include "tests/support/testarchive.h"

namespace {

// The base supplies the agent of empire 0 and the short helpers for ships, systems, relations and
// treaties. Remake replaces that agent, so a test fetches its data and relations again afterwards
// instead of keeping old pointers.
class EmpireAgent : public EvalWorld {
protected:
    AIEmpireData_t *Data() { return AIEmpireGetData(agent); }

    // Empire 0's agent made again from the game as it stands.
    void Remake()
    {
        // Without this the next call would find the existing agent and return it, and nothing of
        // the creation code would run again.
        AIDestroyRaceAgent(0);
        agent = AIGetOrCreateRaceAgent(0);
        ASSERT_NE(agent, nullptr);
    }

    void DestroyTasks()
    {
        // Destroying a task changes the agent's list, so the loop runs over a copy of the ids. The
        // copy belongs to this function and is freed at the end.
        AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
        for (int32_t i = 0; i < tasks.count; i++)
            AITaskDestroy(tasks.ids[i]);
        AIIdSnapshotFree(&tasks);
    }
};

// ---------------------------------------------------------------------------
// Creation

TEST_F(EmpireAgent, ANewAgentsKindData)
{
    const AIEmpireData_t *data = Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(agent->dataSize, (uint32_t)sizeof(AIEmpireData_t));
    EXPECT_EQ(data->agenda, AI_AGENDA_UNOPPOSED_EXPANSION);
    EXPECT_EQ(data->word8, 1);
    EXPECT_EQ(data->word12, 0);
    EXPECT_EQ(data->lastWonderTurn, 0);
    EXPECT_EQ(data->productionFocus, AI_FOCUS_BALANCED);
    EXPECT_EQ(data->word40, 0) << "the last word is set too";
    // The map and weight fields inside the kind data stay 0. The maps are reached through the
    // accessors below, which is what the next checks rely on.
    EXPECT_EQ(data->weights, 0u);
    EXPECT_EQ(data->threatMap, 0u);
    EXPECT_EQ(data->expansionMap, 0u);
    EXPECT_EQ(data->colonyValueMap, 0u);
    // The maps beside it, the agent's own; no table in this archive.
    const AIMap_t *maps[3] = {AIEmpireGetThreatMap(agent), AIEmpireGetExpansionMap(agent),
                              AIEmpireGetColonyValueMap(agent)};
    const int32_t kinds[3] = {AI_MAP_THREAT, AI_MAP_EXPANSION, AI_MAP_COLONY_VALUE};
    for (int32_t i = 0; i < 3; i++) {
        ASSERT_NE(maps[i], nullptr) << i;
        EXPECT_EQ(maps[i]->kind, kinds[i]) << i;
        EXPECT_EQ(maps[i]->owner, agent) << i;
    }
    EXPECT_EQ(AIEmpireGetWeightTable(agent), nullptr);
    // Kind data and maps belong to empires. For a minor race's agent the accessors answer null, so
    // callers have to check before they use the result.
    EXPECT_EQ(AIEmpireGetData(AIGetOrCreateRaceAgent(ALIENS_MINOR_A)), nullptr) << "a minor race has none";
    EXPECT_EQ(AIEmpireGetThreatMap(AIGetOrCreateRaceAgent(ALIENS_MINOR_A)), nullptr);
}

TEST_F(EmpireAgent, ANewAgentHoldsUnitsForItsSystemsAndShips)
{
    Own(0, 0);
    Own(0, 2);
    Own(1, 1);
    // The arguments are ship id, class and owner; ship 42 belongs to empire 1 and must not get a
    // unit from this agent.
    Ship(40, 12, 0);
    Ship(41, 15, 0);
    Ship(42, 12, 1);
    // The fixture's agent was made before these systems and ships existed, and it is creation that
    // gives them their units.
    Remake();
    EXPECT_NE(AIUnitGetSystemUnit(0), nullptr);
    EXPECT_NE(AIUnitGetSystemUnit(2), nullptr);
    EXPECT_EQ(AIUnitGetSystemUnit(1), nullptr);
    // The sizes are checked as well as the single lookups, so a unit made for something not listed
    // here would be noticed.
    EXPECT_EQ(HashTableGetSize(agent->systemUnits), 2);
    EXPECT_NE(AIUnitGetShipUnit(40), nullptr);
    EXPECT_NE(AIUnitGetShipUnit(41), nullptr);
    EXPECT_EQ(AIUnitGetShipUnit(42), nullptr);
    EXPECT_EQ(HashTableGetSize(agent->shipUnits), 2);
}

TEST_F(EmpireAgent, TheDifficultyFlagFromOneDraw)
{
    struct Case {
        int16_t difficulty;
        int32_t seed;
    };
    const Case cases[] = {{0, 17}, {1, 17}, {1, 99}, {1, 12345}, {2, 99}, {5, 4}, {9, 4}};
    for (const Case &c : cases) {
        RandomSeedGame(c.seed, 1);
        // The same seed gives the same first draw, so the value that creation will see is known in
        // advance.
        const float draw = RandomReal("test", 1);
        // At difficulty 1 the draw has to exceed one half. At the other difficulties tried here,
        // anything above 0 sets the flag.
        const double chance = c.difficulty == 1 ? 0.5 : 0.0;
        GCurrentGame.difficulty = c.difficulty;
        RandomSeedGame(c.seed, 1);
        Remake();
        EXPECT_EQ(Data()->difficultyFlag, (double)draw > chance ? 1 : 0) << c.difficulty << " " << c.seed;
        // One draw and no other.
        RandomSeedGame(c.seed, 1);
        // Creation must use up exactly one number. From the same seed, the second draw taken here
        // has to equal the first draw taken after the agent is made; an extra draw during creation
        // would shift the sequence.
        RandomReal("test", 2);
        const float next = RandomReal("test", 3);
        RandomSeedGame(c.seed, 1);
        Remake();
        EXPECT_EQ(RandomReal("test", 4), next) << c.difficulty << " " << c.seed;
    }
}

TEST_F(EmpireAgent, FirstAttitudesByVictoryKindRivalryAndTeam)
{
    // Each row sets the game up, makes the agent again and reads its first relation to one other
    // empire.
    struct Case {
        const char *name;
        int32_t victory;
        // A bit per empire: 0x05 holds empires 0 and 2, 0x06 holds 1 and 2 and therefore leaves
        // the agent out.
        uint8_t team;      // teams[0]
        int32_t other;
        int32_t attitude, target, trust, grudge, goodwill;
    };
    // Rivalry counts only under the KILL5 victory and teams only under BUDDYKILL. Anything else
    // gives the neutral start of attitude 500 with trust 1000. A rival starts at 100 with no trust
    // and a grudge of 20, a team mate at 900 with goodwill 100.
    const Case cases[] = {
        {"preset rival", GAME_VICTORY_KILL5, 0, 1, 100, 100, 0, 20, 0},
        {"the other preset rival", GAME_VICTORY_KILL5, 0, 3, 100, 100, 0, 20, 0},
        {"no rival", GAME_VICTORY_KILL5, 0, 2, 500, 500, 1000, 0, 0},
        {"rivals count in that kind only", GAME_VICTORY_KILLALL, 0, 1, 500, 500, 1000, 0, 0},
        {"team mate", GAME_VICTORY_BUDDYKILL, 0x05, 2, 900, 900, 1000, 0, 100},
        {"not in the team", GAME_VICTORY_BUDDYKILL, 0x05, 1, 500, 500, 1000, 0, 0},
        {"a team without the agent", GAME_VICTORY_BUDDYKILL, 0x06, 2, 500, 500, 1000, 0, 0},
    };
    for (const Case &c : cases) {
        GCurrentGame.victory = c.victory;
        // Clears the other team slots too, so that only the mask of this row can match.
        std::memset(GCurrentGame.teams, 0, sizeof(GCurrentGame.teams));
        GCurrentGame.teams[0] = c.team;
        // First attitudes are set at creation, so changing the victory kind needs a new agent to
        // show.
        Remake();
        const AIRelation_t *r = Rel(agent, c.other);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->attitude, c.attitude) << c.name;
        EXPECT_EQ(r->targetAttitude, c.target) << c.name;
        EXPECT_EQ(r->trust, c.trust) << c.name;
        EXPECT_EQ(r->grudge, c.grudge) << c.name;
        EXPECT_EQ(r->goodwill, c.goodwill) << c.name;
    }
    // The rivalries are symmetric, and nobody is its own rival.
    for (int32_t a = 0; a < MAX_EMPIRES; a++) {
        EXPECT_EQ(AIEmpireIsPresetRival(a, a), 0) << a;
        int32_t rivals = 0;
        for (int32_t b = 0; b < MAX_EMPIRES; b++) {
            EXPECT_EQ(AIEmpireIsPresetRival(a, b), AIEmpireIsPresetRival(b, a)) << a << " " << b;
            rivals += AIEmpireIsPresetRival(a, b);
        }
        // Every empire has two rivals; for empire 0 the rows above name them as 1 and 3.
        EXPECT_EQ(rivals, 2) << a;
    }
}

// ---------------------------------------------------------------------------
// Agenda

TEST_F(EmpireAgent, TheAgendaRules)
{
    // Empire 0 at system 0 (row 9, column 0); empire 1 holds system 1
    // (column 2) and may have its home there (near) or at system 5 (column
    // 10, far).
    Own(0, 0);
    Own(1, 1);
    struct Case {
        const char *name;
        bool met;
        int16_t rivalHome;   // -1 none
        // Either one takes the rival out of the near-home test, even when its home is two sectors
        // away.
        bool rivalDead, rivalOut;
        int32_t relation, stance;
        bool insecure, colonize, invader;
        int32_t agenda;
    };
    const int32_t none = EMPIRE_RELATION_NONE, war = EMPIRE_RELATION_WAR;
    // War is decided before everything else, whether it comes from the relation or from the stance
    // alone. The jihad row is also insecure and colonizing, and neither changes its answer.
    // Without a war the security and the stance choose among the consolidations and the cold war,
    // and the colonize task matters only in a secure peace.
    const Case cases[] = {
        {"nobody met, rival home far", false, 5, false, false, none, AI_STANCE_PEACE, false, false, false, 1},
        {"nobody met, no rival home", false, -1, false, false, none, AI_STANCE_PEACE, false, false, false, 1},
        {"nobody met, rival home near", false, 1, false, false, none, AI_STANCE_PEACE, false, false, false, 2},
        {"rival home near but its race dead", false, 1, true, false, none, AI_STANCE_PEACE, false, false, false, 1},
        {"rival home near but not in play", false, 1, false, true, none, AI_STANCE_PEACE, false, false, false, 1},
        {"war with a jihad", true, 5, false, false, war, AI_STANCE_JIHAD, true, true, false, 8},
        {"war, no invasion", true, 5, false, false, war, AI_STANCE_WAR, false, false, false, 6},
        {"war, a strong invader", true, 5, false, false, war, AI_STANCE_WAR, false, false, true, 7},
        {"war by stance alone", true, 5, false, false, none, AI_STANCE_WAR, false, false, false, 6},
        {"peace, insecure", true, 5, false, false, none, AI_STANCE_PEACE, true, false, false, 3},
        {"cold war, secure", true, 5, false, false, none, AI_STANCE_COLDWAR, false, false, false, 4},
        {"cold war, insecure", true, 5, false, false, none, AI_STANCE_COLDWAR, true, false, false, 5},
        {"peace, secure, colonizing", true, 5, false, false, none, AI_STANCE_PEACE, false, true, false, 0},
        {"peace, secure, not colonizing", true, 5, false, false, none, AI_STANCE_PEACE, false, false, false, 2},
    };
    for (const Case &c : cases) {
        // Colonize and invade tasks of the row before would change the answer, and so would its
        // ships and forces.
        DestroyTasks();
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        GCurrentGame.deadRaces = RaceSet{};
        // A row may have taken race 1 out of play, so it is put back before the next one is set
        // up.
        RaceSetAdd(&GCurrentGame.racesInGame, 1);
        GEmpires[0].racesMet = RaceSet{};
        GalaxyGetSector(At(9, 2))->territoryMask = 0;
        // No empire has a home and all are at peace until the row says otherwise, so the empires 2
        // and up never influence the result.
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GAliens[e].homeSystem = -1;
            if (e != 0) {
                Relation(0, e, EMPIRE_RELATION_NONE);
                Rel(agent, e)->stance = AI_STANCE_PEACE;
            }
        }
        GAliens[0].homeSystem = 0;
        // System 1 is two sectors from the agent's home and counts as near. System 5 is ten away
        // and does not.
        GAliens[1].homeSystem = c.rivalHome;
        if (c.met)
            Meet(0, 1);
        if (c.rivalDead)
            Kill(1);
        if (c.rivalOut)
            RaceSetRemove(&GCurrentGame.racesInGame, 1);
        Relation(0, 1, c.relation);
        // Set apart from the relation, because the stance is the agent's own view and can mean war
        // while the relation says none.
        Rel(agent, 1)->stance = c.stance;
        // Equal power of 100 on both sides leaves the agent secure; 170 against 100 makes it
        // insecure.
        GCurrentGame.stats.power1[0] = 100;
        GCurrentGame.stats.power1[1] = (uint16_t)(c.insecure ? 170 : 100);
        Fleet(1, 6, 100);
        GridMapSetClipped(AIMapGetGrid(AIRangeMap(0)), (double)SectorIndex(9, 0), 9, 2);
        if (c.colonize) {
            ASSERT_NE(AITaskCreate(agent, AI_TASK_COLONIZE, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr), nullptr);
        }
        if (c.invader) {
            // A strong invader needs three things at one sector: territory marked for empire 1 by
            // bit 1, a force standing there, and an invade task with that sector as its
            // destination.
            GalaxyGetSector(At(9, 2))->territoryMask = 0x2;
            Force(1, 0, At(9, 2), {30}, 10);
            AITask_t *invade = AITaskCreate(agent, AI_TASK_INVADE, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
            ASSERT_NE(invade, nullptr);
            invade->destination = At(9, 2);
        }
        // The map was worked out for the previous row. Marking it dirty stops the agenda from
        // resting on those old figures.
        AIEmpireGetThreatMap(agent)->dirty = 1;
        // No valid agenda, so an old answer cannot pass for a new one if the call leaves the field
        // alone.
        Data()->agenda = -1;
        AIEmpireChooseAgenda(agent);
        EXPECT_EQ(Data()->agenda, c.agenda) << c.name << " (" << AIEmpireAgendaName(Data()->agenda) << ")";
    }
    RaceSetAdd(&GCurrentGame.racesInGame, 1);
}

TEST_F(EmpireAgent, AgendaNames)
{
    // The position in this list is the agenda number, so the order must follow the agenda
    // constants. Numbers outside it give an empty string rather than null.
    const char *names[AI_AGENDAS] = {"Normal Expansion",        "Unopposed Expansion",    "Normal Consolidation",
                                     "Defensive Consolidation", "Offensive Consolidation", "Cold War",
                                     "Defensive War",           "Offensive War",          "Jihad"};
    for (int32_t a = 0; a < AI_AGENDAS; a++)
        EXPECT_STREQ(AIEmpireAgendaName(a), names[a]) << a;
    EXPECT_STREQ(AIEmpireAgendaName(9), "");
    EXPECT_STREQ(AIEmpireAgendaName(-1), "");
}

// ---------------------------------------------------------------------------
// Priorities

TEST_F(EmpireAgent, ThePriorityTableWithTheEmpiresDifferences)
{
    struct Case {
        int32_t empire, type, agenda, value;
    };
    // Most rows hold for every empire, and the differences show in raid, invade and harass. At
    // agenda 5, for instance, empire 1 has 0 for raid where empire 0 has 7 and empire 2 has 8. A 0
    // stands for no value, while the -1 of accepting a proposal is a real one.
    const Case cases[] = {
        // A new agent's agenda 1.
        {0, AI_TASK_EXPLORE, 1, 10}, {0, AI_TASK_COLONIZE, 1, 7}, {0, AI_TASK_TERRAFORM, 1, 6},
        // The common rows at some agendas.
        {3, AI_TASK_EXPLORE, 8, 2}, {4, AI_TASK_SYSTEM_DEVELOPMENT, 2, 10}, {0, AI_TASK_BUILD_SHIP, 2, 8},
        {3, AI_TASK_BUILD_BASE, 6, 10}, {0, AI_TASK_ACCEPT_PROPOSAL, 4, -1}, {4, AI_TASK_OFFER_PROPOSAL, 6, 0},
        {0, AI_TASK_ATTACK, 7, 9}, {3, AI_TASK_BUILD_WONDER, 2, 9}, {4, AI_TASK_PATROL, 1, 4},
        {0, AI_TASK_TRAIN, 0, 2}, {3, AI_TASK_REPAIR, 5, 0}, {4, AI_TASK_HARASS, 8, 10},
        // Raid, invade and harass for every empire across agendas.
        {0, AI_TASK_RAID, 5, 7}, {1, AI_TASK_RAID, 5, 0}, {1, AI_TASK_RAID, 6, 7}, {2, AI_TASK_RAID, 5, 8},
        {2, AI_TASK_RAID, 7, 8}, {2, AI_TASK_RAID, 8, 9}, {3, AI_TASK_RAID, 6, 7}, {4, AI_TASK_RAID, 4, 0},
        {0, AI_TASK_INVADE, 0, 3}, {1, AI_TASK_INVADE, 0, 0}, {1, AI_TASK_INVADE, 4, 0}, {1, AI_TASK_INVADE, 3, 0},
        {1, AI_TASK_INVADE, 6, 8}, {1, AI_TASK_INVADE, 7, 10}, {2, AI_TASK_INVADE, 3, 4}, {4, AI_TASK_INVADE, 8, 6},
        {0, AI_TASK_HARASS, 5, 8}, {1, AI_TASK_HARASS, 5, 0}, {1, AI_TASK_HARASS, 6, 8}, {2, AI_TASK_HARASS, 5, 7},
        {2, AI_TASK_HARASS, 7, 7}, {2, AI_TASK_HARASS, 8, 10}, {3, AI_TASK_HARASS, 5, 8},
        // Rows 16 and 17 and everything outside the table.
        {0, 16, 3, 0}, {2, 17, 8, 0}, {5, AI_TASK_EXPLORE, 0, 0}, {0, AI_TASK_EXPLORE, 9, 0},
        {0, -1, 0, 0}, {0, 18, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIEmpirePriorityOf(c.empire, c.type, c.agenda), c.value)
            << "empire " << c.empire << " type " << c.type << " agenda " << c.agenda;
}

TEST_F(EmpireAgent, PrioritiesGoToRootTasksWhereTheTableHasAValue)
{
    AITask_t *explore = AITaskCreate(agent, AI_TASK_EXPLORE, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    AITask_t *repair = AITaskCreate(agent, AI_TASK_REPAIR, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    AITask_t *accept = AITaskCreate(agent, AI_TASK_ACCEPT_PROPOSAL, AI_TASK_EXPENDITURE_DIPLOMACY, nullptr, nullptr);
    AITask_t *child = AITaskCreate(agent, AI_TASK_ATTACK, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    ASSERT_TRUE(explore != nullptr && repair != nullptr && accept != nullptr && child != nullptr);
    // Once it hangs below the explore task, the attack task is no root any more and its own
    // priority is not touched.
    ASSERT_EQ(AITaskAddChild(explore->id, child->id), 1);
    // All start at 3, which none of the expected table values equals, so a change can be told from
    // a task left alone.
    for (AITask_t *t : {explore, repair, accept, child})
        t->priority = 3;
    struct Case {
        int32_t agenda;
        int16_t explore, accept;
    };
    const Case cases[] = {{AI_AGENDA_UNOPPOSED_EXPANSION, 10, -1}, {AI_AGENDA_OFFENSIVE_WAR, 5, -1},
                          {AI_AGENDA_JIHAD, 2, -1}};
    for (const Case &c : cases) {
        Data()->agenda = c.agenda;
        AIEmpireApplyPriorities(agent);
        EXPECT_EQ(explore->priority, c.explore) << c.agenda;
        // The -1 is written like any other value; only a 0 in the table means that the task keeps
        // what it has.
        EXPECT_EQ(accept->priority, c.accept) << c.agenda;
        EXPECT_EQ(repair->priority, 3) << "a 0 leaves it";
        EXPECT_EQ(child->priority, 3) << "a child is left to its root";
        // The child keeps its own 3, but asking through it gives the priority of its root.
        EXPECT_EQ(AITaskGetRootPriority(child->id), c.explore);
    }
}

// ---------------------------------------------------------------------------
// Treasury

TEST_F(EmpireAgent, TheTreasuryCases)
{
    struct Case {
        const char *name;
        int32_t empire, agenda;
        int32_t credits, income, expenses, allowance;
        int32_t committedCredits, committedPerTurn;
        int32_t freeCredits, freePerTurn;
        int32_t allot[AI_EXPENDITURES];   // savings, ships, unused, diplomacy, structures
    };
    // Outside war, free credits are credits less commitments less five turns of expenses, never
    // below 0: 1000 - 200 - 500 = 300. The free amount per turn is the net income less a tenth of
    // the income and less what is committed: 900 - 100 = 800. The allowance raises the net income
    // but not that tenth, so 100 - 90 + 20 leaves 30 - 10 - 5 = 15. In war and jihad the tenth is
    // not held back and a twentieth of the free credits is added: 25 + 250 / 20 gives 37. Nothing
    // stops that result from going below 0.
    const Case cases[] = {
        {"free credits less five turns' expenses", 0, 1, 1000, 1000, 100, 0, 200, 0, 300, 800, {0, 300, 0, 0, 0}},
        {"expenses eat them", 0, 1, 1000, 1000, 200, 0, 200, 0, 0, 700, {0, 0, 0, 0, 0}},
        {"a debt", 0, 1, -50, 100, 20, 0, 0, 0, 0, 70, {0, 0, 0, 0, 0}},
        {"net income below a tenth of the income", 0, 1, 0, 100, 91, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0}},
        {"net income 30, 5 committed per turn", 0, 1, 0, 100, 70, 0, 0, 5, 0, 15, {0, 0, 0, 0, 0}},
        {"the allowance counts as income", 0, 1, 0, 100, 90, 20, 0, 5, 0, 15, {0, 0, 0, 0, 0}},
        {"Korrathi allotments", 0, 1, 250, 100, 0, 0, 0, 0, 250, 90, {0, 100, 0, 50, 100}},
        {"Korrathi saves what is beyond three incomes", 0, 1, 450, 100, 0, 0, 0, 0, 450, 90, {150, 100, 0, 100, 100}},
        {"Vessarine order", 1, 1, 250, 100, 0, 0, 0, 0, 250, 90, {0, 50, 0, 100, 100}},
        {"Pellaquin order", 2, 1, 250, 100, 0, 0, 0, 0, 250, 90, {0, 50, 0, 100, 100}},
        {"Sevrani order", 4, 1, 150, 100, 0, 0, 0, 0, 150, 90, {0, 50, 0, 0, 100}},
        {"at war: net income less committed, and a twentieth", 0, 6, 250, 100, 70, 0, 0, 5, 0, 25, {0, 0, 0, 0, 0}},
        {"at war with free credits", 0, 7, 600, 100, 70, 0, 0, 5, 250, 37, {0, 100, 0, 50, 100}},
        {"jihad below a tenth", 0, 8, 0, 100, 95, 0, 0, 10, 0, -5, {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        AIAgent_t *a = c.empire == 0 ? agent : AIGetOrCreateRaceAgent(c.empire);
        ASSERT_NE(a, nullptr) << c.name;
        // The agenda picks between the war and the peace formula, so it has to be in place before
        // the figures are worked out.
        AIEmpireGetData(a)->agenda = c.agenda;
        AIAgentClearTreasury(a);
        // A category that gets nothing must still be written as 0, and the filler shows up if it
        // is skipped.
        for (int32_t k = 0; k < AI_EXPENDITURES; k++)
            a->treasury.creditAllotments[k] = 999;  // set anew
        a->treasury.committedCredits = c.committedCredits;
        a->treasury.committedPerTurn = c.committedPerTurn;
        a->treasury.committedVirellium = 2;
        // In order: credits, income, expenses, virellium and the allowance.
        const AIEmpireTallyFigures_t figures = {c.credits, c.income, c.expenses, 7, c.allowance};
        AIEmpireTreasuryFromFigures(a, &figures);
        const AITreasury_t &t = a->treasury;
        EXPECT_EQ(t.credits, c.credits) << c.name;
        EXPECT_EQ(t.netIncome, c.income - c.expenses + c.allowance) << c.name;
        EXPECT_EQ(t.virellium, 7) << c.name;
        // The 7 in hand less the 2 committed above.
        EXPECT_EQ(t.freeVirellium, 5) << c.name;
        EXPECT_EQ(t.freeCredits, c.freeCredits) << c.name;
        EXPECT_EQ(t.freePerTurn, c.freePerTurn) << c.name;
        // A category takes at most one turn's income, here 100, and the free credits are handed
        // out in the empire's own order until they run out. With 250 free, empire 0 fills ships
        // and structures and leaves 50 for diplomacy, while empire 1 leaves the 50 for ships. With
        // 450 free all three are full and the remaining 150 are saved.
        for (int32_t k = 0; k < AI_EXPENDITURES; k++)
            EXPECT_EQ(t.creditAllotments[k], c.allot[k]) << c.name << " category " << k;
    }
}

TEST_F(EmpireAgent, TheExpensesTally)
{
    // Two ships of empire 0 and one of empire 1; the class upkeeps are set in
    // a class file of this test.
    std::vector<uint8_t> classes = EvalShipClasses();
    // Upkeep becomes the class number less 10, so classes 12, 16 and 17 cost 2, 6 and 7 and each
    // sum below can be traced to its source.
    for (int32_t n : {12, 16, 17})
        LeWrite16(classes.data() + (size_t)n * SHIP_CLASS_RECORD_SIZE + FieldTableFind(&GShipClassTable, "upkeep")->fileOffset,
                  (uint16_t)(n - 10));
    // The loaded classes and the open archive are dropped first, so that the changed class file
    // takes their place.
    ShipClassFreeList();
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("empupkeep.res", {TestArchiveMember_t("shiplist.sst", classes)}), "");
    ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
    Ship(50, 12, 0);
    Ship(51, 12, 0);
    Ship(52, 12, 1);
    // Only the base of empire 0 may count, for 7; the class 16 base of empire 1 would add 6.
    const int32_t bases[2][2] = {{0, 17}, {1, 16}};   // owner, class
    for (const auto &b : bases) {
        StarBase_t record;
        ShipStarbaseInit(&record);
        record.owner = (uint16_t)b[0];
        record.classId = (int16_t)b[1];
        record.sectorPos = At(9, 4 + 2 * b[0]);
        ASSERT_GE(ShipStarbaseAdd(&record), 0);
    }
    Own(0, 0);
    Own(0, 2);
    // The tally takes the projected maintenance of each system it owns, 4 + 6.
    GalaxyGetSystem(0)->output[SOLAR_MODE_PROJECTION].maintenance = 4;
    GalaxyGetSystem(2)->output[SOLAR_MODE_PROJECTION].maintenance = 6;
    // Empire 0 comes first and is therefore party A, the side whose payment is set below.
    const int32_t treaty = Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
    Treaty_t *t = TreatyGet(treaty);
    ASSERT_NE(t, nullptr);
    t->pays[TREATY_PARTY_A] = 1;
    t->paymentMode[TREATY_PARTY_A] = 1;
    t->amount[TREATY_PARTY_A] = 9;
    // A leftover that the tally must reset to 0 although it adds nothing to the sum.
    agent->treasury.spare68 = 77;
    AIEmpireTallyExpenses(agent);
    EXPECT_EQ(agent->treasury.shipUpkeep, 4);
    EXPECT_EQ(agent->treasury.starbaseUpkeep, 7);
    EXPECT_EQ(agent->treasury.treatyPayments, 9);
    EXPECT_EQ(agent->treasury.systemUpkeep, 10);
    // 4 for ships, 7 for the base, 9 for the treaty and 10 for the systems.
    EXPECT_EQ(agent->treasury.expenses, 30);
    EXPECT_EQ(agent->treasury.spare68, 0);
}

TEST_F(EmpireAgent, TreatyPaymentsInForceFromTheNextTurn)
{
    GCurrentGame.turn = 20;
    struct Payment {
        int32_t payer, other;
        int32_t party;     // which party pays
        int32_t mode;      // 1 every turn, 0 once
        int32_t duration, started;
        int32_t amount;
    };
    struct Case {
        const char *name;
        std::vector<Payment> treaties;
        int32_t total;   // for empire 0
    };
    const int32_t forever = TREATY_DURATION_UNLIMITED;
    // A payment counts if it repeats every turn and its treaty still runs after the coming turn.
    // At turn 20, a start of 10 with duration 11 ends at 21 and is left out, while duration 12
    // ends at 22 and is counted.
    const Case cases[] = {
        {"none", {}, 0},
        {"every turn, unlimited", {{0, 1, TREATY_PARTY_A, 1, forever, 0, 30}}, 30},
        {"as the second party", {{0, 1, TREATY_PARTY_B, 1, forever, 0, 12}}, 12},
        {"the other party pays", {{1, 0, TREATY_PARTY_A, 1, forever, 0, 12}}, 0},
        {"once only", {{0, 1, TREATY_PARTY_A, 0, forever, 20, 30}}, 0},
        {"ends with this turn", {{0, 1, TREATY_PARTY_A, 1, 11, 10, 30}}, 0},
        {"runs one turn more", {{0, 1, TREATY_PARTY_A, 1, 12, 10, 30}}, 30},
        {"two summed", {{0, 1, TREATY_PARTY_A, 1, forever, 0, 30}, {0, 2, TREATY_PARTY_B, 1, 50, 0, 5}}, 35},
        {"between others", {{1, 2, TREATY_PARTY_A, 1, forever, 0, 30}}, 0},
    };
    for (const Case &c : cases) {
        // Always removes the first one left, because a treaty that is gone cannot lead on to the
        // next.
        while (TreatyGetFirst() != nullptr)
            TreatyRemove(TreatyGetFirst()->id);
        for (const Payment &p : c.treaties) {
            // The first empire given becomes party A. When the payer is to be party B the two are
            // swapped, so that the payment still falls on it.
            Treaty_t *t = TreatyGet(Peace(p.party == TREATY_PARTY_A ? p.payer : p.other,
                                          p.party == TREATY_PARTY_A ? p.other : p.payer, 0, p.duration, p.started));
            ASSERT_NE(t, nullptr) << c.name;
            t->pays[p.party] = 1;
            t->paymentMode[p.party] = p.mode;
            t->amount[p.party] = p.amount;
        }
        EXPECT_EQ(AIEmpireTreatyPayments(0), c.total) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Attitudes and treaties

TEST_F(EmpireAgent, TheAttitudeCapByRelationState)
{
    Meet(0, 1);
    struct Case {
        const char *name;
        int32_t state;
        int32_t level;     // peace level; -1 for no treaty
        int32_t attitude, amount;
    };
    const Case cases[] = {
        {"alliance", EMPIRE_RELATION_ALLIANCE, -1, 990, 50},
        {"war", EMPIRE_RELATION_WAR, -1, 300, 100},
        {"war, below the cap", EMPIRE_RELATION_WAR, -1, 300, 20},
        {"peace of level 0", EMPIRE_RELATION_PEACE, 0, 600, 100},
        {"friendship", EMPIRE_RELATION_PEACE, 1, 700, 200},
        {"affiliation", EMPIRE_RELATION_PEACE, 2, 800, 300},
        {"no relation", EMPIRE_RELATION_NONE, -1, 500, 200},
    };
    for (const Case &c : cases) {
        while (TreatyGetFirst() != nullptr)
            TreatyRemove(TreatyGetFirst()->id);
        Relation(0, 1, c.state);
        if (c.level >= 0)
            Peace(0, 1, c.level);
        // The expected cap is worked out separately. Except for war and alliance it depends on
        // whether the agent would accept the next closer treaty: friendship stops at 749, or at
        // 849 if affiliation would be accepted.
        int32_t cap = 0;
        switch (c.state) {
        case EMPIRE_RELATION_ALLIANCE:
            cap = 1000;
            break;
        case EMPIRE_RELATION_WAR:
            cap = 350;
            break;
        case EMPIRE_RELATION_PEACE:
            cap = c.level == 0   ? 649
                  : c.level == 1 ? (AIDipEvalAcceptsAffiliation(agent, 1, 25) ? 849 : 749)
                                 : (AIDipEvalAcceptsAlliance(agent, 1) ? 1000 : 849);
            break;
        default:
            cap = AIDipEvalWantsFriendship(agent, 1) ? 649 : 549;
        }
        EXPECT_EQ(AIEmpireAttitudeCap(agent, 1), cap) << c.name;
        Rel(agent, 1)->attitude = (int16_t)c.attitude;
        AIEmpireRaiseAttitudeCapped(agent, 1, c.amount);
        // A raise that stays under the cap is added in full, 300 + 20 = 320 in war. One that
        // passes it stops there, so 300 + 100 ends at 350.
        const int32_t raised = c.attitude + c.amount;
        EXPECT_EQ(Rel(agent, 1)->attitude, raised > cap ? cap : raised) << c.name;
    }
    // A peace without its treaty.
    while (TreatyGetFirst() != nullptr)
        TreatyRemove(TreatyGetFirst()->id);
    // The relation says peace but no treaty backs it. The call raises its assert and then answers
    // with the lower cap of a level 0 peace.
    Relation(0, 1, EMPIRE_RELATION_PEACE);
    EvalAsserts().clear();
    EXPECT_EQ(AIEmpireAttitudeCap(agent, 1), 649);
    EXPECT_TRUE(Asserted("treatyId != INVALID_TREATY_ID"));
}

TEST_F(EmpireAgent, AMinorRacesTreatyStateTwoWithAnEmpireItHasMet)
{
    struct Case {
        const char *name;
        bool met;
        int32_t state;
        bool dead;
        int32_t race;
        int32_t answer;
    };
    // Only affiliation counts, and only with an empire the race has met, while the race is alive
    // and a minor one. The stronger membership does not count either.
    const Case cases[] = {
        {"affiliation with a met empire", true, ALIEN_TREATY_AFFILIATION, false, ALIENS_MINOR_A, 1},
        {"with an empire it has not met", false, ALIEN_TREATY_AFFILIATION, false, ALIENS_MINOR_A, 0},
        {"friendship", true, ALIEN_TREATY_FRIENDSHIP, false, ALIENS_MINOR_A, 0},
        {"membership", true, ALIEN_TREATY_MEMBERSHIP, false, ALIENS_MINOR_A, 0},
        {"a dead race", true, ALIEN_TREATY_AFFILIATION, true, ALIENS_MINOR_A, 0},
        {"an empire is no minor race", true, ALIEN_TREATY_AFFILIATION, false, 2, 0},
    };
    for (const Case &c : cases) {
        GCurrentGame.deadRaces = RaceSet{};
        std::memset(GAliens[c.race].treatyState, 0, sizeof(GAliens[c.race].treatyState));
        GAliens[c.race].racesMet = RaceSet{};
        if (c.met)
            RaceSetAdd(&GAliens[c.race].racesMet, 3);
        // The state is stored even in the row where the two have not met, so that row tests the
        // meeting and not an empty state.
        GAliens[c.race].treatyState[3] = c.state;
        if (c.dead)
            Kill(c.race);
        EXPECT_EQ(AIRaceHasTreatyState2(c.race), c.answer) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Research

TEST_F(EmpireAgent, ResearchSharesAre80And4)
{
    for (int32_t field = 0; field < AI_RESEARCH_FIELDS; field++) {
        int32_t shares[AI_RESEARCH_FIELDS];
        AIResearchFocusShares(field, shares);
        int32_t total = 0;
        for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++) {
            // With one field at 80 and the other five at 4 the shares add up to 100.
            EXPECT_EQ(shares[f], f == field ? 80 : 4) << field << " " << f;
            total += shares[f];
        }
        EXPECT_EQ(total, 100) << field;
    }
}

// The class file's tech records: class n of race n / 10 (races 0-4 own
// classes 0-49) requiring the levels given for the first classes.
std::vector<uint8_t> TechRecords(const std::vector<std::vector<uint8_t>> &levels)
{
    // Filled with zeros, so a class with no levels given requires level 0 in every field.
    std::vector<uint8_t> file((size_t)SHIP_CLASS_COUNT * SHIP_TECH_RECORD_SIZE, 0);
    for (int32_t n = 0; n < SHIP_CLASS_COUNT; n++) {
        uint8_t *r = file.data() + (size_t)n * SHIP_TECH_RECORD_SIZE;
        LeWrite16(r + FieldTableFind(&GShipTechTable, "race")->fileOffset, (uint16_t)(n < 50 ? n / 10 : 34));
        LeWrite16(r + FieldTableFind(&GShipTechTable, "classId")->fileOffset, (uint16_t)n);
        LeWrite16(r + FieldTableFind(&GShipTechTable, "replaces")->fileOffset, 0xFFFF);
        // Only the first classes have levels; the rest keep their zeros.
        if ((size_t)n < levels.size())
            for (int32_t f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
                r[FieldTableFind(&GShipTechTable, "techLevel")->fileOffset + f] = levels[n][f];
    }
    return file;
}

TEST_F(EmpireAgent, ResearchValuesCountEachClassAtItsLevelsUpToTen)
{
    // Without the race file only the structures count.
    uint32_t structures[AI_RESEARCH_FIELDS][AI_RESEARCH_LEVELS];
    for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
        for (int32_t l = 0; l < AI_RESEARCH_LEVELS; l++)
            structures[f][l] = AIResearchGetValue(0, f, l);
    // Field 4 counts 2 more at every level than its structures.
    for (int32_t l = 0; l < AI_RESEARCH_LEVELS; l++)
        EXPECT_GE(structures[4][l], 2u) << l;

    // Each of the five empires gets the number of its first class, 0, 10, 20 and so on; the
    // remaining entries keep the fill.
    std::vector<uint8_t> races(SHIP_RACE_COUNT * 4, 0xFF);
    for (int32_t r = 0; r < 5; r++)
        LeWrite32(races.data() + r * 4, (uint32_t)(r * 10));
    // Empire 0's classes 0-9: class 0 at levels 1-6, class 1 at 0 and 10
    // and above the table, the others at 0.
    const std::vector<std::vector<uint8_t>> levels = {{1, 2, 3, 4, 5, 6}, {0, 10, 11, 12, 200, 255}};
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("emptech.res", {TestArchiveMember_t("shiplist.sst", EvalShipClasses()),
                                               TestArchiveMember_t("shiprace.sst", races),
                                               TestArchiveMember_t("shiptech.sst", TechRecords(levels))}),
              "");
    ASSERT_EQ(ShipClassLoadRaces("shiprace.sst"), 1);
    ASSERT_EQ(ShipClassLoadTech("shiptech.sst"), 1);
    EvalAsserts().clear();
    // The values are not worked out again by loading the files, so this call is needed to bring
    // the classes in.
    AIResearchInitValues(0);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
    for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
        for (int32_t l = 0; l < AI_RESEARCH_LEVELS; l++) {
            // Each class adds 6 at the level it requires. In field 0 that gives 6 at level 1 for
            // class 0, and 54 at level 0 for class 1 together with the eight classes without
            // levels. Class 1 adds 6 at level 10 of field 1, and its requirements of 11 and more
            // in the later fields add nothing.
            uint32_t classes = 0;
            classes += levels[0][f] == l ? 6 : 0;
            classes += levels[1][f] == l ? 6 : 0;
            classes += l == 0 ? 6 * 8 : 0;   // classes 2-9
            EXPECT_EQ(AIResearchGetValue(0, f, l), structures[f][l] + classes) << "field " << f << " level " << l;
        }
    // A field, level or empire outside the table answers 0 instead of reading past it.
    EXPECT_EQ(AIResearchGetValue(0, 6, 0), 0u);
    EXPECT_EQ(AIResearchGetValue(0, 0, 11), 0u);
    EXPECT_EQ(AIResearchGetValue(5, 0, 0), 0u);
    ShipClassFreeTech();
    ShipClassFreeRaces();
}

// ---------------------------------------------------------------------------
// Rival homes

TEST_F(EmpireAgent, ARivalHomeNearSkipsEmpiresDeadOrOutOfPlay)
{
    struct Case {
        const char *name;
        int16_t ownHome, rivalHome;
        bool dead, out;
        int32_t near;
    };
    // Systems at row 9, columns 0, 2, ... 10.
    const Case cases[] = {
        {"two sectors away", 0, 1, false, false, 1},
        {"four sectors away", 0, 2, false, false, 1},
        {"six sectors away", 0, 3, false, false, 0},
        {"ten sectors away", 0, 5, false, false, 0},
        {"no home of its own", -1, 1, false, false, 0},
        {"a dead rival", 0, 1, true, false, 0},
        {"a rival not in play", 0, 1, false, true, 0},
    };
    for (const Case &c : cases) {
        GCurrentGame.deadRaces = RaceSet{};
        // A row may have removed empire 2 from play, so each one starts by putting it back.
        RaceSetAdd(&GCurrentGame.racesInGame, 2);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GAliens[e].homeSystem = -1;
        GAliens[0].homeSystem = c.ownHome;
        // Empire 2 is no preset rival of empire 0, so near homes are looked for among the other
        // empires and not just among those rivals.
        GAliens[2].homeSystem = c.rivalHome;
        if (c.dead)
            Kill(2);
        if (c.out)
            RaceSetRemove(&GCurrentGame.racesInGame, 2);
        EXPECT_EQ(AIEmpireRivalHomeNear(agent), c.near) << c.name;
    }
    // The last row takes empire 2 out of the game, and no further turn of the loop would put it
    // back.
    RaceSetAdd(&GCurrentGame.racesInGame, 2);
}

}  // namespace
