// Sets of races: one bit per race id, 0-31 in word 0 and 32-63 in word 1.
// Race ids: 0-4 the empires, 5-34 the minor races, 35 "no empire" as an
// owner, 36-44 the monster kinds.
#pragma once

#include <cstdint>
#include "source/game/empireids.h"

#define RACE_MAX 35            // empires and minor races: ids 0-34
#define RACE_NONE 35           // owner of a native minor race's own system
#define RACE_MONSTER_FIRST 36
#define RACE_MONSTER_LAST 44

#pragma pack(push, 4)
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
