// The empire economy.
#include "source/ai/aiempecon.h"

#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibuild.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/mission.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Runs the economy step of a computer-run empire, turning its treasury, systems, ships and
// treaties into tasks, trade orders and scrap missions. AIEmpireEconomyTurn drives the steps in a
// fixed order, and the shipyard marks depend on the development plans set just before them. Work
// passes between steps through the agent's task table and the fields of its system and ship units.
// The agent's system list is a scratch list that the plan step and the trade step each clear and
// refill. Ship builds are bounded by free shipyards and Virellium, while upkeep cuts follow a role
// order that depends on whether the empire is at war.
const int32_t GAIEconCountedRoles[AI_EMPECON_COUNTED_ROLES] = {0, 1, 2, 3, 4, 5, 9};
// Roles are given up from left to right. Role 5 goes first at war and last in peace, and role 8 is
// in neither list, so the upkeep cut leaves it alone.
const int32_t GAIEconCutOrderAtWar[AI_EMPECON_CUT_ROLES] = {5, 9, 0, 1, 3, 2, 4, 6, 7};
const int32_t GAIEconCutOrderAtPeace[AI_EMPECON_CUT_ROLES] = {0, 1, 3, 9, 2, 4, 6, 7, 5};


// A shipbuilding system nearer than this to a civil one needs no shipyard
// of its own there.
#define _AI_EMPECON_SHIPYARD_SPACING 3
// Both zone codes go unchanged to PathFindSectorsInZone; the distance limit in sectors is the
// separate spacing value.
#define _AI_EMPECON_PLAN_NEAR_ZONE (-3)
#define _AI_EMPECON_SITE_COVER_ZONE (-2)

// Benefit types a wonder is never started for.

static int32_t _AIEconIsEmpire(const AIAgent_t *agent)
{
    // Minor races start at MAX_EMPIRES, so this bound keeps them from indexing GEmpires in the
    // steps below.
    return agent != NULL && agent->kind == AI_KIND_EMPIRE && agent->raceId < MAX_EMPIRES;
}

// The empire agent's kind data; NULL for another agent.
static AIEmpireData_t *_AIEconKind(const AIAgent_t *agent) { return AIEmpireGetData(agent); }

// The projected Virellium supply as the count the economy steps use.
static int32_t _AIEconVirellium(const AIAgent_t *agent) { return (uint16_t)agent->treasury.virellium; }

static const EmpireTally_t *_AIEconProjected(const AIAgent_t *agent)
{
    // The result points into GEmpires, so it shows later changes to the projection instead of
    // keeping a snapshot.
    return &GEmpires[agent->raceId].tally[SOLAR_MODE_PROJECTION];
}

static const GdlList_t *_AIEconProvinces(const AIAgent_t *agent) { return GEmpires[agent->raceId].provinceList; }

static SectorPos_t _AIEconSystemPos(int16_t systemId)
{
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    return at;
}

static int32_t _AIEconShipyardId(const AIAgent_t *agent) { return EmpireGetShipyardStructureId(agent->raceId); }

// 1 when the race takes part in the game and lives.
static int32_t _AIEconRaceInPlay(int32_t raceId)
{
    // A race must pass all three tests: a live record, the present flag and membership in this
    // game's race set.
    const AlienInfo_t *alien = AlienGetLive(raceId);
    return alien != NULL && alien->present && RaceSetHas(&GCurrentGame.racesInGame, raceId);
}

// ---------------------------------------------------------------------------
// Production focus

// Table codes besides the plain focus values.
#define _AI_FOCUS_RESEARCH_UNLESS_OUTMATCHED (-1)
// The special codes are negative so that they can't collide with the plain focus values stored
// beside them in the table.
#define _AI_FOCUS_INTEL_UNLESS_BEHIND (-2)

