// The fleet's records: each field table whole, with the file sizes and the
// offsets of the saved and sent layouts, and every record through its table
// and back to the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "source/game/military/battlemp.h"
#include "source/game/military/battlestate.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milresult.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/util/fieldtab.h"
#include "tests/support/fieldtabtest.h"

namespace {

// A field's name as the table spells it, nested parts included, and its byte offset in the file
// image, not in the memory record.
struct Offset {
    const char *field;
    uint32_t at;
};

// What one table must satisfy. The offsets are samples that pin the layout, while FieldTableCheck
// judges the table as a whole.
struct RecordCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<Offset> offsets;   // a few fields of the layout
};

// Both table tests loop over this list, so an entry added here gets the layout check and the round
// trip. Changing a number here means that images already saved or sent no longer match.
const RecordCase kRecords[] = {
    {&GShipTable, 116,
     {{"name", 0}, {"owner", 40}, {"shipId", 42}, {"experienceBonus", 44}, {"classValue", 56}, {"hull", 60},
      {"experienceLevel", 68}, {"taskForce", 80}, {"classId", 82}, {"flags", 88}, {"techValue", 92},
      {"combatValue", 96}, {"cargoValue", 112}}},
    {&GTaskForceTable, 108,
     {{"taskForceId", 0}, {"shipCount", 4}, {"ships", 8}, {"mission", 44}, {"missionData", 48}, {"owner", 52},
      {"sectorPos.row", 56}, {"sectorPos.col", 60}, {"abilityMask", 64}, {"capacityShip", 68}, {"ownerKind", 76},
      {"maxCapacity", 80}, {"scanRange", 82}, {"path", 84}, {"range", 88}, {"speed", 96}, {"cloaked", 104}}},
    {&GMilitaryOrderTable, 52,
     {{"typeId", 0}, {"sectorPos.row", 4}, {"startPos.row", 12}, {"mission", 20}, {"afterCombat", 24},
      {"taskForceId", 28}, {"shipId", 30}, {"starBaseId", 32}, {"pathList", 36}, {"oldPathList", 40},
      {"param", 44}, {"speed", 48}}},
    {&GMilitaryResultTable, 156,
     {{"actor", 0}, {"reserved2", 2}, {"taskForceId", 8}, {"shipId", 10}, {"starBaseId", 12}, {"systemId", 14},
      {"raceSet.words", 16}, {"battleSides[0].words", 24}, {"battleSides[1].words", 32}, {"shipCount", 40},
      {"otherRace", 44}, {"sectorPos.row", 48}, {"sectorPos.col", 52}, {"defensesDestroyed", 56},
      {"raidMargin", 72}, {"reserved76", 76}, {"shipIds", 80}, {"name", 116}}},
    {&GShipClassTable, 288,
     {{"name", 0}, {"altName", 40}, {"description", 80}, {"descOffset", 84}, {"pictureStem", 88}, {"classId", 102},
      {"role", 104}, {"nameList", 106}, {"beamBase", 108}, {"torpedoBase", 128}, {"classValue", 148},
      {"attackRating", 156}, {"hull", 168}, {"defence", 172}, {"abilityFlags", 176}, {"thirdCount", 180},
      {"thirdPenetration", 196}, {"beamArc", 220}, {"torpedoRange", 244}, {"rangeClass", 260}, {"move", 268},
      {"scanRange", 276}, {"capacity", 278}, {"ownerRace", 280}, {"buildCost", 284}, {"upkeep", 286}}},
    {&GShipTechTable, 16, {{"race", 0}, {"classId", 4}, {"replaces", 6}, {"techLevel", 8}}},
    {&GShipNameStateTable, 12, {{"start", 0}, {"current", 4}, {"pass", 8}, {"pad10", 10}}},
    {&GBattleOrdersMessageTable, 48,
     {{"turn", 0}, {"group", 16}, {"unitId", 24}, {"targetShipId", 26}, {"order", 28}, {"baseFlags", 36},
      {"commanded", 44}}},
    {&GBattleListCrcMessageTable, 4, {{"empire", 0}, {"crc", 2}}},
    {&GBattleHeartBeatMessageTable, 20, {{"empireId", 0}, {"battleNumber", 4}, {"seed", 12}, {"crc", 16}}},
    {&GBattleTurnMessageTable, 8, {{"battleNumber", 0}, {"empireMask", 4}}},
    {&GBattleEntryTable, 40, {{"empireMask", 12}, {"strengthClass", 16}, {"reported", 36}}},
    {&GBattleRecordTable, 60,
     {{"race", 14}, {"flags", 16}, {"survivorsMask", 20}, {"retreatedMask", 44}, {"battleIndex", 52},
      {"unitId", 56}}},
};

