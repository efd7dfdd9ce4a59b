// The empire agent's event handlers of the military results: invasions,
// conquests, liberations, battles, trespass, encroachment on its sphere of
// influence and raids.
#include <cstring>

#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempevt.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// The reasons of the reactions read here.
#define _AI_EVT_REASON_INVADED 0x2F00
// The handlers pair 0x4100, 0x4500 and 0x4900 with the approval topic, and 0x3000 with the
// complaint topic. The topic is passed to AIEmpEvtReact as its own argument, so a changed reason
// does not change the tone by itself.
#define _AI_EVT_REASON_INVADED_ENEMY 0x4100
#define _AI_EVT_REASON_INVADED_FRIEND 0x3000
#define _AI_EVT_REASON_CONQUERED_MINOR 0x3C00
#define _AI_EVT_REASON_CONQUERED_FRIEND 0x3B00
#define _AI_EVT_REASON_CONQUERED_ENEMY 0x4900
#define _AI_EVT_REASON_LIBERATED 0x4500
#define _AI_EVT_REASON_DEFEATED 0x3500
// Same value as the reason for conquering an enemy. Both go out as approvals, so the reason alone
// does not tell a won battle from a conquest; the beaten friend below shares its value with the
// conquered friend in the same way.
#define _AI_EVT_REASON_BEAT_ENEMY 0x4900
#define _AI_EVT_REASON_BEAT_FRIEND 0x3B00
#define _AI_EVT_REASON_TRESPASS 0x3E00
#define _AI_EVT_REASON_ENCROACHED 0x6B00
#define _AI_EVT_REASON_RAIDED 0x2B00
#define _AI_EVT_REASON_RAIDED_FRIEND 0x2C00
#define _AI_EVT_REASON_RAIDED_ENEMY 0x3F00

// Points of attitude passed straight to the increase and decrease calls, with no memory weight
// applied. A direct invasion costs 100, while the same act against a third party moves the
// attitude by 40.
#define _AI_EVT_INVADED_ATTITUDE 100
#define _AI_EVT_THIRD_ATTITUDE 40
#define _AI_EVT_MINOR_TRUST 50
#define _AI_EVT_MINOR_ATTITUDE 50
#define _AI_EVT_CONQUERED_ATTITUDE 100
#define _AI_EVT_CONQUERED_FRIEND_ATTITUDE 80
#define _AI_EVT_LIBERATED_ATTITUDE 100
#define _AI_EVT_FRIEND_LEVEL 5       // invasions: a level above it
// Compared inclusively, unlike the level above: a conquest or raid complaint starts at level 6,
// and so does an invasion complaint, which tests for more than 5.
#define _AI_EVT_CLOSE_LEVEL 6        // conquests and raids: this level or more
// Together with the next value this leaves a neutral band in battles: levels 3 and 4 are neither
// liked nor disliked, 5 and up count as liked, 2 and below as disliked.
#define _AI_EVT_LIKED_LEVEL 4        // battles: a level above it
#define _AI_EVT_DISLIKED_LEVEL 3     // battles: a level below it
// Both values are race ids, compared with the agent's own race to pick the empire that reacts in
// its own way to the fate of minor races.
#define _AI_EVT_MERCIFUL_EMPIRE 1
#define _AI_EVT_STERN_EMPIRE 0

// Battles: the attitude bases of a defeat, with and without lost units, in
// the agent's territory and outside it, and the goodwill lost.
#define _AI_EVT_DEFEAT_HOME_LOST 60
#define _AI_EVT_DEFEAT_HOME 20
#define _AI_EVT_DEFEAT_AWAY_LOST 40
// With a base of 0 the weight has no effect, so a defeat abroad without losses costs no attitude.
// The memory and the goodwill are still changed.
#define _AI_EVT_DEFEAT_AWAY 0
#define _AI_EVT_DEFEAT_GOODWILL_LOST 2
#define _AI_EVT_DEFEAT_GOODWILL 1
#define _AI_EVT_BATTLE_DESTROYED 30
#define _AI_EVT_BATTLE_DEFEATED 15
// The battle's four race masks in the payload's name: survivors, lost,
// destroyed, retreated (two words each).
#define _AI_EVT_BATTLE_DESTROYED_OFFSET 16

// Trespass: the scan strengths from which a task force is seen, the
// mission that needs the higher one, and the attitude base.
#define _AI_EVT_TRESPASS_SCAN 5
#define _AI_EVT_TRESPASS_SCAN_MISSION 30
#define _AI_EVT_TRESPASS_MISSION 1
// A floating value, so that it is multiplied by the memory weight first and cut to whole points
// afterwards.
#define _AI_EVT_TRESPASS_ATTITUDE 10.0
// Trespass and encroachment speak again after this many quiet turns.
#define _AI_EVT_QUIET_TURNS 10

