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
// The class's role 0-9; -1 (not 0) when the class cannot be read.
int32_t ShipClassGetRole(int32_t classId);
const char *ShipClassGetName(int32_t classId);
