// The invade task.
#include "source/ai/aiinvade.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"
#include "source/universe/sysquery.h"

AITask_t *AIInvadeTaskCreate(AIAgent_t *agent, int16_t systemId)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_INVADE, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task == NULL)
        return NULL;
    *(int32_t *)AITaskGetData(task) = task->id;
    SolarGetSectorPos(systemId, &task->destination);
    task->preemptible = 1;
    return task;
}

void AIInvadeInstallType(void) {}