// Whole points, taken as they are; the strong value below is scaled by the memory weight instead.
#define _AI_EVT_ENCROACH_WEAK 20
#define _AI_EVT_ENCROACH_STRONG 60.0
#define _AI_EVT_RAID_ATTITUDE 25.0
#define _AI_EVT_RAID_GOODWILL 2

static int32_t _AIEvtTurn(void) { return GCurrentGame.turn; }
// Minor races occupy the ids from MAX_EMPIRES up to but not including RACE_MAX, so a negative id
// or an empire's id fails the test.
static int32_t _AIEvtIsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }
static int32_t _AIEvtOwn(const AIAgent_t *agent, int32_t race) { return race == (int32_t)agent->raceId; }
// Attitudes are looked up by the agent's id, whereas the war test below takes its race id. Keep
// the two apart when adding calls.
static int32_t _AIEvtLevel(const AIAgent_t *agent, int32_t race) { return AIAgentGetAttitudeLevel(agent->id, race); }
static int32_t _AIEvtAgentAtWar(const AIAgent_t *agent, int32_t race) { return AIEmpEvtAtWar(agent->raceId, race); }
static const MilitaryResult_t *_AIEvtData(const Result_t *result)
{
    // The size is checked before the payload is read as a military result. A shorter one gives
    // NULL, which the handlers must test before touching any field.
    return result->size >= sizeof(MilitaryResult_t) ? MilitaryResultData(result) : NULL;
}

// ---------------------------------------------------------------------------
// Invasions, conquests and liberations

void AIEmpEvtInvaded(AIAgent_t *agent, int32_t attacker)
{
    // An attacker the agent holds no relation with leaves no trace: no attitude, memory or
    // message.
    if (AIAgentGetRelation(agent, attacker) == NULL)
        return;
    AIAgentDecreaseAttitude(agent->id, attacker, _AI_EVT_INVADED_ATTITUDE);
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_INVADED, attacker, 0.0, 1);
    // War silences the complaint only; the attitude loss and the memory above have already been
    // applied.
    if (!_AIEvtAgentAtWar(agent, attacker))
        AIEmpEvtReact(agent, attacker, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_INVADED, AI_EVT_NAMES_NONE, 1);
}

void AIEmpEvtOthersInvasion(AIAgent_t *agent, int32_t attacker, int32_t owner)
{
    if (!AIEmpEvtHasMet(agent, attacker) || !AIEmpEvtHasMet(agent, owner))
        return;
    // For this empire an attack on a minor race costs the attacker trust and nothing else. The
    // early return keeps the attitude rules below from also running.
    if (_AIEvtOwn(agent, _AI_EVT_MERCIFUL_EMPIRE) && _AIEvtIsMinor(owner)) {
        AIAgentDecreaseTrust(agent->id, attacker, _AI_EVT_MINOR_TRUST);
        return;
    }
    // Approval needs both halves: the attacker must not be in hostile stance and the owner must
    // be. Hostility towards both, or towards neither, gives no credit.
    if (!AIEmpEvtHostileStance(agent, attacker) && AIEmpEvtHostileStance(agent, owner)) {
        AIAgentIncreaseAttitude(agent->id, attacker, _AI_EVT_THIRD_ATTITUDE);
        AIEmpEvtReact(agent, attacker, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_INVADED_ENEMY, owner, 1);
    }
    // A test of its own rather than an else, so it is made whatever the outcome above. An owner at
    // level 5 is not enough, one at level 6 is.
    if (_AIEvtLevel(agent, owner) > _AI_EVT_FRIEND_LEVEL) {
        AIAgentDecreaseAttitude(agent->id, attacker, _AI_EVT_THIRD_ATTITUDE);
        if (!_AIEvtAgentAtWar(agent, attacker))
            AIEmpEvtReact(agent, attacker, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_INVADED_FRIEND, owner, 1);
    }
}

static void _AIEvtInvasion(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    const int32_t attacker = result->race;
    // The attacker must be an empire other than the agent's, but the attacked race may also be a
    // minor one, which the third-party rules treat separately.
    if (data == NULL || !AIEmpEvtIsEmpire(attacker) || _AIEvtOwn(agent, attacker) || !AIEmpEvtIsRace(data->otherRace))
        return;
    if (_AIEvtOwn(agent, data->otherRace))
        AIEmpEvtInvaded(agent, attacker);
    else
        AIEmpEvtOthersInvasion(agent, attacker, data->otherRace);
}

