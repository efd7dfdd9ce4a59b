// The intelligence engine. Not built yet.
#include "source/game/intelapi/intel.h"

static int32_t _intelInitialised;

void IntelInit(void) { _intelInitialised = 1; }

void IntelProcessTurn(void) {}

int32_t IntelIsInitialised(void) { return _intelInitialised; }
