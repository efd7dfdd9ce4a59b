// The AI's entry points as the game rules call them. The strategic AI
// (source/ai) sits above the game model and changes the game only through
// orders; the turn driver, the game's lifecycle, the empires, the economy
// and the saved game reach it through this table, which the AI installs at
// start-up (AIInstallHooks). Each member carries the name of the function
// it stands for (aiProcessTurn for AIProcessTurn).
//
// While no table is installed, or its member is NULL, an action does
// nothing and a query answers 0 (NULL), except the AI's part of the saved
// game: with no AI there is nothing to write or read, and GameAISave and
// GameAILoad answer 1.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AIAgent_t;
struct Build_t;
struct Sector_t;

// The relation stances of a computer player towards a race, as the battle
// AI reads them.
#define GAMEAI_STANCE_PEACE 0
#define GAMEAI_STANCE_COLDWAR 1
#define GAMEAI_STANCE_WAR 2
#define GAMEAI_STANCE_JIHAD 3
// The interest of a ship in a battle when its AI task does not say (no
// task, or no evaluation of the task).
#define GAMEAI_BATTLE_INTEREST_NONE 3

typedef struct GameAIHooks_t {
    void (*aiInit)(void);
    void (*aiShutdown)(void);
    void (*aiProcessTurn)(void);
    AIAgent_t *(*aiGetOrCreateRaceAgent)(int32_t raceId);
    void (*aiDestroyRaceAgent)(int32_t raceId);
    int32_t (*aiEconEvalChooseBuild)(int16_t systemId, Build_t *build);
    // The computer player of a race changes its attitude towards another
    // race by delta (negative: colder).
    void (*aiChangeAttitude)(int32_t raceId, int32_t otherRace, int32_t delta);
    int32_t (*aiSave)(void);
    int32_t (*aiLoad)(void);
    // Checks the AI's blocks of the saved game being read, changing nothing.
    int32_t (*aiLoadCheck)(void);
    // The AI's database of the game's database list (GameLoadDatabases).
    int32_t (*buildReqDBLoad)(const char *fileName);
    void (*buildReqDBFree)(void);
    // The battle AI's questions. Without an AI: no agent (NULL, id -1),
    // attitude level 0, stance Peace, no task (-1), and a task's interest
    // GAMEAI_BATTLE_INTEREST_NONE.
    AIAgent_t *(*aiAgentGetByRace)(int32_t raceId);
    int16_t (*aiAgentGetId)(const AIAgent_t *agent);
    int32_t (*aiAgentGetAttitudeLevel)(int16_t agentId, int32_t raceId);
    // The agent's stance (GAMEAI_STANCE_...) towards the race.
    int32_t (*aiAgentGetStance)(const AIAgent_t *agent, int32_t raceId);
    // The task id of the ship's AI ship unit; -1 without a unit or a task.
    int16_t (*aiShipGetTask)(int16_t shipId);
    // The interest 0-4 of the owner's task in a battle at the sector.
    int32_t (*aiBattleEvaluateTask)(int32_t ownerRace, int16_t taskId, const Sector_t *sector);
} GameAIHooks_t;

// Installs the table (copied; NULL removes it).
void GameAISetHooks(const GameAIHooks_t *hooks);

void GameAIInit(void);
void GameAIShutdown(void);
void GameAIProcessTurn(void);
AIAgent_t *GameAIGetOrCreateRaceAgent(int32_t raceId);
void GameAIDestroyRaceAgent(int32_t raceId);
int32_t GameAIEconEvalChooseBuild(int16_t systemId, Build_t *build);
void GameAIChangeAttitude(int32_t raceId, int32_t otherRace, int32_t delta);
int32_t GameAISave(void);
int32_t GameAILoad(void);
// 1 when the AI's blocks of the archive open for reading can be loaded
// (also with no AI); 0 when they are damaged. Nothing changes.
int32_t GameAILoadCheck(void);
int32_t GameAIBuildReqDBLoad(const char *fileName);
void GameAIBuildReqDBFree(void);
AIAgent_t *GameAIAgentGetByRace(int32_t raceId);
int16_t GameAIAgentGetId(const AIAgent_t *agent);
int32_t GameAIAgentGetAttitudeLevel(int16_t agentId, int32_t raceId);
int32_t GameAIAgentGetStance(const AIAgent_t *agent, int32_t raceId);
int16_t GameAIShipGetTask(int16_t shipId);
int32_t GameAIBattleEvaluateTask(int32_t ownerRace, int16_t taskId, const Sector_t *sector);
