/*
 * Tests loading, key lookup and selection of text databases, using images from LexFixtureTextDB
 * served out of a test archive. Loaded databases are kept in the fixture's list and freed after
 * each test. Three kinds of load failure are told apart: a missing, empty or oversized member and
 * a failed allocation go through the assertion handler, while damaged contents print a message and
 * return null without ending the process. The table of damaged images depends on the order and
 * lengths of the shared entries, so the two have to be changed together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "platform/os/osbytes.h"
#include "source/lexicon/textdb.h"
#include "source/lexicon/textdbformat.h"
#include "source/system/memory.h"
#include "tests/source/lexicon/lexfixture.h"

namespace {

// Keys ascend as unsigned numbers, which the loader requires. The damage cases name entries by
// position and key, and rely on entry 2 having the longest record: 25 characters plus 3 bytes make
// 28. Records are stored in reverse, so entry 0's record is the last in the file.
const std::vector<LexFixtureEntry> kEntries = {
    {1, "first"},
    {7, ""},
    {100, "a longer text with spaces"},
    {0x7FFFFFFFu, "below the sign bit"},
    {0x80000000u, "at the sign bit"},
    {0xFFFFFFFFu, "last"},
};

class TextDBTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (TextDB_t *db : loaded)
            TextDBFree(db);
        LexFixtureCloseArchive();
    }
    TextDB_t *Load(const std::vector<uint8_t> &image, const char *name = "test.tdb")
    {
        // A nonfatal check, because googletest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_NE(TestArchiveOpen("textdb.zip", {{name, image}}), "");
        TextDB_t *db = TextDBLoad(name);
        // Only a successful load is noted, so the teardown has no null pointers to free.
        if (db != nullptr)
            loaded.push_back(db);
        return db;
    }
    // Databases that the teardown frees; a test that adds one must not free it itself.
    std::vector<TextDB_t *> loaded;
};

// The keys on both sides of 0x80000000 matter: compared as signed numbers the upper two would sort
// below 1, and a search of the table could miss them.
TEST_F(TextDBTest, LooksUpEveryKeyComparedUnsigned)
{
    TextDB_t *db = Load(LexFixtureTextDB(kEntries));
    ASSERT_NE(db, nullptr);
    for (const LexFixtureEntry &e : kEntries) {
        const char *text = TextDBGetText(db, e.key);
        // Key 7 has an empty text, which must come back as a valid pointer; null is kept for
        // absent keys.
        ASSERT_NE(text, nullptr) << e.key;
        EXPECT_EQ(std::string(text), e.text) << e.key;
    }
    for (uint32_t absent : {0u, 2u, 6u, 8u, 99u, 101u, 0x80000001u, 0xFFFFFFFEu})
        EXPECT_EQ(TextDBGetText(db, absent), nullptr) << absent;
    EXPECT_EQ(TextDBGetText(nullptr, 1), nullptr);
}

// The lead byte and the two trailing bytes make up all three bytes, so the text between them has
// length 0.
TEST_F(TextDBTest, RecordOfThreeBytesIsTheEmptyText)
{
    TextDB_t *db = Load(LexFixtureTextDB({{5, ""}}));
    ASSERT_NE(db, nullptr);
    EXPECT_STREQ(TextDBGetText(db, 5), "");
}

TEST_F(TextDBTest, LookupsShareTheScratchBuffer)
{
    TextDB_t *db = Load(LexFixtureTextDB(kEntries));
    ASSERT_NE(db, nullptr);
    const char *first = TextDBGetText(db, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "a longer text with spaces");
    const char *second = TextDBGetText(db, 1);
    // Both lookups return the same address, so the second overwrites the text of the first. A
    // caller that needs a text beyond the next lookup has to copy it.
    EXPECT_EQ(second, first);
    EXPECT_STREQ(first, "first");
}

TEST_F(TextDBTest, EmptyDatabaseLoads)
{
    // The image is just the header, with an entry count and a scratch size of 0.
    TextDB_t *db = Load(LexFixtureTextDB({}));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(TextDBGetText(db, 0), nullptr);
    // Selecting nothing yields an empty list rather than null, and the caller still has to destroy
    // it.
    GdlList_t *list = TextDBSelect(db, [](void *, uint32_t) { return 1; }, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GdlListGetCount(list), 0);
    GdlListDestroy(list);
}

TEST_F(TextDBTest, SelectCopiesPassingEntriesInTableOrder)
{
    TextDB_t *db = Load(LexFixtureTextDB(kEntries));
    ASSERT_NE(db, nullptr);
    uint32_t threshold = 7;
    auto atLeast = [](void *userData, uint32_t key) { return key >= *(uint32_t *)userData ? 1 : 0; };
    GdlList_t *list = TextDBSelect(db, atLeast, &threshold);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(GdlListGetCount(list), 5);
    // Starts at 1 because the entry with key 1 is the only one below the threshold of 7; the other
    // five follow in table order.
    size_t i = 1;
    for (TextDBEntry_t *e = (TextDBEntry_t *)GdlListGetFirst(list); e != nullptr;
         e = (TextDBEntry_t *)GdlListGetNext(e), i++) {
        EXPECT_EQ(e->key, kEntries[i].key);
        // The length covers the whole record, lead and trailing bytes included, whereas the copied
        // text below leaves them out.
        EXPECT_EQ(e->length, kEntries[i].text.size() + TEXTDB_RECORD_OVERHEAD);
        EXPECT_EQ(e->record[0], 'L');
        char text[64];
        EXPECT_EQ(TextDBEntryCopyText(e, text, sizeof(text)), (int32_t)kEntries[i].text.size());
        EXPECT_EQ(std::string(text), kEntries[i].text);
    }
    // The entry copy is cut short to the destination.
    TextDBEntry_t *third = (TextDBEntry_t *)GdlListGetNth(list, 2);
    // Five bytes hold four characters and the terminating NUL, and the return value counts only
    // the characters. The list counts from 1 here: number 2 is the entry with key 100, the second
    // that passed.
    char shortText[5];
    EXPECT_EQ(TextDBEntryCopyText(third, shortText, sizeof(shortText)), 4);
    EXPECT_STREQ(shortText, "a lo");
    GdlListDestroy(list);

    list = TextDBSelect(db, [](void *, uint32_t) { return 0; }, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GdlListGetCount(list), 0);
    GdlListDestroy(list);
}

// Builds an image of exactly the given size, to hit the limit to the byte. The size must leave
// room for at least two characters of text, so that both end markers fit.
std::vector<uint8_t> DatabaseOfSize(size_t size)
{
    // One entry whose record fills the file after the header and the entry.
    size_t textLength = size - TEXTDB_HEADER_SIZE - TEXTDB_ENTRY_SIZE - TEXTDB_RECORD_OVERHEAD;
    std::string text(textLength, 'q');
    // Distinct first and last characters reveal a text that is shifted or cut by one byte, which a
    // run of equal letters would hide.
    text.front() = '<';
    text.back() = '>';
    return LexFixtureTextDB({{42, text}});
}

// The limit itself is already too large: a file one byte smaller loads and keeps its full text,
// while one of exactly that size ends the process.
TEST_F(TextDBTest, SizeLimit)
{
    std::vector<uint8_t> largest = DatabaseOfSize(TEXT_DB_INTERNAL_LIMIT - 1);
    ASSERT_EQ(largest.size(), (size_t)TEXT_DB_INTERNAL_LIMIT - 1);
    TextDB_t *db = Load(largest, "big.tdb");
    ASSERT_NE(db, nullptr);
    const char *text = TextDBGetText(db, 42);
    ASSERT_NE(text, nullptr);
    size_t length = TEXT_DB_INTERNAL_LIMIT - 1 - TEXTDB_HEADER_SIZE - TEXTDB_ENTRY_SIZE - TEXTDB_RECORD_OVERHEAD;
    EXPECT_EQ(std::strlen(text), length);
    EXPECT_EQ(text[0], '<');
    EXPECT_EQ(text[length - 1], '>');
    // Makes way for the next archive. The database already loaded stays valid and is freed by the
    // teardown.
    LexFixtureCloseArchive();

    ASSERT_NE(TestArchiveOpen("toobig.zip", {{"big.tdb", DatabaseOfSize(TEXT_DB_INTERNAL_LIMIT)}}), "");
    EXPECT_EXIT(TextDBLoad("big.tdb"), ::testing::ExitedWithCode(255), "size < TEXT_DB_INTERNAL_LIMIT\nbig.tdb: ");
}

// Both cases fail the same size check, and only the second line of the message tells an absent
// member from one without bytes.
TEST_F(TextDBTest, MissingOrEmptyMemberEndsTheProgram)
{
    ASSERT_NE(TestArchiveOpen("missing.zip", {{"empty.tdb", {}}}), "");
    EXPECT_EXIT(TextDBLoad("absent.tdb"), ::testing::ExitedWithCode(255),
                "size > 0\nabsent.tdb: the resource archive holds no such member\n");
    EXPECT_EXIT(TextDBLoad("empty.tdb"), ::testing::ExitedWithCode(255),
                "size > 0\nempty.tdb: the text database is empty\n");
}

TEST_F(TextDBTest, NoMemoryFailsTheAllocationCheck)
{
    // A small file with a large scratch buffer: only the database block is
    // above the limit.
    std::vector<uint8_t> image = LexFixtureTextDB(kEntries, 200000);
    ASSERT_NE(TestArchiveOpen("nomem.zip", {{"test.tdb", image}}), "");
    // The limit applies to the heap, not just to this database, and has to be lifted again before
    // the last load can succeed.
    HeapSetBlockLimit(150000);
    {
        LexAssertRecorder recorder;
        // Under the recorder the failed check returns, and the load must then give null instead of
        // using the missing block.
        EXPECT_EQ(TextDBLoad("test.tdb"), nullptr);
        EXPECT_EQ(recorder.Last(), "textDB != NULL");
    }
    // The recorder is gone by now, so the same failure ends the process.
    EXPECT_EXIT(TextDBLoad("test.tdb"), ::testing::ExitedWithCode(255), "textDB != NULL");
    HeapSetBlockLimit(0);
    TextDB_t *db = TextDBLoad("test.tdb");
    ASSERT_NE(db, nullptr);
    loaded.push_back(db);
    EXPECT_STREQ(TextDBGetText(db, 0x80000000u), "at the sign bit");
}

// A damaged database, made from a sound one by a change of its bytes.
struct DamagedDatabase {
    const char *name;
    // Changes the image in place; it may also shorten it.
    void (*damage)(std::vector<uint8_t> *image);
    const char *reason;   // part of the printed message
};

// Address of one field of entry i. It is valid only until the image is resized.
uint8_t *EntryField(std::vector<uint8_t> *image, int i, int field)
{
    return image->data() + TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * i + field;
}

// Each case breaks one rule of the image built from kEntries. Entry 0's record is 8 bytes long and
// ends the file, so a length of 12 runs 4 bytes past the end. A scratch size of 27 is one byte
// less than entry 2's record needs. Key 5 at entry 4 is smaller than entry 3's 0x7FFFFFFF and
// breaks the order. Values such as 0xFFFFFFF0 check that a field is reported as a signed number,
// here -16.
const DamagedDatabase kDamagedDatabases[] = {
    {"shorter than the header", [](std::vector<uint8_t> *d) { d->resize(12); }, "too short for its header"},
    {"negative count", [](std::vector<uint8_t> *d) { LeWrite32(d->data(), 0xFFFFFFFFu); },
     "entry count of -1 does not fit"},
    {"count past the file", [](std::vector<uint8_t> *d) { LeWrite32(d->data(), 1000); },
     "entry count of 1000 does not fit"},
    {"count of 2^28", [](std::vector<uint8_t> *d) { LeWrite32(d->data(), 0x10000000u); }, "does not fit"},
    {"table cut short", [](std::vector<uint8_t> *d) { d->resize(TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * 3); },
     "does not fit"},
    {"record of 2 bytes", [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 1, TEXTDB_ENTRY_LENGTH), 2); },
     "entry 1 (key 7) has a text record of 2 bytes, shorter than 3"},
    {"record of 0 bytes", [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 0, TEXTDB_ENTRY_LENGTH), 0); },
     "shorter than 3"},
    {"record past the end",
     [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 2, TEXTDB_ENTRY_OFFSET), (uint32_t)d->size()); },
     "entry 2 (key 100): its text record"},
    {"record running past the end",
     [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 0, TEXTDB_ENTRY_LENGTH), 12); }, "lies outside the file"},
    {"huge record length",
     [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 5, TEXTDB_ENTRY_LENGTH), 0xFFFFFFFFu); },
     "lies outside the file"},
    {"negative record offset",
     [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 3, TEXTDB_ENTRY_OFFSET), 0xFFFFFFF0u); },
     "offset -16"},
    {"scratch smaller than the longest record", [](std::vector<uint8_t> *d) { LeWrite32(d->data() + 8, 27); },
     "longer than the scratch size 27"},
    {"negative scratch size", [](std::vector<uint8_t> *d) { LeWrite32(d->data() + 8, 0x80000000u); },
     "scratch size -2147483648 is out of range"},
    {"scratch size at the limit",
     [](std::vector<uint8_t> *d) { LeWrite32(d->data() + 8, TEXT_DB_INTERNAL_LIMIT); }, "out of range"},
    {"keys out of order",
     [](std::vector<uint8_t> *d) { LeWrite32(EntryField(d, 4, TEXTDB_ENTRY_KEY), 5); },
     "entry 4 (key 5): the keys are not in ascending order"},
};

TEST_F(TextDBTest, DamagedDatabasesAreRefused)
{
    for (const DamagedDatabase &c : kDamagedDatabases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = LexFixtureTextDB(kEntries);
        c.damage(&image);
        ASSERT_NE(TestArchiveOpen("damaged.zip", {{"bad.tdb", image}}), "");
        // Counted after the archive is opened, so blocks held for the archive do not show up as a
        // difference.
        uint32_t blocks = HeapPoolBlockCount(HeapDefaultPool());
        uint32_t dbBlocks = HeapPoolBlockCount(MemDBPool);
        ::testing::internal::CaptureStderr();
        TextDB_t *db = TextDBLoad("bad.tdb");
        // Stops the capture, which has to happen before the checks so that their own output is not
        // swallowed.
        std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(db, nullptr);
        // Should a damaged image be accepted, it is freed at once to keep the block counts
        // meaningful.
        if (db != nullptr)
            TextDBFree(db);
        EXPECT_NE(printed.find("Text database bad.tdb is damaged"), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        EXPECT_EQ(HeapPoolBlockCount(HeapDefaultPool()), blocks);   // nothing kept
        // Equal counts in both pools show that a refused load gives back whatever it had
        // allocated.
        EXPECT_EQ(HeapPoolBlockCount(MemDBPool), dbBlocks);
        LexFixtureCloseArchive();
    }
    // The sound original loads.
    TextDB_t *db = Load(LexFixtureTextDB(kEntries));
    ASSERT_NE(db, nullptr);
    EXPECT_STREQ(TextDBGetText(db, 0xFFFFFFFFu), "last");
}

}  // namespace
