// What the empire module's own files share (empire.cpp beside
// empirestyle.cpp, empiresys.cpp, empirecontrol.cpp, empiretrade.cpp,
// empireturn.cpp, empiresave.cpp and empiredebug.cpp); nothing outside them
// includes this. All of it is defined in empire.cpp.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "source/game/empire.h"

// Helpers.
void _EmpireFree(void *block);
int32_t _EmpireIsValid(int32_t empireId);
int32_t _EmpireIsHuman(int32_t empireId);
int32_t _EmpireSystemIsValid(int32_t systemId);
void _EmpireMarkExplored(int16_t systemId, int32_t raceId, int32_t labelAlways);

// Province list and route table.
GdlList_t *_EmpireCreateProvinceList(void);
HashTable_t *_EmpireCreateRouteTable(void);
typedef int32_t (*EmpireRouteTest_t)(const TradeRoute_t *route, int32_t value);
int32_t _EmpireCollectRoutes(int32_t empireId, EmpireRouteTest_t keep, int32_t value, int32_t **keys);
