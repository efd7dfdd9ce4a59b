// Starting civilisations and the set-up of the races of a new game: each
// empire's treasury, home population, structures, workers and first ships
// by its civilisation level, each minor race's home world and small fleet,
// the special systems with their artifacts, and the computer empires'
// bonus at the highest difficulties. A minor race that advances a tech
// level has its home world rebuilt (CivMinorUpgrade).
//
// Monsters are not made yet: the monsters the set-up places (the guard of
// the special system, the one beside race 18) are left out.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/setup/civtables.h"

#define CIV_BUILD_SET_FILE "bldset.bin"

// minorTechLevel = difficulty, + 1 in a small galaxy, - 1 in a large one,
// 0 when negative.
void GameSetMinorTechLevel(void);
// The whole race set-up of a new game (once, from the new-game sequence,
// after research is initialised).
void GameSetupRaces(void);
// An empire's treasury and home population by its civilisation level; a
// computer empire's treasury is raised by half at difficulty 4 and doubled
// at 5, and a repeating turn timer (every 100 or 60 turns) pays every live
// computer empire max(1000, 20 x its income) from then on.
void GameSetEmpireStart(int32_t empire);
// The starting civilisation of one inhabited system for its inhabitants.
void CivStartSystem(int16_t systemId, int32_t race);
// A minor race's first ships at the system (each class it can build: one,
// or by a third's chance one to four), and its shipyard.
void CivStartShips(int16_t systemId, int32_t race);
// Makes planets of the system habitable, at random, while its population is
// above its maximum; after as many tries as it has planets the population
// is set to the maximum.
void CivStartFitPopulation(int16_t systemId);
// Rebuilds a minor race's home world for its current tech level (after it
// advanced); nothing for a dead race or a home an empire owns.
void CivMinorUpgrade(int32_t race);
// Replaces every structure of the benefit type at a system no empire owns
// by population / 15 + extra of the structure.
void CivMinorReplace(int16_t systemId, int32_t benefitType, int32_t structureId, int32_t extra);

// The computer empires' bonus (the turn timers' callback).
void CivPayComputerBonus(int32_t timerId, void *userData);
