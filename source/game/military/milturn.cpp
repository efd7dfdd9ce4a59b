// The military turn. The fleet records are not built yet.
#include "source/game/military/milturn.h"

int32_t MilitaryProcessTurn(GdlList_t *militaryOrders)
{
    (void)militaryOrders;
    return 1;
}

void MilitaryRecomputeMovePaths(void) {}
