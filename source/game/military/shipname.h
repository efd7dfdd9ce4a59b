// Ship names: every new ship takes its name from one of the 62 name lists of
// "shipname.bin" (the list its class names, ShipClassRecord_t.nameList).
// Each list is walked from a random start with a prime stride, so that every
// name is given once before any repeats; each later pass adds a later letter
// ("Dawnrunner A", then "Dawnrunner B", up to "Z" and round again), except
// in lists 0, 50 and 51, whose names never take a letter. The walking state
// of all lists is saved with the game (block "shipname.dat") and reset at
// every new game.
//
// "shipname.bin", little-endian, read whole at each naming:
//   0     62 x i32   the number of names of lists 0 to 61
//   248   u32        the file offset of the first name record
//   then  44 bytes per name: 4 bytes not read, the name in 40 bytes,
//         zero-terminated; list r's names follow those of lists 0 to r - 1
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/util/fieldtab.h"

#define SHIP_NAME_FILE "shipname.bin"
#define SHIP_NAME_BLOCK "shipname.dat"
#define SHIP_NAME_LIST_COUNT 62
#define SHIP_NAME_SIZE 40                 // a name with its terminator
#define SHIP_NAME_RECORD_SIZE 44
#define SHIP_NAME_RECORD_SKIP 4           // bytes in front of the name
#define SHIP_NAME_HEADER_SIZE (SHIP_NAME_LIST_COUNT * 4 + 4)
#define SHIP_NAME_PASS_COUNT 26           // suffixes A to Z
#define SHIP_NAME_TEXT_MAX 37             // the longest name that keeps room for " Z"
#define SHIP_NAME_STRIDE_LIMIT 998        // longer lists cannot be walked whole

// The walking state of one list; its file image (GShipNameStateTable) is
// SHIP_NAME_STATE_SIZE bytes.
typedef struct ShipNameState_t {
    int32_t start;        // index where the current pass began, -1 before the first name
    int32_t current;      // index of the name last given, -1 before the first name
    int16_t pass;         // -1 before the first name, then 0 to 25
    uint8_t pad10[2];     // not set by the reset; saved and loaded as they are
} ShipNameState_t;

extern const FieldTable_t GShipNameStateTable;

#define SHIP_NAME_STATE_SIZE 12
#define SHIP_NAME_BLOCK_SIZE (SHIP_NAME_LIST_COUNT * SHIP_NAME_STATE_SIZE)   // 744 bytes

// New game: every list's start, current and pass become -1.
void ShipNameReset(void);

// Writes the next name of list into name (SHIP_NAME_SIZE bytes, always
// terminated) and returns 1. A list without names, a list id outside 0-61,
// or a missing or damaged name file (refused through the assertion path with
// "Cannot retrieve ship name binary data\n") give the name " " and 0, and
// leave the state as it was.
//
// A pass begins when the list has no pass yet or its last name was the
// pass's start: start = current = RandomInt modulo n, and the pass number
// goes up by one (modulo 26). Each name then moves current by the largest
// prime below n (MathLargestPrime(n - 1)); lists of 1 to 3 names, which have
// none, move by 1. A name too long to take its letter is cut to
// SHIP_NAME_TEXT_MAX characters first.
int32_t ShipNameNext(int32_t list, char *name);

// The state of one list (a list id outside 0-61: 0, nothing copied).
int32_t ShipNameGetState(int32_t list, ShipNameState_t *out);

// Saved game: the 744-byte block "shipname.dat" of the open archive.
// ShipNameSaveBlock: 1, or 0 when the block could not be written.
// ShipNameLoadBlock: 1, or 0 for a missing or damaged block, which is never
// used (the state stays as it was).
int32_t ShipNameSaveBlock(void);
int32_t ShipNameLoadBlock(void);
// The check of ShipNameLoadBlock: NULL when block (size bytes) is sound
// against the name lists of "shipname.bin", else what is wrong. A list's
// state is sound when start, current and pass are all -1, or start and
// current are names of the list (0 to n - 1) and pass is 0 to 25.
const char *ShipNameCheckBlock(const uint8_t *block, int32_t size);
