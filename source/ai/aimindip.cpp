// The minor-race agent's diplomacy: the step, the threat test, the values
// of proposals, the answers, the race's own proposals and the upkeep of its
// relations. The event handlers are in aiminevt.cpp.
#include "source/ai/aimindip.h"

#include <vector>

#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiempevt.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiminor.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/mileval.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

// Every statement of a minor race, by saying.
static const AIMinDipKey_t _aiMinDipKeys[AI_MINDIP_SAYINGS] = {
    {0, 0x18, 0},         // opening
    {0, 0x20, 0x600},     // opening after a gift
    {2, 0x90, 0x4B00},    // friendship
    {2, 0x90, 0x5B00},    // affiliation
    {2, 0x90, 0x4D00},    // membership
    {2, 0x90, 0x6600},    // protect us (to the threatening empire)
    {2, 0x90, 0x4E00},    // protect us from %1
    {1, 0, 0},            // closing
    {2, 0x70, 0x1C00},    // declaration of war
    {3, 0x90, 0x4B00},    // answer: friendship
    {3, 0x90, 0x5B00},    // answer: affiliation
    {3, 0x90, 0x4D00},    // answer: membership
    {3, 0x98, 0x5100},    // answer: a bribe against %1
    {4, 0, 0x100},        // refusal while closed
    {2, 0x78, 0x5000},    // to the target of an accepted bribe
    {2, 0x90, 0x5300},    // appeal for help against %1
    {2, 0x90, 0x5200},    // defiance of an aggressor
    {5, 0x80, 0x5400},    // complaint to an invader or conqueror
    {5, 0x88, 0},         // thanks to a liberator
    {5, 0x88, 0x5800},    // to an empire at war with empire 0
    {5, 0x88, 0x5600},    // ... with empire 1
    {5, 0x88, 0x5900},    // ... with empire 2
    {5, 0x88, 0x5700},    // ... with empire 3
    {5, 0x88, 0x5A00},    // ... with empire 4
};

// Attitude drift steps by personality.
static const int32_t _aiMinDipDriftUp[AI_MINOR_PERSONALITIES] = {5, 3, 7, 5, 7};
// Both tables are indexed by personality: 1 gains 3 but loses 7 in a step, while 2 and 4 gain 7
// and lose 5.
static const int32_t _aiMinDipDriftDown[AI_MINOR_PERSONALITIES] = {5, 7, 5, 7, 5};

#define _AI_MINDIP_TRADER 2          // the personality that bends to a threat
#define _AI_MINDIP_TOUCHY 1          // the personality a refusal costs attitude
#define _AI_MINDIP_TOUCHY_ATTITUDE 25
#define _AI_MINDIP_THREAT_BONUS 100
#define _AI_MINDIP_CREDIT_FACTOR 1.25
#define _AI_MINDIP_GIFT_WINDOW 10
// An index into the relation's proposalTurns, not a turn number; the entry there holds the turn of
// the last gift.
#define _AI_MINDIP_GIFT_TURN 7
#define _AI_MINDIP_PROTECTOR_LEVEL 5
#define _AI_MINDIP_HATED_LEVEL 1
#define _AI_MINDIP_DECAYING_KINDS 11   // kinds 0-10 decay
#define _AI_MINDIP_DECAY 0.2
#define _AI_MINDIP_DRIFT_RANGE 500
#define _AI_MINDIP_DRIFT_CHANCE 4
#define _AI_MINDIP_THREAT_TURNS 1
// A bit position in memoryTouched, so the mask is 1 << 3.
#define _AI_MINDIP_MEMORY_INVADED 3
// Lies outside the empire ids, so comparing it with a real empire never matches.
#define _AI_MINDIP_NO_EMPIRE 255

static int32_t _Turn(void) { return GCurrentGame.turn; }

AIMinDipKey_t AIMinDipStatementKey(int32_t saying)
{
    if (saying < 0 || saying >= AI_MINDIP_SAYINGS)
        return AIMinDipKey_t{0, 0, 0};
    return _aiMinDipKeys[saying];
}

// An empire the race holds a relation with.
static AIRelation_t *_EmpireRelation(AIAgent_t *agent, int32_t empire)
{
    // The id is tested before the lookup because it may come from a received order. Callers take
    // NULL as "no such partner" and index per-empire arrays only after this test.
    return AIEmpEvtIsEmpire(empire) ? AIAgentGetRelation(agent, empire) : NULL;
}

// The part is passed separately from the saying, because an answer keeps the topic and reason of
// its key but replaces the part with the acceptance or refusal one.
static void _AppendSaying(AIAgent_t *agent, DiploOrder_t *data, int32_t recipient, int32_t saying, uint32_t part)
{
    const AIMinDipKey_t key = AIMinDipStatementKey(saying);
    AIEmpEvtAppendPart(agent, data, recipient, part, key.topic, key.reason);
}

