// Sets of races: one bit per race id (empireids.h), 0-31 in word 0 and 32-63
// in word 1.
#pragma once

#include <cstdint>
#include "source/game/empireids.h"

#pragma pack(push, 4)
// Keeps membership as bits: race >> 5 picks the word and race & 31 the bit, so race 36 is bit 4 of
// word 1. Ids outside 0-63 change nothing and read as absent, which keeps the index inside the two
// words.
struct RaceSet {
    uint32_t words[2];
};
#pragma pack(pop)
static_assert(sizeof(RaceSet) == 8, "RaceSet is two 32-bit words");

static inline void RaceSetClear(RaceSet *set) { set->words[0] = set->words[1] = 0; }
static inline void RaceSetAdd(RaceSet *set, int32_t race)
{
    if (race >= 0 && race < 64)
        set->words[race >> 5] |= 1u << (race & 31);
}
static inline void RaceSetRemove(RaceSet *set, int32_t race)
{
    if (race >= 0 && race < 64)
        set->words[race >> 5] &= ~(1u << (race & 31));
}
static inline int32_t RaceSetHas(const RaceSet *set, int32_t race)
{
    return race >= 0 && race < 64 && (set->words[race >> 5] >> (race & 31)) & 1u;
}
