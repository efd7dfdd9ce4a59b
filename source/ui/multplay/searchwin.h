// The session search window of the multiplayer set-up: the sessions found
// on the chosen connection, to pick one to join.
//
// For now there is no connection and the window is never created: it is
// never open, and closing it does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 while the session search window is shown.
int32_t SearchWindowIsOpen(void);
// Closes the session search window.
void SearchWindowClose(void);
