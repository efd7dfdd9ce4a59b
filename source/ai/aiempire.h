// The empire agent's treasury draws: credits taken from the allotments of
// the expenditure categories.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

struct AIMap_t;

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

// The empire agent's threat map (NULL while it has none: no sector is
// threatened).
struct AIMap_t *AIEmpireGetThreatMap(const AIAgent_t *agent);
// The empire agent's colony-value map (NULL while it has none: every site
// is worth 0).
struct AIMap_t *AIEmpireGetColonyValueMap(const AIAgent_t *agent);
