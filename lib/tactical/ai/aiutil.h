// The shared tools of the manoeuvre planners: the steering path buffer
// GSpline (tctypes.h, allocated by the battle set-up) and what appends
// way-points to it (straight runs, circular arcs, turns to an orientation,
// a two-arc path to a pose, a turn in place), the spline fit with its
// arc-length correction, the speed profile that times every segment, and a
// few geometric queries of the planners and the weapons.
//
// Every body accelerates and brakes at maxSpeed / 3 per second. Times are
// seconds of the combat turn; GTcTick (tcutil.h) is "now". The buffer is
// shared: a planner resets it, fills it, fits it and records it before the
// next entity is planned. Main thread only; nothing allocates.
//
// Target selection and group leaders are aitarget.h.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Seconds from standstill to full speed.
#define TC_ACCEL_TIME 3.0
// Stand-offs of the two assaults, before GTcUnitDistance is added.
#define AIUTIL_CLOSE_ASSAULT_BASE 50.0
#define AIUTIL_STANDOFF_ASSAULT_BASE 250.0

// ---------------------------------------------------------------------------
// Path buffer

// One way-point: the entity's movement state, arcLength 0, time = now.
void AiutilPathReset(TcEntity_t *entity);
// The same at a combat turn's start; an entity that is neither ship nor
// monster also gets pathKind 0.
void AiutilResetForTurn(TcEntity_t *entity);
// A straight run of length along the last way-point's heading and pitch,
// ending at endSpeed. An empty buffer starts from the entity; a full one
// takes nothing.
void AiutilPathAddStraight(TcEntity_t *entity, double length, double endSpeed);
// An arc of the signed angle (positive: forward along the current heading)
// around centre; split into quarter arcs first when above a quarter turn.
void AiutilPathAddArc(TcEntity_t *entity, double radius, const TcVector_t *centre, double angle, double speed);
// The arcs of a turn to the orientation: pitch first, then heading.
void AiutilPathTurnTo(TcEntity_t *entity, double radius, double heading, double pitch, double speed);
// Start arc, tangent run and end arc from the last way-point to the target
// state's position and heading: 1, or 0 with nothing appended when the
// start lies on the target or the two circles overlap.
int32_t AiutilPathToPose(TcEntity_t *entity, double speed, double startRadius, double endRadius,
                         const TCPfs_t *target);
// Fits (once with singleFit, else up to four times with the arc-length
// correction) and times the buffer's spline; the entity's pathEndTime is
// its end.
void AiutilBuildPath(TcEntity_t *entity, int32_t singleFit);
// Control points and arc pieces of the buffer; starts the entity's path
// (pathParameter 0, pathKind spline, pathStartTime now).
void AiutilFitSpline(TcEntity_t *entity);
// The speed profile: seconds to cover length from startSpeed toward
// *endSpeed, which becomes the speed actually reached.
double AiutilSegmentDuration(const TcEntity_t *entity, double length, double startSpeed, double *endSpeed);
// The distance covered in time from startSpeed toward *endSpeed, which
// becomes the speed reached when the change is not complete by then.
double AiutilSegmentDistance(const TcEntity_t *entity, double time, double startSpeed, double *endSpeed);
// A turn in place toward point lasting at least minimumDuration, recorded
// as a pivot: its duration, or 0 (nothing done) when already facing it.
double AiutilPivotTowards(TcEntity_t *entity, const TcVector_t *point, double minimumDuration);
// Straight on at speed (0: the current speed) from one second after now to
// the turn's end, fitted and recorded.
void AiutilFlyStraight(TcEntity_t *entity, double speed);

// ---------------------------------------------------------------------------
// Geometry

// 1 when a body lies in the cone ahead of a ship or monster, else 0.
int32_t AiutilPathBlocked(const TcEntity_t *entity);
// The distance along the state's heading to the far crossing of the circle
// of radius through point; 0 when there is none.
double AiutilChordDistance(const TCPfs_t *state, const TcVector_t *point, double radius);
// The arc of radius from the state that turns toward point: its centre
// (untouched when the angle is 0) and signed angle.
void AiutilFinalArc(const TCPfs_t *state, const TcVector_t *point, double radius, TcVector_t *outCentre,
                    double *outAngle);
// How far the entity stands off from other: half its beam range (or its
// launch distance), between 20 and 200, plus other's radius.
double AiutilWeaponStandoff(const TcEntity_t *entity, const TcEntity_t *other);
// The point a ship evades around and the radius of the group there.
void AiutilEvadeCentre(TcEntity_t *ship, TcVector_t *outPoint, double *outRadius);
// 70 for the close assault (order 1), 270 for the stand-off assault.
double AiutilAssaultDistance(int32_t close);
