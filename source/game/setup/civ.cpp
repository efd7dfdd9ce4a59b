// Starting civilisations. The race records are not built yet.
#include "source/game/setup/civ.h"

#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/universe/galaxy.h"

void GameSetMinorTechLevel(void)
{
    int32_t level = GCurrentGame.difficulty;
    if (GCurrentGame.galaxySize == GALAXY_SIZE_SMALL)
        level += 1;
    else if (GCurrentGame.galaxySize == GALAXY_SIZE_LARGE)
        level -= 1;
    GCurrentGame.minorTechLevel = (uint8_t)(level < 0 ? 0 : level);
}

void CivMinorUpgrade(int32_t race) { (void)race; }

void GameSetupRaces(void)
{
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++)
        AlienInit(race);
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        EmpireInit(empire);
}
