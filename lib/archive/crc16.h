// The 16-bit check value of saved-game blocks, network packets and the
// per-turn synchronisation checksums.
//
// Polynomial 0x1021, register starting at 0, no reflection and no final XOR,
// in the table form where each message byte enters at the low end of the
// register (the augmented form): "abc" gives 0x1EE4, the single byte 0x01
// gives 0x0001. Re-entrant: the table is a constant.
#pragma once

#include <cstdint>

// The check value of length bytes (0 for a length of 0 or less). Only the low
// 16 bits are defined; the high bits are 0 here, but callers use the low 16
// bits alone.
uint32_t Crc16(const void *data, int32_t length);
