// Random events: the list of pending events, the turn step that draws and
// runs them, and the event reports shown to the player after a turn.
//
// For now the events are not built: the list is created empty (and the
// game record's sent-monster bits cleared), the turn step draws nothing,
// there is no report to show, and the report dialog is not made yet.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/results.h"

// New game and before the saved events are read: the game record's
// monstersSpawned 0, the report list cleared, a new empty pending-event list.
void IncidentInit(void);
// Frees the pending-event list (game end).
void IncidentFree(void);
// The turn step (only when random events are on).
void IncidentProcessTurn(void);
// Shows the turn's event reports.
void IncidentReportTurn(void);
// The number of pending events (0 without a list).
int32_t IncidentGetPendingCount(void);
// Shows an event report of a result in the report dialog: the picture (an
// archive member), the title (upper-cased in place for the dialog) and the
// text. The dialog is not made yet: for now this does nothing.
void IncidentShowReportDialog(const Result_t *result, const char *picture, char *title, const char *text);
