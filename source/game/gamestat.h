// Statistics and victory: the per-turn counts, power measures, scores and
// ranks kept in the game record (they are saved with it), the victory test
// of every turn and the end of the game for the local player.
//
// The victory state (the victory type, the player's answers to the
// domination and alliance questions, the last result) is module state,
// reset at every new game and load by GameStatResetVictory.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/empireids.h"

#define GAMESTAT_LOST 0x80  // victoryCheck: the local player has lost

// The turn step (also run once by the new game): systems owned, minor-race
// systems held, military and economic strength with their histories, tech
// standing, the score sample and the four ranks.
void GameUpdateStatistics(void);
// The victory mask: bit e for each empire 0-4 that has won, GAMESTAT_LOST
// alone when the local player has lost, 0
// while the game goes on.
uint8_t victoryCheck(void);
// The last victory mask victoryCheck returned.
uint8_t GameStatGetLastResult(void);
// 1 when the empire's bit is set in the last result.
int32_t GameStatIsWinner(int32_t empireId);
// The name of the end-of-game slideshow script for the winners' mask
// ("Keogdomi.scr" and the like) into name (size bytes).
void GameStatGetEndScript(uint8_t winners, char *name, int32_t size);
// Ends the game for the local player with the winners' mask.
void GameStatShowEndScreen(uint8_t winners);
// Stores the victory type and clears both answers and the last result.
void GameStatResetVictory(int32_t victoryType);
// The command line's test switch ('w', 'f', 'o': the next test declares the
// player the winner with victory kind 1, 0 or 2; 'y': a loss; 'z' normal).
void GameStatSetTestSwitch(char testSwitch);
// The victory type stored by GameStatResetVictory.
int32_t GameStatGetVictoryType(void);
// The victory kind of the last declared win under a test switch (-1 none).
int32_t GameStatGetVictoryKind(void);
// The state of the victory test that steers later draws (kept with the
// saved game): the answers and whether the domination test has sent its
// monster.
typedef struct GameStatDrawState_t {
    int32_t dominationAnswer;
    int32_t allianceAnswer;
    int32_t monsterSent;
} GameStatDrawState_t;
void GameStatGetDrawState(GameStatDrawState_t *out);
void GameStatSetDrawState(const GameStatDrawState_t *state);
// The answers: 0 not asked, 1 accepted, 2 declined.
int32_t GameStatGetDominationAnswer(void);
int32_t GameStatGetAllianceAnswer(void);

// Rank of each value: 1 + the number of higher values + the number of equal
// values at lower ids.
void GameStatRankValues(const int32_t values[MAX_EMPIRES], uint16_t ranks[MAX_EMPIRES]);
// The score step: baselines on turns 0 and 1, then a sample of every
// empire's gain over its baseline when due; the history of 250 samples is
// halved when full and the interval between samples doubles.
void GameStatRecordScores(const uint32_t scores[MAX_EMPIRES]);
// The measures of one empire (0 for a dead one's military strength).
int32_t GameStatMilitaryStrength(int32_t empireId);
int32_t GameStatEconomicStrength(int32_t empireId);
int32_t GameStatTechStanding(int32_t raceId);
// The final score of an empire, capped at 4,000,000,000.
uint32_t FameComputeScore(int32_t empireId);
