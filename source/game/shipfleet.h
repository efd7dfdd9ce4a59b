// Fleet queries, display words and diagnostics: the fleet strength of a race
// and the strength class of its forces in a sector, counts and random picks
// of ships by class role, experience levels, battle categories, the display
// words of weapons, owners and tactics, the fleet checksums of the
// multiplayer heartbeat and the task-force dump log.
//
// Main thread only. The random picks draw from the game generator and run
// only while a turn is processed.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

struct Ship_t;
struct ShipClassRecord_t;

#define SHIP_DUMP_FILE "tf%c%d.txt"

// 0 for a dead race; else the build cost of every ship, of a class whose role
// is neither 5 nor 9, in the task forces of the race's list that it owns.
int32_t ShipFleetStrength(int32_t race);
// 0-3: the owner's strength in the sector's task forces as a percentage P of
// its fleetStrength: 0 when the strength is 0 or P is 0; 3 when P is above
// 50; 1 when P is below 6 or the sum is below 1000; else 2.
int32_t ShipSectorStrengthClass(int32_t owner, SectorPos_t position);
// 0 for a dead race; else the number of its ships of the class role.
int32_t ShipCountOfRole(int32_t race, int32_t role);
// -1 for a dead race or when none matches; else one of its ships of the role
// (task-force list order, then slot order) chosen with one draw.
int32_t ShipRandomOfRole(int32_t race, int32_t role);
// 0 below 700 points, 1 from 700, 2 from 1500, 3 from 5000, 4 from 8000.
int32_t ShipExperienceLevel(int32_t points);
// The dictionary word of the ship's experience (level 0: 200, 1: 202, 2: 203,
// 3: 198, 4: 201) and its text.
int32_t ShipExperienceWord(const Ship_t *ship);
const char *ShipExperienceText(const Ship_t *ship);
// Of the class's role: 0 and 1: 0; 3: 1; 2 and 4: 2; 5 and 9: 3; 8: 4; else
// and for an unknown class -1.
int32_t ShipBattleCategory(const Ship_t *ship);
// The weapon words of a class at a weapon tech level; an owner the table
// does not know is an internal error ("0") and gives -1 (no text).
int32_t ShipBeamWeaponWord(int32_t level, const ShipClassRecord_t *record);
int32_t ShipTorpedoWeaponWord(int32_t level, const ShipClassRecord_t *record);
const char *ShipBeamWeaponName(int32_t level, const ShipClassRecord_t *record);
const char *ShipTorpedoWeaponName(int32_t level, const ShipClassRecord_t *record);
// Word 646 for owner 35 (no owner), else the race's name.
const char *ShipOwnerName(int32_t owner);
// The tactic's word; a code outside 1-13 is an internal error ("0"): -1.
int32_t ShipTacticWord(int32_t tactic);
const char *ShipTacticName(int32_t tactic);

// The heartbeat checksums: CRC-16 of the file images of every task force in
// array order with its path word 0, of every ship in array order with its
// name zeroed, and of the engaged sectors.
void ShipHeartbeatCrc(uint32_t *taskForceCrc, uint32_t *shipCrc, uint32_t *sectorCrc);
// Multiplayer with the "TURNSTATUS" preference on: writes "tf%c%d.txt" (the
// player's letter, the dump's number in this turn) anew with every task
// force; label may be NULL.
void ShipDumpTaskForces(const char *label);
