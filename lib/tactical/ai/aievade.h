// The evade and retreat manoeuvres: orders 7 (evade), 8 (evade cloaked)
// and 10 (retreat).
//
// They are not planned yet: the entity keeps the way-point its turn was
// reset to, as an entity on order 11 does.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Plans the ship's loops about its evade point for budget seconds: 1.
int32_t EvadePlanPath(TcEntity_t *ship, double budget);
// The same for a cloaked ship: 1.
int32_t EvadeCloakedPlanPath(TcEntity_t *ship, double budget);
// Plans the way out of the battle of a ship or monster: 1.
int32_t RetreatPlanPath(TcEntity_t *entity, double budget);
