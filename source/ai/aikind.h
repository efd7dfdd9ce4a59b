// The agent kinds: empires, minor races and monsters. Each kind has a
// creator, the two slots of its kind table (free the kind data, run the
// turn), a fixed size of kind data saved after the agent record, and its
// writer and reader of the agent's block.
//
// The empire kind is the empire agent's (aiempire.*), the minor race's
// aiminor.*, the monster's aimonster.*.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/ai/aiempire.h"

#define AI_EMPIRE_DATA_SIZE 44
#define AI_MINOR_DATA_SIZE 12
#define AI_MONSTER_DATA_SIZE 4

// A kind's facts; NULL for a kind other than 1-3.
typedef struct AIAgentKindInfo_t {
    const char *name;
    uint32_t dataSize;
    const AIAgentKind_t *slots;
    // Run on every agent of the kind a load rebuilt (its kind data read back
    // raw): makes what is not saved; NULL for none.
    void (*afterLoad)(AIAgent_t *agent);
    // 1 when kind data read from a saved game (dataSize bytes) is what the
    // kind can play with for the race; NULL when any bytes are.
    int32_t (*checkData)(int32_t raceId, const uint8_t *data);
} AIAgentKindInfo_t;
const AIAgentKindInfo_t *AIAgentGetKindInfo(int32_t kind);
// The kind that plays a race: empires 0-4, monsters 35 and above, minor
// races otherwise.
int32_t AIAgentKindOfRace(int32_t raceId);