// Leaves proposalsOut and statementTurns untouched, unlike _Propose, so a statement sent this way
// does not hold back later proposals through those bits.
void AIMinDipSay(AIAgent_t *agent, int32_t recipient, int32_t saying, int32_t named)
{
    if (agent == NULL || _EmpireRelation(agent, recipient) == NULL)
        return;
    Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_STATEMENT, recipient);
    if (order == NULL)
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    _AppendSaying(agent, data, recipient, saying, AIMinDipStatementKey(saying).part);
    if (named >= 0)
        AIEmpEvtNameRace(data, named);
    AIEmpEvtSubmit(order);
}

// ---------------------------------------------------------------------------
// The threat test

int32_t AIMinDipIsThreatenedBy(AIAgent_t *agent, int32_t empire)
{
    // Both lookups tolerate a NULL agent, so the single test below covers a missing agent, a dead
    // race and an id without a relation.
    AIRelation_t *relation = agent != NULL ? _EmpireRelation(agent, empire) : NULL;
    const AlienInfo_t *alien = agent != NULL ? AlienGetLive(agent->raceId) : NULL;
    if (!GASSERT(alien!=NULL) || relation == NULL)
        return 0;
    // The index is in range here, because a relation was found only for a valid empire id.
    const int32_t state = alien->treatyState[empire];
    // Only an independent race can be threatened, and never by an empire it has a friendship,
    // affiliation or membership treaty with. The states that remain are none, war and whatever
    // else the treaty state can hold.
    if (alien->diplomacyStatus != ALIEN_STATUS_INDEPENDENT || state == ALIEN_TREATY_FRIENDSHIP ||
        state == ALIEN_TREATY_AFFILIATION || state == ALIEN_TREATY_MEMBERSHIP)
        return 0;
    // An invasion marked in this step's memory decides the matter without counting ships. The mark
    // lasts until AIMinDipProcessTurn clears the word at the start of the next step, so later
    // callers in the same turn see it too.
    if ((relation->memoryTouched >> _AI_MINDIP_MEMORY_INVADED) & 1u)
        return 1;
    const Sector_t *home = AIEmpEvtSectorOfSystem(alien->homeSystem);
    // This heap is borrowed, not created here, and whatever it held is lost. A caller must not
    // keep ids in it across this call, nor across AIMinDipFindThreat or an evaluation that runs
    // the threat test.
    GHeap_t *ships = AIIdHeapB();
    if (home == NULL || ships == NULL)
        return 0;
    GHeapClear(ships);
    // At war the ships are collected for this empire with a reach of one turn; otherwise the
    // collector is given only the home position and no empire, which is why the owner is filtered
    // below.
    if (state == ALIEN_TREATY_WAR)
        AIMilEvalCollectReachingShips(agent, home->sectorPos, empire, _AI_MINDIP_THREAT_TURNS, ships);
    else
        AIMilEvalCollectHostileShips(agent, home->sectorPos, ships);
    // The ids are copied out first and the heap is refilled afterwards, because removing entries
    // during the walk would disturb the iteration that GHeapGetNext continues from the current
    // entry.
    std::vector<int16_t> kept;
    for (const int16_t *id = (const int16_t *)GHeapGetFirst(ships); id != NULL;
         id = (const int16_t *)GHeapGetNext(ships, id)) {
        // An id whose ship no longer exists is dropped here, before the strength is measured.
        const Ship_t *ship = ShipGet(*id);
        if (ship != NULL && ship->owner == empire)
            kept.push_back(*id);
    }
    GHeapClear(ships);
    for (const int16_t id : kept)
        GHeapInsert(ships, &id);
    // The strength is measured against the home system alone: 0.85 is already a threat, 0.84 is
    // not.
    return MilEvalFleetAgainstSystem(ships, alien->homeSystem) >= AI_MINDIP_THREAT_STRENGTH;
}

int32_t AIMinDipFindThreat(AIAgent_t *agent, int32_t *empire)
{
    // Set before the search so that the caller has a defined value even when nothing is found. The
    // pointer may be NULL when only the yes or no matters.
    if (empire != NULL)
        *empire = _AI_MINDIP_NO_EMPIRE;
    // The lowest id wins when several empires threaten the race; strength plays no part in the
    // choice. Each pass may refill the shared ship heap.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (AIMinDipIsThreatenedBy(agent, e)) {
            if (empire != NULL)
                *empire = e;
            return 1;
        }
    return 0;
}

// ---------------------------------------------------------------------------
// Evaluations

// The terms every evaluation reads: the attitude towards the proposer and
// the worth of its credits. 0 when the proposer is not an empire the race
// holds a relation with or the race is not alive.
typedef struct _Terms_t {
    const AlienInfo_t *alien;
    int32_t proposer;
    int32_t attitude;
    // In attitude points, so that it can be added directly to the attitude.
    int32_t credits;
    int32_t personality;
} _Terms_t;

