// The empire agent: kind data and its side table, creation, the turn, the
// treasury and its draws, agenda and priorities, attitudes, the research
// focus, and the valuations of trade that the diplomatic evaluation uses.
#include "source/ai/aiempire.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/ai/aialloc.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiempecon.h"
#include "source/ai/aiempintel.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aikind.h"
#include "source/ai/aimap.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/econturn.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milresult.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techresult.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

// AIEmpireGetData checks an agent's dataSize against AI_EMPIRE_DATA_SIZE before it casts the
// block, and AIEmpireSaveAgent writes that many bytes. A field added to or dropped from the struct
// without the constant following would break both, so it stops the build here instead.
static_assert(sizeof(AIEmpireData_t) == AI_EMPIRE_DATA_SIZE, "the empire kind data is the kind's size");

// Takes up to want from one allotment; what it took.
static int32_t _AITake(int32_t *allotment, int32_t want)
{
    // An allotment below zero counts as empty, so nothing is taken and the negative figure stays
    // as it is. An allotment of 30 asked for 50 gives 30 and is left at 0.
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
    // The test on raceId must come before AIAllocExpenditureOrder, as only the five empires have
    // an expenditure order. Callers read the 0 links as "nothing to draw".
    if (agent == NULL || agent->raceId >= MAX_EMPIRES)
        return 0;
    const int32_t *order = AIAllocExpenditureOrder(agent->raceId);
    int32_t place = -1;
    for (int32_t i = 0; i < 3; i++)
        if (order[i] == category)
            place = i;
    if (place < 0)
        return 0;
    // For an order A, B, C the chain of A is A, savings, C, B; that of B is B, savings, C; that of
    // C is C, savings. Categories placed before the drawing one are never touched, so a low-placed
    // category can't spend what a higher-placed one was allotted. The longest chain is four links,
    // which is the size callers give the array.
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
    // Only positive allotments are added, matching _AITake, so a sum reported here can be drawn in
    // full.
    int32_t available = 0;
    for (int32_t i = 0; i < links; i++)
        if (allot[chain[i]] > 0)
            available += allot[chain[i]];
    return available;
}

// Draws between minimum and amount credits, or nothing. With 30 of its own, 20 in savings and 10
// in a later category, a draw with minimum 40 and amount 100 returns 60 and empties all three;
// with minimum 70 it returns 0 and leaves every allotment unchanged.
int32_t AIEmpireDrawCredits(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t amount)
{
    int32_t chain[4];
    const int32_t links = _AIEmpireDrawChain(agent, category, chain);
    if (links == 0)
        return 0;
    int32_t *allot = agent->treasury.creditAllotments;
    // When the category's own allotment covers the amount, the other links are left alone and the
    // minimum plays no part.
    if (allot[category] >= amount) {
        allot[category] -= amount;
        return amount;
    }
    const int32_t available = _AIEmpireChainAvailable(allot, chain, links);
    if (available < minimum)
        return 0;
    const int32_t want = available < amount ? available : amount;
    int32_t taken = 0;
    // The loop asks each link only for what is still lacking. It reaches want before the links run
    // out, because want is at most what the chain was just found to hold.
    for (int32_t i = 0; i < links && taken < want; i++)
        taken += _AITake(&allot[chain[i]], want - taken);
    return taken;
}

// The same reckoning as AIEmpireDrawCredits, but nothing is deducted. A draw of the returned
// amount with the same category and minimum succeeds as long as no other draw comes in between.
// The two must be changed together, or the preview and the draw will disagree.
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

// Counts full alliances and also peace treaties at the friendship or affiliation level, so the
// result can be higher than the number of empires in the alliance state. Plain peace, war and no
// relation don't count.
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
        // The relation state says only that there is peace; its level is held in the treaty. A
        // peace relation without a treaty record trips the assertion and is left out of the count.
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
    const GdlList_t *provinces = GEmpires[empireId].provinceList;
    if (provinces == NULL)
        return;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id))
        AIAgentAddListSystem(agent->id, *id);
}

// The gain to empireId's trade routes from adding candidate as a partner: the route value is
// computed with the systems of the partners it already permits, then again with the candidate's
// systems added, and the difference is returned. The agent's system list is used as working space,
// so its earlier contents are lost and the last list remains in it afterwards.
int32_t AIEmpireTradePartnerValue(AIAgent_t *agent, int32_t empireId, int32_t candidate)
{
    if (agent == NULL || empireId < 0 || empireId >= MAX_EMPIRES)
        return 0;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    int32_t minorRoutes = 0;
    // Minor races begin at MAX_EMPIRES. Each one that has friendship or affiliation with empireId
    // takes up one of its routes, but only races that the agent's own race has met are seen here.
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        const AlienInfo_t *alien = AlienGetLive(race);
        if (alien == NULL || !RaceSetHas(&met, race))
            continue;
        const int32_t state = alien->treatyState[empireId];
        if (state == ALIEN_TREATY_FRIENDSHIP || state == ALIEN_TREATY_AFFILIATION)
            minorRoutes++;
    }
    // An empire with 5 routes and 2 such minor races has 3 left to value. With none left a new
    // partner can add nothing, so the system list isn't even touched.
    const int32_t freeRoutes = EmpireGetTradeRouteCount(empireId) - minorRoutes;
    if (freeRoutes <= 0)
        return 0;
    // The list must be empty before the partners are added, since AIEmpireTradeRouteValue walks
    // whatever it finds there.
    AIAgentClearSystemList(agent->id);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != empireId && GEmpires[empireId].tradePermission[e])
            _AIEmpireListSystemsOf(agent, e);
    // This has to be computed before the candidate's systems go in; both calls read the same list
    // and differ only by that addition.
    const int32_t before = AIEmpireTradeRouteValue(agent, empireId, freeRoutes);
    if (candidate >= 0 && candidate < MAX_EMPIRES)
        _AIEmpireListSystemsOf(agent, candidate);
    const int32_t after = AIEmpireTradeRouteValue(agent, empireId, freeRoutes);
    return after - before;
}

