// The empire agent's credit draws and the valuations of its treasury and
// trade that the diplomatic evaluation uses.
#include "source/ai/aiempire.h"

#include "platform/os/osassert.h"
#include "source/ai/aialloc.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/trade.h"

// Takes up to want from one allotment; what it took.
static int32_t _AITake(int32_t *allotment, int32_t want)
{
    const int32_t have = *allotment > 0 ? *allotment : 0;
    const int32_t take = want < have ? want : have;
    *allotment -= take;
    return take;
}

// The chain of allotments a category draws from: own, savings, then the
// later categories of the empire's order, the lowest-placed first. The
// number of links; 0 for a category not among the empire's three.
static int32_t _AIEmpireDrawChain(const AIAgent_t *agent, int32_t category, int32_t chain[4])
{
    if (agent == NULL || agent->raceId >= MAX_EMPIRES)
        return 0;
    const int32_t *order = AIAllocExpenditureOrder(agent->raceId);
    int32_t place = -1;
    for (int32_t i = 0; i < 3; i++)
        if (order[i] == category)
            place = i;
    if (place < 0)
        return 0;
    int32_t links = 0;
    chain[links++] = category;
    chain[links++] = AI_EXPENDITURE_SAVINGS;
    for (int32_t i = 2; i > place; i--)
        chain[links++] = order[i];
    return links;
}

// What the chain holds.
static int32_t _AIEmpireChainAvailable(const int32_t *allot, const int32_t *chain, int32_t links)
{
    int32_t available = 0;
    for (int32_t i = 0; i < links; i++)
        if (allot[chain[i]] > 0)
            available += allot[chain[i]];
    return available;
}

int32_t AIEmpireDrawCredits(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t amount)
{
    int32_t chain[4];
    const int32_t links = _AIEmpireDrawChain(agent, category, chain);
    if (links == 0)
        return 0;
    int32_t *allot = agent->treasury.creditAllotments;
    if (allot[category] >= amount) {
        allot[category] -= amount;
        return amount;
    }
    const int32_t available = _AIEmpireChainAvailable(allot, chain, links);
    if (available < minimum)
        return 0;
    const int32_t want = available < amount ? available : amount;
    int32_t taken = 0;
    for (int32_t i = 0; i < links && taken < want; i++)
        taken += _AITake(&allot[chain[i]], want - taken);
    return taken;
}

int32_t AIEmpireAllottedAvailable(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t maximum)
{
    int32_t chain[4];
    const int32_t links = _AIEmpireDrawChain(agent, category, chain);
    if (links == 0)
        return 0;
    const int32_t *allot = agent->treasury.creditAllotments;
    if (allot[category] >= maximum)
        return maximum;
    const int32_t available = _AIEmpireChainAvailable(allot, chain, links);
    if (available < minimum)
        return 0;
    return available < maximum ? available : maximum;
}

int32_t AIEmpireCountAlliances(AIAgent_t *agent)
{
    if (agent == NULL || agent->raceId >= MAX_EMPIRES)
        return 0;
    const int32_t race = agent->raceId;
    int32_t count = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (e == race)
            continue;
        const int32_t state = GEmpires[race].relation[e];
        if (state == EMPIRE_RELATION_ALLIANCE) {
            count++;
            continue;
        }
        if (state != EMPIRE_RELATION_PEACE)
            continue;
        const Treaty_t *treaty = TreatyGet(TreatyFindBetween(race, e));
        if (!GASSERT_MSG(treaty != NULL, "treatyId != INVALID_TREATY_ID"))
            continue;
        if (treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP || treaty->peaceLevel == TREATY_PEACE_AFFILIATION)
            count++;
    }
    return count;
}

// Every system of the empire into the agent's system list.
static void _AIEmpireListSystemsOf(AIAgent_t *agent, int32_t empireId)
{
    const GdlList_t *provinces = GEmpiresExt[empireId].provinceList;
    if (provinces == NULL)
        return;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id))
        AIAgentAddListSystem(agent->id, *id);
}

int32_t AIEmpireTradePartnerValue(AIAgent_t *agent, int32_t empireId, int32_t candidate)
{
    if (agent == NULL || empireId < 0 || empireId >= MAX_EMPIRES)
        return 0;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    int32_t minorRoutes = 0;
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        const AlienInfo_t *alien = AlienGetLive(race);
        if (alien == NULL || !RaceSetHas(&met, race))
            continue;
        const int32_t state = alien->treatyState[empireId];
        if (state == ALIEN_TREATY_FRIENDSHIP || state == ALIEN_TREATY_AFFILIATION)
            minorRoutes++;
    }
    const int32_t freeRoutes = EmpireGetTradeRouteCount(empireId) - minorRoutes;
    if (freeRoutes <= 0)
        return 0;
    AIAgentClearSystemList(agent->id);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != empireId && GEmpires[empireId].tradePermission[e])
            _AIEmpireListSystemsOf(agent, e);
    const int32_t before = AIEmpireTradeRouteValue(agent, empireId, freeRoutes);
    if (candidate >= 0 && candidate < MAX_EMPIRES)
        _AIEmpireListSystemsOf(agent, candidate);
    const int32_t after = AIEmpireTradeRouteValue(agent, empireId, freeRoutes);
    return after - before;
}

int32_t AIEmpireTradeRouteValue(AIAgent_t *agent, int32_t empireId, int32_t count)
{
    if (agent == NULL || empireId < 0 || empireId >= MAX_EMPIRES || GEmpiresExt[empireId].tradeRoutes == NULL)
        return 0;
    const HashTable_t *routes = GEmpiresExt[empireId].tradeRoutes;
    const AIListSystem_t *system = (const AIListSystem_t *)GdlListGetFirst(agent->systemList);
    const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(routes);
    int32_t value = 0;
    for (int32_t pairs = 0; pairs < count && route != NULL && system != NULL; pairs++) {
        value += TradeRouteSourceValue(route, system->systemId);
        route = (const TradeRoute_t *)HashTableGetNext(routes, route);
        system = (const AIListSystem_t *)GdlListGetNext(system);
    }
    return value;
}

AIMap_t *AIEmpireGetThreatMap(const AIAgent_t *agent)
{
    // The empire's threat map comes with the AI maps of its kind data; until
    // an empire has one no sector is threatened.
    (void)agent;
    return NULL;
}

AIMap_t *AIEmpireGetColonyValueMap(const AIAgent_t *agent)
{
    // The colony-value map comes with the AI maps of the empire's kind data.
    (void)agent;
    return NULL;
}
