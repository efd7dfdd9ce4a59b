// The dictionary: every word, name and sentence the player sees is a numbered
// word of "lexicon.dic", a member of the resource archive.
//
// The file is loaded whole and kept as it is; a word is found through the
// word table inside the image (lexformat.h), so the returned texts point into
// the image and stay valid while the dictionary is loaded. The word numbers
// the program uses are the symbols of "lexwords.h".
//
// The enumeration accessors below compare empire, field and kind arguments in
// their low byte and race ids as 16-bit values.
#pragma once

#include <cstdint>

// Loads "lexicon.dic" from the open resource archive; nothing when it is
// loaded already. A member that cannot be loaded (or no memory for it) fails
// "Cannot retrieve binary dictionary data\n"; a damaged file (word table or a
// word's text outside the file) is refused with an assertion that says what
// is wrong. Returns 1 when the dictionary is loaded, 0 when it is not (only
// when an assertion handler returns).
int LexiconLoad(void);
// Frees the image (exit path); the word texts are invalid afterwards.
void LexiconFree(void);
// The word count of the loaded dictionary (0 when none is loaded).
int32_t LexiconGetWordCount(void);

// The text of word n, a pointer into the image (not to be freed). A number
// that is not below the word count (or negative) ends the program with "The
// index is greater than the total # of words in the dictionary max words %d:
// index: %d\n"; should that assertion return, the result is "".
const char *LexiconGetWord(int32_t n);

// Empires 0-4; any other empire gives word WORD_EMPIRE_UNKNOWN.
const char *LexiconGetEmpireShortName(int32_t empire);
const char *LexiconGetEmpireName(int32_t empire);
const char *LexiconGetEmpirePeopleName(int32_t empire);
const char *LexiconGetEmpireRaceName(int32_t empire);

// The accessors below fail an assertion for an argument outside their table
// (and return "" should it return).
const char *LexiconGetSabotageFrameText(int32_t empire);
const char *LexiconGetEspionageFrameText(int32_t empire);
// Research fields 0-5.
const char *LexiconGetTechFieldName(int32_t field);
// Structure required resources 0-14.
const char *LexiconGetStructureResourceName(int32_t kind);
// Structure memberships 0-6 and 9-11.
const char *LexiconGetStructureMembershipName(int32_t kind);
// Structure limits 0-2.
const char *LexiconGetStructureLimitName(int32_t kind);
// Empires 0-4 (their race names), minor races 5-34 and monster kinds 36-43.
const char *LexiconGetRaceName(int32_t race);

// The first-contact text of a race as the player's empire sees it: an
// empire's own text for races 0-4 (whatever the player empire), the text of
// the player empire 0-4 for a minor race 5-34; NULL for any other pair.
const char *LexiconGetMeetRaceText(int32_t playerEmpire, int32_t race);
