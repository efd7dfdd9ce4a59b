// The empire agent: the computer player of a major empire (races 0-4). Its
// kind data (AIEmpireData_t), its creation, its turn in sixteen steps, the
// treasury and the credit draws from it, the agenda and the priorities it
// gives its tasks, the research focus, and the valuations the diplomatic
// evaluation asks of it.
//
// The kind data is a fixed 44-byte image saved after the agent record; its
// four pointer slots stay 0 there. The weight table and the three maps they
// stand for live in a side table by empire, made at creation and made anew
// after a load (AIEmpireAfterLoad).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/ai/aiagent.h"

struct AIMap_t;
struct AIWeightTable_t;

// Agendas.
#define AI_AGENDA_NORMAL_EXPANSION 0
#define AI_AGENDA_UNOPPOSED_EXPANSION 1
#define AI_AGENDA_NORMAL_CONSOLIDATION 2
#define AI_AGENDA_DEFENSIVE_CONSOLIDATION 3
#define AI_AGENDA_OFFENSIVE_CONSOLIDATION 4
#define AI_AGENDA_COLD_WAR 5
#define AI_AGENDA_DEFENSIVE_WAR 6
#define AI_AGENDA_OFFENSIVE_WAR 7
#define AI_AGENDA_JIHAD 8
#define AI_AGENDAS 9

// Production focus.
#define AI_FOCUS_BALANCED 0
#define AI_FOCUS_FOOD 1
#define AI_FOCUS_INDUSTRY 2
#define AI_FOCUS_RESEARCH 3
#define AI_FOCUS_INTEL 4

// The priority table's rows (types 16 and 17 are all 0).
#define AI_PRIORITY_TYPES 18
// Another empire's home system within this many sectors is a rival near.
#define AI_EMPIRE_RIVAL_HOME_RANGE 5.0
// The research table: fields 0-5, levels 0-10.
#define AI_RESEARCH_FIELDS 6
#define AI_RESEARCH_LEVELS 11
#define AI_RESEARCH_SHARE_CHOSEN 80
#define AI_RESEARCH_SHARE_OTHER 4
// The turn's steps, 1 to 16.
#define AI_EMPIRE_TURN_STEPS 16

#pragma pack(push, 4)
typedef struct AIEmpireData_t {
    uint32_t weights;          // pointer slot: 0 (the side table holds the weight table)
    int32_t agenda;            // AI_AGENDA_..., 1 at creation
    int32_t word8;             // 1 at creation, not read
    int32_t word12;            // 0 at creation, not read
    uint32_t threatMap;        // pointer slots: 0 (the side table holds the maps)
    uint32_t expansionMap;
    uint32_t colonyValueMap;
    int32_t difficultyFlag;    // from the draw at creation
    int32_t lastWonderTurn;    // the turn the economy last started a wonder
    int32_t productionFocus;   // AI_FOCUS_...
    int32_t word40;            // 0 at creation, not read
} AIEmpireData_t;
#pragma pack(pop)

static_assert(sizeof(AIEmpireData_t) == 44, "AIEmpireData_t is 44 bytes");
static_assert(offsetof(AIEmpireData_t, agenda) == 4);
static_assert(offsetof(AIEmpireData_t, threatMap) == 16);
static_assert(offsetof(AIEmpireData_t, expansionMap) == 20);
static_assert(offsetof(AIEmpireData_t, colonyValueMap) == 24);
static_assert(offsetof(AIEmpireData_t, difficultyFlag) == 28);
static_assert(offsetof(AIEmpireData_t, lastWonderTurn) == 32);
static_assert(offsetof(AIEmpireData_t, productionFocus) == 36);
static_assert(offsetof(AIEmpireData_t, word40) == 40);

// The projected figures the treasury is computed from.
typedef struct AIEmpireTallyFigures_t {
    int32_t credits;
    int32_t income;
    int32_t expenses;     // upkeep and treaty payments
    int32_t virellium;    // the strategic-resource supply
    int32_t allowance;    // fleet-upkeep allowance not taken up by ships
} AIEmpireTallyFigures_t;

// ---------------------------------------------------------------------------
// The kind

// A new agent for the empire: its units, first attitudes, weight table and
// maps, agenda 1 and the difficulty draw (one RandomReal).
AIAgent_t *AIEmpireCreateAgent(int32_t raceId);
// The sixteen steps of the turn, in order.
void AIEmpireRunTurn(AIAgent_t *agent);
// Closes the weight table, frees the maps and the kind data.
void AIEmpireFreeData(AIAgent_t *agent);
// After a load: the weight table opened again and the three maps made anew
// (dirty).
void AIEmpireAfterLoad(AIAgent_t *agent);
// The agent's block with its 44 bytes of kind data.
int32_t AIEmpireSaveAgent(const AIAgent_t *agent, const char *name);
// A service that sees the agent before each step of its turn (1-16); NULL
// for none. For the suites that follow the turn.
void AIEmpireSetStepObserver(void (*observer)(AIAgent_t *agent, int32_t step));

