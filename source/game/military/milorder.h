// Military orders and transfers: turning the working task forces (what the
// player and the computer players planned) into orders, and applying the
// ship-update and dissolve orders.
//
// For now the fleet records are not built: there is nothing to turn into
// orders or to apply.
//
// Main thread only.
#pragma once

#include <cstdint>

// Mode 0 (the player's turn end): the player's working task forces become
// orders; mode 1 (turn step): those of every race that no human plays, whose
// transfers are then applied at once.
void MilitaryPreProcessTransferOrders(int32_t mode);
// Applies and removes the pending ship-update and dissolve orders: mode 0 for
// the human empires, mode 1 for the other races.
void MilitaryApplyTransfers(int32_t mode);
