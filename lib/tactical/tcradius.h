// The size of every combat entity. Until the battle scene gives each entity
// the radius of its model, the battle gives them one by kind right after
// TcSetupBattle: a ship by the ship group of its class role, a starbase, a
// monster and a missile slot each a fixed size. Deployment, the stand-offs,
// the ram and the weapons' arcs read it, so a fought battle and an abstract
// one take it from here alike.
//
// Main thread only.
#pragma once

#include <cstdint>

#define TC_RADIUS_SHIP_SMALL 8.0      // ship group 0
#define TC_RADIUS_SHIP_MIDDLE 12.0    // ship group 1
#define TC_RADIUS_SHIP_LARGE 14.0     // ship groups 2 and 3, or a class that cannot be read
#define TC_RADIUS_STARBASE 40.0
#define TC_RADIUS_MONSTER 30.0
#define TC_RADIUS_MISSILE 2.0

// The radius of a ship of the class.
double TcShipClassRadius(int32_t classId);
// Gives every entity of the battle set up its radius.
void TcGiveRadii(void);
