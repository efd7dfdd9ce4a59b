// The draw-steering state of the saved game: what decides the monsters and
// the random events besides the generator itself (the monster countdown,
// the turn of the last monster sent against a dominant empire, whether the
// victory test has sent its monster, the player's two answers to the victory
// questions, and the serial numbers in the names of the blight and of the
// drone). It is fresh at every new game and travels in the part of the
// block "SeedInfo" that the generator does not read (its tail), so that a
// loaded game draws as the one that was saved.
//
// Tail layout (little-endian int32 at each offset): 0 the mark "DRW1",
// 4 the monster countdown, 8 the last-monster turn, 12 the monster-sent
// flag, 16 the domination answer, 20 the alliance answer, 24 the blight's
// next serial number, 28 the drone's next number; the rest 0. A tail
// without the mark (a game saved before the state was kept) gives the fresh
// state.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/util/random.h"

#define SEED_TAIL_MARK 0x31575244u   // "DRW1"

typedef struct SeedTail_t {
    int32_t monsterCountdown;
    int32_t lastMonsterTurn;
    int32_t monsterSent;
    int32_t dominationAnswer;
    int32_t allianceAnswer;
    int32_t blightSerial;
    int32_t droneCounter;
} SeedTail_t;

// The state as the game holds it now, and the fresh state of a new game.
void SeedTailCollect(SeedTail_t *out);
void SeedTailFresh(SeedTail_t *out);
// Gives the state back to the modules that hold it.
void SeedTailApply(const SeedTail_t *tail);

void SeedTailEncode(const SeedTail_t *tail, uint8_t out[RANDOM_SEED_TAIL_SIZE]);
// 1 with *out filled (the fresh state for a tail without the mark); 0 when
// a value is out of its range (damaged).
int32_t SeedTailDecode(const uint8_t in[RANDOM_SEED_TAIL_SIZE], SeedTail_t *out);

// The block "SeedInfo": the generator's state with the current tail, into
// the archive open for writing (1, or 0 on a failed write).
int32_t SeedInfoWrite(void);
// Reads the block: the generator's state is restored (with its tail
// cleared, as a seeded generator holds it) and the tail decoded into *tail.
// 0, changing nothing, for a missing, short or damaged block.
int32_t SeedInfoRead(SeedTail_t *tail);
