// Ship names. The name lists are not built yet.
#include "source/game/military/shipname.h"

void ShipNameReset(void) {}
