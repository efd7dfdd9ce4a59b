// The three agent kinds' table; the minor races and monsters as they stand:
// bare agents whose turn runs the task life cycle.
#include "source/ai/aikind.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/aiempire.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"

static const AIAgentKind_t _aiEmpireKind = {AIEmpireFreeData, AIEmpireRunTurn};
static const AIAgentKind_t _aiMinorKind = {AIMinorFreeData, AIMinorRunTurn};
static const AIAgentKind_t _aiMonsterKind = {AIMonsterFreeData, AIMonsterRunTurn};

static const AIAgentKindInfo_t _aiKinds[3] = {
    {"empire", AI_EMPIRE_DATA_SIZE, &_aiEmpireKind, AIEmpireAfterLoad},
    {"minor race", AI_MINOR_DATA_SIZE, &_aiMinorKind, NULL},
    {"monster", AI_MONSTER_DATA_SIZE, &_aiMonsterKind, NULL},
};

const AIAgentKindInfo_t *AIAgentGetKindInfo(int32_t kind)
{
    if (kind < AI_KIND_EMPIRE || kind > AI_KIND_MONSTER)
        return NULL;
    return &_aiKinds[kind - AI_KIND_EMPIRE];
}

int32_t AIAgentKindOfRace(int32_t raceId)
{
    if (raceId >= 0 && raceId < MAX_EMPIRES)
        return AI_KIND_EMPIRE;
    if (raceId >= RACE_NONE)
        return AI_KIND_MONSTER;
    return AI_KIND_MINOR;
}

// A bare agent of the kind: zeroed kind data of the kind's size.
static AIAgent_t *_AIKindCreateBare(int32_t raceId, int32_t kind)
{
    const AIAgentKindInfo_t *info = AIAgentGetKindInfo(kind);
    void *data = MemoryAllocAI(info->dataSize);
    if (!GASSERT(data != NULL))
        return NULL;
    std::memset(data, 0, info->dataSize);
    AIAgent_t *agent = AIAgentCreate(raceId, kind, info->slots, data, info->dataSize);
    if (agent == NULL)
        MemoryFree(data);
    return agent;
}

AIAgent_t *AIMinorCreateAgent(int32_t raceId) { return _AIKindCreateBare(raceId, AI_KIND_MINOR); }
AIAgent_t *AIMonsterCreateAgent(int32_t raceId) { return _AIKindCreateBare(raceId, AI_KIND_MONSTER); }

static void _AIKindRunTasks(AIAgent_t *agent)
{
    AIAgentDestroyFinishedTasks(agent->id);
    AIAgentExecuteTasks(agent->id);
}

void AIMinorRunTurn(AIAgent_t *agent) { _AIKindRunTasks(agent); }
void AIMonsterRunTurn(AIAgent_t *agent) { _AIKindRunTasks(agent); }

static void _AIKindFreeData(AIAgent_t *agent)
{
    if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
}

void AIMinorFreeData(AIAgent_t *agent) { _AIKindFreeData(agent); }
void AIMonsterFreeData(AIAgent_t *agent) { _AIKindFreeData(agent); }
