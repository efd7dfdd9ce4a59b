/*
 * Loads "lexicon.dic" from the resource archive, checks its whole layout once, and keeps it in
 * memory as a single image. Word lookups then only compare the number with the word count and
 * return a pointer into that image. The other getters turn game ids into word numbers through
 * constant tables and end in the same lookup. LexiconLoad has to succeed first: until then the
 * word count is 0 and each word lookup fails its assertion. LexiconFree ends the life of all texts
 * handed out.
 */
#include "source/lexicon/lexicon.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/lexicon/lexformat.h"
#include "source/system/memory.h"

// No word: word numbers stay below the word count, which is at most
// LEX_MAX_WORDS, so this number never names a word.
#define LEX_NO_WORD 0xFFFFu

static uint8_t *dictionaryMem;          // the file image, or NULL
// Set last in LexiconLoad, when the image, the table offset and the count are all in place.
static int _dictionaryLoaded;
// Zero while nothing is loaded, which is what keeps LexiconGetWord from touching a NULL image.
static int32_t _dictionaryWordCount;
static uint32_t _dictionaryTable;       // offset D of the word table

// Checks a dictionary image: the word table inside the file, and every word's
// text starting inside the file and terminated before its end. Returns 1 when
// sound, else 0 with the reason in message.
static int _lexiconCheckImage(const uint8_t *image, int32_t size, char *message, size_t messageSize)
{
    // The offset read next takes four bytes, so a shorter file must be turned away first. Each
    // later check likewise proves the bytes that the following read needs.
    if (size < LEX_HEADER_SIZE) {
        snprintf(message, messageSize, "Damaged dictionary: the file is too short for its header (%d bytes)\n",
                 size);
        return 0;
    }
    // Held in 64 bits so that adding the table size to an offset near the 32-bit maximum cannot
    // overflow.
    int64_t table = LeReadI32(image);
    if (table < 0 || table + LEX_TABLE_ENTRIES > size) {
        snprintf(message, messageSize, "Damaged dictionary: the word table (at %lld) lies outside the file\n",
                 (long long)table);
        return 0;
    }
    uint32_t count = LeRead16(image + table + LEX_TABLE_COUNT);
    // Two words need 6 + 8 * 2 = 22 bytes, so a table at offset 100 requires a file of at least
    // 122 bytes.
    if (table + (int64_t)LexTableSize(count) > size) {
        snprintf(message, messageSize,
                 "Damaged dictionary: the word table of %u words (at %lld) runs past the end of the file\n",
                 count, (long long)table);
        return 0;
    }
    // A text is terminated inside the file when a zero byte follows its start
    // somewhere, that is when it starts at or before the last zero byte.
    int64_t lastZero = -1;
    // One scan from the end serves all words, instead of a search for the zero from each text. If
    // the file has no zero byte, lastZero stays -1 and the first word fails.
    for (int64_t i = size - 1; i >= 0; i--) {
        if (image[i] == 0) {
            lastZero = i;
            break;
        }
    }
    // Only the start and the terminator of a text matter, so words may share a text. With the last
    // zero at 39, a text at 39 is an empty word, while one at 40 or later is refused.
    for (uint32_t n = 0; n < count; n++) {
        int64_t text = LeReadI32(image + table + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * n + LEX_ENTRY_TEXT_OFFSET);
        if (text < 0 || text >= size) {
            snprintf(message, messageSize, "Damaged dictionary: the text of word %u (at %lld) lies outside the file\n",
                     n, (long long)text);
            return 0;
        }
        if (text > lastZero) {
            snprintf(message, messageSize,
                     "Damaged dictionary: the text of word %u (at %lld) is not terminated inside the file\n", n,
                     (long long)text);
            return 0;
        }
    }
    return 1;
}

