// The empire agent's treaty proposals: their values, the answers and the
// two proposal task types.
#include "source/ai/aiemppro.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aimileval.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiminor.h"
#include "source/ai/aitask.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/raceset.h"
#include "source/game/turn/orders.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/util/random.h"

// The topics and reasons of the answers' statements.
#define _AI_PRO_TOPIC_TREATY 0x28
#define _AI_PRO_TOPIC_PACT 0x50
#define _AI_PRO_TOPIC_DEMAND 0x58
#define _AI_PRO_REASON_AFFILIATION 0x5B00
#define _AI_PRO_REASON_MONSTERS 0x5C00
#define _AI_PRO_REASON_ALLIANCE 0x1300
#define _AI_PRO_REASON_WAR_PACT 0x0D00
#define _AI_PRO_REASON_CEDE 0x6000
#define _AI_PRO_REASON_PAY 0x5F00
// No statement.
#define _AI_PRO_SILENT (-1)

// The attitude bounds of the value scales: the middle of level 4 and the
// lower bounds of levels 6, 7 and 8, with the top of the scale.
#define _AI_PRO_FRIEND_LOW 500
#define _AI_PRO_FRIEND_HIGH 650
#define _AI_PRO_AFFIL_LOW 650
#define _AI_PRO_AFFIL_HIGH 850
#define _AI_PRO_ALLY_LOW 750
#define _AI_PRO_ALLY_HIGH 1000
// _AIProScale divides by the gap between these bounds, so an equal pair would divide by zero and a
// swapped pair would make a warmer attitude score lower. The build stops on either.
static_assert(_AI_PRO_FRIEND_HIGH > _AI_PRO_FRIEND_LOW, "maxSympathy > minSympathy");
static_assert(_AI_PRO_AFFIL_HIGH > _AI_PRO_AFFIL_LOW, "maxSympathy > minSympathy");
static_assert(_AI_PRO_ALLY_HIGH > _AI_PRO_ALLY_LOW, "maxSympathy > minSympathy");

#define _AI_PRO_FRIEND_LEVEL 4
#define _AI_PRO_AFFIL_LEVEL 6
#define _AI_PRO_DEMAND_LEVEL_SPURNED 2
#define _AI_PRO_DEMAND_LEVEL_YIELDS 4
// The proposer's credits count for a quarter more than their plain worth: a worth of 100 enters
// the offered value as 125.
#define _AI_PRO_OFFER_FACTOR 1.25
#define _AI_PRO_PRICE_SHARE 0.8
// The demand: ten turns of expenses kept back, the threshold of a peer.
#define _AI_PRO_RESERVE_TURNS 10
// Compared with the attitude left after the worth of the demand is taken off; a power ratio below
// 1.0 scales it down.
#define _AI_PRO_DEMAND_THRESHOLD 500
#define _AI_PRO_DEMAND_GOODWILL 3
#define _AI_PRO_DEMAND_ATTITUDE 50
#define _AI_PRO_DEMAND_WEIGHT 1.0
#define _AI_PRO_ENGAGED_WARS 2
// Every empire feels a demand alike.
static const double _aiProDemandFactor[MAX_EMPIRES] = {1.0, 1.0, 1.0, 1.0, 1.0};

// The proposalTurns index of an acceptance, or none.
#define _AI_PRO_NO_TURN (-1)

// ---------------------------------------------------------------------------
// Reading the terms

static int32_t _AIProIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
// RACE_MINOR_LAST is itself a race, so the upper bound is inclusive here, while MAX_EMPIRES above
// is a count and is left out.
static int32_t _AIProIsRace(int32_t race) { return race >= 0 && race <= RACE_MINOR_LAST; }
static int32_t _AIProAmount(int32_t amount) { return amount > 0 ? amount : 0; }
// An amount within 0 and what a task's wanted count holds.
static int32_t _AIProCapAmount(int32_t amount)
{
    const int32_t counted = _AIProAmount(amount);
    // The cap keeps the later cast to the 16-bit wanted count exact: 40000 becomes 32767, and -5
    // has already become 0.
    return counted > AI_PROPOSE_AMOUNT_MAX ? AI_PROPOSE_AMOUNT_MAX : counted;
}
// The first party is the proposer throughout the evaluations and answers, so the terms offered to
// the agent are read at TREATY_PARTY_A.
static int32_t _AIProProposer(const Treaty_t *treaty) { return treaty->partyA; }
static int32_t _AIProDuration(const Treaty_t *treaty) { return treaty->duration > 0 ? treaty->duration : 0; }

// The agent's party index in the treaty: the first when its race is the
// first party, else the second.
static int32_t _AIProOwnParty(const AIAgent_t *agent, const Treaty_t *treaty)
{
    // A treaty that names the agent's race in neither place also gives the second party. Code that
    // must tell that case apart uses _AIProTaskParty, which returns -1 for it.
    return treaty->partyA == (int32_t)agent->raceId ? TREATY_PARTY_A : TREATY_PARTY_B;
}

static int32_t _AIProAtWar(int32_t empire, int32_t other)
{
    // Both numbers are range-checked before they index GEmpires and its relation array; a minor
    // race therefore counts as not at war here.
    return _AIProIsEmpire(empire) && _AIProIsEmpire(other) && GEmpires[empire].relation[other] == EMPIRE_RELATION_WAR;
}

static int32_t _AIProAttitude(AIAgent_t *agent, int32_t race) { return AIAgentGetAttitude(agent->id, race); }

