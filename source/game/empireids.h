// The race ids and the five major empires: their count and their one-letter
// file codes, in empire id order (0 the first). Per-empire files, layouts,
// cursors and structure masks are all keyed by these.
#pragma once

#define MAX_EMPIRES 5
#define EMPIRE_LETTERS "KVPDS"

// A race id that names one of the major empires (0 to MAX_EMPIRES - 1).
#define IS_MAJOR_RACE(race) ((race) >= 0 && (race) < MAX_EMPIRES)

static_assert(sizeof(EMPIRE_LETTERS) == MAX_EMPIRES + 1, "one letter per empire");

// The monster kinds' race ids.
#define MONSTER_RACE_GUARDIANS 42   // guards race 18's home system
