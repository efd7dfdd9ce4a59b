// The records every module of the combat engine shares: vectors, angle
// triples, the movement state of an entity, way-points and the steering path
// buffer.
//
// A movement state and a way-point reach the event list and its files byte
// for byte, so they are 4-byte-packed wire structs; the event list reads and
// writes them only by copying (tcutil/tcutil.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The capacity of the steering path buffer and of every way-point event.
#define MAX_WAYPOINTS 16
// Arc-length pieces per path segment.
#define TC_ARC_PIECES 10

#pragma pack(push, 4)

// A point or a direction: x, y, z; z is up.
typedef struct TcVector_t {
    double x;
    double y;
    double z;
} TcVector_t;

// An orientation in radians: heading in the x-y plane from +x towards +y,
// pitch from that plane towards +z, roll about the direction of travel.
typedef struct TcAngles_t {
    double heading;
    double pitch;
    double roll;
} TcAngles_t;

// The movement state of an entity (60 bytes).
typedef struct TCPfs_t {
    TcVector_t position;
    TcAngles_t angles;
    double speed;
    int32_t cloaked;
} TCPfs_t;

// A sine and cosine pair.
typedef struct TcTrig_t {
    double sine;
    double cosine;
} TcTrig_t;

// A movement state with the sines and cosines of its angles. Every combat
// entity begins with this layout, so an entity serves wherever one is asked.
typedef struct TcOrientedPfs_t {
    TCPfs_t pfs;
    TcTrig_t headingTrig;
    TcTrig_t pitchTrig;
    TcTrig_t rollTrig;
} TcOrientedPfs_t;

// A way-point of a path (84 bytes): the state reached there, the planned
// length of the segment that ends here (0 for the first), the length of that
// segment's end tangents, and the second of the combat turn it is reached.
typedef struct TCWayPoint_t {
    TCPfs_t state;
    double arcLength;
    double tangentLength;
    double time;
} TCWayPoint_t;

#pragma pack(pop)

static_assert(sizeof(TcVector_t) == 24);
static_assert(sizeof(TcAngles_t) == 24);
static_assert(sizeof(TCPfs_t) == 60);
static_assert(offsetof(TCPfs_t, position) == 0);
static_assert(offsetof(TCPfs_t, angles) == 24);
static_assert(offsetof(TCPfs_t, angles.pitch) == 32);
static_assert(offsetof(TCPfs_t, angles.roll) == 40);
static_assert(offsetof(TCPfs_t, speed) == 48);
static_assert(offsetof(TCPfs_t, cloaked) == 56);
static_assert(sizeof(TcOrientedPfs_t) == 108);
static_assert(offsetof(TcOrientedPfs_t, headingTrig) == 60);
static_assert(sizeof(TCWayPoint_t) == 84);
static_assert(offsetof(TCWayPoint_t, arcLength) == 60);
static_assert(offsetof(TCWayPoint_t, tangentLength) == 68);
static_assert(offsetof(TCWayPoint_t, time) == 76);

// The steering path buffer: the way-points of the entity being planned, the
// cubic segments fitted through them (segment i runs from p0[i] through the
// inner control points c1[i] and c2[i] to p0[i + 1]) and the arc length of
// each tenth of each segment. Filled by the path planner, read by the event
// list when a path is recorded; never written to a file whole.
typedef struct TcSpline_t {
    TCWayPoint_t wayPoints[MAX_WAYPOINTS];
    TcVector_t p0[MAX_WAYPOINTS];
    TcVector_t c1[MAX_WAYPOINTS];
    TcVector_t c2[MAX_WAYPOINTS];
    double arcLengths[MAX_WAYPOINTS - 1][TC_ARC_PIECES];
    double totalLength;
    uint32_t numWayPoints;
    uint32_t numControlPoints;
} TcSpline_t;