// The kind data, NULL for an agent that is not an empire's.
AIEmpireData_t *AIEmpireGetData(const AIAgent_t *agent);
struct AIWeightTable_t *AIEmpireGetWeightTable(const AIAgent_t *agent);
struct AIMap_t *AIEmpireGetExpansionMap(const AIAgent_t *agent);
struct AIMap_t *AIEmpireGetColonyValueMap(const AIAgent_t *agent);
// The agenda's debug name ("" for another value).
const char *AIEmpireAgendaName(int32_t agenda);

// First attitudes towards every other empire with a relation: a preset
// rivalry in a game of victory kind 2 at 100 with trust 0 and grudge 20, a
// team mate in a team game at 900 with goodwill 100, else 500.
void AIEmpireInitRelations(AIAgent_t *agent);
// 1 when the preset rivalries pair the two empires.
int32_t AIEmpireIsPresetRival(int32_t empireA, int32_t empireB);

// ---------------------------------------------------------------------------
// Units

void AIEmpireDropLostSystems(AIAgent_t *agent);
// Every system the empire owns that has no unit gets one.
void AIEmpireAddOwnedSystems(AIAgent_t *agent);
void AIEmpireAddNewShips(AIAgent_t *agent);
void AIEmpireDropLostShips(AIAgent_t *agent);

// ---------------------------------------------------------------------------
// Treasury

// The projection made anew, then the treasury from its figures.
void AIEmpireUpdateTreasury(AIAgent_t *agent);
// The treasury from the figures: credits, net income, Virellium, the
// expenses' tally, free credits and free per-turn credits by the agenda,
// and the allotments along the empire's expenditure order.
void AIEmpireTreasuryFromFigures(AIAgent_t *agent, const AIEmpireTallyFigures_t *figures);
void AIEmpireTallyExpenses(AIAgent_t *agent);
// The race's per-turn treaty payments in force from the next turn on.
int32_t AIEmpireTreatyPayments(int32_t raceId);

// Takes credits for a category: from its own allotment when that covers the
// amount; else along the chain own, savings, then the categories placed
// after it in the empire's order, the lowest-placed first. Nothing is taken
// (0) when the chain holds less than the minimum; all of it when it holds
// less than the amount; else exactly the amount. A category not among the
// empire's three yields 0.
int32_t AIEmpireDrawCredits(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t amount);
// What AIEmpireDrawCredits would take for the category with that minimum
// and the maximum as the amount, taking nothing.
int32_t AIEmpireAllottedAvailable(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t maximum);

// The empires 0-4 with which the agent's empire is allied, or at peace under
// a treaty of friendship or affiliation ("treatyId != INVALID_TREATY_ID"
// when a peace has no standing treaty).
int32_t AIEmpireCountAlliances(AIAgent_t *agent);

// The trade income the candidate's systems would add to the empire's free
// routes (those not kept for friendly minor races it has met): the route
// value with the candidate's systems in the agent's system list less the
// value without them. The list holds, by population, every system of the
// empires the empire may trade with. 0 without a free route.
int32_t AIEmpireTradePartnerValue(AIAgent_t *agent, int32_t empireId, int32_t candidate);
// The empire's routes in table order paired with the agent's system list in
// order, at most count pairs: the summed source income of each pair.
int32_t AIEmpireTradeRouteValue(AIAgent_t *agent, int32_t empireId, int32_t count);

// The empire agent's threat map (NULL for another agent: no sector is
// threatened).
struct AIMap_t *AIEmpireGetThreatMap(const AIAgent_t *agent);

// ---------------------------------------------------------------------------
// Agenda and priorities

void AIEmpireChooseAgenda(AIAgent_t *agent);
// Every root task whose table value is not 0 takes it as its priority.
void AIEmpireApplyPriorities(AIAgent_t *agent);
// The table's value for the empire, task type and agenda (0 outside).
int32_t AIEmpirePriorityOf(int32_t empireId, int32_t taskType, int32_t agenda);
// 1 when another empire in play has its home system within 5 sectors of
// the agent's.
int32_t AIEmpireRivalHomeNear(AIAgent_t *agent);

// ---------------------------------------------------------------------------
// Attitudes and treaties

// The attitude cap of the empire relation state towards the race.
int32_t AIEmpireAttitudeCap(AIAgent_t *agent, int32_t raceId);
// Raises the attitude by amount, to at most the cap.
void AIEmpireRaiseAttitudeCapped(AIAgent_t *agent, int32_t raceId, int32_t amount);
// 1 when the race's treaty state with an empire it has met is 2.
int32_t AIRaceHasTreatyState2(int32_t raceId);

// ---------------------------------------------------------------------------
// Research focus

// The empire's values of every field and level (filled at AIInit).
void AIResearchInitValues(int32_t empireId);
// A value of the table; 0 outside it.
uint32_t AIResearchGetValue(int32_t empireId, int32_t field, int32_t level);
// The field 0-5 to research.
int32_t AIResearchChooseField(int32_t empireId);
// The six shares of a focus on the field: 80 to it, 4 to each other.
void AIResearchFocusShares(int32_t field, int32_t shares[AI_RESEARCH_FIELDS]);
// In turn 0 and after a field advanced: a research order of the focus.
void AIResearchSetFocus(AIAgent_t *agent);
