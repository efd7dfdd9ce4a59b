// The placement of the battle screen's camera about a combat entity.
//
// For an entity, a mode and a time of the replay the camera gets its eye
// point, a look output and its heading, pitch and roll, all from the
// entity's movement at that time. Distances scale with the entity's radius,
// so that every body fills the view alike. View only: nothing here takes
// part in the battle's rules.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The placements.
#define TC_CAMERA_ON_BOARD 0   // at the entity, looking along its heading
#define TC_CAMERA_BEHIND 1     // behind its earlier position
#define TC_CAMERA_BESIDE 2     // beside its path
#define TC_CAMERA_ORBIT 3      // above and around it, looking at it
#define TC_CAMERA_ON_HULL 4    // on its hull, looking ahead
#define TC_CAMERA_MODES 5

// The viewing distance in radii: the body spans 20 degrees.
#define TC_CAMERA_VIEW_RADII 5.758770505261337

// Places the camera for the entity at time t in a mode 0-4: look is a unit
// direction (mode 0), a direction scaled by the distance to the entity
// (mode 1) or a point to look at (modes 2-4). Any other mode writes
// nothing.
void TcCameraPlace(TcEntity_t *entity, int32_t mode, double t, TcVector_t *eye, TcVector_t *look,
                   TcAngles_t *angles);
// Mode 1: behind where the entity was a moment before t (the entity is
// moved there and back).
void TcCameraBehind(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles);
// Mode 2: beside the entity's path, on the inside of its bend.
void TcCameraBeside(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles);
// Mode 3: fixed above and around the entity.
void TcCameraOrbit(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles);
// Mode 4: on the hull, looking ahead.
void TcCameraOnHull(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles);
