// The evade and retreat manoeuvres: orders 7 (evade), 8 (evade cloaked)
// and 10 (retreat).
//
// Evading keeps a ship moving unpredictably near a centre of danger: half
// circles to random sides, bent back toward the centre when they would carry
// it too far. Order 8 is the same for a ship out of the fight with its
// shields down. A retreat turns the entity onto its group's bearing with a
// random deviation and runs at a speed its ship's role decides; a
// retreating entity does not fire.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Evade loops stay within this distance of the evade point.
#define EVADE_DISTANCE 450.0

// Plans the ship's loops about its evade point for budget seconds: 1.
int32_t EvadePlanPath(TcEntity_t *ship, double budget);
// The same for a ship out of the fight with its shields down: 1.
int32_t EvadeCloakedPlanPath(TcEntity_t *ship, double budget);
// Appends one half circle of radius to a random side of the last way-point,
// turned toward point instead when its centre would lie farther than
// distance from it, and fits the buffer once.
void EvadeAddLoop(TcEntity_t *ship, const TcVector_t *point, double distance, double radius);
// Plans the way out of the battle of a ship or monster: 1.
int32_t RetreatPlanPath(TcEntity_t *entity, double budget);
// The speed an entity retreats at: a share of its top speed by its ship
// class's role, the whole of it for a monster.
double RetreatSpeed(const TcEntity_t *entity);
