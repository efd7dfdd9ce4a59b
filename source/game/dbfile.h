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

// Checks a database image: 1 when it is sound, else 0 with the reason in
// message.
typedef int32_t (*DbFileCheck_t)(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
// The member's bytes as the archive hands them out (given back with
// UnzipFreeFile), checked with check. A missing member fails the assertion
// failText; a broken one fails failText followed by the member's name and
// the reason. NULL then (when the assertion returns).
void *DbFileLoadChecked(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *size);
