// The AI's entry points: the installed table and the calls through it.
#include "source/game/gameai.h"

#include <cstring>

// Forwards the game rules' calls to the AI through one table of function pointers, so that the
// rules never link to the AI directly. The table starts zeroed, being static, so calls made before
// GameAISetHooks simply take their fallback. Each wrapper tests just its own member, which lets a
// partly filled table work.
static GameAIHooks_t _gameAI;

// Replaces the whole table: a member left NULL in the new one drops the function installed there
// before. Because the struct is copied, the caller's table need not outlive the call.
void GameAISetHooks(const GameAIHooks_t *hooks)
{
    if (hooks != NULL)
        _gameAI = *hooks;
    else
        std::memset(&_gameAI, 0, sizeof(_gameAI));
}

void GameAIInit(void)
{
    if (_gameAI.aiInit != NULL)
        _gameAI.aiInit();
}

void GameAIShutdown(void)
{
    if (_gameAI.aiShutdown != NULL)
        _gameAI.aiShutdown();
}

void GameAIProcessTurn(void)
{
    if (_gameAI.aiProcessTurn != NULL)
        _gameAI.aiProcessTurn();
}

AIAgent_t *GameAIGetOrCreateRaceAgent(int32_t raceId)
{
    return _gameAI.aiGetOrCreateRaceAgent != NULL ? _gameAI.aiGetOrCreateRaceAgent(raceId) : NULL;
}

void GameAIDestroyRaceAgent(int32_t raceId)
{
    if (_gameAI.aiDestroyRaceAgent != NULL)
        _gameAI.aiDestroyRaceAgent(raceId);
}

// Without an AI the answer is 0 and *build is left as the caller had it.
int32_t GameAIEconEvalChooseBuild(int16_t systemId, Build_t *build)
{
    return _gameAI.aiEconEvalChooseBuild != NULL ? _gameAI.aiEconEvalChooseBuild(systemId, build) : 0;
}

void GameAIChangeAttitude(int32_t raceId, int32_t otherRace, int32_t delta)
{
    if (_gameAI.aiChangeAttitude != NULL)
        _gameAI.aiChangeAttitude(raceId, otherRace, delta);
}

int32_t GameAISave(void)
{
    return _gameAI.aiSave != NULL ? _gameAI.aiSave() : 1;
}

int32_t GameAILoad(void)
{
    return _gameAI.aiLoad != NULL ? _gameAI.aiLoad() : 1;
}

int32_t GameAILoadCheck(void)
{
    return _gameAI.aiLoadCheck != NULL ? _gameAI.aiLoadCheck() : 1;
}

int32_t GameAIBuildReqDBLoad(const char *fileName)
{
    return _gameAI.buildReqDBLoad != NULL ? _gameAI.buildReqDBLoad(fileName) : 0;
}

void GameAIBuildReqDBFree(void)
{
    if (_gameAI.buildReqDBFree != NULL)
        _gameAI.buildReqDBFree();
}

// The fallbacks chain: with no table this gives NULL, GameAIAgentGetId turns that into -1, and
// GameAIAgentGetAttitudeLevel answers 0 for it, so callers need no test of their own.
AIAgent_t *GameAIAgentGetByRace(int32_t raceId)
{
    return _gameAI.aiAgentGetByRace != NULL ? _gameAI.aiAgentGetByRace(raceId) : NULL;
}

int16_t GameAIAgentGetId(const AIAgent_t *agent)
{
    return _gameAI.aiAgentGetId != NULL ? _gameAI.aiAgentGetId(agent) : (int16_t)-1;
}

int32_t GameAIAgentGetAttitudeLevel(int16_t agentId, int32_t raceId)
{
    return _gameAI.aiAgentGetAttitudeLevel != NULL ? _gameAI.aiAgentGetAttitudeLevel(agentId, raceId) : 0;
}

int32_t GameAIAgentGetStance(const AIAgent_t *agent, int32_t raceId)
{
    return _gameAI.aiAgentGetStance != NULL ? _gameAI.aiAgentGetStance(agent, raceId) : GAMEAI_STANCE_PEACE;
}

int16_t GameAIShipGetTask(int16_t shipId)
{
    return _gameAI.aiShipGetTask != NULL ? _gameAI.aiShipGetTask(shipId) : (int16_t)-1;
}

// The fallback is 3 on the 0-4 scale, not 0, so a missing AI does not read as a lack of interest.
int32_t GameAIBattleEvaluateTask(int32_t ownerRace, int16_t taskId, const Sector_t *sector)
{
    if (_gameAI.aiBattleEvaluateTask == NULL)
        return GAMEAI_BATTLE_INTEREST_NONE;
    return _gameAI.aiBattleEvaluateTask(ownerRace, taskId, sector);
}
