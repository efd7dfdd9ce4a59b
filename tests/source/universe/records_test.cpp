// The galaxy's saved records: every field table whole, its file size and key
// offsets as the saved game lays them out, and a filled record that comes
// back to the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "source/game/economy/prodqueue.h"
#include "source/game/starbase.h"
#include "source/universe/galaxy.h"
#include "source/universe/planets.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "tests/support/recordimage.h"

namespace {

// Checks the field tables that carry the saved records between memory and the file. One shared
// list pairs each table with the size, key offsets and pointer words its file image must have, and
// two tests walk that list: the first compares the table's own description with it, the second
// encodes patterned bytes, decodes them and encodes again. A last test uses real sector and system
// records to show that pointers neither travel through the image nor get overwritten by the
// decoder.
struct Offset {
    const char *field;
    uint32_t offset;
};

struct TableCase {
    const FieldTable_t *table;
    uint32_t fileSize;
    std::vector<Offset> offsets;   // key fields of the file image
    std::vector<uint32_t> zeroWords;   // pointer words, written as 0
};

const std::vector<TableCase> &Cases()
{
    // Built once and shared by both walking tests. The offsets can be checked against each other:
    // the system's two benefit tables of 192 bytes run from 192 to 576, and its two outputs of 88
    // bytes from there to 752, where baseMorale begins.
    static const std::vector<TableCase> cases = {
        {&GGalaxyInfoTable, 48, {{"seed", 0}, {"systemCount", 12}, {"sectorCount", 20}, {"reserved44", 44}},
         {24, 28, 32, 36, 40}},
        {&GSectorPosTable, 8, {{"row", 0}, {"col", 4}}, {}},
        {&GSectorTable, 104,
         {{"starBaseId", 8}, {"territoryMask", 14}, {"claim", 16}, {"minorRaceId", 36}, {"explored", 40},
          {"scanned", 48}, {"scanStrength", 64}, {"passage", 84}},
         {56, 60}},
        {&GSolarSystemTable, 808,
         {{"controlKind", 4}, {"name", 8}, {"exploredBy", 63}, {"owner", 76}, {"labor", 80}, {"planetCount", 106},
          {"mapY", 124}, {"currentBuild", 128}, {"heldBuild", 148}, {"freeSpace", 188}, {"benefits", 192},
          {"output", 576}, {"baseMorale", 752}, {"workerStructure", 760}, {"inRouteCount", 776},
          {"laborPending", 788}, {"autoBuild", 804}},
         {168, 172, 176, 180, 184, 780, 784}},
        {&GBuildTable, 20, {{"progress", 4}, {"structureId", 8}, {"upgradeCost", 12}, {"upgradeDetail", 18}}, {}},
        {&GLaborOrderTable, 24, {{"industry", 4}, {"energy", 8}, {"food", 12}, {"research", 16}, {"intel", 20}}, {}},
        {&GSolarStructureTable, 8, {{"count", 0}, {"structureId", 2}, {"powered", 4}}, {}},
        {&GSolarBenefitSumsTable, 192, {{"slot", 0}}, {}},
        {&GSolarOutputTable, 88,
         {{"growth", 4}, {"freePopulation", 16}, {"food", 20}, {"credits", 36}, {"industry", 44}, {"morale", 68},
          {"intelHalted", 84}},
         {}},
        {&GPlanetTable, 76,
         {{"animation", 40}, {"raceLink", 54}, {"sizeClass", 56}, {"terraformCost", 58}, {"bonusB", 64},
          {"position", 68}, {"climate", 72}, {"atmosphere", 73}},
         {}},
        {&GStellarObjectTable, 88, {{"name", 4}, {"kindName", 44}, {"link", 64}, {"x1", 68}, {"visitedBy", 84}}, {}},
        {&GStarBaseTable, 92,
         {{"owner", 40}, {"classId", 46}, {"sectorPos", 48}, {"cost", 56}, {"built", 64}, {"hull", 76},
          {"reserved80", 80}},
         {}},
        {&GProductionQueueItemTable, 24, {{"build", 0}, {"count", 20}}, {}},
        {&GProductionQueueTable, 108, {{"items", 0}, {"distinctTotal", 96}, {"changed", 100}, {"bought", 104}}, {}},
    };
    return cases;
}

TEST(GalaxyRecords, TablesAreWholeAndMatchTheFileLayout)
{
    for (const TableCase &c : Cases()) {
        SCOPED_TRACE(c.table->name);
        // Starts as an empty string so that the failure message stays printable even if no reason
        // is written.
        char reason[160] = "";
        EXPECT_TRUE(FieldTableCheck(c.table, reason, sizeof(reason))) << reason;
        EXPECT_EQ(c.table->fileSize, c.fileSize);
        for (const Offset &o : c.offsets) {
            const FieldDesc_t *field = FieldTableFind(c.table, o.field);
            // ASSERT rather than EXPECT, as the next line reads through the pointer.
            ASSERT_NE(field, nullptr) << o.field;
            EXPECT_EQ(field->fileOffset, o.offset) << o.field;
        }
        for (uint32_t word : c.zeroWords) {
            // Pointer words are looked up by file offset, not by name, so the table must hold a
            // field that starts exactly on that word.
            const FieldDesc_t *slot = nullptr;
            for (size_t f = 0; f < c.table->fieldCount; f++)
                if (c.table->fields[f].fileOffset == word)
                    slot = &c.table->fields[f];
            ASSERT_NE(slot, nullptr) << word;
            EXPECT_EQ(slot->kind, FIELD_POINTER) << slot->name;
            EXPECT_EQ(slot->fileValue, 0u) << slot->name;
        }
    }
}

// Every byte of the native record set (pointers included), encoded, decoded
// into a fresh record and encoded again: the same image, with 0 in the
// pointer words.
TEST(GalaxyRecords, AFilledRecordComesBackToTheSameBytes)
{
    for (const TableCase &c : Cases()) {
        SCOPED_TRACE(c.table->name);
        std::vector<uint8_t> filled(c.table->memSize), fresh(c.table->memSize, 0);
        // 37 is odd, so the pattern repeats only after 256 bytes and neighbours differ: 11, 48, 85
        // and so on, with byte 7 wrapping from 270 to 14. A field read from the wrong place
        // therefore shows up.
        for (size_t i = 0; i < filled.size(); i++)
            filled[i] = (uint8_t)(i * 37 + 11);
        const std::vector<uint8_t> image = RecordImage(c.table, filled.data());
        FieldTableDecode(c.table, image.data(), fresh.data());
        // The images are compared, not the native records: the pointer bytes of the filled record
        // are lost in encoding, so the memory of the two may differ.
        EXPECT_EQ(RecordImage(c.table, fresh.data()), image);
        for (uint32_t word : c.zeroWords)
            EXPECT_EQ(image[word] | image[word + 1] | image[word + 2] | image[word + 3], 0) << word;
    }
}

// The decoder leaves the real pointers as the reader set them.
TEST(GalaxyRecords, DecodingKeepsThePointers)
{
    int marker = 0;
    // The address only serves as a recognisable non-null value; this test compares it and never
    // uses it as a list.
    GdlList_t *list = (GdlList_t *)&marker;
    Sector_t sector = {};
    sector.taskForces = list;
    sector.claim[2] = 4;
    const std::vector<uint8_t> sectorImage = RecordImage(&GSectorTable, &sector);
    Sector_t back = {};
    // One pointer is set in the source and the other in the target. The first must not arrive
    // through the image, the second must survive the decoding.
    back.workingTaskForces = list;
    FieldTableDecode(&GSectorTable, sectorImage.data(), &back);
    EXPECT_EQ(back.taskForces, nullptr);
    EXPECT_EQ(back.workingTaskForces, list);
    EXPECT_EQ(back.claim[2], 4);

    SolarSystem_t system = {};
    system.planetCount = 3;
    system.output[SOLAR_MODE_ACTUAL].morale = 77;
    const std::vector<uint8_t> systemImage = RecordImage(&GSolarSystemTable, &system);
    SolarSystem_t systemBack = {};
    systemBack.extras = (uint8_t *)&marker;
    FieldTableDecode(&GSolarSystemTable, systemImage.data(), &systemBack);
    EXPECT_EQ(systemBack.extras, (uint8_t *)&marker);
    EXPECT_EQ(systemBack.planetCount, 3);
    EXPECT_EQ(systemBack.output[SOLAR_MODE_ACTUAL].morale, 77);
    // Outputs start at 576 and take 88 bytes each, so the second one starts at 664, with morale 68
    // bytes in. 77 fits in the low byte, which comes first.
    EXPECT_EQ(systemImage[664 + 68], 77);   // the actual output's morale
}

}  // namespace
