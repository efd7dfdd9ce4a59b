// The research records' field tables: every table whole, its file size and
// key offsets as "racetech.tec" and the block "techinfo" lay them out, and a
// filled record that comes back to the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "platform/os/osbytes.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techformat.h"
#include "tests/support/fieldtabtest.h"

namespace {

// fileSize is the size of the encoded record in bytes, and offsets gives the places of named
// fields within it.
struct TableCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::initializer_list<FieldTabOffset_t> offsets;
};

TEST(ResearchRecords, TablesAreWholeAndRoundTrip)
{
    // The sizes follow from the parts. A research record has 4 bytes of head, 7 entries of 8 bytes
    // up to offset 60 and 12 set words of 4 bytes, which makes 108. An allocation has 4 + 2 + 6 *
    // 2 = 18 bytes and 2 of padding.
    const TableCase cases[] = {
        {&GResearchFieldEntryTable, 8, {{"level", 0}, {"reserved", 2}, {"points", 4}}},
        {&GResearchRecordTable, 108, {{"raceId", 0}, {"reserved", 2}, {"fields", 4}, {"structures", 60}}},
        {&GResearchAllocationTable, 20, {{"futureReached", 0}, {"futureLevel", 4}, {"shares", 6}, {"pad18", 18}}},
        {&GMinorResearchTable, 8, {{"level", 0}, {"chance", 2}, {"base", 4}, {"increment", 6}}},
    };
    for (const TableCase &c : cases) {
        FieldTabExpectLayout(*c.table, c.fileSize, c.offsets);
        FieldTabExpectRoundTrip(*c.table);
    }
}

TEST(ResearchRecords, RecordImageHoldsEveryFieldEntryInTurn)
{
    // Every field gets its own level and points, so two entries that changed places in the image
    // would show.
    ResearchRecord_t record = {};
    record.raceId = 7;
    for (int32_t f = 0; f < TECH_FIELD_COUNT; f++) {
        record.fields[f].level = (uint16_t)(f + 1);
        record.fields[f].points = 1000u * (uint32_t)(f + 1);
    }
    // The first and the last word of the set are filled, with different values, so a set that is
    // shifted or cut short is noticed.
    record.structures[0] = 0x80000001u;
    record.structures[TECH_SET_WORDS - 1] = 0x00010000u;
    uint8_t image[RESEARCH_RECORD_FILE_SIZE];
    FieldTableEncode(&GResearchRecordTable, &record, image);
    EXPECT_EQ(LeRead16(image), 7);
    for (int32_t f = 0; f < TECH_FIELD_COUNT; f++) {
        SCOPED_TRACE(f);
        // For the last field, 6, the level lies at 52 and the points at 56, and the entry ends at
        // 60, where the structures begin.
        EXPECT_EQ(LeRead16(image + 4 + 8 * f), f + 1);
        EXPECT_EQ(LeRead16(image + 6 + 8 * f), 0);
        EXPECT_EQ(LeRead32(image + 8 + 8 * f), 1000u * (uint32_t)(f + 1));
    }
    EXPECT_EQ(LeRead32(image + 60), 0x80000001u);
    EXPECT_EQ(LeRead32(image + 104), 0x00010000u);

    ResearchRecord_t back = {};
    FieldTableDecode(&GResearchRecordTable, image, &back);
    EXPECT_EQ(back.fields[6].points, 7000u);
    EXPECT_EQ(back.structures[0], 0x80000001u);
}

TEST(ResearchRecords, AllocationPaddingIsWrittenAsZero)
{
    ResearchAllocation_t a = {};
    a.futureReached = 1;
    a.futureLevel = -3;
    for (int32_t f = 0; f < RESEARCH_FIELDS; f++)
        a.shares[f] = (int16_t)(10 + f);
    uint8_t image[RESEARCH_ALLOCATION_FILE_SIZE];
    // The image is filled with another value first, so the zeros at 18 and 19 can only come from
    // the encoder.
    std::memset(image, 0xEE, sizeof(image));
    FieldTableEncode(&GResearchAllocationTable, &a, image);
    EXPECT_EQ(LeRead32(image), 1u);
    EXPECT_EQ((int16_t)LeRead16(image + 4), -3);
    // The last share, 10 + 5 = 15, lies at offset 16, directly before the padding.
    EXPECT_EQ(LeRead16(image + 6 + 2 * 5), 15);
    EXPECT_EQ(image[18], 0);
    EXPECT_EQ(image[19], 0);
}

}  // namespace