// Rows are agendas and columns are empire ids. A new agenda needs a row here and a higher limit in
// the range check of AIEmpireFocusFor.
static const int8_t _AIFocusTable[9][MAX_EMPIRES] = {
    {0, -1, -1, 0, 0},  // 0 Normal Expansion
    {3, 3, 3, 3, 3},    // 1 Unopposed Expansion
    {0, -1, -1, 0, 0},  // 2 Normal Consolidation
    {0, -1, -1, 0, 0},  // 3 Defensive Consolidation
    {0, 0, 0, 0, 0},    // 4 Offensive Consolidation
    {-2, 0, 0, 0, -2},  // 5 Cold War
    {0, 0, 0, 0, 0},    // 6 Defensive War
    {0, 0, 0, 0, 0},    // 7 Offensive War
    {4, 4, 4, 4, 4},    // 8 Jihad
};

int32_t AIEmpireFocusFor(int32_t empireId, int32_t agenda, int32_t behind, int32_t outmatched)
{
    // Checked before the table is indexed; an unknown empire or agenda gets the balanced focus
    // instead of a read outside the table.
    if (empireId < 0 || empireId >= MAX_EMPIRES || agenda < 0 || agenda >= 9)
        return AI_FOCUS_BALANCED;
    // Agenda 5 with empire 4 holds -2, which gives intel, or balanced when behind is set. Agenda 0
    // with empire 1 holds -1, which gives research, or balanced when outmatched is set. Agenda 8
    // holds 4 for every empire and ignores both flags.
    switch (_AIFocusTable[agenda][empireId]) {
    case _AI_FOCUS_RESEARCH_UNLESS_OUTMATCHED: return outmatched ? AI_FOCUS_BALANCED : AI_FOCUS_RESEARCH;
    case _AI_FOCUS_INTEL_UNLESS_BEHIND: return behind ? AI_FOCUS_BALANCED : AI_FOCUS_INTEL;
    default: return _AIFocusTable[agenda][empireId];
    }
}

void AIEmpireChooseProductionFocus(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    const int32_t race = agent->raceId;
    // The flags act crosswise: lagging in research takes away the intel focus, and being
    // outmatched in intel takes away the research focus. Without kind data agenda 0 stands in, and
    // the result is then not stored.
    const int32_t focus = AIEmpireFocusFor(race, (_AIEconKind(agent) != NULL ? _AIEconKind(agent)->agenda : 0),
                                           ResearchIsBehindRivals(race), IntelIsOutmatched(race));
    if (_AIEconKind(agent) != NULL)
        _AIEconKind(agent)->productionFocus = focus;
}

int32_t AIEmpireGetProductionFocus(const AIAgent_t *agent)
{
    // Without kind data the answer is 0, which a caller can't tell from a stored 0.
    return _AIEconKind(agent) != NULL ? _AIEconKind(agent)->productionFocus : 0;
}

int32_t AIEmpireGetLastWonderTurn(const AIAgent_t *agent)
{
    return _AIEconKind(agent) != NULL ? _AIEconKind(agent)->lastWonderTurn : 0;
}

// ---------------------------------------------------------------------------
// Development plans and shipyard sites

static void _AIEconListProvinces(AIAgent_t *agent)
{
    // Clearing first means that whatever an earlier step left in the system list is lost, so no
    // caller may still be walking that list.
    AIAgentClearSystemList(agent->id);
    const GdlList_t *provinces = _AIEconProvinces(agent);
    if (provinces == NULL)
        return;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id))
        AIAgentAddListSystem(agent->id, *id);
}

// The plan of the system's development task; -1 without one.
static int32_t _AIEconPlanOf(int16_t systemId)
{
    // The -1 covers both a missing unit and a unit that no task owns, so callers need only compare
    // the plan.
    const AISystemUnit_t *unit = AIUnitGetSystemUnit(systemId);
    return unit != NULL && unit->ownerTaskId != -1 ? AISysDevTaskGetPlan(unit->ownerTaskId) : -1;
}

