// The tactical battle screen: the 3D scene of a battle, its camera, the
// replay of each combat turn and the order phase, and the text dialogs shown
// over it while a battle is fought.
//
// The scene is not built yet. Until it is, the screen's entry points stand
// in so that a fought battle runs to its end without it: the screen shows
// nothing and takes no orders (the battle commits them at once, automatic
// orders on), and every replay is finished as soon as it begins. The game
// rules reach all of this through the view services (source/game/view.h),
// which the shell installs.
//
// Main thread only.
#pragma once

#include <cstdint>

struct Sector_t;

// The per-frame update of the battle screen (timing, camera, replay,
// panels), run by the idle pass on the battle screen in animation mode.
void TacticalScreenUpdate(void);

// Builds the battle scene and keeps the order-phase callback, which the
// commit action calls.
void TacticalSetup(struct Sector_t *battleSector, void (*commitOrders)(void));
// Starts the battle view.
void TacticalStart(void);
// Starts the replay of the combat turn just fought.
void TacticalBeginReplay(int32_t last);
// Back into the order state after a replay.
void TacticalScreenEndReplay(void);
// The player's "orders done": calls the order-phase callback.
void TacticalScreenCommitOrders(void);
// Tears the battle scene down (the callback is forgotten).
void TacticalEnd(void);
// 1 while the screen shows a battle the player gives orders on.
int32_t TacticalIsShown(void);
// 1 while the automatic-orders option is off.
int32_t TacticalManualOrders(void);
// What the replay does: VIEW_REPLAY_... (source/game/view.h).
int32_t TacticalReplayState(void);

// The battle's text dialogs at 250, 150; every key-down is swallowed, so
// Esc and Enter never close them. The wait shows text only; the notice has
// one button, which closes it and calls back.
void TacticalDialogShowWait(const char *text);
void TacticalDialogShowNotice(const char *text, void (*button)(void));
// 1 while one is open, and the ms it has been shown so far (0 when none).
int32_t TacticalDialogIsOpen(void);
int32_t TacticalDialogShownMs(void);
void TacticalDialogClose(void);
// The key handler of both dialogs: 1 (handled) for every key-down event.
int32_t TacticalDialogKeyFilter(int32_t eventKind);
