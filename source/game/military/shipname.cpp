// Ship names.
#include "source/game/military/shipname.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/util/dist.h"
#include "source/util/random.h"

// Hands out ship names by walking numbered lists, with one start, current and pass per list in
// _shipNameState. ShipNameNext loads and checks the name file, moves the list's state one step,
// copies the name out and gives the file back, so only the state lives between calls. A saved
// block is the encoded state array, and it is checked against the file's name counts before it
// replaces the state. A reset or a loaded block must come before the first naming: the zeroed
// static array would read as a finished pass 0, and the first letter would be B.
#define SHIP_NAME_FAIL_TEXT "Cannot retrieve ship name binary data\n"
#define SHIP_NAME_RANDOM_SOURCE "shipname"
#define SHIP_NAME_RANDOM_LINE 96

static ShipNameState_t _shipNameState[SHIP_NAME_LIST_COUNT];

static const FieldDesc_t _shipNameStateFields[] = {
    FT_INT(ShipNameState_t, start, 0),
    FT_INT(ShipNameState_t, current, 4),
    FT_INT(ShipNameState_t, pass, 8),
    FT_BYTES(ShipNameState_t, pad10, 10),
};
const FieldTable_t GShipNameStateTable =
    FT_TABLE(ShipNameState_t, "ShipNameState_t", SHIP_NAME_STATE_SIZE, _shipNameStateFields);

// 1 when the names of list never take a pass letter.
static int _shipNameUnlettered(int32_t list) { return list == 0 || list == 50 || list == 51; }

// The name file's header and its name records fit the file: 1, or 0 with the
// reason in message.
static int32_t _shipNameCheckFile(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (size < SHIP_NAME_HEADER_SIZE) {
        std::snprintf(message, (size_t)messageSize, "%d bytes, shorter than its %d-byte header\n", (int)size,
                      SHIP_NAME_HEADER_SIZE);
        return 0;
    }
    // The total is 64 bits wide because 62 counts of up to 2^31 - 1 would overflow an int32_t.
    int64_t total = 0;
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        int32_t count = (int32_t)LeRead32(data + list * 4);
        if (count < 0) {
            std::snprintf(message, (size_t)messageSize, "list %d has %d names\n", (int)list, (int)count);
            return 0;
        }
        total += count;
    }
    uint32_t first = LeRead32(data + SHIP_NAME_LIST_COUNT * 4);
    // The records may not overlap the 252-byte header and must end inside the file. Two names from
    // offset 252 need 252 + 2 x 44 = 340 bytes. ShipNameNext relies on this check when it computes
    // a record's address.
    if (first < (uint32_t)SHIP_NAME_HEADER_SIZE || (int64_t)first + total * SHIP_NAME_RECORD_SIZE > (int64_t)size) {
        std::snprintf(message, (size_t)messageSize,
                      "%lld name records from offset %u do not fit its %d bytes\n", (long long)total,
                      (unsigned)first, (int)size);
        return 0;
    }
    return 1;
}

// The name file as the archive hands it out (given back with UnzipFreeFile),
// checked; NULL after a refusal.
static uint8_t *_shipNameLoadFile(int32_t *size)
{
    return (uint8_t *)DbFileLoadChecked(SHIP_NAME_FILE, _shipNameCheckFile, SHIP_NAME_FAIL_TEXT, size);
}

static int32_t _shipNameCount(const uint8_t *data, int32_t list) { return (int32_t)LeRead32(data + list * 4); }

void ShipNameReset(void)
{
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        _shipNameState[list].start = -1;
        _shipNameState[list].current = -1;
        _shipNameState[list].pass = -1;
    }
}

int32_t ShipNameGetState(int32_t list, ShipNameState_t *out)
{
    if (list < 0 || list >= SHIP_NAME_LIST_COUNT)
        return 0;
    *out = _shipNameState[list];
    return 1;
}

