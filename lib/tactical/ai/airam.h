// The ram manoeuvre: order 9.
//
// It is not planned yet: the entity keeps the way-point its turn was reset
// to, as an entity on order 11 does.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Plans the ship's run at its target for budget seconds: 1.
int32_t RamPlanPath(TcEntity_t *ship, double budget);