// Returns 1 when the dictionary is in memory and 0 on failure. A repeated call changes nothing and
// returns 1. Each failing path frees the unpacked buffer if there is one and leaves the state as
// it was, so loading can be tried again.
int LexiconLoad(void)
{
    if (_dictionaryLoaded)
        return 1;
    if (!GASSERT_MSG(dictionaryMem == NULL, "dictionaryMem is not null\n"))
        return 0;

    void *buffer = NULL;
    int32_t size = 0;
    int result = UnzipLoadFile("lexicon.dic", &buffer, &size);
    if (result != UNZIP_OK || buffer == NULL) {
        GASSERT_MSG(0, result == UNZIP_ERR_NOT_FOUND ? "Cannot retrieve binary dictionary data\n"
                                                       "lexicon.dic: the resource archive holds no such member\n"
                                                     : "Cannot retrieve binary dictionary data\n"
                                                       "lexicon.dic: the member cannot be read from the resource "
                                                       "archive\n");
        return 0;
    }

    char message[160];
    if (!_lexiconCheckImage((const uint8_t *)buffer, size, message, sizeof(message))) {
        // Freed before the assertion, so the buffer is released even if the assertion does not
        // return. message is a separate array and stays valid.
        UnzipFreeFile(buffer);
        // The fixed beginning takes 52 characters and message at most 159, so 256 bytes hold the
        // joined text.
        char text[256];
        snprintf(text, sizeof(text), "Cannot retrieve binary dictionary data\nlexicon.dic: %s", message);
        GASSERT_MSG(0, text);
        return 0;
    }

    // The image is moved to a block of its own, because the unpacked buffer has to go back through
    // UnzipFreeFile while LexiconFree uses MemoryFree. size is at least 4 here, as the check has
    // passed, so the cast cannot meet a negative value.
    dictionaryMem = (uint8_t *)MemoryAllocDB((size_t)size);
    if (dictionaryMem == NULL) {
        UnzipFreeFile(buffer);
        GASSERT_MSG(0, "Cannot retrieve binary dictionary data\n");
        return 0;
    }
    std::memcpy(dictionaryMem, buffer, (size_t)size);
    UnzipFreeFile(buffer);

    // Read as unsigned without harm: the check has already refused a negative offset. The two
    // reads rely on that check and test nothing themselves.
    _dictionaryTable = LeRead32(dictionaryMem);
    _dictionaryWordCount = LeRead16(dictionaryMem + _dictionaryTable + LEX_TABLE_COUNT);
    _dictionaryLoaded = 1;
    return 1;
}

// Pointers obtained from LexiconGetWord point into the freed block and must not be used
// afterwards. Clearing the fields makes later lookups fail their assertion and lets LexiconLoad
// run again. With nothing loaded it just writes the same zeros.
void LexiconFree(void)
{
    if (dictionaryMem != NULL)
        MemoryFree(dictionaryMem);
    dictionaryMem = NULL;
    _dictionaryLoaded = 0;
    _dictionaryWordCount = 0;
    _dictionaryTable = 0;
}

int32_t LexiconGetWordCount(void)
{
    return _dictionaryWordCount;
}

// The text belongs to the dictionary: callers must neither free it nor keep it past LexiconFree. A
// number out of range gives "" and not NULL once the assertion returns, so the result can be used
// as a text either way.
const char *LexiconGetWord(int32_t n)
{
    if (n < 0 || n >= _dictionaryWordCount) {
        char message[160];
        snprintf(message, sizeof(message),
                 "The index is greater than the total # of words in the dictionary max words %d: index: %d\n",
                 _dictionaryWordCount, n);
        GASSERT_MSG(0, message);
        return "";
    }
    // With the table at 1000, word 3 has its entry at 1000 + 6 + 8 * 3 = 1030. The offset stored
    // there counts from the start of the file, so the table offset is not added to it.
    uint32_t entry = _dictionaryTable + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * (uint32_t)n;
    return (const char *)dictionaryMem + LeReadI32(dictionaryMem + entry + LEX_ENTRY_TEXT_OFFSET);
}