// The agent's system list must be filled beforehand. Routes and listed systems are paired one to
// one in the order their containers give them, so the order of the list affects the result.
int32_t AIEmpireTradeRouteValue(AIAgent_t *agent, int32_t empireId, int32_t count)
{
    if (agent == NULL || empireId < 0 || empireId >= MAX_EMPIRES || GEmpires[empireId].tradeRoutes == NULL)
        return 0;
    const HashTable_t *routes = GEmpires[empireId].tradeRoutes;
    const AIListSystem_t *system = (const AIListSystem_t *)GdlListGetFirst(agent->systemList);
    const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(routes);
    int32_t value = 0;
    // Pairing ends at count or when either side runs out: with count 3, five routes and two
    // systems, two pairs are valued.
    for (int32_t pairs = 0; pairs < count && route != NULL && system != NULL; pairs++) {
        value += TradeRouteSourceValue(route, system->systemId);
        route = (const TradeRoute_t *)HashTableGetNext(routes, route);
        system = (const AIListSystem_t *)GdlListGetNext(system);
    }
    return value;
}


// ---------------------------------------------------------------------------
// Kind data and its side table

// What the kind data's pointer slots stand for, by empire.
typedef struct _AIEmpireExt_t {
    int16_t agentId;   // -1 while the slot is free
    AIWeightTable_t *weights;
    AIMap_t *threatMap;
    AIMap_t *expansionMap;
    AIMap_t *colonyValueMap;
} _AIEmpireExt_t;

// The ids must start at -1, as a zeroed table would read as slots held by agent 0.
static _AIEmpireExt_t _aiEmpireExt[MAX_EMPIRES] = {
    {-1, NULL, NULL, NULL, NULL}, {-1, NULL, NULL, NULL, NULL}, {-1, NULL, NULL, NULL, NULL},
    {-1, NULL, NULL, NULL, NULL}, {-1, NULL, NULL, NULL, NULL},
};

// While set, it is called before each step of AIEmpireRunTurn with the step's number, counted from
// 1. NULL means no observer.
static void (*_aiEmpireStepObserver)(AIAgent_t *agent, int32_t step) = NULL;

static int32_t _AIEmpireIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// The gate that most functions here pass first: it answers NULL unless the agent is of the empire
// kind, has a race id of 0-4 and holds a data block of the exact size. A non-NULL answer therefore
// also permits indexing the per-empire tables by raceId.
AIEmpireData_t *AIEmpireGetData(const AIAgent_t *agent)
{
    if (agent == NULL || agent->kind != AI_KIND_EMPIRE || !_AIEmpireIsEmpire(agent->raceId) || agent->data == NULL ||
        agent->dataSize != AI_EMPIRE_DATA_SIZE)
        return NULL;
    return (AIEmpireData_t *)agent->data;
}

// The side-table entry of the agent, NULL for another agent.
static _AIEmpireExt_t *_AIEmpireExtOf(const AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return NULL;
    _AIEmpireExt_t *ext = &_aiEmpireExt[agent->raceId];
    // Slots are found by race, so the id comparison keeps an agent that shares the race but didn't
    // make the entry from reading another agent's maps.
    return ext->agentId == agent->id ? ext : NULL;
}

// NULL has two meanings here: the agent has no entry, or the entry was made without an open
// archive and so has no table. Callers have to handle NULL even for a valid empire agent.
AIWeightTable_t *AIEmpireGetWeightTable(const AIAgent_t *agent)
{
    const _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    return ext != NULL ? ext->weights : NULL;
}

AIMap_t *AIEmpireGetThreatMap(const AIAgent_t *agent)
{
    const _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    return ext != NULL ? ext->threatMap : NULL;
}

AIMap_t *AIEmpireGetExpansionMap(const AIAgent_t *agent)
{
    const _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    return ext != NULL ? ext->expansionMap : NULL;
}

AIMap_t *AIEmpireGetColonyValueMap(const AIAgent_t *agent)
{
    const _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    return ext != NULL ? ext->colonyValueMap : NULL;
}

// Indexed by agenda value. The columns of the priority table below follow the same order, so
// column 5 there is Cold War and column 8 is Jihad.
static const char *const _aiAgendaNames[AI_AGENDAS] = {
    "Normal Expansion", "Unopposed Expansion", "Normal Consolidation", "Defensive Consolidation",
    "Offensive Consolidation", "Cold War", "Defensive War", "Offensive War", "Jihad",
};

const char *AIEmpireAgendaName(int32_t agenda)
{
    return agenda >= 0 && agenda < AI_AGENDAS ? _aiAgendaNames[agenda] : "";
}

// Closes and frees what the entry holds; the entry is free again.
static void _AIEmpireExtRelease(_AIEmpireExt_t *ext)
{
    AIWeightTableClose(ext->weights);
    AIMapFree(ext->threatMap);
    AIMapFree(ext->expansionMap);
    AIMapFree(ext->colonyValueMap);
    // The pointers are cleared together with the id, so an entry that is filled again never
    // carries over a freed table or map.
    ext->weights = NULL;
    ext->threatMap = ext->expansionMap = ext->colonyValueMap = NULL;
    ext->agentId = -1;
}

// The weight table "<letter>colval.wtf" opened and the three maps made
// (dirty), in the agent's entry. The image's pointer slots are never written
// (0 from creation) nor read.
static void _AIEmpireExtMake(AIAgent_t *agent)
{
    _AIEmpireExt_t *ext = &_aiEmpireExt[agent->raceId];
    // An entry can still be held at this point, after a load or when a former agent of the empire
    // is gone without releasing it. What it holds must be closed first, because the assignments
    // below overwrite the only pointers to it.
    if (ext->agentId != -1)
        _AIEmpireExtRelease(ext);
    ext->agentId = agent->id;
    char name[16];
    // The empire's letter selects its own colony value table in the archive.
    std::snprintf(name, sizeof(name), "%c%s", EmpireGetLetter(agent->raceId), AI_WEIGHT_COLVAL_SUFFIX);
    // Without an open archive (the bare model of some suites) there is no
    // table to open: the colony values read as empty.
    ext->weights = UnzipGetMemberCount() > 0 ? AIWeightTableOpen(name) : NULL;
    ext->threatMap = AIMapCreateThreat(agent);
    ext->expansionMap = AIMapCreateExpansion(agent);
    ext->colonyValueMap = AIMapCreateColonyValue(agent);
}