void AIEmpEvtProcessInvasions(AIAgent_t *agent)
{
    // The shifted detail selects which military results reach the callback. The cast makes the
    // shift unsigned, so a detail that reaches the top bit does not overflow a signed integer.
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_SYSTEM_ATTACKED << RESULT_DETAIL_SHIFT,
                          _AIEvtInvasion);
}

void AIEmpEvtOthersConquest(AIAgent_t *agent, int32_t conqueror, int32_t victim)
{
    if (!AIEmpEvtHasMet(agent, conqueror) || !AIEmpEvtHasMet(agent, victim))
        return;
    // Harsher than for an invasion: the conqueror of a minor race loses attitude as well as trust,
    // and the complaint is sent without asking whether the agent is at war with it.
    if (_AIEvtOwn(agent, _AI_EVT_MERCIFUL_EMPIRE) && _AIEvtIsMinor(victim)) {
        AIAgentDecreaseTrust(agent->id, conqueror, _AI_EVT_MINOR_TRUST);
        AIAgentDecreaseAttitude(agent->id, conqueror, _AI_EVT_MINOR_ATTITUDE);
        AIEmpEvtReact(agent, conqueror, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_CONQUERED_MINOR, victim, 1);
        return;
    }
    // This is the exact opposite of the approval case, so that case is what remains after the
    // block. Inside it the conqueror loses attitude only when the victim stands at level 6 or
    // more; otherwise the conquest is ignored.
    if (AIEmpEvtHostileStance(agent, conqueror) || !AIEmpEvtHostileStance(agent, victim)) {
        if (_AIEvtLevel(agent, victim) < _AI_EVT_CLOSE_LEVEL)
            return;
        AIAgentDecreaseAttitude(agent->id, conqueror, _AI_EVT_CONQUERED_FRIEND_ATTITUDE);
        if (!_AIEvtAgentAtWar(agent, conqueror))
            AIEmpEvtReact(agent, conqueror, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_CONQUERED_FRIEND, victim, 1);
        return;
    }
    // Reached only when the conqueror is not in hostile stance and the victim is.
    AIAgentIncreaseAttitude(agent->id, conqueror, _AI_EVT_THIRD_ATTITUDE);
    AIEmpEvtReact(agent, conqueror, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_CONQUERED_ENEMY, victim, 1);
}

static void _AIEvtConquest(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    // The fallback of -1 lets the victim be initialised without reading through a null payload;
    // the test below then returns on the missing payload first.
    const int32_t conqueror = result->race, victim = data != NULL ? data->otherRace : -1;
    // Any race may be the conqueror here, minor ones included, while an invasion counts only when
    // an empire makes it.
    if (data == NULL || !AIEmpEvtIsRace(conqueror) || _AIEvtOwn(agent, conqueror) || !AIEmpEvtIsRace(victim) ||
        victim == conqueror)
        return;
    if (_AIEvtOwn(agent, victim)) {
        if (AIAgentGetRelation(agent, conqueror) == NULL)
            return;
        // A conquest of the agent's own system lowers the attitude and is remembered, but sends no
        // message, unlike an invasion.
        AIAgentDecreaseAttitude(agent->id, conqueror, _AI_EVT_CONQUERED_ATTITUDE);
        AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_CONQUERED, conqueror, 0.0, 1);
    } else
        AIEmpEvtOthersConquest(agent, conqueror, victim);
}

void AIEmpEvtProcessConquests(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_SYSTEM_CONQUERED << RESULT_DETAIL_SHIFT,
                          _AIEvtConquest);
}

void AIEmpEvtLiberatedOurSystem(AIAgent_t *agent, int32_t liberator)
{
    // The pointer is kept because the grudge is changed in the relation itself, not through an
    // agent call.
    AIRelation_t *relation = AIAgentGetRelation(agent, liberator);
    if (relation == NULL)
        return;
    AIAgentAddGoodwill(agent, liberator);
    AIAgentIncreaseAttitude(agent->id, liberator, _AI_EVT_LIBERATED_ATTITUDE);
    // One liberation takes away one grudge and the count stops at 0, so a grudge of 3 becomes 2
    // and a grudge of 0 stays.
    if (relation->grudge > 0)
        relation->grudge--;
    AIEmpEvtReact(agent, liberator, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_LIBERATED, AI_EVT_NAMES_NONE, 0);
}

