/*
 * Checks, loads and serves the structure records, their description texts and the benefit names.
 * EdificeLoad fetches the structure and description files, lets EdificeCheckImage refuse
 * inconsistent data, then copies both into its own memory and builds the tables that the lookups
 * use: counts and starts per field and level, the keep sets and an index by id. The lookups trust
 * the offsets and counts in these tables because the check ran first. The benefit names are a
 * separate image with their own load and free. Record and text pointers handed out point into this
 * memory, so they end with the matching free.
 */
#include "source/game/building/edifice.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/system/memory.h"

#define EDIF_DESC_FILE_NAME "edifdesc.bst"

static uint8_t *edificeMem;                 // the structure file image, NULL while not loaded
static char *_edificeDescMem;               // the description file image
static int32_t _edificeDescSize;
// A copy apart from edificeMem, so that the description word can be rewritten without touching the
// file image.
static StructureDef_t *_edificeRecords;     // the records in file order
static int32_t _edificeRecordCount;
// Meaningful only while edificeMem is set: before the first load its zeros would name record 0 for
// every id, so EdificeGet tests edificeMem first.
static int32_t _edificeById[STRUCTURE_ID_COUNT];  // record index per id, -1 none
static uint16_t _edificeFieldCount[STRUCTURE_FIELD_COUNT];
static uint16_t _edificeLevelCount[STRUCTURE_FIELD_COUNT][STRUCTURE_LEVEL_COUNT];
// Index into _edificeRecords of the first record of a field and level. For an empty level it is
// the start of whatever follows, so the count must be looked at too.
static int32_t _edificeLevelStart[STRUCTURE_FIELD_COUNT][STRUCTURE_LEVEL_COUNT];
static uint32_t _edificeKeepSet[MAX_EMPIRES][STRUCTURE_SET_WORDS];

static char *_benefitMem;                   // the benefit name file image
// Offsets into _benefitMem, one per benefit type.
static uint32_t _benefitText[STRUCTURE_BENEFIT_COUNT];

// 1 when a zero-terminated text starts at offset inside an image of size
// bytes and ends before its end.
static int _edificeTextInside(const uint8_t *image, int32_t size, int64_t offset)
{
    // The offset is 64 bits wide so that a stored 32-bit value above the int32 range stays a large
    // positive number and is refused here, not wrapped to a negative one.
    if (offset < 0 || offset >= size)
        return 0;
    return std::memchr(image + offset, 0, (size_t)(size - offset)) != NULL;
}

// The record index an id's table entry names, -1 for none (the table is
// checked to lie inside the image).
static int64_t _edificeIndexOfId(const uint8_t *image, int64_t table, int32_t id)
{
    // Entries hold file offsets, with 0 for an id without a record. An entry of 1092 gives (1092 -
    // 740) / 176 = record 2.
    int64_t at = LeRead32(image + table + 4 * id);
    return at == 0 ? -1 : (at - EDIF_RECORDS) / EDIF_RECORD_SIZE;
}

