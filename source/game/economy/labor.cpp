// Labour allocation. Not built yet.
#include "source/game/economy/labor.h"

void LaborProcessTurn(void) {}