void AIEmpEvtOthersLiberation(AIAgent_t *agent, int32_t liberator, int32_t owner)
{
    // Only a minor race's liberation matters to third parties; a freed system held by another
    // empire changes nothing.
    if (!AIEmpEvtHasMet(agent, liberator) || !AIEmpEvtHasMet(agent, owner) || !_AIEvtIsMinor(owner))
        return;
    // Two races react, with equal amounts and opposite signs: race 1 rewards the liberator by 50
    // trust and 50 attitude, race 0 takes the same away. The others stay indifferent.
    if (_AIEvtOwn(agent, _AI_EVT_MERCIFUL_EMPIRE)) {
        AIAgentIncreaseTrust(agent->id, liberator, _AI_EVT_MINOR_TRUST);
        AIAgentIncreaseAttitude(agent->id, liberator, _AI_EVT_MINOR_ATTITUDE);
    } else if (_AIEvtOwn(agent, _AI_EVT_STERN_EMPIRE)) {
        AIAgentDecreaseTrust(agent->id, liberator, _AI_EVT_MINOR_TRUST);
        AIAgentDecreaseAttitude(agent->id, liberator, _AI_EVT_MINOR_ATTITUDE);
    }
}

// The owner of a liberated system is the race that holds it now.
static void _AIEvtLiberation(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    const int32_t liberator = result->race;
    if (data == NULL || !AIEmpEvtIsRace(liberator) || _AIEvtOwn(agent, liberator))
        return;
    const int32_t owner = AIEmpEvtSystemHolder(data->systemId);
    // The holder is looked up while the result is handled, so it can turn out to be no race at
    // all, or the liberator itself. Neither leaves anyone to have been freed.
    if (!AIEmpEvtIsRace(owner) || owner == liberator)
        return;
    if (_AIEvtOwn(agent, owner)) {
        // A minor race that frees one of the agent's systems earns nothing, since only empires get
        // goodwill here.
        if (AIEmpEvtIsEmpire(liberator))
            AIEmpEvtLiberatedOurSystem(agent, liberator);
    } else
        AIEmpEvtOthersLiberation(agent, liberator, owner);
}

void AIEmpEvtProcessLiberations(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_SYSTEM_LIBERATED << RESULT_DETAIL_SHIFT,
                          _AIEvtLiberation);
}

// ---------------------------------------------------------------------------
// Battles

void AIEmpEvtDefeatedBy(AIAgent_t *agent, int32_t victor, SectorPos_t sector, int32_t lostUnits)
{
    // A defeat by a race the agent is at war with, or by a friendly one, is skipped entirely: not
    // even the memory or the goodwill changes.
    if (AIAgentGetRelation(agent, victor) == NULL || _AIEvtAgentAtWar(agent, victor) ||
        AIDipEvalIsFriendly(agent->raceId, victor))
        return;
    const Sector_t *at = AIEmpEvtSectorAt(sector);
    // The territory mask has one bit per race. A position without a sector counts as outside the
    // territory and so takes the milder bases.
    const int32_t home = at != NULL && ((at->territoryMask >> agent->raceId) & 1u) != 0;
    const int32_t base = home ? (lostUnits ? _AI_EVT_DEFEAT_HOME_LOST : _AI_EVT_DEFEAT_HOME)
                              : (lostUnits ? _AI_EVT_DEFEAT_AWAY_LOST : _AI_EVT_DEFEAT_AWAY);
    // Read before this defeat is recorded below, so the penalty is scaled by what was remembered
    // beforehand. Moving the record up would let a defeat weigh on itself.
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_DEFEATED, victor);
    // The cast drops the fraction: a loss of units at home with a weight of 1.25 costs 75, and a
    // home defeat without losses at 1.33 costs 26, not 26.6.
    AIAgentDecreaseAttitude(agent->id, victor, (int32_t)(base * weight));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_DEFEATED, victor, 1.0, 1);
    AIAgentLowerGoodwill(agent, victor, lostUnits ? _AI_EVT_DEFEAT_GOODWILL_LOST : _AI_EVT_DEFEAT_GOODWILL);
    if (lostUnits && AIEmpEvtHasMet(agent, victor))
        AIEmpEvtReact(agent, victor, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_DEFEATED, AI_EVT_NAMES_NONE, 1);
}

// A met empire other than the agent's in the set.
static int32_t _AIEvtMetEmpireIn(const AIAgent_t *agent, const RaceSet *set, int32_t race)
{
    return AIEmpEvtIsEmpire(race) && RaceSetHas(set, race) && AIEmpEvtHasMet(agent, race);
}