// The word of table[index]; an index outside the table (or a table slot
// without a word) fails the assertion with failText.
static const char *_lexiconTableWord(const uint16_t *table, uint32_t tableSize, uint32_t index,
                                     const char *failText)
{
    // The range test comes first, so table[index] is read only inside the table. Ids arrive
    // unsigned, which makes this one comparison cover negative values too.
    if (index >= tableSize || table[index] == LEX_NO_WORD) {
        GASSERT_MSG(0, failText);
        return "";
    }
    return LexiconGetWord(table[index]);
}

// The word of table[index], or the unknown empire's word outside the table.
static const char *_lexiconEmpireWord(const uint16_t *table, uint32_t index)
{
    // All tables passed in have five entries. No assertion fails for a foreign id here, unlike in
    // _lexiconTableWord: the caller gets a real word to show.
    if (index >= 5)
        return LexiconGetWord(WORD_EMPIRE_UNKNOWN);
    return LexiconGetWord(table[index]);
}

// In this and the following tables the position is the game's id and the value a word number, so
// the order of entries must not change.
static const uint16_t _lexiconEmpireShort[5] = {
    WORD_EMPIRE_SHORT_0, WORD_EMPIRE_SHORT_1, WORD_EMPIRE_SHORT_2, WORD_EMPIRE_SHORT_3, WORD_EMPIRE_SHORT_4,
};
static const uint16_t _lexiconEmpireName[5] = {
    WORD_EMPIRE_NAME_0, WORD_EMPIRE_NAME_1, WORD_EMPIRE_NAME_2, WORD_EMPIRE_NAME_3, WORD_EMPIRE_NAME_4,
};
static const uint16_t _lexiconEmpirePeople[5] = {
    WORD_EMPIRE_PEOPLE_0, WORD_EMPIRE_PEOPLE_1, WORD_EMPIRE_PEOPLE_2, WORD_EMPIRE_PEOPLE_3, WORD_EMPIRE_PEOPLE_4,
};
static const uint16_t _lexiconEmpireRace[5] = {
    WORD_EMPIRE_RACE_0, WORD_EMPIRE_RACE_1, WORD_EMPIRE_RACE_2, WORD_EMPIRE_RACE_3, WORD_EMPIRE_RACE_4,
};
static const uint16_t _lexiconSabotageFrame[5] = {
    WORD_SABOTAGE_FRAME_0, WORD_SABOTAGE_FRAME_1, WORD_SABOTAGE_FRAME_2, WORD_SABOTAGE_FRAME_3,
    WORD_SABOTAGE_FRAME_4,
};
static const uint16_t _lexiconEspionageFrame[5] = {
    WORD_ESPIONAGE_FRAME_0, WORD_ESPIONAGE_FRAME_1, WORD_ESPIONAGE_FRAME_2, WORD_ESPIONAGE_FRAME_3,
    WORD_ESPIONAGE_FRAME_4,
};
static const uint16_t _lexiconTechField[6] = {
    WORD_TECH_FIELD_0, WORD_TECH_FIELD_1, WORD_TECH_FIELD_2, WORD_TECH_FIELD_3, WORD_TECH_FIELD_4, WORD_TECH_FIELD_5,
};
// The number of entries is also the range check, through LEX_TABLE_SIZE: a kind added at the end
// is accepted without any change to its getter.
static const uint16_t _lexiconStructResource[15] = {
    WORD_STRUCT_RESOURCE_0,  WORD_STRUCT_RESOURCE_1,  WORD_STRUCT_RESOURCE_2,  WORD_STRUCT_RESOURCE_3,
    WORD_STRUCT_RESOURCE_4,  WORD_STRUCT_RESOURCE_5,  WORD_STRUCT_RESOURCE_6,  WORD_STRUCT_RESOURCE_7,
    WORD_STRUCT_RESOURCE_8,  WORD_STRUCT_RESOURCE_9,  WORD_STRUCT_RESOURCE_10, WORD_STRUCT_RESOURCE_11,
    WORD_STRUCT_RESOURCE_12, WORD_STRUCT_RESOURCE_13, WORD_STRUCT_RESOURCE_14,
};
// Memberships 7 and 8 have no word.
static const uint16_t _lexiconStructMembership[12] = {
    WORD_STRUCT_MEMBERSHIP_0, WORD_STRUCT_MEMBERSHIP_1, WORD_STRUCT_MEMBERSHIP_2,  WORD_STRUCT_MEMBERSHIP_3,
    WORD_STRUCT_MEMBERSHIP_4, WORD_STRUCT_MEMBERSHIP_5, WORD_STRUCT_MEMBERSHIP_6,  LEX_NO_WORD,
    LEX_NO_WORD,              WORD_STRUCT_MEMBERSHIP_9, WORD_STRUCT_MEMBERSHIP_10, WORD_STRUCT_MEMBERSHIP_11,
};
static const uint16_t _lexiconStructLimit[3] = {
    WORD_STRUCT_LIMIT_0,
    WORD_STRUCT_LIMIT_1,
    WORD_STRUCT_LIMIT_2,
};
// Race ids 0-43: the empires, the minor races, no word for 35 (no empire),
// the monster kinds.
static const uint16_t _lexiconRaceName[44] = {
    WORD_EMPIRE_RACE_0, WORD_EMPIRE_RACE_1, WORD_EMPIRE_RACE_2, WORD_EMPIRE_RACE_3, WORD_EMPIRE_RACE_4,
    WORD_RACE_5,        WORD_RACE_6,        WORD_RACE_7,        WORD_RACE_8,        WORD_RACE_9,
    WORD_RACE_10,       WORD_RACE_11,       WORD_RACE_12,       WORD_RACE_13,       WORD_RACE_14,
    WORD_RACE_15,       WORD_RACE_16,       WORD_RACE_17,       WORD_RACE_18,       WORD_RACE_19,
    WORD_RACE_20,       WORD_RACE_21,       WORD_RACE_22,       WORD_RACE_23,       WORD_RACE_24,
    WORD_RACE_25,       WORD_RACE_26,       WORD_RACE_27,       WORD_RACE_28,       WORD_RACE_29,
    WORD_RACE_30,       WORD_RACE_31,       WORD_RACE_32,       WORD_RACE_33,       WORD_RACE_34,
    LEX_NO_WORD,        WORD_MONSTER_36,    WORD_MONSTER_37,    WORD_MONSTER_38,    WORD_MONSTER_39,
    WORD_MONSTER_40,    WORD_MONSTER_41,    WORD_MONSTER_42,    WORD_MONSTER_43,
};
static const uint16_t _lexiconMeetEmpire[5] = {
    WORD_MEET_EMPIRE_0, WORD_MEET_EMPIRE_1, WORD_MEET_EMPIRE_2, WORD_MEET_EMPIRE_3, WORD_MEET_EMPIRE_4,
};
// The first-contact text of minor race r seen by empire e is word
// base[e] + (r - 5): each empire's 30 words are consecutive.
static const uint16_t _lexiconMeetMinorBase[5] = {
    WORD_MEET_MINOR_0_5, WORD_MEET_MINOR_1_5, WORD_MEET_MINOR_2_5, WORD_MEET_MINOR_3_5, WORD_MEET_MINOR_4_5,
};
// Compares the first and last word of each empire's run: races 5 to 34 are 30 words, so the last
// lies 29 after the first. LexiconGetMeetRaceText adds to the base without looking up each race,
// so a gap would make it return another word's text.
static_assert(WORD_MEET_MINOR_0_34 == WORD_MEET_MINOR_0_5 + 29 && WORD_MEET_MINOR_1_34 == WORD_MEET_MINOR_1_5 + 29 &&
                  WORD_MEET_MINOR_2_34 == WORD_MEET_MINOR_2_5 + 29 &&
                  WORD_MEET_MINOR_3_34 == WORD_MEET_MINOR_3_5 + 29 && WORD_MEET_MINOR_4_34 == WORD_MEET_MINOR_4_5 + 29,
              "the first-contact words of each empire are consecutive");

