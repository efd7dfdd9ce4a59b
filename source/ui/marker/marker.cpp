// The marker pop-up. Not built yet: never shown.
#include "source/ui/marker/marker.h"

static int32_t _markerShown;
static int32_t _markerBlocked;

int32_t MarkerIsShown(void) { return _markerShown; }

void MarkerHide(void) { _markerShown = 0; }

void MarkerBlock(void) { _markerBlocked = 1; }

void MarkerUnblock(void) { _markerBlocked = 0; }

int32_t MarkerIsBlocked(void) { return _markerBlocked; }