int32_t ShipNameNext(int32_t list, char *name)
{
    // The name becomes " " before any test, so each early return below leaves a terminated text.
    std::memset(name, 0, SHIP_NAME_SIZE);
    name[0] = ' ';
    if (list < 0 || list >= SHIP_NAME_LIST_COUNT)
        return 0;
    int32_t size = 0;
    uint8_t *data = _shipNameLoadFile(&size);
    if (data == NULL)
        return 0;
    const int32_t n = _shipNameCount(data, list);
    if (n <= 0) {
        UnzipFreeFile(data);
        return 0;
    }
    ShipNameState_t *state = &_shipNameState[list];
    // A state that is not within the list (a file that changed under a
    // loaded game) starts a new pass rather than reading past the list.
    const int within = state->start >= 0 && state->start < n && state->current >= 0 && state->current < n;
    // An unused list, a state outside the list and a finished pass all start again here. The start
    // itself is not given now: the stride is added first, so the start comes out as the last name
    // of its pass, and meeting it again marks the end.
    if (state->pass < 0 || !within || state->current == state->start) {
        state->start = RandomInt(SHIP_NAME_RANDOM_SOURCE, SHIP_NAME_RANDOM_LINE) % n;
        state->current = state->start;
        state->pass = (int16_t)((state->pass < 0 ? 0 : state->pass + 1) % SHIP_NAME_PASS_COUNT);
    }
    // With 10 names the stride is 7: from start 4 the walk gives 1, 8, 5, 2, 9, 6, 3, 0, 7 and at
    // last 4. A stride sharing a factor with n would return to the start early and skip names.
    int32_t stride = MathLargestPrime(n - 1);
    if (stride < 1)
        stride = 1;
    state->current = (int32_t)(((int64_t)state->current + stride) % n);

    // Records of all lists stand in one run, so the counts of the earlier lists are added up. With
    // counts 3, 2 and 4, name 1 of list 2 is record 3 + 2 + 1 = 6.
    int32_t before = 0;
    for (int32_t r = 0; r < list; r++)
        before += _shipNameCount(data, r);
    const uint8_t *record = data + LeRead32(data + SHIP_NAME_LIST_COUNT * 4) +
                            (size_t)(before + state->current) * SHIP_NAME_RECORD_SIZE;
    std::memcpy(name, record + SHIP_NAME_RECORD_SKIP, SHIP_NAME_SIZE);
    // The file check does not look for terminators, so one is forced here before strlen runs.
    name[SHIP_NAME_SIZE - 1] = 0;
    UnzipFreeFile(data);
    if (!_shipNameUnlettered(list)) {
        size_t length = std::strlen(name);
        // After the cut, the blank, the letter and the zero take bytes 37, 38 and 39, the last of
        // the 40.
        if (length > SHIP_NAME_TEXT_MAX)
            length = SHIP_NAME_TEXT_MAX;
        name[length] = ' ';
        name[length + 1] = (char)('A' + state->pass);
        name[length + 2] = 0;
    }
    return 1;
}

int32_t ShipNameSaveBlock(void)
{
    uint8_t block[SHIP_NAME_BLOCK_SIZE];
    FieldTableEncodeArray(&GShipNameStateTable, _shipNameState, SHIP_NAME_LIST_COUNT, block);
    return ArcWriteBlock(block, SHIP_NAME_BLOCK, SHIP_NAME_BLOCK_SIZE) >= 0;
}

const char *ShipNameCheckBlock(const uint8_t *block, int32_t size)
{
    // The returned text stays in this static buffer, so the next failing check overwrites it.
    static char reason[160];
    if (size != SHIP_NAME_BLOCK_SIZE) {
        std::snprintf(reason, sizeof(reason), "%d bytes, not %d", (int)size, (int)SHIP_NAME_BLOCK_SIZE);
        return reason;
    }
    int32_t fileSize = 0;
    uint8_t *data = _shipNameLoadFile(&fileSize);
    if (data == NULL)
        return "the name lists cannot be read";
    const char *result = NULL;
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT && result == NULL; list++) {
        ShipNameState_t state{};
        FieldTableDecode(&GShipNameStateTable, block + (size_t)list * SHIP_NAME_STATE_SIZE, &state);
        const int32_t start = state.start;
        const int32_t current = state.current;
        const int32_t pass = state.pass;
        const int32_t n = _shipNameCount(data, list);
        // All three must be -1 together; a state such as start -1 with pass 0 is refused. For a
        // list without names this is the only sound state, since no index lies below n = 0.
        const int fresh = start == -1 && current == -1 && pass == -1;
        const int walking = start >= 0 && start < n && current >= 0 && current < n && pass >= 0 &&
                            pass < SHIP_NAME_PASS_COUNT;
        if (!fresh && !walking) {
            std::snprintf(reason, sizeof(reason), "list %d (%d names): start %d, current %d, pass %d", (int)list,
                          (int)n, (int)start, (int)current, (int)pass);
            result = reason;
        }
    }
    UnzipFreeFile(data);
    return result;
}

int32_t ShipNameLoadBlock(void)
{
    // The size is compared before reading because the buffer below has a fixed length.
    if (ArcGetBlockSize(SHIP_NAME_BLOCK) != SHIP_NAME_BLOCK_SIZE)
        return 0;
    uint8_t block[SHIP_NAME_BLOCK_SIZE];
    if (ArcReadBlock(block, SHIP_NAME_BLOCK) < 0 || ShipNameCheckBlock(block, SHIP_NAME_BLOCK_SIZE) != NULL)
        return 0;
    // The live state is written only after the whole block has passed, so a refusal cannot leave
    // some lists changed.
    FieldTableDecodeArray(&GShipNameStateTable, block, SHIP_NAME_LIST_COUNT, _shipNameState);
    return 1;
}
