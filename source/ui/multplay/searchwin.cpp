// The session search window. Never shown yet.
#include "source/ui/multplay/searchwin.h"

static int32_t _searchWindowOpen;

int32_t SearchWindowIsOpen(void) { return _searchWindowOpen; }

void SearchWindowClose(void) { _searchWindowOpen = 0; }
