// Research. The research tables are not built yet.
#include "source/game/tech/research.h"

#include "source/game/tech/techresult.h"

static int32_t _researchAllocated;

void ResearchInit(void) { _researchAllocated = 1; }

void ResearchTechProcessTurn(void) {}

void ResearchFree(void)
{
    if (!_researchAllocated)
        return;
    TechResultFreeShipLists();
    _researchAllocated = 0;
}

int32_t ResearchIsAllocated(void) { return _researchAllocated; }

int32_t ResearchFieldLevel(int32_t raceId, int32_t field)
{
    (void)raceId;
    (void)field;
    return 0;
}
