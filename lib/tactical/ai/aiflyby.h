// The fly-by, hail and hold manoeuvres: orders 5 and 6 (close and wide
// passes), 12 (hail) and 13 (hold).
//
// They are not planned yet: the entity keeps the way-point its turn was
// reset to, as an entity on order 11 does.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Plans passes by the entity's target for budget seconds: 1.
int32_t FlybyPlanPath(TcEntity_t *entity, double budget, int32_t close);
// Plans the approach and stop of a hail: 1.
int32_t HailPlanPath(TcEntity_t *entity, double budget);
// Plans holding position: 1.
int32_t HoldPlanPath(TcEntity_t *entity, double budget);
