// The system-development task's answers.
#include "source/ai/aisysdev.h"

int32_t AISysDevHasPlannedBuild(struct AITask_t *task, int16_t systemId)
{
    (void)task;
    (void)systemId;
    return 0;
}
