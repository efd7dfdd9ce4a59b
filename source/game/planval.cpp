// The planet value tables, held whole until their lookups are built.
#include "source/game/planval.h"

#include "source/game/dbfile.h"

static DbFile_t _planetSpaceTable;
static DbFile_t _planetBonusTable;
static DbFile_t _habitTable;
static DbFile_t _popGrowthTable;

int32_t PlanetSpaceLoad(const char *fileName) { return DbFileLoad(&_planetSpaceTable, fileName); }
int32_t PlanetBonusLoad(const char *fileName) { return DbFileLoad(&_planetBonusTable, fileName); }
int32_t HabitLoad(const char *fileName) { return DbFileLoad(&_habitTable, fileName); }
int32_t PopGrowthLoad(const char *fileName) { return DbFileLoad(&_popGrowthTable, fileName); }

void PlanetSpaceFree(void) { DbFileFree(&_planetSpaceTable); }
void PlanetBonusFree(void) { DbFileFree(&_planetBonusTable); }
void HabitFree(void) { DbFileFree(&_habitTable); }
void PopGrowthFree(void) { DbFileFree(&_popGrowthTable); }

int32_t PlanetSpaceValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    (void)climate;
    (void)size;
    (void)bonusA;
    (void)bonusB;
    return 0;
}

int32_t PlanetSpaceMaxPopulation(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB)
{
    return 10 * PlanetSpaceValue(climate, size, bonusA, bonusB);
}
