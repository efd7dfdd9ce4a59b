// The files of the structure database as the resource builder writes them
// and the game reads them: "edifice.bst" (the structure records with their
// views), "edifdesc.bst" (the description texts), "edifbnft.bst" (the names
// of the benefit types) and the build sets "bldset1.bin" to "bldset5.bin".
// Little-endian throughout. Shared by the loader (source/game/building) and
// the compiler (tools/resbuild/edifcompile).
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/raceset.h"
#include "source/game/empireids.h"

#define MAX_STRUCTURE_ID 317           // structure ids are 0 to 317
#define STRUCTURE_ID_COUNT 318
#define STRUCTURE_ID_NONE 0x7FFF       // "no structure" (replaces, tracks, family lookups)
#define STRUCTURE_FIELD_COUNT 7        // tech fields 0 to 6
#define STRUCTURE_LEVEL_COUNT 11       // tech levels 0 to 10
#define STRUCTURE_BENEFIT_COUNT 45     // benefit types 0 to 44
#define STRUCTURE_SET_WORDS 12         // a 384-bit structure set: bit n = structure id n

// Fixed benefit types (the economy gives every type its effect).
#define SB_FOOD_INCREMENTAL 0
#define SB_ENERGY_INCREMENTAL 2
#define SB_GEN_RESEARCH_INCREMENTAL 7
#define SB_INTEL_STRENGTH_INCREMENTAL 10
#define SB_INDUSTRY_INCREMENTAL 13
#define SB_TRAINING 16                 // a powered one gives new ships experience
#define SB_GROUND_DEFENSE 17
#define SB_SHIPYARD 18
#define SB_ORBITAL_DEFENSE 19
#define SB_SCANNER 29
#define SB_SHIPYARD_SLOTS 31
#define SB_TRADE_ROUTES 33
#define SB_UNREST_MEASURE 36
#define SB_SHIPBUILDING_RATE 43

// Build limit kinds (`limitKind`).
#define STRUCTURE_LIMIT_NONE 0
#define STRUCTURE_LIMIT_SYSTEM 1       // a build-set entry builds at most one
#define STRUCTURE_LIMIT_EMPIRE 2       // an empire's unique structure

// Build types (`buildType`): five families of one value per empire and a
// shared value, the special group and the "listed as itself" value.
#define BUILD_TYPE_FARM_SHARED 5       // farms 0-4, field 0
#define BUILD_TYPE_FACTORY_SHARED 11   // factories 6-10, field 2
#define BUILD_TYPE_POWER_SHARED 17     // power plants 12-16, field 3
#define BUILD_TYPE_INTEL_SHARED 23     // intelligence 18-22, field 6
#define BUILD_TYPE_RESEARCH_SHARED 29  // research 24-28, field 6
#define BUILD_TYPE_SPECIAL 30          // the scanner group, field 1
#define BUILD_TYPE_SELF 34             // listed as itself, never as a family member

// No condition in `membership` and `requiredResource`.
#define STRUCTURE_MEMBERSHIP_ANY 9
#define STRUCTURE_RESOURCE_ANY 8

#pragma pack(push, 4)

// One structure definition, the 176-byte record of "edifice.bst".
typedef struct StructureDef_t {
    char name[40];              // zero-terminated
    char altName[40];           // second (plural) text, zero-terminated
    uint16_t id;
    int16_t replaces;           // the structure this one replaces, 0x7FFF none
    uint32_t description;       // in memory: the description's offset in "edifdesc.bst" (see EdificeDescription)
    char pictureStem[13];       // picture name stem, zero-terminated
    uint8_t techField;          // 0 to 6
    uint8_t techLevel;          // 0 to 10
    uint8_t excludedEmpires;    // bit e: empire e may not build it
    RaceSet races;              // the races the structure belongs to
    uint8_t membership;         // political status needed (9: none)
    uint8_t requiredResource;   // system flag bit needed (8: none)
    uint8_t benefitType;        // 0 to 44
    uint8_t limitKind;          // 0 ordinary, 1 one per system, 2 one per empire
    uint8_t buildType;
    uint8_t category;           // 0 to 4 (4: listed apart by the energy panel)
    uint8_t pad118[2];
    uint16_t buildCost;
    uint16_t space;
    uint16_t energyCost;
    uint16_t maintenance;
    uint16_t jobSlots;
    int16_t displayValue;
    uint8_t pad132[2];
    int16_t ownerValue[6];      // benefit amount for empires 0-4, entry 5 for any other owner
    uint8_t pad146[26];
    uint32_t descOffset;        // offset of the description text in "edifdesc.bst"
} StructureDef_t;

// One entry of a build set file.
typedef struct BuildSetEntry_t {
    int16_t race;
    int16_t structureId;
    int16_t count;              // 0 builds nothing
    int16_t reserved;
} BuildSetEntry_t;

#pragma pack(pop)

