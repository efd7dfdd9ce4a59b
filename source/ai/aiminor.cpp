// The minor-race agent: its creation, its turn and its prices of attitude.
#include "source/ai/aiminor.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aikind.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiunit.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/military/milresult.h"
#include "source/game/race.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// The kind data: the personality at byte 4, the explorer word at byte 8.
#define _AI_MINOR_PERSONALITY_OFFSET 4
#define _AI_MINOR_EXPLORER_OFFSET 8
// The first byte of the kind data as creation leaves it.
#define _AI_MINOR_DATA_MARK 255
#define _AI_MINOR_RESEARCH_FIELDS 7
#define _AI_MINOR_LEVEL_LOW 3
#define _AI_MINOR_LEVEL_HIGH 7
// Attitude points per 25 credits, and the empire that pays half.
#define _AI_MINOR_CREDITS_PER_POINT 25
#define _AI_MINOR_CHEAP_EMPIRE 1

// A word of the kind data (0 when the data is shorter).
static int32_t _AIMinorKindWord(const AIAgent_t *agent, uint32_t offset)
{
    if (agent == NULL || agent->data == NULL || agent->dataSize < offset + 4)
        return 0;
    int32_t word;
    std::memcpy(&word, (const uint8_t *)agent->data + offset, sizeof(word));
    return word;
}

int32_t AIMinorGetPersonality(const AIAgent_t *agent) { return _AIMinorKindWord(agent, _AI_MINOR_PERSONALITY_OFFSET); }

int32_t AIMinorCheckData(int32_t raceId, const uint8_t *data)
{
    (void)raceId;
    int32_t personality;
    std::memcpy(&personality, data + _AI_MINOR_PERSONALITY_OFFSET, sizeof(personality));
    return personality >= 0 && personality < AI_MINOR_PERSONALITIES;
}

int32_t AIMinorIsExplorer(const AIAgent_t *agent) { return _AIMinorKindWord(agent, _AI_MINOR_EXPLORER_OFFSET) != 0; }

// What both prices read of the race.
typedef struct _AIMinorFacts_t {
    int32_t level;   // average research level
    int32_t bound;   // a member of another empire
    int32_t worth;   // the home system's worth word
    int32_t personality;
} _AIMinorFacts_t;

static int32_t _AIMinorFacts(const AIAgent_t *agent, int32_t empireId, _AIMinorFacts_t *facts)
{
    if (agent == NULL || empireId < 0 || empireId >= MAX_EMPIRES)
        return 0;
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    if (alien == NULL)
        return 0;
    int32_t sum = 0;
    for (int32_t field = 0; field < _AI_MINOR_RESEARCH_FIELDS; field++)
        sum += EmpireGetResearchLevel(agent->raceId, field);
    facts->level = (int32_t)((double)sum * (1.0 / _AI_MINOR_RESEARCH_FIELDS));
    facts->bound = alien->diplomacyStatus == ALIEN_STATUS_MEMBER &&
                   alien->treatyState[empireId] != ALIEN_TREATY_MEMBERSHIP;
    const SolarSystem_t *home = alien->homeSystem >= 0 ? AISystemGet(alien->homeSystem) : NULL;
    facts->worth = home != NULL ? home->homeWorth : 0;
    facts->personality = AIMinorGetPersonality(agent);
    if (facts->personality < 0 || facts->personality >= AI_MINOR_PERSONALITIES) {
        GASSERT_MSG(0, "Invalid minor race personality encountered");
        return 0;
    }
    return 1;
}

// The research factor and the personality factor of a price (toPoints 0)
// or of a gift (toPoints 1).
static double _AIMinorLevelFactor(int32_t level, int32_t toPoints)
{
    if (level <= _AI_MINOR_LEVEL_LOW)
        return toPoints ? 1.25 : 0.8;
    if (level > _AI_MINOR_LEVEL_HIGH)
        return toPoints ? 0.75 : 1.33;
    return 1.0;
}

