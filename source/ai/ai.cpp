// The strategic AI's agent table. The agents plan nothing yet.
#include "source/ai/ai.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/buildreq.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/system/memory.h"

static AIAgent_t *_aiAgents[AI_MAX_RACES];
static int32_t _aiInitialised;
static uint16_t _aiNextAgentId = 1;

static const int32_t _aiAttitudeLowerBounds[AI_ATTITUDE_LEVELS] = {0, 150, 250, 350, 450, 550, 650, 750, 850};

void AIInstallHooks(void)
{
    GameAIHooks_t hooks;
    std::memset(&hooks, 0, sizeof(hooks));
    hooks.aiInit = AIInit;
    hooks.aiShutdown = AIShutdown;
    hooks.aiProcessTurn = AIProcessTurn;
    hooks.aiGetOrCreateRaceAgent = AIGetOrCreateRaceAgent;
    hooks.aiDestroyRaceAgent = AIDestroyRaceAgent;
    hooks.aiEconEvalChooseBuild = AIEconEvalChooseBuild;
    hooks.aiSave = AISave;
    hooks.aiLoad = AILoad;
    hooks.buildReqDBLoad = BuildReqDBLoad;
    hooks.buildReqDBFree = BuildReqDBFree;
    GameAISetHooks(&hooks);
}

void AIInit(void)
{
    if (_aiInitialised)
        return;
    for (int32_t i = 0; i < AI_MAX_RACES; i++)
        _aiAgents[i] = NULL;
    _aiNextAgentId = 1;
    _aiInitialised = 1;
}

void AIShutdown(void)
{
    for (int32_t i = 0; i < AI_MAX_RACES; i++) {
        if (_aiAgents[i] != NULL)
            MemoryFree(_aiAgents[i]);
        _aiAgents[i] = NULL;
    }
    _aiNextAgentId = 1;
    _aiInitialised = 0;
}

void AIProcessTurn(void) {}

AIAgent_t *AIGetOrCreateRaceAgent(int32_t raceId)
{
    if (!GASSERT(!RACE_DEAD(raceId)))
        return NULL;
    if (!GASSERT(raceId >= 0 && raceId < AI_MAX_RACES))
        return NULL;
    if (!_aiInitialised)
        AIInit();
    if (_aiAgents[raceId] != NULL)
        return _aiAgents[raceId];
    AIAgent_t *agent = (AIAgent_t *)MemoryAllocAI(sizeof(AIAgent_t));
    if (!GASSERT(agent != NULL))
        return NULL;
    agent->agentId = _aiNextAgentId++;
    agent->raceId = (int16_t)raceId;
    if (raceId < MAX_EMPIRES)
        agent->kind = AI_AGENT_EMPIRE;
    else if (raceId >= RACE_MAX)
        agent->kind = AI_AGENT_MONSTER;
    else
        agent->kind = AI_AGENT_MINOR;
    _aiAgents[raceId] = agent;
    return agent;
}

void AIDestroyRaceAgent(int32_t raceId)
{
    if (raceId < 0 || raceId >= AI_MAX_RACES || _aiAgents[raceId] == NULL)
        return;
    MemoryFree(_aiAgents[raceId]);
    _aiAgents[raceId] = NULL;
}

AIAgent_t *AIAgentGetByRace(int32_t raceId)
{
    if (raceId < 0 || raceId >= AI_MAX_RACES)
        return NULL;
    return _aiAgents[raceId];
}

uint16_t AIAgentGetId(const AIAgent_t *agent)
{
    if (!GASSERT(agent != NULL))
        return 0;
    return agent->agentId;
}

int32_t AIAgentAttitudeLowerBound(int32_t level)
{
    if (!GASSERT_MSG(level >= 0 && level < AI_ATTITUDE_LEVELS, "Invalid attitude encountered"))
        return 0;
    return _aiAttitudeLowerBounds[level];
}

int32_t AIEconEvalChooseBuild(int16_t systemId, Build_t *build)
{
    (void)systemId;
    (void)build;
    return 0;
}

int32_t AISave(void) { return 1; }

int32_t AILoad(void)
{
    AIShutdown();
    AIInit();
    return 1;
}
