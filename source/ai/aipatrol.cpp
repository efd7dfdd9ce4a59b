// The patrol task's answers.
#include "source/ai/aipatrol.h"

int32_t AIPatrolIsEngaged(struct AITask_t *task)
{
    (void)task;
    return 0;
}
