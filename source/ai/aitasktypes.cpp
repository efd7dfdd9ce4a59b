// The task types' modules installed into the task type table.
#include "source/ai/aitasktypes.h"

#include "source/ai/aibuild.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aisysdev.h"

void AITaskInstallTypes(void)
{
    AISysDevInstallType();
    AIBuildInstallTypes();
    AIColonizeInstallTypes();
}
