// The task types' modules installed into the task type table.
#include "source/ai/aitasktypes.h"

#include "source/ai/aibuild.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aiexplore.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aipatrol.h"
#include "source/ai/airaid.h"
#include "source/ai/aisysdev.h"

// Calls each type module's install function in turn to fill the task type table; the functions
// take no arguments and return nothing, so a failure in one would not show here.
void AITaskInstallTypes(void)
{
    AIExploreInstallType();
    AIRaidInstallTypes();
    AIColonizeInstallTypes();
    AISysDevInstallType();
    AIBuildInstallTypes();
    AIInvadeInstallType();
    AIPatrolInstallTypes();
    AIProposeInstallTypes();
}
