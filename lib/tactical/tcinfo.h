// The small accessors through which the battle code, the battle screen and
// the sound module read combat entities without knowing their layout. None
// changes anything. Asked for a part an entity type does not have, each
// asserts ("0", file "tcinfo"), except TcInfoGetOwner (0xFFFF) and
// TcInfoGetHull (null).
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"
#include "source/game/military/shipclass.h"

#define TC_INFO_NO_OWNER 0xFFFFu

// The owner race of a ship, starbase or monster; 0xFFFF for other types.
uint16_t TcInfoGetOwner(const TcEntity_t *entity);
// The ship record copy of a ship (shipData) or monster (monsterData).
Ship_t *TcInfoGetShipRecord(TcEntity_t *entity);
// The damage record; null for a missile.
TcHull_t *TcInfoGetHull(TcEntity_t *entity);
TcTorpedoLauncher_t *TcInfoGetTorpedoLauncher(TcEntity_t *entity);
// A ship's bank 0 (secondary 0) or bank 1 (secondary 1); a starbase's or
// monster's one beam for 0, null for 1.
TcBeamWeapon_t *TcInfoGetBeamWeapon(TcEntity_t *entity, int32_t secondary);
// The class record of the entity's class into out: 1, or 0 when it cannot
// be read.
int32_t TcInfoGetClassData(const TcEntity_t *entity, ShipClassRecord_t *out);
// The class name of the damage record.
const char *TcInfoGetClassName(const TcEntity_t *entity);
// The ship's or monster's name; a starbase's, or "unnamed outpost" (role 6)
// and "unnamed starbase" when it has none.
const char *TcInfoGetName(const TcEntity_t *entity);
// What the entity is: ships word 1141; starbases word 893 (role 6) or 1174;
// monsters by their race; an empty text for other types.
const char *TcInfoGetKindName(const TcEntity_t *entity);
// What a group is: words 1137, 1138, 1140, 1139 for kinds 0-3; for the
// monsters the race name of the leader's owner.
const char *TcInfoGetGroupKindName(const TcGroup_t *group);
// 1 for the attacking order codes 1-7, 9 and 12, which make a cloaked ship
// decloak.
int32_t TcInfoIsManoeuvreOrder(int32_t order);
