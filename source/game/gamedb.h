// The game's databases: the dictionary, the empire styles, the structures,
// planets, technologies, races, ship classes, habitability, growth, morale
// and military tables and the AI's build requirements, read from the open
// resource archive in their fixed order and freed again. The program shell
// (MainLoadDatabases, MainFreeDatabases) and autoplay load the same list.
//
// The AI's database loads through the AI's entry points (gameai.h), so it is
// read only once the AI has installed them.
//
// Main thread only.
#pragma once

// Loads every database in order; each loader ends the program when its file
// is missing or damaged. Last, GameCheckNewGameDatabases.
void GameLoadDatabases(void);
// The databases that a new game reads (the stellar object table, the star
// names, the starting province counts, the environments, the race records
// and the empires' home planets) loaded through their own loaders and freed
// again, so that a damaged one ends the start-up with its loader's message
// instead of the first new game. Needs the planet catalogue and the race
// texts loaded (as GameLoadDatabases has them by then).
void GameCheckNewGameDatabases(void);
// Frees them in the order they were loaded.
void GameFreeDatabases(void);