// On 0 the terms may be unset or half filled. Every evaluation therefore calls this first in its
// condition and reads a term only after it has succeeded.
static int32_t _ReadTerms(AIAgent_t *agent, const Treaty_t *treaty, _Terms_t *terms)
{
    if (agent == NULL || treaty == NULL)
        return 0;
    terms->alien = AlienGetLive(agent->raceId);
    if (!GASSERT(terms->alien!=NULL))
        return 0;
    // The first party is taken as the proposer, so a treaty built for an evaluation must put the
    // empire there and the race second.
    terms->proposer = treaty->partyA;
    if (_EmpireRelation(agent, terms->proposer) == NULL)
        return 0;
    terms->attitude = AIAgentGetAttitude(agent->id, terms->proposer);
    // A negative amount would otherwise lower the sum, or reach AIMinorAmountWanted as a debt.
    const int32_t amount = treaty->amount[TREATY_PARTY_A] > 0 ? treaty->amount[TREATY_PARTY_A] : 0;
    // The fraction is cut off: a wanted amount of 101 gives 126.25 and so adds 126 points.
    terms->credits =
        (int32_t)(_AI_MINDIP_CREDIT_FACTOR * (double)AIMinorAmountWanted(agent, terms->proposer, amount));
    terms->personality = AIMinorGetPersonality(agent);
    return 1;
}

// The race bends to the proposer that threatens it.
static int32_t _Yields(AIAgent_t *agent, const _Terms_t *terms)
{
    // The personality is tested first, so the costlier threat test runs for that one personality
    // only.
    return terms->personality == _AI_MINDIP_TRADER && AIMinDipIsThreatenedBy(agent, terms->proposer);
}

// 100 more when another empire than the proposer threatens the race.
static int32_t _ThreatBonus(AIAgent_t *agent, const _Terms_t *terms)
{
    int32_t threat = _AI_MINDIP_NO_EMPIRE;
    // The threat is compared with the proposer only after one was found, so the 255 of an empty
    // search can never earn the bonus.
    return AIMinDipFindThreat(agent, &threat) && threat != terms->proposer ? _AI_MINDIP_THREAT_BONUS : 0;
}

// The sympathy of the sum c for a treaty: 0 at a level up to low, 1.0 above
// high, else the place of c between the two bounds.
typedef struct _Sympathy_t {
    int32_t lowLevel;
    int32_t highLevel;
    int32_t minSympathy;
    int32_t maxSympathy;
} _Sympathy_t;

// With a sum of 500 at level 4 or 5, friendship is worth (500 - 450) / 200 = 0.25. The race's own
// offers need 0.7, which is reached at 590.
static const _Sympathy_t _aiMinDipFriendship = {3, 5, 450, 650};
// The same 0.7 takes a sum of 690 here: (690 - 550) / 200. The bonus for a threat can supply 100
// of it.
static const _Sympathy_t _aiMinDipAffiliation = {5, 6, 550, 750};
// Also used for bribes, so a change here moves both. The upper sympathy bound is the end of the
// attitude scale.
static const _Sympathy_t _aiMinDipMembership = {6, AI_ATTITUDE_LEVELS, 750, AI_ATTITUDE_MAX};

static double _Sympathy(int32_t c, const _Sympathy_t *rule)
{
    // The level is that of the whole sum, so credits or a threat can lift a cool race over the
    // lower bound.
    const int32_t level = AIAgentAttitudeToLevel(c);
    if (level <= rule->lowLevel)
        return 0.0;
    if (level > rule->highLevel)
        return 1.0;
    // Keeps a rule with equal or reversed bounds from dividing by zero or turning the scale round.
    if (!GASSERT_MSG(rule->maxSympathy > rule->minSympathy, "maxSympathy > minSympathy"))
        return 0.0;
    // The fraction is not clamped. It stays within 0 and 1 only while the sympathy bounds agree
    // with the attitude ranges of the levels, so change the four numbers of a rule together.
    return (double)(c - rule->minSympathy) / (double)(rule->maxSympathy - rule->minSympathy);
}

static int32_t _Independent(const AlienInfo_t *alien) { return alien->diplomacyStatus == ALIEN_STATUS_INDEPENDENT; }

// A relation towards an empire holds one of the bits in proposalsOut or
// proposalsIn.
static int32_t _AnyProposalBit(AIAgent_t *agent, uint32_t bits)
{
    // Both directions count: a proposal the race has out and one it has accepted block alike,
    // whichever empire is concerned.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const AIRelation_t *relation = AIAgentGetRelation(agent, e);
        if (relation != NULL && ((relation->proposalsOut & bits) != 0 || (relation->proposalsIn & bits) != 0))
            return 1;
    }
    return 0;
}

double AIMinDipEvalFriendship(AIAgent_t *agent, const Treaty_t *treaty)
{
    _Terms_t terms;
    // The AIRaceHasTreatyState2 test bars friendship and affiliation, but membership does not ask
    // it.
    if (!_ReadTerms(agent, treaty, &terms) || !_Independent(terms.alien) || AIRaceHasTreatyState2(agent->raceId))
        return 0.0;
    if (_Yields(agent, &terms))
        return 1.0;
    // No threat bonus here: another empire's threat makes affiliation and membership more
    // attractive, not friendship.
    return _Sympathy(terms.attitude + terms.credits, &_aiMinDipFriendship);
}

