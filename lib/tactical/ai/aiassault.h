// The assault: the planner of order codes 1 (close) and 2 (stand-off). It
// brings the entity to a stand-off distance from its target as fast as it
// can, by a direct run (turn in place, accelerate, brake to a stop) or a
// curved run (a turning approach, a dash and a braking run), whichever ends
// sooner; a target already close is followed or faced.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The end time of a curved run that cannot be made.
#define ASSAULT_IMPOSSIBLE_TIME 1000.0

// Plans the entity's turn against its target entity: 1.
int32_t AssaultPlanPath(TcEntity_t *entity, double budget, int32_t close);
// Plans the approach to target at stand-off within budget seconds.
void AssaultPlanAttack(TcEntity_t *entity, TcEntity_t *target, double standoff, double budget);
// Turn, run and brake toward aim, ending standoff short of it; with record
// set each part is recorded. Returns the end time.
double AssaultPlanDirectRun(TcEntity_t *entity, const TcVector_t *aim, double standoff, double budgetEnd,
                            int32_t record);
// Chord, arc and run toward aim, cut standoff short and timed for a dash and
// a stop. Returns the end time, ASSAULT_IMPOSSIBLE_TIME when it cannot be
// made.
double AssaultPlanCurvedRun(TcEntity_t *entity, const TcVector_t *aim, double radius, double standoff);
// Every segment's planned length from its times and speeds.
void AssaultRetimePath(TcEntity_t *entity);
