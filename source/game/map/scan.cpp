// Scan coverage. Not built yet.
#include "source/game/map/scan.h"

void ScanCoverageTurnUpdate(void) {}