void AIEmpireAssignDevPlans(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    // Every system unit gets a development task before plans are handed out, because the second
    // loop skips units without one.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->systemUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->systemUnits, id)) {
        AISystemUnit_t *unit = AIUnitGetSystemUnit(*id);
        if (unit == NULL || unit->ownerTaskId != -1)
            continue;
        AITask_t *task = AISysDevCreateTask(agent, *id);
        // The owner is tested again because creating the task may already have set it; an id
        // stored there is kept.
        if (task != NULL && unit->ownerTaskId == -1)
            unit->ownerTaskId = task->id;
    }

    // This is a budget of one Virellium for each shipbuilding system besides the home system. With
    // 2 left and three suitable provinces, the first two in list order become shipbuilders and the
    // third becomes civil.
    int32_t n = _AIEconVirellium(agent);
    _AIEconListProvinces(agent);
    const int16_t home = GAliens[agent->raceId].homeSystem;
    const int32_t shipyard = _AIEconShipyardId(agent);
    for (const AIListSystem_t *item = (const AIListSystem_t *)GdlListGetFirst(agent->systemList); item != NULL;
         item = (const AIListSystem_t *)GdlListGetNext(item)) {
        const AISystemUnit_t *unit = AIUnitGetSystemUnit(item->systemId);
        if (unit == NULL || unit->ownerTaskId == -1)
            continue;
        int32_t plan = AI_SYSDEV_PLAN_CIVIL;
        // The home system builds ships whatever the supply is, and it takes nothing from the
        // budget.
        if (item->systemId == home) {
            plan = AI_SYSDEV_PLAN_SHIPBUILDING;
        } else if (n != 0 &&
                   (SolarHasShipyard(item->systemId) || AIEconEvalCanBuild(agent, item->systemId, shipyard))) {
            plan = AI_SYSDEV_PLAN_SHIPBUILDING;
            n--;
        }
        // The plan is set anew on each call, so a system can fall back to civil when the supply
        // shrinks.
        AISysDevSetPlan(unit->ownerTaskId, plan);
    }
}

// 1 when the zone around the start holds the sector.
static int32_t _AIEconZoneReaches(int32_t race, SectorPos_t start, int32_t zone, SectorPos_t sector)
{
    // The sector list belongs to this function. The loop ends through its condition on a match,
    // not by returning, so that the list is destroyed on both outcomes.
    GdlList_t *reach = PathFindSectorsInZone(race, start, zone);
    if (reach == NULL)
        return 0;
    int32_t found = 0;
    for (const SectorPos_t *at = (const SectorPos_t *)GdlListGetFirst(reach); at != NULL && !found;
         at = (const SectorPos_t *)GdlListGetNext(at))
        found = GalaxySectorPosEqual(*at, sector);
    GdlListDestroy(reach);
    return found;
}

// 1 when another system of the agent passing the test reaches the system's
// sector within the zone (and, with spacing above 0, lies nearer than that).
static int32_t _AIEconOtherSystemReaches(AIAgent_t *agent, int16_t systemId, int32_t zone,
                                         int32_t (*passes)(AIAgent_t *agent, int16_t other), int32_t spacing)
{
    if (!_AIEconIsEmpire(agent))
        return 0;
    // The search runs from each other system towards this one, so the zone is measured from the
    // candidate's side.
    const SectorPos_t target = _AIEconSystemPos(systemId);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->systemUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->systemUnits, id)) {
        if (*id == systemId || !passes(agent, *id))
            continue;
        const SectorPos_t from = _AIEconSystemPos(*id);
        // The plain distance test comes before the zone search and spares building a sector list
        // for distant systems. With a spacing of 3, a system at distance 2 is still considered and
        // one at distance 3 is skipped.
        if (spacing > 0 && SolarSectorDistance(from.row, from.col, target.row, target.col) >= spacing)
            continue;
        if (_AIEconZoneReaches(agent->raceId, from, zone, target))
            return 1;
    }
    return 0;
}

static int32_t _AIEconBuildsShips(AIAgent_t *agent, int16_t systemId)
{
    (void)agent;
    // Reads the plan through the owning task, so the answer is only current after
    // AIEmpireAssignDevPlans has run.
    return _AIEconPlanOf(systemId) == AI_SYSDEV_PLAN_SHIPBUILDING;
}

static int32_t _AIEconMayBuildShipyard(AIAgent_t *agent, int16_t systemId)
{
    return AIEconEvalCanBuild(agent, systemId, _AIEconShipyardId(agent));
}

