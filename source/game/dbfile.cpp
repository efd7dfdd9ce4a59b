// Whole-file game databases from the resource archive.
#include "source/game/dbfile.h"

#include "lib/archive/unzip.h"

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
    file->data = buffer;
    file->size = size;
    return 1;
}

void DbFileFree(DbFile_t *file)
{
    if (file->data != NULL)
        UnzipFreeFile(file->data);
    file->data = NULL;
    file->size = 0;
}

int32_t DbFileIsLoaded(const DbFile_t *file) { return file->data != NULL; }