// Works only on the arrays themselves. Inside _lexiconTableWord the table is a plain pointer,
// which is why the getters pass the size along.
#define LEX_TABLE_SIZE(table) ((uint32_t)(sizeof(table) / sizeof((table)[0])))

// Only the low byte of the id counts here and in the getters below that cast to uint8_t: -1
// becomes 255 and gets the unknown empire's word, while 256 is read as 0.
const char *LexiconGetEmpireShortName(int32_t empire)
{
    return _lexiconEmpireWord(_lexiconEmpireShort, (uint8_t)empire);
}

const char *LexiconGetEmpireName(int32_t empire)
{
    return _lexiconEmpireWord(_lexiconEmpireName, (uint8_t)empire);
}

const char *LexiconGetEmpirePeopleName(int32_t empire)
{
    return _lexiconEmpireWord(_lexiconEmpirePeople, (uint8_t)empire);
}

const char *LexiconGetEmpireRaceName(int32_t empire)
{
    return _lexiconEmpireWord(_lexiconEmpireRace, (uint8_t)empire);
}

// An id above 4 fails the assertion and gives "", whereas the name getters above fall back to the
// unknown empire's word.
const char *LexiconGetSabotageFrameText(int32_t empire)
{
    return _lexiconTableWord(_lexiconSabotageFrame, LEX_TABLE_SIZE(_lexiconSabotageFrame), (uint8_t)empire,
                             "Invalid empire id to get sabotage frame text\n");
}

