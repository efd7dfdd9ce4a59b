// Entity radii by kind.
#include "lib/tactical/tcradius.h"

#include <cstring>

#include "lib/tactical/tc.h"
#include "source/game/military/oob.h"
#include "source/game/military/shipclass.h"

double TcShipClassRadius(int32_t classId)
{
    ShipClassRecord_t record;
    // Gives the role a defined value whatever ShipClassGet fills in.
    std::memset(&record, 0, sizeof(record));
    if (!ShipClassGet(classId, &record))
        return TC_RADIUS_SHIP_LARGE;
    switch (OobGroupOfRole(record.role)) {
    case 0: return TC_RADIUS_SHIP_SMALL;
    case 1: return TC_RADIUS_SHIP_MIDDLE;
    default: return TC_RADIUS_SHIP_LARGE;
    }
}

// Must run before TcDeploy, which spaces formations, starbase and sides by these radii.
void TcGiveRadii(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        switch (entity->type) {
        // The class is read anew for each ship, so the radius follows the shipData copy in the
        // entity.
        case TC_ENTITY_SHIP: entity->radius = TcShipClassRadius(entity->ship.shipData.classId); break;
        case TC_ENTITY_MONSTER: entity->radius = TC_RADIUS_MONSTER; break;
        case TC_ENTITY_STARBASE: entity->radius = TC_RADIUS_STARBASE; break;
        // Takes missile slots, and any type not named above as well.
        default: entity->radius = TC_RADIUS_MISSILE; break;
        }
    }
}
