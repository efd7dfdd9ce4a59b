// The game record and the lifecycle of a game.
//
// GCurrentGame (source/game/gameinfo.h) holds everything about the running
// game that is not an empire, a race, the galaxy or a fleet. This module
// clears and prepares it, starts a new game behind the loading picture, runs
// the fixed new-game sequence (GameNew) and the fixed teardown (GameEnd),
// forms the alliances of a team game, and writes and reads the record as the
// saved game's "gameInfo" block.
//
// The session password is never part of the record that is saved or sent:
// the session keeps its own copy here, and the record's image
// (GGameInfoTable) holds zero password bytes.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/gameinfo.h"

#define GAME_INFO_BLOCK_NAME "gameInfo"
#define GAME_LOAD_PICTURE_FORMAT "%c_load.tga"
#define GAME_START_DELAY 1          // time units between GameStart and the new game
#define GAME_AUTOSAVE_SLOT (-13)
#define GAME_PASSWORD_SIZE 24
#define GAME_TEAM_COUNT 5
#define GAME_MAX_TEAM_PAIRS 50      // 10 pairs of five empires in each of five teams

// Record.

// Fills all 3520 bytes of GCurrentGame with 0 (and forgets the session
// password and the all-computer flag): the set-up screens then fill in the
// choices.
void GameClearInfo(void);
// Prepares the filled-in record for a new game: save names empty; turn,
// turnState, debugFlags, incidentFlags, monstersSpawned, deadRaces and
// racesStarted zero; in a single-player game the player's bit joins humanMask
// (unless the game is all-computer).
void GameResetInfo(void);
// Seeds the game generator (a multiplayer client with the host's seed, else
// the "STARTINGSEED" rule), stores the seed in the record and the
// preferences and writes the preferences file.
void GameSeedAndWritePrefs(void);
// A game without a human player (the autoplay tool, soak runs): while set,
// GameResetInfo adds no player bit, so every empire gets a computer player;
// playerEmpire still names the empire whose view the logs and screens take.
// Cleared by GameClearInfo and GameEnd.
void GameSetAllComputer(int32_t on);
int32_t GameGetAllComputer(void);
// 1 on the machine that hosts the session.
int32_t GameIsHost(void);

// The session password (at most GAME_PASSWORD_SIZE - 1 characters; longer
// texts are cut). Never stored in GCurrentGame.
void GameSetSessionPassword(const char *password);
const char *GameGetSessionPassword(void);

// Lifecycle.

// Begins a new game from the filled-in record: closes a multiplayer session
// to newcomers, shows the loading picture and starts the new game one time
// unit later from the software timers.
void GameStart(void);
// The software timer's callback of GameStart: GameNew, the screens, and the
// game is in progress.
void GameStartTimerCallback(int32_t timerId, void *userData);
// The new-game sequence. 1, or 0 when the record's galaxy settings are
// refused (GalMakeGalaxy): then nothing after the galaxy step is done.
int32_t GameNew(void);
// Allies the members of every team of a team game.
void GameFormTeamAlliances(void);
// Puts an everlasting alliance between empires a and b into force and shows
// each the other's systems.
void GameAllyTeamMembers(int32_t a, int32_t b);
// The empire pairs GameFormTeamAlliances allies, in its order: for each team
// byte 0-4 that is not 0, each pair j < k of empires in it. Writes at most
// maxPairs pairs (firsts[i], seconds[i]) and returns their number.
int32_t GameListTeamPairs(int32_t *firsts, int32_t *seconds, int32_t maxPairs);
// The teardown: frees everything of the game and zeroes the record.
void GameEnd(void);
// GameEnd's last step, the model's state freed and zeroed in this order:
// the computer players; fleets, treaties, the galaxy, borders, paths and
// buildable lists; results and orders; the live races' task-force lists and
// the empires' lists; monsters and the previous-turn result log; the record
// with the session password and the all-computer flag; the turn timers.
// Does nothing to what is already freed, so it may run again (the model's
// tests reset through it between tests, while the memory pools are up).
void GameResetState(void);
// When a game is in progress: suspends the screens (the next start resumes
// them) and ends it.
void GameEndIfRunning(void);
// GameEndIfRunning, then the autosave file is truncated to zero length, game
// or not, so that a finished game cannot be continued.
void GameEndAndClearAutoSave(void);

// The flag that the last game ended with its screens suspended.
int32_t GameGetScreensSuspended(void);
void GameSetScreensSuspended(int32_t suspended);

// Saved game.

// Writes the record as the block "gameInfo" of the saved game open for
// writing (lib/archive/arc.h). Returns the block's compressed size, or -1.
int32_t GameWriteInfo(void);
// Reads the block "gameInfo" of the saved game open for reading over
// GCurrentGame (the local player's empire stays in a multiplayer game).
// Returns 1, or 0 with the record unchanged when the block is missing or not
// 3520 bytes.
int32_t GameReadInfo(void);
