/*
 * Turns a text database member into one memory block and answers key lookups from it. Loading
 * checks the raw file first, then copies it into a block with room for a scratch buffer behind it
 * and fills the address words with offsets. The lookups rely on both steps and test no offsets
 * themselves. A lookup by key copies its text into the shared scratch buffer, while a selection
 * hands out pointers to the records in the block, so both kinds of result end with the block.
 */
#include "source/lexicon/textdb.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"

// The header words of a loaded database.
#define TEXTDB_COUNT 0
#define TEXTDB_TABLE 4        // offset of the entry table from the block start
#define TEXTDB_SCRATCH_SIZE 8
#define TEXTDB_SCRATCH 12     // offset of the scratch buffer from the block start

static inline const uint8_t *_textDBBytes(const TextDB_t *textDB)
{
    return (const uint8_t *)textDB;
}

static inline int32_t _textDBCount(const TextDB_t *textDB)
{
    return LeReadI32(_textDBBytes(textDB) + TEXTDB_COUNT);
}

static inline const uint8_t *_textDBEntry(const TextDB_t *textDB, int32_t index)
{
    const uint8_t *block = _textDBBytes(textDB);
    // The table word holds 16 after loading, so entry 2 starts at 16 + 2 * 16 = 48.
    return block + LeRead32(block + TEXTDB_TABLE) + (uint32_t)index * TEXTDB_ENTRY_SIZE;
}

static inline const char *_textDBRecord(const TextDB_t *textDB, const uint8_t *entry)
{
    // The address word is usable only after TextDBLoad has filled it; the result points at the
    // lead byte, not at the first character.
    return (const char *)_textDBBytes(textDB) + LeRead32(entry + TEXTDB_ENTRY_ADDRESS);
}

// Checks a database file: the entry table inside the file, every text record
// at least TEXTDB_RECORD_OVERHEAD long, inside the file and no longer than
// the scratch buffer, and the keys in ascending order. Returns 1 when sound,
// else 0 with the reason in reason.
static int _textDBCheckImage(const uint8_t *image, int32_t size, char *reason, size_t reasonSize)
{
    if (size < TEXTDB_HEADER_SIZE) {
        snprintf(reason, reasonSize, "the file of %d bytes is too short for its header", size);
        return 0;
    }
    int32_t count = LeReadI32(image + TEXTDB_COUNT);
    // Computed in 64 bits, as a damaged count near the int32 maximum times 16 would wrap and could
    // pass the size test.
    int64_t tableEnd = TEXTDB_HEADER_SIZE + (int64_t)count * TEXTDB_ENTRY_SIZE;
    if (count < 0 || tableEnd > size) {
        snprintf(reason, reasonSize, "an entry count of %d does not fit the file of %d bytes", count, size);
        return 0;
    }
    int32_t scratchSize = LeReadI32(image + TEXTDB_SCRATCH_SIZE);
    // Bounding the scratch size also bounds the block that TextDBLoad allocates from the two
    // sizes.
    if (scratchSize < 0 || scratchSize >= TEXT_DB_INTERNAL_LIMIT) {
        snprintf(reason, reasonSize, "the scratch size %d is out of range", scratchSize);
        return 0;
    }
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *entry = image + TEXTDB_HEADER_SIZE + (int64_t)i * TEXTDB_ENTRY_SIZE;
        uint32_t key = LeRead32(entry + TEXTDB_ENTRY_KEY);
        uint32_t length = LeRead32(entry + TEXTDB_ENTRY_LENGTH);
        int32_t offset = LeReadI32(entry + TEXTDB_ENTRY_OFFSET);
        // Readers subtract the overhead from this unsigned length; a record of 2 bytes would wrap
        // to a huge text length.
        if (length < TEXTDB_RECORD_OVERHEAD) {
            snprintf(reason, reasonSize, "entry %d (key %u) has a text record of %u bytes, shorter than %d", i,
                     key, length, TEXTDB_RECORD_OVERHEAD);
            return 0;
        }
        // Offsets count from the end of the table. With 2 entries the table ends at 48, so in a
        // file of 100 bytes a record at offset 40 may have 12 bytes but not 13. The 64-bit sum
        // keeps large lengths from wrapping.
        if (offset < 0 || tableEnd + offset + (int64_t)length > size) {
            snprintf(reason, reasonSize,
                     "entry %d (key %u): its text record (offset %d, %u bytes) lies outside the file", i, key,
                     offset, length);
            return 0;
        }
        if (length > (uint32_t)scratchSize) {
            snprintf(reason, reasonSize,
                     "entry %d (key %u): its text record of %u bytes is longer than the scratch size %d", i, key,
                     length, scratchSize);
            return 0;
        }
        // The binary search in TextDBGetText depends on this unsigned order. Equal neighbours pass
        // the test.
        if (i > 0 && key < LeRead32(entry - TEXTDB_ENTRY_SIZE + TEXTDB_ENTRY_KEY)) {
            snprintf(reason, reasonSize, "entry %d (key %u): the keys are not in ascending order", i, key);
            return 0;
        }
    }
    return 1;
}

