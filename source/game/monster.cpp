// Monsters. Not built yet.
#include "source/game/monster.h"

#include "lib/containers/gdllist.h"
#include "source/game/ship.h"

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
