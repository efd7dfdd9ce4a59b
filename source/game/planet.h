// The planet databases: the planet catalogue "planet.pst" (the planets that
// galaxy generation draws from and the races' home planets), the
// environments "environ.est" (the climate probabilities and the names of the
// climates and atmospheres) and the empires' home planets "meplanet.bin".
//
// The catalogue is loaded at start-up and kept until the exit path frees it;
// the other two files are loaded by galaxy generation for its run.
//
// A loaded file is checked whole: a file that breaks its layout is refused
// (a fatal assertion with the reason) like a missing one.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/universe/planets.h"
#include "source/game/empireids.h"

#define PLANET_CATALOGUE_FILE "planet.pst"
#define PLANET_ENVIRON_FILE "environ.est"
#define PLANET_MAJOR_FILE "meplanet.bin"

#define PLANET_CATALOGUE_HEADER_SIZE 260

#define ENVIRON_TYPE_COUNT 13          // climates 0-7, atmospheres 8-12
#define ENVIRON_RECORD_SIZE 50
#define ENVIRON_RECORDS_OFFSET 130
#define ENVIRON_PROBABILITIES_OFFSET 2
#define ENVIRON_NAME_SIZE 32
#define ENVIRON_GAS_GIANT_NAME "gas giant"
#define ENVIRON_KIND_CLIMATE 0
#define ENVIRON_KIND_ATMOSPHERE 1

#define MAJOR_RECORD_SIZE 88
#define MAJOR_NAME_SIZE 80
#define MAJOR_LEVEL_ALWAYS 10          // a planet of this level or above begins terraformed

#pragma pack(push, 4)

// One climate group of the catalogue header.
typedef struct PlanetClimateGroup_t {
    int16_t count;           // records of the climate
    uint16_t pad2;
    int32_t first;           // index of its first record
} PlanetClimateGroup_t;

// The 260-byte header of "planet.pst"; the records (Planet_t) follow,
// grouped by climate 0 to 7 in that order.
typedef struct PlanetCatalogueHeader_t {
    int16_t count;           // records in the file
    uint16_t pad2;
    int32_t reserved4;
    PlanetClimateGroup_t climates[PLANET_CLIMATE_COUNT];
    uint8_t reserved72[188];
} PlanetCatalogueHeader_t;

// One environment record of "environ.est" (50 bytes, from offset 130, by
// type; read through byte copies: the records are not 4-byte aligned).
typedef struct EnvironRecord_t {
    char name[ENVIRON_NAME_SIZE];   // "gas giant", "arctic", "thin", ...
    int16_t type;                   // equals the record's index
    int16_t kind;                   // ENVIRON_KIND_...
    uint8_t reserved36[14];
} EnvironRecord_t;

// One record of "meplanet.bin": for each empire a header (name = the
// empire's race name, planetCount its planets) followed by that many planet
// records (name = a catalogue planet's name, level = the starting
// civilisation level from which the planet begins terraformed).
typedef struct MajorPlanetRecord_t {
    char name[MAJOR_NAME_SIZE];
    int32_t level;           // planet records
    int32_t planetCount;     // headers
} MajorPlanetRecord_t;

#pragma pack(pop)

static_assert(sizeof(PlanetClimateGroup_t) == 8, "PlanetClimateGroup_t is 8 bytes");
static_assert(sizeof(PlanetCatalogueHeader_t) == PLANET_CATALOGUE_HEADER_SIZE, "planet.pst header is 260 bytes");
static_assert(offsetof(PlanetCatalogueHeader_t, climates) == 8);
static_assert(offsetof(PlanetCatalogueHeader_t, reserved72) == 72);
static_assert(sizeof(EnvironRecord_t) == ENVIRON_RECORD_SIZE, "EnvironRecord_t is 50 bytes");
static_assert(offsetof(EnvironRecord_t, type) == 32);
static_assert(sizeof(MajorPlanetRecord_t) == MAJOR_RECORD_SIZE, "MajorPlanetRecord_t is 88 bytes");
static_assert(offsetof(MajorPlanetRecord_t, level) == 80);
static_assert(offsetof(MajorPlanetRecord_t, planetCount) == 84);

