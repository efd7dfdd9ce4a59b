// The empire intelligence.
#include "source/ai/aiempintel.h"

#include <cstring>

#include "lib/containers/gdllist.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/aiagent.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/raceset.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"

// The security share's index in an allocation.
#define _AI_INTEL_SECURITY 0
// The budgets of the weighted rules of races 0 and 4, and of race 2.
#define _AI_INTEL_BUDGET_RACE0 80.0
#define _AI_INTEL_BUDGET_RACE4 60.0
#define _AI_INTEL_BUDGET_RACE2 70.0

static AIIntelState_t _aiIntelState;

// ---------------------------------------------------------------------------
// The record

AIIntelState_t *AIIntelGetState(void) { return &_aiIntelState; }

void AIIntelBeginState(const struct AIAgent_t *agent)
{
    std::memset(&_aiIntelState, 0, sizeof(_aiIntelState));
    _aiIntelState.agentId = agent->id;
    _aiIntelState.race = (uint8_t)agent->raceId;
    _aiIntelState.rivalCount = 0;
    _aiIntelState.rivalMask = 0;
}

void AIIntelGatherEmpire(int32_t e)
{
    if (e < 0 || e >= INTEL_EMPIRES)
        return;
    const int32_t race = _aiIntelState.race;
    _aiIntelState.intelOutput[e] = GEmpires[e].tally[1].intel;
    if (e != race && !RACE_DEAD(e) && RaceSetHas(&GEmpires[race].racesMet, e)) {
        _aiIntelState.rivalCount++;
        _aiIntelState.rivalMask = (uint8_t)(_aiIntelState.rivalMask | (1u << e));
    }
}

static int32_t _AIIntelIsRival(const AIIntelState_t *state, int32_t e)
{
    return e >= 0 && e < INTEL_EMPIRES && (state->rivalMask & (1u << e)) != 0;
}

int32_t AIIntelPreferSecurity(void)
{
    const AIIntelState_t *state = &_aiIntelState;
    const int32_t own = state->intelOutput[state->race];
    if (own == 0)
        return 1;
    int32_t outdone = 0;
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        if (_AIIntelIsRival(state, e) && state->intelOutput[e] > own)
            outdone = 1;
    if (!outdone)
        return 0;
    int32_t level = ResearchFieldLevel(state->race, AI_INTEL_STRUCTURE_FIELD);
    if (level > AI_INTEL_STRUCTURE_LEVEL_MAX)
        level = AI_INTEL_STRUCTURE_LEVEL_MAX;
    const StructureDef_t *best = EdificeBestOfType(AI_INTEL_STRUCTURE_TYPE, level, state->race);
    if (best == NULL)
        return 1;
    return own <= best->ownerValue[state->race] ? 1 : 0;
}

AIIntelRelationCounts_t AIIntelCountRelations(const AIIntelState_t *state)
{
    AIIntelRelationCounts_t counts = {0, 0, 0, 0};
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        if (!_AIIntelIsRival(state, e))
            continue;
        switch (GEmpires[state->race].relation[e]) {
        case EMPIRE_RELATION_WAR: counts.wars++; break;
        case EMPIRE_RELATION_ALLIANCE: counts.alliances++; break;
        case EMPIRE_RELATION_PEACE: counts.peaceTreaties++; break;
        case EMPIRE_RELATION_NONE: counts.none++; break;
        default: break;
        }
    }
    return counts;
}

uint16_t AIIntelWorstRival(int32_t race, int32_t state)
{
    const int16_t agentId = AIAgentGetId(AIAgentGetByRace(race));
    uint16_t worst = AI_INTEL_NO_RIVAL;
    int32_t lowest = AI_INTEL_ATTITUDE_LIMIT;
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        if (e == race)
            continue;
        if (state != AI_INTEL_ANY_STATE && GEmpires[race].relation[e] != state)
            continue;
        const int32_t attitude = AIAgentGetAttitude(agentId, e);
        if (attitude < lowest) {
            lowest = attitude;
            worst = (uint16_t)e;
        }
    }
    return worst;
}

// ---------------------------------------------------------------------------
// The rules

IntelOrder_t AIIntelDefaultAllocation(void)
{
    IntelOrder_t order;
    IntelOrderInit(&order);
    order.kind = INTEL_ORDER_ALLOCATION;
    order.allocation[_AI_INTEL_SECURITY] = 100;
    return order;
}

