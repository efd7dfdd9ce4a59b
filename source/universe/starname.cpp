// The star name catalogue: loaded for the naming step of generation, names
// drawn from it without repeats, released after it.
#include "source/universe/starname.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/system/memory.h"
#include "source/util/random.h"

// Keeps one star name catalogue in two file-wide variables, which the load, draw and query
// functions share. StarNameLoad fetches the file with StarNameCheckImage as its check and hands
// the bytes to StarNameLoadImage, which checks them again and copies them into an array of its
// own. StarNameDraw then clears flags in that array, so the used marks last until StarNameRelease
// and a new load starts with the file's flags.
#define STARNAME_HEADER 4

static StarNameEntry_t *_starNames;   // NULL while not loaded
static int32_t _starNameCount;

int32_t StarNameCheckImage(const uint8_t *image, int32_t size, char *message, int32_t messageSize)
{
    const size_t msgSize = (size_t)messageSize;
    if (image == NULL || size < STARNAME_HEADER) {
        snprintf(message, msgSize, "Damaged star name file: %d bytes, too short for its count\n", size);
        return 0;
    }
    int32_t count = (int32_t)LeRead32(image);
    // The sum is made in 64 bits so that a huge count cannot wrap round to a matching size. Three
    // names need 4 + 3 * 24 = 76 bytes, no more and no less.
    if (count < 0 || (int64_t)STARNAME_HEADER + (int64_t)count * STARNAME_ENTRY_SIZE != size) {
        snprintf(message, msgSize, "Damaged star name file: %d names do not fill its %d bytes\n", count, size);
        return 0;
    }
    for (int32_t i = 0; i < count; i++) {
        if (memchr(image + STARNAME_HEADER + (size_t)i * STARNAME_ENTRY_SIZE, 0, STARNAME_NAME_SIZE) == NULL) {
            snprintf(message, msgSize, "Damaged star name file: name %d is not terminated\n", i);
            return 0;
        }
    }
    return 1;
}

int32_t StarNameLoadImage(const uint8_t *image, int32_t size)
{
    if (_starNames != NULL)
        return 1;
    char message[160];
    if (!StarNameCheckImage(image, size, message, (int32_t)sizeof(message))) {
        GASSERT_MSG(0, message);
        return 0;
    }
    int32_t count = (int32_t)LeRead32(image);
    // An empty catalogue still gets room for one entry, since a non-NULL pointer is what marks it
    // as loaded.
    StarNameEntry_t *names =
        (StarNameEntry_t *)MemoryAllocDB(sizeof(StarNameEntry_t) * (size_t)(count > 0 ? count : 1));
    if (!GASSERT(names != NULL))
        return 0;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *at = image + STARNAME_HEADER + (size_t)i * STARNAME_ENTRY_SIZE;
        memcpy(names[i].name, at, STARNAME_NAME_SIZE);
        names[i].available = (int32_t)LeRead32(at + offsetof(StarNameEntry_t, available));
    }
    // Set only after the whole copy, so a failed load leaves the state at not loaded.
    _starNames = names;
    _starNameCount = count;
    return 1;
}

int32_t StarNameLoad(const char *fileName)
{
    if (_starNames != NULL)
        return 1;
    int32_t size = 0;
    void *buffer = DbFileLoadChecked(fileName, StarNameCheckImage, "Cannot retrieve the star name file\n", &size);
    if (buffer == NULL)
        return 0;
    int32_t ok = StarNameLoadImage((const uint8_t *)buffer, size);
    UnzipFreeFile(buffer);
    return ok;
}

void StarNameRelease(void)
{
    if (_starNames != NULL)
        MemoryFree(_starNames);
    _starNames = NULL;
    _starNameCount = 0;
}

int32_t StarNameIsLoaded(void) { return _starNames != NULL; }

int32_t StarNameCount(void) { return _starNameCount; }

const char *StarNameDraw(int32_t index)
{
    if (index == -1) {
        // Nothing to draw from: no draws are made.
        if (_starNames == NULL || _starNameCount <= 0)
            return "";
        // The limit ends the search when all names are used. It can also give "" while a few free
        // names remain that no draw happened to hit.
        for (int32_t tries = 0; tries < STARNAME_DRAW_TRIES; tries++) {
            int32_t n = RandomInt("starname", 160) % _starNameCount;
            if (_starNames[n].available != 0) {
                _starNames[n].available = 0;
                // Points into the catalogue: copy the text before StarNameRelease.
                return _starNames[n].name;
            }
        }
        return "";
    }
    if (_starNames == NULL || index < 0 || index >= _starNameCount)
        return NULL;
    return _starNames[index].name;
}

int32_t StarNameIsAvailable(int32_t index)
{
    if (_starNames == NULL || index < 0 || index >= _starNameCount)
        return 0;
    return _starNames[index].available != 0 ? 1 : 0;
}
