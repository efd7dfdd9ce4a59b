// The technology databases and the technology name hash.
#include "source/game/tech/techdb.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/dbfile.h"
#include "source/system/memory.h"


// One whole file held from the resource archive.
typedef DbFileHeld_t TechFile_t;

// Each of these four buffers stays as read from the archive and is decoded at lookup. A NULL mem
// is the single sign that a file is not held: the loaders, the lookups and the description check
// all test it, and the size counts only while mem is set.
static TechFile_t _techtree;
static TechFile_t _techdesc;
static TechFile_t _techfield;
static TechFile_t _raceResearch;
// Owns its entries, which are copies, so a lookup by name needs neither the tree nor the structure
// database once the table is filled.
static HashTable_t *_techHash;

// Archive member names compare without regard to ASCII letter case.
static int _techSameMember(const char *a, const char *b)
{
    // The mismatch test comes before the end test, so a zero in ca means both names ended
    // together. A name that is a prefix of the other fails at its terminator, and nothing past the
    // shorter name is read: "tech" against "techtree" stops at the fifth character, 0 against 't'.
    for (;; a++, b++) {
        char ca = (*a >= 'A' && *a <= 'Z') ? (char)(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? (char)(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return 0;
        if (ca == 0)
            return 1;
    }
}

// The tree and the descriptions loaded together: every record's description
// offset must be a text of the descriptions (whose last byte is checked to
// end a text). 1, or 0 with the reason in message.
static int _techCheckDescriptions(char *message, size_t messageSize)
{
    // With only one of the two held there is nothing to compare yet, so the check passes. Both
    // loaders call it, and the one that runs second does the real work.
    if (_techtree.mem == NULL || _techdesc.mem == NULL)
        return 1;
    for (int32_t i = 0; i < TECH_RECORD_COUNT; i++) {
        uint32_t offset = LeRead32(_techtree.mem + (size_t)i * sizeof(TechTreeRecord_t) +
                                   offsetof(TechTreeRecord_t, descOffset));
        // An offset equal to the size is refused too. Any smaller one starts a terminated text,
        // because TechDescLoad has made sure that the last byte is zero.
        if (offset >= (uint32_t)_techdesc.size) {
            std::snprintf(message, messageSize,
                          "the description of %s record %d (at %u) lies past the end of %s (%d bytes)\n",
                          _techtree.name, (int)i, (unsigned)offset, _techdesc.name, (int)_techdesc.size);
            return 0;
        }
    }
    return 1;
}

// 1 when text[0 .. size) holds a zero.
static int _techTerminated(const uint8_t *text, size_t size)
{
    return std::memchr(text, 0, size) != NULL;
}

int32_t TechTreeLoad(const char *name)
{
    // Only the same member counts as already loaded. Another name, or NULL, goes on to the
    // assertion, so a held tree is not replaced without TechTreeFree first.
    if (_techtree.mem != NULL && name != NULL && _techSameMember(_techtree.name, name))
        return 1;
    if (!GASSERT_MSG(_techtree.mem == NULL, "techtreeMem is not NULL\n"))
        return 0;
    const char *failText = "Cannot retrieve the tech tree binary data\n";
    if (!DbFileReadHeld(&_techtree, name, failText))
        return 0;

    char message[160];
    // The size must match exactly. The loop below and TechTreeGetByIndex compute record addresses
    // from the index alone and rely on this test for their bounds.
    if (_techtree.size != TECH_RECORD_COUNT * (int32_t)sizeof(TechTreeRecord_t)) {
        std::snprintf(message, sizeof(message), "Damaged tech tree: %d bytes instead of %d records of %d\n",
                      (int)_techtree.size, TECH_RECORD_COUNT, (int)sizeof(TechTreeRecord_t));
        return DbFileRefuseHeld(&_techtree, failText, message);
    }
    for (int32_t i = 0; i < TECH_RECORD_COUNT; i++) {
        const uint8_t *rec = _techtree.mem + (size_t)i * sizeof(TechTreeRecord_t);
        int16_t index = (int16_t)LeRead16(rec + offsetof(TechTreeRecord_t, index));
        uint8_t field = rec[offsetof(TechTreeRecord_t, techField)];
        uint8_t level = rec[offsetof(TechTreeRecord_t, techLevel)];
        // Records must be in order of field, then level, because lookups compute a position
        // instead of searching. With 11 levels to a field, record 38 must say index 38, field 38 /
        // 11 = 3 and level 38 % 11 = 5.
        if (index != i || field != i / TECH_LEVEL_COUNT || level != i % TECH_LEVEL_COUNT) {
            std::snprintf(message, sizeof(message),
                          "Damaged tech tree: record %d says index %d, field %d, level %d\n", (int)i, (int)index,
                          (int)field, (int)level);
            return DbFileRefuseHeld(&_techtree, failText, message);
        }
        // Both texts sit in fixed-size arrays inside the record. A zero within each array lets
        // later readers, such as TechUpperName, treat them as C strings without running into the
        // next member.
        if (!_techTerminated(rec + offsetof(TechTreeRecord_t, name), TECH_NAME_SIZE) ||
            !_techTerminated(rec + offsetof(TechTreeRecord_t, pictureStem), TECH_PICTURE_STEM_SIZE)) {
            std::snprintf(message, sizeof(message), "Damaged tech tree: a text of record %d is not terminated\n",
                          (int)i);
            return DbFileRefuseHeld(&_techtree, failText, message);
        }
    }
    if (!_techCheckDescriptions(message, sizeof(message)))
        return DbFileRefuseHeld(&_techtree, failText, message);
    return 1;
}

int32_t TechDescLoad(const char *name)
{
    if (_techdesc.mem != NULL && name != NULL && _techSameMember(_techdesc.name, name))
        return 1;
    if (!GASSERT_MSG(_techdesc.mem == NULL, "techdescMem is not NULL\n"))
        return 0;
    const char *failText = "Cannot retrieve the tech description binary data\n";
    if (!DbFileReadHeld(&_techdesc, name, failText))
        return 0;
    // The size test must come first: with an empty file, size - 1 would index before the buffer.
    // The final zero also bounds every text, since a description is handed out as a bare pointer
    // with no length.
    if (_techdesc.size < 1 || _techdesc.mem[_techdesc.size - 1] != 0)
        return DbFileRefuseHeld(&_techdesc, failText, "Damaged tech descriptions: the last text is not terminated\n");
    char message[200];
    if (!_techCheckDescriptions(message, sizeof(message)))
        return DbFileRefuseHeld(&_techdesc, failText, message);
    return 1;
}

int32_t TechFieldLoad(const char *name)
{
    if (_techfield.mem != NULL && name != NULL && _techSameMember(_techfield.name, name))
        return 1;
    if (!GASSERT_MSG(_techfield.mem == NULL, "tech field_and_manifestation_Mem is not NULL\n"))
        return 0;
    const char *failText = "Cannot retrieve the tech field binary data\n";
    if (!DbFileReadHeld(&_techfield, name, failText))
        return 0;
    char message[160];
    // The count itself must be present before LeRead16 may read it.
    if (_techfield.size < TECH_FIELD_COUNT_SIZE)
        return DbFileRefuseHeld(&_techfield, failText, "Damaged tech fields: no record count\n");
    int32_t count = LeRead16(_techfield.mem);
    // TechFieldName walks as many records as the count says and does no bounds check of its own,
    // so the count has to be proved against the size here.
    if (TECH_FIELD_COUNT_SIZE + count * TECH_FIELD_RECORD_SIZE > _techfield.size) {
        std::snprintf(message, sizeof(message), "Damaged tech fields: %d records do not fit in %d bytes\n",
                      (int)count, (int)_techfield.size);
        return DbFileRefuseHeld(&_techfield, failText, message);
    }
    // Records past the count are not read, but a piece of one means the
    // file was cut or written wrong.
    if ((_techfield.size - TECH_FIELD_COUNT_SIZE) % TECH_FIELD_RECORD_SIZE != 0) {
        std::snprintf(message, sizeof(message),
                      "Damaged tech fields: %d bytes are no whole number of %d-byte records\n", (int)_techfield.size,
                      (int)TECH_FIELD_RECORD_SIZE);
        return DbFileRefuseHeld(&_techfield, failText, message);
    }
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *rec = _techfield.mem + TECH_FIELD_COUNT_SIZE + i * TECH_FIELD_RECORD_SIZE;
        // TechFieldName copies the whole name array without looking for its end, so the terminator
        // its callers depend on is checked here.
        if (!_techTerminated(rec, TECH_FIELD_NAME_SIZE)) {
            std::snprintf(message, sizeof(message), "Damaged tech fields: the name of record %d is not terminated\n",
                          (int)i);
            return DbFileRefuseHeld(&_techfield, failText, message);
        }
    }
    return 1;
}

void TechTreeFree(void) { DbFileReleaseHeld(&_techtree); }
// Pointers returned by TechTreeDescriptionText lead into this buffer and are invalid after this
// call. Records copied out of the tree stay usable, but their description offsets can no longer be
// resolved.
void TechDescFree(void) { DbFileReleaseHeld(&_techdesc); }
void TechFieldFree(void) { DbFileReleaseHeld(&_techfield); }
int32_t TechTreeIsLoaded(void) { return _techtree.mem != NULL; }

int32_t TechTreeGetByIndex(int32_t index, TechTreeRecord_t *out)
{
    // Cleared before the checks, so that a failed lookup leaves an all-zero record and not the
    // caller's old contents.
    std::memset(out, 0, sizeof(*out));
    if (!GASSERT_MSG(_techtree.mem != NULL, "techtreeMem is NULL\n"))
        return 0;
    if (!GASSERT(index >= 0 && index < TECH_RECORD_COUNT))
        return 0;
    // The record is copied as raw bytes, so the layout of TechTreeRecord_t must stay equal to the
    // file's record. The loader's checks use offsetof on the same struct.
    std::memcpy(out, _techtree.mem + (size_t)index * sizeof(TechTreeRecord_t), sizeof(*out));
    // Gives description the same number as descOffset: an offset into the descriptions, not an
    // address.
    out->description = out->descOffset;
    return 1;
}

int32_t TechTreeGet(int32_t field, int32_t level, TechTreeRecord_t *out)
{
    // Field and level are checked separately because the combined index could hide a bad pair:
    // field 0 at level 11 gives index 11, which is a valid record but belongs to field 1 at level
    // 0. The record is cleared here since this path does not reach TechTreeGetByIndex.
    if (!GASSERT(field >= 0 && field < TECH_FIELD_COUNT) || !GASSERT(level >= 0 && level < TECH_LEVEL_COUNT)) {
        std::memset(out, 0, sizeof(*out));
        return 0;
    }
    return TechTreeGetByIndex(field * TECH_LEVEL_COUNT + level, out);
}

const char *TechTreeDescriptionText(uint32_t offset)
{
    if (!GASSERT_MSG(_techdesc.mem != NULL, "techdescMem is NULL\n"))
        return "";
    if (!GASSERT(offset < (uint32_t)_techdesc.size))
        return "";
    // Returns a pointer into the held buffer, not a copy. The caller must not free it or keep it
    // beyond TechDescFree.
    return (const char *)_techdesc.mem + offset;
}

const char *TechTreeRecordDescription(const TechTreeRecord_t *record)
{
    return TechTreeDescriptionText(record->descOffset);
}

int32_t TechFieldName(int32_t id, char *out)
{
    if (!GASSERT_MSG(_techfield.mem != NULL, "tech field_and_manifestation_Mem is NULL\n"))
        return 0;
    int32_t count = LeRead16(_techfield.mem);
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *rec = _techfield.mem + TECH_FIELD_COUNT_SIZE + i * TECH_FIELD_RECORD_SIZE;
        // The stored id is a single byte, so an id outside 0-255 matches no record. With duplicate
        // ids the earliest record wins.
        if (rec[offsetof(TechField_t, id)] == id) {
            std::memcpy(out, rec, TECH_FIELD_NAME_SIZE);
            return 1;
        }
    }
    return 0;
}