double AIMinDipEvalAffiliation(AIAgent_t *agent, const Treaty_t *treaty)
{
    _Terms_t terms;
    if (!_ReadTerms(agent, treaty, &terms) || !_Independent(terms.alien) || AIRaceHasTreatyState2(agent->raceId))
        return 0.0;
    if (_Yields(agent, &terms))
        return 1.0;
    const int32_t c = terms.attitude + terms.credits + _ThreatBonus(agent, &terms);
    return _Sympathy(c, &_aiMinDipAffiliation);
}

double AIMinDipEvalMembership(AIAgent_t *agent, const Treaty_t *treaty)
{
    _Terms_t terms;
    // Once a membership is accepted in this step, its proposalsIn bit makes each later membership
    // proposal worth 0, so the order of the proposals matters.
    if (!_ReadTerms(agent, treaty, &terms) || !_Independent(terms.alien) ||
        _AnyProposalBit(agent, AI_PROPOSAL_MEMBERSHIP))
        return 0.0;
    if (_Yields(agent, &terms))
        return 1.0;
    const int32_t c = terms.attitude + terms.credits + _ThreatBonus(agent, &terms);
    return _Sympathy(c, &_aiMinDipMembership);
}

double AIMinDipEvalBribe(AIAgent_t *agent, const Treaty_t *treaty)
{
    _Terms_t terms;
    // Unlike the other three kinds, a bribe does not require independence; only a subjugated race
    // is ruled out.
    if (!_ReadTerms(agent, treaty, &terms) || terms.alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
        return 0.0;
    const int32_t target = treaty->targetRace;
    // Must come before the treatyState lookup below, because the target comes straight from the
    // proposal and is used as an index.
    if (!AIEmpEvtIsEmpire(target))
        return 0.0;
    const int32_t state = terms.alien->treatyState[target];
    // There must be a treaty with the target to turn against, and the proposer must be liked
    // strictly better: 600 for both values 0.
    if (state == ALIEN_TREATY_NONE || state == ALIEN_TREATY_WAR ||
        AIAgentGetAttitude(agent->id, target) >= terms.attitude)
        return 0.0;
    return _Sympathy(terms.attitude + terms.credits, &_aiMinDipMembership);
}

double AIMinDipEvaluateProposal(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (treaty == NULL)
        return 0.0;
    // AIMinDipHandleProposal switches over the same four types to answer them; a new type needs a
    // case in both places.
    switch (treaty->type) {
    case TREATY_MINOR_FRIENDSHIP:
        return AIMinDipEvalFriendship(agent, treaty);
    case TREATY_MINOR_AFFILIATION:
        return AIMinDipEvalAffiliation(agent, treaty);
    case TREATY_MEMBERSHIP:
        return AIMinDipEvalMembership(agent, treaty);
    case TREATY_BRIBE:
        return AIMinDipEvalBribe(agent, treaty);
    default:
        // From another machine or a damaged file: no treaty a minor race
        // takes.
        return 0.0;
    }
}

// ---------------------------------------------------------------------------
// Proposals received

// The answer order to the proposer with the saying's statement (acceptance
// or refusal part; none for a saying below 0), %1 the named race.
static void _SubmitAnswer(AIAgent_t *agent, const Treaty_t *treaty, int32_t accepted, int32_t saying,
                          uint32_t part, int32_t named)
{
    const int32_t proposer = treaty->partyA;
    Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_STATEMENT, proposer);
    if (order == NULL)
        return;
    // The order is requested as a statement and tied to the treaty here, before the saying's text
    // is added.
    if (accepted)
        DiploOrderSetAccept(order, treaty);
    else
        DiploOrderSetReject(order, treaty);
    DiploOrder_t *data = DiploOrderGetData(order);
    if (saying >= 0) {
        _AppendSaying(agent, data, proposer, saying, part);
        if (named >= 0)
            AIEmpEvtNameRace(data, named);
    }
    AIEmpEvtSubmit(order);
}

// One answer: the draw, the order, and the bit on acceptance.
static int32_t _Answer(AIAgent_t *agent, const Treaty_t *treaty, double value, int32_t saying, uint32_t bit,
                       int32_t named)
{
    AIRelation_t *relation = _EmpireRelation(agent, treaty->partyA);
    if (relation == NULL)
        return 0;
    // A value of 0.25 accepts on a draw of 0.2 and refuses on 0.3. The draw is made anew for each
    // proposal, so a repeated offer can end differently.
    const int32_t accepted = (double)RANDOM_REAL() <= value;
    _SubmitAnswer(agent, treaty, accepted, saying, accepted ? AI_PROPOSAL_PART_ACCEPT : AI_PROPOSAL_PART_REFUSE,
                  named);
    // Personality 1 holds the refusal against the proposer: making a proposal it turns down costs
    // that empire 25 points.
    if (!accepted) {
        if (AIMinorGetPersonality(agent) == _AI_MINDIP_TOUCHY)
            AIAgentDecreaseAttitude(agent->id, treaty->partyA, _AI_MINDIP_TOUCHY_ATTITUDE);
        return 0;
    }
    // Set on acceptance only. _AnyProposalBit reads it later in the same step, and the start of
    // the next step clears it.
    relation->proposalsIn |= bit;
    return 1;
}

