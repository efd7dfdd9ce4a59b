// The circle manoeuvre: orders 3 (close orbit) and 4 (far orbit) of ships.
//
// The orbit is not a spline: it is simulated in steps of 0.1 second, each
// speeding up a little, steering toward a point on (or tangent to) the orbit
// circle within the turn the step allows, leaning toward the orbit's plane
// and advancing one straight step. The steps become a way-point line,
// recorded in chunks of at most MAX_WAYPOINTS way-points. The orbit is
// centred beside a target starbase, in a plane tilted by 68 degrees, or on
// the battle centre in the untilted plane.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The step of the simulated orbit in seconds.
#define CIRCLE_STEP_TIME 0.1

// Plans the ship's orbit from now to the turn's start plus budget: 1.
int32_t CirclePlanPath(TcEntity_t *ship, double budget, int32_t close);
// The orbit radius of the ship's order (close: order 3) before the centre's
// margin: from its weapons' ranges, plus its own radius.
double CircleOrbitRadius(const TcEntity_t *ship, int32_t close);
// Appends one step of length along the unit direction, ending at speed; a
// full buffer is recorded as a chunk first and starts again from its last
// way-point.
void CircleAddStep(TcEntity_t *ship, const TcVector_t *direction, double step, double speed);
