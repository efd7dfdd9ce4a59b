// The ram manoeuvre: order 9 of ships.
//
// The rammer searches the time within the turn at which an approach at 1.25
// times its full speed reaches where its target will be at that same time,
// records that approach and, when the two bodies meet before the turn ends,
// records a ram event with the damage both suffer: the weaker-built is
// destroyed and the other loses as many hit points. The damage itself is
// applied when the event is applied.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The approach is flown at this share of full speed.
#define RAM_SPEED_FACTOR 1.25
// The intercept search steps through the turn by this many seconds.
#define RAM_SEARCH_STEP 0.1

// Plans the ship's run at its target for budget seconds, and its ram when
// they meet in time: 1.
int32_t RamPlanPath(TcEntity_t *ship, double budget);
// The approach to a position in the buffer, fitted once; pathEndTime tells
// when it arrives.
void RamPlanApproach(TcEntity_t *ship, const TcVector_t *position);
