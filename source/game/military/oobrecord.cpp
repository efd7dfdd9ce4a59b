// The order of battle's own rules, which need nothing of the galaxy or the
// empires: the ship group of a class role and the sides' damage counters.
// The combat engine uses them (it links the records, not the model).
#include "source/game/military/oob.h"

#include "platform/os/osassert.h"
#include "source/game/military/shipclass.h"

static const int8_t _oobGroupOfRole[SHIP_CLASS_ROLE_COUNT] = {0, 0, 2, 1, 2, 3, OOB_NO_GROUP, OOB_NO_GROUP, 4, 3};

int32_t OobGroupOfRole(int32_t role)
{
    return role >= 0 && role < SHIP_CLASS_ROLE_COUNT ? _oobGroupOfRole[role] : OOB_NO_GROUP;
}

void OobAddSideDamage(OrderOfBattle_t *orderOfBattle, int32_t side, int32_t amount)
{
    if (!GASSERT(side >= 0 && (uint32_t)side < orderOfBattle->numberOfSides))
        return;
    orderOfBattle->side[side].damage += amount;
}

void OobAddDamageToOtherSides(OrderOfBattle_t *orderOfBattle, int32_t side, int32_t amount)
{
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides && s < OOB_MAX_SIDES; s++)
        if ((int32_t)s != side)
            orderOfBattle->side[s].damage += amount;
}

