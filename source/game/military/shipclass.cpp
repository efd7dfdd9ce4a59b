// The ship class database, held whole until its record layouts are built.
#include "source/game/military/shipclass.h"

#include "source/game/dbfile.h"

static DbFile_t _shipClassRaces;
static DbFile_t _shipClassList;
static DbFile_t _shipClassTech;
static DbFile_t _shipClassDescriptions;

int32_t ShipClassLoadRaces(const char *fileName) { return DbFileLoad(&_shipClassRaces, fileName); }
int32_t ShipClassLoadList(const char *fileName) { return DbFileLoad(&_shipClassList, fileName); }
int32_t ShipClassLoadTech(const char *fileName) { return DbFileLoad(&_shipClassTech, fileName); }
int32_t ShipClassLoadDescriptions(const char *fileName) { return DbFileLoad(&_shipClassDescriptions, fileName); }

void ShipClassFreeDescriptions(void) { DbFileFree(&_shipClassDescriptions); }
void ShipClassFreeTech(void) { DbFileFree(&_shipClassTech); }
void ShipClassFreeList(void) { DbFileFree(&_shipClassList); }
void ShipClassFreeRaces(void) { DbFileFree(&_shipClassRaces); }
