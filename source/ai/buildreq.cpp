// The AI's build-requirement database and the ship sets.
#include "source/ai/buildreq.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/system/memory.h"

// Holds two independent sets of AI build data. The first is a block of packed requirement records,
// checked and copied from the archive once, then searched by structure number; its three static
// variables change together, in BuildReqDBLoad and BuildReqDBFree. The second is a constant table
// of ship sets, written as short strings and parsed at compile time, with nine agendas for each of
// five empires and a crisis set at the end. Callers pick a set, then ask for its length, its
// resume point or a single entry.
static uint8_t *_buildReqDBMem = NULL;
static int32_t _buildReqCount = 0;
static int32_t _buildReqLoaded = 0;

int32_t BuildReqDBCheckImage(const uint8_t *data, int32_t size, char *message, size_t messageSize)
{
    // Whole records are counted by integer division, so leftover bytes at the end are ignored, and
    // a size below one record gives 0 and is refused.
    const int32_t count = size / BUILDREQ_RECORD_SIZE;
    if (data == NULL || count <= 0) {
        std::snprintf(message, messageSize, "%d bytes hold no record of %d bytes", (int)size,
                      BUILDREQ_RECORD_SIZE);
        return 0;
    }
    for (int32_t n = 0; n < count; n++) {
        const uint8_t *record = data + (size_t)n * BUILDREQ_RECORD_SIZE;
        // Read as signed, so a stored 0xFFFF becomes -1 and fails the range test below.
        const int16_t id = (int16_t)LeRead16(record + BUILDREQ_OFFSET_STRUCTURE);
        const int32_t fill = LeReadI32(record + BUILDREQ_OFFSET_MIN_FILL);
        if (id < 0 || id > BUILDREQ_MAX_STRUCTURE) {
            std::snprintf(message, messageSize, "record %d names structure %d (structures are 0 to %d)", (int)n,
                          (int)id, BUILDREQ_MAX_STRUCTURE);
            return 0;
        }
        if (fill < 0 || fill > BUILDREQ_MAX_FILL) {
            std::snprintf(message, messageSize, "record %d asks a fill of %d percent (0 to %d)", (int)n, (int)fill,
                          BUILDREQ_MAX_FILL);
            return 0;
        }
    }
    return 1;
}

int32_t BuildReqDBLoad(const char *fileName)
{
    // Once loaded, further calls return the existing count without looking at fileName.
    // BuildReqDBFree has to come first to load another file.
    if (_buildReqLoaded)
        return _buildReqCount;
    if (!GASSERT_MSG(_buildReqDBMem == NULL, "buildReqDBMem is not NULL\n"))
        return 0;
    void *buffer = NULL;
    int32_t size = 0;
    const int result = UnzipLoadFile(fileName, &buffer, &size);
    if (result != UNZIP_OK || buffer == NULL) {
        // A failed load leaves the loaded flag clear, so BuildReqDBGetCount gives 0 and a later
        // call may try again.
        std::fprintf(stderr, "BuildReqDBLoad: %s: %s; the AI builds without its requirements\n", fileName,
                     DbFileLoadReason(result));
        return 0;
    }
    char message[128];
    if (!BuildReqDBCheckImage((const uint8_t *)buffer, size, message, sizeof(message))) {
        UnzipFreeFile(buffer);
        std::fprintf(stderr, "BuildReqDBLoad: %s: %s; the AI builds without its requirements\n", fileName, message);
        return 0;
    }
    const int32_t count = size / BUILDREQ_RECORD_SIZE;
    // The records move into a block of their own, so the archive buffer can be released on success
    // as well as on failure.
    uint8_t *mem = (uint8_t *)MemoryAllocDB((size_t)count * BUILDREQ_RECORD_SIZE);
    if (!GASSERT(mem != NULL)) {
        UnzipFreeFile(buffer);
        return 0;
    }
    std::memcpy(mem, buffer, (size_t)count * BUILDREQ_RECORD_SIZE);
    UnzipFreeFile(buffer);
    // The shared state is set only after the last step that can fail, so a count or flag is not
    // left standing without its block.
    _buildReqDBMem = mem;
    _buildReqCount = count;
    _buildReqLoaded = 1;
    return count;
}