// ---------------------------------------------------------------------------
// Creation, saving, freeing

// Preset rivalries of a game of victory kind 2 (symmetric).
static const uint8_t _aiPresetRivals[MAX_EMPIRES][MAX_EMPIRES] = {
    {0, 1, 0, 1, 0},
    {1, 0, 0, 0, 1},
    {0, 0, 0, 1, 1},
    {1, 0, 1, 0, 0},
    {0, 1, 1, 0, 0},
};

// The chance by difficulty 0-5 that the difficulty flag stays 0.
#define _AI_DIFFICULTY_LEVELS 6
// A difficulty of 1 leaves the flag at 0 about half the time; at the other listed levels the
// chance is 0.0, so any draw above zero sets it.
static const double _aiDifficultyChance[_AI_DIFFICULTY_LEVELS] = {0.0, 0.5, 0.0, 0.0, 0.0, 0.0};

#define _AI_RIVAL_GRUDGE 20
#define _AI_TEAM_GOODWILL 100
#define _AI_NEUTRAL_ATTITUDE 500

// Looks only at the table, not at the victory kind; callers must check for themselves that the
// game uses preset rivalries.
int32_t AIEmpireIsPresetRival(int32_t empireA, int32_t empireB)
{
    if (!_AIEmpireIsEmpire(empireA) || !_AIEmpireIsEmpire(empireB))
        return 0;
    return _aiPresetRivals[empireA][empireB];
}

// The team mask that holds the empire, 0 when none.
static uint32_t _AIEmpireTeamMask(int32_t empireId)
{
    // The first mask that contains the empire wins. The returned mask includes the empire's own
    // bit, so a caller looking for teammates has to leave out the empire itself.
    for (int32_t t = 0; t < MAX_EMPIRES; t++)
        if (GCurrentGame.teams[t] & (1u << empireId))
            return GCurrentGame.teams[t];
    return 0;
}

// Sets the opening attitude towards each of the other empires. Attitude and target start equal in
// every case, so neither begins with a gap to close. Minor races aren't touched.
void AIEmpireInitRelations(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    const int32_t race = agent->raceId;
    const uint32_t team = _AIEmpireTeamMask(race);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIRelation_t *r = e != race ? AIAgentGetRelation(agent, e) : NULL;
        if (r == NULL)
            continue;
        // A preset rival starts in the middle of the lowest attitude level with a grudge, a
        // teammate in the middle of the highest with goodwill, and everyone else at 500. The first
        // two cases belong to different victory kinds, so they can't compete for the same empire.
        if (GCurrentGame.victory == GAME_VICTORY_KILL5 && AIEmpireIsPresetRival(race, e)) {
            r->attitude = r->targetAttitude = (int16_t)AIAgentAttitudeMidpoint(0);
            r->trust = 0;
            r->grudge = _AI_RIVAL_GRUDGE;
        } else if (GCurrentGame.victory == GAME_VICTORY_BUDDYKILL && (team & (1u << e))) {
            r->attitude = r->targetAttitude = (int16_t)AIAgentAttitudeMidpoint(AI_ATTITUDE_LEVELS - 1);
            r->goodwill = _AI_TEAM_GOODWILL;
        } else {
            r->attitude = r->targetAttitude = _AI_NEUTRAL_ATTITUDE;
        }
    }
}

// Builds an agent in an order its helpers depend on: the data block first, then the agent that
// carries it, then systems, ships, relations and the side-table entry. The helpers ignore an agent
// that fails AIEmpireGetData, so none of them can be moved before AIAgentCreate.
AIAgent_t *AIEmpireCreateAgent(int32_t raceId)
{
    if (!GASSERT(_AIEmpireIsEmpire(raceId)))
        return NULL;
    // A slot whose recorded agent no longer exists doesn't block creation; _AIEmpireExtMake
    // releases what it still holds.
    if (!GASSERT_MSG(_aiEmpireExt[raceId].agentId == -1 || AIAgentGet(_aiEmpireExt[raceId].agentId) == NULL,
                     "one agent per empire"))
        return NULL;
    AIEmpireData_t *data = (AIEmpireData_t *)MemoryAllocAI(sizeof(AIEmpireData_t));
    if (!GASSERT(data != NULL))
        return NULL;
    // Zeroing sets the pointer slots of the block to 0, and also gives a defined value to each
    // field that isn't assigned below.
    std::memset(data, 0, sizeof(*data));
    AIAgent_t *agent =
        AIAgentCreate(raceId, AI_KIND_EMPIRE, AIAgentGetKindInfo(AI_KIND_EMPIRE)->slots, data, sizeof(*data));
    // Until AIAgentCreate succeeds the block belongs to this function and has to be freed here.
    // Afterwards it belongs to the agent, and AIEmpireFreeData frees it.
    if (agent == NULL) {
        MemoryFree(data);
        return NULL;
    }
    AIEmpireAddOwnedSystems(agent);
    AIUnitAddOwnedShips(agent);
    AIEmpireInitRelations(agent);
    _AIEmpireExtMake(agent);
    data->agenda = AI_AGENDA_UNOPPOSED_EXPANSION;
    data->word8 = 1;
    data->word12 = 0;
    data->lastWonderTurn = 0;
    data->productionFocus = AI_FOCUS_BALANCED;
    data->word40 = 0;
    const int32_t level = GCurrentGame.difficulty;
    const double chance = level >= 0 && level < _AI_DIFFICULTY_LEVELS ? _aiDifficultyChance[level] : 0.0;
    // One random number is drawn whatever the difficulty. At difficulty 1, with a chance of 0.5, a
    // draw of 0.7 gives 1 and a draw of 0.3 gives 0. A difficulty outside 0-5 is treated as chance
    // 0.0.
    data->difficultyFlag = (double)RANDOM_REAL() > chance ? 1 : 0;
    return agent;
}

