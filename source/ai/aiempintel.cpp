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

// What a rule knows of the position: the counts, the least liked enemy and
// neutral, and the unit of its budget.
typedef struct _AIIntelPosition_t {
    AIIntelRelationCounts_t counts;
    uint16_t worstEnemy;
    uint16_t worstNeutral;
    double unit;
} _AIIntelPosition_t;

// A rule's shares against one considered rival e in relation state
// `relation`: espionage and sabotage.
typedef void (*_AIIntelShareFunc_t)(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                    int32_t *espionage, int32_t *sabotage);

static _AIIntelPosition_t _AIIntelPositionOf(const AIIntelState_t *state)
{
    _AIIntelPosition_t position;
    position.counts = AIIntelCountRelations(state);
    position.worstEnemy = AIIntelWorstRival(state->race, EMPIRE_RELATION_WAR);
    position.worstNeutral = AIIntelWorstRival(state->race, EMPIRE_RELATION_NONE);
    position.unit = 0.0;
    return position;
}

// The allocation that gives every considered rival its shares and security
// the rest.
static IntelOrder_t _AIIntelShareOut(const AIIntelState_t *state, const _AIIntelPosition_t *position,
                                     _AIIntelShareFunc_t share)
{
    IntelOrder_t order;
    IntelOrderInit(&order);
    order.kind = INTEL_ORDER_ALLOCATION;
    int32_t given = 0;
    for (int32_t t = 1; t <= INTEL_RIVALS; t++) {
        const int32_t e = IntelTargetEmpire(state->race, t);
        if (!_AIIntelIsRival(state, e))
            continue;
        int32_t espionage = 0;
        int32_t sabotage = 0;
        share(position, e, GEmpires[state->race].relation[e], &espionage, &sabotage);
        order.allocation[t] = espionage;
        order.allocation[t + INTEL_RIVALS] = sabotage;
        given += espionage + sabotage;
    }
    order.allocation[_AI_INTEL_SECURITY] = 100 - given;
    GASSERT(order.allocation[_AI_INTEL_SECURITY] >= 0);
    return order;
}

static int32_t _AIIntelTrunc(double x) { return DetDoubleToInt32Trunc(x); }

// Races 0 and 4: a weighted budget over all rivals.
static void _AIIntelShareWeighted(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                  int32_t *espionage, int32_t *sabotage)
{
    const double u = position->unit;
    switch (relation) {
    case EMPIRE_RELATION_WAR: *sabotage = _AIIntelTrunc((e == position->worstEnemy ? 4.0 : 3.0) * u); break;
    case EMPIRE_RELATION_NONE: *sabotage = _AIIntelTrunc((e == position->worstNeutral ? 3.0 : 2.0) * u); break;
    case EMPIRE_RELATION_ALLIANCE:
    case EMPIRE_RELATION_PEACE:
        *espionage = _AIIntelTrunc(0.5 * u);
        *sabotage = _AIIntelTrunc(0.5 * u);
        break;
    default: break;
    }
}

static IntelOrder_t _AIIntelAllocateWeighted(const AIIntelState_t *state, double budget)
{
    _AIIntelPosition_t position = _AIIntelPositionOf(state);
    const AIIntelRelationCounts_t *c = &position.counts;
    const int32_t weight = (c->wars >= 1 ? 3 * c->wars + 1 : 0) + (c->none >= 1 ? 2 * c->none + 1 : 0) +
                           c->alliances + c->peaceTreaties;
    if (weight <= 0)
        return AIIntelDefaultAllocation();
    position.unit = budget / (double)weight;
    return _AIIntelShareOut(state, &position, _AIIntelShareWeighted);
}

IntelOrder_t AIIntelAllocateRace0(const AIIntelState_t *state)
{
    return _AIIntelAllocateWeighted(state, _AI_INTEL_BUDGET_RACE0);
}

IntelOrder_t AIIntelAllocateRace4(const AIIntelState_t *state)
{
    return _AIIntelAllocateWeighted(state, _AI_INTEL_BUDGET_RACE4);
}

// Race 1 at war: the least liked enemy struck hard, the others probed.
static void _AIIntelShareRace1War(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                  int32_t *espionage, int32_t *sabotage)
{
    if (relation == EMPIRE_RELATION_WAR) {
        *sabotage = e == position->worstEnemy ? 30 : 4;
    } else if (relation == EMPIRE_RELATION_NONE) {
        *espionage = 4;
        *sabotage = 4;
    }
}

// Race 1 at peace: the rivals without a treaty watched.
static void _AIIntelShareRace1Peace(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                    int32_t *espionage, int32_t *sabotage)
{
    (void)position;
    (void)e;
    if (relation == EMPIRE_RELATION_NONE) {
        *espionage = 7;
        *sabotage = 7;
    }
}