// The relation towards the treaty's proposer, NULL when the agent holds
// none (a race it does not know of, a forged party).
static AIRelation_t *_AIProRelation(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The evaluations and answers pass through this test before they touch the agent or the
    // treaty, so a NULL argument or a party out of range ends there as a value of 0 or as no
    // answer.
    if (agent == NULL || treaty == NULL || !_AIProIsRace(_AIProProposer(treaty)))
        return NULL;
    return AIAgentGetRelation(agent, _AIProProposer(treaty));
}

int32_t AIEmpProOfferedValue(AIAgent_t *agent, const Treaty_t *treaty, int32_t withShared)
{
    // Beyond what a task could ever want the worth no longer matters, and
    // the conversions stay within their range.
    const int32_t amount = _AIProCapAmount(treaty->amount[TREATY_PARTY_A]);
    // Mode 1 is a payment every turn and is valued over the duration, a negative duration counting
    // as 0. Any other mode is valued as one lump sum.
    const int32_t worth = treaty->paymentMode[TREATY_PARTY_A] == 1
                              ? AIEmpDipPaymentValue(agent, amount, _AIProDuration(treaty))
                              : AIEmpDipAttitudeForCredits(agent, amount);
    int32_t shared = 0;
    // Both parties must be empires before the territory lookup; otherwise the shared part stays 0
    // and only the credits count.
    if (withShared && _AIProIsEmpire(treaty->partyA) && _AIProIsEmpire(treaty->partyB))
        shared = AIDipEvalSharedTerritoryValue(treaty->partyA, treaty->partyB);
    // The cast drops the fraction of the whole sum, not of each part: a worth of 101 with a shared
    // value of 40 gives 126.25 + 40 = 166.25, so 166.
    return (int32_t)(_AI_PRO_OFFER_FACTOR * (double)worth + (double)shared);
}

double AIEmpProPriceValue(int32_t offered, int32_t price)
{
    // Taking a price of 0 or less here also keeps the division below from having a zero divisor.
    if (price <= 0 || offered >= price)
        return 1.0;
    // For a price of 200, an offer of 160 gives 0.8 and one of 190 gives 0.95, while 159 falls
    // through to 0. The result serves as the chance of acceptance in _AIProDraw.
    if ((double)offered >= _AI_PRO_PRICE_SHARE * (double)price)
        return (double)offered / (double)price;
    return 0.0;
}

// (c - low) / (high - low) on the attitude scale.
static double _AIProScale(int32_t c, int32_t low, int32_t high) { return (double)(c - low) / (double)(high - low); }

// ---------------------------------------------------------------------------
// Evaluations

double AIEmpProEvalPeace(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    int32_t price = 0;
    // One treaty level covers two cases: between empires at war it is judged as an end to the war,
    // otherwise as a promise not to attack. Both judgements also fill in the price the agent wants
    // for agreeing.
    const int32_t willing = _AIProAtWar(agent->raceId, proposer)
                                ? AIDipEvalAcceptPeace(agent, proposer, treaty->duration, &price)
                                : AIDipEvalAcceptNonAggression(agent, proposer, treaty->duration, &price);
    if (!willing)
        return 0.0;
    // With nothing to pay, the offer need not be valued at all.
    if (price <= 0)
        return 1.0;
    // Shared territory adds to the offer only when the proposer's cedes flag is set; the credits
    // count either way.
    return AIEmpProPriceValue(AIEmpProOfferedValue(agent, treaty, treaty->cedes[TREATY_PARTY_A] != 0), price);
}

// The value of a friendship or an affiliation past its tests: the offered
// value with the attitude towards the proposer, 0 below the attitude level,
// else scaled from low to high.
static double _AIProWarmthValue(AIAgent_t *agent, const Treaty_t *treaty, int32_t proposer, int32_t level,
                                int32_t low, int32_t high)
{
    // The offer is added to the attitude as if it were goodwill, so a gift of credits can lift a
    // lukewarm proposer over the level. The shared territory counts here without a look at the
    // cedes flag, unlike in the peace and war pact values.
    const int32_t c = AIEmpProOfferedValue(agent, treaty, 1) + _AIProAttitude(agent, proposer);
    if (AIAgentAttitudeToLevel(c) < level)
        return 0.0;
    // For a friendship, an attitude of 540 with an offer worth 60 gives c = 600 and (600 - 500) /
    // 150 = 0.67. A sum in the lower half of level 4 passes the level test but scales below 0,
    // which _AIProDraw treats as a refusal. Sums above the high bound give more than 1.0.
    return _AIProScale(c, low, high);
}

double AIEmpProEvalFriendship(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    // A war has to be ended by a peace treaty first; no offer, however large, buys a friendship
    // while it lasts.
    if (_AIProAtWar(agent->raceId, proposer) || !AIDipEvalWantsFriendship(agent, proposer))
        return 0.0;
    return _AIProWarmthValue(agent, treaty, proposer, _AI_PRO_FRIEND_LEVEL, _AI_PRO_FRIEND_LOW, _AI_PRO_FRIEND_HIGH);
}

double AIEmpProEvalAffiliation(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    if (_AIProAtWar(agent->raceId, proposer) || !AIDipEvalAcceptsAffiliation(agent, proposer, treaty->duration))
        return 0.0;
    // A proposer that has an agent of its own is accepted outright while some empire counts as
    // leading. A race without an agent, or a game without a leader, goes on to the attitude scale.
    if (AIAgentGetByRace(proposer) != NULL && AIDipEvalGetLeadingEmpire() != INVALID_EMPIRE_ID)
        return 1.0;
    return _AIProWarmthValue(agent, treaty, proposer, _AI_PRO_AFFIL_LEVEL, _AI_PRO_AFFIL_LOW, _AI_PRO_AFFIL_HIGH);
}

