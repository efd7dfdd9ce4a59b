// The patrol, attack, repair and train tasks.
#include "source/ai/aipatrol.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"
#include "source/universe/sysquery.h"

static AITask_t *_AIPatrolCreate(AIAgent_t *agent, int32_t type)
{
    AITask_t *task = AITaskCreate(agent, type, AI_TASK_EXPENDITURE_MILITARY, NULL, NULL);
    if (task != NULL)
        *(int32_t *)AITaskGetData(task) = task->id;
    return task;
}

AITask_t *AIPatrolTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_PATROL);
    if (task != NULL)
        task->destination = sector;
    return task;
}

AITask_t *AIAttackTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_ATTACK);
    if (task != NULL) {
        task->destination = sector;
        task->preemptible = 1;
    }
    return task;
}

AITask_t *AIRepairTaskCreate(AIAgent_t *agent, SectorPos_t sector)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_REPAIR);
    if (task != NULL)
        task->location = task->destination = sector;
    return task;
}

AITask_t *AITrainTaskCreate(AIAgent_t *agent, int16_t systemId)
{
    AITask_t *task = _AIPatrolCreate(agent, AI_TASK_TRAIN);
    if (task != NULL) {
        SolarGetSectorPos(systemId, &task->destination);
        task->location = task->destination;
    }
    return task;
}

int32_t AIPatrolIsEngaged(AITask_t *task)
{
    (void)task;
    return 0;
}

void AIPatrolInstallTypes(void) {}