int32_t AIEmpireShipyardPlanNear(AIAgent_t *agent, int16_t systemId, int32_t zone)
{
    // Both limits must hold: the other system has to reach this one within the zone and also lie
    // nearer than the spacing.
    return _AIEconOtherSystemReaches(agent, systemId, zone, _AIEconBuildsShips, _AI_EMPECON_SHIPYARD_SPACING);
}

int32_t AIEmpireShipyardSiteCovers(AIAgent_t *agent, int16_t systemId, int32_t zone)
{
    // A spacing of 0 turns the distance test off, leaving the zone as the only limit.
    return _AIEconOtherSystemReaches(agent, systemId, zone, _AIEconMayBuildShipyard, 0);
}

void AIEmpireMarkShipyardSites(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->systemUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->systemUnits, id)) {
        AISystemUnit_t *unit = AIUnitGetSystemUnit(*id);
        // A mark of 1 is final as far as this function goes, while a mark of 0 is judged again on
        // each call and can still become 1.
        if (unit == NULL || unit->shipyardWanted == 1 || SolarHasShipyard(*id))
            continue;
        const int32_t plan = _AIEconPlanOf(*id);
        // The order of the cases decides. A civil system near a shipbuilder is unmarked even if it
        // could build a yard itself. Failing that, its own ability to build marks it, and only
        // then can another possible site cover it. If nothing covers it, it is marked although it
        // can't build a yard now.
        if (plan == AI_SYSDEV_PLAN_SHIPBUILDING)
            unit->shipyardWanted = 1;
        else if (plan != AI_SYSDEV_PLAN_CIVIL)
            continue;
        else if (AIEmpireShipyardPlanNear(agent, *id, _AI_EMPECON_PLAN_NEAR_ZONE))
            unit->shipyardWanted = 0;
        else if (_AIEconMayBuildShipyard(agent, *id))
            unit->shipyardWanted = 1;
        else if (AIEmpireShipyardSiteCovers(agent, *id, _AI_EMPECON_SITE_COVER_ZONE))
            unit->shipyardWanted = 0;
        else
            unit->shipyardWanted = 1;
    }
}

// ---------------------------------------------------------------------------
// Wonders

static int32_t _AIEconHasTaskOfType(const AIAgent_t *agent, int32_t type)
{
    // The task table is keyed by task id, so the type has to be looked up for each entry.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->tasks, id))
        if (AITaskGetType(*id) == type)
            return 1;
    return 0;
}

int32_t AIEmpireBestWonderSystem(AIAgent_t *agent, int32_t structureId)
{
    if (!_AIEconIsEmpire(agent))
        return -1;
    const GdlList_t *provinces = _AIEconProvinces(agent);
    if (provinces == NULL)
        return -1;
    int32_t best = -1;
    // Starting at 0 with a strict comparison rules out systems with no surplus of people and keeps
    // the first of equal ones.
    int64_t bestValue = 0;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        if (!AIEconEvalCanBuild(agent, *id, structureId))
            continue;
        // The value is population beyond the energy workers needed. A system of 50 needing 30
        // scores 20 and loses to one of 40 needing 10, which scores 30. Widening both sides before
        // subtracting lets a shortage come out negative.
        const int64_t value =
            (int64_t)GalaxyGetSystem(*id)->population - (int64_t)SolarCalcEnergyWorkersNeeded(*id, 0);
        if (value > bestValue) {
            bestValue = value;
            best = *id;
        }
    }
    return best;
}

// 1 when the structure is a wonder the agent may start now.
static int32_t _AIEconWonderCandidate(AIAgent_t *agent, int32_t structureId, const uint32_t *available)
{
    StructureDef_t def;
    // An id without a structure definition is simply no candidate, so the caller can try the whole
    // id range, gaps included.
    if (!EdificeGet((uint16_t)structureId, &def))
        return 0;
    if (!AIEmpireIsWonderKind(def) || !RaceSetHas(&def.races, agent->raceId))
        return 0;
    // The technology must be researched and the empire must not have the structure already.
    return RaceTechTestBit(available, structureId) && !EmpireHasUniqueStructure(agent->raceId, structureId);
}

