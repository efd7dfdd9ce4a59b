// The military turn. The fleet records are not built yet.
#include "source/game/military/milturn.h"

#include <cstdio>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milresult.h"
#include "source/game/race.h"
#include "source/game/tech/research.h"
#include "source/game/turn/results.h"

// The races the race has met: an empire's in its record, another race's in
// its alien record (NULL, after the assertion, when a live race has none).
static RaceSet *_MilitaryRacesMetOf(int32_t race, const char *missing)
{
    if (race >= 0 && race < MAX_EMPIRES)
        return &GEmpires[race].racesMet;
    AlienInfo_t *alien = AlienGetLive(race);
    if (alien == NULL) {
        OsAssertFailed(__FILE_NAME__, __LINE__, missing);
        return NULL;
    }
    return &alien->racesMet;
}

static void _MilitaryPostContact(int32_t race, int32_t other, SectorPos_t position)
{
    Result_t *result = ResultsNew(RESULT_MILITARY, NULL);
    if (!GASSERT(result != NULL))
        return;
    uint8_t *p = (uint8_t *)result->data;
    MilitaryResultInit(p);
    p[offsetof(MilitaryResult_t, actor)] = (uint8_t)race;
    LeWrite16(p + offsetof(MilitaryResult_t, otherRace), (uint16_t)other);
    LeWrite32(p + offsetof(MilitaryResult_t, sectorPos), (uint32_t)position.row);
    LeWrite32(p + offsetof(MilitaryResult_t, sectorPos) + 4, (uint32_t)position.col);
    char name[MIL_RESULT_NAME_SIZE] = "";
    RaceGetName(other, name, sizeof(name));
    std::snprintf((char *)p + offsetof(MilitaryResult_t, name), MIL_RESULT_NAME_SIZE, "%s", name);
    result->race = (uint16_t)race;
    result->visibleMask = race >= 0 && race < MAX_EMPIRES ? (uint8_t)(1u << race) : 0;
    ResultsSetDetail(result, (uint32_t)MIL_RESULT_FIRST_CONTACT << RESULT_DETAIL_SHIFT);
    ResultsAdd(result);
}

void MilitaryRacesMeet(int32_t a, int32_t b, SectorPos_t position)
{
    if (a == b || RACE_DEAD(b))
        return;
    RaceSet *metByA = _MilitaryRacesMetOf(a, "ownerAlien!=NULL");
    RaceSet *metByB = _MilitaryRacesMetOf(b, "otherAlien!=NULL");
    if (metByA == NULL || metByB == NULL)
        return;
    if (!RaceSetHas(metByA, b))
        _MilitaryPostContact(a, b, position);
    if (!RaceSetHas(metByB, a))
        _MilitaryPostContact(b, a, position);
    RaceSetAdd(metByA, b);
    RaceSetAdd(metByB, a);
}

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
