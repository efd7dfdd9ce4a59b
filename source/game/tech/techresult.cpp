// The previous-turn result log; the buildable lists are not built yet.
#include "source/game/tech/techresult.h"

#include "platform/os/osassert.h"
#include "source/system/memory.h"

static ResultLog_t *_resultLogPlayer;

ResultLog_t *ResultLogCreate(void) { return GdlListCreate(MemoryAllocStrategic, MemoryFree); }

void ResultLogAppend(ResultLog_t *log, const Result_t *result)
{
    if (!GASSERT(log != NULL) || !GASSERT(result != NULL))
        return;
    Result_t *copy = ResultsDuplicate(result);
    if (copy != NULL)
        GdlListAppend(log, copy);
}

void ResultLogClear(ResultLog_t *log)
{
    if (log == NULL)
        return;
    Result_t *result = (Result_t *)GdlListGetFirst(log);
    while (result != NULL) {
        Result_t *next = (Result_t *)GdlListGetNext(result);
        GdlListRemove(log, result);
        ResultsFree(result);
        result = next;
    }
}

void ResultLogFree(ResultLog_t *log)
{
    if (log == NULL)
        return;
    ResultLogClear(log);
    GdlListDestroy(log);
}

Result_t *ResultLogGetNth(const ResultLog_t *log, int32_t n)
{
    if (log == NULL || n < 1 || n > GdlListGetCount(log))
        return NULL;
    return (Result_t *)GdlListGetNth(log, n);
}

int32_t ResultLogGetCount(const ResultLog_t *log) { return log != NULL ? GdlListGetCount(log) : 0; }

ResultLog_t *ResultLogGetPlayerLog(void) { return _resultLogPlayer; }

void ResultLogSetPlayerLog(ResultLog_t *log) { _resultLogPlayer = log; }

void TechResultBuildShipLists(void) {}

void TechResultFreeShipLists(void) {}
