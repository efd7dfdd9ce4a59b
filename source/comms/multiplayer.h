// The multiplayer session interface: whether a session is open and whether
// this machine hosts it, sending a guaranteed message to every other player,
// taking complete received messages, and closing the session.
//
// For now no session is ever opened: nothing is connected, sends report 0
// and there is no received message.
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 while a multiplayer session is open.
int32_t MultiPlayerIsConnected(void);
// 1 when this machine hosts the session.
int32_t MultiPlayerIsHost(void);
// Closes the running session to new players.
void MultiPlayerCloseSession(void);
// Closes the session and the network layer and releases the session list.
void MultiPlayerShutdown(void);
// Sends a guaranteed message of the type to all other players; 0 when no
// session is open.
int32_t MultiPlayerSendToAll(int32_t messageType, const void *payload, int32_t size);
// The payload size in bytes of a complete received message (0: none).
int32_t MultiPlayerReceiveGetMessageSize(int32_t messageId, uint32_t sender);
// Copies the payload of a complete received message into buffer and removes
// it from the receive queue; 0 when there is no such message.
int32_t MultiPlayerReceiveGetMessage(int32_t messageId, void *buffer, uint32_t sender);
