// What the combat engine asks of the game model: the installed table and
// the calls through it.
#include "lib/tactical/tcmodel.h"

#include <cstring>

#include "source/game/empireids.h"

// Static storage starts out zeroed, so every member is NULL, and the fallbacks apply, before the
// first install.
static TcModelHooks_t _tcModel;

void TcModelSetHooks(const TcModelHooks_t *hooks)
{
    // The whole table is replaced at once: a member left NULL in the new table does not keep the
    // earlier function.
    if (hooks != NULL)
        _tcModel = *hooks;
    else
        std::memset(&_tcModel, 0, sizeof(_tcModel));
}

void TcModelBattleAIGiveOrders(int32_t entity, OrderOfBattle_t *orderOfBattle)
{
    // Each member is tested by itself, so a partly filled table works.
    if (_tcModel.battleAIGiveOrders != NULL)
        _tcModel.battleAIGiveOrders(entity, orderOfBattle);
}

void TcModelBattleAIMonsterOrders(int32_t entity)
{
    if (_tcModel.battleAIMonsterOrders != NULL)
        _tcModel.battleAIMonsterOrders(entity);
}

char TcModelPlayerLetter(void)
{
    return _tcModel.playerLetter != NULL ? _tcModel.playerLetter() : EMPIRE_LETTERS[0];
}

int32_t TcModelGameTurn(void)
{
    return _tcModel.gameTurn != NULL ? _tcModel.gameTurn() : 0;
}

int32_t TcModelEmpiresAllied(int32_t empire, int32_t other)
{
    return _tcModel.empiresAllied != NULL ? _tcModel.empiresAllied(empire, other) : 0;
}

const char *TcModelRaceName(int32_t race)
{
    // NULL can mean no table, no such hook or a race without a name; callers must handle it.
    return _tcModel.raceName != NULL ? _tcModel.raceName(race) : NULL;
}

int32_t TcModelGuardiansPresent(void)
{
    return _tcModel.guardiansPresent != NULL ? _tcModel.guardiansPresent() : 0;
}

int32_t TcModelGuardiansHostileTo(int32_t race)
{
    // The fallback is 1 here, where the other yes-or-no questions fall back to 0.
    return _tcModel.guardiansHostileTo != NULL ? _tcModel.guardiansHostileTo(race) : 1;
}