static double _AIMinorPersonalityFactor(int32_t personality, int32_t bound, int32_t toPoints)
{
    switch (personality) {
    case 0:
    case 1:
        if (toPoints)
            return bound ? 0.5 : 0.75;
        return bound ? 2.0 : 1.33;
    case 2:
        return bound ? 1.0 : (toPoints ? 1.25 : 0.8);
    case 3:
        return toPoints ? 1.25 : 0.8;
    default:
        return bound ? (toPoints ? 0.75 : 1.33) : 1.0;
    }
}

int32_t AIMinorPersonalityValue(AIAgent_t *agent, int32_t empireId, int32_t points)
{
    _AIMinorFacts_t facts;
    if (!_AIMinorFacts(agent, empireId, &facts))
        return 0;
    double v = (double)(_AI_MINOR_CREDITS_PER_POINT * points);
    if (empireId == _AI_MINOR_CHEAP_EMPIRE)
        v *= 0.5;
    v *= _AIMinorLevelFactor(facts.level, 0);
    v *= _AIMinorPersonalityFactor(facts.personality, facts.bound, 0);
    if (facts.bound)
        v += (double)facts.worth;
    return (int32_t)v;
}

int32_t AIMinorAmountWanted(AIAgent_t *agent, int32_t empireId, int32_t credits)
{
    _AIMinorFacts_t facts;
    if (!_AIMinorFacts(agent, empireId, &facts))
        return 0;
    if (facts.bound && credits < facts.worth)
        return 0;
    double v = (double)(credits / _AI_MINOR_CREDITS_PER_POINT);
    if (empireId == _AI_MINOR_CHEAP_EMPIRE)
        v *= 1.5;
    v *= _AIMinorLevelFactor(facts.level, 1);
    v *= _AIMinorPersonalityFactor(facts.personality, facts.bound, 1);
    return (int32_t)v;
}

// ---------------------------------------------------------------------------
// The agent

// 1 for a system of the minor race: one no empire holds that the race
// inhabits.
static int32_t _AIMinorOwnsSystem(const SolarSystem_t *system, int32_t race)
{
    return system->owner == SOLAR_OWNER_NONE && system->inhabitants == (uint16_t)race;
}

void AIMinorAddOwnedSystems(AIAgent_t *agent)
{
    if (agent == NULL || agent->kind != AI_KIND_MINOR || GGalaxy.systems == NULL)
        return;
    for (int16_t id = 0; id < (int16_t)GGalaxy.systemCount; id++)
        if (_AIMinorOwnsSystem(GalaxyGetSystem(id), agent->raceId) && AIUnitGetSystemUnit(id) == NULL &&
            AIUnitCreateSystemUnit(id) != NULL)
            AIAgentAddSystemUnit(agent->id, id);
}

void AIMinorDropLostSystems(AIAgent_t *agent)
{
    if (agent == NULL || agent->kind != AI_KIND_MINOR)
        return;
    AIIdSnapshot_t units = AIIdListSnapshot(agent->systemUnits);
    for (int32_t i = 0; i < units.count; i++) {
        const SolarSystem_t *system = AISystemGet(units.ids[i]);
        if (system != NULL && _AIMinorOwnsSystem(system, agent->raceId))
            continue;
        AISystemUnit_t *unit = AIUnitGetSystemUnit(units.ids[i]);
        AIAgentRemoveSystemUnit(agent->id, units.ids[i]);
        AIUnitDestroySystemUnit(unit);
    }
    AIIdSnapshotFree(&units);
}

void AIMinorAddNewShips(AIAgent_t *agent)
{
    if (agent != NULL && agent->kind == AI_KIND_MINOR)
        AIUnitAddNewShips(agent, agent->raceId, -1);
}

void AIMinorDropLostShips(AIAgent_t *agent)
{
    if (agent != NULL && agent->kind == AI_KIND_MINOR)
        AIUnitDropLostShips(agent, agent->raceId, MIL_RESULT_SHIP_LOST, -1);
}

