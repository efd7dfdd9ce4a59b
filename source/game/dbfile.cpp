// Whole-file game databases from the resource archive.
#include "source/game/dbfile.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

int32_t DbFileLoad(DbFile_t *file, const char *name)
{
    if (file->data != NULL)
        return 1;
    void *buffer = NULL;
    int32_t size = 0;
    if (!UnzipFileExists(name) || UnzipLoadFile(name, &buffer, &size) != 0 || buffer == NULL) {
        file->data = NULL;
        file->size = 0;
        return 0;
    }
    // The archive's buffer goes back at once; the database keeps a copy.
    void *copy = MemoryAllocDB(size > 0 ? (size_t)size : 1);
    if (copy != NULL && size > 0)
        std::memcpy(copy, buffer, (size_t)size);
    UnzipFreeFile(buffer);
    if (copy == NULL) {
        file->data = NULL;
        file->size = 0;
        return 0;
    }
    file->data = copy;
    file->size = size;
    return 1;
}

void DbFileFree(DbFile_t *file)
{
    if (file->data != NULL)
        MemoryFree(file->data);
    file->data = NULL;
    file->size = 0;
}

int32_t DbFileIsLoaded(const DbFile_t *file) { return file->data != NULL; }

void *DbFileLoadChecked(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *size)
{
    void *buffer = NULL;
    *size = 0;
    if (fileName == NULL || UnzipLoadFile(fileName, &buffer, size) != UNZIP_OK || buffer == NULL) {
        GASSERT_MSG(0, failText);
        return NULL;
    }
    char message[160];
    if (!check((const uint8_t *)buffer, *size, message, (int32_t)sizeof(message))) {
        UnzipFreeFile(buffer);
        char text[256];
        std::snprintf(text, sizeof(text), "%s%s: %s\n", failText, fileName, message);
        GASSERT_MSG(0, text);
        return NULL;
    }
    return buffer;
}
