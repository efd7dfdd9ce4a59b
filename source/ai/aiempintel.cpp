// The empire intelligence.
#include "source/ai/aiempintel.h"

void AIEmpireIntelTurn(struct AIAgent_t *agent)
{
    // The intelligence planning (targets by threat and standing, the area
    // shares and the missions) fills this step.
    (void)agent;
}
