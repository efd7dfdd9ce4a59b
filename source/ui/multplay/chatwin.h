// The chat window of a multiplayer game: the players' messages and a line to
// type one.
//
// For now there is no multiplayer session and the window is never created:
// it is never open, and closing it does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 while the chat window is shown.
int32_t ChatWindowIsOpen(void);
// Hides the chat window.
void ChatWindowClose(void);