// The side-table entry must be released while agent->data is still set. _AIEmpireExtOf goes
// through AIEmpireGetData, which answers NULL once the data is gone, and the table and maps would
// then stay allocated.
void AIEmpireFreeData(AIAgent_t *agent)
{
    _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    if (ext != NULL)
        _AIEmpireExtRelease(ext);
    if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
}

// The saved block holds only the kind data, so the weight table and the maps have to be made anew
// for a loaded agent.
void AIEmpireAfterLoad(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) != NULL)
        _AIEmpireExtMake(agent);
}

int32_t AIEmpireSaveAgent(const AIAgent_t *agent, const char *name)
{
    return AIAgentSaveBlock(agent, name, AI_EMPIRE_DATA_SIZE);
}

// ---------------------------------------------------------------------------
// Units

// A copy of last turn's results of the class and detail about the race
// (ResultsFreeQuery).
static GdlList_t *_AIEmpireResults(int32_t race, uint32_t resultClass, int32_t subKind)
{
    return ResultsQuery(RESULTS_KEY(race, subKind, resultClass, 0));
}

// Takes each lost system out of the AI's books from the outside in: released by its tasks, removed
// from the agent's list, and only then destroyed. Destroying the unit earlier would leave a task
// or the agent holding the id of a unit that is gone. The loop walks a copy of the results, not
// the unit list, so removing units doesn't disturb it.
void AIEmpireDropLostSystems(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    GdlList_t *results = _AIEmpireResults(agent->raceId, RESULT_ECONOMY, ECON_RESULT_SYSTEM_LOST);
    for (const Result_t *r = (const Result_t *)GdlListGetFirst(results); r != NULL;
         r = (const Result_t *)GdlListGetNext(r)) {
        // The payload is read as an EconResult_t only when it is present and large enough to be
        // one.
        if (r->data == NULL || r->size < sizeof(EconResult_t))
            continue;
        const int16_t systemId = ((const EconResult_t *)r->data)->systemId;
        AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
        if (unit == NULL)
            continue;
        if (unit->taskId != -1 && AITaskGet(unit->taskId) != NULL)
            AITaskReleaseSystem(AITaskGet(unit->taskId), systemId);
        // The owner task is destroyed outright, unlike the task in taskId, which merely gives the
        // system up and goes on. Its id is kept in a local, so the destruction doesn't depend on
        // what the release does to the unit.
        const int16_t ownTask = unit->ownerTaskId;
        if (ownTask != -1 && AITaskGet(ownTask) != NULL) {
            AITaskReleaseSystem(AITaskGet(ownTask), systemId);
            AITaskDestroy(ownTask);
        }
        AIAgentRemoveSystemUnit(agent->id, systemId);
        AIUnitDestroySystemUnit(AIUnitGetSystemUnit(systemId));
    }
    ResultsFreeQuery(results);
}

// Can be called any number of times: a system that already has a unit is passed over, so only new
// ones are added. The lookup is by system alone, not by agent, so a system whose unit still exists
// for another holder is picked up on a later call, once that unit is gone.
void AIEmpireAddOwnedSystems(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    const GdlList_t *provinces = GEmpires[agent->raceId].provinceList;
    if (provinces == NULL)
        return;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id))
        if (AIUnitGetSystemUnit(*id) == NULL && AIUnitCreateSystemUnit(*id) != NULL)
            AIAgentAddSystemUnit(agent->id, *id);
}

void AIEmpireAddNewShips(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) != NULL)
        AIUnitAddNewShips(agent, agent->raceId, -1);
}

void AIEmpireDropLostShips(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) != NULL)
        AIUnitDropLostShips(agent, agent->raceId, MIL_RESULT_SHIP_LOST, -1);
}

// ---------------------------------------------------------------------------
// Treasury

int32_t AIEmpireTreatyPayments(int32_t raceId)
{
    int32_t total = 0;
    // Payments are judged for the coming turn, in line with the projected figures the treasury is
    // based on.
    const int32_t nextTurn = GCurrentGame.turn + 1;
    for (const Treaty_t *t = TreatyGetFirst(); t != NULL; t = TreatyGetNext(t)) {
        const int32_t party = t->partyA == raceId ? TREATY_PARTY_A : (t->partyB == raceId ? TREATY_PARTY_B : -1);
        // Only treaties in which this race is a paying side with payment mode 1 count; other modes
        // are left out of the running expenses.
        if (party < 0 || t->pays[party] == 0 || t->paymentMode[party] != 1)
            continue;
        // A treaty begun on turn 10 for 5 turns is still counted on turn 13, as 15 is later than
        // 14, but not on turn 14. The sum is made in 64 bits so that a very long duration can't
        // overflow.
        if (t->duration != TREATY_DURATION_UNLIMITED && (int64_t)t->turnStarted + t->duration <= nextTurn)
            continue;
        total += t->amount[party];
    }
    return total;
}

// Splits the empire's upkeep into ships, starbases, treaties and systems. Only these breakdown
// fields of the treasury are written; credits, free credits and allotments belong to
// AIEmpireTreasuryFromFigures.
void AIEmpireTallyExpenses(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    const int32_t race = agent->raceId;
    AITreasury_t *tr = &agent->treasury;
    int32_t starbases = 0;
    ShipClassRecord_t record;
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *base = ShipStarbaseAt(i);
        // The record is read only after ShipClassGet reports success, so a starbase with an
        // unknown class adds nothing and doesn't reuse the upkeep of the one before it.
        if (base != NULL && base->owner == (uint16_t)race && ShipClassGet(base->classId, &record))
            starbases += record.upkeep;
    }
    // The economy's upkeep of ships and starbases less the starbases'.
    tr->shipUpkeep = EconomyShipUpkeep(race) - starbases;
    tr->starbaseUpkeep = starbases;
    tr->treatyPayments = AIEmpireTreatyPayments(race);
    int32_t systems = 0;
    const GdlList_t *provinces = GEmpires[race].provinceList;
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id))
            systems += GalaxyGetSystem(*id)->output[SOLAR_MODE_PROJECTION].maintenance;
    tr->systemUpkeep = systems;
    tr->expenses = tr->shipUpkeep + tr->starbaseUpkeep + tr->treatyPayments + tr->systemUpkeep;
    tr->spare68 = 0;
}

