#include "tests/support/gamefixture.h"

#include "source/game/game.h"

void GameFixtureReset(void)
{
    GameResetState();
}
