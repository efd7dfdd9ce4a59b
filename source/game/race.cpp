// The race database, held whole until its record layout is built.
#include "source/game/race.h"

#include <cstring>

#include "source/game/dbfile.h"

static DbFile_t _raceRecordFile;
static DbFile_t _raceDescriptionFile;

void RaceLoad(const RaceSet *raceSet, int32_t *count)
{
    (void)raceSet;
    RaceFree();
    DbFileLoad(&_raceRecordFile, RACE_RECORD_FILE);
    if (count != NULL)
        *count = 0;
}

void RaceFree(void) { DbFileFree(&_raceRecordFile); }

int32_t RaceDescriptionLoad(const char *fileName) { return DbFileLoad(&_raceDescriptionFile, fileName); }

void RaceDescriptionFree(void) { DbFileFree(&_raceDescriptionFile); }

const char *RaceDescriptionText(int32_t offset)
{
    if (_raceDescriptionFile.data == NULL || offset < 0 || offset >= _raceDescriptionFile.size)
        return NULL;
    const char *text = (const char *)_raceDescriptionFile.data + offset;
    // Only a text that ends inside the file.
    if (std::memchr(text, 0, (size_t)(_raceDescriptionFile.size - offset)) == NULL)
        return NULL;
    return text;
}