// Checks of a whole file image (shared with the resource builder): 1, or 0
// with the reason in message (size bytes).
int32_t PlanetCheckCatalogueImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
int32_t EnvironCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
int32_t MajorPlanetsCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);

// The catalogue.

// Loads "planet.pst" (fatal "planetMem is not NULL\n" when loaded already,
// "Cannot retrieve planet binary file\n" when missing or broken). 1 on
// success.
int32_t PlanetLoadCatalogue(const char *fileName);
// 1 while the catalogue is loaded.
int32_t PlanetCatalogueLoaded(void);
// Copies the 260-byte header (zeroes without a catalogue).
void PlanetCatalogueHeader(PlanetCatalogueHeader_t *out);
// Copies the n-th record of a climate (fatal "Cannot read the file; planetMem
// is null" without a catalogue). 0 when the climate has no n-th record.
int32_t PlanetByClimate(int32_t climate, int32_t n, Planet_t *out);
// The n-th record of the whole catalogue; 0 when there is none.
int32_t PlanetByIndex(int32_t n, Planet_t *out);
// The record whose raceLink is the home-planet key of the race's record, with
// terraformCost set to 1 (fatal "Cannot read the file;  PlanetMem is null\n"
// without a catalogue, "Cannot find the planet specified by race" when no
// record has the key). 1 on success.
int32_t PlanetOfRace(int32_t race, Planet_t *out);
// 1 when a catalogue record has that raceLink (0 without a catalogue).
int32_t PlanetCatalogueHasRaceLink(int32_t raceLink);
// Copies over *planet the first catalogue record whose name begins with the
// planet's name; 0 (planet unchanged) when none.
int32_t PlanetByName(Planet_t *planet);
// Sets the terraforming points a planet still needs (0 for a planet whose
// terraformCost is non-zero and for a gas giant, else from its maximum
// population, climate and atmosphere) and clears its progress. Needs the
// environments ("environMem is NULL" without them).
void PlanetFinish(Planet_t *planet);
void PlanetFreeCatalogue(void);

// The environments.

// Loads "environ.est" (fatal "environMem is not NULL\n" when loaded already,
// "Cannot retrieve environment binary file\n" when missing or broken);
// *count receives the record count and probabilities the eight climate
// probabilities (either may be NULL). 1 on success.
int32_t EnvironLoad(const char *fileName, int16_t *count, float probabilities[PLANET_CLIMATE_COUNT]);
int32_t EnvironLoaded(void);
// Copies the 50-byte record of environment type 0-12 (fatal "environMem is
// NULL" without the file). 0 for a type the file does not hold.
int32_t EnvironGet(int32_t type, EnvironRecord_t *out);
void EnvironFree(void);

// The empires' home planets.

// Loads "meplanet.bin" (fatal "Cannot retrieve major empire binary file\n"
// with the member's name and reason when missing or broken; a second load
// keeps the first). Besides its layout the file must refer to what exists:
// while the catalogue is loaded every planet is one of its planets (by the
// first 39 bytes of its name, not empty), and every empire whose race record
// is held has its header. 1 on success.
int32_t MajorPlanetsLoad(const char *fileName);
int32_t MajorPlanetsLoaded(void);
// The number of home planets of empire 0-4, found by the empire's race name
// (fatal "planetNumber>=0" when no header has it).
int32_t MajorPlanetCount(int32_t empire);
// Copies the empire's planet records (MajorPlanetCount of them) into
// planets. 1 on success.
int32_t MajorPlanetsCopy(int32_t empire, MajorPlanetRecord_t *planets);
void MajorPlanetsFree(void);
