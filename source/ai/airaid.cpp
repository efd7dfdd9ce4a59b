// The raid and harass tasks.
#include "source/ai/airaid.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"

// The target race is word 2 of a raid's data, word 1 of a harass task's.
static AITask_t *_AIRaidCreate(AIAgent_t *agent, int32_t type, int32_t targetRace, int32_t targetWord)
{
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task != NULL) {
        ((int32_t *)AITaskGetData(task))[0] = task->id;
        ((int32_t *)AITaskGetData(task))[targetWord] = targetRace;
    }
    return task;
}

AITask_t *AIRaidTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    return _AIRaidCreate(agent, AI_TASK_RAID, targetRace, 2);
}

AITask_t *AIHarassTaskCreate(AIAgent_t *agent, int32_t targetRace)
{
    return _AIRaidCreate(agent, AI_TASK_HARASS, targetRace, 1);
}

void AIRaidInstallTypes(void) {}
