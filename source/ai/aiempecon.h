// The empire economy: the economy step of an empire agent's turn. In one
// pass it chooses the empire's production focus, gives every system a
// development task and a plan (shipbuilding or civil), marks the systems
// that should get the empire's shipyard, starts at most one wonder,
// reconciles the build-ship tasks with the empire's ship set, gives free
// trade routes a destination and gives up ships when the projected
// treasury runs into debt.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/buildreq.h"
#include "source/game/building/edifformat.h"

struct AIAgent_t;

// The benefit types of one-per-empire structures the wonder choice passes
// over.
inline constexpr int32_t AI_WONDER_EXCLUDED_BENEFITS[3] = {20, SB_UNREST_MEASURE, 40};
// 1 when the wonder choice may take the structure for an empire whose race
// may use it: one per empire, a required status other than 0 and a benefit
// it does not pass over. (The resource builder checks the content by it.)
inline int32_t AIEmpireIsWonderKind(const StructureDef_t &def)
{
    if (def.limitKind != STRUCTURE_LIMIT_EMPIRE || def.membership == 0)
        return 0;
    for (int32_t benefit : AI_WONDER_EXCLUDED_BENEFITS)
        if (def.benefitType == benefit)
            return 0;
    return 1;
}

// The most passes over a ship set.
#define AI_MAX_BUILD_LIST_ITERATIONS AI_MAX_ITERATIONS

// Production focus values.
#define AI_FOCUS_BALANCED 0
#define AI_FOCUS_FOOD 1
#define AI_FOCUS_INDUSTRY 2
#define AI_FOCUS_RESEARCH 3
#define AI_FOCUS_INTEL 4

// The roles the economy counts ships of, in counting order.
#define AI_EMPECON_COUNTED_ROLES 7
extern const int32_t GAIEconCountedRoles[AI_EMPECON_COUNTED_ROLES];
// The nine roles ships are given up by, first given up first: at war and
// at peace.
#define AI_EMPECON_CUT_ROLES 9
extern const int32_t GAIEconCutOrderAtWar[AI_EMPECON_CUT_ROLES];
extern const int32_t GAIEconCutOrderAtPeace[AI_EMPECON_CUT_ROLES];

// The economy step: the seven steps below in order.
void AIEmpireEconomyTurn(struct AIAgent_t *agent);
// The further economy step after the priorities: does nothing.
struct AIAgent_t *AIEmpireEconEmptyStep(struct AIAgent_t *agent);

// Production focus.
// The focus of an empire (0-4) under an agenda (0-8), with behind its
// rivals in research and outmatched in intelligence; 0 outside the table.
int32_t AIEmpireFocusFor(int32_t empireId, int32_t agenda, int32_t behind, int32_t outmatched);
void AIEmpireChooseProductionFocus(struct AIAgent_t *agent);
// The agent's production focus and the turn of its last wonder start (0
// without kind data).
int32_t AIEmpireGetProductionFocus(const struct AIAgent_t *agent);
int32_t AIEmpireGetLastWonderTurn(const struct AIAgent_t *agent);

// Development plans and shipyard sites.
void AIEmpireAssignDevPlans(struct AIAgent_t *agent);
void AIEmpireMarkShipyardSites(struct AIAgent_t *agent);
// 1 when another system of the agent with plan 0 reaches the system's
// sector within the range zone (-2 short, -3 medium, -4 long) and lies
// fewer than 3 sectors from it.
int32_t AIEmpireShipyardPlanNear(struct AIAgent_t *agent, int16_t systemId, int32_t zone);
// 1 when another system of the agent that may build the empire's shipyard
// reaches the system's sector within the range zone.
int32_t AIEmpireShipyardSiteCovers(struct AIAgent_t *agent, int16_t systemId, int32_t zone);

// Wonders.
void AIEmpireChooseWonder(struct AIAgent_t *agent);
// The province (in province-list order) where the structure may be built
// with the largest population less the energy workers it needs (only
// values above 0; the first of equal values); -1 when none.
int32_t AIEmpireBestWonderSystem(struct AIAgent_t *agent, int32_t structureId);

// Ship builds.
void AIEmpireUpdateShipBuilds(struct AIAgent_t *agent);
// The agent's ship units whose ship's class has the role.
int32_t AIEmpireCountShipsOfRole(struct AIAgent_t *agent, int32_t role);
// The race's buildable class of the role, falling back 1 -> 0, 2 -> 1,
// 3 and 4 -> 2; -1 when none.
int32_t AIEmpireShipClassForRole(struct AIAgent_t *agent, int32_t role);
// The empire's systems with a shipyard less the agent's build-ship tasks
// that hold a system (not below 0), at most the projected Virellium supply.
int32_t AIEmpireFreeShipyards(struct AIAgent_t *agent);
// Destroys up to count of the agent's build-ship tasks of the role that
// hold no system, in task-table order.
void AIEmpireDropShipBuilds(struct AIAgent_t *agent, int32_t role, int32_t count);
// The walk over the set: counts[role] holds the ships the agent has of each
// role 0-9 (used up as entries are filled), want[role] receives the new
// ships wanted (added to), at most wanted ships in all. The number of
// passes made (0 when nothing is wanted).
int32_t AIEmpireWalkShipSet(struct AIAgent_t *agent, const AIShipSet_t *set, int32_t wanted,
                            int32_t counts[10], int32_t want[10]);

// Trade routes.
void AIEmpireAssignTradeRoutes(struct AIAgent_t *agent);

// Upkeep cuts.
void AIEmpireCutUpkeep(struct AIAgent_t *agent);
void AIEmpireRetireStrandedShips(struct AIAgent_t *agent);
// Gives up ships of the role until their upkeep exceeds the amount; the
// upkeep given up (0 for the base roles 6 and 7).
int32_t AIEmpireRetireShipsOfRole(struct AIAgent_t *agent, int32_t role, int32_t amount);
// The role order the agent gives ships up by (at war or at peace).
const int32_t *AIEmpireCutOrder(const struct AIAgent_t *agent);
