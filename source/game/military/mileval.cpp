// The military evaluation table, held whole until the estimates are built.
#include "source/game/military/mileval.h"

#include "source/game/dbfile.h"
#include "source/game/empire.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"

static DbFile_t _milEvalFile;

int32_t MilEvalLoad(void)
{
    DbFileLoad(&_milEvalFile, MILEVAL_FILE);
    return 10;
}

void MilEvalFree(void) { DbFileFree(&_milEvalFile); }

int32_t MilEvalIsLoaded(void) { return DbFileIsLoaded(&_milEvalFile); }

int32_t MilitaryInterceptValue(const TaskForce_t *taskForce)
{
    static const int32_t weight[5] = {5, 20, 3, 2, 1};
    int32_t value = 20;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL)
            continue;
        const int32_t role = ShipClassGetRole(ship->classId);
        if (role >= 0 && role <= 4)
            value += (ship->experienceLevel + 1) * weight[role];
    }
    return value;
}

int32_t MilitaryRaidValue(const TaskForce_t *taskForce)
{
    static const int32_t raidBase[MAX_EMPIRES] = {10, 5, 30, 20, 15};
    if (taskForce->owner >= MAX_EMPIRES)
        return 40;
    int32_t value = 5 * taskForce->shipCount + raidBase[taskForce->owner];
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL && ShipClassGetRole(ship->classId) == 1)
            value += 10 * ship->experienceLevel;
    }
    return value;
}