TextDB_t *TextDBLoad(const char *name)
{
    void *buffer = NULL;
    int32_t size = 0;
    int result = UnzipLoadFile(name, &buffer, &size);
    // A failed read is treated as size 0, so it shares the error branch with an empty member;
    // result still tells the two apart in the message.
    if (result != UNZIP_OK || buffer == NULL)
        size = 0;
    // The failed condition first, then the member and why.
    char text[192];
    if (size <= 0) {
        snprintf(text, sizeof(text), "size > 0\n%s: %s\n", name,
                 result == UNZIP_ERR_NOT_FOUND ? "the resource archive holds no such member"
                 : result != UNZIP_OK          ? "the member cannot be read from the resource archive"
                                               : "the text database is empty");
        if (buffer != NULL)
            UnzipFreeFile(buffer);
        GASSERT_MSG(0, text);
        return NULL;
    }
    if (size >= TEXT_DB_INTERNAL_LIMIT) {
        snprintf(text, sizeof(text), "size < TEXT_DB_INTERNAL_LIMIT\n%s: %d bytes, the limit is %d\n", name,
                 (int)size, (int)TEXT_DB_INTERNAL_LIMIT);
        UnzipFreeFile(buffer);
        GASSERT_MSG(0, text);
        return NULL;
    }

    char reason[160];
    // Damage is reported on stderr without an assertion, so the caller learns of it only through
    // the NULL result.
    if (!_textDBCheckImage((const uint8_t *)buffer, size, reason, sizeof(reason))) {
        fprintf(stderr, "Text database %s is damaged and is not loaded: %s\n", name, reason);
        UnzipFreeFile(buffer);
        return NULL;
    }

    int32_t scratchSize = LeReadI32((const uint8_t *)buffer + TEXTDB_SCRATCH_SIZE);
    // One allocation holds both parts: a file of 1000 bytes with a scratch size of 64 takes 1064
    // bytes, the scratch buffer starting at offset 1000.
    TextDB_t *textDB = (TextDB_t *)MemoryAllocDB((size_t)size + (size_t)scratchSize);
    if (!GASSERT(textDB != NULL)) {
        UnzipFreeFile(buffer);
        return NULL;
    }
    uint8_t *block = (uint8_t *)textDB;
    std::memcpy(block, buffer, (size_t)size);
    UnzipFreeFile(buffer);

    // Resolve the address words into offsets from the block start.
    int32_t count = LeReadI32(block + TEXTDB_COUNT);
    // The image check has already bounded count by the file size, so 32 bits are enough here.
    uint32_t tableEnd = TEXTDB_HEADER_SIZE + (uint32_t)count * TEXTDB_ENTRY_SIZE;
    LeWrite32(block + TEXTDB_TABLE, TEXTDB_HEADER_SIZE);
    LeWrite32(block + TEXTDB_SCRATCH, (uint32_t)size);
    for (int32_t i = 0; i < count; i++) {
        uint8_t *entry = block + TEXTDB_HEADER_SIZE + (uint32_t)i * TEXTDB_ENTRY_SIZE;
        // With 2 entries the table ends at 48, and a record offset of 10 becomes 58 from the block
        // start.
        LeWrite32(entry + TEXTDB_ENTRY_ADDRESS, tableEnd + LeRead32(entry + TEXTDB_ENTRY_OFFSET));
    }
    return textDB;
}

