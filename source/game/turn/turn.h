// The end of a turn: TurnEnd hands the player's orders in (and, in a
// multiplayer game, waits for everybody's); TurnProcess resolves the turn in
// its fixed sequence of labelled steps with the processing dialog up, writes
// each label to the turn-status log "turn.txt" (TURNSTATUS preference),
// builds the player's previous-turn result log and autosaves.
//
// What the turn shows (the processing dialog of source/ui/procdlg, cursors,
// screens, sounds) goes through the view services (source/game/view.h). The
// turn runs with no screen as well (a computer-only game, the tests): with
// no view services installed those calls do nothing, the screen calls are
// skipped while the screen manager is not up, and the idle passes while no
// idle pass is installed.
//
// Main thread only.
#pragma once

#include <cstdint>

// Steps of a turn.
#define TURN_STEP_COUNT 28
// GTurnProgress while the turn runs after the results were cleared, and
// while the autosave is written.
#define TURN_PROGRESS_RESULTS_CLEARED 20
#define TURN_PROGRESS_AUTOSAVE 17
// Sound effect of a multiplayer turn.
#define TURN_MP_EFFECT 146
// The autosave slot.
#define TURN_AUTOSAVE_SLOT (-13)
// The turn-status log.
#define TURN_STATUS_FILE "turn.txt"

// The progress code of the turn; 0 outside a turn and after the autosave.
extern int32_t GTurnProgress;

// Program start: the order list, then the result list.
void TurnModuleInit(void);
// Runs count idle passes of the shell (the view service mainModalIdle; none
// while it is missing): the turn and its processing dialog let the screens
// catch up.
void TurnRunIdlePasses(int32_t count);

// The End Turn button, its key and the time limit.
void TurnEnd(void);
// Multiplayer: processes the turn once every human empire's orders are in.
// waiting 1: this machine waits for the others from now on.
void TurnRunWhenOrdersComplete(int32_t waiting);
// The whole end-of-turn sequence.
void TurnProcess(void);

// Adds the player's results of the turn to the previous-turn log.
void TurnGeneratePlayerLog(void);

// Writes the turn-status log for a step label (TURNSTATUS on) and records
// the label in the step list of the running turn.
void _turnLogStatus(const char *label);

// The labels logged since the last TurnProcess began, in order.
int32_t TurnGetLoggedStepCount(void);
const char *TurnGetLoggedStep(int32_t index);
