// The empire agent's event handlers.
#include "source/ai/aiempevt.h"

#include "source/ai/aiagent.h"

void AIEmpEvtProcessTurn(AIAgent_t *agent)
{
    (void)agent;
}
