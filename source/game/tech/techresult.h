// Technology results and the player's previous-turn result log.
//
// The result log is a list of result copies: the player's results of the
// last processed turn, kept in the game record's place for them until the
// next turn's results are cleared. It is complete.
//
// The per-race lists of buildable ship classes are not built yet: building
// and freeing them does nothing for now. The technology results themselves
// (their payload, texts and report pop-up) come later.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/turn/results.h"

typedef GdlList_t ResultLog_t;

// A new empty log.
ResultLog_t *ResultLogCreate(void);
// Appends a copy of the result (ResultsDuplicate).
void ResultLogAppend(ResultLog_t *log, const Result_t *result);
// Frees every copy and empties the log; nothing for a NULL log.
void ResultLogClear(ResultLog_t *log);
// Frees the copies and the log; nothing for a NULL log.
void ResultLogFree(ResultLog_t *log);
// The n-th result counted from 1, NULL past the end (or for n below 1).
Result_t *ResultLogGetNth(const ResultLog_t *log, int32_t n);
// The number of results in the log (0 for a NULL log).
int32_t ResultLogGetCount(const ResultLog_t *log);

// The previous-turn result log of the running game (the game record keeps a
// pointer slot of 0 for it); NULL when none. The game lifecycle sets it.
ResultLog_t *ResultLogGetPlayerLog(void);
void ResultLogSetPlayerLog(ResultLog_t *log);

// The buildable ship-class lists of every race in the game: built at a new
// game and after loading, freed at game end.
void TechResultBuildShipLists(void);
void TechResultFreeShipLists(void);
