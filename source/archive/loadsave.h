// The saved game: the slot files ("auto.sav" for the end-of-turn autosave
// with "last.sav" the one before it, "game0.sav" to "game11.sav" for the
// player's slots), writing and reading a whole game as a block archive of
// named blocks in one fixed order, and reading only the game record of a
// slot for the load screen.
//
// A save is built whole in "archive.tmp" beside its file, carrying nothing
// over from the file it replaces, and takes the file's name in one step once
// it is on the disk; the autosave it replaces becomes "last.sav" in one step
// just before. A save stopped at any point leaves the earlier files as they
// were (the previous autosave then as "last.sav"), every one loadable.
//
// A load checks the whole file first (loadcheck.h): a damaged file or one of
// another format is refused with a message on the standard error and the
// running game goes on untouched. Only a file that passes ends the running
// game and is taken; afterwards the derived state is rebuilt (the player's
// log, the sectors' task-force lists, path finding and stored paths, borders,
// the player's projection and tallies, the move orders' paths).
//
// Main thread only.
#pragma once

#include <cstdint>

struct GameInfo_t;

#define LOADSAVE_AUTOSAVE_SLOT (-13)
#define LOADSAVE_SLOT_COUNT 12
#define LOADSAVE_FILE_NAME_SIZE 13
#define LOADSAVE_VERSION 8
#define LOADSAVE_AUTOSAVE_FILE "auto.sav"
#define LOADSAVE_LAST_AUTOSAVE_FILE "last.sav"

// Writes the whole game to a slot (-13: the autosave, the one before it
// kept as "last.sav"). Returns 1, or 0 (with a message) when the file could
// not be written; the slot's earlier file is then as it was.
int32_t LoadSaveWriteGame(int32_t slot);
// The same for a file of any path; autosave: the file it replaces becomes
// "last.sav" in the same folder.
int32_t LoadSaveWriteGameToFile(const char *path, int32_t autosave);
// Every block of the game in its order into the archive open for writing:
// 1, or 0 when one could not be written.
int32_t LoadSaveWriteBlocks(void);
// Loads a slot: 0 and nothing changed when the slot holds no save or its
// file is refused (old format or damaged); 1 only when the whole game was
// taken.
int32_t LoadSaveReadGame(int32_t slot);
// The same for a file of any path.
int32_t LoadSaveReadGameFromFile(const char *path);

struct LoadCheck_t;

// One group of blocks of the saved game. GLoadSaveBlocks lists the groups in
// the saved game's order: a save writes them in it, the check before a load
// checks them in it and a load takes them in it, each group's steps around
// its read; once all are in, the load rebuilds the derived state. The order
// is part of the format and of the load's draws.
typedef struct LoadSaveBlock_t {
    const char *name;                  // the group's first block
    int32_t (*write)(void);            // its blocks into the archive: 1, or 0
    // Its blocks checked (loadcheck.h): 1, or 0 with the reason in c. NULL
    // when the check of a group before it covers it, and for the version.
    int32_t (*check)(LoadCheck_t *c);
    void (*beforeRead)(void);          // NULL, or what a load does first
    // Its blocks taken: 1, or 0 for a file that cannot be taken. NULL for the
    // version, which a load checks before anything else
    // (LoadSaveCheckVersion).
    int32_t (*read)(void);
    void (*afterRead)(void);           // NULL, or what a load does once read
} LoadSaveBlock_t;

#define LOADSAVE_BLOCK_GROUPS 16
extern const LoadSaveBlock_t GLoadSaveBlocks[LOADSAVE_BLOCK_GROUPS];

// The steps of a save, for the tests of a save stopped part-way.
#define LOADSAVE_STEP_OPEN 1        // "archive.tmp" begun
#define LOADSAVE_STEP_BLOCKS 2      // the blocks written
#define LOADSAVE_STEP_KEEP_LAST 3   // the autosave moved to "last.sav"
#define LOADSAVE_STEP_REPLACE 4     // the new file moved onto the target
// 1 when the slot's file exists and is not empty.
int32_t LoadSaveSlotExists(int32_t slot);
// 1 when "auto.sav" exists and is not empty.
int32_t LoadSaveAutoSaveExists(void);
// Zero-fills the 13-byte buffer and writes the slot's file name (nothing for
// a slot that has no file).
void LoadSaveGetSlotFileName(int32_t slot, char *buffer);
// Creates or truncates the slot's file to length 0.
void LoadSaveCreateEmptyFile(int32_t slot);
// For slots 0 to 11: the slot's file name when the slot exists, else "".
void LoadSaveGetSlotTitles(char table[LOADSAVE_SLOT_COUNT][LOADSAVE_FILE_NAME_SIZE]);
// Reads only the game record of a slot into record: 0 when the slot does not
// exist (or its file cannot be read), else 1.
int32_t LoadSaveReadSlotGameInfo(int32_t slot, GameInfo_t *record);
// The same for a file name.
int32_t LoadSaveReadGameInfoFromFile(const char *fileName, GameInfo_t *record);
// Writes a file for the slot that holds only the game record made from
// record, its password bytes 0. Returns 1, or 0 when it could not be written.
int32_t LoadSaveWriteGameInfo(int32_t slot, const GameInfo_t *record);
// Write and check the block "version" of the open saved game; the check
// refuses anything but LOADSAVE_VERSION (0, with "Saved game format is old"
// on stderr).
int32_t LoadSaveWriteVersion(void);
int32_t LoadSaveCheckVersion(void);
