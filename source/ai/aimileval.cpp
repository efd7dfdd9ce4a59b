// The military evaluation's answers.
#include "source/ai/aimileval.h"

int32_t AIMilEvalEmpireInCrisis(AIAgent_t *agent)
{
    (void)agent;
    return 0;
}
