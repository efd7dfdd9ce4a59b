// Random events: the list of pending events, the turn step that draws and
// runs them, and the event reports shown to the player after a turn.
//
// For now the events are not built: the list is created empty (and the
// game record's sent-monster bits cleared), the turn step draws nothing, and
// there is no report to show.
//
// Main thread only.
#pragma once

#include <cstdint>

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