// The bit for an accepted friendship is not among those _MayOffer and AIMinDipSeekMembership look
// for, so the race may still make offers of its own this step.
int32_t AIMinDipAnswerFriendship(AIAgent_t *agent, const Treaty_t *treaty)
{
    return _Answer(agent, treaty, AIMinDipEvalFriendship(agent, treaty), AI_MINDIP_SAY_ANSWER_FRIENDSHIP,
                   AI_PROPOSAL_PEACE1, -1);
}

// An accepted affiliation, by contrast, stops the race's search for membership and its own offers
// to every empire for the rest of the step.
int32_t AIMinDipAnswerAffiliation(AIAgent_t *agent, const Treaty_t *treaty)
{
    return _Answer(agent, treaty, AIMinDipEvalAffiliation(agent, treaty), AI_MINDIP_SAY_ANSWER_AFFILIATION,
                   AI_PROPOSAL_PEACE2, -1);
}

int32_t AIMinDipAnswerMembership(AIAgent_t *agent, const Treaty_t *treaty)
{
    return _Answer(agent, treaty, AIMinDipEvalMembership(agent, treaty), AI_MINDIP_SAY_ANSWER_MEMBERSHIP,
                   AI_PROPOSAL_MEMBERSHIP, -1);
}

int32_t AIMinDipAnswerBribe(AIAgent_t *agent, const Treaty_t *treaty)
{
    // An invalid target becomes -1, which leaves %1 unfilled; AIMinDipEvalBribe values such a
    // proposal 0.
    const int32_t target = AIEmpEvtIsEmpire(treaty->targetRace) ? treaty->targetRace : -1;
    const int32_t accepted = _Answer(agent, treaty, AIMinDipEvalBribe(agent, treaty), AI_MINDIP_SAY_ANSWER_BRIBE,
                                     AI_MINDIP_BRIBE_ACCEPTED, target);
    // The target hears of it in an order of its own, separate from the answer to the briber.
    if (accepted)
        AIMinDipSay(agent, target, AI_MINDIP_SAY_BRIBED, -1);
    return accepted;
}

int32_t AIMinDipHandleProposal(AIAgent_t *agent, const Order_t *order)
{
    // The size is compared before the data is read as a DiploOrder_t, since a received order may
    // carry a block of another length.
    if (agent == NULL || order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size != sizeof(DiploOrder_t))
        return 0;
    const Treaty_t *treaty = &DiploOrderGetConstData(order)->treaty;
    const int32_t proposer = treaty->partyA;
    AIRelation_t *relation = _EmpireRelation(agent, proposer);
    if (relation == NULL || treaty->partyB != (int16_t)agent->raceId)
        return 0;
    // A closed race refuses without any valuation or draw. This path returns before the acceptance
    // and refusal notes below, so it does not move receptiveness through them.
    if (relation->receptiveness == AI_RECEPTIVE_CLOSED) {
        _SubmitAnswer(agent, treaty, 0, AI_MINDIP_SAY_CLOSED, AIMinDipStatementKey(AI_MINDIP_SAY_CLOSED).part, -1);
        if (AIMinorGetPersonality(agent) == _AI_MINDIP_TOUCHY)
            AIAgentDecreaseAttitude(agent->id, proposer, _AI_MINDIP_TOUCHY_ATTITUDE);
        return 0;
    }
    // While the race's own proposal to this empire is pending, the incoming one gets no answer
    // order and is noted neither as accepted nor as refused.
    if (relation->proposalsOut != 0 || relation->proposalsOut2 != 0)
        return 0;
    int32_t accepted = 0;
    switch (treaty->type) {
    case TREATY_MINOR_FRIENDSHIP:
        accepted = AIMinDipAnswerFriendship(agent, treaty);
        break;
    case TREATY_MINOR_AFFILIATION:
        accepted = AIMinDipAnswerAffiliation(agent, treaty);
        break;
    case TREATY_MEMBERSHIP:
        accepted = AIMinDipAnswerMembership(agent, treaty);
        break;
    case TREATY_BRIBE:
        accepted = AIMinDipAnswerBribe(agent, treaty);
        break;
    default:
        // A kind no minor race takes (from another machine or a damaged
        // file) is refused without a statement.
        _SubmitAnswer(agent, treaty, 0, -1, 0, -1);
        break;
    }
    // Runs for each proposal that got past the two early returns, including one of an unknown
    // kind, which counts as a refusal but costs no attitude.
    if (accepted)
        AIAgentNoteAcceptance(agent->id, proposer);
    else
        AIAgentNoteRefusal(agent->id, proposer);
    return accepted;
}