const char *LexiconGetEspionageFrameText(int32_t empire)
{
    return _lexiconTableWord(_lexiconEspionageFrame, LEX_TABLE_SIZE(_lexiconEspionageFrame), (uint8_t)empire,
                             "Invalid empire id to get espionage frame text\n");
}

const char *LexiconGetTechFieldName(int32_t field)
{
    return _lexiconTableWord(_lexiconTechField, LEX_TABLE_SIZE(_lexiconTechField), (uint8_t)field,
                             "Invalid tech field for dictionary\n");
}

const char *LexiconGetStructureResourceName(int32_t kind)
{
    return _lexiconTableWord(_lexiconStructResource, LEX_TABLE_SIZE(_lexiconStructResource), (uint8_t)kind,
                             "Invalid structure required resource\n");
}

// Kinds 7 and 8 lie inside the table but hold LEX_NO_WORD, so they fail just like a kind of 12 or
// more.
const char *LexiconGetStructureMembershipName(int32_t kind)
{
    return _lexiconTableWord(_lexiconStructMembership, LEX_TABLE_SIZE(_lexiconStructMembership), (uint8_t)kind,
                             "Invalid structure membership\n");
}

const char *LexiconGetStructureLimitName(int32_t kind)
{
    return _lexiconTableWord(_lexiconStructLimit, LEX_TABLE_SIZE(_lexiconStructLimit), (uint8_t)kind,
                             "Invalid structure limit\n");
}

// Takes the low 16 bits, where the getters above take 8. Race 35 fails the assertion as a slot
// without a word, and so does any id from 44 on.
const char *LexiconGetRaceName(int32_t race)
{
    return _lexiconTableWord(_lexiconRaceName, LEX_TABLE_SIZE(_lexiconRaceName), (uint16_t)race,
                             "Invalid race Id encountered\n");
}

// Unlike the other getters this one can return NULL, and without an assertion, so callers have to
// test the result before using it.
const char *LexiconGetMeetRaceText(int32_t playerEmpire, int32_t race)
{
    uint16_t r = (uint16_t)race;
    uint8_t e = (uint8_t)playerEmpire;
    // For an empire met as the other side the text depends on that empire alone; playerEmpire is
    // not looked at, even if it is out of range.
    if (r < 5)
        return LexiconGetWord(_lexiconMeetEmpire[r]);
    // Player empire 2 meeting race 10 gets word WORD_MEET_MINOR_2_5 + 5. r - 5 runs from 0 to 29,
    // exactly the run the static_assert measures.
    if (r <= 34 && e < 5)
        return LexiconGetWord(_lexiconMeetMinorBase[e] + (r - 5));
    // Reached for race 35 and above, and for a minor race when the player's empire is not 0 to 4.
    return NULL;
}
