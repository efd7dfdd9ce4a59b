// What the combat engine asks of the game model. The engine knows only the
// records (ships, starbases, ship classes, the order of battle, race ids);
// the battle AI it calls in an abstract battle and the facts it reads from
// the game record, the empires, the races and the guardians of race 42 come
// through this table, which the model installs before it sets up a battle
// (BattleAIInstallHooks).
//
// While no table is installed, or its member is NULL: an action does
// nothing; the player's file letter is the first empire's and the game turn
// 0; no two empires are allied; a race has no name (NULL); the guardians'
// record is absent and, as without it, they are hostile to every race.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/military/oob.h"

typedef struct TcModelHooks_t {
    // The battle AI: orders for the side of a ship or starbase entity that
    // has none yet, and for one monster entity.
    void (*battleAIGiveOrders)(int32_t entity, OrderOfBattle_t *orderOfBattle);
    void (*battleAIMonsterOrders)(int32_t entity);
    // The battle's event files: the local player's file letter and the
    // game turn.
    char (*playerLetter)(void);
    int32_t (*gameTurn)(void);
    // 1 when the empire is allied with the other (both 0-4).
    int32_t (*empiresAllied)(int32_t empire, int32_t other);
    // The name of a race, NULL for a race without one.
    const char *(*raceName)(int32_t race);
    // The guardians of race 42: 1 while their record is present; 1 when
    // they are hostile to the race in battle.
    int32_t (*guardiansPresent)(void);
    int32_t (*guardiansHostileTo)(int32_t race);
} TcModelHooks_t;

// Installs the table (copied; NULL removes it).
void TcModelSetHooks(const TcModelHooks_t *hooks);

void TcModelBattleAIGiveOrders(int32_t entity, OrderOfBattle_t *orderOfBattle);
void TcModelBattleAIMonsterOrders(int32_t entity);
char TcModelPlayerLetter(void);
int32_t TcModelGameTurn(void);
int32_t TcModelEmpiresAllied(int32_t empire, int32_t other);
const char *TcModelRaceName(int32_t race);
int32_t TcModelGuardiansPresent(void);
int32_t TcModelGuardiansHostileTo(int32_t race);
