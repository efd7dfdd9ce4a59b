#include "tests/support/gamefixture.h"

#include "source/game/economy/economy.h"
#include "source/game/military/milorder.h"
#include "source/game/game.h"
#include "source/game/tech/research.h"
#include "source/game/empire.h"
#include "source/game/turn/turn.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

void GameFixtureReset(void)
{
    GameResetState();
    // The research tables live from a new game to the program's exit; a
    // test's end is the exit for them (its memory pools go with it).
    ResearchFree();
}

int GameFixtureMakeSystemRow(int16_t count)
{
    GalaxyInit(1, GALAXY_SHAPE_IRREGULAR, GALAXY_SIZE_SMALL);
    if (GalaxySetSystemCount((uint16_t)count) != 1)
        return 0;
    for (int16_t id = 0; id < count; id++) {
        SolarInit(id);
        SolarCreateStructureTable(id);
        SolarSystem_t *system = GalaxyGetSystem(id);
        system->mapX = id * SECTOR_CELLS + 2;
        system->mapY = 2;
        system->owner = SOLAR_OWNER_NONE;
        system->inhabitants = SOLAR_INHABITANTS_NONE;
    }
    SectorTablesCreate();
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EmpireInit(e);
    return 1;
}

void GameFixtureStartTurnModule(void)
{
    TurnModuleInit();
    EconomyRegisterOrderTypes();
    MilitaryRegisterOrderTypes();
}
