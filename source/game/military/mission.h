// Missions: what a task force's mission order does each time the military
// step resolves it - terraforming, colonising, raiding, building and
// upgrading starbases, training, scrapping, entering a wormhole and marking
// a system for attack. A mission order (a military order of kind 1) stays in
// the order list while its mission lasts; the handlers remove it when the
// mission ends.
//
// Mission orders come from other machines and saved games: one that names a
// missing task force, another race's task force or no mission is removed
// with one line on the standard error, the same on every machine.
//
// Main thread only, while a turn is processed (the raids draw from the game
// generator).
#pragma once

#include <cstdint>

#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"

struct TaskForce_t;

#define MAX_COLONIZE_LEVEL 8

// Missions the handlers name.
#define MISSION_TERRAFORM 1
#define MISSION_COLONIZE 2
#define MISSION_BUILD_STARBASE 7
#define MISSION_UPGRADE_STARBASE 8
#define MISSION_TRAIN 9
#define MISSION_SCRAP 12
#define MISSION_WORMHOLE 13
#define MISSION_ATTACK 14

// One row of the colonisation levels 0 to MAX_COLONIZE_LEVEL.
typedef struct MissionColonyLevel_t {
    int32_t population;
    int32_t farms;
    int32_t factories;
} MissionColonyLevel_t;
const MissionColonyLevel_t *MilitaryColonizeLevel(int32_t level);

// List walk over (copies of) mission orders: orders of another kind, or of
// mission 0, are skipped; the task force takes the order's mission and its
// handler runs. Returns 0.
int MilitaryResolveMission(void *order, void *userData);
// Resolves every pending mission order of the stage (afterCombat 0 or 1).
void MilitaryResolveMissionStage(int32_t afterCombat);

// The handlers of missions 1, 2, 3, 7 and 8, 9, 12, 13 and 14 (the order is
// the resolved copy, the task force the real one).
void MilitaryTerraformMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryColonizeMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryRaidMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryStarbaseMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryTrainingMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryScrapTaskForceMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryWormholeMission(const Order_t *order, TaskForce_t *taskForce);
void MilitaryAttackMission(const Order_t *order, TaskForce_t *taskForce);

// The raid defence of a system: its powered defences, 15 with a planetary
// shield (benefit 19), 3 x its scanner range and 20 with a starbase in its
// sector.
int32_t MilitaryRaidDefenseValue(int16_t systemId);
// List walk over a sector's task-force ids (userData: the int32 mission):
// the owner's first pending military order of that mission in the task
// force's sector is removed, and the task force takes its default mission.
// Returns 0.
int MilitaryCancelSectorMission(void *taskForceId, void *userData);
// The race's first class of the role whose tech levels it has reached, -1
// when none.
int32_t MilitaryClassOfRole(int32_t race, int32_t role);
// The sector under a map cell (5 x 5 cells a sector), clamped to the grid.
SectorPos_t MilitarySectorOfCell(int32_t cellX, int32_t cellY);
