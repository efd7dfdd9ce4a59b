// The multiplayer message dispatcher: handles, on the main thread, the
// network window messages that the receive thread posts (WM_USER: a complete
// game message, WPARAM the sender, LPARAM the message; WM_USER+2: a system
// message) and hands each game message to its module's receiver.
//
// For now no session can be open, so no message arrives: the dispatcher
// handles nothing and answers 0.
//
// Main thread only.
#pragma once

#include <cstdint>

// The window procedure's result for a network message.
intptr_t CommsDispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
