// The AI's build-requirement database, held whole.
#include "source/ai/buildreq.h"

#include "source/game/dbfile.h"

static DbFile_t _buildReqFile;

int32_t BuildReqDBLoad(const char *fileName)
{
    DbFileLoad(&_buildReqFile, fileName);
    return BuildReqDBGetCount();
}

void BuildReqDBFree(void) { DbFileFree(&_buildReqFile); }

int32_t BuildReqDBGetCount(void) { return _buildReqFile.size / BUILDREQ_RECORD_SIZE; }
