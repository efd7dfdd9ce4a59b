// The military planning of the computer races: once per turn and agent it
// scores candidate sectors and systems on the military target list, creates
// the tasks (explore, raid, harass, patrol, attack, repair, train, invade,
// colonize, terraform, build base) for the best of them and destroys the
// tasks whose targets dropped out. It only creates and destroys tasks; ships,
// credits and systems reach them later in the turn through the allocation.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AIMap_t;
struct AITask_t;

// The military step of an empire agent.
void AIEmpMilRunTurn(AIAgent_t *agent);

// Destroys every root task of the agent of the type whose destination is not
// among the first n items of the target list; a destroyed root takes its
// children with it.
void AIEmpMilPruneTasks(AIAgent_t *agent, int32_t taskType, int32_t n);

// The maps the planning reads: the empire agent's threat, expansion and
// colony-value maps (aiempire.h). Any may be NULL (every value 0 there).
typedef struct AIEmpMilMaps_t {
    struct AIMap_t *threat;
    struct AIMap_t *expansion;
    struct AIMap_t *colonyValue;
} AIEmpMilMaps_t;
AIEmpMilMaps_t AIEmpMilGetMaps(const AIAgent_t *agent);
// The maps of the agent's kind data unless others were given: gives the
// agent maps to plan by in place of its own (NULL maps clear them); the
// planning never frees them.
void AIEmpMilSetMaps(const AIAgent_t *agent, const AIEmpMilMaps_t *maps);

// Scores, 0 meaning no candidate.
double AIEmpMilAttackValue(AIAgent_t *agent, SectorPos_t sector);
double AIEmpMilInvasionValue(AIAgent_t *agent, int16_t systemId);
// The best colony site out of reach of the race's colony ships within the
// medium range radius of the base site: 1 with it, 0 none.
int32_t AIEmpMilBestRemoteColonySite(AIAgent_t *agent, const struct AIMap_t *colonyValue, SectorPos_t site,
                                     int16_t *systemId, double *value);
// 1 when a monster with a first ship of the menace class stands in the
// sector inside the territory of a friendly empire other than the agent's.
int32_t AIEmpMilMonsterNearFriend(AIAgent_t *agent, SectorPos_t sector);

// List fillers (each clears the target list first).
void AIEmpMilCollectPatrolSites(AIAgent_t *agent);
void AIEmpMilCollectRepairSites(AIAgent_t *agent);
void AIEmpMilCollectInvasionTargets(AIAgent_t *agent);
void AIEmpMilCollectColonyTargets(AIAgent_t *agent);
void AIEmpMilCollectColonyBaseSites(AIAgent_t *agent);

// Planners.
void AIEmpMilPlanPatrols(AIAgent_t *agent);
void AIEmpMilPlanRaids(AIAgent_t *agent);
void AIEmpMilPlanInvasions(AIAgent_t *agent);
int32_t AIEmpMilPlanColonies(AIAgent_t *agent);   // 1 handled a target, 0 list empty
void AIEmpMilPlanRemoteColony(AIAgent_t *agent);
void AIEmpMilPlanTerraform(AIAgent_t *agent);
void AIEmpMilPlanBases(AIAgent_t *agent);
void AIEmpMilPlanRepair(AIAgent_t *agent);
void AIEmpMilPlanHarass(AIAgent_t *agent);
void AIEmpMilPlanTraining(AIAgent_t *agent);
void AIEmpMilPlanAttacks(AIAgent_t *agent);
void AIEmpMilDropRaidTasks(AIAgent_t *agent);
void AIEmpMilDropHarassTasks(AIAgent_t *agent);

// The target race of a raid or harass task, -1 for another task.
int32_t AIEmpMilTaskTargetRace(const struct AITask_t *task);

// The military step of a minor-race agent, and the end of its turn (nothing).
void AIMinMilRunTurn(AIAgent_t *agent);
void AIMinMilFinishTurn(AIAgent_t *agent);
void AIMinMilEnsureExplore(AIAgent_t *agent);
void AIMinMilEnsurePatrol(AIAgent_t *agent);
void AIMinMilPlanRaids(AIAgent_t *agent);
void AIMinMilAssignShips(AIAgent_t *agent);
// 1 when the minor race's raid or harass task should end.
int32_t AIMinMilShouldEndRaid(AIAgent_t *agent, struct AITask_t *task);