// The values of record n that the game indexes by or looks up: it lies in
// the block of its field and level, its id is a structure id, its benefit
// type and limit kind are known ones, and what it replaces is a structure of
// the file (or none).
static int _edificeCheckRecordValues(const uint8_t *image, int64_t table, int64_t n, char *message, size_t msgSize)
{
    // Needs n below the checked total and an id table whose entries have been checked, so
    // EdificeCheckImage calls this only after both tests.
    const uint8_t *rec = image + EDIF_RECORDS + n * EDIF_RECORD_SIZE;
    int64_t first = 0;
    int field = -1;
    int level = -1;
    // Finds the block that holds record n by adding up the level counts in file order. With 3
    // records at level 0 and 2 at level 1 of field 0, record 4 is not below 3 but is below 5, so
    // it belongs to level 1. An empty level can never match. The break leaves only the inner loop;
    // the test on field ends the outer one.
    for (int f = 0; f < STRUCTURE_FIELD_COUNT && field < 0; f++)
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++) {
            int64_t count = LeRead16(image + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f + 2 * l);
            if (n < first + count) {
                field = f;
                level = l;
                break;
            }
            first += count;
        }
    int recField = rec[offsetof(StructureDef_t, techField)];
    int recLevel = rec[offsetof(StructureDef_t, techLevel)];
    // The lookups by field and level go by position alone and never read these two bytes, so a
    // record in the wrong block would be served under a wrong field or level.
    if (recField != field || recLevel != level) {
        snprintf(message, msgSize,
                 "Damaged structure database: record %lld (field %d, level %d) lies among field %d, level %d\n",
                 (long long)n, recField, recLevel, field, level);
        return 0;
    }
    // A record the id table does not name is found only through its field
    // and level, and then by its id: one the game knows.
    int id = LeRead16(rec + offsetof(StructureDef_t, id));
    // The id is read unsigned, so the upper bound is enough.
    if (id > MAX_STRUCTURE_ID) {
        snprintf(message, msgSize, "Damaged structure database: record %lld holds id %d, above %d\n", (long long)n,
                 id, MAX_STRUCTURE_ID);
        return 0;
    }
    int benefit = rec[offsetof(StructureDef_t, benefitType)];
    int limit = rec[offsetof(StructureDef_t, limitKind)];
    // Both are unsigned bytes and need no lower bound.
    if (benefit >= STRUCTURE_BENEFIT_COUNT || limit > STRUCTURE_LIMIT_EMPIRE) {
        snprintf(message, msgSize,
                 "Damaged structure database: record %lld (id %d) has benefit type %d, limit kind %d\n",
                 (long long)n, id, benefit, limit);
        return 0;
    }
    // 0x7FFF is still positive as an int16_t, so "none" survives the cast. The range test must
    // precede _edificeIndexOfId, which would otherwise read outside the id table.
    int replaces = (int16_t)LeRead16(rec + offsetof(StructureDef_t, replaces));
    if (replaces != STRUCTURE_ID_NONE &&
        (replaces < 0 || replaces > MAX_STRUCTURE_ID || _edificeIndexOfId(image, table, replaces) < 0)) {
        snprintf(message, msgSize,
                 "Damaged structure database: record %lld (id %d) replaces structure %d, which has no record\n",
                 (long long)n, id, replaces);
        return 0;
    }
    return 1;
}

int32_t EdificeCheckImage(const uint8_t *image, int32_t size, const uint8_t *desc, int32_t descSize,
                          char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    // The records start where the header ends, so this one test covers the reads of the counts,
    // level blocks and keep sets, and of the id table's offset. A negative size fails here as
    // well.
    if (size < EDIF_RECORDS) {
        snprintf(message, msgSize, "Damaged structure database: %d bytes, too short for its header\n", size);
        return 0;
    }
    int64_t total = 0;
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++) {
        int64_t sum = 0;
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++)
            sum += LeRead16(image + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f + 2 * l);
        uint16_t count = LeRead16(image + EDIF_FIELD_COUNTS + 2 * f);
        // The field counts give the total number of records and the level counts give their
        // positions; if they disagreed, the level starts would run past the records or leave some
        // out.
        if (sum != count) {
            snprintf(message, msgSize,
                     "Damaged structure database: field %d counts %u records but its levels %lld\n", f, count,
                     (long long)sum);
            return 0;
        }
        total += count;
    }
    if (EDIF_RECORDS + total * EDIF_RECORD_SIZE > size) {
        snprintf(message, msgSize, "Damaged structure database: %lld records run past the end of the file\n",
                 (long long)total);
        return 0;
    }
    int64_t table = LeRead32(image + EDIF_ID_TABLE_OFFSET);
    // The table takes 318 * 4 = 1272 bytes. With a 64-bit offset the sum cannot wrap round to a
    // small value.
    if (table + 4 * STRUCTURE_ID_COUNT > size) {
        snprintf(message, msgSize, "Damaged structure database: the id table (at %lld) lies outside the file\n",
                 (long long)table);
        return 0;
    }
    for (int32_t id = 0; id < STRUCTURE_ID_COUNT; id++) {
        int64_t at = LeRead32(image + table + 4 * id);
        if (at == 0)
            continue;
        int64_t rel = at - EDIF_RECORDS;
        // An entry must hit the exact start of a record: 916 is 176 bytes past 740 and names
        // record 1, while 1000 is 260 bytes past it, leaves a remainder of 84 and is refused.
        if (rel < 0 || rel % EDIF_RECORD_SIZE != 0 || rel / EDIF_RECORD_SIZE >= total) {
            snprintf(message, msgSize, "Damaged structure database: the record of id %d (at %lld) is no record\n",
                     id, (long long)at);
            return 0;
        }
        // The record must carry the id that led to it, which is what the assertion in EdificeGet
        // relies on.
        if (LeRead16(image + at + offsetof(StructureDef_t, id)) != id) {
            snprintf(message, msgSize, "Damaged structure database: the record of id %d holds id %u\n", id,
                     LeRead16(image + at + offsetof(StructureDef_t, id)));
            return 0;
        }
    }
    // Runs after the id loop because the check of what a record replaces looks up the id table. It
    // visits every record, also those that no id entry names.
    for (int64_t n = 0; n < total; n++) {
        const uint8_t *rec = image + EDIF_RECORDS + n * EDIF_RECORD_SIZE;
        uint32_t text = LeRead32(rec + offsetof(StructureDef_t, descOffset));
        if (!_edificeTextInside(desc, descSize, text)) {
            snprintf(message, msgSize,
                     "Damaged structure database: the description of record %lld (at %u) is not in " EDIF_DESC_FILE_NAME
                     "\n",
                     (long long)n, text);
            return 0;
        }
        if (!_edificeCheckRecordValues(image, table, n, message, msgSize))
            return 0;
        // A zero in the last byte of each fixed text field guarantees that a reader stops inside
        // the field, whatever the bytes before it are.
        if (rec[offsetof(StructureDef_t, name) + sizeof(((StructureDef_t *)0)->name) - 1] != 0 ||
            rec[offsetof(StructureDef_t, altName) + sizeof(((StructureDef_t *)0)->altName) - 1] != 0 ||
            rec[offsetof(StructureDef_t, pictureStem) + sizeof(((StructureDef_t *)0)->pictureStem) - 1] != 0) {
            snprintf(message, msgSize, "Damaged structure database: a text of record %lld is not terminated\n",
                     (long long)n);
            return 0;
        }
    }
    return 1;
}

