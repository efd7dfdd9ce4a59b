// The two modal dialogs of the battle phase, shown over the strategic
// screens while a turn is processed: the battle choice, which shows the
// order of battle and lets the player fight, resolve the battle abstractly
// or retreat, and the waiting dialog shown while other players fight their
// battles. The battle phase reaches them through the view services.
//
// The choice waits in idle passes of the shell (ViewMainModalIdle); with no
// idle pass, no display or a dialog that cannot be made, the player fights.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ui/dialog.h"

struct OrderOfBattle_t;

// The choice's answers.
#define COMDLG_FIGHT 3
#define COMDLG_RESOLVE 4
#define COMDLG_RETREAT 5

// The choice's buttons.
#define COMDLG_BUTTON_FIGHT 256
#define COMDLG_BUTTON_RESOLVE 512
#define COMDLG_BUTTON_RETREAT 1024

// The battle choice for a battle of the empires of the mask: COMDLG_FIGHT,
// COMDLG_RESOLVE or COMDLG_RETREAT. A battle without the player's empire
// is only shown (a message box waiting for OK) and fought. In a multiplayer
// game a battle with another human can only be fought.
int32_t ComDlgBattleChoice(uint8_t empireMask, const OrderOfBattle_t *orderOfBattle);
// Opens the waiting dialog (one open already is an invariant), drawn by two
// idle passes; nothing without a display.
void ComDlgShowPlayerWait(void);
// Closes the waiting dialog when it is open.
void ComDlgClosePlayerWait(void);
// 1 while the waiting dialog is open.
int32_t ComDlgPlayerWaitIsOpen(void);

// The dialogs' key handlers: the choice swallows every key-down, the waiting
// dialog the key-downs of Esc and Enter.
int32_t ComDlgChoiceKeyFilter(Dialog_t *dialog, DduiEvent_t *event, void *callbackData);
int32_t ComDlgWaitKeyFilter(Dialog_t *dialog, DduiEvent_t *event, void *callbackData);