void AIEmpEvtOthersBattle(AIAgent_t *agent, const RaceSet *victors, const RaceSet *defeated, const RaceSet *destroyed)
{
    // A disliked loser beaten by a liked victor.
    for (int32_t d = 0; d < MAX_EMPIRES; d++) {
        // A loser is passed over only if it is at level 3 or above and not in hostile stance.
        // Either a low level or a hostile stance is therefore enough to make it disliked.
        if (!_AIEvtMetEmpireIn(agent, defeated, d) ||
            (_AIEvtLevel(agent, d) >= _AI_EVT_DISLIKED_LEVEL && !AIEmpEvtHostileStance(agent, d)))
            continue;
        // Taken per loser, as one battle may destroy the units of one defeated race and not those
        // of another.
        const int32_t lost = RaceSetHas(destroyed, d);
        for (int32_t c = 0; c < MAX_EMPIRES; c++) {
            // A race can appear in both sets, so it must not be rewarded for beating itself. The
            // victor has to pass both tests: level 3 or more, and no hostile stance.
            if (c == d || !_AIEvtMetEmpireIn(agent, victors, c) ||
                _AIEvtLevel(agent, c) < _AI_EVT_DISLIKED_LEVEL || AIEmpEvtHostileStance(agent, c))
                continue;
            // Applied once per disliked loser. With one loser destroyed and a second merely
            // defeated, a victor is put forward for 30 and then 15, each through the capped call.
            AIEmpireRaiseAttitudeCapped(agent, c, lost ? _AI_EVT_BATTLE_DESTROYED : _AI_EVT_BATTLE_DEFEATED);
            // The war asked about is the one between victor and loser: approval is sent only when
            // those two are not at war. The complaint in the second half asks about the agent's
            // own war with the victor.
            if (lost && !AIEmpEvtAtWar(c, d))
                AIEmpEvtReact(agent, c, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_BEAT_ENEMY, d, 1);
        }
    }
    // A liked loser beaten by a disliked victor.
    for (int32_t j = 0; j < MAX_EMPIRES; j++) {
        // A trusted partner counts as liked at whatever level; others need more than 4, so level 4
        // is skipped and level 5 passes.
        if (!_AIEvtMetEmpireIn(agent, defeated, j) ||
            (!AIDipEvalIsTrustedPartner(agent, j) && _AIEvtLevel(agent, j) <= _AI_EVT_LIKED_LEVEL))
            continue;
        const int32_t lost = RaceSetHas(destroyed, j);
        for (int32_t p = 0; p < MAX_EMPIRES; p++) {
            // The mirror of the first half: here a hostile stance or a level below 3 qualifies the
            // victor, where either of them ruled it out there.
            if (p == j || !_AIEvtMetEmpireIn(agent, victors, p) ||
                (!AIEmpEvtHostileStance(agent, p) && _AIEvtLevel(agent, p) >= _AI_EVT_DISLIKED_LEVEL))
                continue;
            AIAgentDecreaseAttitude(agent->id, p, lost ? _AI_EVT_BATTLE_DESTROYED : _AI_EVT_BATTLE_DEFEATED);
            if (lost && !_AIEvtAgentAtWar(agent, p))
                AIEmpEvtReact(agent, p, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_BEAT_FRIEND, j, 1);
        }
    }
}

static void _AIEvtBattle(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    if (data == NULL)
        return;
    // The first side holds the victors and the second the defeated; swapping them would turn
    // praise into blame.
    const RaceSet victors = data->battleSides[0], defeated = data->battleSides[1];
    RaceSet destroyed;
    const uint8_t *name = (const uint8_t *)data->name;
    // The name field carries the masks as raw bytes. Each takes 8, so survivors start at 0, lost
    // at 8 and destroyed at 16. Reading them as little-endian words gives the same set on any
    // host.
    destroyed.words[0] = LeRead32(name + _AI_EVT_BATTLE_DESTROYED_OFFSET);
    destroyed.words[1] = LeRead32(name + _AI_EVT_BATTLE_DESTROYED_OFFSET + 4);
    // When the agent's race is among the defeated, every other empire among the victors is charged
    // separately. Units count as lost only if the agent's race is also in the destroyed set.
    if (RaceSetHas(&defeated, agent->raceId))
        for (int32_t i = 0; i < MAX_EMPIRES; i++)
            if (!_AIEvtOwn(agent, i) && RaceSetHas(&victors, i))
                AIEmpEvtDefeatedBy(agent, i, data->sectorPos, RaceSetHas(&destroyed, agent->raceId));
    // Also runs when the agent took part itself, so a victor may be judged both for beating the
    // agent and for beating others in the same battle.
    AIEmpEvtOthersBattle(agent, &victors, &defeated, &destroyed);
}

void AIEmpEvtProcessBattles(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_BATTLE << RESULT_DETAIL_SHIFT, _AIEvtBattle);
}

// ---------------------------------------------------------------------------
// Trespass

