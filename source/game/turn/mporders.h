// The exchange of orders between the machines of a multiplayer game: the
// turn-orders packet that fills the receive slots (orderslots.h) with what
// the other human empires sent this turn, the merge of every list into one
// list in the same order on every machine, and the kill orders that remove
// an order already exchanged.
//
// The session layer is not here yet: without it nothing is ever received,
// and in a single-player game the turn never asks for any of this except
// the received mask.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/orders.h"
#include "source/game/turn/orderslots.h"

// The turn-orders message and its fixed part (sender byte and seed).
#define MP_MSG_TURN_ORDERS 104
#define ORDERS_PACKET_HEAD 5

// Builds this machine's turn-orders packet (sender byte, seed, every order of
// playerEmpire) in a new buffer of *size bytes (MemoryFree). NULL when there
// is no order list.
uint8_t *OrdersBuildPacket(int32_t *size);
// Builds and sends the packet to every other machine; the send result, 0
// without an order list or a session.
int32_t OrdersSendPacket(void);
// Reads a turn-orders packet that the session says came from the player of
// senderEmpire (-1: a sender the player table does not know). The packet is
// taken whole (1) or dropped whole (0) with one line on the standard error,
// the same on every machine; it is dropped when:
//   - it is cut short, or an order's header or payload runs past its end;
//   - senderEmpire is not a human-played empire of the game, or the sender
//     byte is not senderEmpire;
//   - an order is of a type outside 0-9 or of the unused type 3, its payload
//     size is not its type's, its issuer is not the sender, or its number
//     (or the number a kill order names) lies outside the sender's range;
//   - a move order names a task force of another race, or asks a greater
//     speed or range class than the task force has (its image in the same
//     packet, recomputed from its ships, else the real one).
// A packet that arrives once every order is in is ignored (0). The local
// empire's packet coming back refills the local list; any other fills the
// sender's slot, replacing what the sender sent before.
int32_t OrdersParsePacket(const uint8_t *input, int32_t size, int32_t senderEmpire);
// The handler of a turn-orders message: reads it from the session, takes
// the sender's empire from the player table, parses it, shows the received
// mask and lets the turn run when everybody's orders are in.
void OrdersReceivePacket(int32_t messageId, uint32_t senderId);
// The empire of a session player in the player table; -1 when unknown.
// OrdersReceivePacket hands the local empire on only for the local player's
// id (OrdersLocalPlayerId: the table's player of playerEmpire, 0 none).
uint32_t OrdersLocalPlayerId(void);
int32_t OrdersEmpireOfPlayer(uint32_t playerId);

// Merges every slot's list and the local list into one new order list in
// ascending number; an order equal in number and type to one merged before
// is dropped (received copies come first). Frees the old lists and slots.
void OrdersMergeMultiplayer(void);

// Multiplayer: submits a kill order of playerEmpire naming the first order
// that passes the kill match. Nothing in a single-player game.
void OrdersSendKill(const Order_t *templateOrder);
// Turn step of a multiplayer game: every kill order of the list removes the
// order it names unless it is the local player's, and is removed itself.
void OrdersProcessMPKills(void);