IntelOrder_t AIIntelAllocateRace1(const AIIntelState_t *state)
{
    const _AIIntelPosition_t position = _AIIntelPositionOf(state);
    if (position.counts.wars >= 1)
        return _AIIntelShareOut(state, &position, _AIIntelShareRace1War);
    if (position.counts.none >= 1)
        return _AIIntelShareOut(state, &position, _AIIntelShareRace1Peace);
    return AIIntelDefaultAllocation();
}

// Race 2: a budget of 70 shared by weights; position.unit is 70 / W.
static void _AIIntelShareRace2War(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                  int32_t *espionage, int32_t *sabotage)
{
    (void)e;
    (void)espionage;
    if (relation == EMPIRE_RELATION_WAR)
        *sabotage = _AIIntelTrunc(position->unit * 2.0);
    else if (relation == EMPIRE_RELATION_NONE)
        *sabotage = _AIIntelTrunc(position->unit);
}

static void _AIIntelShareRace2Neutral(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                      int32_t *espionage, int32_t *sabotage)
{
    (void)e;
    if (relation == EMPIRE_RELATION_PEACE) {
        *espionage = _AIIntelTrunc(position->unit * 0.5);
        *sabotage = _AIIntelTrunc(position->unit * 0.5);
    } else if (relation == EMPIRE_RELATION_NONE) {
        *sabotage = _AIIntelTrunc(position->unit);
    }
}

static void _AIIntelShareRace2Treaties(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                       int32_t *espionage, int32_t *sabotage)
{
    (void)e;
    if (relation == EMPIRE_RELATION_PEACE) {
        *espionage = _AIIntelTrunc(position->unit * 0.5);
        *sabotage = _AIIntelTrunc(position->unit * 0.5);
    } else if (relation == EMPIRE_RELATION_ALLIANCE) {
        *espionage = _AIIntelTrunc(position->unit);
    }
}

static void _AIIntelShareRace2Allies(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                     int32_t *espionage, int32_t *sabotage)
{
    (void)position;
    (void)e;
    (void)sabotage;
    if (relation == EMPIRE_RELATION_ALLIANCE)
        *espionage = 15;
}

IntelOrder_t AIIntelAllocateRace2(const AIIntelState_t *state)
{
    _AIIntelPosition_t position = _AIIntelPositionOf(state);
    const AIIntelRelationCounts_t *c = &position.counts;
    int32_t weight = 0;
    _AIIntelShareFunc_t share = NULL;
    if (c->wars >= 1) {
        weight = 2 * c->wars + c->none;
        share = _AIIntelShareRace2War;
    } else if (c->none >= 1) {
        weight = c->none + c->peaceTreaties;
        share = _AIIntelShareRace2Neutral;
    } else if (c->peaceTreaties >= 1) {
        weight = 2 * c->peaceTreaties + c->alliances;
        share = _AIIntelShareRace2Treaties;
    } else if (c->alliances >= 1) {
        weight = 1;
        share = _AIIntelShareRace2Allies;
    } else {
        return AIIntelDefaultAllocation();
    }
    position.unit = _AI_INTEL_BUDGET_RACE2 / (double)weight;
    return _AIIntelShareOut(state, &position, share);
}

// Race 3: one main target, the others shared what is left of a small sum.
static void _AIIntelShareRace3War(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                  int32_t *espionage, int32_t *sabotage)
{
    (void)espionage;
    if (relation != EMPIRE_RELATION_WAR)
        return;
    if (e == position->worstEnemy)
        *sabotage = 30;
    else
        *sabotage = position->counts.wars > 1 ? 20 / (position->counts.wars - 1) : 0;
}

static void _AIIntelShareRace3Neutral(const _AIIntelPosition_t *position, int32_t e, int32_t relation,
                                      int32_t *espionage, int32_t *sabotage)
{
    if (relation != EMPIRE_RELATION_NONE)
        return;
    if (e == position->worstNeutral) {
        *espionage = 25;
        *sabotage = 25;
    } else {
        const int32_t each = position->counts.none > 1 ? 15 / (position->counts.none - 1) : 0;
        *espionage = each;
        *sabotage = each;
    }
}

IntelOrder_t AIIntelAllocateRace3(const AIIntelState_t *state)
{
    const _AIIntelPosition_t position = _AIIntelPositionOf(state);
    if (position.counts.wars >= 1)
        return _AIIntelShareOut(state, &position, _AIIntelShareRace3War);
    if (position.counts.none >= 1)
        return _AIIntelShareOut(state, &position, _AIIntelShareRace3Neutral);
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
