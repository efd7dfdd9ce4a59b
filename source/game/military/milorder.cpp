// Military transfers. The fleet records are not built yet.
#include "source/game/military/milorder.h"

void MilitaryPreProcessTransferOrders(int32_t mode) { (void)mode; }

void MilitaryApplyTransfers(int32_t mode) { (void)mode; }