// Binary search over the sorted table. For key 30 among 10, 20, 30, 40 it tries index 1 (20, too
// small), then index 2, and finds it. An empty table starts with high at -1 and gives NULL at
// once.
const char *TextDBGetText(TextDB_t *textDB, uint32_t key)
{
    if (textDB == NULL)
        return NULL;
    int32_t low = 0;
    int32_t high = _textDBCount(textDB) - 1;
    while (low <= high) {
        int32_t middle = low + (high - low) / 2;
        const uint8_t *entry = _textDBEntry(textDB, middle);
        uint32_t entryKey = LeRead32(entry + TEXTDB_ENTRY_KEY);
        if (entryKey < key) {
            low = middle + 1;
        } else if (entryKey > key) {
            high = middle - 1;
        } else {
            uint8_t *block = (uint8_t *)textDB;
            char *scratch = (char *)block + LeRead32(block + TEXTDB_SCRATCH);
            uint32_t scratchSize = LeRead32(block + TEXTDB_SCRATCH_SIZE);
            uint32_t length = LeRead32(entry + TEXTDB_ENTRY_LENGTH) - TEXTDB_RECORD_OVERHEAD;
            // The load made sure the text and its zero fit the scratch buffer.
            if (length >= scratchSize)
                length = scratchSize - 1;
            // The + 1 skips the lead byte; a record of 8 bytes yields 5 characters.
            std::memcpy(scratch, _textDBRecord(textDB, entry) + 1, length);
            scratch[length] = 0;
            return scratch;
        }
    }
    return NULL;
}

GdlList_t *TextDBSelect(TextDB_t *textDB, TextDBFilterFunc_t filter, void *userData)
{
    // Created before the arguments are tested, so a missing database or filter gives an empty
    // list, and NULL means only that the list could not be made.
    GdlList_t *list = GdlListCreate(NULL, NULL);
    if (!GASSERT(list != NULL))
        return NULL;
    if (textDB == NULL || filter == NULL)
        return list;
    int32_t count = _textDBCount(textDB);
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *entry = _textDBEntry(textDB, i);
        uint32_t key = LeRead32(entry + TEXTDB_ENTRY_KEY);
        if (filter(userData, key) == 0)
            continue;
        TextDBEntry_t *copy = (TextDBEntry_t *)GdlListAllocItem(list, sizeof(TextDBEntry_t));
        // When memory runs out the walk stops, and the entries gathered so far are still returned.
        if (!GASSERT(copy != NULL))
            break;
        copy->key = key;
        copy->length = LeRead32(entry + TEXTDB_ENTRY_LENGTH);
        // Points into the image rather than the scratch buffer, so later lookups leave it intact.
        copy->record = _textDBRecord(textDB, entry);
        GdlListAppend(list, copy);
    }
    return list;
}

// Works from the entry alone and leaves the scratch buffer untouched. A record of 8 bytes holds 5
// characters; with a destSize of 4, 3 are copied, the zero goes to dest[3] and the result is 3.
int32_t TextDBEntryCopyText(const TextDBEntry_t *entry, char *dest, size_t destSize)
{
    if (dest == NULL || destSize == 0)
        return 0;
    size_t length = 0;
    // A missing entry or record, or a length below the overhead, counts as empty text, so dest
    // still becomes a valid empty string.
    if (entry != NULL && entry->record != NULL && entry->length >= TEXTDB_RECORD_OVERHEAD)
        length = entry->length - TEXTDB_RECORD_OVERHEAD;
    if (length > destSize - 1)
        length = destSize - 1;
    if (length > 0)
        std::memcpy(dest, entry->record + 1, length);
    dest[length] = 0;
    return (int32_t)length;
}

// Image and scratch buffer are one block, so a single call releases both; texts from TextDBGetText
// and the record pointers of selected entries dangle afterwards.
void TextDBFree(TextDB_t *textDB)
{
    MemoryFree(textDB);
}
