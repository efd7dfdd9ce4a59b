// Little-endian reads and writes at a byte offset.
//
// Files and network messages are little-endian; fields that are not aligned
// are read and written through these helpers, never by casting a buffer to
// a struct pointer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the game's records are little-endian");

inline uint16_t LeRead16(const void *p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint32_t LeRead32(const void *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline int32_t LeReadI32(const void *p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void LeWrite16(void *p, uint16_t v)
{
    std::memcpy(p, &v, sizeof(v));
}

inline void LeWrite32(void *p, uint32_t v)
{
    std::memcpy(p, &v, sizeof(v));
}

// An IEEE double as its eight bytes.
inline double LeReadF64(const void *p)
{
    double v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void LeWriteF64(void *p, double v)
{
    std::memcpy(p, &v, sizeof(v));
}
