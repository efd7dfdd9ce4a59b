// The structure database: every kind of building a star system can hold,
// read-only while loaded. "edifice.bst" with its descriptions "edifdesc.bst"
// and the benefit names "edifbnft.bst" are loaded at start-up and freed at
// exit; the build sets (buildset.h) are read for a new game.
//
// Records live in one array in file order: all of tech field 0 (level 0
// first, then 1 and so on to 10), then field 1, and so on to field 6, so the
// records of one field and level follow each other (EdificeFirstInField and
// EdificeCountInField).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/building/edifformat.h"

// Loads "edifdesc.bst", then the structure file name ("edifice.bst"), and
// checks both. 1 on success; a second load fails the assertion, a missing
// member or a damaged file fail "Cannot retrieve edifice binary data\n" with
// the member's name and the reason (0 when the handler returns).
int32_t EdificeLoad(const char *name);
// Frees the structures and their descriptions; nothing when not loaded.
void EdificeFree(void);
// 1 while the structure database is loaded.
int32_t EdificeIsLoaded(void);

// Copies the record of id into *out: 1, or 0 when the id has no record.
// An id above 317 fails the assertion.
int32_t EdificeGet(uint16_t id, StructureDef_t *out);

// Number of records of a field at a level (0 for a field above 6 or a level
// above 10), and of a whole field (0 above 6).
int32_t EdificeCountInField(int32_t field, int32_t level);
int32_t EdificeFieldCount(int32_t field);
// The first record of that field and level (the others of that field and
// level follow it), NULL when there is none or out of range.
const StructureDef_t *EdificeFirstInField(int32_t field, int32_t level);

// The empire's keep set (12 words), NULL for an empire above 4.
const uint32_t *EdificeEmpireKeepSet(int32_t empire);

// The first record of that build type that race may build at level, trying
// level and then each lower level down to 0; NULL when none.
const StructureDef_t *EdificeBestOfType(int32_t buildType, int32_t level, int32_t race);

// The description text at offset of "edifdesc.bst" ("" outside the file).
const char *EdificeDescription(uint32_t offset);
// The description of a record (its descOffset).
const char *EdificeDescriptionOf(const StructureDef_t *def);

// The benefit names: "edifbnft.bst" loaded and checked (a second call keeps
// the first), freed, and the name of benefit type 0 to 44 ("" for another).
int32_t EdificeBenefitLoad(const char *name);
void EdificeBenefitFree(void);
const char *EdificeBenefitText(int32_t benefitType);

// Checks an image of "edifice.bst" against an image of "edifdesc.bst": the
// counts agree and the records and the id table lie in the file, every id
// entry names a record of that id, and every record lies in the block of its
// own tech field and level, has an id 0 to 317, a benefit type 0 to 44, a
// limit kind 0 to 2, replaces none or a structure that has a record, has its
// description in "edifdesc.bst" and its texts terminated. 1 when sound, else
// 0 with the reason in message (what the loader refuses).
int32_t EdificeCheckImage(const uint8_t *image, int32_t size, const uint8_t *desc, int32_t descSize,
                          char *message, int32_t messageSize);
// The same for an image of "edifbnft.bst".
int32_t EdificeCheckBenefitImage(const uint8_t *image, int32_t size, char *message, int32_t messageSize);
