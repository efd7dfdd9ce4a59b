// The minor-race agent's prices: the credits a minor race asks of an empire
// for a gain in its attitude, and the attitude points a gift of credits
// earns with it. Both carry the race's personality (its kind data), its
// average research level, and whether it is bound to another empire (a
// member race whose treaty with this empire is no membership), which adds
// the worth of its home system to every price.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/diplo/treaty.h"

#define AI_MINOR_PERSONALITIES 5

// The minor-race agent of a live minor race.
AIAgent_t *AIMinorCreateAgent(int32_t raceId);
// The kind table's slots: the turn, and the kind data freed.
void AIMinorRunTurn(AIAgent_t *agent);
void AIMinorFreeData(AIAgent_t *agent);

// The personality class 0-4 of a minor-race agent's kind data (0 without
// kind data).
int32_t AIMinorGetPersonality(const AIAgent_t *agent);
// 1 when the minor race's kind data marks it an explorer (its word at byte
// 8 not 0); 0 without kind data.
int32_t AIMinorIsExplorer(const AIAgent_t *agent);
// The credits the minor race asks of the empire for points of attitude.
// A personality outside 0-4 fails "Invalid minor race personality
// encountered" and gives 0.
int32_t AIMinorPersonalityValue(AIAgent_t *agent, int32_t empireId, int32_t points);
// The attitude points the empire earns with the minor race for credits.
int32_t AIMinorAmountWanted(AIAgent_t *agent, int32_t empireId, int32_t credits);
