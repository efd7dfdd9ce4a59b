// The file images of the empire, race and trade-route records and of the
// race database's records: every table whole, sized and placed as the saved
// game and "race.rst" hold them, and
// a record encoded, decoded and encoded again gives the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/race.h"
#include "source/game/trade.h"
#include "source/util/fieldtab.h"

namespace {

// Compares the field tables that translate empire, alien, trade-route and race records between
// memory and file form with sizes and offsets written out by hand. One shared list of cases drives
// the first two tests: the first checks each table's layout, the second pushes a patterned record
// through encode, decode and encode. The third test fills single fields with chosen values and
// reads the image bytes directly, so it also fixes byte order, sign and the handling of pointers.
// A changed offset in a table has to be matched here, because the expected numbers are not derived
// from the tables.
struct FieldAt {
    const char *name;
    uint32_t offset;
};

// One table with its expected file size and a selection of its fields; fields not listed are
// covered only by the table's own check and the round trip.
struct RecordCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<FieldAt> fields;
};

const std::vector<RecordCase> &Cases()
{
    // Offsets are file offsets, not native ones, so pointer width does not matter. Neighbours can
    // be checked against each other: the tally array starts at 84 and holds two records of 68
    // bytes, so bonusWords[0] starts at 84 + 2 * 68 = 220.
    static const std::vector<RecordCase> cases = {
        {&GEmpireTallyTable, 68, {{"income", 4}, {"reportValue", 32}, {"fieldBonus", 40}, {"fleetAllowance", 64}}},
        {&GEmpireInfoTable,
         EMPIRE_INFO_SIZE,
         {{"title", 40},
          {"provinceList", 80},
          {"tally", 84},
          {"bonusWords[0]", 220},
          {"bonusWords[1]", 246},
          {"relation", 272},
          {"passage", 292},
          {"tradePermission", 312},
          {"nextTradeRouteId", 332},
          {"tradeRoutes", 340},
          {"racesMet", 344},
          {"uniqueStructures", 352},
          {"incidentFlags", 432},
          {"fleetStrength", 436},
          {"extraCost", 440}}},
        {&GAlienInfoTable,
         ALIEN_INFO_SIZE,
         {{"homeSystem", 24}, {"taskForceIdList", 28}, {"racesMet", 32}, {"treatyState", 40}, {"diplomacyStatus", 60}}},
        {&GTradeRouteTable,
         TRADE_ROUTE_SIZE,
         {{"owner", 0}, {"routeId", 2}, {"source", 8}, {"destination", 10}, {"sourceValue", 12}, {"destinationValue", 16}}},
        {&GRaceDefTable,
         RACE_RECORD_SIZE,
         {{"description", 56},
          {"descriptionOffset", 60},
          {"homePlanetKey", 64},
          {"startPopulation", 66},
          {"habitFactor", 68},
          {"moraleAdjust", 72},
          {"hasShips", 78},
          {"baseMorale", 84},
          {"researchBase", 88},
          {"researchIncrement", 90},
          {"pictureName", 92},
          {"combatFactor", 104}}},
    };
    return cases;
}

TEST(EmpireRecords, TablesAreWholeAndPlacedAsTheFilesHoldThem)
{
    for (const RecordCase &c : Cases()) {
        SCOPED_TRACE(c.table->name);
        // Starts empty so that the failure message below prints cleanly even when the check writes
        // no reason.
        char reason[160] = "";
        EXPECT_TRUE(FieldTableCheck(c.table, reason, sizeof(reason))) << reason;
        EXPECT_EQ(c.table->fileSize, c.fileSize);
        for (const FieldAt &f : c.fields) {
            const FieldDesc_t *field = FieldTableFind(c.table, f.name);
            // Has to be an ASSERT, since the next line dereferences the result; a misspelt or
            // renamed field ends the test here.
            ASSERT_NE(field, nullptr) << f.name;
            EXPECT_EQ(field->fileOffset, f.offset) << f.name;
        }
    }
    // The blocks are plain arrays of records, so a record size that is off by a few bytes moves
    // every later record. For empires, extraCost at 440 plus its 4 bytes gives 444, and 5 * 444 =
    // 2220.
    EXPECT_EQ(MAX_EMPIRES * GEmpireInfoTable.fileSize, 2220u) << "the empsInfo block";
    EXPECT_EQ(ALIEN_RECORD_COUNT * GAlienInfoTable.fileSize, 2240u) << "the alienInfo block";
}

