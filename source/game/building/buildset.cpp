/*
 * Packs the five set files into one block of memory and serves their entries by set and position.
 * A load fetches and checks each file first, noting where its set starts and how many entries it
 * has, and only then allocates the block and copies the files in. The readers decode the
 * little-endian fields from that block on each call. The block pointer doubles as the loaded flag:
 * a load needs it NULL, the entry readers need it set, and BuildSetFree brings everything back to
 * the starting state.
 */
#include "source/game/building/buildset.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/dbfile.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"

static uint8_t *buildSetDBMem;                  // all five sets, one after the other; NULL while not loaded
static int32_t _buildSetStart[BUILD_SET_COUNT]; // entry index of each set's first entry
static int32_t _buildSetCount[BUILD_SET_COUNT];

void BuildSetMemberName(const char *name, int32_t number, char *out, int32_t size)
{
    // A name without a dot gets the number at its end: "bldset" with 3 gives "bldset3".
    const char *dot = std::strchr(name, '.');
    if (dot == NULL)
        snprintf(out, (size_t)size, "%s%d", name, (int)number);
    else
        snprintf(out, (size_t)size, "%.*s%d%s", (int)(dot - name), name, (int)number, dot);
}

int32_t BuildSetCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    // A size of 0 passes, since a set may hold no entries.
    if (data == NULL || size < 0 || size % BUILD_SET_ENTRY_SIZE != 0) {
        snprintf(message, msgSize, "%d bytes are not a whole number of %d-byte entries", (int)size,
                 (int)BUILD_SET_ENTRY_SIZE);
        return 0;
    }
    for (int32_t n = 0; n < size / BUILD_SET_ENTRY_SIZE; n++) {
        const uint8_t *at = data + (size_t)n * BUILD_SET_ENTRY_SIZE;
        // The casts to int16_t keep the sign: a stored 0xFFFF reads as -1 and fails the lower
        // bound.
        int32_t race = (int16_t)LeRead16(at);
        int32_t id = (int16_t)LeRead16(at + 2);
        int32_t count = (int16_t)LeRead16(at + 4);
        if (race < 0 || race >= RACE_MAX || count < 0) {
            snprintf(message, msgSize, "entry %d: race %d, count %d (races are 0 to %d, counts not below 0)", (int)n,
                     (int)race, (int)count, RACE_MAX - 1);
            return 0;
        }
        StructureDef_t def;
        // The range test must come before the lookup: EdificeGet takes an unsigned id, so -1 would
        // reach it as 65535. While the structure database is not loaded, only the range is
        // checked.
        if (id < 0 || id > MAX_STRUCTURE_ID || (EdificeIsLoaded() && !EdificeGet((uint16_t)id, &def))) {
            snprintf(message, msgSize, "entry %d: structure %d has no record", (int)n, (int)id);
            return 0;
        }
    }
    return 1;
}

int32_t BuildSetLoad(const char *name)
{
    if (!GASSERT_MSG(buildSetDBMem == NULL, "buildSetDBMem is not NULL\n"))
        return 0;
    void *buffers[BUILD_SET_COUNT] = {};
    int32_t sizes[BUILD_SET_COUNT] = {};
    int32_t total = 0;
    for (int s = 0; s < BUILD_SET_COUNT; s++) {
        char member[64];
        BuildSetMemberName(name, s + 1, member, (int32_t)sizeof(member));
        buffers[s] = DbFileLoadChecked(member, BuildSetCheckImage, "Cannot retrieve build set data\n", &sizes[s]);
        if (buffers[s] == NULL) {
            // The buffers of the sets before s are still held here and must be released; buffer s
            // itself was never obtained.
            for (int k = 0; k < s; k++)
                UnzipFreeFile(buffers[k]);
            return 0;
        }
        // Starts count entries, not bytes: sets of 10, 4 and 6 entries start at 0, 10 and 14.
        _buildSetStart[s] = total;
        _buildSetCount[s] = sizes[s] / BUILD_SET_ENTRY_SIZE;
        total += _buildSetCount[s];
    }
    // Room for at least one entry is requested, so five empty sets do not ask for 0 bytes.
    buildSetDBMem = (uint8_t *)MemoryAllocDB((size_t)(total > 0 ? total : 1) * BUILD_SET_ENTRY_SIZE);
    if (buildSetDBMem == NULL) {
        for (int k = 0; k < BUILD_SET_COUNT; k++)
            UnzipFreeFile(buffers[k]);
        // Clears the starts and counts filled in above.
        BuildSetFree();
        GASSERT_MSG(0, "Cannot retrieve build set data\n");
        return 0;
    }
    for (int s = 0; s < BUILD_SET_COUNT; s++) {
        std::memcpy(buildSetDBMem + (size_t)_buildSetStart[s] * BUILD_SET_ENTRY_SIZE, buffers[s],
                    (size_t)_buildSetCount[s] * BUILD_SET_ENTRY_SIZE);
        UnzipFreeFile(buffers[s]);
    }
    return 1;
}

void BuildSetFree(void)
{
    if (buildSetDBMem != NULL)
        MemoryFree(buildSetDBMem);
    buildSetDBMem = NULL;
    std::memset(_buildSetStart, 0, sizeof(_buildSetStart));
    std::memset(_buildSetCount, 0, sizeof(_buildSetCount));
}

int32_t BuildSetIsLoaded(void) { return buildSetDBMem != NULL; }

int32_t BuildSetCount(int32_t set)
{
    if (!GASSERT_MSG(buildSetDBMem != NULL, "buildSetDBMem is NULL\n"))
        return 0;
    if (set < 0 || set >= BUILD_SET_COUNT)
        return 0;
    return _buildSetCount[set];
}

int32_t BuildSetGetEntry(int32_t set, int32_t n, BuildSetEntry_t *out)
{
    if (!GASSERT_MSG(buildSetDBMem != NULL, "buildSetDBMem is NULL\n"))
        return 0;
    // n is held against the set's own count, because the next set's entries follow directly in the
    // block.
    if (set < 0 || set >= BUILD_SET_COUNT || n < 0 || n >= _buildSetCount[set])
        return 0;
    const uint8_t *at = buildSetDBMem + (size_t)(_buildSetStart[set] + n) * BUILD_SET_ENTRY_SIZE;
    out->race = (int16_t)LeRead16(at);
    out->structureId = (int16_t)LeRead16(at + 2);
    out->count = (int16_t)LeRead16(at + 4);
    out->reserved = (int16_t)LeRead16(at + 6);
    return 1;
}
