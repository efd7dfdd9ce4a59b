// The draw-steering state kept in the tail of the block "SeedInfo".
#include "source/archive/seedtail.h"

#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osbytes.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/monster.h"

// Moves the state that steers the monster and random-event draws between the game modules and the
// tail of the generator's saved block. On saving, SeedInfoWrite collects the values, encodes them
// into the tail of a copy of the generator state and writes the whole as one block. On loading,
// SeedInfoRead checks everything before it restores the generator, and hands the decoded tail to
// its caller. The game modules get those values only through SeedTailApply, which SeedInfoRead
// does not call.
#define _SEED_TAIL_MAX_COUNTDOWN 1000

void SeedTailCollect(SeedTail_t *out)
{
    MonsterDrawState_t monster;
    MonsterGetDrawState(&monster);
    GameStatDrawState_t stat;
    GameStatGetDrawState(&stat);
    out->monsterCountdown = IncidentGetMonsterCountdown();
    out->lastMonsterTurn = monster.lastSentTurn;
    out->monsterSent = stat.monsterSent;
    out->dominationAnswer = stat.dominationAnswer;
    out->allianceAnswer = stat.allianceAnswer;
    out->blightSerial = monster.blightSerial;
    out->droneCounter = monster.droneCounter;
}

void SeedTailFresh(SeedTail_t *out)
{
    // Zero is the fresh value of the remaining fields: no monster sent and both answers 0.
    std::memset(out, 0, sizeof(*out));
    out->monsterCountdown = INCIDENT_MONSTER_COUNTDOWN;
    out->blightSerial = MONSTER_BLIGHT_SERIAL_START;
    out->droneCounter = MONSTER_DRONE_COUNTER_START;
}

void SeedTailApply(const SeedTail_t *tail)
{
    IncidentSetMonsterCountdown(tail->monsterCountdown);
    MonsterDrawState_t monster;
    monster.lastSentTurn = tail->lastMonsterTurn;
    monster.blightSerial = tail->blightSerial;
    monster.droneCounter = tail->droneCounter;
    MonsterSetDrawState(&monster);
    GameStatDrawState_t stat;
    stat.monsterSent = tail->monsterSent;
    stat.dominationAnswer = tail->dominationAnswer;
    stat.allianceAnswer = tail->allianceAnswer;
    GameStatSetDrawState(&stat);
}

void SeedTailEncode(const SeedTail_t *tail, uint8_t out[RANDOM_SEED_TAIL_SIZE])
{
    // The eight words below fill bytes 0 to 31; clearing first keeps stack garbage out of the rest
    // of the tail.
    std::memset(out, 0, RANDOM_SEED_TAIL_SIZE);
    LeWrite32(out + 0, SEED_TAIL_MARK);
    LeWrite32(out + 4, (uint32_t)tail->monsterCountdown);
    LeWrite32(out + 8, (uint32_t)tail->lastMonsterTurn);
    LeWrite32(out + 12, (uint32_t)tail->monsterSent);
    LeWrite32(out + 16, (uint32_t)tail->dominationAnswer);
    LeWrite32(out + 20, (uint32_t)tail->allianceAnswer);
    LeWrite32(out + 24, (uint32_t)tail->blightSerial);
    LeWrite32(out + 28, (uint32_t)tail->droneCounter);
}

static int32_t _SeedTailAnswer(int32_t answer) { return answer >= 0 && answer <= 2; }

int32_t SeedTailDecode(const uint8_t in[RANDOM_SEED_TAIL_SIZE], SeedTail_t *out)
{
    SeedTail_t tail;
    // Without the mark the other words are not even looked at, so their contents cannot make the
    // block count as damaged.
    if (LeRead32(in) != SEED_TAIL_MARK) {
        SeedTailFresh(out);
        return 1;
    }
    tail.monsterCountdown = LeReadI32(in + 4);
    tail.lastMonsterTurn = LeReadI32(in + 8);
    tail.monsterSent = LeReadI32(in + 12);
    tail.dominationAnswer = LeReadI32(in + 16);
    tail.allianceAnswer = LeReadI32(in + 20);
    tail.blightSerial = LeReadI32(in + 24);
    tail.droneCounter = LeReadI32(in + 28);
    // Each value must be one the game can hold: a countdown of 1000 passes and 1001 fails, an
    // answer of 2 passes and 3 fails. The values sit in a local until then, so a failure leaves
    // *out as it was.
    if (tail.monsterCountdown < 0 || tail.monsterCountdown > _SEED_TAIL_MAX_COUNTDOWN || tail.lastMonsterTurn < 0 ||
        (tail.monsterSent != 0 && tail.monsterSent != 1) || !_SeedTailAnswer(tail.dominationAnswer) ||
        !_SeedTailAnswer(tail.allianceAnswer) || tail.blightSerial < MONSTER_BLIGHT_SERIAL_START ||
        tail.droneCounter < MONSTER_DRONE_COUNTER_START)
        return 0;
    *out = tail;
    return 1;
}

int32_t SeedInfoWrite(void)
{
    SeedInfo_t state;
    RandomCopyState(&state);
    SeedTail_t tail;
    SeedTailCollect(&tail);
    // This replaces whatever tail came along with the copied generator state, and so must follow
    // RandomCopyState.
    SeedTailEncode(&tail, state.tail);
    uint8_t image[RANDOM_STATE_SIZE];
    FieldTableEncode(&GSeedInfoTable, &state, image);
    return ArcWriteBlock(image, RANDOM_STATE_BLOCK, RANDOM_STATE_SIZE) >= 0;
}

int32_t SeedInfoRead(SeedTail_t *tail)
{
    SeedInfo_t stored;
    if (!RandomReadStateBlock(&stored))
        return 0;
    SeedTail_t decoded;
    // Decoded before the generator is touched: a damaged tail must fail while the running state is
    // still whole.
    if (!SeedTailDecode(stored.tail, &decoded))
        return 0;
    std::memset(stored.tail, 0, sizeof(stored.tail));
    if (!RandomRestoreState(&stored))
        return 0;
    RandomEmptyDrawLogs();
    *tail = decoded;
    return 1;
}