static void _Proposal(AIAgent_t *agent, const Result_t *result)
{
    // These tests precede the reading of subType and treaty, so a result with no order or a
    // foreign one is skipped. Only proposals addressed to this race go on.
    const Order_t *order = result->order;
    if (order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size != sizeof(DiploOrder_t))
        return;
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data->subType == DIPLO_PROPOSE && data->treaty.partyB == (int16_t)agent->raceId)
        AIMinDipHandleProposal(agent, order);
}

void AIMinDipProcessProposals(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_PROPOSAL_RECEIVED, _Proposal);
}

// ---------------------------------------------------------------------------
// Own proposals

// The proposal order of the treaty type to the empire with the statement of
// the sayings (a negative saying is passed over), %1 the named race; then the
// bit and the statement turn.
static void _Propose(AIAgent_t *agent, int32_t empire, int32_t type, const int32_t sayings[3], int32_t named,
                     uint8_t bit, int32_t kind)
{
    AIRelation_t *relation = _EmpireRelation(agent, empire);
    if (relation == NULL)
        return;
    Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_PROPOSE, empire);
    // Leaving before the bit and the turn are written means that an order which could not be made
    // blocks no later proposal.
    if (order == NULL)
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.status = 0;
    treaty.type = type;
    // The race is the first party here, the reverse of _ValueFrom, where the empire stands in the
    // proposer's place.
    treaty.partyA = (int16_t)agent->raceId;
    treaty.partyB = (int16_t)empire;
    treaty.duration = TREATY_DURATION_UNLIMITED;
    TreatyCopy(&treaty, &data->treaty);
    // The parts are appended in array order, so opening, body and closing must be passed in that
    // sequence.
    for (int32_t i = 0; i < 3; i++)
        if (sayings[i] >= 0)
            _AppendSaying(agent, data, empire, sayings[i], AIMinDipStatementKey(sayings[i]).part);
    if (named >= 0)
        AIEmpEvtNameRace(data, named);
    AIEmpEvtSubmit(order);
    // The bit makes _AnyProposalBit report the proposal and keeps AIMinDipHandleProposal from
    // answering this empire meanwhile. The parameter is eight bits wide, so a flag such as 0x400
    // would be lost.
    relation->proposalsOut |= bit;
    relation->statementTurns[kind] = (int16_t)_Turn();
}

// The opening: after a gift from the empire within 10 turns, else the plain
// one.
static int32_t _Opening(AIAgent_t *agent, int32_t empire)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, empire);
    const int32_t gift = relation != NULL ? relation->proposalTurns[_AI_MINDIP_GIFT_TURN] : 0;
    // Turn 0 stands for no gift. A gift on turn 40 colours the opening from turn 40 to 50, not on
    // 51; the test for a negative difference rejects a turn that lies ahead.
    if (gift != 0 && _Turn() - gift >= 0 && _Turn() - gift <= _AI_MINDIP_GIFT_WINDOW)
        return AI_MINDIP_SAY_OPENING_AFTER_GIFT;
    return AI_MINDIP_SAY_OPENING;
}

void AIMinDipProposeMembership(AIAgent_t *agent, int32_t empire, int32_t forProtection, int32_t threat)
{
    if (forProtection) {
        // Asked of the threatening empire itself, the plea names nobody; asked of another, it
        // names the threat through %1. In both cases the plea takes the place of the opening.
        const int32_t self = threat == empire;
        const int32_t sayings[3] = {self ? AI_MINDIP_SAY_PROTECT_US : AI_MINDIP_SAY_PROTECT_FROM,
                                    AI_MINDIP_SAY_CLOSING, -1};
        _Propose(agent, empire, TREATY_MEMBERSHIP, sayings, self ? -1 : threat, AI_PROPOSAL_MEMBERSHIP,
                 AI_MINDIP_KIND_MEMBERSHIP);
        return;
    }
    const int32_t sayings[3] = {_Opening(agent, empire), AI_MINDIP_SAY_MEMBERSHIP, AI_MINDIP_SAY_CLOSING};
    _Propose(agent, empire, TREATY_MEMBERSHIP, sayings, -1, AI_PROPOSAL_MEMBERSHIP, AI_MINDIP_KIND_MEMBERSHIP);
}

void AIMinDipProposeFriendship(AIAgent_t *agent, int32_t empire)
{
    const int32_t sayings[3] = {_Opening(agent, empire), AI_MINDIP_SAY_FRIENDSHIP, AI_MINDIP_SAY_CLOSING};
    _Propose(agent, empire, TREATY_MINOR_FRIENDSHIP, sayings, -1, AI_PROPOSAL_PEACE1, AI_MINDIP_KIND_FRIENDSHIP);
}

void AIMinDipProposeAffiliation(AIAgent_t *agent, int32_t empire)
{
    const int32_t sayings[3] = {_Opening(agent, empire), AI_MINDIP_SAY_AFFILIATION, AI_MINDIP_SAY_CLOSING};
    _Propose(agent, empire, TREATY_MINOR_AFFILIATION, sayings, -1, AI_PROPOSAL_PEACE2,
             AI_MINDIP_KIND_AFFILIATION);
}

