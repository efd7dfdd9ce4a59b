// The battle module's start-up. Battles are not built yet.
#include "source/game/military/battle.h"

#include "source/game/military/battlemp.h"
#include "source/game/military/battlestate.h"

static int32_t _battleStarted;
static BattlePhase_t _battlePhase;

void BattleStartup(void)
{
    _battlePhase = BattlePhase_t{};
    BattleLockCreate();
    _battleStarted = 1;
}

void BattleShutdown(void)
{
    if (!_battleStarted)
        return;
    BattleLockDelete();
    _battlePhase = BattlePhase_t{};
    _battleStarted = 0;
}

int32_t BattleIsStarted(void) { return _battleStarted; }

BattlePhase_t *BattleGetPhase(void) { return &_battlePhase; }

int32_t BattleProcessTurn(void) { return 1; }
