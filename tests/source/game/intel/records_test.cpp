// The intelligence records: each field table whole, with the file sizes and
// the offsets of the saved block's layout, every record through its table and
// back to the same bytes, and the order and result payloads their own images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "source/game/intelapi/intel.h"
#include "source/util/fieldtab.h"
#include "tests/support/fieldtabtest.h"

namespace {

struct RecordCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<FieldTabOffset_t> offsets;   // a few fields of the layout
};

const RecordCase kRecords[] = {
    {&GIntelOrderTable, 72,
     {{"kind", 0}, {"areaFocus", 4}, {"allocation", 20}, {"attacker", 56}, {"blamed", 58}, {"targetIndex", 60},
      {"grade", 64}, {"area", 68}}},
    {&GIntelResultTable, 116, {{"slot", 0}, {"culprit", 4}, {"race", 5}, {"category", 8}, {"text", 16}}},
    {&GIntelReportTable, 256,
     {{"turn", 4}, {"culprit", 8}, {"area", 12}, {"title", 16}, {"blameKey", 36}, {"introKey", 44},
      {"taglineKey", 52}, {"arg", 56}}},
    {&GIntelTargetTable, 88, {{"lastAttemptTurn", 0}, {"points", 4}, {"history", 8}}},
    {&GIntelRecordTable, 11292,
     {{"espionageCost", 4}, {"relationCost", 76}, {"areaFocus", 96}, {"allocation", 112}, {"framing", 148},
      {"target", 164}, {"areaValue", 956}, {"reportFirst", 1020}, {"reportCount", 1028}, {"reports", 1032},
      {"lastAttempt", 11272}}},
    {&GIntelViewGroupTable, 32, {{"stamp", 0}, {"value", 20}, {"pad30", 30}}},
    {&GIntelViewTable, 128, {{"group", 0}}},
    {&GIntelStateTable, 57188, {{"lead", 0}, {"workingOrder", 8}, {"afterOrder", 80}, {"views", 88}, {"records", 728}}},
    {&GIntelTableTable, 480, {{"value", 0}}},
};

TEST(IntelRecords, TablesAreWholeAndRoundTrip)
{
    for (const RecordCase &c : kRecords) {
        FieldTabExpectLayout(*c.table, c.fileSize, {});
        for (const FieldTabOffset_t &o : c.offsets) {
            const FieldDesc_t *field = FieldTableFind(c.table, o.field);
            ASSERT_NE(field, nullptr) << c.table->name << "." << o.field;
            EXPECT_EQ(field->fileOffset, o.offset) << c.table->name << "." << o.field;
        }
        FieldTabExpectRoundTrip(*c.table);
    }
}

// The values of a nested record land where the block's layout puts them.
TEST(IntelRecords, TheStateImageHoldsItsValues)
{
    std::vector<IntelState_t> state(1);
    state[0].workingOrder.area = 3;
    state[0].views[2].group[1].value[4] = -7;
    state[0].records[1].target[2].history[5] = 0x01020304;
    state[0].records[4].reports[39].taglineKey = 0xA0B0C0D0u;
    state[0].records[4].lastAttempt[4] = 99;
    std::vector<uint8_t> image(INTEL_STATE_SIZE);
    FieldTableEncode(&GIntelStateTable, state.data(), image.data());
    int32_t area, history, last;
    int16_t value;
    uint32_t tagline;
    std::memcpy(&area, &image[8 + 68], 4);
    std::memcpy(&value, &image[88 + 2 * 128 + 32 + 20 + 2 * 4], 2);
    std::memcpy(&history, &image[728 + 11292 + 164 + 2 * 88 + 8 + 4 * 5], 4);
    std::memcpy(&tagline, &image[728 + 4 * 11292 + 1032 + 39 * 256 + 52], 4);
    std::memcpy(&last, &image[INTEL_STATE_SIZE - 4], 4);
    EXPECT_EQ(area, 3);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(history, 0x01020304);
    EXPECT_EQ(tagline, 0xA0B0C0D0u);
    EXPECT_EQ(last, 99);
}

// The order and result lists keep these payloads as they stand in memory:
// a payload must be its own file image.
TEST(IntelRecords, APayloadIsItsOwnImage)
{
    IntelOrder_t order;
    IntelOrderInit(&order);
    order.kind = INTEL_ORDER_FRAMED;
    order.allocation[8] = 40;
    order.attacker = 1;
    order.victim = 3;
    order.blamed = 2;
    order.grade = 4;
    IntelResult_t result;
    std::memset(&result, 0, sizeof(result));
    result.slot = 17;
    result.culprit = 2;
    result.race = 3;
    result.urgency = 1;
    std::strcpy(result.text, "Agents caught");
    const struct {
        const FieldTable_t *table;
        const void *record;
    } payloads[] = {{&GIntelOrderTable, &order}, {&GIntelResultTable, &result}};
    for (const auto &p : payloads)
        FieldTabExpectOwnImage(*p.table, p.record);
}

}  // namespace
