// The fly-by, hail and hold manoeuvres: orders 5 and 6 (close and wide
// passes), 12 (hail) and 13 (hold) of ships and monsters.
//
// Against a starbase the fly-by makes one pass beside it at two thirds of
// full speed; against ships and monsters it flies full-speed passes across
// the battle centre between two gates on its group's axis, each pass offset
// to one side of the centre, alternating, until the turn's time is used.
// Hail and hold stop the entity for the turn; a hailing one also stays out
// of the fight.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The gates lie this far beyond GTcHalfUnitDistance either side of the
// battle centre.
#define FLYBY_GATE_DISTANCE 400.0

// Plans passes by the entity's target for budget seconds, fitted and
// recorded: 1.
int32_t FlybyPlanPath(TcEntity_t *entity, double budget, int32_t close);
// One pass beside a starbase into the buffer; pathEndTime its end.
void FlybyPlanStarbasePass(TcEntity_t *entity, const TcEntity_t *starbase, double budget, int32_t close);
// Passes between the gates into the buffer until they last budget seconds
// or the buffer takes no more; pathEndTime their end.
void FlybyPlanPasses(TcEntity_t *entity, const TcEntity_t *target, double budget, int32_t close);
// Stops the entity for the turn, out of the fight: 1.
int32_t HailPlanPath(TcEntity_t *entity, double budget);
// Stops the entity for the turn: 1.
int32_t HoldPlanPath(TcEntity_t *entity, double budget);
