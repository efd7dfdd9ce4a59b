// Battle event files: the whole event block of a combat turn, written at
// the turn's end as "<letter><seven digits>.tac" in the current folder (the
// local player's file letter and the combat turn), so that the battle
// screen can go back to an earlier turn.
//
// File layout (little-endian): the 24-byte TcEventFileHeader_t, then the
// eventListSize bytes of the block as in memory (tcutil.h): payloads from
// its start, the fill, the headers at its end with the earliest event last.
//
// A file is checked whole before it replaces the list, and a file that is
// missing, short or damaged, or a write that fails, never ends the program:
// the read or write reports it and the list stays as it was, so that turn
// cannot be revisited and the battle goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#define EVENT_LIST_FILE_SIG 0xabcdef01u
#define TC_EVENT_FILE_HEADER_SIZE 24
// "X0000003.tac" and its terminating zero, with room for any turn number.
#define TC_EVENT_FILE_NAME_SIZE 32

#pragma pack(push, 4)
typedef struct TcEventFileHeader_t {
    uint32_t signature;        // EVENT_LIST_FILE_SIG
    uint32_t gameTurn;
    uint32_t battleNumber;
    uint32_t eventListSize;    // the stored block's size (GEventMax when written)
    uint32_t numEvents;
    uint32_t eventDataSize;    // payload bytes in use
} TcEventFileHeader_t;
#pragma pack(pop)

static_assert(sizeof(TcEventFileHeader_t) == TC_EVENT_FILE_HEADER_SIZE);

// What a read or check gives: TC_FILE_OK, or why the file was refused.
#define TC_FILE_OK 1
#define TC_FILE_MISSING (-1)         // cannot be opened
#define TC_FILE_SHORT (-2)           // ends before its header or block does
#define TC_FILE_SIGNATURE (-3)
#define TC_FILE_GAME_TURN (-4)       // another game turn's
#define TC_FILE_BATTLE (-5)          // another battle's
#define TC_FILE_SIZES (-6)           // not data + 12 x events <= stored size <= the current block
#define TC_FILE_CODE (-7)            // a header's code above 21
#define TC_FILE_TIME (-8)            // times not strictly increasing
#define TC_FILE_PAYLOAD (-9)         // a payload outside the data, or misplaced
#define TC_FILE_COUNT (-10)          // a way-point or control-point count out of range
#define TC_FILE_INDEX (-11)          // an entity or group index out of range
#define TC_FILE_NO_TURN_START (-12)  // no TURNINITEND event to start the turn at

// The battle the files belong to, told by the battle set-up: the local
// player's file letter, the game turn and the battle number.
void TcEventFileSetBattle(char letter, uint32_t gameTurn, uint32_t battleNumber);

// Where a refused read, a failed write or a failed removal is told: (file
// name, what happened). Null restores the default, a line on the standard
// error.
typedef void (*TcEventFileReport_t)(const char *name, const char *what);
void TcEventFileSetReport(TcEventFileReport_t report);

// The file name of a combat turn: the letter and the turn in seven digits.
void TcEventFileName(int32_t turn, char name[TC_EVENT_FILE_NAME_SIZE]);
// 1 when name is a battle event file of letter: the letter, seven digits and
// ".tac" (letters and the extension in any case), nothing else.
int32_t TcEventFileIsBattleName(const char *name, char letter);

// Writes the current event list as the file of the turn: 1, or 0 when the
// file could not be written whole (a partial file is removed).
int32_t TcEventFileWrite(int32_t turn);
// Replaces the event list with the file of the turn when the file passes
// TcEventFileCheck; TC_FILE_OK or the refusal (the list then unchanged).
int32_t TcEventFileRead(int32_t turn);
// Checks a whole file image against the battle set by TcEventFileSetBattle,
// a block of capacity bytes and the counts of TcEventListSetCounts: the
// signature, game turn and battle number; data size + 12 x events <= stored
// size <= capacity; every header's code at most 21, times strictly
// increasing, payload inside the data at a multiple of 4, way-point and
// control-point counts within MAX_WAYPOINTS, entity and group indices in
// range; a TURNINITEND event. TC_FILE_OK or the first refusal found.
int32_t TcEventFileCheck(const uint8_t *image, size_t size, uint32_t capacity);
// Removes every battle event file of the local player's letter from the
// current folder; files of other letters and names of another form stay.
void TcEventFilesDelete(void);