// Every byte of the native record set, pointers included: the image holds
// each value once, pointer slots and padding 0, and reads back to the same.
TEST(EmpireRecords, ARecordRoundTripsThroughItsImage)
{
    for (const RecordCase &c : Cases()) {
        SCOPED_TRACE(c.table->name);
        std::vector<uint8_t> record(c.table->memSize);
        // 37 is odd, so the pattern runs through all 256 byte values before it repeats and
        // neighbouring bytes differ; swapped or shifted fields therefore show up.
        for (size_t i = 0; i < record.size(); i++)
            record[i] = (uint8_t)(i * 37 + 11);
        // The 0xEE fill exposes any byte the encoder leaves unwritten, above all in the padding.
        std::vector<uint8_t> image(c.table->fileSize, 0xEE);
        FieldTableEncode(c.table, record.data(), image.data());
        for (size_t f = 0; f < c.table->fieldCount; f++) {
            const FieldDesc_t &field = c.table->fields[f];
            if (field.kind != FIELD_PAD && field.kind != FIELD_POINTER)
                continue;
            // A pointer slot must hold the fileValue given in its table, low byte first, and never
            // the patterned bytes of the native pointer; padding must be 0.
            for (uint32_t b = 0; b < field.width * field.count; b++)
                EXPECT_EQ(image[field.fileOffset + b], field.kind == FIELD_POINTER ? (uint8_t)(field.fileValue >> (8 * b)) : 0)
                    << field.name;
        }

        std::vector<uint8_t> back(c.table->memSize, 0);
        FieldTableDecode(c.table, image.data(), back.data());
        std::vector<uint8_t> again(c.table->fileSize, 0xEE);
        FieldTableEncode(c.table, back.data(), again.data());
        // The images are compared, not the records: pointers and native padding do not pass
        // through the file, so back differs from record there.
        EXPECT_EQ(again, image);
    }
}

TEST(EmpireRecords, PointersStayInTheRecordAndOutOfTheFile)
{
    EmpireInfo_t empire;
    std::memset(&empire, 0, sizeof(empire));
    // The two addresses only have to be non-null and distinct; no real list or hash table stands
    // behind them.
    GdlList_t *list = (GdlList_t *)&empire;
    HashTable_t *table = (HashTable_t *)&list;
    empire.provinceList = list;
    empire.tradeRoutes = table;
    empire.tally[1].credits = -5;
    empire.bonusWords[1][12] = 0x1234;
    empire.extraCost = 0x01020304;
    uint8_t image[EMPIRE_INFO_SIZE];
    FieldTableEncode(&GEmpireInfoTable, &empire, image);
    EXPECT_EQ(LeRead32(image + 80), 0u);
    EXPECT_EQ(LeRead32(image + 340), 0u);
    // The second tally record starts at 84 + 68 = 152 and credits is its first field.
    EXPECT_EQ((int32_t)LeRead32(image + 152), -5);
    // Word 12 of the second row lies 12 * 2 = 24 bytes after 246, and its low byte comes first.
    EXPECT_EQ(image[246 + 24], 0x34);
    EXPECT_EQ(image[246 + 25], 0x12);
    EXPECT_EQ(LeRead32(image + 440), 0x01020304u);

    EmpireInfo_t back;
    std::memset(&back, 0, sizeof(back));
    // Set before decoding to show that the decoder leaves pointer fields as they are; tradeRoutes
    // stays null only because of the memset.
    back.provinceList = list;
    FieldTableDecode(&GEmpireInfoTable, image, &back);
    EXPECT_EQ(back.provinceList, list) << "the reader sets the pointers";
    EXPECT_EQ(back.tradeRoutes, nullptr);
    EXPECT_EQ(back.tally[1].credits, -5);
    EXPECT_EQ(back.bonusWords[1][12], 0x1234);

    AlienInfo_t alien;
    std::memset(&alien, 0, sizeof(alien));
    alien.present = 1;
    alien.homeSystem = -2;
    alien.taskForceIdList = list;
    alien.diplomacyStatus = ALIEN_STATUS_MEMBER;
    uint8_t alienImage[ALIEN_INFO_SIZE];
    FieldTableEncode(&GAlienInfoTable, &alien, alienImage);
    EXPECT_EQ(LeRead32(alienImage + 28), 0u);
    // -2 takes two bytes, FE FF. Byte 26 stays 0, so the sign is not extended past the field.
    EXPECT_EQ(alienImage[24], 0xFE);
    EXPECT_EQ(alienImage[25], 0xFF);
    EXPECT_EQ(alienImage[26], 0);
    EXPECT_EQ(LeRead32(alienImage + 60), (uint32_t)ALIEN_STATUS_MEMBER);

    RaceDef_t race;
    std::memset(&race, 0, sizeof(race));
    race.description = "a text";
    race.descriptionOffset = 7;
    race.moraleAdjust[4] = -3;
    race.hasShips = 1;
    race.combatFactor = 1.5f;
    uint8_t raceImage[RACE_RECORD_SIZE];
    FieldTableEncode(&GRaceDefTable, &race, raceImage);
    EXPECT_EQ(LeRead32(raceImage + 56), 0u);
    EXPECT_EQ(LeRead32(raceImage + 60), 7u);
    // moraleAdjust starts at 72 with one byte per entry, so entry 4 is at 76 and -3 becomes 0xFD.
    EXPECT_EQ(raceImage[76], 0xFD);
    EXPECT_EQ(raceImage[78], 1);
    // Record indices count from 0: two whole records lie between the header and record 2.
    EXPECT_EQ(RaceRecordFileOffset(2, "hasShips"), (size_t)(RACE_FILE_HEADER_SIZE + 2 * RACE_RECORD_SIZE + 78));
}

}  // namespace