// A cold war doesn't count as war here.
static int32_t _AIEmpireAtWar(int32_t agenda)
{
    return agenda == AI_AGENDA_DEFENSIVE_WAR || agenda == AI_AGENDA_OFFENSIVE_WAR || agenda == AI_AGENDA_JIHAD;
}

// Turns the economy's figures into what the agent may spend: a free balance, a free amount per
// turn and the allotments the draw functions work on. The commitments already in the treasury are
// read and not changed, so they have to be up to date before the call.
void AIEmpireTreasuryFromFigures(AIAgent_t *agent, const AIEmpireTallyFigures_t *figures)
{
    const AIEmpireData_t *data = AIEmpireGetData(agent);
    if (data == NULL || figures == NULL)
        return;
    AITreasury_t *tr = &agent->treasury;
    tr->credits = figures->credits;
    tr->netIncome = figures->income - figures->expenses + figures->allowance;
    tr->virellium = figures->virellium;
    tr->freeVirellium = figures->virellium - tr->committedVirellium;
    AIEmpireTallyExpenses(agent);
    // Five turns of expenses are held back. With 10000 credits, 1000 committed and expenses of
    // 600, 10000 - 1000 - 3000 leaves 6000 free. The result is worked out in 64 bits and then
    // limited to 0 up to INT32_MAX, so a shortfall reads as nothing free rather than as debt.
    const int64_t free = (int64_t)tr->credits - tr->committedCredits - 5 * (int64_t)figures->expenses;
    tr->freeCredits = free > 0 ? (int32_t)(free < INT32_MAX ? free : INT32_MAX) : 0;
    const double tenth = 0.1 * (double)figures->income;
    // The agenda is chosen seven steps after the treasury in the turn, so this tests the agenda
    // from the turn before. At war no share of income is held back and a twentieth of the free
    // credits is added: 6000 free credits raise the amount by 300. Commitments above the net
    // income make it negative.
    if (_AIEmpireAtWar(data->agenda)) {
        tr->freePerTurn = tr->netIncome - tr->committedPerTurn;
        if (tr->freeCredits > 0)
            tr->freePerTurn += tr->freeCredits / 20;
    } else if ((double)tr->netIncome >= tenth) {
        // In peace a tenth of the income is held back: with income 1000, net income 400 and 100
        // committed per turn, 200 is free. If the net income doesn't even reach that tenth,
        // nothing is free.
        tr->freePerTurn = (int32_t)((double)tr->netIncome - (double)tr->committedPerTurn - tenth);
    } else {
        tr->freePerTurn = 0;
    }
    // The allotments, set anew: each of the three categories in the
    // empire's order at most one turn's income, the rest saved.
    for (int32_t c = 0; c < AI_EXPENDITURES; c++)
        tr->creditAllotments[c] = 0;
    const int32_t *order = AIAllocExpenditureOrder(agent->raceId);
    const int32_t income = figures->income > 0 ? figures->income : 0;
    int32_t remaining = tr->freeCredits;
    // With 2500 free and an income of 1000, the three categories get 1000, 1000 and 500, and
    // savings get 0; with 6000 free they get 1000 each and savings get 3000. The four allotments
    // add up to freeCredits. Without income everything goes to savings, from where each category
    // can still draw.
    for (int32_t i = 0; i < 3; i++) {
        const int32_t give = remaining < income ? remaining : income;
        tr->creditAllotments[order[i]] = give;
        remaining -= give;
    }
    tr->creditAllotments[AI_EXPENDITURE_SAVINGS] = remaining;
}

void AIEmpireUpdateTreasury(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    // The projection has to be brought up to date before the tally is read, or the agent would
    // plan with figures from an earlier state of the empire.
    EconomyUpdateProjection(agent->raceId);
    const EmpireTally_t *tally = &GEmpires[agent->raceId].tally[SOLAR_MODE_PROJECTION];
    AIEmpireTallyFigures_t figures;
    figures.credits = tally->credits;
    figures.income = tally->income;
    figures.expenses = tally->upkeep;
    // The tally's strategic-resource word is its shipyard figure.
    figures.virellium = tally->shipyardSlots;
    figures.allowance = tally->fleetAllowance;
    AIEmpireTreasuryFromFigures(agent, &figures);
}

// ---------------------------------------------------------------------------
// Agenda and priorities

// The priorities every empire gives, by task type and agenda.
static constexpr int16_t _aiPriorityCommon[AI_TASK_TYPES][AI_AGENDAS] = {
    {10, 10, 10, 10, 10, 10, 10, 5, 2},       // explore
    {0, 0, 0, 0, 0, 7, 7, 7, 9},              // raid
    {7, 7, 3, 3, 3, 2, 2, 2, 2},              // colonize
    {4, 6, 5, 5, 5, 2, 3, 3, 3},              // terraform
    {9, 9, 10, 10, 9, 9, 9, 9, 9},            // system development
    {10, 10, 8, 10, 10, 10, 10, 10, 10},      // build ship
    {5, 5, 6, 6, 6, 8, 10, 8, 8},             // build base
    {3, 3, 3, 4, 4, 0, 8, 10, 6},             // invade
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},     // accept proposal
    {10, 10, 10, 10, 10, 10, 0, 0, 0},        // offer proposal
    {0, 0, 0, 0, 0, 10, 10, 9, 10},           // attack
    {8, 8, 9, 8, 8, 8, 8, 8, 8},              // build wonder
    {6, 4, 7, 7, 7, 9, 9, 6, 5},              // patrol
    {2, 2, 2, 1, 1, 1, 1, 1, 1},              // train
    {0, 0, 0, 0, 0, 0, 0, 0, 0},              // repair
    {0, 0, 0, 0, 0, 8, 8, 8, 10},             // harass
};

// Where an empire differs: its value for the type over agendas first-last.
typedef struct _AIPriorityDifference_t {
    int32_t empire;
    int32_t taskType;
    int32_t firstAgenda;
    int32_t lastAgenda;
    int16_t value;
} _AIPriorityDifference_t;

