// Monsters. Not built yet.
#include "source/game/monster.h"

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/ship.h"
#include "source/universe/solarsys.h"

static int32_t _monsterIndexExists;

void MonsterIndexCreate(void) { _monsterIndexExists = 1; }

void MonsterIndexFree(void) { _monsterIndexExists = 0; }

void MonsterProcessTurn(void) {}

int32_t MonsterIndexExists(void) { return _monsterIndexExists; }

int32_t MonsterAtSectorPos(SectorPos_t position)
{
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GGalaxyExt.monsters); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        if (taskForce != NULL && GalaxySectorPosEqual(taskForce->sectorPos, position))
            return 1;
    }
    return 0;
}

MonsterRace42_t GMonsterRace42;

int32_t MonsterRace42Present(void)
{
    return !RACE_DEAD(MONSTER_RACE_42);
}

int32_t MonsterRace42IsHostileTo(int32_t race)
{
    if (!MonsterRace42Present())
        return 1;
    const int32_t home = GMonsterRace42.homeSystem;
    SolarSystem_t *system = NULL;
    if (home >= 0 && home < GGalaxy.systemCount && GGalaxyExt.systems != NULL)
        system = GalaxyGetSystem(home);
    if (!GASSERT_MSG(system != NULL, "system != 0"))
        return 0;
    if (system->owner < MAX_EMPIRES)
        return race >= 0 && race < MAX_EMPIRES && GEmpires[system->owner].relation[race] == EMPIRE_RELATION_WAR;
    return race >= 0 && race < MONSTER_RACE42_RACES && GMonsterRace42.treatyState[race] == MONSTER_RACE42_HOSTILE;
}
