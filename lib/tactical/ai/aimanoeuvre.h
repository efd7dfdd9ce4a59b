// What the manoeuvre planners of orders 3 to 13 share: the planning time,
// small vector sums, the target a manoeuvre aims at, the planned length of
// the path buffer and its fit and record.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The current tick in seconds.
double ManoeuvreNow(void);
// The tick of a time in seconds, floor(t x 65536 + 0.5), 0 below 0.
uint32_t ManoeuvreTickOf(double t);
// a + s b, a - b and s a.
TcVector_t ManoeuvreAddScaled(const TcVector_t *a, double s, const TcVector_t *b);
TcVector_t ManoeuvreSub(const TcVector_t *a, const TcVector_t *b);
TcVector_t ManoeuvreScale(const TcVector_t *a, double s);
// The entity a ship or monster record aims at: its target entity, or the
// leader of its target group; -1 when it has no target or the target
// cannot be read (after the assertion).
int32_t ManoeuvreTargetIndex(const Ship_t *record);
// The sum of the buffer's planned segment lengths.
double ManoeuvrePlannedLength(void);
// Fits (with the arc-length correction) and records the buffer as the
// entity's spline when it holds a path; a buffer of one way-point leaves
// the entity on the way-point its turn was reset to.
void ManoeuvreRecordBuffer(TcEntity_t *entity);
