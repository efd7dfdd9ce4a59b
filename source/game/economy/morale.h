// Morale knowledge: the table of the 23 morale events' values per empire
// ("morale.bin", read at start-up) with each event's text per empire, and
// the morale levels: the bands that turn a morale value (1-200) into a level
// from -4 to +3, the lowest value of each level and the level's name.
//
// Main thread only.
#pragma once

#include <cstdint>

#define MORALE_MAX_ENTRIES 23
#define MORALE_FILE "morale.bin"
#define MORALE_FILE_SIZE (MORALE_MAX_ENTRIES * 5 * 4)
#define MORALE_MIN 1
#define MORALE_MAX 200
#define MORALE_LEVEL_MIN (-4)
#define MORALE_LEVEL_MAX 3

// Reads "morale.bin" (exactly 460 bytes: 23 x 5 little-endian int32, event
// major); a file of another size fails the assertion "size ==
// sizeof(_moraleTable)", a missing one "Cannot retrieve the morale table\n".
// The event texts are the dictionary's words (loaded before it).
void MoraleLoad(void);
// The value of a morale event for an empire (assertions "id < MAX_EMPIRES"
// and "moraleEvent < MORALE_MAX_ENTRIES").
int32_t MoraleEventValue(int32_t id, int32_t moraleEvent);
// The event's text for that empire (the same assertions; "" should they
// return, or before the dictionary is loaded).
const char *MoraleEventText(int32_t id, int32_t moraleEvent);
// The dictionary word of the event's text for that empire (-1 out of range).
int32_t MoraleEventWord(int32_t id, int32_t moraleEvent);
// The level of a morale value: 1-25 -4, 26-50 -3, 51-75 -2, 76-99 -1,
// 100-125 0, 126-150 +1, 151-175 +2, 176-200 +3. A value outside 1-200
// fails the assertion "Illegal Morale value" (-1 should it return).
int32_t MoraleLevel(int32_t value);
// The lowest value of a level (-4 1, -3 26, -2 51, -1 76, 0 101, +1 126,
// +2 151, +3 176); any other level 25.
int32_t MoraleLevelValue(int32_t level);
// The dictionary word naming a level (any other level: the word for none).
int32_t SolarGetMoraleLevelName(int32_t level);