TEST(FleetRecords, TablesAreWholeAndMatchTheLayouts)
{
    for (const RecordCase &c : kRecords) {
        // FieldTableCheck explains a failure in this buffer; it starts empty so that it can be
        // printed in any case.
        char reason[160] = "";
        EXPECT_EQ(FieldTableCheck(c.table, reason, sizeof(reason)), 1) << reason;
        EXPECT_EQ(c.table->fileSize, c.fileSize) << c.table->name;
        for (const Offset &o : c.offsets) {
            const FieldDesc_t *field = FieldTableFind(c.table, o.field);
            // Fatal, because the next line reads through the pointer. It ends the test, so later
            // records go unchecked, while the EXPECT checks let the loop go on.
            ASSERT_NE(field, nullptr) << c.table->name << "." << o.field;
            EXPECT_EQ(field->fileOffset, o.at) << c.table->name << "." << o.field;
        }
    }
}

// A record whose every byte is set comes back from its image as the same
// image, and the image's padding is 0.
TEST(FleetRecords, AFilledRecordRoundTrips)
{
    for (const RecordCase &c : kRecords) {
        std::vector<uint8_t> record(c.table->memSize);
        // The bytes run 3, 10, 17 and so on, wrapping at 256 (index 36 gives 255, index 37 gives
        // 6). Neighbours always differ, so a shifted or swapped byte shows.
        for (size_t i = 0; i < record.size(); i++)
            record[i] = (uint8_t)(i * 7 + 3);
        // The two fills differ on purpose: a byte the encoder skips stays 0xEE in one image and
        // 0xDD in the other, and the comparison fails.
        std::vector<uint8_t> image(c.table->fileSize, 0xEE), again(c.table->fileSize, 0xDD);
        FieldTableEncode(c.table, record.data(), image.data());
        // Starts from zero, so a field that decoding misses comes out as 0 instead of the pattern.
        // The images are compared, not the records, since a memory record may hold bytes that no
        // field describes.
        std::vector<uint8_t> fresh(c.table->memSize, 0);
        FieldTableDecode(c.table, image.data(), fresh.data());
        FieldTableEncode(c.table, fresh.data(), again.data());
        EXPECT_EQ(again, image) << c.table->name;
        for (size_t f = 0; f < c.table->fieldCount; f++) {
            const FieldDesc_t &field = c.table->fields[f];
            if (field.kind != FIELD_PAD)
                continue;
            // A pad covers width times count bytes. The image was filled with 0xEE, so a 0 here
            // shows that the encoder wrote the padding itself.
            for (uint32_t b = 0; b < field.width * field.count; b++)
                EXPECT_EQ(image[field.fileOffset + b], 0) << c.table->name << "." << field.name;
        }
    }
}

// The values land where the layout puts them.
TEST(FleetRecords, ATaskForceImageHoldsItsValues)
{
    TaskForce_t taskForce;
    // Gives the fields not set below their starting values; the -1 expected at offset 72 comes
    // from here.
    ShipTaskForceInit(&taskForce);
    taskForce.taskForceId = -3;
    taskForce.shipCount = 2;
    // Entries are 4 bytes wide and begin at offset 8, so ships[1] is read back from 8 + 4 = 12.
    taskForce.ships[1] = 0x1234;
    taskForce.sectorPos = {7, 9};
    taskForce.speed = 2.5;
    // FieldTableEncode writes the table's whole file size, 108 bytes, so this constant must not be
    // smaller.
    uint8_t image[TASKFORCE_FILE_SIZE];
    FieldTableEncode(&GTaskForceTable, &taskForce, image);
    int16_t id;
    int32_t ship, row, col, reserved;
    double speed;
    // Copied out with memcpy because a byte array promises no alignment for wider types. The
    // values are read in the machine's own byte order.
    std::memcpy(&id, image + 0, 2);
    std::memcpy(&ship, image + 12, 4);
    std::memcpy(&row, image + 56, 4);
    std::memcpy(&col, image + 60, 4);
    std::memcpy(&reserved, image + 72, 4);
    std::memcpy(&speed, image + 96, 8);
    EXPECT_EQ(id, -3);
    EXPECT_EQ(ship, 0x1234);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 9);
    EXPECT_EQ(reserved, -1);
    EXPECT_EQ(speed, 2.5);
}

// The order and result lists keep these payloads as they stand in memory:
// a payload must be its own file image.
TEST(FleetRecords, APayloadIsItsOwnImage)
{
    MilitaryOrder_t order;
    // Clears the gaps between members too, as the record is compared byte by byte. It must come
    // before MilitaryOrderAllocData, or it would wipe what that call sets.
    std::memset(&order, 0, sizeof(order));
    MilitaryOrderAllocData(&order, MILITARY_ORDER_MOVE);
    order.taskForceId = 12;
    // Four different bytes, so a change in their order would show.
    order.pathList = 0x01020304;
    order.speed = 3;
    MilitaryResult_t result;
    MilitaryResultInit(&result);
    // Sets the highest and lowest bits of the second side's last word, eight bytes on from the
    // same word of the first side.
    result.battleSides[1].words[1] = 0x80000001u;
    result.shipIds[8] = 77;
    std::strcpy(result.name, "Vanguard");
    const struct {
        const FieldTable_t *table;
        // Untyped, so one loop serves both records; each pointer must be paired with its own
        // table.
        const void *record;
    } payloads[] = {{&GMilitaryOrderTable, &order}, {&GMilitaryResultTable, &result}};
    for (const auto &p : payloads)
        FieldTabExpectOwnImage(*p.table, p.record);
}

}  // namespace
