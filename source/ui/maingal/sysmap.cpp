// The system mini-map. Not built yet: only the closed-for-the-turn flag.
#include "source/ui/maingal/sysmap.h"

static int32_t _sysMapHiddenForTurn;

void SysMapHideForTurn(void) { _sysMapHiddenForTurn = 1; }

void SysMapShowAfterTurn(void) { _sysMapHiddenForTurn = 0; }

int32_t SysMapIsHiddenForTurn(void) { return _sysMapHiddenForTurn; }
