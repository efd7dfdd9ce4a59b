// Random numbers: three seeded generators kept apart.
//
//   the game generator     every draw that affects the game (RandomInt,
//                          RandomReal); drawn only while a turn is processed
//                          once a game runs, so every machine of a multiplayer
//                          game draws the same numbers in the same order;
//   the combat generator   the battles (RandomCombatInt), seeded per battle;
//   the local generator    presentation only (RandomLocalInt): music, texts,
//                          pictures; it never affects the game.
//
// All three take the minimal standard multiplicative step (multiplier 16807,
// modulus 2^31 - 1) and yield 1 to 2,147,483,646 once seeded; a generator that
// was never seeded yields 0 forever. RandomReal passes the game seed through a
// 32-entry shuffle table; RandomInt and RandomReal step the same seed, so their
// draws interleave in one sequence.
//
// Every game and combat draw names its caller's source file and line (use the
// RANDOM_INT(), RANDOM_REAL() and RANDOM_COMBAT_INT() macros), which go into
// the draw logs "random%c.txt" and "comrnd%c.txt" when the turn-status
// diagnostics are on.
#pragma once

#include <cstdint>

#include "source/util/fieldtab.h"

#define RANDOM_SHUFFLE_SIZE 32
#define RANDOM_SEED_MAX 2147483646
#define RANDOM_SEED_TAIL_SIZE 132

// The whole generator state, saved as the block "SeedInfo" of a saved game
// and copied whole into the multiplayer heartbeat, as the 288-byte image of
// GSeedInfoTable (its word at 4 reserved, 0). All fields 0 at start.
typedef struct SeedInfo_t {
    int32_t seed;                              // game seed
    int32_t localSeed;                         // presentation seed
    int32_t combatSeed;                        // combat seed
    int32_t useStartingSeed;                   // 1 after the "-n" switch
    int32_t startingSeed;                      // seed of the current game
    int32_t shuffleOut;                        // 0: the table must be built
    int32_t shuffleTable[RANDOM_SHUFFLE_SIZE];
    uint8_t tail[RANDOM_SEED_TAIL_SIZE];       // cleared when a game is seeded, not read
} SeedInfo_t;

#define RANDOM_STATE_SIZE 288
extern const FieldTable_t GSeedInfoTable;

// What the generators need to know of the running game. The game record, the
// preferences and the empire module install a provider once they exist;
// without one there is no game in progress, the turn is 0 and nothing is
// logged.
typedef struct RandomContext_t {
    int32_t gameInProgress;   // the game record's game-in-progress flag
    int32_t turn;             // the game record's turn
    int32_t turnState;        // the game record's turnState (1: TURN_PROCESS)
    int32_t turnStatusLog;    // the "TURNSTATUS" preference is on
    char empireLetter;        // file letter of the player's empire
} RandomContext_t;

#define RANDOM_TURN_PROCESS 1

typedef void (*RandomContextProvider_t)(RandomContext_t *out);
// Installs the provider (NULL: none). The provider receives a zeroed record.
void RandomSetContextProvider(RandomContextProvider_t provider);

// The clock of the time-based seeds, in seconds (NULL: the system clock).
typedef int64_t (*RandomTimeSource_t)(void);
void RandomSetTimeSource(RandomTimeSource_t source);

// Game generator.

// Seeds the game generator for a new game and returns the seed, which also
// becomes the starting seed. The seed is the starting seed when the
// use-starting-seed flag is set, else `seed` when useGiven is non-zero, else
// the clock reduced into 1..2,147,483,646 (1 + (t - 1) mod 2,147,483,646; 1 for
// t <= 0). Seeds below 1 become 1, 2,147,483,647 becomes 2,147,483,646. The
// shuffle state and the tail are cleared; with the turn-status diagnostics on,
// both draw logs are emptied.
int32_t RandomSeedGame(int32_t seed, int32_t useGiven);
// One step of the game seed; returns the new seed. A draw while a game runs
// (turn above 0) outside turn processing fails an assertion reported with the
// caller's file and line.
int32_t RandomInt(const char *file, int line);
// A real in (0, 1) from the shuffled game sequence; at most 0.99999988 (never
// 1.0), at least 1 / 2,147,483,647. Checked and logged as RandomInt.
float RandomReal(const char *file, int line);
int32_t RandomGetSeed(void);
void RandomSetStartingSeed(int32_t seed);
int32_t RandomGetStartingSeed(void);
void RandomUseStartingSeed(void);
// Copies the whole 288-byte state.
void RandomCopyState(SeedInfo_t *dest);
// Replaces the whole state with a stored one (a loaded game, the host's
// state). A state whose shuffle output or any shuffle-table entry is negative
// is damaged: it is refused with 0 and the current state stays. 1 on success.
int32_t RandomRestoreState(const SeedInfo_t *src);
// Empties (creates anew) both draw logs when the turn-status diagnostics are
// on; the game load calls it after restoring the state.
void RandomEmptyDrawLogs(void);
// 1 when a stored state may be restored: its game seed 0 to 2,147,483,646
// and its shuffle output and shuffle-table entries not negative.
int32_t RandomStateIsValid(const SeedInfo_t *state);

// The block "SeedInfo" of the saved game: the whole 288-byte state.
#define RANDOM_STATE_BLOCK "SeedInfo"
// Writes the state into the block archive open for writing: 1, or 0 when
// the block could not be written.
int32_t RandomSaveState(void);
// Reads the block from the archive open for reading into *out without
// restoring it: 1, or 0 for a missing block or one of another size.
int32_t RandomReadStateBlock(SeedInfo_t *out);
// Reads the state back from the archive open for reading and restores it,
// then empties both draw logs (RandomEmptyDrawLogs). A missing block, one of
// another size or a damaged state changes nothing and gives 0; 1 on success.
int32_t RandomLoadState(void);

// Combat generator.

// Seeds the combat generator with `seed` when useGiven is non-zero, else from
// the clock, clamped as RandomSeedGame.
void RandomSeedCombat(int32_t seed, int32_t useGiven);
// One step of the combat seed, logged in the combat draw log; never checked.
int32_t RandomCombatInt(const char *file, int line);
int32_t RandomGetCombatSeed(void);

// Presentation generator: never logged, never checked.
void RandomSeedLocal(int32_t seed, int32_t useGiven);
int32_t RandomLocalInt(void);

#define RANDOM_INT() RandomInt(__FILE_NAME__, __LINE__)
#define RANDOM_REAL() RandomReal(__FILE_NAME__, __LINE__)
#define RANDOM_COMBAT_INT() RandomCombatInt(__FILE_NAME__, __LINE__)
