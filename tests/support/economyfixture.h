// Structure databases for the economy and research tests: records written
// out whole from a short list (the layout of
// source/game/building/edifformat.h), so that a test names exactly the
// benefit, energy upkeep, jobs and per-owner values its case works with.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "source/game/building/edifformat.h"

// One structure of a fixture database; what is not given is 0 (no space, no
// upkeep, no jobs), of build type 34, in field 0 at level 0, every race's.
struct EconFixtureStructure {
    uint16_t id = 0;
    uint8_t benefitType = 0;
    int16_t value = 0;            // for every owner, unless values is given
    std::vector<int16_t> values;  // ownerValue[0..5]
    uint16_t energyCost = 0;
    uint16_t maintenance = 0;
    uint16_t jobSlots = 0;
    uint8_t buildType = 34;
    uint8_t techField = 0;
    uint8_t techLevel = 0;
    uint16_t buildCost = 10;
    uint8_t excludedEmpires = 0;  // bit e: empire e may not build it
};

// A structure of the benefit type worth value to every owner.
EconFixtureStructure EconStructure(uint16_t id, uint8_t benefitType, int16_t value, uint16_t energyCost = 0,
                                   uint16_t maintenance = 0, uint16_t jobSlots = 0);

// The 176-byte record of a fixture structure.
StructureDef_t EconFixtureRecord(const EconFixtureStructure &s);
// "edifice.bst" of the structures, their records in field and level order.
std::vector<uint8_t> EconFixtureEdifice(const std::vector<EconFixtureStructure> &list);
// The planet space table of the database: one kind of planet (climate 0,
// size 0) with room for 1,000 people, so a system living on one keeps its
// population through a turn.
#define ECON_FIXTURE_ROOMY_CLIMATE 0
#define ECON_FIXTURE_ROOMY_SIZE 0
#define ECON_FIXTURE_ROOMY_SPACE 1000
std::vector<uint8_t> EconFixtureSpaceTable(void);
// Writes an archive of that database (with an empty "edifdesc.bst") and the
// planet space table into the work folder, opens it as the resource archive and
// loads the structure database; fails the running test when it cannot.
void EconFixtureOpenDatabase(const std::vector<EconFixtureStructure> &list);
// Frees the structure database and closes the archive.
void EconFixtureCloseDatabase(void);
