// The empire agent's credit draws.
#include "source/ai/aiempire.h"

#include "platform/os/osassert.h"
#include "source/ai/aialloc.h"
#include "source/game/empireids.h"

// Takes up to want from one allotment; what it took.
static int32_t _AITake(int32_t *allotment, int32_t want)
{
    const int32_t have = *allotment > 0 ? *allotment : 0;
    const int32_t take = want < have ? want : have;
    *allotment -= take;
    return take;
}

int32_t AIEmpireDrawCredits(AIAgent_t *agent, int32_t category, int32_t minimum, int32_t amount)
{
    if (agent == NULL || agent->raceId >= MAX_EMPIRES)
        return 0;
    const int32_t *order = AIAllocExpenditureOrder(agent->raceId);
    int32_t place = -1;
    for (int32_t i = 0; i < 3; i++)
        if (order[i] == category)
            place = i;
    if (place < 0)
        return 0;
    int32_t *allot = agent->treasury.creditAllotments;
    if (allot[category] >= amount) {
        allot[category] -= amount;
        return amount;
    }
    // The chain: own, savings, then the later categories, the lowest-placed first.
    int32_t chain[4];
    int32_t links = 0;
    chain[links++] = category;
    chain[links++] = AI_EXPENDITURE_SAVINGS;
    for (int32_t i = 2; i > place; i--)
        chain[links++] = order[i];
    int32_t available = 0;
    for (int32_t i = 0; i < links; i++)
        if (allot[chain[i]] > 0)
            available += allot[chain[i]];
    if (available < minimum)
        return 0;
    const int32_t want = available < amount ? available : amount;
    int32_t taken = 0;
    for (int32_t i = 0; i < links && taken < want; i++)
        taken += _AITake(&allot[chain[i]], want - taken);
    return taken;
}
