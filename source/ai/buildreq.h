// The AI's build-requirement database ("aibldreq.bin") and the ship sets.
//
// The database is a member of the resource archive read whole at start-up:
// an array of 24-byte little-endian records, one per structure the AI may
// build, telling how large and how full a system must be before the AI
// builds that structure there. Record count = file size / 24; trailing
// bytes are ignored. The economic evaluation reads it (AIEconEvalCanBuild).
//
// The ship sets are the fixed build lists of ship roles per empire and
// agenda, and one crisis set, that the AI's economy walks: from the first
// entry on its first pass, from the loop-start entry on every later one.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define BUILDREQ_FILE "aibldreq.bin"
#define BUILDREQ_RECORD_SIZE 24
// Offsets of the fields of a record.
#define BUILDREQ_OFFSET_STRUCTURE 0     // i16
#define BUILDREQ_OFFSET_MIN_POP 4       // u32
#define BUILDREQ_OFFSET_MIN_MAX_POP 8   // u32
#define BUILDREQ_OFFSET_MIN_FILL 16     // i32, percent
#define BUILDREQ_MAX_STRUCTURE 317
#define BUILDREQ_MAX_FILL 100

// One record as the AI reads it.
typedef struct BuildReqRecord_t {
    int16_t structureId;
    uint32_t minPopulation;     // population at least this
    uint32_t minMaxPopulation;  // maximum population at least this, and not 0
    int32_t minFillPercent;     // population / maximum population x 100 at least this
} BuildReqRecord_t;

// Reads the database from the resource archive; returns the record count.
// Asserts "buildReqDBMem is not NULL\n" when the database is held already
// without its loaded flag; returns at once when it is loaded. A member that
// cannot be read or is damaged is reported on the standard error with its
// name and the reason, and the database stays unloaded (0).
int32_t BuildReqDBLoad(const char *fileName);
// Frees the database when it is loaded (exit path).
void BuildReqDBFree(void);
// The number of records held (0 when not loaded).
int32_t BuildReqDBGetCount(void);
// 1 while loaded.
int32_t BuildReqDBIsLoaded(void);
// 1 and a copy of the first record (file order) for the structure, 0 when
// there is none. Asserts "buildReqDBMem is NULL\n" when not loaded.
int32_t BuildReqDBGet(int32_t structureId, BuildReqRecord_t *out);
// Checks a file image: 1 when it would load, else 0 with the reason in
// message (at least one record; every structure id 0 to 317; every fill
// percentage 0 to 100).
int32_t BuildReqDBCheckImage(const uint8_t *data, int32_t size, char *message, size_t messageSize);

// ---------------------------------------------------------------------------
// Ship sets

#define AI_SHIP_SET_ENTRIES 36
#define AI_SHIP_SET_AGENDAS 9
#define AI_SHIP_SET_END (-1)     // the role that ends a set shorter than 36
#define AI_MAX_ITERATIONS 1000

typedef struct AIShipSetEntry_t {
    int16_t role;        // ship role, AI_SHIP_SET_END after the last entry
    int16_t reserved;    // 0
    int32_t loopStart;   // 1 on the entry later passes resume from
} AIShipSetEntry_t;

typedef struct AIShipSet_t {
    AIShipSetEntry_t entries[AI_SHIP_SET_ENTRIES];
} AIShipSet_t;

// The set of an empire (0-4) and agenda (0-8); NULL outside those.
const AIShipSet_t *AIShipSetOf(int32_t empireId, int32_t agenda);
// The set every empire in a crisis uses.
const AIShipSet_t *AIShipSetCrisis(void);
// The entries before the first of role -1, at most 36.
int32_t AIShipSetCount(const AIShipSet_t *set);
// The index of the first entry whose loop-start flag is 1 (within the set's
// 36 entries), 0 when none.
int32_t AIShipSetLoopStart(const AIShipSet_t *set);
// The entry; asserts "itemNum < numItems" at or past the count.
AIShipSetEntry_t AIShipSetGetEntry(const AIShipSet_t *set, int32_t index);
