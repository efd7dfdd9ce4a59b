// The planet record and the planets and resources of galaxy generation.
//
// Planet_t is one entry of a star system's planet array, and the same layout
// as a record of the planet catalogue "planet.pst" (source/game/planet.h
// reads the catalogue, the environments and the empires' home planets).
//
// Climates (the planet types): 0 arctic, 1 barren, 2 desert, 3 gas giant,
// 4 oceanic, 5 tundra, 6 terran, 7 volcanic. Atmospheres: 8 caustic, 9 thin,
// 10 breathable, 11 reducing, 12 humid. Environment type t of "environ.est"
// is climate t for t 0-7 and atmosphere t for t 8-12.
//
// Generation (galaxy.h GalMakeGalaxy) calls PlanetsCreateAll once the races
// have their homes and their records are loaded, and GalResourcesCreate once
// the stellar objects are spread over the sectors. Every random draw goes
// through the game generator, so the same seed gives the same planets.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/util/fieldtab.h"

#define PLANET_NAME_SIZE 40
#define PLANET_ANIMATION_SIZE 14

#define PLANET_CLIMATE_COUNT 8         // climates 0-7
#define PLANET_CLIMATE_ANY (-1)        // PlanetDraw: any record of the catalogue
#define PLANET_CLIMATE_ARCTIC 0
#define PLANET_CLIMATE_BARREN 1
#define PLANET_CLIMATE_DESERT 2
#define PLANET_CLIMATE_GAS_GIANT 3
#define PLANET_CLIMATE_OCEANIC 4
#define PLANET_CLIMATE_TUNDRA 5
#define PLANET_CLIMATE_TERRAN 6
#define PLANET_CLIMATE_VOLCANIC 7

#define PLANET_ATMOSPHERE_FIRST 8      // atmospheres 8-12
#define PLANET_ATMOSPHERE_LAST 12
#define PLANET_ATMOSPHERE_CAUSTIC 8
#define PLANET_ATMOSPHERE_THIN 9
#define PLANET_ATMOSPHERE_BREATHABLE 10
#define PLANET_ATMOSPHERE_REDUCING 11
#define PLANET_ATMOSPHERE_HUMID 12

#define PLANET_SIZE_SMALL 0
#define PLANET_SIZE_MEDIUM 1
#define PLANET_SIZE_LARGE 2
#define PLANET_SIZE_COUNT 3

#define PLANET_BONUS_KEY_LOW 0         // the three bonus keys
#define PLANET_BONUS_KEY_MID 310
#define PLANET_BONUS_KEY_HIGH 620

#define PLANET_NO_RACE (-1)            // raceLink of a catalogue planet that is no race's home
#define PLANET_HOME_MARK 1             // terraformCost of a race's home planet in the catalogue

#define PLANET_MAX_PER_SYSTEM 7        // a system is filled up to this many planets
#define PLANET_COUNT_MEAN 3.0f         // mean of the drawn planet count
#define PLANET_SPACE_CUT 4000          // a system's planets are cut once their space passes this
#define PLANET_FLOOR_UNINHABITED 800   // space a system is improved towards
#define PLANET_FLOOR_INHABITED 1300
#define PLANET_IMPROVE_PASSES 1000     // improvements of one system at most
#define PLANET_IMPROVE_TRIES 1000      // candidates of one improvement at most
#define PLANET_IMPROVE_NONE 1000000    // a planet of at least this much space is never improved
#define PLANET_EMPIRE_HOME_BONUS 5     // special bonus of an empire's home
#define PLANET_SPECIAL_BONUS_MAX 10
#define PLANET_FLAG_SPECIAL 0x800u     // system flag: the special bonus is non-zero