void AIEmpEvtTrespass(AIAgent_t *agent, int32_t intruder)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, intruder);
    // An intruder that is itself run by an agent is ignored, as are one at war with this agent and
    // a friendly one.
    if (relation == NULL || AIAgentGetByRace(intruder) != NULL || _AIEvtAgentAtWar(agent, intruder) ||
        AIDipEvalIsFriendly(agent->raceId, intruder))
        return;
    // For trespass this slot serves as a turn stamp, with 0.0 meaning that no trespass has been
    // noted yet.
    double *last = &relation->memoryAmounts[AI_EVT_MEMORY_TRESPASS];
    if (*last == 0.0) {
        *last = (double)_AIEvtTurn();
        // The first trespass is only noted: no attitude is lost and nothing is said until the
        // intruder is found again.
        return;
    }
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_TRESPASS, intruder);
    AIAgentDecreaseAttitude(agent->id, intruder, (int32_t)(weight * _AI_EVT_TRESPASS_ATTITUDE));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_TRESPASS, intruder, 1.0, 1);
    // The stamp is renewed after this test on each call that gets this far. An intruder present
    // every turn therefore keeps losing attitude but draws no new complaint until it has stayed
    // away long enough.
    if ((double)_AIEvtTurn() - *last >= _AI_EVT_QUIET_TURNS)
        AIEmpEvtReact(agent, intruder, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_TRESPASS, AI_EVT_NAMES_NONE, 0);
    *last = (double)_AIEvtTurn();
}

// A task force of another met empire standing where the agent sees it in
// its own territory, not exploring.
static int32_t _AIEvtIntrudes(const AIAgent_t *agent, const TaskForce_t *taskForce)
{
    const int32_t owner = taskForce->owner;
    if (!AIEmpEvtIsEmpire(owner) || _AIEvtOwn(agent, owner) || !AIEmpEvtHasMet(agent, owner) ||
        taskForce->taskForceId < 0)
        return 0;
    const Sector_t *sector = AIEmpEvtSectorAt(taskForce->sectorPos);
    // Only sectors in the agent's own territory count, read from the bit of its race in the mask.
    if (sector == NULL || ((sector->territoryMask >> agent->raceId) & 1u) == 0)
        return 0;
    const int32_t scan = sector->scanStrength[agent->raceId];
    // Mission 1 is harder to notice. At a scan strength of 12 a task force on it goes unseen,
    // while one on another mission, needing 5, is seen; from 30 both are.
    const int32_t needed =
        taskForce->mission == _AI_EVT_TRESPASS_MISSION ? _AI_EVT_TRESPASS_SCAN_MISSION : _AI_EVT_TRESPASS_SCAN;
    // The exploring test comes last and is made only for a task force the agent can see.
    return scan >= needed && !AIMilEvalTaskForceExploring(taskForce->taskForceId, 0);
}

void AIEmpEvtProcessTrespass(AIAgent_t *agent)
{
    // Reports and sightings are gathered in one set first, so a race found by both, or with
    // several task forces, is charged once. Calling the handler for each find would repeat the
    // penalty within a turn.
    RaceSet intruders;
    RaceSetClear(&intruders);
    GdlList_t *results =
        ResultsQuery(RESULTS_KEY(agent->raceId, MIL_RESULT_TERRITORY_ENTERED, RESULT_MILITARY, 0));
    for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL;
         result != NULL; result = (const Result_t *)GdlListGetNext(result)) {
        // The intruder is the payload's other race; the query key has already limited the results
        // to this agent's race.
        const MilitaryResult_t *data = _AIEvtData(result);
        if (data != NULL && AIEmpEvtIsEmpire(data->otherRace) && AIEmpEvtHasMet(agent, data->otherRace))
            RaceSetAdd(&intruders, data->otherRace);
    }
    // The payload pointers come from the queried list, so it is freed only after the loop. By then
    // only race ids are kept.
    ResultsFreeQuery(results);
    if (GTForceList != NULL)
        for (const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetFirst(GTForceList); taskForce != NULL;
             taskForce = (const TaskForce_t *)GHeapGetNext(GTForceList, taskForce))
            if (_AIEvtIntrudes(agent, taskForce))
                RaceSetAdd(&intruders, taskForce->owner);
    // Both sources add empires only, so stopping at MAX_EMPIRES misses nobody.
    for (int32_t race = 0; race < MAX_EMPIRES; race++)
        if (RaceSetHas(&intruders, race))
            AIEmpEvtTrespass(agent, race);
}

// ---------------------------------------------------------------------------
// Encroachment on the sphere of influence

