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
// is missing or damaged.
void GameLoadDatabases(void);
// Frees them in the order they were loaded.
void GameFreeDatabases(void);
