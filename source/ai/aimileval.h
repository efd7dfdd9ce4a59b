// The military evaluation: the questions the AI asks about ships, fleets,
// sectors and empires before it decides anything military. What a ship can
// do, how strong a group of ships is, who stands at or can reach a sector,
// how an attack force compares with a system's defenders, whether an
// empire's home front is secure or it can go on the offensive, and which
// sectors a path must avoid.
//
// Every function is a pure query over the game records and the AI's own:
// none gives an order; only the scratch heaps handed in and the path lists
// change, and every trial path is removed again before the query returns.
//
// Class strength is the u16 build value of a ship's or starbase's class; a
// ship counts as armed when its class has a combat value.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gheap.h"
#include "source/ai/aiagent.h"
#include "source/game/military/shipclass.h"
#include "source/universe/galaxy.h"

// Ship capability flags.
#define AI_SHIP_COLONIZER 0x0001
#define AI_SHIP_COMBAT 0x0002
#define AI_SHIP_TRANSPORT 0x0004
#define AI_SHIP_WARSHIP 0x0010
#define AI_SHIP_SPECIAL 0x0080
#define AI_SHIP_ARMED 0x0800
// A ship that fights, carries troops or is armed: the strength walks' test.
#define AI_SHIP_FIGHTING (AI_SHIP_ARMED | AI_SHIP_TRANSPORT | AI_SHIP_COMBAT)

// Avoidance flags of the path queries.
#define AI_AVOID_TERRITORY 0x01
#define AI_AVOID_TASKFORCES 0x02
#define AI_AVOID_STARBASES 0x04
#define AI_AVOID_SYSTEMS 0x08
#define AI_AVOID_HAZARDS 0x10

// A fleet: more than this many fighting ships.
#define AI_MILEVAL_FLEET_SHIPS 5
// The monster class whose presence is a menace, and how many of them are.
#define AI_MILEVAL_MENACE_CLASS 115
#define AI_MILEVAL_MENACE_COUNT 3

// ---------------------------------------------------------------------------
// Ships and fleets

// The flags of a class (the owner does not change them). A role other than
// 0-5, 8 or 9 fails "Invalid ship type encountered" and gives 0.
uint16_t AIMilEvalShipFlags(int32_t owner, const ShipClassRecord_t *record);
// The flags of a ship by id (0 for a missing ship or class).
uint16_t AIMilEvalShipIdFlags(int32_t shipId);
// The OR of the flags of a task force's ships, real (working 0) or working
// copy (working 1); 0 for a missing task force.
uint16_t AIMilEvalTaskForceFlags(int32_t taskForceId, int32_t working);
// 1 when a ship of the task force is held by an explore task.
int32_t AIMilEvalTaskForceExploring(int32_t taskForceId, int32_t working);
// 1 when the race owns more than five fighting ships.
int32_t AIMilEvalHasFleet(int32_t raceId);
// The own ships' strength against the hostile ships (heaps of 16-bit ship
// ids) and a starbase (-1 none), scaled by the square root of the ratio of
// the averages within 0.6 to 2.0.
int32_t AIMilEvalEffectiveStrength(GHeap_t *ownShips, GHeap_t *hostileShips, int32_t starBaseId);

// ---------------------------------------------------------------------------
// Presence and strength at a sector

// 1 when a task force with an armed ship of a race friendly to the agent's
// (its own included) stands in the sector; with sum, the class strengths of
// all such armed ships (sum zeroed first).
int32_t AIMilEvalFriendlyArmedAt(AIAgent_t *agent, SectorPos_t sector, int32_t *sum);
// 1 when the sector's starbase or a task force there (explorers excepted,
// monsters always tested) is hostile to the agent.
int32_t AIMilEvalHostilePresenceAt(AIAgent_t *agent, SectorPos_t sector);
// 1 when a hostile task force (explorers excepted) stands there; strength:
// a hostile starbase's class strength plus the fighting ships' of those
// task forces.
int32_t AIMilEvalHostileStrengthAt(AIAgent_t *agent, SectorPos_t sector, int32_t *strength);
// 1 when a hostile task force (explorers excepted) stands there; with a
// heap, the ids of their fighting ships are inserted.
int32_t AIMilEvalCollectHostileShips(AIAgent_t *agent, SectorPos_t sector, GHeap_t *ships);
// The armed ships of the threatening task forces (or of the filter race,
// -1 none) that reach the sector within turns, into the heap; and the same
// walk as a strength, starting from a hostile starbase in the sector.
void AIMilEvalCollectReachingShips(AIAgent_t *agent, SectorPos_t sector, int32_t raceFilter, int32_t turns,
                                   GHeap_t *ships);
