// The planet value tables: planet space ("planspac.bin"), planet bonus
// ("planboni.bin"), habitability ("habit.bin") and population growth
// ("ppgrowth.bin"), read at start-up.
//
// For now each table is held whole when the resource archive has it; the
// record layouts come later, so no lookup finds a record yet and every value
// is 0 (the value of a lookup that matches no record). While the archive has
// no such member nothing is loaded.
//
// Main thread only.
#pragma once

#include <cstdint>

// Each loader reads its table once (a second call keeps the first) and
// returns 1 when the table is held, 0 when the archive has no such file.
int32_t PlanetSpaceLoad(const char *fileName);
int32_t PlanetBonusLoad(const char *fileName);
int32_t HabitLoad(const char *fileName);
int32_t PopGrowthLoad(const char *fileName);
// The planet space value of the first record with that climate and size,
// picked by the key pair; 0 when no record matches.
int32_t PlanetSpaceValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);
// 10 x PlanetSpaceValue.
int32_t PlanetSpaceMaxPopulation(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);
// Release each table; nothing when it is not loaded.
void PlanetSpaceFree(void);
void PlanetBonusFree(void);
void HabitFree(void);
void PopGrowthFree(void);
