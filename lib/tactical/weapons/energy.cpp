// The energy rules of a combat turn.
#include "lib/tactical/weapons/energy.h"

#include "lib/tactical/tcinfo.h"
#include "platform/os/osassert.h"

// Gives one entity its end-of-turn upkeep: shields still above 0 regain their recharge up to the
// maximum (90 of 100 with recharge 15 ends at 100), and weapon clocks drop by one.
void TcEnergyRechargeShields(TcHull_t *hull)
{
    if (hull->shields <= 0)
        return;
    hull->shields += hull->shieldRecharge;
    if (hull->shields > hull->shieldMax)
        hull->shields = hull->shieldMax;
}

void TcEnergyStep(TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        // Only ships have a second bank, so it is handled before falling into the shared steps.
        TcInfoGetBeamWeapon(entity, 1)->elapsed -= 1;
        [[fallthrough]];
    case TC_ENTITY_STARBASE:
    case TC_ENTITY_MONSTER:
        TcEnergyRechargeShields(TcEntityHull(entity));
        TcInfoGetBeamWeapon(entity, 0)->elapsed -= 1;
        TcInfoGetTorpedoLauncher(entity)->reload -= 1;
        break;
    case TC_ENTITY_MISSILE:
        break;
    default:
        GASSERT_MSG(0, "0");
        break;
    }
}
