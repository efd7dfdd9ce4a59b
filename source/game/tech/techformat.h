// The layouts of the technology files of the resource archive, shared by the
// game's readers (source/game/tech/techdb.h) and the resource builder that
// writes them from data/tech.
//
// "techtree.tec"  77 TechTreeRecord_t, record index = field x 11 + level
// "techdesc.tec"  zero-terminated description texts, found by offset
// "tecfield.tec"  u16 count, then count TechField_t (41 bytes each, packed)
// "racetech.tec"  325 u32 file offsets, then the ResearchRecord_t they name:
//                 entries 0-24 empire e (0-4) at civilisation level l (0-4)
//                 = e x 5 + l; entries 25-324 minor race r (5-34) at tech
//                 level l (0-9) = 25 + (r - 5) x 10 + l
//
// All little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/empireids.h"
#include "source/util/fieldtab.h"

#define TECH_FIELD_COUNT 7           // fields 0-6; 6 is the combined field
#define TECH_POINT_FIELD_COUNT 6     // fields 0-5 gather research points
#define TECH_COMBINED_FIELD 6
#define TECH_LEVEL_COUNT 11          // levels 0-10 of the tree
#define TECH_MAX_LEVEL 10
#define TECH_RECORD_COUNT 77         // TECH_FIELD_COUNT x TECH_LEVEL_COUNT
#define TECH_NAME_SIZE 40
#define TECH_PICTURE_STEM_SIZE 13

#define TECH_FIELD_NAME_SIZE 40
#define TECH_FIELD_RECORD_SIZE 41
#define TECH_FIELD_COUNT_SIZE 2      // the u16 record count in front

#define RACETECH_ENTRY_COUNT 325
#define RACETECH_TABLE_SIZE (RACETECH_ENTRY_COUNT * 4)
#define RACETECH_EMPIRE_LEVELS 5     // civilisation levels 0-4
#define RACETECH_MINOR_LEVELS 10     // tech levels 0-9
#define RACETECH_MINOR_BASE 25       // the first minor race entry

#define TECH_SET_WORDS 12            // 384-bit structure sets
#define TECH_SET_BITS (TECH_SET_WORDS * 32)

static_assert(TECH_RECORD_COUNT == TECH_FIELD_COUNT * TECH_LEVEL_COUNT, "one record per field and level");

#pragma pack(push, 4)

// One technology of "techtree.tec".
typedef struct TechTreeRecord_t {
    char name[TECH_NAME_SIZE];                  // zero-terminated
    int16_t index;                              // its own index, 0-76
    char pictureStem[TECH_PICTURE_STEM_SIZE];   // the screens add "_60.tga" and the like
    uint8_t techField;                          // 0-6
    uint8_t techLevel;                          // 0-10
    uint8_t pad[3];
    uint32_t cost;                              // research points to reach this level
    uint32_t description;                       // copies hold descOffset here (TechTreeRecordDescription)
    uint32_t descOffset;                        // the description's offset in "techdesc.tec"
} TechTreeRecord_t;

// One name of "tecfield.tec": a tech field (ids 0-6) or one of the areas a
// field shows itself in.
typedef struct TechField_t {
    char name[TECH_FIELD_NAME_SIZE];            // zero-terminated
    uint8_t id;
} TechField_t;

// One entry of the technology name hash.
typedef struct TechHashEntry_t {
    char name[TECH_NAME_SIZE];                  // techs upper-cased, structures as stored
    int16_t kind;                               // TECH_HASH_KIND_...
    int16_t index;                              // tech index 0-76 or structure id 0-317
    int32_t descOffset;                         // in "techdesc.tec" (tech) or "edifdesc.bst" (structure)
} TechHashEntry_t;

#pragma pack(pop)

#define TECH_HASH_KIND_TECH 0
#define TECH_HASH_KIND_STRUCTURE 1

// The state of one research field within a ResearchRecord_t; its 8-byte
// image is GResearchFieldEntryTable's.
typedef struct ResearchFieldEntry_t {
    uint16_t level;
    uint16_t reserved;                          // copied as stored
    uint32_t points;                            // accumulated research points
} ResearchFieldEntry_t;

// A race's research state: a start record of "racetech.tec", and the record
// the research module keeps for every race in the game. Its 108-byte image,
// the same in "racetech.tec" and in the block "techinfo", is
// GResearchRecordTable's (defined beside the research module: the resource
// builder, which links no model, writes its start records itself).
typedef struct ResearchRecord_t {
    uint16_t raceId;
    uint16_t reserved;                          // copied as stored
    ResearchFieldEntry_t fields[TECH_FIELD_COUNT];
    uint32_t structures[TECH_SET_WORDS];        // available structures, bit n = structure id n
} ResearchRecord_t;

#define RESEARCH_FIELD_ENTRY_FILE_SIZE 8
#define RESEARCH_RECORD_FILE_SIZE 108
extern const FieldTable_t GResearchFieldEntryTable;
extern const FieldTable_t GResearchRecordTable;

static_assert(sizeof(TechTreeRecord_t) == 72, "TechTreeRecord_t is 72 bytes");
static_assert(offsetof(TechTreeRecord_t, name) == 0, "name");
static_assert(offsetof(TechTreeRecord_t, index) == 40, "index");
static_assert(offsetof(TechTreeRecord_t, pictureStem) == 42, "pictureStem");
static_assert(offsetof(TechTreeRecord_t, techField) == 55, "techField");
static_assert(offsetof(TechTreeRecord_t, techLevel) == 56, "techLevel");
static_assert(offsetof(TechTreeRecord_t, cost) == 60, "cost");
static_assert(offsetof(TechTreeRecord_t, description) == 64, "description");
static_assert(offsetof(TechTreeRecord_t, descOffset) == 68, "descOffset");

static_assert(sizeof(TechField_t) == TECH_FIELD_RECORD_SIZE, "TechField_t is 41 bytes");
static_assert(offsetof(TechField_t, id) == 40, "id");

static_assert(sizeof(TechHashEntry_t) == 48, "TechHashEntry_t is 48 bytes");
static_assert(offsetof(TechHashEntry_t, kind) == 40, "kind");
static_assert(offsetof(TechHashEntry_t, index) == 42, "index");
static_assert(offsetof(TechHashEntry_t, descOffset) == 44, "descOffset");

// The "racetech.tec" entry of a race at a level, -1 outside the table.
static inline int32_t RaceTechEntryIndex(int32_t race, int32_t level)
{
    if (race < 0 || race >= RACE_MAX || level < 0)
        return -1;
    if (race < RACE_MINOR_FIRST)
        return level < RACETECH_EMPIRE_LEVELS ? race * RACETECH_EMPIRE_LEVELS + level : -1;
    return level < RACETECH_MINOR_LEVELS
               ? RACETECH_MINOR_BASE + (race - RACE_MINOR_FIRST) * RACETECH_MINOR_LEVELS + level
               : -1;
}
