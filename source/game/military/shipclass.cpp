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

const char *ShipClassGetName(int32_t classId)
{
    // The name is the first 40 bytes; a record whose name fills them all has none.
    const uint8_t *record = _shipClassRecord(classId);
    if (record == NULL || memchr(record, 0, 40) == NULL)
        return "";
    return (const char *)record;
}

int32_t ShipClassGet(int32_t classId, ShipClassRecord_t *out)
{
    const uint8_t *record = _shipClassRecord(classId);
    if (record == NULL)
        return 0;
    memcpy(out, record, sizeof(*out));
    return 1;
}

int32_t ShipClassGetTech(int32_t classId, ShipTechRecord_t *out)
{
    if (classId < 0 || classId >= SHIP_CLASS_COUNT || _shipClassTech.data == NULL ||
        _shipClassTech.size != SHIP_CLASS_COUNT * SHIP_TECH_RECORD_SIZE)
        return 0;
    const uint8_t *record = (const uint8_t *)_shipClassTech.data + SHIP_TECH_RECORD_SIZE * classId;
    if ((int16_t)(record[4] | (record[5] << 8)) != classId)
        return 0;
    memcpy(out, record, sizeof(*out));
    return 1;
}

// One field of the class record, 0 for an invalid id.
template <class Field>
static auto _shipClassField(int32_t classId, Field field) -> decltype(field(ShipClassRecord_t{}))
{
    ShipClassRecord_t record;
    return ShipClassGet(classId, &record) ? field(record) : 0;
}

int32_t ShipClassGetRole(int32_t classId)
{
    return _shipClassField(classId, [](const ShipClassRecord_t &r) -> int32_t { return r.role; });
}

double ShipClassGetRange(int32_t classId)
{
    return _shipClassField(classId, [](const ShipClassRecord_t &r) { return r.rangeClass; });
}

double ShipClassGetMove(int32_t classId)
{
    return _shipClassField(classId, [](const ShipClassRecord_t &r) { return r.move; });
}

int32_t ShipClassGetMaxValue(int32_t classId)
{
    return _shipClassField(classId, [](const ShipClassRecord_t &r) -> int32_t { return r.scanRange; });
}

int32_t ShipClassGetCapacity(int32_t classId)
{
    return _shipClassField(classId, [](const ShipClassRecord_t &r) -> int32_t { return r.capacity; });
}
