// The saved game: the slot files ("auto.sav" for the end-of-turn autosave
// with "last.sav" the one before it, "game0.sav" to "game11.sav" for the
// player's slots), writing and reading a whole game as a block archive of
// named blocks in one fixed order, and reading only the game record of a
// slot for the load screen.
//
// The slot handling, the version block and the game-record-only files are
// complete. Writing and reading a whole game cover the blocks whose modules
// are built: the version, the game record, the orders, the results and the
// AI (which writes nothing yet); every other module's block is
// added in its place in the order as its module is built. After a read the
// derived state is rebuilt through the modules' entry points.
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

// Writes the whole game to a slot (-13: the autosave, after moving the
// previous autosave to "last.sav"). Returns 1, or 0 when the file could not
// be written.
int32_t LoadSaveWriteGame(int32_t slot);
// Loads a slot: 0 and nothing changed when the slot holds no save; else the
// running game is ended and the save read; returns 1 when it was read, 0 when
// it was refused (old format or damaged).
int32_t LoadSaveReadGame(int32_t slot);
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
// record. Returns 1, or 0 when it could not be written.
int32_t LoadSaveWriteGameInfo(int32_t slot, const GameInfo_t *record);
// Write and check the block "version" of the open saved game; the check
// refuses anything but LOADSAVE_VERSION (0, with "Saved game format is old"
// on stderr).
int32_t LoadSaveWriteVersion(void);
int32_t LoadSaveCheckVersion(void);
