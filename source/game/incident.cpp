// Random events. The events themselves are not built yet.
#include "source/game/incident.h"

#include "lib/containers/gdllist.h"
#include "source/game/gameinfo.h"
#include "source/system/memory.h"

static GdlList_t *_incidentPending;

void IncidentInit(void)
{
    GCurrentGame.monstersSpawned = 0;
    IncidentFree();
    _incidentPending = GdlListCreate(MemoryAllocStrategic, MemoryFree);
}

void IncidentFree(void)
{
    GdlListDestroy(_incidentPending);
    _incidentPending = NULL;
}

void IncidentProcessTurn(void) {}

void IncidentReportTurn(void) {}

int32_t IncidentGetPendingCount(void) { return _incidentPending != NULL ? GdlListGetCount(_incidentPending) : 0; }

void IncidentShowReportDialog(const Result_t *result, const char *picture, char *title, const char *text)
{
    (void)result;
    (void)picture;
    (void)title;
    (void)text;
}
