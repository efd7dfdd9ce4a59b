// The minor-race agent: it plays one minor race, keeping its ship and
// system units current, letting its diplomacy and military steps act and
// running its tasks. Its personality, explorer habit and first attitude
// towards each empire come from the race's row of "aiminor.wtf".
//
// Its prices: the credits a minor race asks of an empire for a gain in its
// attitude, and the attitude points a gift of credits earns with it. Both
// carry the race's personality (its kind data), its average research level,
// and whether it is bound to another empire (a member race whose treaty
// with this empire is no membership), which adds the worth of its home
// system to every price.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/diplo/treaty.h"

#define AI_MINOR_PERSONALITIES 5

// The minor-race agent of a live minor race ("alien!=NULL"): kind data
// whose first byte is 255, a unit for each of the race's systems and ships,
// and from the race's row of "aiminor.wtf" (named by RaceName) the
// personality, the explorer word and, towards each empire, the midpoint of
// the hostility level as attitude and target attitude. A missing row or
// column reads 0; a value outside its range is reported and bounded.
AIAgent_t *AIMinorCreateAgent(int32_t raceId);
// The kind table's slots: the turn (lost and new systems, new and lost ships,
// finished tasks destroyed, the diplomacy step, the military step, the
// tasks executed), and the kind data freed.
void AIMinorRunTurn(AIAgent_t *agent);
void AIMinorFreeData(AIAgent_t *agent);
// 1 when saved kind data holds a personality 0-4 (the kind table's check).
int32_t AIMinorCheckData(int32_t raceId, const uint8_t *data);
// A unit for every system of the race (no empire holds it, the race
// inhabits it) that has none.
void AIMinorAddOwnedSystems(AIAgent_t *agent);
// The units of the agent's systems that are no longer the race's, removed
// and destroyed.
void AIMinorDropLostSystems(AIAgent_t *agent);
// Units for last turn's new ships of the race; the units of its lost ships
// destroyed.
void AIMinorAddNewShips(AIAgent_t *agent);
void AIMinorDropLostShips(AIAgent_t *agent);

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
