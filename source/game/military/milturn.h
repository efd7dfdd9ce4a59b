// The military turn: movement of the task forces, encounters, battles,
// invasions and fleet upkeep.
//
// For now the fleet records are not built: the step moves nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/universe/galaxy.h"

// The turn step "_turnResolveMilitary". The list of military orders handed in
// is not used (each stage queries the order list itself). Returns 1.
int32_t MilitaryProcessTurn(GdlList_t *militaryOrders);
// Finds the stored path of every pending move order again (after a load).
void MilitaryRecomputeMovePaths(void);
// The combat strength factor of a race: (its level in research field 5 x 0.1
// + 1) x the base combat factor of its race record; 0 when the race has no
// record held.
double MilitaryRaceStrengthFactor(int32_t raceId);
// Contact between races a and b in the sector: nothing when a = b or b is
// dead. Each of the two that has not yet met the other gets a first-contact
// military result (visible to it when an empire) naming the other; then
// both have met each other.
void MilitaryRacesMeet(int32_t a, int32_t b, SectorPos_t position);
// The sector joins the turn's set of sectors whose systems are attacked after
// the battles (the attack mission). Until the military turn keeps that set
// this does nothing.
inline void MilitaryAddAttackSector(SectorPos_t position) { (void)position; }
