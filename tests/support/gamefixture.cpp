#include "tests/support/gamefixture.h"

#include "source/game/economy/economy.h"
#include "source/game/game.h"
#include "source/game/turn/turn.h"

void GameFixtureReset(void)
{
    GameResetState();
}

void GameFixtureStartTurnModule(void)
{
    TurnModuleInit();
    EconomyRegisterOrderTypes();
}
