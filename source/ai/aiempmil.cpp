// The empire military.
#include "source/ai/aiempmil.h"

void AIEmpMilRunTurn(struct AIAgent_t *agent)
{
    // The military planning (the threat and target choice, the task forces'
    // tasks and the colonisation it asks for) fills this step; the empire's
    // existing tasks run on through the allocation meanwhile.
    (void)agent;
}
