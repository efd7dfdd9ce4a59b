// The military evaluation table, held whole until the estimates are built.
#include "source/game/military/mileval.h"

#include "source/game/dbfile.h"

static DbFile_t _milEvalFile;

int32_t MilEvalLoad(void)
{
    DbFileLoad(&_milEvalFile, MILEVAL_FILE);
    return 10;
}

void MilEvalFree(void) { DbFileFree(&_milEvalFile); }

int32_t MilEvalIsLoaded(void) { return DbFileIsLoaded(&_milEvalFile); }
