// Ship class databases for the fleet and ship build tests: "shiplist.sst" and
// "shiptech.sst" written out from a short list of classes (with a small
// "shipname.bin"), every field at its offset in the file, so that a test
// names exactly the role, capacity, movement, costs and tech levels its case
// works with. Classes the list does not name are records of all 0 that carry
// their own id.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "platform/os/osbytes.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "tests/support/testarchive.h"

struct FleetClass {
    int16_t id = 0;
    int16_t role = 0;
    uint16_t capacity = 0;
    double move = 3.0;
    double range = 2.0;
    uint16_t scanRange = 0;
    uint16_t buildCost = 100;
    uint16_t upkeep = 0;
    int32_t hull = 50;
    int32_t shield = 20;
    uint8_t abilityFlags = 0;
    uint8_t tech[6] = {0, 0, 0, 0, 0, 0};
    int16_t ownerRace = 0;
    int32_t beams = 1;
    int32_t torpedoes = 1;
    int16_t nameList = 1;
};

inline void FleetPutDouble(uint8_t *at, double value)
{
    std::memcpy(at, &value, sizeof(value));
}

inline std::vector<uint8_t> FleetClassList(const std::vector<FleetClass> &classes)
{
    std::vector<uint8_t> image((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++)
        LeWrite16(&image[(size_t)id * SHIP_CLASS_RECORD_SIZE + 102], (uint16_t)id);
    for (const FleetClass &c : classes) {
        uint8_t *r = &image[(size_t)c.id * SHIP_CLASS_RECORD_SIZE];
        std::snprintf((char *)r, 40, "Class %d", (int)c.id);
        LeWrite16(r + 104, (uint16_t)c.role);
        LeWrite16(r + 106, (uint16_t)c.nameList);
        LeWrite32(r + 112, (uint32_t)c.beams);
        LeWrite32(r + 132, (uint32_t)c.torpedoes);
        LeWrite32(r + 148, (uint32_t)c.shield);
        LeWrite32(r + 168, (uint32_t)c.hull);
        r[176] = c.abilityFlags;
        FleetPutDouble(r + 260, c.range);
        FleetPutDouble(r + 268, c.move);
        LeWrite16(r + 276, c.scanRange);
        LeWrite16(r + 278, c.capacity);
        LeWrite16(r + 280, (uint16_t)c.ownerRace);
        LeWrite16(r + 284, c.buildCost);
        LeWrite16(r + 286, c.upkeep);
    }
    return image;
}

inline std::vector<uint8_t> FleetClassTech(const std::vector<FleetClass> &classes)
{
    const size_t size = 16;
    std::vector<uint8_t> image((size_t)SHIP_CLASS_COUNT * size, 0);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
        LeWrite16(&image[id * size + 4], (uint16_t)id);
        LeWrite16(&image[id * size + 6], 0xFFFF);
    }
    for (const FleetClass &c : classes) {
        uint8_t *r = &image[(size_t)c.id * size];
        LeWrite16(r, (uint16_t)c.ownerRace);
        std::memcpy(r + 8, c.tech, 6);
    }
    return image;
}

// "shipname.bin" with one name in every list but list 0: "Name r" for list
// r, so a ship's name tells the list it came from.
inline std::vector<uint8_t> FleetNameFile(void)
{
    const size_t header = SHIP_NAME_HEADER_SIZE;
    std::vector<uint8_t> image(header, 0);
    LeWrite32(&image[SHIP_NAME_LIST_COUNT * 4], (uint32_t)header);
    for (int32_t r = 1; r < SHIP_NAME_LIST_COUNT; r++) {
        LeWrite32(&image[(size_t)r * 4], 1);
        std::vector<uint8_t> record(SHIP_NAME_RECORD_SIZE, 0);
        std::snprintf((char *)record.data() + SHIP_NAME_RECORD_SKIP, SHIP_NAME_SIZE, "Name %d", (int)r);
        image.insert(image.end(), record.begin(), record.end());
    }
    return image;
}

// Opens an archive of the classes and the names (closing the one open
// before) and loads the class and tech files from it.
inline void FleetOpenClasses(const std::vector<FleetClass> &classes)
{
    UnzipCloseArchive();
    ASSERT_NE(TestArchiveOpen("fleet.res", std::vector<TestArchiveMember_t>{
                                               TestArchiveMember_t("shiplist.sst", FleetClassList(classes)),
                                               TestArchiveMember_t("shiptech.sst", FleetClassTech(classes)),
                                               TestArchiveMember_t("shipname.bin", FleetNameFile())}),
              "");
    ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
    ASSERT_EQ(ShipClassLoadTech("shiptech.sst"), 1);
}

// Frees the class and tech files (the archive is the suite's to close).
inline void FleetFreeClasses(void)
{
    ShipClassFreeTech();
    ShipClassFreeList();
}

// The five empires take part with their race records, the fleet heaps are
// new and the name lists start again, as at a new game (after
// GameFixtureMakeSystemRow or the like).
inline void FleetStartFleets(void)
{
    ShipNameReset();
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        RaceSetAdd(&GCurrentGame.racesInGame, e);
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        AlienInit(e);
    MilitaryInitHeaps();
}