typedef struct Planet_t {
    char name[PLANET_NAME_SIZE];
    char animation[PLANET_ANIMATION_SIZE];   // animation name text
    int16_t raceLink;            // catalogue: home-planet key (PLANET_NO_RACE for none); system: the planet's position
    uint8_t sizeClass;           // 0 small, 1 medium, 2 large
    uint8_t pad57;
    uint16_t terraformCost;      // catalogue: 1 marks a home planet; system: points still needed, 0 habitable
    uint16_t terraformProgress;
    uint16_t reserved62;
    int16_t bonusB;              // bonus keys 0, 310 or 620
    int16_t bonusA;
    int32_t position;            // position of the planet in its system
    uint8_t climate;
    uint8_t atmosphere;
    uint16_t reserved74;
} Planet_t;
// The file image of a planet: 76 bytes, in a system's saved planets and in
// the catalogue alike.
#define PLANET_RECORD_SIZE 76
extern const FieldTable_t GPlanetTable;

// The cumulative climate table of the draws: bound[i] is the upper end of
// climate i's interval [bound[i - 1], bound[i]) (bound[-1] = 0); the gas
// giant has no interval of its own (bound[3] = bound[2]) and is drawn first
// with its own probability gasGiant.
typedef struct PlanetClimateTable_t {
    float bound[PLANET_CLIMATE_COUNT];
    float gasGiant;
} PlanetClimateTable_t;

// Generation step: gives every star system of the galaxy its planets (in
// system index order). Loads "environ.est" and "meplanet.bin" for the run and
// releases them after; the planet catalogue and the planet space table must
// be loaded, and the race records of the races with homes.
void PlanetsCreateAll(void);
// Generation step: the special bonus, the feature flags and the free space
// of every star system (in system index order).
void GalResourcesCreate(void);

// The pieces of PlanetsCreateAll, for tests and tools.

// Builds the climate table from the eight climate probabilities of
// "environ.est" (fatal "Climate probabilities add up to greater than 1!!!\n"
// when they add up to more than 1.01).
void PlanetClimateTableBuild(const float probabilities[PLANET_CLIMATE_COUNT], PlanetClimateTable_t *table);
// Draws a climate: 3 (gas giant), 0-7, or PLANET_CLIMATE_ANY when the second
// draw lies beyond the last bound.
int32_t DrawClimate(const PlanetClimateTable_t *table);
// Copies a random catalogue record of the climate (PLANET_CLIMATE_ANY: of
// the whole catalogue) into *out and finishes it (PlanetFinish). 0, with *out
// unchanged and nothing drawn, when the catalogue holds no such record.
int32_t DrawPlanet(int32_t climate, Planet_t *out);
// Draws candidates (climate, then planet) until one has a greater maximum
// population than *planet; that one replaces it, *total is corrected by the
// difference and one more climate is drawn. The candidate after the
// PLANET_IMPROVE_TRIES-th ends the attempt without a change. 1 when the
// planet was replaced.
int32_t PlanetImprove(const PlanetClimateTable_t *table, Planet_t *planet, int32_t *total);
// Makes the planets of one system in planets[0 .. count - 1] (room for
// PLANET_MAX_PER_SYSTEM records) and returns how many it keeps:
//   slots below `given` hold planets already and are only counted; slot
//   `terranSlot` (-1: none) takes a drawn terran planet without a climate
//   draw; every other slot a climate draw and a planet draw. The maximum
//   populations add up as the slots are made; once the total passes
//   PLANET_SPACE_CUT the list ends after that slot (when the terran slot is
//   lost so, the last kept slot takes a drawn terran planet instead) and
//   nothing more happens.
//   Then, while the total is below floor, drawn planets are appended up to
//   PLANET_MAX_PER_SYSTEM, and then (at most PLANET_IMPROVE_PASSES times) the
//   planet of least maximum population at or after slot keepFrom is improved.
int32_t PlanetsRandom(const PlanetClimateTable_t *table, Planet_t *planets, int32_t count, int32_t given,
                      int32_t terranSlot, int32_t keepFrom, int32_t floor);
// Orders a system's planets: climate 7 first, then every climate but 0, 3
// and 7, then climates 0 and 3, each group in its previous order; raceLink
// and position become the index.
void PlanetsOrder(Planet_t *planets, int32_t count);