int32_t RaceTechOpen(const char *name)
{
    // Unlike the other loaders, this one does not compare names: while a file is open, any name
    // returns 1 and nothing is read.
    if (_raceResearch.mem != NULL)
        return 1;
    const char *failText = "Cannot retrieve the race research binary data\n";
    if (!DbFileReadHeld(&_raceResearch, name, failText))
        return 0;
    char message[160];
    if (_raceResearch.size < RACETECH_TABLE_SIZE) {
        std::snprintf(message, sizeof(message), "Damaged race research file: %d bytes, no room for its table\n",
                      (int)_raceResearch.size);
        return DbFileRefuseHeld(&_raceResearch, failText, message);
    }
    for (int32_t i = 0; i < RACETECH_ENTRY_COUNT; i++) {
        uint32_t at = LeRead32(_raceResearch.mem + 4 * i);
        // An offset below the table size would point into the offset table itself. The end is
        // computed in 64 bits because an offset near the top of the 32-bit range could wrap round
        // to a small sum and pass.
        if (at < RACETECH_TABLE_SIZE || (uint64_t)at + GResearchRecordTable.fileSize > (uint64_t)_raceResearch.size) {
            std::snprintf(message, sizeof(message),
                          "Damaged race research file: entry %d points at %u, outside its records\n", (int)i,
                          (unsigned)at);
            return DbFileRefuseHeld(&_raceResearch, failText, message);
        }
        // The levels index the tech tree.
        ResearchRecord_t record = {};
        FieldTableDecode(&GResearchRecordTable, _raceResearch.mem + at, &record);
        for (int32_t field = 0; field < TECH_FIELD_COUNT; field++) {
            const uint32_t level = record.fields[field].level;
            if (level > TECH_MAX_LEVEL) {
                std::snprintf(message, sizeof(message),
                              "Damaged race research file: the record of entry %d has level %u in field %d\n", (int)i,
                              (unsigned)level, (int)field);
                return DbFileRefuseHeld(&_raceResearch, failText, message);
            }
        }
    }
    return 1;
}