// The agenda ranges include both ends. Empire 1 gets 0 for invade over agendas 0-4, where the
// common row has 3, 3, 3, 4, 4. Since AIEmpireApplyPriorities skips 0, this means "leave the
// priority as it is", not "set it to the lowest".
static constexpr _AIPriorityDifference_t _aiPriorityDifferences[] = {
    {1, AI_TASK_RAID, 5, 5, 0},
    {1, AI_TASK_INVADE, 0, 4, 0},
    {1, AI_TASK_HARASS, 5, 5, 0},
    {2, AI_TASK_RAID, 5, 7, 8},
    {2, AI_TASK_HARASS, 5, 7, 7},
};

typedef struct _AIPriorityTable_t {
    int16_t value[MAX_EMPIRES][AI_PRIORITY_TYPES][AI_AGENDAS];
} _AIPriorityTable_t;

static constexpr _AIPriorityTable_t _AIPriorityTableBuild()
{
    // The braces zero the whole table first, so a row that the common table doesn't fill reads as
    // 0.
    _AIPriorityTable_t table{};
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        for (int32_t t = 0; t < AI_TASK_TYPES; t++)
            for (int32_t a = 0; a < AI_AGENDAS; a++)
                table.value[e][t][a] = _aiPriorityCommon[t][a];
    // The differences must be written after the common values, which would otherwise overwrite
    // them. Where two entries cover the same cell, the later one counts.
    for (const _AIPriorityDifference_t &d : _aiPriorityDifferences)
        for (int32_t a = d.firstAgenda; a <= d.lastAgenda; a++)
            table.value[d.empire][d.taskType][a] = d.value;
    return table;
}

// The one table the priorities walk: [empire][task type][agenda].
static constexpr _AIPriorityTable_t _AIPriorityTable = _AIPriorityTableBuild();

int32_t AIEmpirePriorityOf(int32_t empireId, int32_t taskType, int32_t agenda)
{
    if (!_AIEmpireIsEmpire(empireId) || taskType < 0 || taskType >= AI_PRIORITY_TYPES || agenda < 0 ||
        agenda >= AI_AGENDAS)
        return 0;
    return _AIPriorityTable.value[empireId][taskType][agenda];
}

// Gives the agent's top-level tasks the priority of their type under the present agenda.
// AIEmpireChooseAgenda runs just before this in the turn, and the allocation after it, so a change
// of agenda takes effect in the same turn.
void AIEmpireApplyPriorities(AIAgent_t *agent)
{
    const AIEmpireData_t *data = AIEmpireGetData(agent);
    if (data == NULL || agent->tasks == NULL)
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->tasks, id)) {
        const AITask_t *task = AITaskGet(*id);
        // Tasks with a parent are left alone here.
        if (task == NULL || task->parentId != -1)
            continue;
        const int32_t value = AIEmpirePriorityOf(agent->raceId, task->type, data->agenda);
        // A table value of 0 keeps the priority the task already has. The -1 of the
        // accept-proposal row isn't 0, so it is set like any other value.
        if (value != 0)
            AITaskSetPriority(*id, (int16_t)value);
    }
}

// The position of a race's living home system; 0 when it has none.
static int32_t _AIEmpireHomeAt(int32_t race, SectorPos_t *at)
{
    const AlienInfo_t *alien = AlienGetLive(race);
    if (alien == NULL || alien->homeSystem < 0 || alien->homeSystem >= (int32_t)GGalaxy.systemCount)
        return 0;
    SectorPosOfSystem(alien->homeSystem, at);
    return 1;
}

// Distance alone decides, not contact: an empire that hasn't been met yet counts if its home lies
// within the range, the limit itself included. Dead empires and empires not in the game are
// ignored, and an agent without a living home gets 0.
int32_t AIEmpireRivalHomeNear(AIAgent_t *agent)
{
    SectorPos_t own;
    if (AIEmpireGetData(agent) == NULL || !_AIEmpireHomeAt(agent->raceId, &own))
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        SectorPos_t home;
        if (e == agent->raceId || RACE_DEAD(e) || !RaceSetHas(&GCurrentGame.racesInGame, e) ||
            !_AIEmpireHomeAt(e, &home))
            continue;
        if (PathFindOctileDistance(own, home) <= AI_EMPIRE_RIVAL_HOME_RANGE)
            return 1;
    }
    return 0;
}

// Tests the situations in order of weight and stops at the first that applies: nobody to oppose
// the empire, then war, then the mix of cold war and home security. An agenda is set on every path
// past the data check.
void AIEmpireChooseAgenda(AIAgent_t *agent)
{
    AIEmpireData_t *data = AIEmpireGetData(agent);
    if (data == NULL)
        return;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    int32_t empiresMet = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != agent->raceId && RaceSetHas(&met, e))
            empiresMet++;
    // Only the other four empires count as opposition; minor races met don't end an unopposed
    // expansion. An unmet rival with a home nearby does.
    if (empiresMet == 0 && !AIEmpireRivalHomeNear(agent)) {
        data->agenda = AI_AGENDA_UNOPPOSED_EXPANSION;
        return;
    }
    if (AIAgentCountWars(agent) > 0) {
        // A single jihad outweighs all other wars; the balance of forces is weighed only when
        // there is none.
        if (AIAgentCountJihads(agent) > 0)
            data->agenda = AI_AGENDA_JIHAD;
        else
            data->agenda = AIMilEvalWarOffensive(agent) ? AI_AGENDA_OFFENSIVE_WAR : AI_AGENDA_DEFENSIVE_WAR;
        return;
    }
    const int32_t secure = AIMilEvalHomeSecure(agent);
    const int32_t coldWars = AIAgentCountColdWars(agent) > 0;
    // Without a cold war, an insecure home gives defensive consolidation, and a secure one gives
    // normal expansion if there is a colonize task, else normal consolidation. With a cold war, a
    // secure home gives offensive consolidation and an insecure one the cold war agenda.
    if (!coldWars && !secure)
        data->agenda = AI_AGENDA_DEFENSIVE_CONSOLIDATION;
    else if (coldWars)
        data->agenda = secure ? AI_AGENDA_OFFENSIVE_CONSOLIDATION : AI_AGENDA_COLD_WAR;
    else
        data->agenda = AIMilEvalHasColonizeTask(agent) ? AI_AGENDA_NORMAL_EXPANSION : AI_AGENDA_NORMAL_CONSOLIDATION;
}

