// The heartbeat: its 304-byte image and the store of the others' heartbeats.
#include <gtest/gtest.h>

#include <cstring>

#include "source/comms/heartbeat.h"
#include "source/game/empireids.h"
#include "tests/support/fieldtabtest.h"

namespace {

// Pins the byte layout first, then encodes known values to show that each lands at its offset in
// little-endian order.
TEST(HeartBeat, ImageHoldsTheGeneratorAndTheChecksums)
{
    // The generator fills bytes 4 to 291 (292 - 4 = 288 bytes), and the four checksums take two
    // bytes each from 294 to 301.
    FieldTabExpectLayout(GHeartBeatTable, 304,
                         {{"turn", 0},
                          {"generator", 4},
                          {"senderEmpire", 292},
                          {"crcTF", 294},
                          {"crcShip", 296},
                          {"crcMilSector", 298},
                          {"crcSolarBld", 300}});
    const std::vector<uint8_t> image = FieldTabExpectRoundTrip(GHeartBeatTable);
    // The generator's reserved word and the two paddings are 0.
    const size_t zeroes[] = {8, 9, 10, 11, 293, 302, 303};
    for (size_t at : zeroes)
        EXPECT_EQ(image[at], 0) << "byte " << at;

    HeartBeat_t beat{};
    beat.turn = 12;
    beat.generator.seed = 0x01020304;
    // The last tail byte must land at 291, directly before senderEmpire.
    beat.generator.tail[131] = 0x77;
    beat.senderEmpire = 3;
    beat.crcSolarBld = 0xBEEF;
    uint8_t bytes[HEARTBEAT_SIZE];
    FieldTableEncode(&GHeartBeatTable, &beat, bytes);
    EXPECT_EQ(bytes[0], 12);
    // The low byte comes first, so 0x01020304 puts 0x04 at byte 4 and 0x01 at byte 7.
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[291], 0x77);
    EXPECT_EQ(bytes[292], 3);
    EXPECT_EQ(bytes[300], 0xEF);
    EXPECT_EQ(bytes[301], 0xBE);
}

TEST(HeartBeat, ClearedStoreHoldsNoTurn)
{
    HeartBeatClear();
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        ASSERT_NE(HeartBeatGetStored(empire), nullptr);
        // A turn of -1 marks an empty slot and can't be confused with turn 0.
        EXPECT_EQ(HeartBeatGetStored(empire)->turn, -1) << empire;
    }
    // Both neighbours of the valid range 0 to MAX_EMPIRES - 1 give null.
    EXPECT_EQ(HeartBeatGetStored(-1), nullptr);
    EXPECT_EQ(HeartBeatGetStored(MAX_EMPIRES), nullptr);
}

}  // namespace