void RaceTechClose(void) { DbFileReleaseHeld(&_raceResearch); }
int32_t RaceTechIsOpen(void) { return _raceResearch.mem != NULL; }

int32_t RaceTechGetStart(int32_t race, int32_t level, ResearchRecord_t *out)
{
    if (!GASSERT_MSG(_raceResearch.mem != NULL, "raceResearchMem is NULL\n"))
        return 0;
    int32_t entry = RaceTechEntryIndex(race, level);
    // A race or level outside the table gives a negative entry, which must not be used to index
    // the offsets.
    if (entry < 0)
        return 0;
    ResearchRecord_t record = {};
    // The offset is used unchecked because RaceTechOpen has already shown that every entry's
    // record lies inside the file.
    FieldTableDecode(&GResearchRecordTable, _raceResearch.mem + LeRead32(_raceResearch.mem + 4 * entry), &record);
    // RaceTechOpen does not compare race ids, so an entry leading to another race's record is
    // caught here. Decoding into a local record keeps *out unchanged on every failure.
    if (record.raceId != race)
        return 0;
    *out = record;
    return 1;
}

void TechUpperName(const char *name, char *out)
{
    size_t i = 0;
    for (; i < TECH_NAME_SIZE - 1 && name[i] != 0; i++)
        out[i] = (name[i] >= 'a' && name[i] <= 'z') ? (char)(name[i] - 'a' + 'A') : name[i];
    // Fills the rest of the buffer, at least one byte, so the result is always terminated. A
    // 7-character name is followed by 33 zeros. The full fill matters because _techHashAdd copies
    // a fixed 39 bytes whatever the length of the name.
    std::memset(out + i, 0, TECH_NAME_SIZE - i);
}