// ---------------------------------------------------------------------------
// Attitudes and treaties

#define _AI_CAP_ALLIANCE 1000
#define _AI_CAP_WAR 350
#define _AI_CAP_PEACE0 649
#define _AI_CAP_FRIENDSHIP_HIGH 849
#define _AI_CAP_FRIENDSHIP_LOW 749
#define _AI_CAP_AFFILIATION_HIGH 1000
#define _AI_CAP_AFFILIATION_LOW 849
#define _AI_CAP_NONE_HIGH 649
#define _AI_CAP_NONE_LOW 549
#define _AI_CAP_AFFILIATION_TURNS 25

// The highest attitude that the present relation allows. Where a step up in the relation is
// possible, the cap is higher if the agent would take that step: under a friendship treaty 849
// when it would accept affiliation, else 749.
int32_t AIEmpireAttitudeCap(AIAgent_t *agent, int32_t raceId)
{
    if (agent == NULL || !_AIEmpireIsEmpire(agent->raceId))
        return _AI_CAP_NONE_LOW;
    // Minor races have no entry in the relation table, so they are handled as having no relation
    // and get 649 or 549.
    const int32_t state = _AIEmpireIsEmpire(raceId) ? GEmpires[agent->raceId].relation[raceId] : EMPIRE_RELATION_NONE;
    switch (state) {
    case EMPIRE_RELATION_ALLIANCE:
        return _AI_CAP_ALLIANCE;
    case EMPIRE_RELATION_WAR:
        return _AI_CAP_WAR;
    case EMPIRE_RELATION_PEACE: {
        const Treaty_t *treaty = TreatyGet(TreatyFindBetween(agent->raceId, raceId));
        if (!GASSERT_MSG(treaty != NULL, "treatyId != INVALID_TREATY_ID"))
            return _AI_CAP_PEACE0;
        if (treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP)
            return AIDipEvalAcceptsAffiliation(agent, raceId, _AI_CAP_AFFILIATION_TURNS) ? _AI_CAP_FRIENDSHIP_HIGH
                                                                                        : _AI_CAP_FRIENDSHIP_LOW;
        if (treaty->peaceLevel == TREATY_PEACE_AFFILIATION)
            return AIDipEvalAcceptsAlliance(agent, raceId) ? _AI_CAP_AFFILIATION_HIGH : _AI_CAP_AFFILIATION_LOW;
        return _AI_CAP_PEACE0;
    }
    default:
        return AIDipEvalWantsFriendship(agent, raceId) ? _AI_CAP_NONE_HIGH : _AI_CAP_NONE_LOW;
    }
}

// The result is held to the cap even when the attitude was already above it: 640 raised by 20
// under a cap of 649 becomes 649, while 700 raised by 10 during a war drops to 350. There is no
// lower limit here.
void AIEmpireRaiseAttitudeCapped(AIAgent_t *agent, int32_t raceId, int32_t amount)
{
    AIRelation_t *r = AIAgentGetRelation(agent, raceId);
    if (r == NULL)
        return;
    const int32_t cap = AIEmpireAttitudeCap(agent, raceId);
    const int32_t raised = (int32_t)r->attitude + amount;
    r->attitude = (int16_t)(raised > cap ? cap : raised);
}

// Answers only for minor races; an empire's id gives 0. A treaty state counts only for empires the
// race has met.
int32_t AIRaceHasTreatyState2(int32_t raceId)
{
    const AlienInfo_t *alien = raceId >= MAX_EMPIRES ? AlienGetLive(raceId) : NULL;
    if (alien == NULL)
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (RaceSetHas(&alien->racesMet, e) && alien->treatyState[e] == ALIEN_TREATY_AFFILIATION)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Research focus

#define _AI_RESEARCH_FIELD4_BONUS 2
#define _AI_RESEARCH_CLASS_VALUE 6
#define _AI_RESEARCH_CHOSEN_AT_ONCE 11

// All zeros until AIResearchInitValues has run for the empire. AIResearchChooseField reads it
// without checking, and with every value equal it would simply take the first field it is allowed
// to.
static uint32_t _aiResearchValue[MAX_EMPIRES][AI_RESEARCH_FIELDS][AI_RESEARCH_LEVELS];

// Rates each tech field and level by what it opens to the empire: one point for each structure,
// six for each ship class, and two more for field 4. Two usable structures and two classes at a
// level of field 4 give 2 + 2 + 12 = 16.
void AIResearchInitValues(int32_t empireId)
{
    if (!_AIEmpireIsEmpire(empireId))
        return;
    uint32_t (*value)[AI_RESEARCH_LEVELS] = _aiResearchValue[empireId];
    // Without the structure table loaded the structure part stays 0, and the ship classes alone
    // separate the levels.
    const int32_t loaded = EdificeIsLoaded();
    for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
        for (int32_t l = 0; l < AI_RESEARCH_LEVELS; l++) {
            uint32_t count = 0;
            const StructureDef_t *first = loaded ? EdificeFirstInField(f, l) : NULL;
            const int32_t n = first != NULL ? EdificeCountInField(f, l) : 0;
            for (int32_t i = 0; i < n; i++)
                if (!(first[i].excludedEmpires & (1u << empireId)))
                    count++;
            // This is an assignment, so a repeated call starts afresh instead of adding up. The
            // ship class pass adds to these values and has to come after it.
            value[f][l] = count + (f == 4 ? _AI_RESEARCH_FIELD4_BONUS : 0);
        }
    GdlList_t *classes = ShipClassListForRace(NULL, empireId);
    for (const ShipTechRecord_t *tech = (const ShipTechRecord_t *)GdlListGetFirst(classes); tech != NULL;
         tech = (const ShipTechRecord_t *)GdlListGetNext(tech))
        for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
            if (tech->techLevel[f] < AI_RESEARCH_LEVELS)
                value[f][tech->techLevel[f]] += _AI_RESEARCH_CLASS_VALUE;
    GdlListDestroy(classes);
}

uint32_t AIResearchGetValue(int32_t empireId, int32_t field, int32_t level)
{
    if (!_AIEmpireIsEmpire(empireId) || field < 0 || field >= AI_RESEARCH_FIELDS || level < 0 ||
        level >= AI_RESEARCH_LEVELS)
        return 0;
    return _aiResearchValue[empireId][field][level];
}

// Picks the field whose present level has the highest value, the lower field number winning ties.
// The answer is 0 when no field qualifies as well as when there is no research record, so callers
// can't tell these cases from a real choice of field 0.
int32_t AIResearchChooseField(int32_t empireId)
{
    if (!_AIEmpireIsEmpire(empireId) || !ResearchIsAllocated())
        return 0;
    const ResearchRecord_t *record = ResearchGetRecord(empireId);
    if (record == NULL)
        return 0;
    const int32_t cap = record->fields[TECH_COMBINED_FIELD].level;
    int32_t best = -1;
    uint32_t bestValue = 0;
    for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++) {
        const int32_t level = record->fields[f].level;
        // Fields ahead of the combined field's level are passed over. With that level at 4 and
        // fields at 3, 5 and 3 valued 8, 20 and 14, the third is chosen although the second is
        // worth more.
        if (level > cap)
            continue;
        // From level 11 on a field is taken at once, whatever the values of later fields. The
        // return comes before the table is read, so such a level is never used as an index.
        if (level >= _AI_RESEARCH_CHOSEN_AT_ONCE)
            return f;
        const uint32_t v = _aiResearchValue[empireId][f][level];
        if (best < 0 || v > bestValue) {
            best = f;
            bestValue = v;
        }
    }
    return best < 0 ? 0 : best;
}

