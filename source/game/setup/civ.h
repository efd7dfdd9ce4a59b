// Starting civilisations and the set-up of the races of a new game: the
// races, empires, starting systems, first ships, monsters and anomalies.
//
// For now the race records are not built: the minor races' tech level is
// computed, and the race set-up only gives each empire its new-game state
// (EmpireInit).
//
// Main thread only.
#pragma once

// minorTechLevel = difficulty, + 1 in a small galaxy, - 1 in a large one,
// 0 when negative.
void GameSetMinorTechLevel(void);
// The whole race set-up of a new game (once, from the new-game sequence).
void GameSetupRaces(void);
