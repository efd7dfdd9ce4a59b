// The explore task.
#include "source/ai/aiexplore.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"

AITask_t *AIExploreTaskCreate(AIAgent_t *agent)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_EXPLORE, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task != NULL)
        *(int32_t *)AITaskGetData(task) = task->id;
    return task;
}

int32_t AIResourceTypeToRole(int32_t resourceIndex)
{
    if (resourceIndex >= 1 && resourceIndex <= 6)
        return resourceIndex - 1;
    return resourceIndex == 7 ? 9 : -1;
}

void AIExploreInstallType(void) {}