void AIResearchFocusShares(int32_t field, int32_t shares[AI_RESEARCH_FIELDS])
{
    for (int32_t f = 0; f < AI_RESEARCH_FIELDS; f++)
        shares[f] = f == field ? AI_RESEARCH_SHARE_CHOSEN : AI_RESEARCH_SHARE_OTHER;
}

void AIResearchSetFocus(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    const int32_t race = agent->raceId;
    // On turn 0 a focus is always ordered. Later a new order is sent only if last turn's results
    // hold a matching tech result; otherwise the shares ordered before are left standing.
    if (GCurrentGame.turn != 0) {
        GdlList_t *advanced =
            _AIEmpireResults(race, RESULT_TECH, (int32_t)(TECH_RESULT_DETAIL >> RESULT_DETAIL_SHIFT));
        // The answer is kept as a number because the list it comes from is freed on the next line.
        const int32_t any = GdlListGetFirst(advanced) != NULL;
        ResultsFreeQuery(advanced);
        if (!any)
            return;
    }
    int32_t shares[AI_RESEARCH_FIELDS];
    AIResearchFocusShares(AIResearchChooseField(race), shares);
    // The order belongs to this function throughout: it is filled, submitted and then freed here.
    Order_t *order = OrdersNew(ORDER_TECH, race);
    if (!GASSERT(order != NULL))
        return;
    TechResultSetOrderShares(order, shares);
    OrdersSubmit(order);
    OrdersFree(order);
}

// ---------------------------------------------------------------------------
// The turn

static void _AIEmpireStepDestroyFinished(AIAgent_t *agent) { AIAgentDestroyFinishedTasks(agent->id); }
static void _AIEmpireStepExecute(AIAgent_t *agent) { AIAgentExecuteTasks(agent->id); }
static void _AIEmpireStepEmpty(AIAgent_t *agent) { AIEmpireEconEmptyStep(agent); }

// The sixteen steps in their order.
static void (*const _aiEmpireTurnSteps[AI_EMPIRE_TURN_STEPS])(AIAgent_t *agent) = {
    AIEmpireDropLostSystems,       // 1
    AIEmpireAddOwnedSystems,       // 2
    AIEmpireAddNewShips,           // 3
    AIEmpireDropLostShips,         // 4
    AIEmpireUpdateTreasury,        // 5
    _AIEmpireStepDestroyFinished,  // 6
    AIEmpDipProcessTurn,           // 7
    AIEmpMilRunTurn,               // 8
    AIEmpireIntelTurn,             // 9
    AIEmpireEconomyTurn,           // 10
    AIResearchSetFocus,            // 11
    AIEmpireChooseAgenda,          // 12
    AIEmpireApplyPriorities,       // 13
    _AIEmpireStepEmpty,            // 14
    AIAllocate,                    // 15
    _AIEmpireStepExecute,          // 16
};

// NULL takes the observer away again. There is one observer for all empire agents, so it has to
// tell them apart by the agent it is given.
void AIEmpireSetStepObserver(void (*observer)(AIAgent_t *agent, int32_t step)) { _aiEmpireStepObserver = observer; }

// The kind data's maps are read as of this turn: each is computed again the
// first time the turn reads it. So a game taken up from a save, whose maps
// are made anew, reads what the uninterrupted game reads.
static void _AIEmpireMapsToRecompute(AIAgent_t *agent)
{
    // The entry is read directly because the maps are only marked here, not computed.
    _AIEmpireExt_t *ext = _AIEmpireExtOf(agent);
    if (ext == NULL)
        return;
    AIMap_t *maps[3] = {ext->threatMap, ext->expansionMap, ext->colonyValueMap};
    for (AIMap_t *map : maps)
        if (map != NULL)
            map->dirty = 1;
}

// Runs the steps strictly in table order, which later steps rely on: lost systems are dropped
// before new ones are added, the treasury is set before any step that may draw on it, and the
// agenda and priorities are settled before allocation and execution. An agent that fails the data
// check does nothing at all.
void AIEmpireRunTurn(AIAgent_t *agent)
{
    if (AIEmpireGetData(agent) == NULL)
        return;
    _AIEmpireMapsToRecompute(agent);
    for (int32_t step = 0; step < AI_EMPIRE_TURN_STEPS; step++) {
        if (_aiEmpireStepObserver != NULL)
            _aiEmpireStepObserver(agent, step + 1);
        _aiEmpireTurnSteps[step](agent);
    }
}

