// The monster agent: it moves the ships of one monster race (36-44) by the
// race's behaviour class - leaves them alone, lets them wander one sector
// at random, or sends them towards star systems - through military move
// orders like any empire's. It has no tasks, relations or treasury; its
// kind data is the behaviour class (one i32). Every draw comes from the
// game generator.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/monsterkind.h"
#include "source/universe/galaxy.h"

// The behaviour classes are the kinds' MONSTER_MOVES_... (monsterkind.h). A
// wanderer's directions.
#define AI_MONSTER_WANDER_BANDS 8

// The monster agent of a monster race: a ship of the race must be in
// GShipList ("monsterShip != NULL"), the race one of 36-44 ("Invalid monster
// race id"). No units are made: they come with the new-ship results.
AIAgent_t *AIMonsterCreateAgent(int32_t raceId);
// The kind table's slots: the turn, and the kind data freed. The turn keeps
// the ship units current, then, while the galaxy's monster list holds a
// task force of the race, moves each unit's ship once by the class.
void AIMonsterRunTurn(AIAgent_t *agent);
void AIMonsterFreeData(AIAgent_t *agent);
// 1 when saved kind data holds the race's behaviour class (the kind
// table's check).
int32_t AIMonsterCheckData(int32_t raceId, const uint8_t *data);

// The behaviour class of a monster race, -1 for another race.
int32_t AIMonsterClassOfRace(int32_t raceId);
// The class in a monster agent's kind data, -1 for another agent.
int32_t AIMonsterGetClass(const AIAgent_t *agent);
// The direction 0-7 a wander draw in [0, 8) picks: up to 1 the row above,
// up to 2 above left, 3 above right, 4 the row below, 5 below left, 6 below
// right, 7 the column left, else the column right.
int32_t AIMonsterWanderBand(double draw);

// A unit for each ship of the race named by last turn's new-ship results of
// any race (up to the first naming ship -1).
void AIMonsterAddNewShips(AIAgent_t *agent);
// The units of the ships named by last turn's monster-destroyed results of
// any race whose actor byte is the agent's race, and of every ship gone or
// no longer the race's.
void AIMonsterDropLostShips(AIAgent_t *agent);
// At one draw in five, a move to a neighbouring sector of the ship's task
// force: up to 20 draws of a direction until one stays on the grid.
void AIMonsterWander(AIAgent_t *agent, int16_t shipId);
// The ship's move towards its goal (a star system's sector): class 3 stays
// in an inhabited system, classes 2 and 4 leave one at one draw in four; a
// new goal when it has none or stands at it - the sector with a system,
// not its own and not taken, that a path reaches at the lowest cost (a
// draw mod 10 plus the turns at speed 1, below 1000).
void AIMonsterSeek(AIAgent_t *agent, int16_t shipId);
// Nothing when the target is taken; else the race's move orders of this
// turn for the ship's task force are removed and, with a path there, the
// task force stands by (mission 5) and a move order is submitted.
void AIMonsterMoveShip(AIAgent_t *agent, int16_t shipId, SectorPos_t target);
// 1 when a monster task force stands at the target, or a monster race has
// given a move order this turn towards it for another task force than the
// one named; a target off the grid is taken.
int32_t AIMonsterTargetTaken(AIAgent_t *agent, int32_t taskForceId, SectorPos_t target);
