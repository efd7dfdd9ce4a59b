// Setting up and starting a multiplayer game: preparing the game record for
// a new or a saved multiplayer game, starting from a lobby, sending the game
// record and the start to the other machines, reporting start and results to
// a lobby, and letting players enter a running game after a turn.
//
// For now there is no session and no lobby: the preparations fill in the
// game record's multiplayer fields, everything that would talk to other
// machines or a lobby does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

struct GameInfo_t;

// Host only: sends the whole game record to all players (nothing on a
// client, and nothing without a session).
void ConnInitSendGame(void);
// The host marks the game started and sends the start message.
void ConnInitSendStart(void);
// 1 once the host marked the game started.
int32_t ConnInitIsStarted(void);
// A lobby-launched game: tells the lobby that the game has started.
void ConnInitReportStart(void);
// A lobby-launched game at its end: sends the lobby each human player's
// name and final score.
void ConnInitReportResults(void);
// Prepares a multiplayer game from a saved game: the slot's game record
// replaces the running one; multiplayer on, no player empire yet, no game in
// progress, this machine the host.
void ConnInitSetupFromSave(int32_t slot, const GameInfo_t *record);
// Starts from a multiplayer lobby; 0 when the program was not started by one
// (no lobby exists yet), else 1.
int32_t ConnInitStartFromLobby(void);
// Prepares a new multiplayer game: multiplayer on, no player empire yet, all
// five empires free.
void ConnInitSetupNewGame(void);
// After a processed turn with newcomers pending: the host grants or denies
// their entry.
void ConnNewPlayerAfterTurn(void);
// The save slot of the multiplayer game being prepared, -1 for a new game.
int32_t ConnInitGetSaveSlot(void);