static uint32_t _techHashOf(const void *item)
{
    // Hashes the name alone, as _techHashCompare compares the name alone. The two must agree on
    // the key, or an equal name could be sought in the wrong bucket; kind and index play no part
    // in a search.
    return HashStringElf2(((const TechHashEntry_t *)item)->name);
}

static int _techHashCompare(const void *key, const void *item)
{
    return std::strcmp(((const TechHashEntry_t *)key)->name, ((const TechHashEntry_t *)item)->name);
}

// The name must have at least 39 readable bytes, even when its text is shorter; both callers pass
// buffers of TECH_NAME_SIZE. The entry is cleared first, so its last name byte stays zero as the
// terminator.
static void _techHashAdd(const char *name, int16_t kind, int16_t index, int32_t descOffset)
{
    TechHashEntry_t *entry = (TechHashEntry_t *)HashTableAllocItem(_techHash, sizeof(TechHashEntry_t));
    if (!GASSERT(entry != NULL))
        return;
    std::memset(entry, 0, sizeof(*entry));
    std::memcpy(entry->name, name, TECH_NAME_SIZE - 1);
    entry->kind = kind;
    entry->index = index;
    entry->descOffset = descOffset;
    HashTableInsert(_techHash, entry);
}

int32_t TechHashCreate(void)
{
    if (_techHash != NULL)
        return 1;
    _techHash = HashTableCreate(TECH_HASH_BUCKETS, _techHashOf, _techHashCompare, MemoryAllocDB, MemoryFree);
    return GASSERT(_techHash != NULL);
}

