// The race database: "race.rst", the records of the races in a game, and
// "racedesc.rst", the texts that the records point to.
//
// For now both files are held whole when the resource archive has them; the
// record layout comes later, so no record is read out of them yet: RaceLoad
// reports 0 records and RaceDescriptionText finds no text. While the archive
// has no such member nothing is loaded.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/raceset.h"

#define RACE_RECORD_FILE "race.rst"
#define RACE_DESCRIPTION_FILE "racedesc.rst"

// Loads the records of the races in raceSet (a previous array is freed
// first); *count receives the number of records read.
void RaceLoad(const RaceSet *raceSet, int32_t *count);
// Frees the race records.
void RaceFree(void);
// Loads the description texts (once; a second call keeps the first);
// returns 1 when they are held, 0 when the archive has no such file.
int32_t RaceDescriptionLoad(const char *fileName);
// Releases the description texts; nothing when they are not loaded.
void RaceDescriptionFree(void);
// The text at that offset of the description file, NULL when there is none.
const char *RaceDescriptionText(int32_t offset);
