// The empire diplomacy's conversions between credits and attitude points.
#include "source/ai/aiempdip.h"

#include <cmath>

#include "source/game/empire.h"
#include "source/game/diplo/treaty.h"

#define _AI_EMPDIP_BLOCK_TURNS 50
#define _AI_EMPDIP_UNLIMITED_TURNS 150

// The agent empire's credit income of the applied tally, at least the floor.
static double _AIEmpDipIncome(const AIAgent_t *agent)
{
    int32_t income = 0;
    if (agent != NULL && agent->raceId < MAX_EMPIRES)
        income = GEmpires[agent->raceId].tally[1].income;
    return (double)(income > AI_EMPDIP_INCOME_FLOOR ? income : AI_EMPDIP_INCOME_FLOOR);
}

int32_t AIEmpDipAmountWeight(AIAgent_t *agent, int32_t points)
{
    const double quarter = 0.25 * (double)points;
    return (int32_t)(0.05 * _AIEmpDipIncome(agent) * quarter * quarter);
}

int32_t AIEmpDipAttitudeForCredits(AIAgent_t *agent, int32_t credits)
{
    if (credits <= 0)
        return 0;
    return (int32_t)(4.0 * std::sqrt(20.0 * (double)credits / _AIEmpDipIncome(agent)));
}

int32_t AIEmpDipPaymentValue(AIAgent_t *agent, int32_t credits, int32_t duration)
{
    const int32_t turns = duration == TREATY_DURATION_UNLIMITED ? _AI_EMPDIP_UNLIMITED_TURNS : duration;
    const int32_t blocks = turns / _AI_EMPDIP_BLOCK_TURNS;
    return (int32_t)(500.0 * (double)credits / _AIEmpDipIncome(agent) * (double)blocks);
}

void AIEmpDipProcessTurn(AIAgent_t *agent)
{
    // The empire diplomacy (proposals out and in, statements, the attitude
    // drift) fills this step; the tasks that answer and offer proposals run
    // on through the allocation meanwhile.
    (void)agent;
}