int32_t EdificeLoad(const char *name)
{
    // A second load is refused, since it would overwrite the pointers to memory still in use.
    // EdificeFree has to come first.
    if (!GASSERT_MSG(edificeMem == NULL, "edificeMem is not null\n"))
        return 0;

    const char *failText = "Cannot retrieve edifice binary data\n";
    int32_t descSize = 0;
    void *descBuffer = DbFileLoadMember(EDIF_DESC_FILE_NAME, failText, &descSize);
    if (descBuffer == NULL)
        return 0;
    int32_t size = 0;
    void *buffer = DbFileLoadMember(name, failText, &size);
    if (buffer == NULL) {
        UnzipFreeFile(descBuffer);
        return 0;
    }
    char message[200];
    // The check runs on the fetched buffers before any static is set, so a refused file leaves the
    // module unloaded.
    if (!EdificeCheckImage((const uint8_t *)buffer, size, (const uint8_t *)descBuffer, descSize, message,
                           (int32_t)sizeof(message))) {
        // The message was written into a local array and does not point into the buffers, so they
        // can go before it is reported.
        UnzipFreeFile(buffer);
        UnzipFreeFile(descBuffer);
        return DbFileRefuse(failText, name, message);
    }

    int32_t total = 0;
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++)
        total += LeRead16((const uint8_t *)buffer + EDIF_FIELD_COUNTS + 2 * f);
    edificeMem = (uint8_t *)MemoryAllocDB((size_t)size);
    _edificeDescMem = (char *)MemoryAllocDB((size_t)descSize);
    // At least one record's room is requested, so a file without records does not ask for 0 bytes.
    _edificeRecords = (StructureDef_t *)MemoryAllocDB(sizeof(StructureDef_t) * (size_t)(total > 0 ? total : 1));
    // Any of the three may have failed. EdificeFree releases the ones that were obtained and sets
    // edificeMem back to NULL, so the database does not count as loaded.
    if (edificeMem == NULL || _edificeDescMem == NULL || _edificeRecords == NULL) {
        UnzipFreeFile(buffer);
        UnzipFreeFile(descBuffer);
        EdificeFree();
        GASSERT_MSG(0, "Cannot retrieve edifice binary data\n");
        return 0;
    }
    std::memcpy(edificeMem, buffer, (size_t)size);
    std::memcpy(_edificeDescMem, descBuffer, (size_t)descSize);
    UnzipFreeFile(buffer);
    UnzipFreeFile(descBuffer);
    _edificeDescSize = descSize;
    _edificeRecordCount = total;

    // The views: counts, the start of each field and level, the keep sets,
    // the records (copied out of the image) and the index by id.
    int32_t start = 0;
    // start runs on across fields and is never reset, because the records of all fields lie in one
    // sequence. If field 0 holds 12 records in all, level 0 of field 1 starts at 12.
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++) {
        _edificeFieldCount[f] = LeRead16(edificeMem + EDIF_FIELD_COUNTS + 2 * f);
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++) {
            _edificeLevelCount[f][l] = LeRead16(edificeMem + EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f + 2 * l);
            _edificeLevelStart[f][l] = start;
            start += _edificeLevelCount[f][l];
        }
    }
    for (int e = 0; e < MAX_EMPIRES; e++)
        for (int w = 0; w < STRUCTURE_SET_WORDS; w++)
            _edificeKeepSet[e][w] = LeRead32(edificeMem + EDIF_KEEP_SETS + EDIF_KEEP_SET_SIZE * e + 4 * w);
    // A plain copy of file bytes into structs: it depends on the packed layout that edifformat.h
    // asserts and on a little-endian host, unlike the LeRead calls around it.
    std::memcpy(_edificeRecords, edificeMem + EDIF_RECORDS, sizeof(StructureDef_t) * (size_t)total);
    const uint32_t table = LeRead32(edificeMem + EDIF_ID_TABLE_OFFSET);
    for (int32_t id = 0; id < STRUCTURE_ID_COUNT; id++) {
        uint32_t at = LeRead32(edificeMem + table + 4 * (uint32_t)id);
        // The offsets were checked to be 0 or the start of a record, so the unsigned subtraction
        // cannot wrap.
        _edificeById[id] = at == 0 ? -1 : (int32_t)((at - EDIF_RECORDS) / EDIF_RECORD_SIZE);
    }
    // The description word of every record holds its text's offset; the
    // accessors resolve it.
    for (int32_t n = 0; n < total; n++)
        _edificeRecords[n].description = _edificeRecords[n].descOffset;
    return 1;
}

