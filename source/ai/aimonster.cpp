// The monster agent.
#include "source/ai/aimonster.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/aikind.h"
#include "source/system/memory.h"

AIAgent_t *AIMonsterCreateAgent(int32_t raceId)
{
    void *data = MemoryAllocAI(AI_MONSTER_DATA_SIZE);
    if (!GASSERT(data != NULL))
        return NULL;
    std::memset(data, 0, AI_MONSTER_DATA_SIZE);
    AIAgent_t *agent = AIAgentCreate(raceId, AI_KIND_MONSTER, AIAgentGetKindInfo(AI_KIND_MONSTER)->slots, data,
                                     AI_MONSTER_DATA_SIZE);
    if (agent == NULL)
        MemoryFree(data);
    return agent;
}

void AIMonsterRunTurn(AIAgent_t *agent)
{
    AIAgentDestroyFinishedTasks(agent->id);
    AIAgentExecuteTasks(agent->id);
}

void AIMonsterFreeData(AIAgent_t *agent)
{
    if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
}