// A truncated value of the weight table kept within 0 to most; a value
// outside is reported and the nearest bound taken.
static int32_t _AIMinorTableValue(const AIWeightTable_t *table, const char *row, const char *column, int32_t most)
{
    const double value = AIWeightTableGetValue(table, row, column);
    const int32_t whole = value >= 0.0 ? (value <= (double)most ? (int32_t)value : most + 1) : -1;
    if (whole >= 0 && whole <= most)
        return whole;
    std::fprintf(stderr, "%s: %s of %s is not within 0-%d; %d taken\n", AI_WEIGHT_MINOR_FILE, column, row,
                 (int)most, whole < 0 ? 0 : (int)most);
    return whole < 0 ? 0 : most;
}

// The race's personality, explorer word and first attitudes from
// "aiminor.wtf", its row named by the race's name; a missing row or column
// reads 0.
static void _AIMinorReadTable(AIAgent_t *agent)
{
    // Without an open archive (the bare model of some suites) there is no
    // table to open: every value reads 0.
    AIWeightTable_t *table = UnzipGetMemberCount() > 0 ? AIWeightTableOpen(AI_WEIGHT_MINOR_FILE) : NULL;
    const char *name = RaceName(agent->raceId);
    const char *row = name != NULL ? name : "";
    const int32_t personality =
        _AIMinorTableValue(table, row, AI_MINOR_PERSONALITY, AI_MINOR_PERSONALITIES - 1);
    const int32_t explorer = _AIMinorTableValue(table, row, AI_MINOR_EXPLORER, 1);
    std::memcpy((uint8_t *)agent->data + _AI_MINOR_PERSONALITY_OFFSET, &personality, sizeof(personality));
    std::memcpy((uint8_t *)agent->data + _AI_MINOR_EXPLORER_OFFSET, &explorer, sizeof(explorer));
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIRelation_t *relation = AIAgentGetRelation(agent, e);
        if (relation == NULL)
            continue;
        const int32_t level = _AIMinorTableValue(table, row, GAIMinorHostilityColumns[e], AI_ATTITUDE_LEVELS - 1);
        relation->attitude = relation->targetAttitude = (int16_t)AIAgentAttitudeMidpoint(level);
    }
    AIWeightTableClose(table);
}

AIAgent_t *AIMinorCreateAgent(int32_t raceId)
{
    void *data = MemoryAllocAI(AI_MINOR_DATA_SIZE);
    if (!GASSERT(data != NULL))
        return NULL;
    std::memset(data, 0, AI_MINOR_DATA_SIZE);
    *(uint8_t *)data = _AI_MINOR_DATA_MARK;
    AIAgent_t *agent = AIAgentCreate(raceId, AI_KIND_MINOR, AIAgentGetKindInfo(AI_KIND_MINOR)->slots, data,
                                     AI_MINOR_DATA_SIZE);
    if (agent == NULL) {
        MemoryFree(data);
        return NULL;
    }
    AIMinorAddOwnedSystems(agent);
    AIUnitAddOwnedShips(agent);
    GASSERT_MSG(AlienGetLive(raceId) != NULL, "alien!=NULL");
    _AIMinorReadTable(agent);
    return agent;
}

void AIMinorRunTurn(AIAgent_t *agent)
{
    // A system the race no longer holds (conquered, or joined to an empire)
    // gives its unit up, so that its new owner's agent can make its own.
    AIMinorDropLostSystems(agent);
    AIMinorAddOwnedSystems(agent);
    AIMinorAddNewShips(agent);
    AIMinorDropLostShips(agent);
    AIAgentDestroyFinishedTasks(agent->id);
    AIMinDipProcessTurn(agent);
    AIMinMilRunTurn(agent);
    AIAgentExecuteTasks(agent->id);
}

void AIMinorFreeData(AIAgent_t *agent)
{
    if (agent->data != NULL)
        MemoryFree(agent->data);
    agent->data = NULL;
}