// The race's value of a treaty of the type the empire would propose.
static double _ValueFrom(AIAgent_t *agent, int32_t empire, int32_t type)
{
    // A trial treaty that is never sent: it asks what the race would think if the empire made the
    // offer. No credits are added to it, so the value rests on attitude, treaty states and
    // threats.
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.status = 0;
    treaty.type = type;
    treaty.partyA = (int16_t)empire;
    treaty.partyB = (int16_t)agent->raceId;
    return AIMinDipEvaluateProposal(agent, &treaty);
}

static int32_t _Met(AIAgent_t *agent, int32_t empire)
{
    return _EmpireRelation(agent, empire) != NULL && AIEmpEvtHasMet(agent, empire);
}

void AIMinDipSeekMembership(AIAgent_t *agent)
{
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    // A membership or affiliation proposal pending or accepted with any one empire ends the search
    // towards all of them.
    if (!GASSERT(alien!=NULL) || !_Independent(alien) ||
        _AnyProposalBit(agent, AI_PROPOSAL_MEMBERSHIP | AI_PROPOSAL_PEACE2))
        return;
    int32_t threat = _AI_MINDIP_NO_EMPIRE;
    if (AIMinDipFindThreat(agent, &threat)) {
        if (AIMinorGetPersonality(agent) == _AI_MINDIP_TRADER && AIAgentCanPropose(agent, threat) &&
            _Met(agent, threat) && !AIAgentMayMakeStatement(agent, threat, AI_MINDIP_KIND_MEMBERSHIP)) {
            // Passing the threat as both empire and threat selects the plea without a name in
            // AIMinDipProposeMembership.
            AIMinDipProposeMembership(agent, threat, 1, threat);
            return;
        }
        // The search keeps the best-liked empire that is already at war with the threat and stands
        // at level 5 or above. The comparison is strict, so with attitudes of 700 for ids 3 and 4
        // the choice stays with 3.
        int32_t protector = -1;
        int32_t best = -1;
        for (int32_t k = 0; k < MAX_EMPIRES; k++) {
            if (k == threat || !_Met(agent, k) || !AIEmpEvtAtWar(k, threat) || !AIAgentCanPropose(agent, k) ||
                AIAgentGetAttitudeLevel(agent->id, k) < _AI_MINDIP_PROTECTOR_LEVEL ||
                AIAgentGetAttitude(agent->id, k) <= best ||
                !AIAgentMayMakeStatement(agent, k, AI_MINDIP_KIND_MEMBERSHIP))
                continue;
            protector = k;
            best = AIAgentGetAttitude(agent->id, k);
        }
        if (protector >= 0)
            AIMinDipProposeMembership(agent, protector, 1, threat);
        // Under threat the race makes no ordinary membership proposal, even when no protector was
        // found.
        return;
    }
    for (int32_t k = 0; k < MAX_EMPIRES; k++) {
        if (!_Met(agent, k) || !AIAgentCanPropose(agent, k) ||
            !AIAgentMayMakeStatement(agent, k, AI_MINDIP_KIND_MEMBERSHIP))
            continue;
        // The first empire in id order that reaches 0.7 is taken, not the best one, and the return
        // limits the race to one membership proposal a step.
        if (_ValueFrom(agent, k, TREATY_MEMBERSHIP) >= AI_MINDIP_WORTH_PROPOSING) {
            AIMinDipProposeMembership(agent, k, 0, -1);
            return;
        }
    }
}

// The gates of the offers of friendship and affiliation.
static int32_t _MayOffer(AIAgent_t *agent)
{
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    return GASSERT(alien!=NULL) && _Independent(alien) && !AIRaceHasTreatyState2(agent->raceId) &&
           !_AnyProposalBit(agent, AI_PROPOSAL_MEMBERSHIP | AI_PROPOSAL_PEACE2);
}

// Every met empire in one of the states (bits of the treaty state) that the
// race may address with the kind receives the treaty when it values it.
static void _Offer(AIAgent_t *agent, uint32_t states, int32_t kind, int32_t type,
                   void (*propose)(AIAgent_t *agent, int32_t empire))
{
    // The gate is tested once, before the loop. An affiliation proposal made inside the loop
    // therefore does not stop offers to the remaining empires in the same call.
    if (!_MayOffer(agent))
        return;
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const int32_t state = alien->treatyState[e];
        // The range of the state is checked before the shift, because shifting by a negative or
        // too large count is undefined.
        if (!_Met(agent, e) || state < 0 || state > ALIEN_TREATY_WAR || ((states >> state) & 1u) == 0 ||
            !AIAgentCanPropose(agent, e) || !AIAgentMayMakeStatement(agent, e, kind))
            continue;
        if (_ValueFrom(agent, e, type) >= AI_MINDIP_WORTH_PROPOSING)
            propose(agent, e);
    }
}

void AIMinDipOfferFriendships(AIAgent_t *agent)
{
    _Offer(agent, (1u << ALIEN_TREATY_NONE) | (1u << ALIEN_TREATY_WAR), AI_MINDIP_KIND_FRIENDSHIP,
           TREATY_MINOR_FRIENDSHIP, AIMinDipProposeFriendship);
}

