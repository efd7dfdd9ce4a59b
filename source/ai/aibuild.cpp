// The build-ship, build-base and build-wonder tasks.
#include "source/ai/aibuild.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"

AITask_t *AIBuildShipCreateTask(AIAgent_t *agent, int32_t role)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_BUILD_SHIP, AI_TASK_EXPENDITURE_PRODUCTION, NULL, NULL);
    if (task == NULL)
        return NULL;
    AIBuildShipData_t *data = (AIBuildShipData_t *)AITaskGetData(task);
    data->task = task->id;
    data->role = (int16_t)role;
    return task;
}

int32_t AIBuildShipGetRole(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL || task->type != AI_TASK_BUILD_SHIP)
        return -1;
    return ((const AIBuildShipData_t *)AITaskGetData(task))->role;
}

AITask_t *AIBuildWonderCreateTask(AIAgent_t *agent, int16_t systemId, int16_t structureId)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_BUILD_WONDER, AI_TASK_EXPENDITURE_PRODUCTION, NULL, NULL);
    if (task == NULL)
        return NULL;
    AIBuildWonderData_t *data = (AIBuildWonderData_t *)AITaskGetData(task);
    data->task = task->id;
    data->systemId = systemId;
    data->structureId = structureId;
    return task;
}

void AIBuildInstallTypes(void) {}
