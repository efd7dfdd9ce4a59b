// The diplomacy records: each field table whole, with the file sizes and the
// offsets of the saved and sent layouts, every record through its table and
// back to the same bytes, and the payloads their own images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "source/game/diplo/diplo.h"
#include "source/game/diplo/treaty.h"
#include "source/util/fieldtab.h"
#include "tests/support/fieldtabtest.h"

namespace {

struct RecordCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<FieldTabOffset_t> offsets;   // a few fields of the layout
};

const RecordCase kRecords[] = {
    {&GTreatyTable, 116,
     {{"text", 0}, {"status", 40}, {"id", 44}, {"type", 48}, {"partyA", 52}, {"partyB", 54}, {"duration", 56},
      {"turnEnds", 64}, {"pays", 68}, {"cedes", 76}, {"amount", 84}, {"paymentMode", 92}, {"peaceLevel", 100},
      {"joinsWar", 104}, {"targetRace", 112}, {"pad114", 114}}},
    {&GDiploOrderTable, 1164,
     {{"subType", 0}, {"treatyId", 4}, {"treaty", 8}, {"targetRace", 124}, {"turnCreated", 128},
      {"hasStatement", 132}, {"statement", 136}, {"reserved1160", 1160}}},
    {&GDiploResultTable, 16, {{"treatyId", 0}, {"race", 4}, {"pad6", 6}, {"treatyType", 8}, {"peaceLevel", 12}}},
};

TEST(DiploRecords, TablesAreWholeAndRoundTrip)
{
    for (const RecordCase &c : kRecords) {
        FieldTabExpectLayout(*c.table, c.fileSize, {});
        for (const FieldTabOffset_t &o : c.offsets) {
            const FieldDesc_t *field = FieldTableFind(c.table, o.field);
            ASSERT_NE(field, nullptr) << c.table->name << "." << o.field;
            EXPECT_EQ(field->fileOffset, o.offset) << c.table->name << "." << o.field;
        }
        const std::vector<uint8_t> image = FieldTabExpectRoundTrip(*c.table);
        for (size_t f = 0; f < c.table->fieldCount; f++) {
            const FieldDesc_t &field = c.table->fields[f];
            if (field.kind != FIELD_PAD)
                continue;
            for (uint32_t b = 0; b < field.width; b++)
                EXPECT_EQ(image[field.fileOffset + b], 0) << c.table->name << "." << field.name;
        }
    }
}

// The values land where the layout puts them.
TEST(DiploRecords, ATreatyImageHoldsItsValues)
{
    Treaty_t treaty;
    TreatyInit(&treaty);
    std::strcpy(treaty.text, "Pact");
    treaty.id = 9;
    treaty.partyA = 3;
    treaty.partyB = -1;
    treaty.amount[1] = 0x01020304;
    treaty.targetRace = 12;
    uint8_t image[TREATY_RECORD_SIZE];
    FieldTableEncode(&GTreatyTable, &treaty, image);
    int32_t id, amount;
    int16_t partyA, partyB, target;
    std::memcpy(&id, image + 44, 4);
    std::memcpy(&partyA, image + 52, 2);
    std::memcpy(&partyB, image + 54, 2);
    std::memcpy(&amount, image + 88, 4);
    std::memcpy(&target, image + 112, 2);
    EXPECT_STREQ((const char *)image, "Pact");
    EXPECT_EQ(id, 9);
    EXPECT_EQ(partyA, 3);
    EXPECT_EQ(partyB, -1);
    EXPECT_EQ(amount, 0x01020304);
    EXPECT_EQ(target, 12);
}

// The order and result lists keep these payloads as they stand in memory:
// a payload must be its own file image.
TEST(DiploRecords, APayloadIsItsOwnImage)
{
    DiploOrder_t order;
    DiploOrderInit(&order);
    order.subType = DIPLO_PROPOSE;
    order.treaty.type = TREATY_PEACE;
    order.treaty.partyA = 1;
    order.treaty.partyB = 2;
    order.targetRace = 4;
    order.turnCreated = 33;
    order.hasStatement = 1;
    std::strcpy(order.statement, "We come in peace.");
    DiploResult_t result;
    std::memset(&result, 0, sizeof(result));
    result.treatyId = 5;
    result.race = -1;
    result.treatyType = TREATY_ALLIANCE;
    result.peaceLevel = TREATY_PEACE_FRIENDSHIP;
    const struct {
        const FieldTable_t *table;
        const void *record;
    } payloads[] = {{&GDiploOrderTable, &order}, {&GDiploResultTable, &result}};
    for (const auto &p : payloads)
        FieldTabExpectOwnImage(*p.table, p.record);
}

}  // namespace
