// The small questions that the turn steps, the battles, the screens and the
// computer players ask of a star system: the space, population and bonuses
// its planets allow, which planets can still be terraformed or settled, what
// its defence and scanner structures give, where it lies on the sector grid
// and how far apart two sectors are, which worker structure of a family a
// race may build, and how many turns its current build still needs.
//
// Systems are named by id (GGalaxy.systems). "First" structure means first
// in the structure table's order (see solarsys.h). The planet space of a
// system (SolarGetPlanetSpace) is in solarsys.h.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/building/edifformat.h"
#include "source/universe/galaxy.h"
#include "source/universe/planets.h"
#include "source/universe/solarsys.h"

#define SOLAR_CLIMATE_GAS_GIANT 3     // never settled
#define SOLAR_BONUS_KEY_STEP 310
#define SOLAR_BONUS_KEY_MAX 620
#define SOLAR_DEFENSE_BATTERY_ID 5    // the structure whose powered count SolarGetPoweredDefenseCount gives
#define SOLAR_RACE_STRUCTURE_12 12
#define SOLAR_BUILD_STRUCTURE 1
#define SOLAR_BUILD_UPGRADE 2

// SolarGetCurrentBuildInfo states (turns left are 1 or more).
#define SOLAR_BUILD_INFO_QUEUE_FLAGGED (-1)  // a player-run system whose queue is flagged
#define SOLAR_BUILD_INFO_NO_INDUSTRY (-2)
#define SOLAR_BUILD_INFO_UNPOWERED_YARD (-3)
#define SOLAR_BUILD_INFO_SHIP_LIMIT (-4)     // the owner's shipyard slots are taken
#define SOLAR_BUILD_INFO_NO_YARD (-5)


// Planets and space.

// SolarGetPlanetSpace / 10.
uint32_t SolarGetMaxPopulation(int16_t systemId);
// The sum, over the planets whose terraforming progress has reached their
// requirement, of their habitability for the inhabitants' race.
double SolarCalcHabitableCapacity(int16_t systemId);
// The planet bonus of a planet (*value) and what it raises (*kind: 1 food
// for climates 4, 5 and 6, else 0 energy). Nothing is written for a planet
// the system does not have.
void SolarGetPlanetBonus(int16_t systemId, int32_t planetIndex, int32_t *value, int32_t *kind);
// 1 when the system has a special bonus or any planet a positive bonus.
int32_t SolarHasPlanetBonus(int16_t systemId);
// The first planet needing no terraforming and having none done, else NULL.
Planet_t *SolarFindHabitablePlanet(int16_t systemId);
// 1 when the planet exists and still needs terraforming ("planetId >= 0").
int32_t SolarPlanetNeedsTerraform(int16_t systemId, int32_t planetId);
// 1 when any planet still needs terraforming.
int32_t SolarHasTerraformablePlanet(int16_t systemId);
// 1 when the system has planets, no inhabitants and a habitable planet that
// is not a gas giant.
int32_t SolarIsColonizable(int16_t systemId);
// Adds terraforming points to a planet; reaching the requirement makes the
// planet habitable (requirement and progress 0) and, in an empire's system,
// recomputes the free space.
void SolarAdvanceTerraform(int16_t systemId, int32_t planetId, int32_t points);
// Gives the planet a new climate: its second bonus key (bonusA) moves up
// (raise non-zero, at most 620) or down (at least 0) by the amount, and its
// animation name is set from the format with 's', 'm' or 'l' by size class.
// The climates with a picture of their own (0, 1, 2, 4, 5, 6, 7) use 310
// and their own name; any other climate the caller's amount and format (a
// NULL format keeps the name).
void SolarChangePlanetClimate(Planet_t *planet, int32_t climate, int32_t raise, int32_t amount,
                              const char *nameFormat);

// Structures of a kind.

int32_t SolarHasShipyard(int16_t systemId);
// The shipyard's table entry, NULL when there is none.
SolarStructure_t *SolarFindShipyard(int16_t systemId);
// The owner's scanner range; 0 without a scanner, for a scanner with an
// upkeep that is not powered, and for a system no empire owns.
int32_t SolarGetScannerRange(int16_t systemId);
int32_t SolarGetGroundDefenseRating(int16_t systemId);
int32_t SolarCountGroundDefenseStructures(int16_t systemId);
int32_t SolarGetOrbitalDefenseRating(int16_t systemId);
// The powered count of the defence batteries (pending order first).
int32_t SolarGetPoweredDefenseCount(int16_t systemId);
int32_t SolarGetShipyardEnergyUse(int16_t systemId);
int32_t SolarIsBuildingShip(int16_t systemId);
// The strength of the system's ground forces; -1 for a system with neither
// an empire owner nor minor-race inhabitants.
int32_t SolarGetGroundForceStrength(int16_t systemId);
// An attack on the power grid: a share of 20-66 percent (one draw) of every
// energy plant entry, at most one per entry, and one of every structure of
// benefit type 38 are removed. Returns how many structures went.
int32_t SolarDamageEnergyStructures(int16_t systemId);
// A copy of the first structure record of the worker family (tried in empire
// order) that the race is not excluded from: 1, else 0.
int32_t SolarGetRaceFarmStructure(int32_t raceId, StructureDef_t *out);
int32_t SolarGetRaceFactoryStructure(int32_t raceId, StructureDef_t *out);
int32_t SolarGetRacePowerStructure(int32_t raceId, StructureDef_t *out);
int32_t SolarGetRaceIntelStructure(int32_t raceId, StructureDef_t *out);
int32_t SolarGetRaceResearchStructure(int32_t raceId, StructureDef_t *out);
int32_t SolarGetRaceStructure12(int32_t raceId, StructureDef_t *out);

// Positions.

// row = mapY / 5, col = mapX / 5.
void SolarGetSectorPos(int16_t systemId, SectorPos_t *out);
// max(|drow|, |dcol|) + half of min(|drow|, |dcol|), truncated.
int32_t SolarSectorDistance(int32_t row1, int32_t col1, int32_t row2, int32_t col2);

// Empire lookups.

// The first system of the empire's provinces, -1 when it has none.
int16_t SolarFirstSystemOfEmpire(int32_t empireId);
// A system of the empire picked by the presentation generator (pictures
// only), -1 when it has none.
int16_t SolarRandomSystemOfEmpire(int32_t empireId);
// When the system is the empire's home, its first province becomes the home
// (unchanged with no provinces). Returns the home system.
int16_t SolarReassignHomeSystem(int32_t empireId, int16_t systemId);

// Build information for the screens.

// The short text of an upgrade to this structure.
void SolarFormatUpgradeText(const StructureDef_t *def, char *text, size_t size);
// The turns the current build still needs (1 or more), a
// SOLAR_BUILD_INFO_... state, or 0 for a credits build; *name gets the
// build's name ("" when it has none).
int16_t SolarGetCurrentBuildInfo(int16_t systemId, char *name, size_t size);
