// The monster agent: it moves the ships of one monster race by the race's
// behaviour class, through military move orders like any empire's.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

// The monster agent of a monster race.
AIAgent_t *AIMonsterCreateAgent(int32_t raceId);
// The kind table's slots: the turn, and the kind data freed.
void AIMonsterRunTurn(AIAgent_t *agent);
void AIMonsterFreeData(AIAgent_t *agent);
