// Statistics and victory: the per-turn scores and power measures kept in the
// game record, the victory test of every turn and the end of the game for
// the local player.
//
// For now the statistics are not computed and the victory test finds no
// winner, except that the command line's test switch is honoured: the next
// victory test after it declares the player the winner or the loser.
//
// Main thread only.
#pragma once

#include <cstdint>

#define GAMESTAT_LOST 0x80  // victoryCheck: the local player has lost

// The turn step (also run once by the new game).
void GameUpdateStatistics(void);
// The victory mask: bit e for each empire 0-4 that has won, GAMESTAT_LOST
// alone when the local player has lost, 0 while the game goes on.
uint8_t victoryCheck(void);
// 1 when the empire's bit is set in the last result.
int32_t GameStatIsWinner(int32_t empireId);
// Ends the game for the local player with the winners' mask.
void GameStatShowEndScreen(uint8_t winners);
// Stores the victory type and clears the last result.
void GameStatResetVictory(int32_t victoryType);
// The command line's test switch ('w', 'f', 'o': the next test declares the
// player the winner with victory kind 1, 0 or 2; 'y': a loss).
void GameStatSetTestSwitch(char testSwitch);
// The victory type stored by GameStatResetVictory.
int32_t GameStatGetVictoryType(void);
// The victory kind of the last declared win (-1 none).
int32_t GameStatGetVictoryKind(void);
