// Territory borders. The grid maps are not built yet.
#include "source/game/map/border.h"

static int32_t _borderGridMapsExist;

void borderCreateGridMaps(void) { _borderGridMapsExist = 1; }

void borderFreeGridMaps(void) { _borderGridMapsExist = 0; }

void borderCalculate(void) {}

int32_t borderGridMapsExist(void) { return _borderGridMapsExist; }
