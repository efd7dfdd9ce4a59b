// The ship class database: the class records ("shiplist.sst"), their tech
// records ("shiptech.sst"), each race's first class ("shiprace.sst") and the
// class descriptions ("shipdesc.sst"), read at start-up.
//
// For now each file is held whole when the resource archive has it; the
// record layouts and the queries come later. While the archive has no such
// member nothing is loaded.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Each loader reads its file once (a second call keeps the first) and returns
// 1 when the file is held, 0 when the archive has no such file.
int32_t ShipClassLoadRaces(const char *fileName);
int32_t ShipClassLoadList(const char *fileName);
int32_t ShipClassLoadTech(const char *fileName);
int32_t ShipClassLoadDescriptions(const char *fileName);
// The four frees of the exit path; each does nothing when its file is not
// loaded.
void ShipClassFreeDescriptions(void);
void ShipClassFreeTech(void);
void ShipClassFreeList(void);
void ShipClassFreeRaces(void);

// Fields of a class record read straight from the held "shiplist.sst" (125
// records of 288 bytes, record n for class id n). Each gives 0 ("" for the
// name) for an id outside 0-124, a class file not held or of another size,
// or a record that does not carry its own id.
#define SHIP_CLASS_COUNT 125
#define SHIP_CLASS_RECORD_SIZE 288
int32_t ShipClassBuildCost(int32_t classId);
const char *ShipClassGetName(int32_t classId);

#pragma pack(push, 4)
// A class record of "shiplist.sst", 288 bytes.
typedef struct ShipClassRecord_t {
    char name[40];
    char altName[40];
    uint32_t description;
    uint32_t descOffset;
    char pictureStem[14];
    int16_t classId;
    int16_t role;
    int16_t nameList;
    int32_t beamBase;
    int32_t beamCount;
    int32_t beamValues[3];
    int32_t torpedoBase;
    int32_t torpedoCount;
    int32_t torpedoValues[2];
    int32_t shieldRating;
    int32_t classValue;          // shield strength
    int32_t shieldValue;
    int32_t attackRating;
    int32_t secondRating;
    uint8_t unread164[4];
    int32_t hull;
    int32_t defence;
    uint8_t abilityFlags;        // 4: the class can cloak
    uint8_t unread177[3];
    int32_t thirdCount;
    int32_t thirdValues[4];
    uint8_t unread200[20];
    double beamArc;
    double weaponValues[4];
    double rangeClass;
    double move;
    uint16_t scanRange;
    uint16_t capacity;
    int16_t ownerRace;
    uint8_t unread282[2];
    uint16_t buildCost;
    uint16_t upkeep;
} ShipClassRecord_t;

// A tech record of "shiptech.sst", 16 bytes.
typedef struct ShipTechRecord_t {
    int16_t race;
    uint8_t unread2[2];
    int16_t classId;
    int16_t replaces;            // -1 none
    uint8_t techLevel[6];        // required level in tech fields 0-5
    uint8_t unread14[2];
} ShipTechRecord_t;
#pragma pack(pop)
static_assert(sizeof(ShipClassRecord_t) == SHIP_CLASS_RECORD_SIZE);
static_assert(offsetof(ShipClassRecord_t, classId) == 102);
static_assert(offsetof(ShipClassRecord_t, beamCount) == 112);
static_assert(offsetof(ShipClassRecord_t, torpedoCount) == 132);
static_assert(offsetof(ShipClassRecord_t, classValue) == 148);
static_assert(offsetof(ShipClassRecord_t, hull) == 168);
static_assert(offsetof(ShipClassRecord_t, abilityFlags) == 176);
static_assert(offsetof(ShipClassRecord_t, rangeClass) == 260);
static_assert(offsetof(ShipClassRecord_t, move) == 268);
static_assert(offsetof(ShipClassRecord_t, scanRange) == 276);
static_assert(offsetof(ShipClassRecord_t, ownerRace) == 280);
static_assert(offsetof(ShipClassRecord_t, buildCost) == 284);
static_assert(offsetof(ShipClassRecord_t, upkeep) == 286);
static_assert(sizeof(ShipTechRecord_t) == 16);
static_assert(offsetof(ShipTechRecord_t, techLevel) == 8);

#define SHIP_CLASS_ABILITY_CLOAK 4    // abilityFlags: the class can cloak
// The roles the game's rules single out.
#define SHIP_ROLE_COLONY 5
#define SHIP_ROLE_TROOPS 9
#define SHIP_TECH_RECORD_SIZE 16

// Copies the class record: 1, or 0 (record untouched) as for the fields.
int32_t ShipClassGet(int32_t classId, ShipClassRecord_t *out);
// The same for the class's tech record of "shiptech.sst".
int32_t ShipClassGetTech(int32_t classId, ShipTechRecord_t *out);
int32_t ShipClassGetRole(int32_t classId);
double ShipClassGetRange(int32_t classId);
double ShipClassGetMove(int32_t classId);
int32_t ShipClassGetMaxValue(int32_t classId);
int32_t ShipClassGetCapacity(int32_t classId);
