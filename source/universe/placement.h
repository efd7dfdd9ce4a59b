// Placement of the five empires and the minor races in a new galaxy.
//
// Generation (galaxy.h GalMakeGalaxy) calls, after the star systems and
// stellar objects are drawn: PlaceEmpireHomes, PlaceStartingProvinces, then
// (after the neighbours are nudged apart) PlaceMinorRaces, and once the race
// records of the game are loaded PlaceSetStartingPopulations and
// PlaceSetHomeWorths.
//
// The empires get home systems far enough apart (and away from the corners
// of the map), at least two neighbouring systems each, and starting
// provinces around their homes by their starting civilisation level (the
// game record's civLevel, "meprvnum.bin"). The minor races settle the
// remaining systems by the game's minor-race setting (1 few, 2 some, 3
// many): how many comes from the table below by galaxy size.
//
// Every random draw goes through the game generator, so the same seed and
// settings place the same races in the same systems.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/raceset.h"
#include "source/universe/galaxy.h"
#include "source/universe/stellar.h"
#include "source/game/empireids.h"

#define PLACE_PROVINCE_FILE "meprvnum.bin"
#define PLACE_CIV_LEVELS 5             // starting civilisation levels 0-4
#define PLACE_PROVINCES_MAX 8          // starting provinces of a home at most
// "homewrth.bin": the worth of each race's home system (SolarSystem_t
// homeWorth), one int32 per race id 0-34; the empires' are 0, a minor
// race's 0 to PLACE_HOME_WORTH_MAX credits.
#define PLACE_HOME_WORTH_FILE "homewrth.bin"
#define PLACE_HOME_WORTH_MAX 5000
#define PLACE_NO_DISTANCE 100          // distance matrix: a system to itself
#define PLACE_HOME_ATTEMPTS 100        // attempts before the spacing is eased
#define PLACE_HOME_PICKS 100           // picks of one attempt step before it fails
#define PLACE_MINOR_ATTEMPTS 1000
#define PLACE_MINOR_QUADRANT_PICKS 1000
#define PLACE_MINOR_SCAN_CHANCE 0.2

// The sector flag matrix of the starting provinces.
#define PLACE_SECTOR_EMPTY 0x01
#define PLACE_SECTOR_USED 0x02          // inhabited, or taken by a province
#define PLACE_SECTOR_NEAR_HOMES 0x04    // next to two or more empire homes
#define PLACE_SECTOR_SYSTEM 0x08
#define PLACE_SECTOR_OBJECT 0x10
#define PLACE_SECTOR_WORMHOLE 0x20
#define PLACE_SECTOR_NEAR_HOME 0x40     // next to one empire home

// Home systems of the five empires. minimum and maximum are the home
// spacing of the galaxy's size and shape (GalaxyParameters_t), in sectors;
// the bitmap (the shape of the galaxy, read by no rule here) may be NULL.
// Fatal "yellowObj != NULL" when the object table lacks the yellow star, and
// "too few star systems for the empire homes" when the galaxy has fewer than
// five systems or systems in fewer than three quadrants of the map (no
// attempt could ever succeed).
void PlaceEmpireHomes(const uint8_t *bitmap, int32_t shape, const StellarKind_t *table, int32_t count,
                      int32_t minimum, int32_t maximum);
// The starting provinces of every empire around its home ("meprvnum.bin"
// must be in the resource archive).
void PlaceStartingProvinces(const StellarKind_t *table, int32_t count);
// The minor races by the "RACENUM" setting 1, 2 or 3 (others are taken as
// the nearest of them).
void PlaceMinorRaces(int32_t minorRaceSetting);
// Every inhabited system takes the starting population of its race's record
// (the race records of the game must be loaded).
void PlaceSetStartingPopulations(void);
// Every minor race's home system takes its worth from "homewrth.bin" (which
// must be in the resource archive; a refused file leaves every worth 0).
void PlaceSetHomeWorths(void);

// The steps and tables behind them, for generation and tests.

// The distance matrix of the current systems: systemCount x systemCount
// bytes (row i, column j: the Chebyshev distance of their sectors, 100 on
// the diagonal), kept for the steps of PlaceEmpireHomes; freed by
// PlaceFreeDistanceMatrix (PlaceEmpireHomes frees it at its end).
void PlaceBuildDistanceMatrix(void);
void PlaceFreeDistanceMatrix(void);
// An entry of the matrix; PLACE_NO_DISTANCE for a system outside it.
int32_t PlaceDistance(int32_t i, int32_t j);

// One attempt at the five homes (the distance matrix must be built): 1 with
// homes[e] the home system of empire e, 0 when the attempt failed.
int32_t HomeAttempt(int32_t minimum, int32_t maximum, int16_t homes[MAX_EMPIRES]);
// 1 when no home lies in the a x a block of sectors at a corner of the grid
// (a = 1 on a small galaxy, else 2).
int32_t PlaceHomesClearOfCorners(const int16_t homes[MAX_EMPIRES]);
// Gives every empire home at least `required` other systems of the distance
// matrix within one sector, adding one system where it has fewer. pass 1 or
// 2 chooses the draw lines of the cell of a system in a free sector.
void EnsureNeighbours(int32_t required, int32_t pass, const StellarKind_t *table, int32_t count);
// A sector next to the home's that is on the grid and holds no system or
// stellar object (fatal "fullSects<8" when there is none).
SectorPos_t FreeAdjacentSector(int32_t homeSystem);

// The number of starting provinces by civilisation level, from the file in
// the resource archive: 1 and out[0..4] filled, or a failed assertion
// ("Cannot read the starting province counts \"meprvnum.bin\"\n" with the
// member's name and the reason) and 0 with out all 0.
int32_t PlaceLoadProvinceCounts(int32_t out[PLACE_CIV_LEVELS]);
// Checks an image of that file: five int32 counts, each 0 to
// PLACE_PROVINCES_MAX (the sectors around a home). 1, or 0 with the reason in
// message.
int32_t PlaceCheckProvinceImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// The worth of each race's home system by race id, from the file in the
// resource archive: 1 and out[0..34] filled, or a failed assertion ("Cannot
// read the home systems' worth \"homewrth.bin\"\n" with the member's name
// and the reason) and 0 with out all 0.
int32_t PlaceLoadHomeWorths(int32_t out[RACE_MAX]);
// Checks an image of that file: 35 int32 figures, 0 for the empires (ids
// 0-4) and 0 to PLACE_HOME_WORTH_MAX for the minor races. 1, or 0 with the
// reason in message.
int32_t PlaceCheckHomeWorthImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// The sector flag matrix (GalaxyGetNumRows() x GalaxyGetNumCols() words,
// row after row) of the current galaxy, into out.
void PlaceBuildSectorFlags(int32_t *out);

// The minor-race amounts of a galaxy size and setting: the least number of
// minor races that ends the placement, and the figure the passes aim at.
void PlaceMinorRaceAmounts(int32_t size, int32_t setting, int32_t *minimum, int32_t *maximumFigure);
// The sector distance (rows plus columns) that a new minor race's home must
// exceed to every earlier home: 2 on a small spiral galaxy, else 1.
int32_t PlaceMinorRaceSpacing(int32_t size, int32_t shape);