void AIEmpireChooseWonder(AIAgent_t *agent)
{
    // An existing wonder task blocks a new one, so at most one is under way through this path.
    if (!_AIEconIsEmpire(agent) || _AIEconHasTaskOfType(agent, AI_TASK_BUILD_WONDER))
        return;
    if (!EdificeIsLoaded() || !ResearchIsAllocated())
        return;
    const uint32_t *available = ResearchStructureSet(agent->raceId);
    if (available == NULL)
        return;
    // Ids are tried upwards and the bound is inclusive, so the lowest id that has a suitable
    // system wins, not the most valuable wonder.
    for (int32_t id = 0; id <= MAX_STRUCTURE_ID; id++) {
        if (!_AIEconWonderCandidate(agent, id, available))
            continue;
        const int32_t system = AIEmpireBestWonderSystem(agent, id);
        // A wonder that fits nowhere doesn't end the search; the next id gets its chance.
        if (system == -1)
            continue;
        AIBuildWonderCreateTask(agent, (int16_t)system, (int16_t)id);
        if (_AIEconKind(agent) != NULL)
            _AIEconKind(agent)->lastWonderTurn = GCurrentGame.turn;
        // Stopping here keeps it to one new wonder per call.
        return;
    }
}

// ---------------------------------------------------------------------------
// Ship builds

static int32_t _AIEconRoleValid(int32_t role) { return role >= 0 && role < AI_ROLES; }

int32_t AIEmpireCountShipsOfRole(AIAgent_t *agent, int32_t role)
{
    if (agent == NULL)
        return 0;
    int32_t count = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->shipUnits, id)) {
        const Ship_t *ship = ShipGet(*id);
        // Units whose ship no longer exists are not counted.
        if (ship != NULL && ShipClassGetRole(ship->classId) == role)
            count++;
    }
    return count;
}

int32_t AIEmpireShipClassForRole(AIAgent_t *agent, int32_t role)
{
    if (agent == NULL)
        return -1;
    // When the race has no class for a role, a simpler role is tried. Artillery falls back to war,
    // then raider, then scout, and if there is no scout class either the result is -1. No step
    // leads back up, so the loop ends.
    for (;;) {
        const int32_t classId = TechResultShipOfRole(agent->raceId, role);
        if (classId != TECH_SHIP_NO_CLASS)
            return classId;
        switch (role) {
        case AI_ROLE_RAIDER: role = AI_ROLE_SCOUT; break;
        case AI_ROLE_WAR: role = AI_ROLE_RAIDER; break;
        case AI_ROLE_ARTILLERY:
        case AI_ROLE_COMMAND: role = AI_ROLE_WAR; break;
        default: return -1;
        }
    }
}

// The agent's build-ship task ids in task-table order.
static std::vector<int16_t> _AIEconShipBuildTasks(const AIAgent_t *agent)
{
    // Copying the ids lets callers create and destroy tasks without disturbing a walk over the
    // live table.
    std::vector<int16_t> ids;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->tasks, id))
        if (AITaskGetType(*id) == AI_TASK_BUILD_SHIP)
            ids.push_back(*id);
    return ids;
}

int32_t AIEmpireFreeShipyards(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return 0;
    int32_t yards = 0;
    const GdlList_t *provinces = _AIEconProvinces(agent);
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id))
            yards += SolarHasShipyard(*id) != 0;
    // A ship task that already holds a system is taken to occupy a yard; tasks still waiting for
    // one are not subtracted.
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->tasks, id)) {
        const AITask_t *task = AITaskGet(*id);
        if (task != NULL && task->type == AI_TASK_BUILD_SHIP && AITaskGetNumSystems(task) > 0)
            yards--;
    }
    // Tasks holding a system can outnumber the yards, and a negative count must not reach the
    // callers.
    if (yards < 0)
        yards = 0;
    const int32_t virellium = _AIEconVirellium(agent);
    // With 4 yards, 1 of them taken, and 2 Virellium, the answer is 2, because supply is the
    // tighter limit.
    return yards < virellium ? yards : virellium;
}