int32_t TechHashBuild(void)
{
    if (!GASSERT_MSG(_techHash != NULL, "techHash is NULL\n"))
        return 0;
    // A table that already has entries is left alone, so a repeated call does not add every name a
    // second time.
    if (HashTableGetSize(_techHash) > 0)
        return 1;
    for (int32_t i = 0; i < TECH_RECORD_COUNT; i++) {
        TechTreeRecord_t rec;
        // Needs the tree to be loaded; the structures below likewise need their database.
        // Technologies go in first, with upper-cased names.
        if (!TechTreeGetByIndex(i, &rec))
            return 0;
        char upper[TECH_NAME_SIZE];
        TechUpperName(rec.name, upper);
        _techHashAdd(upper, TECH_HASH_KIND_TECH, rec.index, (int32_t)rec.descOffset);
    }
    for (int32_t id = 0; id <= MAX_STRUCTURE_ID; id++) {
        StructureDef_t def;
        if (!EdificeGet((uint16_t)id, &def)) {
            char reason[64];
            std::snprintf(reason, sizeof(reason), "structure %d has no record", (int)id);
            DbFileRefuse("Cannot get the structure by id\n", "edifice.bst", reason);
            // Should the refusal return, only this id is left out and the remaining structures are
            // still added.
            continue;
        }
        char name[TECH_NAME_SIZE];
        std::memcpy(name, def.name, TECH_NAME_SIZE);
        // The structure name is copied at full width without a terminator check, so the last byte
        // is forced to zero; a name filling all 40 bytes is cut to 39 characters.
        name[TECH_NAME_SIZE - 1] = 0;
        _techHashAdd(name, TECH_HASH_KIND_STRUCTURE, (int16_t)id, (int32_t)def.descOffset);
    }
    return 1;
}

int32_t TechHashFind(const char *name, TechHashEntry_t *out)
{
    // Stored names have at most 39 characters, so a longer text cannot match. Refusing it here
    // also keeps the copy below inside key.name and leaves room for its zero.
    if (_techHash == NULL || name == NULL || std::strlen(name) >= TECH_NAME_SIZE)
        return 0;
    // The table's callbacks take whole entries, so the search key is a cleared entry with only its
    // name filled in.
    TechHashEntry_t key;
    std::memset(&key, 0, sizeof(key));
    std::memcpy(key.name, name, std::strlen(name));
    const TechHashEntry_t *found = (const TechHashEntry_t *)HashTableFind(_techHash, &key);
    if (found == NULL)
        return 0;
    *out = *found;
    return 1;
}

void TechHashFree(void)
{
    if (_techHash != NULL)
        HashTableDestroy(_techHash);
    // Resetting the pointer lets TechHashCreate make a new table later, and makes TechHashFind and
    // TechHashCount answer 0 until then.
    _techHash = NULL;
}

int32_t TechHashCount(void) { return _techHash != NULL ? HashTableGetSize(_techHash) : 0; }

int32_t RaceTechTestBit(const uint32_t *set, int32_t n)
{
    // The range test must precede the indexing: a negative n would reach before the set, and n
    // from 384 on past its last word.
    if (n < 0 || n >= TECH_SET_BITS)
        return 0;
    // Bit 70 is in word 70 / 32 = 2 at position 70 % 32 = 6. The mask reduces the shifted word to
    // exactly 0 or 1.
    return (int32_t)((set[n / 32] >> (n % 32)) & 1u);
}

void RaceTechSetBit(uint32_t *set, int32_t n)
{
    if (n >= 0 && n < TECH_SET_BITS)
        set[n / 32] |= 1u << (n % 32);
}

void RaceTechClearBit(uint32_t *set, int32_t n)
{
    if (n >= 0 && n < TECH_SET_BITS)
        set[n / 32] &= ~(1u << (n % 32));
}

// Writes all 12 words, so the caller must pass a complete set, not a shorter array.
void RaceTechClearAll(uint32_t *set) { std::memset(set, 0, TECH_SET_WORDS * sizeof(uint32_t)); }

void RaceTechCopyBits(uint32_t *dest, const uint32_t *source)
{
    // memmove allows dest and source to overlap or be the same set.
    std::memmove(dest, source, TECH_SET_WORDS * sizeof(uint32_t));
}