void AIMinDipOfferAffiliations(AIAgent_t *agent)
{
    // Friendship is included as a starting state, so a friend can be offered the closer treaty;
    // AIMinDipOfferFriendships leaves friends out.
    _Offer(agent, (1u << ALIEN_TREATY_NONE) | (1u << ALIEN_TREATY_FRIENDSHIP) | (1u << ALIEN_TREATY_WAR),
           AI_MINDIP_KIND_AFFILIATION, TREATY_MINOR_AFFILIATION, AIMinDipProposeAffiliation);
}

void AIMinDipDeclareWars(AIAgent_t *agent)
{
    const AlienInfo_t *alien = AlienGetLive(agent->raceId);
    // Personality 2 never declares war, and a race without ship units has nothing to fight with.
    // The NULL test must precede the size call.
    if (!GASSERT(alien!=NULL) || AIMinorGetPersonality(agent) == _AI_MINDIP_TRADER || !_Independent(alien) ||
        agent->shipUnits == NULL || HashTableGetSize(agent->shipUnits) == 0)
        return;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // Only an existing war exempts a hated empire; another treaty with it does not prevent the
        // declaration.
        if (!_Met(agent, e) || AIAgentGetAttitudeLevel(agent->id, e) > _AI_MINDIP_HATED_LEVEL ||
            alien->treatyState[e] == ALIEN_TREATY_WAR)
            continue;
        Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_DECLARE_WAR, e);
        if (order == NULL)
            return;
        DiploOrderSetDeclareWar(order, e);
        _AppendSaying(agent, DiploOrderGetData(order), e, AI_MINDIP_SAY_WAR,
                      AIMinDipStatementKey(AI_MINDIP_SAY_WAR).part);
        AIEmpEvtSubmit(order);
        // One declaration a step: of several hated empires the lowest id comes first, and the
        // others wait for later turns.
        return;
    }
}

// ---------------------------------------------------------------------------
// Relation upkeep

void AIMinDipRelationUpkeep(AIAgent_t *agent, int32_t empire)
{
    AIRelation_t *relation = _EmpireRelation(agent, empire);
    if (relation == NULL)
        return;
    // A kind touched in this step keeps its full weight; only memories that were not refreshed
    // fade.
    for (int32_t kind = 0; kind < _AI_MINDIP_DECAYING_KINDS; kind++)
        if (((relation->memoryTouched >> kind) & 1u) == 0)
            AIAgentDecayMemoryWeight(agent, kind, empire, _AI_MINDIP_DECAY);
    // One touched memory of any kind, even one outside the decaying range, holds the attitude
    // still this turn, so drift works only in quiet turns.
    if (relation->memoryTouched != 0)
        return;
    // Positive when the attitude lies above its target, which calls for the downward table; a gap
    // of 0 changes nothing.
    const int32_t gap = relation->attitude - relation->targetAttitude;
    const int32_t distance = gap < 0 ? -gap : gap;
    if (RANDOM_INT() % _AI_MINDIP_DRIFT_RANGE <= distance || RANDOM_INT() % _AI_MINDIP_DRIFT_CHANCE != 0)
        return;
    const int32_t personality = AIMinorGetPersonality(agent);
    // Guards the index into the two drift tables.
    if (personality < 0 || personality >= AI_MINOR_PERSONALITIES)
        return;
    if (gap < 0)
        AIAgentIncreaseAttitude(agent->id, empire, _aiMinDipDriftUp[personality]);
    else if (gap > 0)
        AIAgentDecreaseAttitude(agent->id, empire, _aiMinDipDriftDown[personality]);
}

// ---------------------------------------------------------------------------
// The step

void AIMinDipProcessTurn(AIAgent_t *agent)
{
    if (agent == NULL || !GASSERT(AlienGetLive(agent->raceId)!=NULL))
        return;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIRelation_t *relation = AIAgentGetRelation(agent, e);
        if (relation == NULL)
            continue;
        // Cleared for every relation, met or not, before the handlers run; clearing later would
        // wipe the marks that the threat test and the upkeep read. proposalsOut is not reset here,
        // so proposals still pending keep their effect.
        relation->memoryTouched = 0;
        relation->proposalsIn = 0;
        AIAgentTickReceptiveness(agent->id, e);
    }
    AIMinEvtProcessTurn(agent);
    // Proposals are answered before the race makes its own, so that an accepted membership or
    // affiliation suppresses them through proposalsIn. Membership is then sought before the lesser
    // treaties, since its proposalsOut bit closes _MayOffer.
    AIMinDipProcessProposals(agent);
    AIMinDipSeekMembership(agent);
    AIMinDipOfferFriendships(agent);
    AIMinDipOfferAffiliations(agent);
    AIMinDipDeclareWars(agent);
    // Upkeep comes last, when the events of the step have left their marks in memoryTouched, and
    // it covers met empires only.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_Met(agent, e))
            AIMinDipRelationUpkeep(agent, e);
}
