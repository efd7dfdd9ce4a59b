// The attack on a star system: task forces on mission 14 in the system's
// sector exchange fire with its orbital defences, bombard its population and
// structures, and land the troops of their role-9 ships, which conquer or
// liberate the system or are beaten off. Each attack posts one military
// result (milresult.h): sub-kind 32 for a siege or a bombardment, 51 for a
// beaten invasion, 18 for a conquest and 76 for a liberation.
//
// The military step calls MilitaryAttackSystem for every sector of its
// attack set after the battles. Every chance comes from the game generator
// in a fixed order, so every machine of a multiplayer game fights the same
// attack.
//
// Main thread only, while a turn is processed.
#pragma once

#include <cstdint>

#include "source/game/raceset.h"
#include "source/game/turn/results.h"
#include "source/universe/galaxy.h"

struct Ship_t;

// The mission that attacks a system.
#define ATTACK_MISSION 14
// The role of the ships whose cargo is troops.
#define ATTACK_TROOP_ROLE 9
// The transports handed to MilitaryLoseTransports by a beaten invasion:
// every one of them is lost.
#define ATTACK_ALL_TRANSPORTS 1000
// The home-system entry of a dead empire once its conquered home has taken
// the one-time morale blow.
#define ATTACK_HOME_DONE 16000

// The attack on the system of the sector. Nothing happens when the sector
// holds no system or the system has no planets.
void MilitaryAttackSystem(SectorPos_t sectorPos);
// The exchange of fire between the mission-14 ships of the sector and the
// system's powered defence batteries: the ships take the batteries' shots
// and fire back, lowering *orbitalDefense and then destroying batteries.
// Every attacking owner joins *attackers; the result gets the losses.
void MilitaryOrbitalFight(SectorPos_t sectorPos, int16_t systemId, int32_t *orbitalDefense, RaceSet *attackers,
                          Result_t *result);
// Destroys up to count role-9 ships of the sector's mission-14 task forces,
// in list and slot order; the number destroyed.
int32_t MilitaryLoseTransports(SectorPos_t sectorPos, int32_t count);
// -1, 0 or 1 as the fire value of a's class is below, equal to or above
// that of b's class.
int MilitaryShipFireCompare(const Ship_t *a, const Ship_t *b);
// The fire value of a ship class: the product of its launcher count, damage
// and salvo; 0 for a class the database does not have.
int64_t MilitaryClassFireValue(int32_t classId);