// Does nothing when no database is loaded, so a repeated call is harmless. Clearing the pointer
// matters because BuildReqDBLoad asserts that it is NULL.
void BuildReqDBFree(void)
{
    if (!_buildReqLoaded)
        return;
    MemoryFree(_buildReqDBMem);
    _buildReqDBMem = NULL;
    _buildReqCount = 0;
    _buildReqLoaded = 0;
}

int32_t BuildReqDBGetCount(void) { return _buildReqLoaded ? _buildReqCount : 0; }

int32_t BuildReqDBIsLoaded(void) { return _buildReqLoaded; }

// Searches from the front, and the first record with the number wins. Returns 1 when found; out
// may be NULL to ask merely whether a requirement exists, and it stays untouched when the result
// is 0.
int32_t BuildReqDBGet(int32_t structureId, BuildReqRecord_t *out)
{
    // Asking before a successful load trips this assertion, so callers can test BuildReqDBIsLoaded
    // first.
    if (!GASSERT_MSG(_buildReqDBMem != NULL, "buildReqDBMem is NULL\n"))
        return 0;
    for (int32_t n = 0; n < _buildReqCount; n++) {
        const uint8_t *record = _buildReqDBMem + (size_t)n * BUILDREQ_RECORD_SIZE;
        const int16_t id = (int16_t)LeRead16(record + BUILDREQ_OFFSET_STRUCTURE);
        if (id != structureId)
            continue;
        if (out != NULL) {
            // The block keeps the packed file layout, so the fields are decoded from little-endian
            // bytes on each lookup.
            out->structureId = id;
            out->minPopulation = LeRead32(record + BUILDREQ_OFFSET_MIN_POP);
            out->minMaxPopulation = LeRead32(record + BUILDREQ_OFFSET_MIN_MAX_POP);
            out->minFillPercent = LeReadI32(record + BUILDREQ_OFFSET_MIN_FILL);
        }
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Ship sets
//
// Each set is written as its roles in order; "L" before a role marks the
// entry later passes resume from. Roles: 0 scout, 1 raider, 2 war,
// 3 artillery, 4 command, 5 colony, 9 transport.

static constexpr AIShipSet_t _AIShipSetMake(const char *text)
{
    AIShipSet_t set{};
    // Slots are marked as ended before parsing, so a short set is terminated wherever its text
    // stops. A set that fills the array has no end mark, which is why the readers below also test
    // the index.
    for (int32_t n = 0; n < AI_SHIP_SET_ENTRIES; n++)
        set.entries[n] = AIShipSetEntry_t{AI_SHIP_SET_END, 0, 0};
    int32_t count = 0;
    int32_t loop = 0;
    // "5 L2 9" becomes roles 5, 2 and 9, with the mark on the 2. Spaces match neither branch and
    // are skipped, and digits beyond the array's capacity are dropped.
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == 'L') {
            loop = 1;
        } else if (*p >= '0' && *p <= '9' && count < AI_SHIP_SET_ENTRIES) {
            set.entries[count++] = AIShipSetEntry_t{(int16_t)(*p - '0'), 0, loop};
            // Cleared at once, so an L marks just the entry that follows it.
            loop = 0;
        }
    }
    return set;
}

