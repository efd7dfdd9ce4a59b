// The race database: "race.rst", one 108-byte RaceDef_t record per race id
// 0-34 (the five empires and the thirty minor races), "racedesc.rst", the
// texts those records point to, and the queries over sets of races.
//
// A game holds copies of the records of the races it has (RaceLoad with the
// game's set), in id order; a race's record is found by counting the members
// of that set below its id.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/raceset.h"

#define RACE_RECORD_FILE "race.rst"
#define RACE_DESCRIPTION_FILE "racedesc.rst"

#define RACE_RECORD_SIZE 108
#define RACE_NAME_SIZE 56
#define RACE_PICTURE_SIZE 12
#define RACE_FILE_HEADER_SIZE 2    // uint16 record count

// A race record. "race.rst" stores it as the RACE_RECORD_SIZE-byte image
// that GRaceDefTable describes (source/game/racedef.cpp, a target of its own
// that the resource builder links too), its description word 0.
typedef struct RaceDef_t {
    char name[RACE_NAME_SIZE];     // display name
    const char *description;       // the text at descriptionOffset, NULL when missing (set by RaceLoad)
    int32_t descriptionOffset;     // of the text in "racedesc.rst"
    int16_t homePlanetKey;         // raceLink of the race's home planet in "planet.pst"
    uint16_t startPopulation;      // of the race's home system
    float habitFactor;             // habitability (and growth) factor of a minor race
    int8_t moraleAdjust[5];        // towards each empire 0-4 (an empire's own entry: its home morale)
    uint16_t hasShips;             // non-zero: the race builds ships
    int32_t baseMorale;
    int16_t researchBase;          // first research value of a minor race
    int16_t researchIncrement;     // second research value of a minor race
    char pictureName[RACE_PICTURE_SIZE];   // portrait stem
    float combatFactor;            // base combat factor
} RaceDef_t;

struct FieldTable_t;
extern const FieldTable_t GRaceDefTable;
// Where a field of a race's record lies in an image of "race.rst" (the
// field must be one of GRaceDefTable's).
size_t RaceRecordFileOffset(int32_t race, const char *field);

// Loads the records of the races in raceSet (ids 0-34) from "race.rst" into
// the game's record array, in id order, and resolves their description
// texts; a previous array is freed first. *count receives the number of
// records held; a missing file loads none. A file that cannot be read or
// that RaceCheckImage refuses is fatal ("Cannot retrieve race binary
// file\n" and the member's name and reason; a count other than 35 is "the
// total number of binary records does not correspond to max # of races").
void RaceLoad(const RaceSet *raceSet, int32_t *count);
// Checks an image of "race.rst": the count 35 and exactly 35 records behind
// it; while the planet catalogue is loaded every race's home-planet key is
// the raceLink of one of its planets, and while the description texts are
// loaded every description offset is one of their texts. 1, or 0 with the
// reason in message.
int32_t RaceCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// Frees the race records.
void RaceFree(void);
// 1 while race records are held.
int32_t RaceRecordsLoaded(void);
// 1 while the record of that race is held.
int32_t RaceRecordHeld(int32_t race);

// The record of a race of the game: asserts "race_arry != NULL" without
// records and "0" for a race outside the loaded set (NULL should either
// assertion return).
RaceDef_t *RaceRecord(int32_t race);
// Copies the record of a race of the game into *out (same assertions); 1 on
// success.
int32_t RaceGet(int32_t race, RaceDef_t *out);
// The description text of a race of the game ("" when the text is missing).
const char *RaceDescription(int32_t race);

// The display name of a race: the monster kinds 36-43 from the dictionary,
// 44 the raiders' fixed name; a race whose record is held its record's name;
// else the empires 0-4 from the dictionary; NULL for anything else.
const char *RaceName(int32_t race);
// Copies RaceName into buffer (size bytes, cut to fit and always ended);
// 0 when the race has no name (buffer then holds "").
int32_t RaceGetName(int32_t race, char *buffer, size_t size);

// The number of races among ids 0-34 in a set.
int32_t RaceSetCount(const RaceSet *set);
// The one race of a set: fatal "There are no race in the RaceSet\n" or
// "There are more than one race in the RaceSet\n" unless the set holds
// exactly one race among ids 0-34. 1 and *race set on success.
int32_t RaceSetSingleMember(const RaceSet *set, int32_t *race);

// Loads the description texts (once; a second call keeps the first);
// returns 1 when they are held, 0 when the archive has no such file.
int32_t RaceDescriptionLoad(const char *fileName);
// Releases the description texts; nothing when they are not loaded.
void RaceDescriptionFree(void);
// The text at that offset of the description file, NULL when there is none.
const char *RaceDescriptionText(int32_t offset);
