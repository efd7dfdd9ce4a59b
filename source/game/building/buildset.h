// The build sets: per starting civilisation level 1 to 5 the structures a
// race's systems start with ("bldset1.bin" to "bldset5.bin"). Read for a new
// game and freed after the starting civilisations are built.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/building/edifformat.h"

// Loads the five sets; the set number 1 to 5 goes in front of the first "."
// of name ("bldset.bin" gives "bldset1.bin" to "bldset5.bin"). 1 on success;
// a second load fails the assertion, and a member that is missing or that
// BuildSetCheckImage refuses fails "Cannot retrieve build set data\n" with the
// member's name and the reason.
int32_t BuildSetLoad(const char *name);
// Checks an image of one set: whole 8-byte entries, each for a race 0 to 34,
// a structure id 0 to 317 (that has a record while the structure database is
// loaded) and a count not below 0. 1, or 0 with the reason in message.
int32_t BuildSetCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// Frees the sets; nothing when not loaded.
void BuildSetFree(void);
// 1 while the sets are loaded.
int32_t BuildSetIsLoaded(void);
// Number of entries of set 0 to 4 (0 for another set number).
int32_t BuildSetCount(int32_t set);
// Entry n of set 0 to 4 into *out: 1, or 0 when n is at or past the count.
int32_t BuildSetGetEntry(int32_t set, int32_t n, BuildSetEntry_t *out);

// The member name of set number 1 to 5 for name, into out (size bytes).
void BuildSetMemberName(const char *name, int32_t number, char *out, int32_t size);
