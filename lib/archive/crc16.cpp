#include "lib/archive/crc16.h"

#include <array>

namespace {

// Entry i: the byte i shifted into the top of the register and divided by the
// polynomial (entry 1 is 0x1021, entry 2 is 0x2042).
constexpr std::array<uint16_t, 256> _Crc16MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        table[i] = (uint16_t)(crc & 0xFFFF);
    }
    return table;
}

constexpr std::array<uint16_t, 256> _crc16Table = _Crc16MakeTable();

static_assert(_crc16Table[1] == 0x1021 && _crc16Table[2] == 0x2042, "the CCITT table");

}  // namespace

uint32_t Crc16(const void *data, int32_t length)
{
    if (data == nullptr || length <= 0)
        return 0;
    const uint8_t *bytes = (const uint8_t *)data;
    uint32_t crc = 0;
    for (int32_t i = 0; i < length; i++)
        crc = ((crc << 8) ^ _crc16Table[crc >> 8] ^ bytes[i]) & 0xFFFF;
    return crc;
}