void AIEmpEvtEncroachment(AIAgent_t *agent, int32_t race, int32_t strong)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, race);
    if (relation == NULL || _AIEvtAgentAtWar(agent, race) || AIDipEvalIsFriendly(agent->raceId, race))
        return;
    // Strong encroachment is scaled by the memory weight, which is read before this one is
    // recorded. The weak kind costs a flat 20 and is recorded with an amount of 0.0.
    if (strong) {
        const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_ENCROACHED, race);
        AIAgentDecreaseAttitude(agent->id, race, (int32_t)(weight * _AI_EVT_ENCROACH_STRONG));
        AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_ENCROACHED, race, 1.0, 1);
    } else {
        AIAgentDecreaseAttitude(agent->id, race, _AI_EVT_ENCROACH_WEAK);
        AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_ENCROACHED, race, 0.0, 1);
    }
    double *last = &relation->memoryAmounts[AI_EVT_MEMORY_ENCROACHED];
    // A slot still at 0.0 speaks at once, where a first trespass is only noted. After that the
    // stamp is renewed on every call, so repeated encroachment stays quiet while it still costs
    // attitude.
    if (*last == 0.0 || (double)_AIEvtTurn() - *last >= _AI_EVT_QUIET_TURNS)
        AIEmpEvtReact(agent, race, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_ENCROACHED, AI_EVT_NAMES_NONE, 0);
    *last = (double)_AIEvtTurn();
}

// The sector lies in the agent's sphere of influence.
static int32_t _AIEvtInSphere(const AIAgent_t *agent, const Sector_t *sector)
{
    // The influence owners come as a bit mask by race, so several races may share a sector. A
    // missing sector counts as outside, which lets callers pass on a failed lookup.
    return sector != NULL &&
           ((AIMilEvalInfluenceOwners(sector->sectorPos.row, sector->sectorPos.col) >> agent->raceId) & 1u) != 0;
}

// The home sector of a live minor race, NULL when none.
static const Sector_t *_AIEvtMinorHome(int32_t minor)
{
    // The race is checked before the alien lookup. A race that is not minor, or not alive, gives
    // no home and is thus treated as outside the sphere.
    const AlienInfo_t *alien = _AIEvtIsMinor(minor) ? AlienGetLive(minor) : NULL;
    return alien != NULL ? AIEmpEvtSectorOfSystem(alien->homeSystem) : NULL;
}

static void _AIEvtStarbaseBuilt(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    // The builder is the payload's actor, not the race on the result as with colonies and
    // terraforming.
    if (data == NULL || !AIEmpEvtHasMet(agent, data->actor))
        return;
    const StarBase_t *base = ShipStarbaseGet(data->starBaseId);
    // The place is taken from the starbase itself, so one that can no longer be found is ignored.
    if (base != NULL && _AIEvtInSphere(agent, AIEmpEvtSectorAt(base->sectorPos)))
        AIEmpEvtEncroachment(agent, data->actor, 1);
}

static void _AIEvtColonized(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    if (data != NULL && AIEmpEvtHasMet(agent, result->race) &&
        _AIEvtInSphere(agent, AIEmpEvtSectorOfSystem(data->systemId)))
        AIEmpEvtEncroachment(agent, result->race, 1);
}

static void _AIEvtTerraformed(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    // Same tests as for a new colony, but terraforming counts as weak encroachment: 20 points
    // instead of up to the weighted 60 base.
    if (data != NULL && AIEmpEvtHasMet(agent, result->race) &&
        _AIEvtInSphere(agent, AIEmpEvtSectorOfSystem(data->systemId)))
        AIEmpEvtEncroachment(agent, result->race, 0);
}

static void _AIEvtMinorTreaty(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The parties come in either order. If A is an empire it is taken and B must be the minor
    // race, otherwise the roles are swapped. A treaty between two empires or two minors fails the
    // test below.
    const int32_t empire = AIEmpEvtIsEmpire(treaty->partyA) ? treaty->partyA : treaty->partyB;
    const int32_t minor = empire == treaty->partyA ? treaty->partyB : treaty->partyA;
    if (!AIEmpEvtIsEmpire(empire) || !_AIEvtIsMinor(minor) || _AIEvtOwn(agent, empire) ||
        !AIEmpEvtHasMet(agent, empire) || !AIEmpEvtHasMet(agent, minor))
        return;
    const int32_t membership = treaty->type == TREATY_MEMBERSHIP;
    const AlienInfo_t *alien = AlienGetLive(minor);
    // Membership counts whatever the minor's status and is strong encroachment. Other treaties
    // count only while the minor is independent, and then as weak.
    if (alien == NULL || (!membership && alien->diplomacyStatus != ALIEN_STATUS_INDEPENDENT))
        return;
    if (_AIEvtInSphere(agent, _AIEvtMinorHome(minor)))
        AIEmpEvtEncroachment(agent, empire, membership);
}

