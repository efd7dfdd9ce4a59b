/*
 * Turns a short list of structures into a loaded game database without any data file on disk being
 * prepared by hand. The list becomes a byte image with counts, records and an id table, the image
 * goes into a test archive beside a planet space table, and the game's own loaders read both back.
 * The loaded tables and the open archive are shared by the whole program, so each open needs its
 * matching close before the next test.
 */
#include "tests/support/economyfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/planval.h"
#include "tests/support/planetsfixture.h"
#include "tests/support/testarchive.h"

EconFixtureStructure EconStructure(uint16_t id, uint8_t benefitType, int16_t value, uint16_t energyCost,
                                   uint16_t maintenance, uint16_t jobSlots)
{
    EconFixtureStructure s;
    s.id = id;
    s.benefitType = benefitType;
    s.value = value;
    s.energyCost = energyCost;
    s.maintenance = maintenance;
    s.jobSlots = jobSlots;
    return s;
}

StructureDef_t EconFixtureRecord(const EconFixtureStructure &s)
{
    StructureDef_t def;
    // The record is later copied byte for byte into the image, so the fields not set below must be
    // zero.
    std::memset(&def, 0, sizeof(def));
    std::snprintf(def.name, sizeof(def.name), "Structure %u", (unsigned)s.id);
    std::snprintf(def.altName, sizeof(def.altName), "Structures %u", (unsigned)s.id);
    def.id = s.id;
    def.replaces = STRUCTURE_ID_NONE;
    def.techField = s.techField;
    def.techLevel = s.techLevel;
    RaceSetClear(&def.races);
    for (int32_t race = 0; race < 35; race++)
        RaceSetAdd(&def.races, race);
    def.membership = STRUCTURE_MEMBERSHIP_ANY;
    def.requiredResource = STRUCTURE_RESOURCE_ANY;
    def.benefitType = s.benefitType;
    def.buildType = s.buildType;
    def.buildCost = s.buildCost;
    def.excludedEmpires = s.excludedEmpires;
    def.energyCost = s.energyCost;
    def.maintenance = s.maintenance;
    def.jobSlots = s.jobSlots;
    // Per-owner values count only when exactly six are given; a list of any other length is
    // ignored and every owner gets the single value.
    for (int32_t k = 0; k < 6; k++)
        def.ownerValue[k] = s.values.size() == 6 ? s.values[(size_t)k] : s.value;
    return def;
}

std::vector<uint8_t> EconFixtureEdifice(const std::vector<EconFixtureStructure> &list)
{
    std::vector<EconFixtureStructure> sorted = list;
    // The counts written below describe runs of neighbouring records, so records must lie by
    // field, then level. Equal keys keep the order of the caller's list.
    std::stable_sort(sorted.begin(), sorted.end(), [](const EconFixtureStructure &a, const EconFixtureStructure &b) {
        return a.techField != b.techField ? a.techField < b.techField : a.techLevel < b.techLevel;
    });
    // The id table follows the last record: three records put it 3 * EDIF_RECORD_SIZE bytes after
    // EDIF_RECORDS. Ids nobody lists keep offset 0.
    const size_t table = EDIF_RECORDS + EDIF_RECORD_SIZE * sorted.size();
    std::vector<uint8_t> image(table + 4 * STRUCTURE_ID_COUNT, 0);
    LeWrite32(&image[EDIF_ID_TABLE_OFFSET], (uint32_t)table);
    for (size_t n = 0; n < sorted.size(); n++) {
        const EconFixtureStructure &s = sorted[n];
        const size_t fieldCount = EDIF_FIELD_COUNTS + 2 * (size_t)s.techField;
        LeWrite16(&image[fieldCount], (uint16_t)(LeRead16(&image[fieldCount]) + 1));
        const size_t levelCount = EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * (size_t)s.techField + 2 * (size_t)s.techLevel;
        LeWrite16(&image[levelCount], (uint16_t)(LeRead16(&image[levelCount]) + 1));
        StructureDef_t def = EconFixtureRecord(s);
        std::memcpy(&image[EDIF_RECORDS + EDIF_RECORD_SIZE * n], &def, sizeof(def));
        // Offsets count from the start of the image. The id must be below STRUCTURE_ID_COUNT, and
        // with a repeated id the later record takes the slot.
        LeWrite32(&image[table + 4 * (size_t)s.id], (uint32_t)(EDIF_RECORDS + EDIF_RECORD_SIZE * n));
    }
    return image;
}

void EconFixtureOpenDatabase(const std::vector<EconFixtureStructure> &list)
{
    UnzipCloseArchive();
    // TestArchiveOpen returns an empty string on failure. A failed assertion leaves only this
    // function, so the caller still runs on.
    ASSERT_NE(TestArchiveOpen("economy.res", std::vector<TestArchiveMember_t>{
                                                 TestArchiveMember_t("edifice.bst", EconFixtureEdifice(list)),
                                                 TestArchiveMember_t("edifdesc.bst", std::vector<uint8_t>{0}),
                                                 TestArchiveMember_t("planspac.bin", EconFixtureSpaceTable())}),
              "");
    ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
    ASSERT_EQ(PlanetSpaceLoad("planspac.bin"), 1);
}

std::vector<uint8_t> EconFixtureSpaceTable(void)
{
    PlanetsValueRow_t row = {ECON_FIXTURE_ROOMY_CLIMATE, ECON_FIXTURE_ROOMY_SIZE, {}};
    // All the row's values are equal, so the space is the same whichever of them is looked up.
    for (int32_t &v : row.values)
        v = ECON_FIXTURE_ROOMY_SPACE;
    return PlanetsValueImage({row});
}

void EconFixtureCloseDatabase(void)
{
    PlanetSpaceFree();
    EdificeFree();
    UnzipCloseArchive();
}
