// The military turn. The fleet records are not built yet.
#include "source/game/military/milturn.h"

#include "source/game/race.h"
#include "source/game/tech/research.h"

int32_t MilitaryProcessTurn(GdlList_t *militaryOrders)
{
    (void)militaryOrders;
    return 1;
}

void MilitaryRecomputeMovePaths(void) {}

double MilitaryRaceStrengthFactor(int32_t raceId)
{
    if (!RaceRecordsLoaded() || raceId < 0 || raceId >= RACE_MAX)
        return 0.0;
    const RaceDef_t *record = RaceRecord(raceId);
    if (record == NULL)
        return 0.0;
    return ((double)ResearchFieldLevel(raceId, 5) * 0.1 + 1.0) * (double)record->combatFactor;
}
