// The planet databases, held whole until their record layouts are built.
#include "source/game/planet.h"

#include "source/game/dbfile.h"

static DbFile_t _planetCatalogue;
static DbFile_t _planetEnvirons;
static DbFile_t _planetMajor;

int32_t PlanetLoadCatalogue(const char *fileName) { return DbFileLoad(&_planetCatalogue, fileName); }
int32_t EnvironLoad(const char *fileName) { return DbFileLoad(&_planetEnvirons, fileName); }
int32_t MajorPlanetsLoad(const char *fileName) { return DbFileLoad(&_planetMajor, fileName); }

void PlanetFreeCatalogue(void) { DbFileFree(&_planetCatalogue); }
void EnvironFree(void) { DbFileFree(&_planetEnvirons); }
void MajorPlanetsFree(void) { DbFileFree(&_planetMajor); }
