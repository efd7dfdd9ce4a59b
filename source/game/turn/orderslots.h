// The receive slots of a multiplayer game: one order list per other human
// empire, holding what that empire sent this turn, and the flag that this
// machine sent its own orders. The order list empties them at the end of a
// game; the order exchange (mporders.h) fills, merges and frees them.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"

// Receive slots: one per other human empire of a five-player game.
#define ORDERS_RECEIVE_SLOTS 4
#define ORDERS_SLOT_FREE 255

// Program start: every slot free, nothing sent.
void OrdersReceiveSlotsInit(void);
// Frees the orders of every slot and frees the slots; nothing sent.
void OrdersReceiveSlotsClear(void);

void OrdersSetSent(int32_t flag);
int32_t OrdersGetSent(void);
// Bit of playerEmpire once this machine sent its orders, plus the bit of the
// empire of every slot that holds a list (an empty list counts).
uint8_t OrdersReceivedMask(void);

// The list held by the slot of an empire, or NULL.
GdlList_t *OrdersGetReceived(int32_t empire);
// The list held by slot 0 to ORDERS_RECEIVE_SLOTS - 1, or NULL.
GdlList_t *OrdersGetReceivedInSlot(int32_t slot);
// The slot of an empire, taking a free one when it has none, with an empty
// list: the orders it held are freed, or a new list is made. NULL when every
// slot belongs to another empire or no list can be made.
GdlList_t *OrdersRefillReceived(int32_t empire);
// A player left: the orders received from that empire are freed with its slot.
void OrdersDropReceived(int32_t empire);