// The relation states a share table is indexed by.
#define _AI_INTEL_STATES 4

// What one branch of a rule gives a considered rival, by the empire's
// relation state towards it (none, war, alliance, peace treaty): espionage
// and sabotage, each trunc(unit x factor). The least liked enemy (at war) and
// the least liked neutral (in state none) take the `worst` factors of their
// state with the rule's worst unit instead.
typedef struct _AIIntelShares_t {
    double espionage[_AI_INTEL_STATES];
    double sabotage[_AI_INTEL_STATES];
    double worstEspionage[_AI_INTEL_STATES];
    double worstSabotage[_AI_INTEL_STATES];
} _AIIntelShares_t;

// Index order: EMPIRE_RELATION_NONE, _WAR, _ALLIANCE, _PEACE.
static_assert(EMPIRE_RELATION_NONE == 0 && EMPIRE_RELATION_WAR == 1 && EMPIRE_RELATION_ALLIANCE == 2 &&
              EMPIRE_RELATION_PEACE == 3);

// The branches of the rules, one share table each.
enum {
    _AI_INTEL_WEIGHTED,      // races 0 and 4
    _AI_INTEL_RACE1_WAR,
    _AI_INTEL_RACE1_PEACE,
    _AI_INTEL_RACE2_WAR,     // race 2's unit is 70 / W
    _AI_INTEL_RACE2_NEUTRAL,
    _AI_INTEL_RACE2_TREATIES,
    _AI_INTEL_RACE2_ALLIES,
    _AI_INTEL_RACE3_WAR,     // the others' unit is 20 / (wars - 1)
    _AI_INTEL_RACE3_NEUTRAL, // the others' unit is 15 / (none - 1)
    _AI_INTEL_BRANCHES
};

