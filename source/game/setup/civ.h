// Starting civilisations and the set-up of the races of a new game: the
// races, empires, starting systems, first ships, monsters and anomalies.
//
// For now the race records are not built: the minor races' tech level is
// computed, and the race set-up only gives each empire its new-game state
// (EmpireInit).
//
// Main thread only.
#pragma once

#include <cstdint>

// minorTechLevel = difficulty, + 1 in a small galaxy, - 1 in a large one,
// 0 when negative.
void GameSetMinorTechLevel(void);
// The whole race set-up of a new game (once, from the new-game sequence).
void GameSetupRaces(void);
// Rebuilds a minor race's home world for its current tech level (after it
// advanced). Not built yet: nothing.
void CivMinorUpgrade(int32_t race);
