// The movement evaluation and the manoeuvre driver.
//
// An entity's motion in a combat turn is a path recorded in the event list
// (a spline, a way-point line or a turn in place); its state at any time is
// computed from that path on demand. AigenMoveEntityTo is the one operation
// that moves an entity: its recorded events up to the time are applied, then
// its state is evaluated. The driver plans a combat turn: initiative draws,
// the planning order by initiative and order delay, the reset of every
// planned entity and the planner of each entity's order code.
//
// Main thread only; the evaluation allocates nothing.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Order codes 0 .. 13.
#define AIGEN_ORDER_CODES 14
// Planning delay by order code.
extern const int32_t TC_ORDER_DELAY[AIGEN_ORDER_CODES];

// flags of an entity owned by the manoeuvre code.
#define TC_FLAG_PATH_RESET 0x0020u     // way-points reset for this turn
#define TC_FLAG_PATH_PLANNED 0x0080u   // path planned this turn
#define TC_FLAG_REPOSITION 0x0100u     // repositioning pending

// A way-point list as the evaluation reads it.
typedef struct AigenWayPointList_t {
    uint32_t numWayPoints;
    const TCWayPoint_t *wayPoints;
} AigenWayPointList_t;

// A fitted spline as the evaluation reads it: numControlPoints points of
// each array and (numControlPoints - 1) x TC_ARC_PIECES arc pieces.
typedef struct AigenSplineInfo_t {
    uint32_t numControlPoints;
    const TcVector_t *p0;
    const TcVector_t *c1;
    const TcVector_t *c2;
    const double *arcLengths;
} AigenSplineInfo_t;

// ---------------------------------------------------------------------------
// Movement evaluation

// The state at t by the entity's pathKind into out (which may be the
// entity's own head): 1 when the path is finished at t (spline, pivot).
int32_t AigenStateAt(TcEntity_t *entity, double t, TcOrientedPfs_t *out);
// The state at t on a spline through the way-points; the parameter reached
// goes to *pathParameter. 1 past the last way-point.
int32_t AigenSplineStateAt(const TcEntity_t *entity, const AigenWayPointList_t *wayPoints,
                           const AigenSplineInfo_t *spline, double t, TcOrientedPfs_t *out, double *pathParameter);
// The position at t on straight segments of constant acceleration; the
// angles are the segment start's, speed and sines untouched. 1 when t lies
// beyond the reached segment's end.
int32_t AigenLineStateAt(double t, TcOrientedPfs_t *out, const AigenWayPointList_t *wayPoints);
// The state at t on the plan in GSpline (not yet recorded); returns the path
// parameter.
double AigenBufferStateAt(const TcEntity_t *entity, double t, TcOrientedPfs_t *out);
// Applies the entity's recorded events up to t, then places it at t.
void AigenMoveEntityTo(TcEntity_t *entity, double t);
// Copies the movement state into the entity with its angles reduced and
// their sines and cosines.
void AigenSetState(const TCPfs_t *state, TcEntity_t *entity);
// Records the buffer as the entity's spline at the current tick.
void AigenRecordPath(TcEntity_t *entity);
// The event list's moveEntityTo replay hook (tcutil.h): the event tick,
// then the entity placed at time by its path.
void AigenReplayMoveEntityTo(int32_t entity, double time, uint32_t tick);

// ---------------------------------------------------------------------------
// Manoeuvre driver

// Plans every active ship and monster for a combat turn of budget seconds.
void AigenPlanTurn(double budget);
// The planner of the entity's order code.
void AigenPlanManoeuvre(TcEntity_t *entity, double budget);
// The initiative of a group's ships and the group's copy of its leader's.
void AigenGroupInitiative(int32_t group);
// Draws a ship's two initiative values.
void AigenShipInitiative(TcEntity_t *ship);
// The planning order of the turn: the listed entities' indices into list
// (room for GTcEntityCount); returns the count.
int32_t AigenPlanningOrder(int32_t *list);
