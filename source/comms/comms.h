// The multiplayer message dispatcher: handles, on the main thread, the
// network window messages that the session's transport posts (WM_USER: a
// complete game message, WPARAM the sender, LPARAM the message id of the
// receive queue, multiplayer.h; WM_USER+2: a system message, WPARAM its kind,
// LPARAM the player it is about) and hands each game message to its module's
// receiver with the message id and the sender.
//
// A game message of a type nobody receives is taken out of the queue unread.
//
// Main thread only.
#pragma once

#include <cstdint>

// Game message types the dispatcher hands on.
#define COMMS_MSG_TURN_ORDERS 104
#define COMMS_MSG_BATTLE_ORDERS 110
#define COMMS_MSG_BATTLE_RECORDS 111
#define COMMS_MSG_BATTLE_LIST_CRC 112
#define COMMS_MSG_PRODUCTION_QUEUE 116
#define COMMS_MSG_BATTLE_HEARTBEAT 134
#define COMMS_MSG_BATTLE_TURN 135

// System message kinds (WPARAM of WM_USER+2).
#define COMMS_SYSTEM_PLAYER_LEFT 1   // LPARAM: the session id of the player who left

// The window procedure's result for a network message: 1 when handled.
intptr_t CommsDispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
