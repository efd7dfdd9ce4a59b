// Whole-file game databases from the resource archive.
#include "source/game/dbfile.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Reads whole members of the resource archive for the databases in two ways: quietly, with failure
// told only by the return value, or refusing, where a failure ends in the assertion with the
// member's name and the reason. The refusing loaders share one reader and then check the bytes or
// copy them into the database pool, giving the archive's buffer back before they refuse. Copied
// bytes go back through MemoryFree and bytes handed out directly through UnzipFreeFile, so a
// caller must know which kind it holds.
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
    // Released before the copy is tested, so the path without memory gives the buffer back too.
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

const char *DbFileLoadReason(int result)
{
    switch (result) {
    case UNZIP_OK: return "";
    case UNZIP_ERR_NOT_FOUND: return "the resource archive holds no such member";
    case UNZIP_ERR_NO_MEMORY: return "no memory for the member";
    case UNZIP_ERR_METHOD: return "the member is stored with a method the archive reader does not know";
    case UNZIP_ERR_DATA: return "the member's data in the resource archive is damaged";
    case UNZIP_ERR_INFLATE_MEMORY: return "no memory to unpack the member";
    default: return "the member cannot be read from the resource archive";
    }
}

int32_t DbFileRefuse(const char *failText, const char *fileName, const char *reason)
{
    const char *text = failText != NULL ? failText : "";
    size_t textLength = std::strlen(text);
    const char *why = reason != NULL ? reason : "";
    // One trailing line feed is left out of the length, since the format adds its own: "bad
    // count\n" has length 10 and prints 9 characters.
    int whyLength = (int)std::strlen(why);
    if (whyLength > 0 && why[whyLength - 1] == '\n')
        whyLength--;
    char message[512];
    std::snprintf(message, sizeof(message), "%s%s%s: %.*s\n", text,
                  textLength > 0 && text[textLength - 1] != '\n' ? "\n" : "", fileName != NULL ? fileName : "(none)",
                  whyLength, why);
    GASSERT_MSG(0, message);
    return 0;
}

void *DbFileLoadMember(const char *fileName, const char *failText, int32_t *size)
{
    void *buffer = NULL;
    *size = 0;
    if (fileName == NULL) {
        DbFileRefuse(failText, fileName, "no member named");
        return NULL;
    }
    int result = UnzipLoadFile(fileName, &buffer, size);
    if (result != UNZIP_OK || buffer == NULL) {
        if (buffer != NULL)
            UnzipFreeFile(buffer);
        *size = 0;
        // A read that reports success but hands out no buffer is refused as damaged data, because
        // UNZIP_OK would give an empty reason.
        DbFileRefuse(failText, fileName, DbFileLoadReason(result != UNZIP_OK ? result : UNZIP_ERR_DATA));
        return NULL;
    }
    return buffer;
}

void *DbFileLoadChecked(const char *fileName, DbFileCheck_t check, const char *failText, int32_t *size)
{
    void *buffer = DbFileLoadMember(fileName, failText, size);
    if (buffer == NULL)
        return NULL;
    char message[256];
    // Starts empty so that a check that fails without writing a reason still leaves a terminated
    // text for the refusal.
    message[0] = '\0';
    if (!check((const uint8_t *)buffer, *size, message, (int32_t)sizeof(message))) {
        UnzipFreeFile(buffer);
        DbFileRefuse(failText, fileName, message);
        return NULL;
    }
    return buffer;
}

int32_t DbFileReadHeld(DbFileHeld_t *held, const char *name, const char *failText)
{
    int32_t size = 0;
    void *buffer = DbFileLoadMember(name, failText, &size);
    if (buffer == NULL)
        return 0;
    // An empty member still gets one byte, because a mem of NULL means that nothing is held.
    uint8_t *mem = (uint8_t *)MemoryAllocDB(size > 0 ? (size_t)size : 1);
    if (mem == NULL) {
        UnzipFreeFile(buffer);
        return DbFileRefuse(failText, name, "no memory to hold it");
    }
    if (size > 0)
        std::memcpy(mem, buffer, (size_t)size);
    UnzipFreeFile(buffer);
    held->mem = mem;
    held->size = size;
    // A name longer than 15 characters is cut to fit and stays terminated.
    std::snprintf(held->name, sizeof(held->name), "%s", name);
    return 1;
}

void DbFileReleaseHeld(DbFileHeld_t *held)
{
    if (held->mem != NULL)
        MemoryFree(held->mem);
    held->mem = NULL;
    held->size = 0;
    held->name[0] = 0;
}

int32_t DbFileRefuseHeld(DbFileHeld_t *held, const char *failText, const char *reason)
{
    // The release clears held->name, so the refusal needs a copy of it taken first.
    char name[DB_HELD_NAME_SIZE];
    std::snprintf(name, sizeof(name), "%s", held->name);
    DbFileReleaseHeld(held);
    return DbFileRefuse(failText, name, reason);
}
