// Morale knowledge: the table of the 23 morale events' values per empire
// ("morale.bin", read at start-up), the morale levels and their texts.
//
// For now the event table is loaded and read; while the resource archive has
// no "morale.bin" every event is worth 0. The levels, their names and the
// event texts come later.
//
// Main thread only.
#pragma once

#include <cstdint>

#define MORALE_MAX_ENTRIES 23
#define MORALE_FILE "morale.bin"

// Reads "morale.bin" (exactly 460 bytes: 23 x 5 little-endian int32, event
// major); a file of another size is an assertion. Nothing while the archive
// has no such file.
void MoraleLoad(void);
// The value of a morale event for an empire (assertions "id < MAX_EMPIRES"
// and "moraleEvent < MORALE_MAX_ENTRIES").
int32_t MoraleEventValue(int32_t id, int32_t moraleEvent);