// Copes with a partly finished load, since each pointer is tested by itself, and with a repeated
// call. Pointers from EdificeFirstInField, EdificeBestOfType and EdificeDescription are dead
// afterwards. Those from EdificeEmpireKeepSet point to a static array and then read as empty sets.
void EdificeFree(void)
{
    if (edificeMem != NULL)
        MemoryFree(edificeMem);
    if (_edificeDescMem != NULL)
        MemoryFree(_edificeDescMem);
    if (_edificeRecords != NULL)
        MemoryFree(_edificeRecords);
    edificeMem = NULL;
    _edificeDescMem = NULL;
    _edificeRecords = NULL;
    _edificeDescSize = 0;
    _edificeRecordCount = 0;
    std::memset(_edificeFieldCount, 0, sizeof(_edificeFieldCount));
    std::memset(_edificeLevelCount, 0, sizeof(_edificeLevelCount));
    std::memset(_edificeLevelStart, 0, sizeof(_edificeLevelStart));
    std::memset(_edificeKeepSet, 0, sizeof(_edificeKeepSet));
}

int32_t EdificeIsLoaded(void) { return edificeMem != NULL; }

// Hands out a copy, which stays usable after EdificeFree, although its description text does not.
int32_t EdificeGet(uint16_t id, StructureDef_t *out)
{
    if (!GASSERT_MSG(edificeMem != NULL, "Cannot read the file; edificeMem is null\n"))
        return 0;
    // An id above the maximum is a caller's error and fails the assertion, whereas an id in range
    // without a record quietly gives 0 below. STRUCTURE_ID_NONE (32767) falls under the first
    // case, so callers must sort it out before calling.
    if (id > MAX_STRUCTURE_ID) {
        char message[120];
        snprintf(message, sizeof(message), "The id %hu is bigger than the max StructureId of %d\n", id,
                 MAX_STRUCTURE_ID);
        GASSERT_MSG(0, message);
        return 0;
    }
    int32_t n = _edificeById[id];
    if (n < 0)
        return 0;
    if (!GASSERT_MSG(_edificeRecords[n].id == id, "cannot find the specified structure\n"))
        return 0;
    *out = _edificeRecords[n];
    return 1;
}

