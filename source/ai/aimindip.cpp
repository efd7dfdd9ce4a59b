// The minor-race agent's diplomacy.
#include "source/ai/aimindip.h"

void AIMinDipProcessTurn(AIAgent_t *agent) { AIMinEvtProcessTurn(agent); }

int32_t AIMinDipIsThreatenedBy(AIAgent_t *agent, int32_t empire)
{
    (void)agent;
    (void)empire;
    return 0;
}

int32_t AIMinDipFindThreat(AIAgent_t *agent, int32_t *empire)
{
    (void)agent;
    if (empire != NULL)
        *empire = 255;
    return 0;
}

double AIMinDipEvaluateProposal(AIAgent_t *agent, const Treaty_t *treaty)
{
    (void)agent;
    (void)treaty;
    return 0.0;
}