int32_t AIMilEvalThreatStrength(AIAgent_t *agent, SectorPos_t sector, int32_t raceFilter, int32_t turns);
// 1 when a hostile task force of a race up to 35 (explorers excepted) with
// an armed ship or a transport reaches the sector within turns.
int32_t AIMilEvalThreatReaches(AIAgent_t *agent, SectorPos_t sector, int32_t turns);

// ---------------------------------------------------------------------------
// Comparisons

// The race's attack strength in range of the system over the defence of its
// owner (its inhabitants when no empire owns it) in range and within 4
// sectors: 4.0 when only the attack is there, 0.0 when neither. A dead race
// fails "alien!=NULL" (0.0); a missing or dead opponent has no defenders.
double AIMilEvalSystemStrengthRatio(int32_t raceId, int16_t systemId);
// The largest non-zero ratio of a against b's systems (first wins) with
// that system, -1 and 0.0 when none.
double AIMilEvalBestTargetSystem(int32_t raceA, int32_t empireB, int16_t *systemId);
int32_t AIMilEvalCanStrikeSystem(AIAgent_t *agent, int16_t systemId);
// (military statistic + industry) of a over b's, the divisor at least 1;
// 1.0 when neither has a fleet.
double AIMilEvalPowerRatio(int32_t empireA, int32_t empireB);
// Score gain of a over b's, the divisor at least 1; 1.0 when neither has a
// fleet.
double AIMilEvalScoreRatio(int32_t empireA, int32_t empireB);
// 1 when the largest score gain of the five is at most twice the empire's.
int32_t AIMilEvalScoreGainLeading(int32_t empireId);

// ---------------------------------------------------------------------------
// Empire state

int32_t AIMilEvalHomeSecure(AIAgent_t *agent);
int32_t AIMilEvalWarOffensive(AIAgent_t *agent);
int32_t AIMilEvalSystemsThreatened(AIAgent_t *agent);
// 1 when the empire is in a military crisis: no Virellium in its projected
// tally, or every shipyard system with hostile presence in its sector.
int32_t AIMilEvalEmpireInCrisis(AIAgent_t *agent);
int32_t AIMilEvalMonsterMenace(int32_t empireId);
int32_t AIMilEvalHasColonizeTask(AIAgent_t *agent);
// The bits of the empires that share the highest positive value of their
// previous influence map at the cell.
uint8_t AIMilEvalInfluenceOwners(int32_t row, int32_t col);

// ---------------------------------------------------------------------------
// Reach

// An empire's nearest base position towards the sector; a minor race's home
// sector while it lives; {-1,-1} otherwise.
SectorPos_t AIMilEvalStagingPos(int32_t raceId, SectorPos_t sector);
int32_t AIMilEvalCanReach(int32_t raceA, int32_t raceB);
// The distance to the nearest staging position of an empire at war with the
// agent's; -1 when none.
int32_t AIMilEvalNearestWarBase(AIAgent_t *agent, SectorPos_t sector);
int32_t AIMilEvalInRangeZone(AIAgent_t *agent, SectorPos_t sector, int32_t zone);
// The sectors of the square around the sector into the AI's position heap
// (cleared first), rows outer, both ascending, clipped to the grid.
void AIMilEvalCollectSquare(SectorPos_t sector, int32_t radius);

// ---------------------------------------------------------------------------
// Paths

uint32_t AIMilEvalAvoidMask(AIAgent_t *agent, uint32_t flags);
int32_t AIMilEvalPathExists(AIAgent_t *agent, SectorPos_t start, SectorPos_t goal, int32_t rangeClass,
                            uint32_t flags);
// A stored path that keeps the required avoidances and as many preferred
// ones as still leave a path (starbases, task forces, hazards, territory,
// systems); 0 when no path keeps the required ones.
int32_t AIMilEvalFindPath(AIAgent_t *agent, SectorPos_t start, SectorPos_t goal, int32_t rangeClass,
                          uint32_t preferred, uint32_t required);
int32_t AIMilEvalFindTaskForcePath(AIAgent_t *agent, int32_t workingTaskForceId, SectorPos_t goal,
                                   uint32_t preferred, uint32_t required);
