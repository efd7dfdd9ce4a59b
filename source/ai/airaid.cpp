// The raid and harass tasks.
#include "source/ai/airaid.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"

static AITask_t *_AIRaidCreate(AIAgent_t *agent, int32_t type)
{
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task != NULL)
        *(int32_t *)AITaskGetData(task) = task->id;
    return task;
}

AITask_t *AIRaidTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    (void)targetRace;
    return _AIRaidCreate(agent, AI_TASK_RAID);
}

AITask_t *AIHarassTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    (void)targetRace;
    return _AIRaidCreate(agent, AI_TASK_HARASS);
}

void AIRaidInstallTypes(void) {}
