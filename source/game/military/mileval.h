// The military strength evaluation: the table of 125 x 125 ship-class
// matchups ("combat.bin", read at start-up) and the estimates of fleets and
// troops against a star system that the AI and the battles use.
//
// The table is checked when loaded (exactly 125 x 125 signed 32-bit
// entries, none -1); while the archive has no such member nothing is
// loaded. The estimates read the ship classes, the systems' defences and
// the research levels, never the table.
//
// Main thread only.
#pragma once

#include <cstdint>

struct GHeap_t;
struct GridMap_t;
struct TaskForce_t;

#define MILEVAL_CLASSES 125
#define MILEVAL_TABLE_SIZE (MILEVAL_CLASSES * MILEVAL_CLASSES * 4)

#define MILEVAL_FILE "combat.bin"

// Loads "combat.bin" (once; a second call keeps the first) and sets the
// role ranks. A table of another size or with an entry of -1 is refused
// through the assertion and not kept. Returns 10.
int32_t MilEvalLoad(void);
// 1 when data is a sound table, else 0 with the reason in message.
int32_t MilEvalCheckTable(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// The held table's entry (0 while none is held or outside the table).
int32_t MilEvalTableEntry(int32_t rowClass, int32_t colClass);

// A heap of 16-bit ship ids against a system's ground defences: 0.0 without
// ships or without armed ships (roles 0-4), 1.0 without defence structures
// or with no defence to speak of, else the ships' combat sum over the
// defence, at most 1.0. A system no empire owns uses its inhabitants'
// levels.
double MilEvalFleetAgainstSystem(GHeap_t *ships, int16_t systemId);
// The troop ships (role 9) of the heap against the system's population: the
// squared ratio of troop strength to the inhabitants' strength, at most 1.0.
double MilEvalTroopsAgainstSystem(GHeap_t *ships, int16_t systemId);
// The heap ordering of two ships by combat worth: -1, 0 or 1.
int MilEvalCompareShips(int32_t shipA, int32_t shipB);
// The ordering of two value pairs behind MilEvalCompareShips.
int MilEvalCompareValues(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The role rank (0 for a role outside 0-9).
int32_t MilEvalRoleRank(int32_t role);
// The class's combat value: the base values of its three weapon groups.
int32_t MilEvalClassCombatValue(int32_t classId);
// Add a value around the cell (col, row) within radius, clipped to the map:
// halving with each step out, or falling off linearly; every painted cell
// gains at least 1.0.
void MilEvalPaintHalving(GridMap_t *map, int32_t col, int32_t row, int32_t radius, double value);
void MilEvalPaintLinear(GridMap_t *map, int32_t col, int32_t row, int32_t radius, double value);
// Releases the table; nothing when it is not loaded.
void MilEvalFree(void);
// 1 while the table is held.
int32_t MilEvalIsLoaded(void);

// The interception value: 20, plus per ship (its experience level + 1) x 5,
// 20, 3, 2 or 1 for a class of role 0, 1, 2, 3 or 4 (other roles add nothing).
int32_t MilitaryInterceptValue(const TaskForce_t *taskForce);
// The raid chance in per cent: 40 for an owner that is not an empire 0-4;
// else 5 x the ship count + the empire's raid base (10, 5, 30, 20, 15 for
// empires 0 to 4) + 10 x the experience level of every ship of role 1.
int32_t MilitaryRaidValue(const TaskForce_t *taskForce);
// A system's defence rating: its powered defence batteries, + 15 with a
// structure of benefit type 19, + 3 x its scanner range, + 20 when a
// starbase stands in its sector.
int32_t MilitarySystemDefence(int16_t systemId);
