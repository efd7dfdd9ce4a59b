// The morale event table and its texts, and the morale levels.
#include "source/game/economy/morale.h"

#include <cstdio>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/game/empireids.h"
#include "source/lexicon/lexicon.h"

// Indexed by event, then empire. It is all zero until MoraleLoad has accepted a file, so until
// then every event is worth 0.
static int32_t _moraleTable[MORALE_MAX_ENTRIES][MAX_EMPIRES];
static_assert(sizeof(_moraleTable) == MORALE_FILE_SIZE, "morale.bin is the table's image");

// The word of event e's text for empire 0; the other empires' words follow
// it in the order 0, 2, 1, 3, 4.
static const int32_t _moraleEventBase[MORALE_MAX_ENTRIES] = {
    WORD_MORALE_EVENT_0_0,  WORD_MORALE_EVENT_1_0,  WORD_MORALE_EVENT_2_0,  WORD_MORALE_EVENT_3_0,
    WORD_MORALE_EVENT_4_0,  WORD_MORALE_EVENT_5_0,  WORD_MORALE_EVENT_6_0,  WORD_MORALE_EVENT_7_0,
    WORD_MORALE_EVENT_8_0,  WORD_MORALE_EVENT_9_0,  WORD_MORALE_EVENT_10_0, WORD_MORALE_EVENT_11_0,
    WORD_MORALE_EVENT_12_0, WORD_MORALE_EVENT_13_0, WORD_MORALE_EVENT_14_0, WORD_MORALE_EVENT_15_0,
    WORD_MORALE_EVENT_16_0, WORD_MORALE_EVENT_17_0, WORD_MORALE_EVENT_18_0, WORD_MORALE_EVENT_19_0,
    WORD_MORALE_EVENT_20_0, WORD_MORALE_EVENT_21_0, WORD_MORALE_EVENT_22_0,
};
// Relies on each event having five consecutive words in the dictionary. Event 3 for empire 1 is
// WORD_MORALE_EVENT_3_0 + 2.
static const int32_t _moraleEmpireOffset[MAX_EMPIRES] = {0, 2, 1, 3, 4};

// Levels -4 to +3: the highest value of each band, its lowest value and its name.
static const int32_t _moraleBandTop[8] = {25, 50, 75, 99, 125, 150, 175, 200};
static const int32_t _moraleLevelLowest[8] = {1, 26, 51, 76, 101, 126, 151, 176};
// Indexed, like the two tables above it, by level - MORALE_LEVEL_MIN, so level -4 is entry 0 and
// level 3 entry 7.
static const int32_t _moraleLevelName[8] = {
    WORD_MORALE_LEVEL_M4, WORD_MORALE_LEVEL_M3, WORD_MORALE_LEVEL_M2, WORD_MORALE_LEVEL_M1,
    WORD_MORALE_LEVEL_0,  WORD_MORALE_LEVEL_P1, WORD_MORALE_LEVEL_P2, WORD_MORALE_LEVEL_P3,
};
#define MORALE_OTHER_LEVEL_VALUE 25

void MoraleLoad(void)
{
    int32_t loadedSize = 0;
    void *buffer = DbFileLoadMember(MORALE_FILE, "Cannot retrieve the morale table\n", &loadedSize);
    if (buffer == NULL)
        return;
    const size_t size = (size_t)loadedSize;
    // The size must match exactly before anything is read, because the loop below reads the whole
    // table's worth of bytes without further checks.
    if (size != sizeof(_moraleTable)) {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "%d bytes, the table of %d events by %d empires needs %d",
                      (int)loadedSize, MORALE_MAX_ENTRIES, MAX_EMPIRES, (int)sizeof(_moraleTable));
        DbFileRefuse("size == sizeof(_moraleTable)\n", MORALE_FILE, reason);
    } else {
        // Read value by value as little-endian, so the result does not depend on the machine's
        // byte order.
        const uint8_t *bytes = (const uint8_t *)buffer;
        for (int32_t e = 0; e < MORALE_MAX_ENTRIES; e++)
            for (int32_t k = 0; k < MAX_EMPIRES; k++)
                _moraleTable[e][k] = LeReadI32(bytes + (e * MAX_EMPIRES + k) * 4);
    }
    // Reached by the refused file as well as the accepted one, so the buffer is released either
    // way.
    UnzipFreeFile(buffer);
}

// The two checks of the event lookups: 1 when both hold.
static int32_t _MoraleEventValid(int32_t id, int32_t moraleEvent)
{
    if (!GASSERT(id < MAX_EMPIRES))
        return 0;
    if (!GASSERT(moraleEvent < MORALE_MAX_ENTRIES))
        return 0;
    // Only the upper bounds are asserted; a negative id or event is turned away silently.
    return id >= 0 && moraleEvent >= 0;
}

int32_t MoraleEventValue(int32_t id, int32_t moraleEvent)
{
    return _MoraleEventValid(id, moraleEvent) ? _moraleTable[moraleEvent][id] : 0;
}

int32_t MoraleEventWord(int32_t id, int32_t moraleEvent)
{
    // Checks the ranges itself without asserting, so it can be asked about any pair of numbers.
    if (id < 0 || id >= MAX_EMPIRES || moraleEvent < 0 || moraleEvent >= MORALE_MAX_ENTRIES)
        return -1;
    return _moraleEventBase[moraleEvent] + _moraleEmpireOffset[id];
}

const char *MoraleEventText(int32_t id, int32_t moraleEvent)
{
    if (!_MoraleEventValid(id, moraleEvent))
        return "";
    const int32_t word = MoraleEventWord(id, moraleEvent);
    // The word count is compared too, so a dictionary that does not hold the word gives an empty
    // text and not a bad lookup.
    if (word <= 0 || word >= LexiconGetWordCount())
        return "";
    return LexiconGetWord(word);
}

int32_t MoraleLevel(int32_t value)
{
    if (!GASSERT_MSG(value >= MORALE_MIN && value <= MORALE_MAX, "Illegal Morale value"))
        return -1;
    int32_t band = 0;
    // Ends without a bound on band because the check above keeps value at or below 200, the last
    // top. The value 100 passes 25, 50, 75 and 99 and stops at 125, band 4, which is level 0.
    while (value > _moraleBandTop[band])
        band++;
    return band + MORALE_LEVEL_MIN;
}

int32_t MoraleLevelValue(int32_t level)
{
    if (level < MORALE_LEVEL_MIN || level > MORALE_LEVEL_MAX)
        return MORALE_OTHER_LEVEL_VALUE;
    return _moraleLevelLowest[level - MORALE_LEVEL_MIN];
}

int32_t SolarGetMoraleLevelName(int32_t level)
{
    // The range is tested first because the level becomes an index into an eight-entry table.
    if (level < MORALE_LEVEL_MIN || level > MORALE_LEVEL_MAX)
        return WORD_MORALE_LEVEL_UNKNOWN;
    return _moraleLevelName[level - MORALE_LEVEL_MIN];
}
