// The tactical battle screen. Not built yet: nothing to update.
#include "source/ui/tactical/tactical.h"

void TacticalScreenUpdate(void) {}