static_assert(sizeof(StructureDef_t) == 176, "StructureDef_t is 176 bytes");
static_assert(offsetof(StructureDef_t, altName) == 40);
static_assert(offsetof(StructureDef_t, id) == 80);
static_assert(offsetof(StructureDef_t, replaces) == 82);
static_assert(offsetof(StructureDef_t, description) == 84);
static_assert(offsetof(StructureDef_t, pictureStem) == 88);
static_assert(offsetof(StructureDef_t, techField) == 101);
static_assert(offsetof(StructureDef_t, techLevel) == 102);
static_assert(offsetof(StructureDef_t, excludedEmpires) == 103);
static_assert(offsetof(StructureDef_t, races) == 104);
static_assert(offsetof(StructureDef_t, membership) == 112);
static_assert(offsetof(StructureDef_t, requiredResource) == 113);
static_assert(offsetof(StructureDef_t, benefitType) == 114);
static_assert(offsetof(StructureDef_t, limitKind) == 115);
static_assert(offsetof(StructureDef_t, buildType) == 116);
static_assert(offsetof(StructureDef_t, category) == 117);
static_assert(offsetof(StructureDef_t, buildCost) == 120);
static_assert(offsetof(StructureDef_t, space) == 122);
static_assert(offsetof(StructureDef_t, energyCost) == 124);
static_assert(offsetof(StructureDef_t, maintenance) == 126);
static_assert(offsetof(StructureDef_t, jobSlots) == 128);
static_assert(offsetof(StructureDef_t, displayValue) == 130);
static_assert(offsetof(StructureDef_t, ownerValue) == 134);
static_assert(offsetof(StructureDef_t, descOffset) == 172);
static_assert(sizeof(BuildSetEntry_t) == 8, "BuildSetEntry_t is 8 bytes");

// "edifice.bst" layout.
#define EDIF_ID_TABLE_OFFSET 4         // u32: file offset of the id table
#define EDIF_FIELD_COUNTS 8            // u16[7]: records per field
#define EDIF_LEVEL_BLOCKS 68           // 68-byte block per field: u16[11] records per level
#define EDIF_LEVEL_BLOCK_SIZE 68
#define EDIF_KEEP_SETS 500             // five 48-byte sets, one per empire
#define EDIF_KEEP_SET_SIZE 48
#define EDIF_RECORDS 740               // the records, field by field, level by level
#define EDIF_RECORD_SIZE 176
// The last field's block is cut short by the keep sets: only its counts are read.
static_assert(EDIF_LEVEL_BLOCKS + (STRUCTURE_FIELD_COUNT - 1) * EDIF_LEVEL_BLOCK_SIZE + 2 * STRUCTURE_LEVEL_COUNT <= EDIF_KEEP_SETS);
static_assert(EDIF_KEEP_SETS + MAX_EMPIRES * EDIF_KEEP_SET_SIZE == EDIF_RECORDS);
static_assert(EDIF_KEEP_SET_SIZE == STRUCTURE_SET_WORDS * 4);

// "edifbnft.bst": u32 offset of a table of 45 u32 name offsets.
#define EDIF_BENEFIT_TABLE_POINTER 0

// Build sets: one file per starting civilisation level 1 to 5.
#define BUILD_SET_COUNT 5
#define BUILD_SET_ENTRY_SIZE 8

// The ids that the game's rules single out.
#define STRUCTURE_ID_GARRISON 2            // given to grown minor-race worlds, powered
#define STRUCTURE_ID_DEFENSE_BATTERY 5     // the system's orbital batteries
#define STRUCTURE_ID_FLEET_COMMAND 6       // shipyard slots, ensured at every starting system
#define STRUCTURE_ID_MINOR_SHIPYARD 15     // the default shipyard of non-empire races
#define STRUCTURE_ID_PLANETARY_SHIELD 20   // the shield of grown minor-race worlds
#define STRUCTURE_ID_SHIPBUILDING_RATE 38  // the Ascendancy's shipbuilding boost
#define STRUCTURE_ID_MINOR_FARM 144        // fallback farm of minor-race worlds

// Per empire 0 to 4: its basic shipyard and its unrest measure.
static const uint16_t EDIF_EMPIRE_SHIPYARD[MAX_EMPIRES] = {21, 54, 52, 55, 87};
static const uint16_t EDIF_EMPIRE_UNREST[MAX_EMPIRES] = {27, 39, 33, 44, 51};
// Training grounds whose experience cap is raised.
static const uint16_t EDIF_ELITE_TRAINING[3] = {43, 57, 85};
// The scanner group (build type 30), in upgrade order.
static const uint16_t EDIF_SCANNER_GROUP[4] = {12, 13, 24, 14};

// The worker tracks: the first id of track k (k = the empire) of each family;
// a track is 9 consecutive ids (levels 0 to 8).
#define EDIF_TRACK_LENGTH 9
#define EDIF_TRACK_STRIDE 46               // the five empires' blocks lie 46 ids apart
#define EDIF_FACTORY_TRACK_0 88            // build types 6-10, field 2, industry
#define EDIF_FARM_TRACK_0 98               // build types 0-4, field 0, food
#define EDIF_INTEL_TRACK_0 107             // build types 18-22, field 6, intelligence
#define EDIF_POWER_TRACK_0 116             // build types 12-16, field 3, energy
#define EDIF_RESEARCH_TRACK_0 125          // build types 24-28, field 6, research
