// Monsters. Not built yet.
#include "source/game/monster.h"

static int32_t _monsterIndexExists;

void MonsterIndexCreate(void) { _monsterIndexExists = 1; }

void MonsterIndexFree(void) { _monsterIndexExists = 0; }

void MonsterProcessTurn(void) {}

int32_t MonsterIndexExists(void) { return _monsterIndexExists; }
