// Diplomacy resolution. Not built yet: nothing to resolve.
#include "source/game/diplo/diplo.h"

void DiploResolvePhase1(void) {}

void DiploResolvePhase2(void) {}
