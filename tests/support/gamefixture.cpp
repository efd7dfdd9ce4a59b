#include "tests/support/gamefixture.h"

#include "source/game/economy/economy.h"
#include "source/game/game.h"
#include "source/game/tech/research.h"
#include "source/game/turn/turn.h"

void GameFixtureReset(void)
{
    GameResetState();
    // The research tables live from a new game to the program's exit; a
    // test's end is the exit for them (its memory pools go with it).
    ResearchFree();
}

void GameFixtureStartTurnModule(void)
{
    TurnModuleInit();
    EconomyRegisterOrderTypes();
}
