// The empire intelligence: the intelligence step of an empire agent's turn.
// It shares the empire's intelligence between security and espionage and
// sabotage against each rival, by the rule of the empire's race, and turns
// the area focus of its operations every 60 turns. It acts only through
// intelligence orders.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/intelapi/intel.h"

struct AIAgent_t;

// The allocation is weighed again on turns that are a multiple of this.
#define AI_INTEL_ALLOCATION_PERIOD 20
// The area focus turns one step on turns that are a multiple of this.
#define AI_INTEL_FOCUS_PERIOD 60
// The detail of a diplomacy result that asks for a new allocation at once.
#define AI_INTEL_RESULT_DETAIL 63
// The build type of the structure the security test measures against, and
// its tech field.
#define AI_INTEL_STRUCTURE_TYPE 18
#define AI_INTEL_STRUCTURE_FIELD 6
// The highest level the structure table knows.
#define AI_INTEL_STRUCTURE_LEVEL_MAX 10
// AIIntelWorstRival's state that takes every relation state.
#define AI_INTEL_ANY_STATE 4
// AIIntelWorstRival's answer when there is none.
#define AI_INTEL_NO_RIVAL 0xFFFFu
// A rival is a candidate for the least liked only below this attitude.
#define AI_INTEL_ATTITUDE_LIMIT 1000

// The record of one evaluation, filled anew for the agent being run (never
// saved).
typedef struct AIIntelState_t {
    int16_t agentId;
    uint8_t race;                           // the agent's empire, 0-4
    int32_t rivalCount;                     // the considered rivals
    uint8_t rivalMask;                      // bit e: e is a considered rival
    int32_t intelOutput[INTEL_EMPIRES];     // every empire's intelligence per turn
} AIIntelState_t;

// The empire's relation states towards its considered rivals, counted.
typedef struct AIIntelRelationCounts_t {
    int32_t wars;
    int32_t alliances;
    int32_t peaceTreaties;
    int32_t none;
} AIIntelRelationCounts_t;

// The step: called once per turn for every empire agent.
void AIEmpireIntelTurn(struct AIAgent_t *agent);

// The evaluation's record.
AIIntelState_t *AIIntelGetState(void);
// Starts the record for the agent: its id and race, no rivals.
void AIIntelBeginState(const struct AIAgent_t *agent);
// Records e's intelligence output and, for a considered rival (not the
// agent's empire, alive, met), counts it and sets its bit.
void AIIntelGatherEmpire(int32_t e);
// 1 when the whole budget should stay with security, else 0.
int32_t AIIntelPreferSecurity(void);
AIIntelRelationCounts_t AIIntelCountRelations(const AIIntelState_t *state);
// The empire id (not limited to considered rivals) of the least liked empire
// towards which race is in the relation state (AI_INTEL_ANY_STATE: any),
// with an attitude below AI_INTEL_ATTITUDE_LIMIT; the first in id order on
// ties; AI_INTEL_NO_RIVAL when none.
uint16_t AIIntelWorstRival(int32_t race, int32_t state);

// The rules of the five empire races: an allocation payload (kind 1).
IntelOrder_t AIIntelAllocateRace0(const AIIntelState_t *state);
IntelOrder_t AIIntelAllocateRace1(const AIIntelState_t *state);
IntelOrder_t AIIntelAllocateRace2(const AIIntelState_t *state);
IntelOrder_t AIIntelAllocateRace3(const AIIntelState_t *state);
IntelOrder_t AIIntelAllocateRace4(const AIIntelState_t *state);
// Kind 1, security 100, the eight targets 0.
IntelOrder_t AIIntelDefaultAllocation(void);
// The allocation of a fresh evaluation for the agent (the record gathered,
// the security test, the race's rule).
IntelOrder_t AIIntelEvaluateAllocation(const struct AIAgent_t *agent);

// The area the agent's focus turns to at the current turn.
int32_t AIIntelNextArea(const struct AIAgent_t *agent);
// Submits the area-focus order.
void AIIntelSetAreaFocus(const struct AIAgent_t *agent);
