// The military evaluation's answers the allocation asks for.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

// 1 when the empire is in a military crisis. The evaluation comes with the
// military planning; until then no empire is.
int32_t AIMilEvalEmpireInCrisis(AIAgent_t *agent);