int32_t EdificeCountInField(int32_t field, int32_t level)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure database not open\n"))
        return 0;
    if (field < 0 || field >= STRUCTURE_FIELD_COUNT || level < 0 || level >= STRUCTURE_LEVEL_COUNT)
        return 0;
    return _edificeLevelCount[field][level];
}

int32_t EdificeFieldCount(int32_t field)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure database not open\n"))
        return 0;
    if (field < 0 || field >= STRUCTURE_FIELD_COUNT)
        return 0;
    return _edificeFieldCount[field];
}

// The records of one field and level are adjacent, so the caller can step from this pointer
// through as many records as EdificeCountInField returns.
const StructureDef_t *EdificeFirstInField(int32_t field, int32_t level)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure database not open\n"))
        return NULL;
    // An empty level must give NULL: its start index belongs to the next filled level, or lies
    // past the last record.
    if (field < 0 || field >= STRUCTURE_FIELD_COUNT || level < 0 || level >= STRUCTURE_LEVEL_COUNT ||
        _edificeLevelCount[field][level] == 0)
        return NULL;
    return &_edificeRecords[_edificeLevelStart[field][level]];
}

const uint32_t *EdificeEmpireKeepSet(int32_t empire)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure databae not open\n"))
        return NULL;
    if (empire < 0 || empire >= MAX_EMPIRES)
        return NULL;
    return _edificeKeepSet[empire];
}

// The field a build type is found in and the build types it matches
// (first..last), or 0 when no record is of that type.
static int _edificeTypeMatch(int32_t buildType, int32_t *field, int32_t *first, int32_t *last)
{
    *first = *last = buildType;
    // Type 34 (listed as itself) is turned away here along with 33, so neither is ever found by
    // type.
    if (buildType < 0 || buildType >= 33)
        return 0;
    // The order of the tests matters, as each "<=" relies on the smaller values being taken
    // already. A shared type lowers first to its family's first value and keeps last at itself: 11
    // matches 6 to 11, so records marked for one empire and shared ones both count. The final
    // branch takes 18 to 22, 24 to 28, 31 and 32, each matching only itself.
    if (buildType <= 4) {
        *field = 0;
    } else if (buildType == BUILD_TYPE_FARM_SHARED) {
        *field = 0;
        *first = 0;
    } else if (buildType <= 10) {
        *field = 2;
    } else if (buildType == BUILD_TYPE_FACTORY_SHARED) {
        *field = 2;
        *first = 6;
    } else if (buildType <= 16) {
        *field = 3;
    } else if (buildType == BUILD_TYPE_POWER_SHARED) {
        *field = 3;
        *first = 12;
    } else if (buildType == BUILD_TYPE_INTEL_SHARED) {
        *field = 6;
        *first = 18;
    } else if (buildType == BUILD_TYPE_RESEARCH_SHARED) {
        *field = 6;
        *first = 24;
    } else if (buildType == BUILD_TYPE_SPECIAL) {
        *field = 1;
    } else {
        *field = 6;
    }
    return 1;
}

// Gives the first fitting record of the highest level that has one, in file order within the
// level. For level 3 with no fit at 3, it goes on to 2, 1 and 0.
const StructureDef_t *EdificeBestOfType(int32_t buildType, int32_t level, int32_t race)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure database not open\n"))
        return NULL;
    int32_t field, first, last;
    if (!_edificeTypeMatch(buildType, &field, &first, &last))
        return NULL;
    // Only the upper end is clamped; a negative level skips the loop below and gives NULL.
    if (level >= STRUCTURE_LEVEL_COUNT)
        level = STRUCTURE_LEVEL_COUNT - 1;
    // Bits above 7 of the exclusion byte do not exist: such a race is never
    // excluded.
    const uint32_t raceBit = (race >= 0 && race < 8) ? 1u << race : 0u;
    // raceBit is 0 for a negative race too, and a mask of 0 passes every exclusion test. Race 2
    // has mask 4 and skips records with that bit set.
    for (int32_t l = level; l >= 0; l--) {
        const StructureDef_t *rec = &_edificeRecords[_edificeLevelStart[field][l]];
        for (int32_t i = 0; i < _edificeLevelCount[field][l]; i++) {
            if (rec[i].buildType >= first && rec[i].buildType <= last && (rec[i].excludedEmpires & raceBit) == 0)
                return &rec[i];
        }
    }
    return NULL;
}

