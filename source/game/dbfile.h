// A game database held whole as the resource archive stores it: the loaders
// of the databases that are read at start-up keep their file in one of these
// until the exit path frees it.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct DbFile_t {
    void *data;      // the member's bytes, NULL while not loaded
    int32_t size;    // its length in bytes
} DbFile_t;

// Loads a copy (database pool) of member name of the resource archive into file (which must not hold
// one already: a second load keeps the first). Returns 1 when the file is
// held after the call, 0 when the archive has no such member (nothing held).
int32_t DbFileLoad(DbFile_t *file, const char *name);
// Releases the held bytes; nothing when none are held.
void DbFileFree(DbFile_t *file);
// 1 while bytes are held.
int32_t DbFileIsLoaded(const DbFile_t *file);

// Every refusal of a database ends the program through the assertion with
// the loader's own text followed by a line "<member>: <reason>", so the crash
// log and the standard error name the file and say what is wrong with it.

// The reason an UnzipLoadFile result gives, as a message text ("" for
// UNZIP_OK).
const char *DbFileLoadReason(int result);
// Refuses a database: the assertion with failText, then "<fileName>:
// <reason>" on a line of its own (a trailing line feed of reason is not
// doubled). Returns 0 (when the assertion returns).
int32_t DbFileRefuse(const char *failText, const char *fileName, const char *reason);
// The member's bytes as the archive hands them out (given back with
// UnzipFreeFile); a member that cannot be read is refused with failText and
// the archive's reason, and NULL is returned (when the assertion returns).
void *DbFileLoadMember(const char *fileName, const char *failText, int32_t *size);

// Checks a database image: 1 when it is sound, else 0 with the reason in
// message.
typedef int32_t (*DbFileCheck_t)(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// The member's bytes as the archive hands them out (given back with
// UnzipFreeFile), checked with check. A missing, unreadable or broken
// member is refused (DbFileRefuse) with failText and the reason. NULL then
// (when the assertion returns).
void *DbFileLoadChecked(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *size);

// A database member held whole in the database pool, with the member's name.
#define DB_HELD_NAME_SIZE 16
typedef struct DbFileHeld_t {
    uint8_t *mem;                    // NULL while not held
    int32_t size;
    char name[DB_HELD_NAME_SIZE];    // the member it was read from
} DbFileHeld_t;

// Reads the member whole into held (which must be free): 1, or 0 after the
// member was refused with failText.
int32_t DbFileReadHeld(DbFileHeld_t *held, const char *name, const char *failText);
// Gives the bytes back; held is free again.
void DbFileReleaseHeld(DbFileHeld_t *held);
// A damaged member: released, then refused with failText, its name and the
// reason. Returns 0 (when the assertion returns).
int32_t DbFileRefuseHeld(DbFileHeld_t *held, const char *failText, const char *reason);
