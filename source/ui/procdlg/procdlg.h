// The turn's processing dialog: the wait dialog "PROCESSING TURN, PLEASE
// WAIT" in the player's empire style that stands while a turn is processed,
// and the turn's cursor. The turn driver reaches both through the view
// services (turnOpenProcessingDialog, turnCloseProcessingDialog,
// turnSetCursor), which the shell installs.
//
// Without a display there is nothing to show: the dialog stays closed and
// the cursor is left alone.
//
// Main thread only.
#pragma once

#include <cstdint>

// Opens the dialog on the display's root (Esc and Enter cannot close it),
// shows the wait cursor and runs two idle passes (TurnRunIdlePasses).
// Opening it while it is open is an invariant.
void TurnOpenProcessingDialog(void);
// Closes it and shows the empire cursor; nothing while it is closed.
void TurnCloseProcessingDialog(void);
// 1 while the dialog is open.
int32_t TurnProcessingDialogIsOpen(void);

// Makes slot cursorId the mouse cursor while a display is up and the slot
// holds a loaded cursor; nothing otherwise.
void TurnSetCursor(int32_t cursorId);
