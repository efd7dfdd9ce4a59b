// The system-development task.
#include "source/ai/aisysdev.h"

#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"

static AISysDevData_t *_AISysDevData(int16_t taskId)
{
    AITask_t *task = AITaskGet(taskId);
    if (task == NULL || task->type != AI_TASK_SYSTEM_DEVELOPMENT)
        return NULL;
    return (AISysDevData_t *)AITaskGetData(task);
}

AITask_t *AISysDevCreateTask(AIAgent_t *agent, int16_t systemId)
{
    AITask_t *task = AITaskCreate(agent, AI_TASK_SYSTEM_DEVELOPMENT, AI_TASK_EXPENDITURE_PRODUCTION, NULL, NULL);
    if (task == NULL)
        return NULL;
    AISysDevData_t *data = (AISysDevData_t *)AITaskGetData(task);
    data->task = task->id;
    data->systemId = systemId;
    data->plan = AI_SYSDEV_PLAN_CIVIL;
    return task;
}

void AISysDevSetPlan(int16_t taskId, int32_t plan)
{
    AISysDevData_t *data = _AISysDevData(taskId);
    if (data != NULL)
        data->plan = plan;
}

int32_t AISysDevTaskGetPlan(int16_t taskId)
{
    const AISysDevData_t *data = _AISysDevData(taskId);
    return data != NULL ? data->plan : -1;
}

int32_t AISysDevWantsBuild(AITask_t *task)
{
    (void)task;
    return 0;
}

int32_t AISysDevHasPlannedBuild(AITask_t *task, int16_t systemId)
{
    (void)task;
    (void)systemId;
    return 0;
}

void AISysDevInstallType(void) {}
