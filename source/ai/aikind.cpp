// The three agent kinds' table.
#include "source/ai/aikind.h"

#include "platform/os/osassert.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiminor.h"
#include "source/ai/aimonster.h"
#include "source/game/raceset.h"

// The slots are in the order of AIAgentKind_t, first the function that frees the kind data, then
// the one that runs a turn.
static const AIAgentKind_t _aiEmpireKind = {AIEmpireFreeData, AIEmpireRunTurn};
static const AIAgentKind_t _aiMinorKind = {AIMinorFreeData, AIMinorRunTurn};
static const AIAgentKind_t _aiMonsterKind = {AIMonsterFreeData, AIMonsterRunTurn};

// An entry's index is its kind number less AI_KIND_EMPIRE, so the rows must stay in the order of
// the kind numbers.
static const AIAgentKindInfo_t _aiKinds[3] = {
    {"empire", AI_EMPIRE_DATA_SIZE, &_aiEmpireKind, AIEmpireAfterLoad, NULL},
    {"minor race", AI_MINOR_DATA_SIZE, &_aiMinorKind, NULL, AIMinorCheckData},
    {"monster", AI_MONSTER_DATA_SIZE, &_aiMonsterKind, NULL, AIMonsterCheckData},
};

const AIAgentKindInfo_t *AIAgentGetKindInfo(int32_t kind)
{
    if (kind < AI_KIND_EMPIRE || kind > AI_KIND_MONSTER)
        return NULL;
    return &_aiKinds[kind - AI_KIND_EMPIRE];
}

int32_t AIAgentKindOfRace(int32_t raceId)
{
    // Negative ids fail both tests and come out as AI_KIND_MINOR, so a caller must rule out -1
    // itself.
    if (raceId >= 0 && raceId < MAX_EMPIRES)
        return AI_KIND_EMPIRE;
    if (raceId >= RACE_NONE)
        return AI_KIND_MONSTER;
    return AI_KIND_MINOR;
}
