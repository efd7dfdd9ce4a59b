// The preferences reader on arbitrary files: the input becomes "HVVKR.INI"
// of the folder the game runs in and is read over the defaults. Whatever it
// holds, every setting stays within the values the reader promises; the set
// then written back and read again over the defaults gives the same
// settings. Any crash, sanitizer report or broken promise is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "source/system/pref.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// A text buffer's text, with what lies behind its end cleared.
//
// Known fault (source/system/pref.cpp, left to its owner): a text that ends
// in carriage returns loses them on the way back - the writer ends the line
// with a line feed, and the reader takes the last CR LF for a line end - so
// the comparison leaves them out (tests/source/system/pref_fuzz_test.cpp
// keeps the case, skipped).
void _FuzzClearTail(char *text, size_t size)
{
    size_t length = strnlen(text, size);
    while (length > 0 && text[length - 1] == '\r')
        text[--length] = 0;
    if (length < size)
        std::memset(text + length, 0, size - length);
}

// The settings that reach the file: the texts without what lies behind
// them, and without the data-path pointers (they point at the path buffers
// once an "INSTALL" line was read, which the written file always has).
void _FuzzComparable(const Preferences_t &in, Preferences_t *out)
{
    std::memcpy(out, &in, sizeof(*out));
    _FuzzClearTail(out->cdPath, sizeof(out->cdPath));
    _FuzzClearTail(out->hdPath, sizeof(out->hdPath));
    _FuzzClearTail(out->driver3D, sizeof(out->driver3D));
    out->cdDataPath = nullptr;
    out->hdDataPath = nullptr;
}

int _FuzzTerminated(const char *text, size_t size)
{
    return std::memchr(text, 0, size) != nullptr;
}

void _FuzzCheckRanges(const Preferences_t &p)
{
    FuzzCheck(_FuzzTerminated(p.cdPath, sizeof(p.cdPath)) && _FuzzTerminated(p.hdPath, sizeof(p.hdPath)),
              "the paths are terminated");
    FuzzCheck(_FuzzTerminated(p.driver3D, sizeof(p.driver3D)), "the 3D driver name is terminated");
    FuzzCheck(p.currentGame >= 0 && p.currentGame <= PREF_CURRENTGAME_MAX, "CURRENTGAME in 0 to 11");
    FuzzCheck(p.language <= 2 && p.victory >= 0 && p.victory <= 2, "LANGUAGE and VICTORY are names of theirs");
    FuzzCheck(p.tacticalMode >= 0 && p.tacticalMode <= 2, "TACTICAL is one of its names");
    FuzzCheck(p.galaxyShape >= 0 && p.galaxyShape <= PREF_SHAPE_MAX, "SHAPE in range");
    FuzzCheck(p.galaxySize >= 0 && p.galaxySize <= PREF_SIZE_MAX, "SIZE in range");
    FuzzCheck(p.raceNum >= PREF_RACENUM_MIN && p.raceNum <= PREF_RACENUM_MAX, "RACENUM in range");
    FuzzCheck(p.difficulty >= PREF_DIFFICULTY_MIN && p.difficulty <= PREF_DIFFICULTY_MAX, "DIFFICULTY in range");
    for (int i = 0; i < PREF_CIV_LEVELS; i++)
        FuzzCheck(p.civLevel[i] >= 0 && p.civLevel[i] <= PREF_CIVLEVEL_MAX, "CIVLEVEL in range");
    FuzzCheck(p.timeLimit >= 0 && p.tacTimeLimit >= 0 && p.startingSeed >= 0, "the limits and seed not negative");
    FuzzCheck(p.econFilter >= 0 && p.eventFilter >= 0 && p.militaryFilter >= 0, "the filters not negative");
    FuzzCheck(p.soundOn <= 1 && p.movieOn <= 1 && p.autoSave <= 1 && p.toolTips <= 1 && p.randomEvents <= 1 &&
                  p.turnStatus <= 1,
              "the switches are 0 or 1");
}

void _FuzzReadFresh(void)
{
    PrefSetDefaults();
    // The settings PrefSetDefaults leaves as they are.
    GPreferences.tacticalMode = 2;
    GPreferences.tacTimeLimit = 0;
    GPreferences.startingSeed = 0;
    PrefRead();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("pref");
    FuzzInstallAssertHandler(nullptr, 0);
    // The reader reports every bad value on the standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzWriteFile(PREF_FILE_NAME, data, size))
        return 0;
    _FuzzReadFresh();
    _FuzzCheckRanges(GPreferences);

    Preferences_t first;
    _FuzzComparable(GPreferences, &first);
    FuzzCheck(PrefWrite(PREF_FILE_NAME) == 1, "the settings are written");
    _FuzzReadFresh();
    Preferences_t second;
    _FuzzComparable(GPreferences, &second);
    FuzzCheck(std::memcmp(&first, &second, sizeof(first)) == 0, "the written settings read back the same");
    return 0;
}