double AIEmpProEvalAlliance(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    if (!AIDipEvalAcceptsAlliance(agent, proposer))
        return 0.0;
    // No payment enters an alliance's value, only the attitude: 875 gives (875 - 750) / 250 = 0.5,
    // 1000 gives 1.0, and 750 or less gives 0 or below, which is refused.
    return _AIProScale(_AIProAttitude(agent, proposer), _AI_PRO_ALLY_LOW, _AI_PRO_ALLY_HIGH);
}

double AIEmpProEvalWarPact(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    const int32_t target = treaty->targetRace;
    // The target comes from the treaty, so it is checked before it is used for the race set and
    // the price.
    if (!_AIProIsRace(target))
        return 0.0;
    RaceSet met;
    AlienGetRacesMet(agent->raceId, &met);
    // The agent must have met both the proposer and the target; a pact against a race it has not
    // met is worth nothing to it.
    if (!RaceSetHas(&met, proposer) || !RaceSetHas(&met, target))
        return 0.0;
    int32_t price = 0;
    // Whether the proposer itself joins the war goes into the price, so the same credits can be
    // enough in one case and too few in the other. A failed price call means the pact is refused
    // whatever is offered.
    if (!AIDipEvalWarPactPrice(agent, proposer, target, treaty->joinsWar[TREATY_PARTY_A], &price))
        return 0.0;
    if (price <= 0)
        return 1.0;
    return AIEmpProPriceValue(AIEmpProOfferedValue(agent, treaty, treaty->cedes[TREATY_PARTY_A] != 0), price);
}

// The credits the agent keeps beyond ten turns of its expenses.
static int64_t _AIProReserve(const AIAgent_t *agent)
{
    // A race that is no empire has no tally to read. Its reserve of 0 makes AIEmpProEvalDemand
    // refuse any payment above 0.
    if (!_AIProIsEmpire(agent->raceId))
        return 0;
    const EmpireTally_t *tally = &GEmpires[agent->raceId].tally[1];
    // The product is formed in 64 bits because ten turns of upkeep could pass the 32-bit range.
    // Credits of 5000 with an upkeep of 300 leave 2000; a negative result means the ten turns are
    // not covered.
    return (int64_t)tally->credits - (int64_t)_AI_PRO_RESERVE_TURNS * (int64_t)tally->upkeep;
}

double AIEmpProEvalDemand(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    const int32_t proposer = _AIProProposer(treaty);
    // AIEmpProAnswerDemand raises this weight after every demand it handles, so a race that keeps
    // demanding ends up refused here whatever the attitude or the sum.
    if (AIAgentGetMemoryWeight(agent, AI_MEMORY_DEMAND, proposer) >= AI_MEMORY_WEIGHT_MAX)
        return 0.0;
    const int32_t level = AIAgentGetAttitudeLevel(agent->id, proposer);
    if (level <= _AI_PRO_DEMAND_LEVEL_SPURNED)
        return 0.0;
    const int32_t own = _AIProOwnParty(agent, treaty);
    int32_t worth = 0;
    if (treaty->pays[own] == 1) {
        const int32_t amount = _AIProAmount(treaty->amount[own]);
        const int64_t reserve = _AIProReserve(agent);
        // The payment must fit wholly in the reserve: with 2000 kept free, a demand for 2000 can
        // go on and one for 2001 is refused. A negative reserve refuses even a payment of 0.
        if (reserve < 0 || reserve < amount)
            return 0.0;
        worth = AIEmpDipAttitudeForCredits(agent, amount);
    }
    // The territory's value is added to that of the payment, so a demand for both must be
    // outweighed by the attitude as one sum.
    if (treaty->cedes[own] != 0 && _AIProIsEmpire(proposer))
        worth += AIDipEvalSharedTerritoryValue(proposer, agent->raceId);
    const double ratio = AIMilEvalPowerRatio(agent->raceId, proposer);
    // A ratio of 0.6 lowers the threshold to 300, which makes the demand easier to grant; a ratio
    // of 1.0 or more leaves it at 500.
    const int32_t threshold =
        ratio < 1.0 ? (int32_t)(_AI_PRO_DEMAND_THRESHOLD * ratio) : _AI_PRO_DEMAND_THRESHOLD;
    // The comparison is strict. With a threshold of 500, an attitude of 620 grants a demand worth
    // 100, since 520 is left, but refuses one worth 120.
    if (_AIProAttitude(agent, proposer) - worth > threshold)
        return 1.0;
    // The two kinds are counted apart: two wars or two cold wars make the agent engaged, one of
    // each does not.
    const int32_t engaged =
        AIAgentCountWars(agent) >= _AI_PRO_ENGAGED_WARS || AIAgentCountColdWars(agent) >= _AI_PRO_ENGAGED_WARS;
    // An agent busy elsewhere gives in to a race it is at peace with, even below the threshold, to
    // the extent that the attitude level is at least 4. The results here are just 0 and 1.0, so
    // chance plays no part in a demand.
    if (AIAgentGetStance(agent->id, proposer) == AI_STANCE_PEACE && engaged && level >= _AI_PRO_DEMAND_LEVEL_YIELDS)
        return 1.0;
    return 0.0;
}

