// The empire agent's treasury draws: credits taken from the allotments of
// the expenditure categories.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

// Takes credits for a category: from its own allotment when that covers the
// amount; else along the chain own, savings, then the categories placed
// after it in the empire's order, the lowest-placed first. Nothing is taken
// (0) when the chain holds less than the minimum; all of it when it holds
// less than the amount; else exactly the amount. A category not among the
// empire's three yields 0.
int32_t AIEmpireDrawCredits(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t amount);