void AIEmpireDropShipBuilds(AIAgent_t *agent, int32_t role, int32_t count)
{
    if (agent == NULL || count <= 0)
        return;
    for (const int16_t id : _AIEconShipBuildTasks(agent)) {
        if (count <= 0)
            break;
        const AITask_t *task = AITaskGet(id);
        // Only tasks without a system are dropped, so a ship already placed goes on, and fewer
        // than count may be removed.
        if (task == NULL || AIBuildShipGetRole(id) != role || AITaskGetNumSystems(task) > 0)
            continue;
        AITaskDestroy(id);
        count--;
    }
}

int32_t AIEmpireWalkShipSet(AIAgent_t *agent, const AIShipSet_t *set, int32_t wanted, int32_t counts[AI_ROLES],
                            int32_t want[AI_ROLES])
{
    if (agent == NULL || set == NULL)
        return 0;
    const int32_t entries = AIShipSetCount(set);
    const int32_t loopStart = AIShipSetLoopStart(set);
    int32_t total = 0;
    int32_t passes = 0;
    int32_t start = 0;
    // Take the set scout, war, war with loop start 1, one scout and one war ship owned, and wanted
    // 2. The first pass uses up both owned ships and wants one war ship; the second starts at
    // entry 1 and wants another. The pass limit ends the walk when no entry can add to the total.
    while (total < wanted && passes < AI_MAX_BUILD_LIST_ITERATIONS) {
        for (int32_t i = start; i < entries && total < wanted; i++) {
            const int32_t role = AIShipSetGetEntry(set, i).role;
            if (!_AIEconRoleValid(role) || AIEmpireShipClassForRole(agent, role) == -1)
                continue;
            // Owned ships cover entries first, and each covers just one. The caller's counts are
            // used up in the process, and want is added to, so it must come in zeroed.
            if (counts[role] >= 1) {
                counts[role]--;
            } else {
                want[role]++;
                total++;
            }
        }
        passes++;
        start = loopStart;
    }
    return passes;
}

void AIEmpireUpdateShipBuilds(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    int32_t counts[AI_ROLES] = {0};
    int32_t want[AI_ROLES] = {0};
    // Roles outside the counted list keep a count of 0, so ships already owned in them never cover
    // an entry of the set.
    for (int32_t i = 0; i < AI_EMPECON_COUNTED_ROLES; i++)
        counts[GAIEconCountedRoles[i]] = AIEmpireCountShipsOfRole(agent, GAIEconCountedRoles[i]);
    const int32_t wanted = AIEmpireFreeShipyards(agent);
    // With no free yard want stays all zero, and the loop below then drops the ship tasks that
    // have no system yet.
    if (wanted > 0)
        AIEmpireWalkShipSet(agent, AIEconEvalGetShipSet(agent), wanted, counts, want);

    const std::vector<int16_t> ids = _AIEconShipBuildTasks(agent);
    for (int32_t role = 0; role < AI_ROLES; role++) {
        int32_t k = 0;
        for (const int16_t id : ids)
            k += AIBuildShipGetRole(id) == role;
        // With 1 task and 3 wanted, two are created; with 3 tasks and 1 wanted, up to two are
        // dropped. The ids were copied beforehand, so new tasks don't alter the count.
        for (int32_t i = k; i < want[role]; i++)
            AIBuildShipCreateTask(agent, role);
        if (k > want[role])
            AIEmpireDropShipBuilds(agent, role, k - want[role]);
    }
}

// ---------------------------------------------------------------------------
// Trade routes

