// The race records. Not built yet: no lists to free.
#include "source/game/alien.h"

void AlienFreeTaskForceList(int32_t raceId) { (void)raceId; }
