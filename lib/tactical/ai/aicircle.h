// The circle manoeuvre: orders 3 (close orbit) and 4 (far orbit).
//
// Its orbit is not planned yet: the entity keeps the way-point its turn was
// reset to, as an entity on order 11 does.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Plans the ship's orbit of its target for budget seconds: 1.
int32_t CirclePlanPath(TcEntity_t *ship, double budget, int32_t close);
