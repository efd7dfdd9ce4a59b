// The military turn: movement of the task forces along their stored paths,
// the encounters on the way (hostile starbases and interceptors),
// exploration and first contacts, the sectors where task forces stand (the
// engaged sectors) handed to the battles, the placing of ships that escaped
// from battles, the missions, the hazards of stellar objects, repair and
// the scrapping of starbases.
//
// Move and scrap orders reach this machine from other machines and saved
// games: a move order moves only a task force of its own empire, never
// faster than that task force's own (truncated) speed and never outside its
// range class, and a scrap order removes only a starbase of its own
// empire. Other orders are refused with one line on the standard error, the
// same on every machine.
//
// Every chance comes from the game generator in a fixed order, so every
// machine of a multiplayer game reaches the same state.
//
// Main thread only, while a turn is processed.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/universe/galaxy.h"

struct TaskForce_t;

// Bit of the game record's incidentFlags: a random event stops all
// movement for the turn.
#define MILITARY_INCIDENT_NO_MOVEMENT 2

// The turn step "_turnResolveMilitary". The list of military orders handed in
// is not used (each stage queries the order list itself). Returns 1.
int32_t MilitaryProcessTurn(GdlList_t *militaryOrders);
// Finds the stored path of every pending move order again, from its task
// force's sector to the order's destination (the turn's first stage, and
// after a load): the order and the task force get the new path id, 0 when
// none exists. The range class is the task force's own (the order's when
// that is narrower).
void MilitaryRecomputeMovePaths(void);
// The same for the working task forces of the move orders (the screens and
// the computer players); a move order without a working task force gets
// path 0.
void MilitaryRecomputeWorkingPaths(void);
// The combat strength factor of a race: (its level in research field 5 x 0.1
// + 1) x the base combat factor of its race record; 0 when the race has no
// record held.
double MilitaryRaceStrengthFactor(int32_t raceId);
// The sector joins the turn's set of sectors whose systems are attacked after
// the battles (the attack mission); once only.
void MilitaryAddAttackSector(SectorPos_t position);

// The stages of the turn step, in their order.

// Human empires' task forces on mission 5 or 6 with a stored path that stand
// outside their range lose the path and their move order.
void MilitaryStrandTaskForces(void);
// Every task force with a move order moves, one sector per pass, all
// together, until its speed or its path is used up or it is stopped.
void MilitaryProcessMoveOrders(void);
// The escaped ships of every retreat result (sub-kind 28) regroup in a
// neighbouring sector: one new task force for a human empire, one per ship
// for a computer owner.
void MilitaryPlaceRetreats(void);
// Attack orders (mission 14, after the battles) of task forces whose owner
// already holds the system of the order's sector are removed; the task force
// takes its default mission.
void MilitaryDropMetAttackOrders(void);
// The stellar objects of the engaged sectors strike the ships there.
void MilitaryApplyHazards(void);
// Every task force is recalculated and its damaged ships repaired.
void MilitaryRepairTaskForces(void);
// Every scrap order removes its own empire's starbase; then all are removed.
void MilitaryScrapStarbases(void);

// Exploration of a sector by a race entering it (empires 0-4 only): the
// stellar object or star system there becomes explored by it, and it meets
// the empires holding the sector and the system's owner and inhabitants.
void MilitaryExploreSector(int32_t race, SectorPos_t position);
// Two races meet in the sector: each that had not met the other gets a
// first-contact result (sub-kind 21), then both have met. Nothing when they
// are the same race or the second is dead.
void MilitaryRacesMeet(int32_t raceA, int32_t raceB, SectorPos_t position);
// The sectors a task force may move this turn: its speed, truncated (0 for
// a speed below 1).
int32_t MilitaryMoveSpeed(const TaskForce_t *taskForce);
// The share of the class hull restored in a turn: 0.1 in a sector with a
// star system, else 0.05 with a starbase, else 0.01.
double MilitaryRepairRate(SectorPos_t position);