// Rows: espionage, sabotage, the worst's espionage, the worst's sabotage;
// columns: none, war, alliance, peace treaty.
static const _AIIntelShares_t _aiIntelShares[_AI_INTEL_BRANCHES] = {
    // 4u and 3u of sabotage at war, 3u and 2u in state none, half a unit of
    // each to allies and treaty partners.
    {{0.0, 0.0, 0.5, 0.5}, {2.0, 3.0, 0.5, 0.5}, {0.0, 0.0, 0.5, 0.5}, {3.0, 4.0, 0.5, 0.5}},
    // 30 of sabotage against the least liked enemy, 4 against the others, 4
    // and 4 to watch the neutrals.
    {{4.0, 0.0, 0.0, 0.0}, {4.0, 4.0, 0.0, 0.0}, {4.0, 0.0, 0.0, 0.0}, {4.0, 30.0, 0.0, 0.0}},
    // 7 and 7 against every neutral.
    {{7.0, 0.0, 0.0, 0.0}, {7.0, 0.0, 0.0, 0.0}, {7.0, 0.0, 0.0, 0.0}, {7.0, 0.0, 0.0, 0.0}},
    // Sabotage only, double against enemies.
    {{0.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 0.0, 0.0}},
    // Half a unit of each on treaty partners, a unit of sabotage on
    // neutrals, nothing on allies.
    {{0.0, 0.0, 0.0, 0.5}, {1.0, 0.0, 0.0, 0.5}, {0.0, 0.0, 0.0, 0.5}, {1.0, 0.0, 0.0, 0.5}},
    // Half a unit of each on treaty partners, a unit of espionage on allies.
    {{0.0, 0.0, 1.0, 0.5}, {0.0, 0.0, 0.0, 0.5}, {0.0, 0.0, 1.0, 0.5}, {0.0, 0.0, 0.0, 0.5}},
    // 15 of espionage on every ally.
    {{0.0, 0.0, 15.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 15.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
    // 30 of sabotage on the least liked enemy, a unit on the others.
    {{0.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 30.0, 0.0, 0.0}},
    // 25 and 25 on the least liked neutral, a unit of each on the others.
    {{1.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {25.0, 0.0, 0.0, 0.0}, {25.0, 0.0, 0.0, 0.0}},
};

// The allocation that gives every considered rival its shares of the table
// and security the rest.
static IntelOrder_t _AIIntelShareOut(const AIIntelState_t *state, int32_t branch, double unit, double worstUnit)
{
    const _AIIntelShares_t *shares = &_aiIntelShares[branch];
    const uint16_t worstEnemy = AIIntelWorstRival(state->race, EMPIRE_RELATION_WAR);
    const uint16_t worstNeutral = AIIntelWorstRival(state->race, EMPIRE_RELATION_NONE);
    IntelOrder_t order;
    IntelOrderInit(&order);
    order.kind = INTEL_ORDER_ALLOCATION;
    int32_t given = 0;
    for (int32_t t = 1; t <= INTEL_RIVALS; t++) {
        const int32_t e = IntelTargetEmpire(state->race, t);
        const int32_t relation = _AIIntelIsRival(state, e) ? GEmpires[state->race].relation[e] : -1;
        if (relation < 0 || relation >= _AI_INTEL_STATES)
            continue;
        const int32_t worst = (relation == EMPIRE_RELATION_WAR && e == worstEnemy) ||
                              (relation == EMPIRE_RELATION_NONE && e == worstNeutral);
        const int32_t espionage = DetDoubleToInt32Trunc(
                worst ? worstUnit * shares->worstEspionage[relation] : unit * shares->espionage[relation]);
        const int32_t sabotage = DetDoubleToInt32Trunc(
                worst ? worstUnit * shares->worstSabotage[relation] : unit * shares->sabotage[relation]);
        order.allocation[t] = espionage;
        order.allocation[t + INTEL_RIVALS] = sabotage;
        given += espionage + sabotage;
    }
    order.allocation[_AI_INTEL_SECURITY] = 100 - given;
    GASSERT(order.allocation[_AI_INTEL_SECURITY] >= 0);
    return order;
}

static IntelOrder_t _AIIntelAllocateWeighted(const AIIntelState_t *state, double budget)
{
    const AIIntelRelationCounts_t c = AIIntelCountRelations(state);
    const int32_t weight = (c.wars >= 1 ? 3 * c.wars + 1 : 0) + (c.none >= 1 ? 2 * c.none + 1 : 0) +
                           c.alliances + c.peaceTreaties;
    if (weight <= 0)
        return AIIntelDefaultAllocation();
    const double unit = budget / (double)weight;
    return _AIIntelShareOut(state, _AI_INTEL_WEIGHTED, unit, unit);
}

IntelOrder_t AIIntelAllocateRace0(const AIIntelState_t *state)
{
    return _AIIntelAllocateWeighted(state, _AI_INTEL_BUDGET_RACE0);
}

IntelOrder_t AIIntelAllocateRace4(const AIIntelState_t *state)
{
    return _AIIntelAllocateWeighted(state, _AI_INTEL_BUDGET_RACE4);
}

IntelOrder_t AIIntelAllocateRace1(const AIIntelState_t *state)
{
    const AIIntelRelationCounts_t c = AIIntelCountRelations(state);
    if (c.wars >= 1)
        return _AIIntelShareOut(state, _AI_INTEL_RACE1_WAR, 1.0, 1.0);
    if (c.none >= 1)
        return _AIIntelShareOut(state, _AI_INTEL_RACE1_PEACE, 1.0, 1.0);
    return AIIntelDefaultAllocation();
}

IntelOrder_t AIIntelAllocateRace2(const AIIntelState_t *state)
{
    const AIIntelRelationCounts_t c = AIIntelCountRelations(state);
    int32_t weight = 0;
    int32_t branch = _AI_INTEL_BRANCHES;
    if (c.wars >= 1) {
        weight = 2 * c.wars + c.none;
        branch = _AI_INTEL_RACE2_WAR;
    } else if (c.none >= 1) {
        weight = c.none + c.peaceTreaties;
        branch = _AI_INTEL_RACE2_NEUTRAL;
    } else if (c.peaceTreaties >= 1) {
        weight = 2 * c.peaceTreaties + c.alliances;
        branch = _AI_INTEL_RACE2_TREATIES;
    } else if (c.alliances >= 1) {
        return _AIIntelShareOut(state, _AI_INTEL_RACE2_ALLIES, 1.0, 1.0);
    } else {
        return AIIntelDefaultAllocation();
    }
    const double unit = _AI_INTEL_BUDGET_RACE2 / (double)weight;
    return _AIIntelShareOut(state, branch, unit, unit);
}

IntelOrder_t AIIntelAllocateRace3(const AIIntelState_t *state)
{
    const AIIntelRelationCounts_t c = AIIntelCountRelations(state);
    if (c.wars >= 1)
        return _AIIntelShareOut(state, _AI_INTEL_RACE3_WAR, c.wars > 1 ? (double)(20 / (c.wars - 1)) : 0.0, 1.0);
    if (c.none >= 1)
        return _AIIntelShareOut(state, _AI_INTEL_RACE3_NEUTRAL, c.none > 1 ? (double)(15 / (c.none - 1)) : 0.0,
                                1.0);
    return AIIntelDefaultAllocation();
}

// ---------------------------------------------------------------------------
// The step

IntelOrder_t AIIntelEvaluateAllocation(const struct AIAgent_t *agent)
{
    AIIntelBeginState(agent);
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        AIIntelGatherEmpire(e);
    const AIIntelState_t *state = &_aiIntelState;
    if (state->rivalCount < 1 || AIIntelPreferSecurity() != 0)
        return AIIntelDefaultAllocation();
    switch (state->race) {
    case 0: return AIIntelAllocateRace0(state);
    case 1: return AIIntelAllocateRace1(state);
    case 2: return AIIntelAllocateRace2(state);
    case 3: return AIIntelAllocateRace3(state);
    case 4: return AIIntelAllocateRace4(state);
    default: return AIIntelDefaultAllocation();
    }
}

// 1 when last turn's results hold a diplomacy result of the asking detail
// about the race.
static int32_t _AIIntelAsked(int32_t race)
{
    GdlList_t *results = ResultsQuery(RESULTS_KEY(race, AI_INTEL_RESULT_DETAIL, RESULT_DIPLOMACY, 0));
    const int32_t any = GdlListGetFirst(results) != NULL ? 1 : 0;
    ResultsFreeQuery(results);
    return any;
}

static void _AIIntelSubmit(int32_t race, const IntelOrder_t *image, int32_t focus)
{
    Order_t *order = OrdersNew(ORDER_INTEL, race);
    if (!GASSERT(order != NULL))
        return;
    if (focus)
        IntelOrderSetAreaFocus((IntelOrder_t *)order->data, image);
    else
        IntelOrderSetAllocation((IntelOrder_t *)order->data, image);
    OrdersSubmit(order);
    OrdersFree(order);
}

int32_t AIIntelNextArea(const struct AIAgent_t *agent)
{
    const int32_t race = agent->raceId;
    if (GCurrentGame.turn == 0) {
        switch (race) {
        case 1: return INTEL_AREA_SCIENCE;
        case 2: return INTEL_AREA_ECONOMY;
        case 3: return INTEL_AREA_MILITARY;
        default: return INTEL_AREA_GENERAL;
        }
    }
    const IntelRecord_t *record = IntelGetRecord(race);
    const int32_t current = record != NULL ? record->areaFocus[0] : INTEL_AREA_GENERAL;
    return (current + 1) % INTEL_AREAS;
}

void AIIntelSetAreaFocus(const struct AIAgent_t *agent)
{
    IntelOrder_t image;
    IntelOrderInit(&image);
    image.kind = INTEL_ORDER_FOCUS;
    const int32_t area = AIIntelNextArea(agent);
    for (int32_t r = 0; r < INTEL_RIVALS; r++)
        image.areaFocus[r] = area;
    _AIIntelSubmit(agent->raceId, &image, 1);
}

void AIEmpireIntelTurn(struct AIAgent_t *agent)
{
    if (!GASSERT(agent != NULL && agent->raceId < INTEL_EMPIRES))
        return;
    const int32_t race = agent->raceId;
    if (GCurrentGame.turn % AI_INTEL_ALLOCATION_PERIOD == 0 || _AIIntelAsked(race)) {
        const IntelOrder_t allocation = AIIntelEvaluateAllocation(agent);
        const IntelRecord_t *record = IntelGetRecord(race);
        if (record == NULL ||
            std::memcmp(record->allocation, allocation.allocation, sizeof(allocation.allocation)) != 0)
            _AIIntelSubmit(race, &allocation, 0);
    }
    if (GCurrentGame.turn % AI_INTEL_FOCUS_PERIOD == 0)
        AIIntelSetAreaFocus(agent);
}
