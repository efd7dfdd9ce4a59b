// The ship class database, held whole until its record layouts are built.
#include "source/game/military/shipclass.h"

#include <cstring>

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

// The held record of a class id, NULL when there is no sound one.
static const uint8_t *_shipClassRecord(int32_t classId)
{
    if (classId < 0 || classId >= SHIP_CLASS_COUNT || _shipClassList.data == NULL ||
        _shipClassList.size != SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE)
        return NULL;
    const uint8_t *record = (const uint8_t *)_shipClassList.data + SHIP_CLASS_RECORD_SIZE * classId;
    int16_t storedId = (int16_t)(record[102] | (record[103] << 8));   // classId at offset 102
    return storedId == classId ? record : NULL;
}

int32_t ShipClassBuildCost(int32_t classId)
{
    const uint8_t *record = _shipClassRecord(classId);
    return record != NULL ? (int32_t)(record[284] | (record[285] << 8)) : 0;   // buildCost, u16
}

int32_t ShipClassGetRole(int32_t classId)
{
    const uint8_t *record = _shipClassRecord(classId);
    return record != NULL ? (int32_t)(int16_t)(record[104] | (record[105] << 8)) : -1;   // role, i16
}

const char *ShipClassGetName(int32_t classId)
{
    // The name is the first 40 bytes; a record whose name fills them all has none.
    const uint8_t *record = _shipClassRecord(classId);
    if (record == NULL || memchr(record, 0, 40) == NULL)
        return "";
    return (const char *)record;
}
