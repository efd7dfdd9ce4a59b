// The battle module's start-up. Battles are not built yet.
#include "source/game/military/battle.h"

#include "source/game/military/battlemp.h"

static int32_t _battleStarted;
static int32_t _battleRecordCount;

void BattleStartup(void)
{
    _battleRecordCount = 0;
    BattleLockCreate();
    _battleStarted = 1;
}

void BattleShutdown(void)
{
    if (!_battleStarted)
        return;
    BattleLockDelete();
    _battleRecordCount = 0;
    _battleStarted = 0;
}

int32_t BattleIsStarted(void) { return _battleStarted; }

int32_t BattleProcessTurn(void) { return 1; }