double AIEmpProEvaluateProposal(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (agent == NULL || treaty == NULL)
        return 0.0;
    // Minor-race agents leave before the relation test and the switch, so none of the rules below
    // apply to them, although their answers still go out through the shared path of _AIProAnswer.
    if (agent->kind == AI_KIND_MINOR)
        return AIMinDipEvaluateProposal(agent, treaty);
    if (_AIProRelation(agent, treaty) == NULL)
        return 0.0;
    switch (treaty->type) {
    case TREATY_PEACE:
        switch (treaty->peaceLevel) {
        case TREATY_PEACE_NON_AGGRESSION:
            return AIEmpProEvalPeace(agent, treaty);
        case TREATY_PEACE_FRIENDSHIP:
            return AIEmpProEvalFriendship(agent, treaty);
        case TREATY_PEACE_AFFILIATION:
            return AIEmpProEvalAffiliation(agent, treaty);
        default:
            return 0.0;
        }
    case TREATY_ALLIANCE:
        return AIEmpProEvalAlliance(agent, treaty);
    case TREATY_WAR_PACT:
        return AIEmpProEvalWarPact(agent, treaty);
    case TREATY_DEMAND:
        return AIEmpProEvalDemand(agent, treaty);
    // These kinds carry no test of their own here; once the relation exists, the full value makes
    // the draw accept.
    case TREATY_MINOR_FRIENDSHIP:
    case TREATY_MINOR_AFFILIATION:
    case TREATY_MEMBERSHIP:
        return 1.0;
    default:
        return 0.0;
    }
}

// ---------------------------------------------------------------------------
// Answers

// The answer order to the proposer, with the statement (part, topic,
// reason) unless topic is _AI_PRO_SILENT or the proposer is no empire; the
// war pact's names its target. Submitted and freed.
static void _AIProSubmitAnswer(AIAgent_t *agent, const Treaty_t *treaty, int32_t accepted, int32_t topic,
                               uint32_t reason, int32_t namesTarget)
{
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, agent->raceId);
    if (!GASSERT(order != NULL))
        return;
    if (accepted)
        DiploOrderSetAccept(order, treaty);
    else
        DiploOrderSetReject(order, treaty);
    const int32_t proposer = _AIProProposer(treaty);
    // A minor-race proposer still gets the accept or reject order, only without a statement.
    if (topic != _AI_PRO_SILENT && _AIProIsEmpire(proposer)) {
        const uint32_t part = accepted ? AI_PROPOSAL_PART_ACCEPT : AI_PROPOSAL_PART_REFUSE;
        // The statement must be in the order before the target's name is formatted in, because
        // that step uses the text written here as its format.
        AIAgentMakeDipOrderStatement(agent, order, proposer, part, (uint32_t)topic, reason);
        DiploOrder_t *data = DiploOrderGetData(order);
        if (namesTarget && data != NULL) {
            const char *name = _AIProIsRace(treaty->targetRace) ? LexiconGetRaceName(treaty->targetRace) : NULL;
            // The result is built in a separate buffer because data->statement is the format being
            // read; writing into it directly would overwrite the text during the formatting. A
            // target that is no race puts an empty name in.
            char text[DIPLO_STATEMENT_SIZE] = {};
            d_charFormat(text, data->statement, {name != NULL ? name : ""});
            std::memcpy(data->statement, text, sizeof(text));
            data->statement[DIPLO_STATEMENT_SIZE - 1] = '\0';
            data->hasStatement = 1;
        }
    }
    OrdersSubmit(order);
    // The order remains this function's to release after the submission, so every path past the
    // creation ends here.
    OrdersFree(order);
}

// value - amount, held at the smallest 32-bit value.
static int32_t _AIProLess(int32_t value, int32_t amount)
{
    // The subtraction is done in 64 bits: -2147483600 less 100 would wrap in 32 bits, but here it
    // is held at INT32_MIN. Callers pass an amount of 0 or more, so the upper end needs no check.
    const int64_t less = (int64_t)value - (int64_t)amount;
    return less < INT32_MIN ? INT32_MIN : (int32_t)less;
}

// The agent's own payment under an accepted treaty, taken from its free
// credits (once) or free per-turn credits (every turn), without a floor.
static void _AIProCommitPayment(AIAgent_t *agent, const Treaty_t *treaty)
{
    const int32_t own = _AIProOwnParty(agent, treaty);
    if (treaty->pays[own] != 1)
        return;
    const int32_t amount = _AIProAmount(treaty->amount[own]);
    // The full amount is taken even if the balance goes below 0, which shows later spending that
    // the credits are already promised. A mode other than 0 or 1 changes neither balance.
    if (treaty->paymentMode[own] == 0)
        agent->treasury.freeCredits = _AIProLess(agent->treasury.freeCredits, amount);
    else if (treaty->paymentMode[own] == 1)
        agent->treasury.freePerTurn = _AIProLess(agent->treasury.freePerTurn, amount);
}

// What one kind's answer does.
typedef struct _AIProAnswerRule_t {
    uint32_t bit;        // proposalsIn bit on acceptance
    int32_t turnIndex;   // proposalTurns index, or _AI_PRO_NO_TURN
    int32_t pays;        // the agent's payment committed on acceptance
    int32_t topic;       // statement topic, or _AI_PRO_SILENT
    uint32_t reason;
    int32_t namesTarget;
} _AIProAnswerRule_t;

// The draw: none for a value of 0 or less; accepted when the draw is at
// most the value.
static int32_t _AIProDraw(AIAgent_t *agent, const Treaty_t *treaty)
{
    const double value = AIEmpProEvaluateProposal(agent, treaty);
    // Leaving before the draw matters twice: a random number of exactly 0 would otherwise accept a
    // worthless treaty, and no number is drawn when the outcome is settled.
    if (value <= 0.0)
        return 0;
    // A value of 0.8 accepts draws up to and including 0.8. Values above 1.0 need no clamping
    // because they only have to be at least as large as the draw.
    return (double)RANDOM_REAL() <= value;
}