// The home systems of the met minor races in play whose treaty state with
// the empire opens trade (open 1) or does not (open 0); with open 0 only
// those held by no empire.
static void _AIEconListMinorHomes(AIAgent_t *agent, const RaceSet *met, int32_t open)
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        if (!RaceSetHas(met, race) || !_AIEconRaceInPlay(race))
            continue;
        const AlienInfo_t *alien = &GAliens[race];
        const int32_t state = alien->treatyState[agent->raceId];
        const int32_t opens = state == TRADE_TREATY_FRIENDSHIP || state == TRADE_TREATY_AFFILIATION;
        // One comparison serves both modes of open. The home system's range is checked here
        // because the owner test below looks it up in the galaxy.
        if (opens != open || alien->homeSystem < 0 || alien->homeSystem >= (int32_t)GGalaxy.systemCount)
            continue;
        if (!open && GalaxyGetSystem(alien->homeSystem)->owner != SOLAR_OWNER_NONE)
            continue;
        AIAgentAddListSystem(agent->id, alien->homeSystem);
    }
}

// The free routes of the empire, in route-table order, take the listed
// systems in list order; a route whose candidate refuses trade leaves that
// candidate to the next free route.
static void _AIEconAssignRoutePass(AIAgent_t *agent)
{
    HashTable_t *routes = GEmpires[agent->raceId].tradeRoutes;
    if (routes == NULL)
        return;
    // Counts the listed systems already used. It moves on only after an order is submitted, so the
    // first free route asks for entry 1 and a refused entry is offered again.
    int32_t i = 0;
    for (const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(routes); route != NULL;
         route = (const TradeRoute_t *)HashTableGetNext(routes, route)) {
        if (TradeGetRouteDestination(route) != -1)
            continue;
        const AIListSystem_t *candidate = (const AIListSystem_t *)GdlListGetNth(agent->systemList, i + 1);
        // The list is used up, so the remaining routes stay as they are.
        if (candidate == NULL)
            return;
        if (TradeCanTradeWith(route, candidate->systemId) != 1)
            continue;
        Order_t *order = OrdersNew(ORDER_ECONOMY, agent->raceId);
        if (!GASSERT(order != NULL))
            return;
        EconomySetTradeRouteOrder(order, TRADE_ROUTE_KEY(route->owner, route->routeId), candidate->systemId);
        OrdersSubmit(order);
        // The order is still owned here after it is submitted, so it is freed on the spot.
        OrdersFree(order);
        i++;
    }
}

void AIEmpireAssignTradeRoutes(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    AIAgentClearSystemList(agent->id);
    // Minor races bound by friendship or affiliation get the first pick of the free routes.
    _AIEconListMinorHomes(agent, &met, 1);
    _AIEconAssignRoutePass(agent);

    // The list is emptied between the passes so that minor homes left over from the first are not
    // offered again.
    AIAgentClearSystemList(agent->id);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The permission read is this empire's own entry for the other one, and the two must also
        // have met.
        if (e == agent->raceId || !RaceSetHas(&met, e) || GEmpires[agent->raceId].tradePermission[e] == 0)
            continue;
        const GdlList_t *provinces = GEmpires[e].provinceList;
        if (provinces == NULL)
            continue;
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id))
            AIAgentAddListSystem(agent->id, *id);
    }
    // One empire may also trade with minor races without such a treaty; their homes are added
    // after the empires' systems.
    if (agent->raceId == TRADE_MINOR_FREE_EMPIRE)
        _AIEconListMinorHomes(agent, &met, 0);
    _AIEconAssignRoutePass(agent);
}

// ---------------------------------------------------------------------------
// Upkeep cuts

// Releases the ship from its task and marks its unit given up.
static void _AIEconGiveUp(AIShipUnit_t *unit)
{
    // The task may be gone although the unit still names it, so it is looked up before the
    // release. The mark is set in either case and stops AIEmpireRetireShipsOfRole from counting
    // the ship twice.
    if (unit->taskId != -1) {
        AITask_t *task = AITaskGet(unit->taskId);
        if (task != NULL)
            AITaskReleaseShip(task, unit->shipId);
    }
    unit->givenUp = 1;
}