const char *EdificeDescription(uint32_t offset)
{
    if (!GASSERT_MSG(edificeMem != NULL, "structure database not open\n"))
        return "";
    // The load check proved that a text starting at a record's offset is terminated; this test
    // only catches offsets at or past the end of the file.
    if (offset >= (uint32_t)_edificeDescSize)
        return "";
    return _edificeDescMem + offset;
}

const char *EdificeDescriptionOf(const StructureDef_t *def)
{
    if (def == NULL)
        return "";
    // Reads descOffset, the field as stored in the file, and not the description word that the
    // load fills from it.
    return EdificeDescription(def->descOffset);
}

int32_t EdificeCheckBenefitImage(const uint8_t *image, int32_t size, char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    if (size < 4) {
        snprintf(message, msgSize, "Damaged benefit names: %d bytes, too short for its header\n", size);
        return 0;
    }
    int64_t table = LeRead32(image + EDIF_BENEFIT_TABLE_POINTER);
    // The table may not overlap the 4-byte pointer at the start, and it takes 45 * 4 = 180 bytes,
    // so the smallest file that passes this test has 184 bytes.
    if (table < 4 || table + 4 * STRUCTURE_BENEFIT_COUNT > size) {
        snprintf(message, msgSize, "Damaged benefit names: the table (at %lld) lies outside the file\n",
                 (long long)table);
        return 0;
    }
    for (int t = 0; t < STRUCTURE_BENEFIT_COUNT; t++) {
        uint32_t text = LeRead32(image + table + 4 * t);
        // Each name must start and end inside this same image, which lets EdificeBenefitText
        // return a pointer without a further check.
        if (!_edificeTextInside(image, size, text)) {
            snprintf(message, msgSize, "Damaged benefit names: the name of benefit type %d (at %u) is not in the file\n",
                     t, text);
            return 0;
        }
    }
    return 1;
}

int32_t EdificeBenefitLoad(const char *name)
{
    // Unlike EdificeLoad, a repeated call succeeds at once and keeps the names already loaded,
    // even if another file name is given.
    if (_benefitMem != NULL)
        return 1;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(name, EdificeCheckBenefitImage, "Cannot retrieve edifice benefit data\n", &size);
    if (buffer == NULL)
        return 0;
    _benefitMem = (char *)MemoryAllocDB((size_t)size);
    if (_benefitMem == NULL) {
        UnzipFreeFile(buffer);
        GASSERT_MSG(0, "Cannot retrieve edifice benefit data\n");
        return 0;
    }
    // The offsets are relative to the start of the image, so they hold in the copy unchanged and
    // the fetched buffer can be released.
    std::memcpy(_benefitMem, buffer, (size_t)size);
    UnzipFreeFile(buffer);
    const uint32_t table = LeRead32(_benefitMem + EDIF_BENEFIT_TABLE_POINTER);
    for (int t = 0; t < STRUCTURE_BENEFIT_COUNT; t++)
        _benefitText[t] = LeRead32(_benefitMem + table + 4 * (uint32_t)t);
    return 1;
}

// Independent of EdificeFree: each side can be freed while the other stays loaded. Texts from
// EdificeBenefitText end here.
void EdificeBenefitFree(void)
{
    if (_benefitMem != NULL)
        MemoryFree(_benefitMem);
    _benefitMem = NULL;
    std::memset(_benefitText, 0, sizeof(_benefitText));
}

const char *EdificeBenefitText(int32_t benefitType)
{
    if (!GASSERT_MSG(_benefitMem != NULL, "structure database not open\n"))
        return "";
    // An unknown type gives an empty text and not NULL, so the result can be printed without a
    // test.
    if (benefitType < 0 || benefitType >= STRUCTURE_BENEFIT_COUNT)
        return "";
    return _benefitMem + _benefitText[benefitType];
}
