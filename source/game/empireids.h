// The race ids: the one place of their ranges and of the monster kinds' ids.
//   0-4    the five major empires (MAX_EMPIRES), in empire id order
//   5-34   the minor races
//   35     "no empire": the owner of what no empire holds (a native minor
//          race's own system), and the order of battle's entry of the
//          minor races
//   36-44  the monster kinds (source/game/monsterkind.h)
// And the empires' one-letter file codes, in empire id order (0 the first).
// Per-empire files, layouts, cursors and structure masks are all keyed by
// these.
#pragma once

#define MAX_EMPIRES 5
#define EMPIRE_LETTERS "KVPDS"

// A race id that names one of the major empires (0 to MAX_EMPIRES - 1).
#define IS_MAJOR_RACE(race) ((race) >= 0 && (race) < MAX_EMPIRES)

static_assert(sizeof(EMPIRE_LETTERS) == MAX_EMPIRES + 1, "one letter per empire");

#define RACE_MINOR_FIRST MAX_EMPIRES   // 5
#define RACE_MINOR_LAST 34
#define RACE_MAX 35                    // empires and minor races: ids 0-34
#define RACE_NONE 35                   // no empire
#define RACE_MONSTER_FIRST 36
#define RACE_MONSTER_LAST 44

// The monster kinds' race ids.
#define MONSTER_RACE_BLIGHT 36      // feeds, wipes a system out and breeds
#define MONSTER_RACE_WRAITH 37      // feeds
#define MONSTER_RACE_LANTERN 38     // retreats after its second combat turn
#define MONSTER_RACE_SERPENT 39
#define MONSTER_RACE_THRENNEL 40    // the living ship: fires its pulse, bonds to a race
#define MONSTER_RACE_BLOOM 41       // feeds; hails in battle, has no shields
#define MONSTER_RACE_GUARDIANS 42   // guards a minor race's home system
#define MONSTER_RACE_DRONE 43       // a numbered name; flies by
#define MONSTER_RACE_RAIDER 44      // a fixed name and no record; assaults

// The minor race whose home system the guardians keep.
#define RACE_GUARDED 18

static_assert(RACE_MAX == RACE_MINOR_LAST + 1 && RACE_NONE == RACE_MAX && RACE_MONSTER_FIRST == RACE_NONE + 1,
              "the ranges follow one another");
static_assert(MONSTER_RACE_BLIGHT == RACE_MONSTER_FIRST && MONSTER_RACE_RAIDER == RACE_MONSTER_LAST,
              "the monster kinds fill their range");