void AIEmpireRetireStrandedShips(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->shipUnits, id)) {
        AIShipUnit_t *unit = AIUnitGetShipUnit(*id);
        TaskForce_t *force = AIUnitShipTaskForce(*id);
        // A force counts as stranded when the place where it stands is outside its own range.
        if (unit == NULL || force == NULL || PathFindInTaskForceRange(force, force->sectorPos))
            continue;
        // The whole force is scrapped here, unlike in AIEmpireRetireShipsOfRole, which splits off
        // a single ship first.
        force->mission = MISSION_SCRAP;
        _AIEconGiveUp(unit);
    }
}

int32_t AIEmpireRetireShipsOfRole(AIAgent_t *agent, int32_t role, int32_t amount)
{
    // Outposts and starbases are never retired, even though a cut order may name their roles.
    if (agent == NULL || role == AI_ROLE_OUTPOST || role == AI_ROLE_STARBASE)
        return 0;
    int32_t total = 0;
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != NULL;
         id = (const int16_t *)HashTableGetNext(agent->shipUnits, id)) {
        AIShipUnit_t *unit = AIUnitGetShipUnit(*id);
        const Ship_t *ship = ShipGet(*id);
        if (unit == NULL || ship == NULL || unit->givenUp != 0 || ShipClassGetRole(ship->classId) != role)
            continue;
        ShipClassRecord_t record;
        if (!GASSERT_MSG(ShipClassGet(ship->classId, &record) != 0, "retval != FALSE"))
            continue;
        // Splitting the ship off confines the scrap mission to it, and the rest of its force keeps
        // its own mission.
        TaskForce_t *force = ShipTaskForceFind(AIUnitSplitShipOff(*id), 1);
        if (force != NULL)
            force->mission = MISSION_SCRAP;
        _AIEconGiveUp(unit);
        total += record.upkeep;
        // The result is the upkeep given up, which can exceed the amount. With an amount of 10 and
        // ships costing 4 each, the totals run 4, 8, 12 and the third ship is the last.
        if (total > amount)
            return total;
    }
    return total;
}

const int32_t *AIEmpireCutOrder(const AIAgent_t *agent)
{
    return AIAgentCountWars(agent) > 0 ? GAIEconCutOrderAtWar : GAIEconCutOrderAtPeace;
}

void AIEmpireCutUpkeep(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    // Stranded ships go even when the treasury is healthy, which is why this comes before the
    // credit test.
    AIEmpireRetireStrandedShips(agent);
    const EmpireTally_t *tally = _AIEconProjected(agent);
    if (tally->credits >= 0)
        return;
    // The target is a tenth of the debt. With credits at -200 it is 20: a surplus of 25 needs no
    // cuts, a surplus of 5 leaves 15 to cut, and a loss of 30 raises the need to 50.
    int32_t need = -tally->credits / 10;
    const int32_t d = tally->income - tally->upkeep;
    if (d > 0 && d >= need)
        return;
    need -= d;
    const int32_t *order = AIEmpireCutOrder(agent);
    for (int32_t i = 0; i < AI_EMPECON_CUT_ROLES; i++) {
        // Each role is asked only for what the earlier ones left open. If 50 is needed and the
        // first role yields 30, the next is asked for 20. When the roles run out, the rest stays
        // uncut.
        const int32_t given = AIEmpireRetireShipsOfRole(agent, order[i], need);
        if (given >= need)
            return;
        need -= given;
    }
}

// ---------------------------------------------------------------------------
// The step

void AIEmpireEconomyTurn(AIAgent_t *agent)
{
    if (!_AIEconIsEmpire(agent))
        return;
    AIEmpireChooseProductionFocus(agent);
    AIEmpireAssignDevPlans(agent);
    // Has to follow the plan step, because a system without a current plan is judged wrongly or
    // skipped.
    AIEmpireMarkShipyardSites(agent);
    AIEmpireChooseWonder(agent);
    AIEmpireUpdateShipBuilds(agent);
    AIEmpireAssignTradeRoutes(agent);
    // Runs last, so ships scrapped here were still counted as owned when this turn's ship builds
    // were chosen.
    AIEmpireCutUpkeep(agent);
}

// Changes nothing and hands the agent back, so it can fill a place where a step is expected.
AIAgent_t *AIEmpireEconEmptyStep(AIAgent_t *agent) { return agent; }
