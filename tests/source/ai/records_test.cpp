// The AI's saved records: every field table whole, its file size and key
// offsets as the AI's blocks lay them out, and a filled record that comes
// back to the same bytes with 0 in its pointer words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "tests/support/fieldtabtest.h"

namespace {

// One field table with the file layout it must keep. Pointer words are listed apart from the named
// fields because the test looks them up by file offset and not by name.
struct TableCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<FieldTabOffset_t> offsets;  // key fields of the file image
    std::vector<uint32_t> pointerWords;     // written as 0
};

const std::vector<TableCase> &Cases()
{
    // Treasury offsets are written as their place in the agent record less 56, where the treasury
    // starts there: credits is 60 - 56 = 4. Its 100 bytes end at 156, the agent's last pointer
    // word, and 156 + 4 gives the 160 bytes of the whole agent record.
    static const std::vector<TableCase> cases = {
        {&GAITaskTable, 236,
         {{"agentId", 12}, {"priority", 76}, {"children", 88}, {"numChildren", 104}, {"location", 112},
          {"destination", 120}, {"resources", 128}, {"roleMask", 176}, {"ownStrength", 180},
          {"effectiveStrength", 212}, {"createdTurn", 224}, {"reserved232", 232}},
         {16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 80, 84}},
        {&GAIResourceTable, 4, {{"numWanted", 0}, {"numAssigned", 2}}, {}},
        {&GAIAgentTable, 160, {{"kind", 4}, {"raceId", 8}, {"treasury", 56}},
         {12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 156}},
        {&GAITreasuryTable, 100,
         {{"credits", 60 - 56}, {"spare68", 68 - 56}, {"freeCredits", 100 - 56}, {"creditAllotments", 116 - 56},
          {"spare136", 136 - 56}},
         {}},
        {&GAIShipUnitTable, 24,
         {{"role", 2}, {"previousTask", 4}, {"taskId", 6}, {"reserved8", 8}, {"goal", 12}, {"givenUp", 20}}, {}},
        {&GAISystemUnitTable, 12, {{"taskId", 2}, {"ownerTaskId", 4}, {"shipyardWanted", 8}}, {}},
    };
    return cases;
}

TEST(AIRecords, TablesAreWholeAndMatchTheFileLayout)
{
    for (const TableCase &c : Cases()) {
        SCOPED_TRACE(c.table->name);
        FieldTabExpectLayout(*c.table, c.fileSize, {});
        for (const FieldTabOffset_t &o : c.offsets) {
            const FieldDesc_t *field = FieldTableFind(c.table, o.field);
            // A name the table lacks must stop the test here, since the next line reads through
            // the pointer.
            ASSERT_NE(field, nullptr) << o.field;
            EXPECT_EQ(field->fileOffset, o.offset) << o.field;
        }
        for (uint32_t word : c.pointerWords) {
            const FieldDesc_t *slot = nullptr;
            // The match is on the exact start of a field, so a word that lies inside a wider field
            // leaves slot null and fails below.
            for (size_t f = 0; f < c.table->fieldCount; f++)
                if (c.table->fields[f].fileOffset == word)
                    slot = &c.table->fields[f];
            ASSERT_NE(slot, nullptr) << word;
            EXPECT_EQ(slot->kind, FIELD_POINTER) << slot->name;
            EXPECT_EQ(slot->fileValue, 0u) << slot->name;
        }
    }
}

TEST(AIRecords, AFilledRecordComesBackToTheSameBytes)
{
    for (const TableCase &c : Cases()) {
        const std::vector<uint8_t> image = FieldTabExpectRoundTrip(*c.table);
        // The OR of four bytes is 0 only when each of them is 0, so one leftover byte of a pointer
        // is enough to fail.
        for (uint32_t word : c.pointerWords)
            EXPECT_EQ(image[word] | image[word + 1] | image[word + 2] | image[word + 3], 0) << word;
    }
}

}  // namespace