// The order of the lines is the lookup key: empire first, then agenda, so empire 2 with agenda 4
// is entry 2 x 9 + 4 = 22. Inserting or moving a line shifts the sets behind it to other agendas.
static constexpr AIShipSet_t _AIShipSets[5 * AI_SHIP_SET_AGENDAS + 1] = {
    // Empire 0, agendas 0 to 8.
    _AIShipSetMake("0 5 9 1 9 1 5 9 L4 9 2 1 3 9 4 1 2 0 3 4 9 2 1"),
    _AIShipSetMake("0 5 9 5 9 0 5 9 1 5 9 1 L2 1 4 0 3 4 1 2 4 9 1 3 4 9"),
    _AIShipSetMake("0 5 9 1 9 2 1 5 L4 9 1 3 2 4 9 3 2 4 9 3 2 9 1 4 2 9 4 3"),
    _AIShipSetMake("0 5 9 1 9 1 L4 2 9 4 3 9 1 4 9 2 4 3 9"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 4 2 9 2 4 9 1 3 2 1 2 9 2 4 9 3 2 0 2 9 2"),
    _AIShipSetMake("0 5 9 1 9 1 2 L1 4 9 1 2 1 9 2 1 3 0 2 1 9 1"),
    _AIShipSetMake("0 1 9 1 5 L9 4 1 2 9 4 9 3 1 4 9 0 3 2 9 1 4 2"),
    _AIShipSetMake("0 1 9 1 5 9 L2 1 9 4 2 9 1 4 0 3 9 2 1 4 2 9"),
    _AIShipSetMake("0 1 1 9 L2 4 9 2 9 3 1 2 9 2 4 9 2 1"),
    // Empire 1.
    _AIShipSetMake("0 5 9 1 9 1 5 9 L4 9 2 1 3 4 2 0 4 9 2 1"),
    _AIShipSetMake("0 5 9 5 9 0 5 9 1 5 9 L4 1 2 0 3 4 9 1 2 0 4 1 9"),
    _AIShipSetMake("0 5 9 1 9 2 5 L4 9 1 3 2 4 0 9 2 4 9 3 2 9 1 4 9"),
    _AIShipSetMake("0 5 9 1 9 1 9 L4 2 9 4 3 2 9 1 4 0 2 9 4 3 9"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 4 2 9 4 1 3 9 2 0 2 9 2 1 4 9 3 2 0 9 2"),
    _AIShipSetMake("0 5 1 9 2 9 1 L2 4 9 2 1 3 2 9 0 2 4 3 1 2 9"),
    _AIShipSetMake("0 1 9 4 5 L9 1 2 9 3 4 9 1 2 4 9 3 0 2 1 9 4 3 2"),
    _AIShipSetMake("0 1 9 1 5 9 L2 1 9 4 2 3 0 9 2 1 4 9 2 3 0 9 2"),
    _AIShipSetMake("0 1 1 9 L2 4 2 9 3 1 2 9 2 1 3 4 9 2 1"),
    // Empire 2.
    _AIShipSetMake("0 5 1 9 1 9 1 5 L2 1 9 1 0 1 3 1 2 1 4 1 2 1 0 3 1 9 1"),
    _AIShipSetMake("0 5 5 9 9 1 0 5 9 1 2 5 1 L9 2 1 3 1 0 1 2 9 3 1 9 1 4 1 0 1 3 1 2 1 9 1"),
    _AIShipSetMake("0 5 1 9 1 9 1 2 5 3 L2 9 1 3 1 0 4 1 3 9 2 1 4 1 3 1"),
    _AIShipSetMake("0 5 9 1 9 3 1 9 5 2 9 L3 1 4 9 2 1 3 9 4 0 2 3 9 4 2 1 3 9"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 1 2 9 3 1 2 9 1 2 4 9 3 2 1 9 2 1 2 0 2 9 2 1"),
    _AIShipSetMake("0 5 9 1 9 1 L1 3 9 1 1 0 1 4 1 2 9 1 1 3 1 9 1 1"),
    _AIShipSetMake("0 1 9 1 5 L9 3 1 0 9 4 1 3 9 1 2 9 3 1 4 9 0 1 3 1"),
    _AIShipSetMake("0 1 9 5 L2 1 9 1 4 1 9 2 1 9 0 3 1 9 2 1 1 9 3 1"),
    _AIShipSetMake("0 1 9 1 9 L2 9 1 3 1 2 9 1 4 1 3 1 0 1 2 1 9 1 3 1 0 1"),
    // Empire 3.
    _AIShipSetMake("0 5 9 1 9 1 0 5 L2 1 9 0 4 1 3 1 2 0 1 9 1 2 1 4 1 0 3 1 2 9 1"),
    _AIShipSetMake("0 5 5 9 9 0 5 9 1 2 5 1 9 L2 1 0 1 4 1 0 9 1 3 1 2 9 1"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 1 2 9 4 3 9 1 2 9 4 3 9 0 2 1 4 2 3 9 2 1"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 1 4 9 2 3 2 9 1 4 0 2 3 9 2 1 4 2 9 3"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 1 2 9 2 1 9 2 1 9 2 4 9 3 2 1 2 1 2 0 2 9 2 1"),
    _AIShipSetMake("0 5 9 1 0 9 1 L1 2 1 9 1 0 1 4 1 9 3 1 0 2 1 9 1 0 1"),
    _AIShipSetMake("0 1 9 1 5 0 9 L2 1 4 9 1 3 0 9 2 1 4 9 0 3 1 9 2 1"),
    _AIShipSetMake("0 1 9 1 5 9 0 L2 1 4 9 1 2 9 0 3 1 9 2 1 9 1 0 2 1"),
    _AIShipSetMake("0 1 1 9 L2 1 9 2 1 0 9 2 1 4 9 1 0 2 1 3 9 1 2 1 9 0 2 1"),
    // Empire 4.
    _AIShipSetMake("0 5 9 1 9 1 0 5 L2 1 9 0 3 1 4 2 0 9 3 1 2 4 1 2 3 9 1"),
    _AIShipSetMake("0 5 5 9 9 0 5 9 1 2 5 1 9 L2 0 3 1 4 0 1 2 9 1 3 9 1"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 3 4 2 1 9 2 4 9 3 0 2 1 4 2 3 9 2 3"),
    _AIShipSetMake("0 5 9 1 9 2 1 5 3 L4 9 2 3 4 9 2 0 3 9 4 1 2 9 4 3 4 3"),
    _AIShipSetMake("0 5 9 1 9 1 5 L2 9 1 2 3 1 9 2 4 1 2 9 2 1 2 3 1 9 2 0 2 4 2 1"),
    _AIShipSetMake("0 5 9 1 0 9 1 L2 9 1 0 3 4 1 9 2 1 0 3 1 9 2 1 0"),
    _AIShipSetMake("0 9 1 5 3 9 L2 4 9 1 3 2 4 9 3 0 3 9 1 2"),
    _AIShipSetMake("0 1 9 5 9 0 L2 1 2 9 3 0 2 9 4 1 9 2 3 1 9 0 2 1"),
    _AIShipSetMake("0 1 1 9 L2 3 1 9 2 0 9 4 2 1 9 0 2 3 9 1 2 4 0 3 2 1"),
    // The crisis set.
    _AIShipSetMake("5 9 0 1 3 9 L2 4 1 3 9 2 4 3 9 0 3 1 2"),
};

const AIShipSet_t *AIShipSetOf(int32_t empireId, int32_t agenda)
{
    // Both numbers are checked separately, because an agenda that is too high would otherwise land
    // in the next empire's sets or on the crisis set.
    if (empireId < 0 || empireId >= 5 || agenda < 0 || agenda >= AI_SHIP_SET_AGENDAS)
        return NULL;
    return &_AIShipSets[empireId * AI_SHIP_SET_AGENDAS + agenda];
}

const AIShipSet_t *AIShipSetCrisis(void) { return &_AIShipSets[5 * AI_SHIP_SET_AGENDAS]; }

int32_t AIShipSetCount(const AIShipSet_t *set)
{
    int32_t count = 0;
    // The bound is tested before the entry is read, since a full set has no end mark to stop at.
    while (count < AI_SHIP_SET_ENTRIES && set->entries[count].role != AI_SHIP_SET_END) {
        count++;
        if (!GASSERT(count < AI_MAX_ITERATIONS))
            break;
    }
    return count;
}

// For empire 0 with agenda 0, eight entries precede the L, so the result is 8. A set without a
// mark gives 0 and resumes from its beginning.
int32_t AIShipSetLoopStart(const AIShipSet_t *set)
{
    for (int32_t n = 0; n < AI_SHIP_SET_ENTRIES && set->entries[n].role != AI_SHIP_SET_END; n++)
        if (set->entries[n].loopStart == 1)
            return n;
    return 0;
}

AIShipSetEntry_t AIShipSetGetEntry(const AIShipSet_t *set, int32_t index)
{
    // An index outside the set's used entries yields an end entry, so a caller that goes on after
    // the assertion sees the end of the set and not a stray role.
    if (!GASSERT_MSG(index >= 0 && index < AIShipSetCount(set), "itemNum < numItems"))
        return AIShipSetEntry_t{AI_SHIP_SET_END, 0, 0};
    return set->entries[index];
}
