// The services the GUI, the screen manager, the dialogs, the turn countdowns,
// the random-number generators and the preferences take from the program,
// the game rules' view services (source/game/view.h) and the AI's entry
// points (AIInstallHooks): installed once at start-up, before anything can
// use them.
#pragma once

#include <cstdint>

void MainInstallHooks(void);

// The idle pass of the waiting dialogs and the other modal loops: one
// MainIdle, then MainPumpMessages.
void MainModalIdle(void);
