#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/archive/crc16.h"

namespace {

// Bit-at-a-time form of the same check value: each message bit is shifted in
// at the low end, and the polynomial is applied whenever a one leaves the top.
uint16_t BitwiseCrc(const std::vector<uint8_t> &data)
{
    unsigned crc = 0;
    for (uint8_t byte : data) {
        for (int bit = 7; bit >= 0; bit--) {
            unsigned top = crc & 0x8000u;
            crc = ((crc << 1) | ((byte >> bit) & 1u)) & 0xFFFFu;
            if (top)
                crc ^= 0x1021u;
        }
    }
    return (uint16_t)crc;
}

TEST(Crc16, KnownValues)
{
    EXPECT_EQ(Crc16("abc", 3), 0x1EE4);
    const uint8_t one = 0x01;
    EXPECT_EQ(Crc16(&one, 1), 0x0001);
    EXPECT_EQ(Crc16("", 0), 0);
    EXPECT_EQ(Crc16("abc", 0), 0);
    EXPECT_EQ(Crc16("abc", -3), 0);
}

TEST(Crc16, TableEntriesShowThroughTwoZeroBytes)
{
    // With the byte i followed by two zero bytes the register holds table[i].
    const struct {
        uint8_t byte;
        uint16_t entry;
    } cases[] = {{0x01, 0x1021}, {0x02, 0x2042}, {0x80, 0x9188}, {0xFF, 0x1EF0}};
    for (const auto &c : cases) {
        const uint8_t data[3] = {c.byte, 0, 0};
        EXPECT_EQ(Crc16(data, 3), c.entry) << int(c.byte);
    }
}

TEST(Crc16, MatchesBitwiseFormOnAssortedBlocks)
{
    uint32_t x = 12345;
    for (int size : {1, 2, 7, 64, 513, 4096}) {
        std::vector<uint8_t> data(size);
        for (uint8_t &b : data) {
            x = x * 1103515245u + 12345u;
            b = (uint8_t)(x >> 16);
        }
        EXPECT_EQ(Crc16(data.data(), size), BitwiseCrc(data)) << size;
    }
}

TEST(Crc16, SensitiveToOrderAndLength)
{
    EXPECT_NE(Crc16("ab", 2), Crc16("ba", 2));
    const uint8_t zeros[2] = {0, 0};
    const uint8_t one[3] = {0x01, 0, 0};
    // Leading zero bytes do not change the value (initial register 0) ...
    EXPECT_EQ(Crc16(zeros, 2), 0);
    // ... but trailing bytes do.
    EXPECT_NE(Crc16(one, 1), Crc16(one, 3));
}

}  // namespace
