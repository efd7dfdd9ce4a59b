// The AI's map kinds that the agents make for their own valuations.
#include "source/ai/aimap.h"

#include "source/ai/aiagent.h"

static void _AIMapComputeEmpty(AIMap_t *map) { GridMapFill(map->grid, 0.0); }

AIMap_t *AIMapCreateDensity(AIAgent_t *agent)
{
    // A map record of the agent's race, made as the range maps are, then
    // given its own kind and computation.
    AIMap_t *map = AIMapCreateRange(agent != NULL ? (int32_t)agent->raceId : -1);
    if (map == NULL)
        return NULL;
    map->kind = AI_MAP_DENSITY;
    map->owner = agent;
    map->compute = _AIMapComputeEmpty;
    return map;
}