static int32_t _AIProAnswer(AIAgent_t *agent, const Treaty_t *treaty, const _AIProAnswerRule_t *rule)
{
    AIRelation_t *relation = _AIProRelation(agent, treaty);
    if (relation == NULL)
        return 0;
    // The decision is drawn once and kept, so the order sent and the bookkeeping below agree.
    // Evaluating again could give another outcome, as the draw is random.
    const int32_t accepted = _AIProDraw(agent, treaty);
    // The order goes out for a refusal too; the marks on the relation and the payment are for
    // acceptances alone.
    _AIProSubmitAnswer(agent, treaty, accepted, rule->topic, rule->reason, rule->namesTarget);
    if (!accepted)
        return 0;
    relation->proposalsIn |= rule->bit;
    // Kinds with _AI_PRO_NO_TURN must skip this, since the marker is -1 and would write in front
    // of the array.
    if (rule->turnIndex != _AI_PRO_NO_TURN)
        relation->proposalTurns[rule->turnIndex] = (int16_t)GCurrentGame.turn;
    if (rule->pays)
        _AIProCommitPayment(agent, treaty);
    return 1;
}

int32_t AIEmpProAnswerPeace(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The fields are set by position: bit, turn index, payment, topic, reason, target name. A
    // change to the order of _AIProAnswerRule_t has to be carried through every rule like this
    // one.
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_PEACE0, 3, 1, _AI_PRO_TOPIC_TREATY, 0, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerFriendship(AIAgent_t *agent, const Treaty_t *treaty)
{
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_PEACE1, 0, 1, _AI_PRO_TOPIC_TREATY, 0, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerAffiliation(AIAgent_t *agent, const Treaty_t *treaty)
{
    _AIProAnswerRule_t rule = {AI_PROPOSAL_PEACE2, 1, 1, _AI_PRO_TOPIC_TREATY, _AI_PRO_REASON_AFFILIATION, 0};
    // This runs before _AIProAnswer has tested the agent, hence its own NULL check. A monster
    // menace changes only the statement that goes with the answer, not the chance of acceptance.
    if (agent != NULL && AIMilEvalMonsterMenace(agent->raceId)) {
        rule.topic = _AI_PRO_TOPIC_PACT;
        rule.reason = _AI_PRO_REASON_MONSTERS;
    }
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerAlliance(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The payment flag is 0, in step with AIEmpProEvalAlliance, which reads no payment terms.
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_ALLIANCE, 4, 0, _AI_PRO_TOPIC_PACT, _AI_PRO_REASON_ALLIANCE, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerWarPact(AIAgent_t *agent, const Treaty_t *treaty)
{
    // This is the one rule that asks for the target's name in the statement, and it records no
    // turn on acceptance.
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_WAR_PACT, _AI_PRO_NO_TURN, 1, _AI_PRO_TOPIC_PACT,
                                     _AI_PRO_REASON_WAR_PACT, 1};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerDemand(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The test is repeated ahead of _AIProAnswer because the goodwill, attitude and memory steps
    // below run whatever that call returns; without it they would run for a race the agent has no
    // relation with.
    if (_AIProRelation(agent, treaty) == NULL)
        return 0;
    const int32_t own = _AIProOwnParty(agent, treaty);
    // A demand for both territory and credits is answered with the cession's reason.
    const uint32_t reason = treaty->cedes[own] != 0 ? _AI_PRO_REASON_CEDE : _AI_PRO_REASON_PAY;
    // The demand's flag is shifted into the second byte of proposalsIn, clear of the low byte.
    const _AIProAnswerRule_t rule = {(uint32_t)AI_PROPOSAL2_DEMAND << 8, _AI_PRO_NO_TURN, 1, _AI_PRO_TOPIC_DEMAND,
                                     reason, 0};
    const int32_t proposer = _AIProProposer(treaty);
    // The weight of the demands before this one sets the attitude it costs.
    const double weight = AIAgentGetMemoryWeight(agent, AI_MEMORY_DEMAND, proposer);
    // The answer is settled before the penalties, so the evaluation sees the attitude and memory
    // as they were before this demand. The return value is dropped because the penalties apply to
    // a granted and a refused demand alike.
    _AIProAnswer(agent, treaty, &rule);
    const double factor = _AIProIsEmpire(agent->raceId) ? _aiProDemandFactor[agent->raceId] : 1.0;
    AIAgentLowerGoodwill(agent, proposer, _AI_PRO_DEMAND_GOODWILL);
    // The base of 50 is scaled by the weight read before the answer: a weight of 0.5 costs 25
    // attitude and a weight of 0 costs none, so repeated demands grow dearer.
    AIAgentDecreaseAttitude(agent->id, proposer, (int32_t)((double)(int32_t)(_AI_PRO_DEMAND_ATTITUDE * factor) * weight));
    AIAgentRaiseMemoryWeight(agent, AI_MEMORY_DEMAND, proposer, _AI_PRO_DEMAND_WEIGHT);
    // The weight is read again after the raise, so the demand that brings it to the maximum also
    // stamps the memory. From then on, while the weight stays there, AIEmpProEvalDemand refuses
    // this race.
    if (AIAgentGetMemoryWeight(agent, AI_MEMORY_DEMAND, proposer) >= AI_MEMORY_WEIGHT_MAX)
        AIAgentStampMemory(agent, AI_MEMORY_DEMAND, proposer);
    // AIEmpProHandleProposal therefore notes an acceptance even when the order sent was a refusal.
    return 1;
}

int32_t AIEmpProAnswerMinorFriendship(AIAgent_t *agent, const Treaty_t *treaty)
{
    // The minor kinds and membership share this pattern: no recorded turn, no payment and a silent
    // answer. Only the proposalsIn bit changes on acceptance.
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_PEACE1, _AI_PRO_NO_TURN, 0, _AI_PRO_SILENT, 0, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerMinorAffiliation(AIAgent_t *agent, const Treaty_t *treaty)
{
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_PEACE2, _AI_PRO_NO_TURN, 0, _AI_PRO_SILENT, 0, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

int32_t AIEmpProAnswerMembership(AIAgent_t *agent, const Treaty_t *treaty)
{
    const _AIProAnswerRule_t rule = {AI_PROPOSAL_MEMBERSHIP, _AI_PRO_NO_TURN, 0, _AI_PRO_SILENT, 0, 0};
    return _AIProAnswer(agent, treaty, &rule);
}

// The answer function of a treaty's kind; NULL for a kind no agent answers
// (another type, a peace of another level).
typedef int32_t (*_AIProAnswerFn_t)(AIAgent_t *agent, const Treaty_t *treaty);

static _AIProAnswerFn_t _AIProAnswerOf(const Treaty_t *treaty)
{
    // The kinds here must match those of AIEmpProEvaluateProposal. One that has an answer function
    // but no evaluation would be worth 0 and be refused each time. Gifts and bribes have neither
    // and end in NULL.
    switch (treaty->type) {
    case TREATY_PEACE:
        if (treaty->peaceLevel == TREATY_PEACE_NON_AGGRESSION)
            return AIEmpProAnswerPeace;
        if (treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP)
            return AIEmpProAnswerFriendship;
        if (treaty->peaceLevel == TREATY_PEACE_AFFILIATION)
            return AIEmpProAnswerAffiliation;
        return NULL;
    case TREATY_ALLIANCE:
        return AIEmpProAnswerAlliance;
    case TREATY_WAR_PACT:
        return AIEmpProAnswerWarPact;
    case TREATY_DEMAND:
        return AIEmpProAnswerDemand;
    case TREATY_MINOR_FRIENDSHIP:
        return AIEmpProAnswerMinorFriendship;
    case TREATY_MINOR_AFFILIATION:
        return AIEmpProAnswerMinorAffiliation;
    case TREATY_MEMBERSHIP:
        return AIEmpProAnswerMembership;
    default:
        return NULL;
    }
}

int32_t AIEmpProHandleProposal(AIAgent_t *agent, const Order_t *order)
{
    // The type and the exact size are checked before the data is read as a DiploOrder_t, so a
    // short or foreign order is dropped without an answer.
    if (order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size != sizeof(DiploOrder_t))
        return 0;
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data == NULL)
        return 0;
    const Treaty_t *treaty = &data->treaty;
    AIRelation_t *relation = _AIProRelation(agent, treaty);
    if (relation == NULL)
        return 0;
    const int32_t proposer = _AIProProposer(treaty);
    // This stands before the test for the agent's own proposals, so a closed-off empire is refused
    // even while one is out to it. The topic 0 is a real topic, as _AI_PRO_SILENT is -1, so the
    // statement is sent. The early return leaves out the refusal note below.
    if (_AIProIsEmpire(proposer) && relation->receptiveness == AI_RECEPTIVE_CLOSED) {
        _AIProSubmitAnswer(agent, treaty, 0, 0, AI_PROPOSAL_REASON_CLOSED, 0);
        return 0;
    }
    // Returning here sends no order and leaves the receptiveness as it was.
    if (relation->proposalsOut != 0 || relation->proposalsOut2 != 0)
        return 0;
    const _AIProAnswerFn_t answer = _AIProAnswerOf(treaty);
    // A kind no agent answers (from another machine or a damaged file) is
    // refused without a statement.
    const int32_t accepted = answer != NULL ? answer(agent, treaty) : 0;
    if (answer == NULL)
        _AIProSubmitAnswer(agent, treaty, 0, _AI_PRO_SILENT, 0, 0);
    if (accepted)
        AIAgentNoteAcceptance(agent->id, proposer);
    else
        AIAgentNoteRefusal(agent->id, proposer);
    return accepted;
}

// ---------------------------------------------------------------------------
// The offer task

static AIOfferProposalData_t *_AIProOfferData(const AITask_t *task)
{
    // Type, pointer and size are all checked before the cast, so a slot called with another type's
    // task gets NULL and does nothing.
    if (task == NULL || task->type != AI_TASK_OFFER_PROPOSAL || task->data == NULL ||
        task->dataSize != AI_OFFER_PROPOSAL_DATA_SIZE)
        return NULL;
    return (AIOfferProposalData_t *)task->data;
}

static AIAcceptProposalData_t *_AIProAcceptData(const AITask_t *task)
{
    if (task == NULL || task->type != AI_TASK_ACCEPT_PROPOSAL || task->data == NULL ||
        task->dataSize != AI_ACCEPT_PROPOSAL_DATA_SIZE)
        return NULL;
    return (AIAcceptProposalData_t *)task->data;
}

// The agent's party index, -1 (with the assertion) when the treaty does
// not involve its race.
static int32_t _AIProTaskParty(const AIAgent_t *agent, const Treaty_t *treaty)
{
    // Both parties are compared in turn, unlike in _AIProOwnParty, which would take an uninvolved
    // race for the second party and charge it the wrong payment.
    if (agent != NULL && treaty->partyA == (int32_t)agent->raceId)
        return TREATY_PARTY_A;
    if (agent != NULL && treaty->partyB == (int32_t)agent->raceId)
        return TREATY_PARTY_B;
    GASSERT_MSG(0, "Treaty Task: Treaty does not involve race\n");
    return -1;
}

void AIProposeSetPaymentWanted(AITask_t *task, const Treaty_t *treaty)
{
    if (task == NULL || treaty == NULL)
        return;
    // The agent is looked up from the task's id. If it is gone, _AIProTaskParty returns -1 and the
    // wanted counts are left as they are.
    const int32_t own = _AIProTaskParty(AIAgentGet(task->agentId), treaty);
    if (own < 0 || treaty->pays[own] != 1)
        return;
    const int32_t index = treaty->paymentMode[own] == 1 ? AI_RESOURCE_PER_TURN : AI_RESOURCE_CREDITS;
    // Capping before the cast matters: 40000 cast straight to 16 bits would turn negative and the
    // task would seem to want nothing.
    task->resources[index].numWanted = (int16_t)_AIProCapAmount(treaty->amount[own]);
    // Starting from 0 makes the task short of any positive payment until credits are allotted to
    // it.
    task->resources[index].numAssigned = 0;
}

// Slots 0-3 and 10; the others run the defaults.
static const AITaskMethods_t _aiOfferMethods = {
    AIProposeOfferFree, AIProposeOfferExecute, AIProposeOfferIsFinished, AIProposeOfferDescribe,
    NULL, NULL, NULL, NULL, NULL, NULL, AIProposeOfferAllotCredits, NULL, NULL, NULL,
};

static const AITaskMethods_t _aiAcceptMethods = {
    AIProposeAcceptFree, AIProposeAcceptExecute, AIProposeAcceptIsFinished, AIProposeAcceptDescribe,
    NULL, NULL, NULL, NULL, NULL, NULL, AIProposeAcceptAllotCredits, NULL, NULL, NULL,
};

AITask_t *AIProposeCreateOfferTask(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (!GASSERT(agent != NULL && treaty != NULL))
        return NULL;
    AIOfferProposalData_t *data = (AIOfferProposalData_t *)MemoryAllocAI(sizeof(AIOfferProposalData_t));
    if (!GASSERT(data != NULL))
        return NULL;
    // The block is saved raw, so clearing it first keeps stray memory contents out of the save.
    std::memset(data, 0, sizeof(*data));
    AITask_t *task = AITaskCreate(agent, AI_TASK_OFFER_PROPOSAL, AI_TASK_EXPENDITURE_DIPLOMACY, &_aiOfferMethods, data);
    if (task == NULL) {
        // The block passes to the task only when one is created; after that the free slot releases
        // it.
        MemoryFree(data);
        return NULL;
    }
    data->task = task->id;
    data->sent = 0;
    TreatyCopy(treaty, &data->treaty);
    // What is submitted is what is paid for: the agent's own amount within
    // what the wanted count holds.
    for (int32_t party = TREATY_PARTY_A; party <= TREATY_PARTY_B; party++)
        data->treaty.amount[party] = _AIProAmount(data->treaty.amount[party]);
    const int32_t own = _AIProOwnParty(agent, &data->treaty);
    data->treaty.amount[own] = _AIProCapAmount(data->treaty.amount[own]);
    // The wanted count is taken from the trimmed copy, not the caller's treaty. An own payment of
    // 50000 is thus 32767 both in the treaty submitted and in the credits wanted.
    AIProposeSetPaymentWanted(task, &data->treaty);
    return task;
}

int32_t AIProposeOfferAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn)
{
    AITaskDefaultAllotCredits(task, credits, perTurn);
    return 1;
}

static int32_t _AIProShort(const AITask_t *task, int32_t index)
{
    // Equal counts are not short, so a resource the treaty does not use, with 0 wanted and 0
    // assigned, does not hold the offer back.
    return task->resources[index].numAssigned < task->resources[index].numWanted;
}

void AIProposeOfferExecute(AITask_t *task)
{
    AIOfferProposalData_t *data = _AIProOfferData(task);
    if (data == NULL)
        return;
    data->sent = 1;
    // Both resources must be covered before the treaty goes out; a partial allotment submits
    // nothing.
    if (_AIProShort(task, AI_RESOURCE_PER_TURN) || _AIProShort(task, AI_RESOURCE_CREDITS))
        return;
    const int32_t race = AIAgentGetRace(task->agentId);
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, race);
    if (!GASSERT(order != NULL))
        return;
    DiploOrder_t *payload = DiploOrderGetData(order);
    if (payload != NULL) {
        // A gift needs no consent, so it is enacted directly; every other type goes out as a
        // proposal for the other side to answer.
        payload->subType = data->treaty.type == TREATY_GIFT ? DIPLO_ENACT : DIPLO_PROPOSE;
        // The order gets its own copy, so freeing the task's data later does not touch what was
        // submitted.
        TreatyCopy(&data->treaty, &payload->treaty);
        OrdersSubmit(order);
    }
    OrdersFree(order);
}

int32_t AIProposeOfferIsFinished(AITask_t *task)
{
    const AIOfferProposalData_t *data = _AIProOfferData(task);
    return data != NULL && data->sent == 1;
}

// The describe name of a treaty's kind.
static const char *_AIProTypeName(const Treaty_t *treaty)
{
    // The entries follow the numeric order of the treaty types, so a new type needs its name at
    // the matching place. Peace is handled ahead of the lookup because its name depends on the
    // level.
    static const char *const names[TREATY_TYPE_COUNT] = {
        NULL, NULL, "alliance", "warpact", "demand", "minorfriend", "minoraffil", "member", "gift", "bribe",
    };
    if (treaty->type == TREATY_PEACE)
        return treaty->peaceLevel == TREATY_PEACE_NON_AGGRESSION ? "nonaggression"
               : treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP   ? "empfriend"
                                                                 : "empaffil";
    // The range test keeps a type outside the table from indexing past it; such a type is
    // described as Unknown.
    if (treaty->type > TREATY_PEACE && treaty->type < TREATY_TYPE_COUNT)
        return names[treaty->type];
    return "Unknown";
}

void AIProposeOfferDescribe(AITask_t *task, char *text)
{
    const AIOfferProposalData_t *data = _AIProOfferData(task);
    if (data == NULL || text == NULL)
        return;
    // The caller's buffer must hold AI_PROPOSE_DESCRIBE_SIZE bytes. A longer text is cut there and
    // still ends in a zero.
    std::snprintf(text, AI_PROPOSE_DESCRIBE_SIZE, "Offer Proposal TYPE=%s MINCR=%d CRALLOC=%d MINNCR=%d NCRALLOC=%d",
                  _AIProTypeName(&data->treaty), (int)task->resources[AI_RESOURCE_CREDITS].numWanted,
                  (int)task->resources[AI_RESOURCE_CREDITS].numAssigned,
                  (int)task->resources[AI_RESOURCE_PER_TURN].numWanted,
                  (int)task->resources[AI_RESOURCE_PER_TURN].numAssigned);
}

static void _AIProFreeData(AITask_t *task)
{
    if (task == NULL)
        return;
    if (task->data != NULL)
        MemoryFree(task->data);
    // Clearing the pointer makes a second call harmless and lets the data accessors report that
    // nothing is left.
    task->data = NULL;
}

void AIProposeOfferFree(AITask_t *task) { _AIProFreeData(task); }

int32_t AIProposeOfferSave(const AITask_t *task, const char *name)
{
    if (_AIProOfferData(task) == NULL)
        return 0;
    return AITaskSaveBlock(task, name, AI_OFFER_PROPOSAL_DATA_SIZE);
}

void AIProposeOfferLoad(AITask_t *task)
{
    AIOfferProposalData_t *data = _AIProOfferData(task);
    // The id stored in the saved block may differ from the one the task has now, so it is taken
    // again from the task record.
    if (data != NULL)
        data->task = task->id;
}

// A saved treaty the task could hold: a known type between two races.
static int32_t _AIProTreatySound(const uint8_t *treaty)
{
    // The fields are read from raw bytes at their struct offsets in little-endian order, without a
    // cast to Treaty_t, so neither alignment nor the machine's byte order matters. The 16-bit
    // parties are sign-extended: 0xFFFF becomes -1 and fails the race test.
    const int32_t type = LeReadI32(treaty + offsetof(Treaty_t, type));
    const int32_t partyA = (int16_t)LeRead16(treaty + offsetof(Treaty_t, partyA));
    const int32_t partyB = (int16_t)LeRead16(treaty + offsetof(Treaty_t, partyB));
    return type >= TREATY_PEACE && type < TREATY_TYPE_COUNT && _AIProIsRace(partyA) && _AIProIsRace(partyB);
}

int32_t AIProposeOfferCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_OFFER_PROPOSAL_DATA_SIZE)
        return 0;
    const uint32_t sent = LeRead32(data + offsetof(AIOfferProposalData_t, sent));
    // AIProposeOfferIsFinished tests for exactly 1, so another value in the save would leave a
    // task that has executed but does not count as finished.
    return (sent == 0 || sent == 1) && _AIProTreatySound(data + offsetof(AIOfferProposalData_t, treaty));
}

// ---------------------------------------------------------------------------
// The accept task

void AIProposeAcceptFree(AITask_t *task) { _AIProFreeData(task); }

void AIProposeAcceptExecute(AITask_t *task) { (void)task; }

int32_t AIProposeAcceptIsFinished(AITask_t *task)
{
    (void)task;
    return 0;
}

void AIProposeAcceptDescribe(AITask_t *task, char *text)
{
    if (task != NULL && text != NULL)
        std::snprintf(text, AI_PROPOSE_DESCRIBE_SIZE, "Accept Proposal");
}

int32_t AIProposeAcceptAllotCredits(AITask_t *task, int32_t credits, int32_t perTurn)
{
    AITaskDefaultAllotCredits(task, credits, perTurn);
    return 0;
}

int32_t AIProposeAcceptSave(const AITask_t *task, const char *name)
{
    // A task of another type or with a block of another size is not written, which keeps the fixed
    // size passed below true to the data.
    if (_AIProAcceptData(task) == NULL)
        return 0;
    return AITaskSaveBlock(task, name, AI_ACCEPT_PROPOSAL_DATA_SIZE);
}

void AIProposeAcceptLoad(AITask_t *task)
{
    AIAcceptProposalData_t *data = _AIProAcceptData(task);
    if (data != NULL)
        data->task = task->id;
}

int32_t AIProposeAcceptCheckData(const uint8_t *data, uint32_t size)
{
    if (data == NULL || size != AI_ACCEPT_PROPOSAL_DATA_SIZE)
        return 0;
    // There is no sent word in this layout, so the treaty is the only part to check; the task word
    // is set again at load.
    return _AIProTreatySound(data + offsetof(AIAcceptProposalData_t, treaty));
}

void AIProposeInstallTypes(void)
{
    // AIProposeCreateOfferTask passes the same table itself; registering it by type adds the load
    // hook and the data check, which belong to the saved form. Each type needs all three calls.
    AITaskSetTypeMethods(AI_TASK_OFFER_PROPOSAL, &_aiOfferMethods);
    AITaskSetTypeLoadHook(AI_TASK_OFFER_PROPOSAL, AIProposeOfferLoad);
    AITaskSetTypeDataCheck(AI_TASK_OFFER_PROPOSAL, AIProposeOfferCheckData);
    AITaskSetTypeMethods(AI_TASK_ACCEPT_PROPOSAL, &_aiAcceptMethods);
    AITaskSetTypeLoadHook(AI_TASK_ACCEPT_PROPOSAL, AIProposeAcceptLoad);
    AITaskSetTypeDataCheck(AI_TASK_ACCEPT_PROPOSAL, AIProposeAcceptCheckData);
}
