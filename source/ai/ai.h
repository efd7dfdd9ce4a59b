// The strategic AI: one agent per computer-played race (major empires, minor
// races, monsters) that plans the race's turn in the first step of every
// processed turn and acts only by submitting orders, as the player's screens
// do. The game rules reach it through their table of its entry points
// (source/game/gameai.h), which AIInstallHooks fills in.
//
// For now the module keeps the agent table only: agents are created and
// destroyed as the game asks, and a turn plans nothing and submits no order.
// The planning, the agents' relations and tasks, and the saved AI state come
// later in place.
//
// Main thread only.
#pragma once

#include <cstdint>

struct Build_t;

#define AI_AGENT_EMPIRE 0   // race ids 0-4
#define AI_AGENT_MINOR 1    // race ids 5-34
#define AI_AGENT_MONSTER 2  // race ids above 34
#define AI_MAX_RACES 45     // race ids 0-44
#define AI_ATTITUDE_LEVELS 9

// One agent.
typedef struct AIAgent_t {
    uint16_t agentId;  // unique while the game runs, from 1
    int16_t raceId;    // the race the agent plays
    int32_t kind;      // AI_AGENT_...
} AIAgent_t;

// Installs the AI's entry points (and its build-requirement database) into
// the game's table: program start, before the databases load.
void AIInstallHooks(void);

// Creates the AI containers when they are missing (new game, before any
// agent exists).
void AIInit(void);
// Frees every agent and the containers (game teardown).
void AIShutdown(void);
// The first step of a processed turn: every computer-played race plans its
// turn and submits its orders. Plans nothing yet.
void AIProcessTurn(void);

// The agent that plays a live race, created when missing (a dead race is an
// assertion). Creates the containers first when AIInit has not run.
AIAgent_t *AIGetOrCreateRaceAgent(int32_t raceId);
// Destroys the race's agent; nothing when it has none.
void AIDestroyRaceAgent(int32_t raceId);
// The race's agent, NULL when it has none (a human-played empire).
AIAgent_t *AIAgentGetByRace(int32_t raceId);
// The agent's 16-bit id.
uint16_t AIAgentGetId(const AIAgent_t *agent);
// The lowest attitude value of attitude level 0-8 (0, 150, 250, ... 850);
// any other level is reported ("Invalid attitude encountered") and gives 0.
int32_t AIAgentAttitudeLowerBound(int32_t level);

// The computer's build choice for a star system: non-zero with build filled
// (type 1 builds a structure, type 2 upgrades one) when it recommends one,
// 0 when nothing fits. Recommends nothing yet.
int32_t AIEconEvalChooseBuild(int16_t systemId, Build_t *build);

// The AI's part of the saved game, written after every other block, and its
// reading back. Nothing is written yet; the load initialises the AI again.
// Both return 1.
int32_t AISave(void);
int32_t AILoad(void);