static void _AIEvtMinorConquered(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    const int32_t conqueror = result->race;
    if (data == NULL || !AIEmpEvtIsRace(conqueror) || _AIEvtOwn(agent, conqueror) || !_AIEvtIsMinor(data->otherRace))
        return;
    // What is tested is the minor race's home sector, not the system that was conquered.
    if (_AIEvtInSphere(agent, _AIEvtMinorHome(data->otherRace)))
        AIEmpEvtEncroachment(agent, conqueror, 1);
}

void AIEmpEvtProcessEncroachments(AIAgent_t *agent)
{
    // Each event is charged on its own. Once the first has stamped the turn, further ones by the
    // same race still lower the attitude but add no complaint.
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_STARBASE_COMPLETED << RESULT_DETAIL_SHIFT,
                          _AIEvtStarbaseBuilt);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_COLONY_FOUNDED << RESULT_DETAIL_SHIFT,
                          _AIEvtColonized);
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_TERRAFORMED << RESULT_DETAIL_SHIFT,
                          _AIEvtTerraformed);
    AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_TREATY_ACCEPTED, _AIEvtMinorTreaty);
    // The conquest handler reads the same results, so taking a minor race's system can cost the
    // conqueror there and here as well.
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_SYSTEM_CONQUERED << RESULT_DETAIL_SHIFT,
                          _AIEvtMinorConquered);
}

// ---------------------------------------------------------------------------
// Raids

void AIEmpEvtRaided(AIAgent_t *agent, int32_t raider)
{
    if (AIAgentGetRelation(agent, raider) == NULL)
        return;
    // Taken before the raid is recorded, so earlier raids set the price of this one. A weight of
    // 1.5 gives 37.5, which is cut to 37.
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_RAIDED, raider);
    AIAgentDecreaseAttitude(agent->id, raider, (int32_t)(weight * _AI_EVT_RAID_ATTITUDE));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_RAIDED, raider, 1.0, 0);
    AIAgentLowerGoodwill(agent, raider, _AI_EVT_RAID_GOODWILL);
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_RAIDED, raider, 0.0, 1);
    if (!_AIEvtAgentAtWar(agent, raider))
        AIEmpEvtReact(agent, raider, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_RAIDED, AI_EVT_NAMES_NONE, 1);
}

void AIEmpEvtOthersRaid(AIAgent_t *agent, int32_t raider, int32_t owner)
{
    // Asks for a relation with both races, where the handlers of others' invasions and conquests
    // ask whether they have been met.
    if (AIAgentGetRelation(agent, raider) == NULL || AIAgentGetRelation(agent, owner) == NULL)
        return;
    // The same split as for conquests, but the raider of a close race loses 40 rather than 80.
    if (AIEmpEvtHostileStance(agent, raider) || !AIEmpEvtHostileStance(agent, owner)) {
        if (_AIEvtLevel(agent, owner) < _AI_EVT_CLOSE_LEVEL)
            return;
        AIAgentDecreaseAttitude(agent->id, raider, _AI_EVT_THIRD_ATTITUDE);
        if (!_AIEvtAgentAtWar(agent, raider))
            AIEmpEvtReact(agent, raider, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_RAIDED_FRIEND, owner, 1);
        return;
    }
    AIAgentIncreaseAttitude(agent->id, raider, _AI_EVT_THIRD_ATTITUDE);
    AIEmpEvtReact(agent, raider, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_RAIDED_ENEMY, owner, 1);
}

// A raid is told to the agent when its race is among the races told or its
// empire may see the result.
static void _AIEvtRaid(AIAgent_t *agent, const Result_t *result)
{
    const MilitaryResult_t *data = _AIEvtData(result);
    if (data == NULL)
        return;
    const int32_t raider = data->actor;
    const int32_t told =
        RaceSetHas(&data->raceSet, agent->raceId) || ((result->visibleMask >> agent->raceId) & 1u) != 0;
    if (!told || !AIEmpEvtIsEmpire(raider) || _AIEvtOwn(agent, raider))
        return;
    // The victim is whoever holds the system when the result is handled. A system without a
    // holder, or held by the raider, is dropped.
    const int32_t owner = AIEmpEvtSystemHolder(data->systemId);
    if (!AIEmpEvtIsRace(owner) || owner == raider)
        return;
    if (_AIEvtOwn(agent, owner)) {
        AIEmpEvtRaided(agent, raider);
        return;
    }
    // A raid on someone else matters only if the result's race is an empire and the system is
    // populated. Raids on the agent's own systems were dealt with above and skip both conditions.
    if (AIEmpEvtIsEmpire(result->race) && GalaxyGetSystem(data->systemId)->population > 0)
        AIEmpEvtOthersRaid(agent, raider, owner);
}

void AIEmpEvtProcessRaids(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_MILITARY, (uint32_t)MIL_RESULT_RAID << RESULT_DETAIL_SHIFT, _AIEvtRaid);
}
