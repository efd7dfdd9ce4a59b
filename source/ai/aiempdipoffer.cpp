// The empire diplomacy's offers: alliance, peace and non-aggression,
// friendship, affiliation, war pacts, demands, gifts, and the proposals and
// bribes to the minor races, each with the terms of its treaty.
#include <cstdint>

#include "lib/detmath/detmath.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aimileval.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiminor.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/util/random.h"

// The statement kinds (statementTurns indexes) of the offers.
#define _KIND_FRIENDSHIP 0
#define _KIND_AFFILIATION 1
#define _KIND_MEMBERSHIP 2
// Peace between empires at war and non-aggression between empires at peace share this kind, as
// they share AI_PROPOSAL_PEACE0, so a statement turn stamped for one counts for the other too.
#define _KIND_PEACE 3
#define _KIND_ALLIANCE 4
#define _KIND_WAR_PACT 6
#define _KIND_DEMAND 9
#define _KIND_BRIBE 10

// A proposal is worth making at this value of the other side's evaluation.
#define _AI_EMPDIP_WORTH_PROPOSING 0.3
// The draw added to the attitude of a candidate, and the score it may not
// reach.
#define _AI_EMPDIP_SCORE_DRAW 150
// Besides capping the draw, this value starts the searches for the coldest minor race and for the
// bribe target. Both look for an attitude strictly below it, so an attitude of 1000 or more is not
// picked there.
#define _AI_EMPDIP_SCORE_CAP 1000
// Compared with <, while the war pact level below is compared with <=, so both tests let level 4
// and higher through.
#define _AI_EMPDIP_AFFILIATION_LEVEL 4
#define _AI_EMPDIP_WAR_PACT_LEVEL 3
#define _AI_EMPDIP_GIFT_ATTITUDE 600     // the middle of level 5
#define _AI_EMPDIP_COLD_MINOR_LEVEL 2

// The order from longest to shortest matters: the searches take the first acceptable entry as the
// longest one, and _PeaceDuration then picks among the entries after it. No entry may be 0,
// because 0 means that no duration was found.
static const int32_t _aiEmpDipDurations[] = {TREATY_DURATION_UNLIMITED, 100, 50, 25};
// Must equal the number of entries in the table above, since it bounds the loops and the random
// pick.
#define _AI_EMPDIP_DURATIONS 4
#define _AI_EMPDIP_SHORTEST 25

// This is the race id. AIAgentGetAttitude and AIAgentGetStance take the agent id first and a race
// second, so agent->id must not be replaced by this in those calls.
static int32_t _Own(const AIAgent_t *agent) { return agent->raceId; }


// 1 when a relation towards an empire holds the bit in proposalsOut (or
// proposalsOut2 with second) or, withIn, in proposalsIn.
static int32_t _AnyPending(AIAgent_t *agent, uint8_t bit, int32_t second, int32_t withIn)
{
    // The scan covers the whole range of empires, so one open proposal of a kind to a single
    // empire holds back that kind towards the others as well.
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        const AIRelation_t *relation = AIAgentGetRelation(agent, empire);
        if (relation == NULL)
            continue;
        const uint8_t out = second ? relation->proposalsOut2 : relation->proposalsOut;
        // The incoming test reads the first word's counterpart even when second is set, where the
        // bit would have another meaning. The demand check, which uses the second word, therefore
        // passes 0 for withIn.
        if ((out & bit) != 0 || (withIn && (relation->proposalsIn & bit) != 0))
            return 1;
    }
    return 0;
}

// The level of the standing peace between the two, -1 when none.
static int32_t _PeaceLevel(int32_t race, int32_t other)
{
    const Treaty_t *treaty = TreatyGet(TreatyFindBetween(race, other));
    // A treaty of another type, such as an alliance, also gives -1, so callers that must leave out
    // allies test the relation state separately.
    return treaty != NULL && treaty->type == TREATY_PEACE ? treaty->peaceLevel : -1;
}

// The candidate's score: its attitude with a draw added while that stays
// below the cap.
static int32_t _DrawScore(AIAgent_t *agent, int32_t empire)
{
    const int32_t attitude = AIAgentGetAttitude(agent->id, empire);
    // An attitude of 900 with a draw of 99 scores 999. With a draw of 120 it would reach 1020,
    // which is not below the cap, so the score falls back to the plain 900. A candidate at 860
    // that draws 100 then wins with 960, which means the best liked empire is not certain to be
    // chosen.
    const int32_t drawn = attitude + RANDOM_INT() % _AI_EMPDIP_SCORE_DRAW;
    return drawn < _AI_EMPDIP_SCORE_CAP ? drawn : attitude;
}

// While some empire leads, this is 0 and the attitude level tests for affiliations and war pacts
// are waived, so the agent also turns to empires it likes less.
static int32_t _NoLeader(void) { return AIDipEvalGetLeadingEmpire() == INVALID_EMPIRE_ID; }

static void _Propose(AIAgent_t *agent, int32_t race, const Treaty_t *treaty, int32_t saying)
{
    // The treaty id matters to a cancellation alone, so a proposal passes the invalid one.
    AIEmpDipSubmit(agent, DIPLO_PROPOSE, race, treaty, INVALID_TREATY_ID, saying);
}

// ---------------------------------------------------------------------------
// Alliance

void AIEmpDipOfferAlliance(AIAgent_t *agent)
{
    // Incoming proposals count too: while another empire's alliance proposal is open, the agent
    // makes none of its own.
    if (_AnyPending(agent, AI_PROPOSAL_ALLIANCE, 0, 1))
        return;
    // One standing alliance is enough to end the search, whichever empire it is with.
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        if (AIEmpDipRelationState(_Own(agent), empire) == EMPIRE_RELATION_ALLIANCE)
            return;
    int32_t best = -1;
    int32_t bestScore = 0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // The met test comes first because it rules out the agent's own race and dead ones before
        // the other judgements are asked about them.
        if (!AIEmpDipHasMetEmpire(agent, empire) || !AIAgentCanPropose(agent, empire) ||
            !AIAgentMayMakeStatement(agent, empire, _KIND_ALLIANCE) || !AIDipEvalWantsAlliance(agent, empire))
            continue;
        const int32_t score = _DrawScore(agent, empire);
        // The test for best < 0 accepts the first candidate whatever its score, even at 0 or
        // below. On equal scores the lower empire number stays.
        if (best < 0 || score > bestScore) {
            best = empire;
            bestScore = score;
        }
    }
    if (best >= 0)
        AIEmpDipProposeAlliance(agent, best);
}

void AIEmpDipProposeAlliance(AIAgent_t *agent, int32_t empire)
{
    // Setting the bit along with the order is what lets _AnyPending hold back a second alliance
    // proposal while this one is open.
    AIEmpDipMarkProposal(agent, empire, AI_PROPOSAL_ALLIANCE, 0, _KIND_ALLIANCE);
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_ALLIANCE, 0);
    treaty.duration = TREATY_DURATION_UNLIMITED;
    _Propose(agent, empire, &treaty, AI_EMPDIP_SAY_ALLIANCE);
}

// ---------------------------------------------------------------------------
// Peace and non-aggression

typedef int32_t (*_PeaceJudge_t)(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points);

// A duration drawn among the longest acceptable one and the shorter ones,
// with the sweetener of that evaluation; 0 when none is acceptable.
static int32_t _PeaceDuration(AIAgent_t *agent, int32_t empire, _PeaceJudge_t judge, int32_t *sweetener)
{
    // If unlimited is refused and 100 is accepted, i is 1 and three choices remain, so the result
    // is 100, 50 or 25. The shorter durations are not judged themselves, and the sweetener stays
    // the one found for 100. When the result is 0, sweetener is left untouched.
    for (int32_t i = 0; i < _AI_EMPDIP_DURATIONS; i++) {
        int32_t points = 0;
        if (!judge(agent, empire, _aiEmpDipDurations[i], &points))
            continue;
        *sweetener = points;
        const int32_t choices = _AI_EMPDIP_DURATIONS - i;
        // With the last entry alone remaining there is nothing to choose, and no random number is
        // drawn.
        const int32_t pick = choices > 1 ? RANDOM_INT() % choices : 0;
        return _aiEmpDipDurations[i + pick];
    }
    return 0;
}

// The other agent's value of a bare peace of the duration.
static double _TheirValue(AIAgent_t *agent, int32_t empire, int32_t duration)
{
    // The treaty is valued without payment or ceded sectors, so the other side must find it
    // worthwhile before AIEmpDipProposePeace adds any sweetener.
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_PEACE, TREATY_PEACE_NON_AGGRESSION);
    treaty.duration = duration;
    // This needs an agent playing the other empire. Callers rule out human empires first, as those
    // have none to do the evaluation.
    return AIEmpProEvaluateProposal(AIAgentGetByRace(empire), &treaty);
}

static int32_t _MayOfferPeace(AIAgent_t *agent, int32_t empire)
{
    return AIEmpDipHasMetEmpire(agent, empire) && AIAgentCanPropose(agent, empire) &&
           AIAgentMayMakeStatement(agent, empire, _KIND_PEACE);
}

// Peace to the empires at war with the agent's, the computer players (who
// must value it) or the human ones; 1 when one was offered.
static int32_t _OfferPeaceAtWar(AIAgent_t *agent, int32_t human)
{
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // The comparison relies on AIEmpDipIsHuman returning exactly 0 or 1, the same values the
        // caller passes in human.
        if (AIEmpDipIsHuman(empire) != human || !AIEmpDipAtWar(_Own(agent), empire) || !_MayOfferPeace(agent, empire))
            continue;
        int32_t sweetener = 0;
        const int32_t duration = _PeaceDuration(agent, empire, AIDipEvalOfferPeace, &sweetener);
        // The duration is already drawn here. If the other side does not value that one at 0.3 or
        // more, the empire is passed over for this call and no other duration is tried. The test
        // on human must stand first, because _TheirValue needs an agent on the other side.
        if (duration == 0 || (!human && _TheirValue(agent, empire, duration) < _AI_EMPDIP_WORTH_PROPOSING))
            continue;
        AIEmpDipProposePeace(agent, empire, 1, duration, sweetener);
        return 1;
    }
    return 0;
}

void AIEmpDipOfferPeace(AIAgent_t *agent)
{
    // The order of the conditions is the order of preference: computer players at war, then human
    // ones, and non-aggression if neither got an offer. Each later call runs only when the earlier
    // ones returned 0, so one call of this method makes at most one proposal.
    if (_AnyPending(agent, AI_PROPOSAL_PEACE0, 0, 1) || _OfferPeaceAtWar(agent, 0) || _OfferPeaceAtWar(agent, 1))
        return;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        const int32_t state = AIEmpDipRelationState(_Own(agent), empire);
        if (state == EMPIRE_RELATION_ALLIANCE || state == EMPIRE_RELATION_PEACE ||
            !AIEmpDipHasMetEmpire(agent, empire) ||
            AIDipEvalIsConquestTarget(agent, empire) || !AIAgentCanPropose(agent, empire) ||
            !AIAgentMayMakeStatement(agent, empire, _KIND_PEACE))
            continue;
        int32_t sweetener = 0;
        int32_t duration = 0;
        // A human empire has no agent to ask, so the agent's own judgement settles the duration. A
        // computer player is offered 25 turns or nothing, and both sides must agree to that
        // length.
        if (AIEmpDipIsHuman(empire)) {
            duration = _PeaceDuration(agent, empire, AIDipEvalOfferNonAggression, &sweetener);
        } else if (AIDipEvalOfferNonAggression(agent, empire, _AI_EMPDIP_SHORTEST, &sweetener) &&
                   _TheirValue(agent, empire, _AI_EMPDIP_SHORTEST) >= _AI_EMPDIP_WORTH_PROPOSING) {
            duration = _AI_EMPDIP_SHORTEST;
        }
        if (duration == 0)
            continue;
        AIEmpDipProposePeace(agent, empire, 0, duration, sweetener);
        return;
    }
}

#define _AI_EMPDIP_UNLIMITED_TURNS 150
#define _AI_EMPDIP_PER_TURN_BLOCK 50
#define _AI_EMPDIP_PER_TURN_SHARE 0.002

// The credits a sweetener of points costs each turn of the duration: none
// for 100 turns and more.
static int32_t _PerTurnSweetener(AIAgent_t *agent, int32_t duration, int32_t points)
{
    const int32_t turns = duration == TREATY_DURATION_UNLIMITED ? _AI_EMPDIP_UNLIMITED_TURNS : duration;
    if (turns <= 0)
        return 0;
    // The division is between integers: 25 turns give 2, 50 turns give 1, and 100 turns or the 150
    // of an unlimited treaty give 0. Changing it to floating point would bring in payments for the
    // long treaties.
    const int32_t blocks = _AI_EMPDIP_PER_TURN_BLOCK / turns;
    // With an income of 1000 and 100 points, 50 turns cost about 200 credits a turn and 25 turns
    // about 400. For 50 turns this is the inverse of AIEmpDipPaymentValue, which turns 200 credits
    // a turn back into 100 points.
    return DetDoubleToInt32Trunc((double)blocks * (double)points * _AI_EMPDIP_PER_TURN_SHARE * AIEmpDipIncome(agent));
}

void AIEmpDipProposePeace(AIAgent_t *agent, int32_t empire, int32_t atWar, int32_t duration, int32_t sweetener)
{
    AIEmpDipMarkProposal(agent, empire, AI_PROPOSAL_PEACE0, 0, _KIND_PEACE);
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_PEACE, TREATY_PEACE_NON_AGGRESSION);
    treaty.duration = duration;
    // The ways to sweeten are tried in a fixed order, and at most one is used: ceding the shared
    // sectors, a lump sum, then a payment each turn. When none is possible, the treaty goes out
    // bare.
    if (sweetener > 0) {
        const int32_t shared = AIDipEvalSharedTerritoryValue(_Own(agent), empire);
        if (shared > 0 && sweetener >= shared) {
            treaty.cedes[TREATY_PARTY_A] = 1;
        } else {
            const int32_t offered = AIEmpDipAmountWeight(agent, sweetener);
            const int32_t credits = agent->treasury.credits;
            int32_t lump = 0;
            // The lump is paid only when the treasury holds more than a quarter of the offer, and
            // it takes at most half of the treasury. For 40 points at an income of 1000 the offer
            // is 5000: a treasury of 2000 exceeds 1250 and gives 1000, one of 12000 gives the full
            // 5000, and one of 1250 gives nothing.
            if (offered / 4 < credits)
                lump = credits / 2 < offered ? credits / 2 : offered;
            const int32_t perTurn = _PerTurnSweetener(agent, duration, sweetener);
            // This is the income without the floor of 50 that _PerTurnSweetener counts with. An
            // empire that earns nothing therefore fails the test of a third below and promises no
            // payment each turn. The bound on the race keeps the index inside GEmpires.
            const int32_t income = _Own(agent) < MAX_EMPIRES ? GEmpires[_Own(agent)].tally[1].income : 0;
            if (lump > 0) {
                treaty.pays[TREATY_PARTY_A] = 1;
                treaty.amount[TREATY_PARTY_A] = lump;
                treaty.paymentMode[TREATY_PARTY_A] = 0;
            } else if (perTurn > 0 && (double)perTurn <= (double)income / 3.0) {
                // At an income of 1000 the limit is about 333 credits a turn, so the 200 of a
                // 50-turn treaty worth 100 points passes and the 400 of a 25-turn one does not.
                treaty.pays[TREATY_PARTY_A] = 1;
                treaty.amount[TREATY_PARTY_A] = perTurn;
                treaty.paymentMode[TREATY_PARTY_A] = 1;
            }
        }
    }
    // The flag atWar changes nothing but the words: the treaty has the same type and level in both
    // cases.
    _Propose(agent, empire, &treaty, atWar ? AI_EMPDIP_SAY_PEACE : AI_EMPDIP_SAY_NON_AGGRESSION);
}

// ---------------------------------------------------------------------------
// Friendship and affiliation

void AIEmpDipOfferFriendship(AIAgent_t *agent)
{
    if (_AnyPending(agent, AI_PROPOSAL_PEACE1, 0, 1))
        return;
    int32_t best = -1;
    int32_t bestAttitude = 0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        const int32_t level = _PeaceLevel(_Own(agent), empire);
        if (!AIEmpDipHasMetEmpire(agent, empire) || AIDipEvalIsFriendly(_Own(agent), empire) ||
            level == TREATY_PEACE_FRIENDSHIP || level == TREATY_PEACE_AFFILIATION ||
            !AIAgentCanPropose(agent, empire) || !AIAgentMayMakeStatement(agent, empire, _KIND_FRIENDSHIP) ||
            !AIDipEvalWantsFriendship(agent, empire))
            continue;
        const int32_t attitude = AIAgentGetAttitude(agent->id, empire);
        // Unlike the alliance search, this one has no random draw and starts from 0, so an empire
        // the agent regards at 0 or below is not asked.
        if (attitude > bestAttitude) {
            best = empire;
            bestAttitude = attitude;
        }
    }
    if (best >= 0)
        AIEmpDipProposeFriendship(agent, best);
}

void AIEmpDipProposeFriendship(AIAgent_t *agent, int32_t empire)
{
    AIEmpDipMarkProposal(agent, empire, AI_PROPOSAL_PEACE1, 0, _KIND_FRIENDSHIP);
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_PEACE, TREATY_PEACE_FRIENDSHIP);
    treaty.duration = TREATY_DURATION_UNLIMITED;
    _Propose(agent, empire, &treaty, AI_EMPDIP_SAY_FRIENDSHIP);
}

void AIEmpDipOfferAffiliation(AIAgent_t *agent)
{
    if (_AnyPending(agent, AI_PROPOSAL_PEACE2, 0, 1))
        return;
    int32_t best = -1;
    int32_t bestScore = 0;
    int32_t bestDuration = 0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // The attitude level counts only while no empire leads.
        if (!AIEmpDipHasMetEmpire(agent, empire) ||
            (AIAgentGetAttitudeLevel(agent->id, empire) < _AI_EMPDIP_AFFILIATION_LEVEL && _NoLeader()) ||
            AIEmpDipRelationState(_Own(agent), empire) == EMPIRE_RELATION_ALLIANCE ||
            _PeaceLevel(_Own(agent), empire) == TREATY_PEACE_AFFILIATION || !AIAgentCanPropose(agent, empire) ||
            !AIAgentMayMakeStatement(agent, empire, _KIND_AFFILIATION))
            continue;
        int32_t duration = 0;
        // The loop ends at the first duration the agent wants, which is the longest. Nothing is
        // drawn among the shorter ones, as it is for peace.
        for (int32_t i = 0; i < _AI_EMPDIP_DURATIONS && duration == 0; i++)
            if (AIDipEvalWantsAffiliation(agent, empire, _aiEmpDipDurations[i]))
                duration = _aiEmpDipDurations[i];
        if (duration == 0)
            continue;
        const int32_t score = _DrawScore(agent, empire);
        if (best < 0 || score > bestScore) {
            best = empire;
            bestScore = score;
            // The duration has to be kept with the candidate, since each empire may have been
            // accepted for a different one.
            bestDuration = duration;
        }
    }
    if (best >= 0)
        AIEmpDipProposeAffiliation(agent, best, bestDuration);
}

void AIEmpDipProposeAffiliation(AIAgent_t *agent, int32_t empire, int32_t duration)
{
    AIEmpDipMarkProposal(agent, empire, AI_PROPOSAL_PEACE2, 0, _KIND_AFFILIATION);
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_PEACE, TREATY_PEACE_AFFILIATION);
    treaty.duration = duration;
    _Propose(agent, empire, &treaty, AI_EMPDIP_SAY_AFFILIATION);
}

// ---------------------------------------------------------------------------
// War pacts and demands

#define _AI_EMPDIP_PACT_LOW 40
#define _AI_EMPDIP_PACT_HIGH 160
#define _AI_EMPDIP_DEMAND_POINTS 40

void AIEmpDipSeekWarPact(AIAgent_t *agent)
{
    // Without a war or a cold war there is nobody to form a pact against.
    if (AIAgentCountWars(agent) == 0 && AIAgentCountColdWars(agent) == 0)
        return;
    int32_t enemy = -1;
    double enemyScore = 0.0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire) || !AIAgentStanceIsHostile(AIAgentGetStance(agent->id, empire)))
            continue;
        const double score = AIDipEvalWarScore(agent, empire);
        // The score must be above 0, so a hostile empire that scores 0 or less does not become the
        // target, and without a target no pact is sought.
        if (score > enemyScore) {
            enemy = empire;
            enemyScore = score;
        }
    }
    if (enemy < 0)
        return;
    int32_t partner = -1;
    int32_t partnerAttitude = 0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // A partner must have met the enemy as well, and it may not be at war with the agent's
        // race. The liking required, above level 3, is waived while some empire leads.
        if (empire == enemy || !AIEmpDipHasMetEmpire(agent, empire) || AIEmpDipAtWar(_Own(agent), empire) ||
            !AIAgentCanPropose(agent, empire) || !AIAgentMayMakeStatement(agent, empire, _KIND_WAR_PACT) ||
            !AIDipEvalHasMet(empire, enemy) ||
            (AIAgentGetAttitudeLevel(agent->id, empire) <= _AI_EMPDIP_WAR_PACT_LEVEL && _NoLeader()))
            continue;
        const int32_t attitude = AIAgentGetAttitude(agent->id, empire);
        if (attitude > partnerAttitude) {
            partner = empire;
            partnerAttitude = attitude;
        }
    }
    if (partner < 0)
        return;
    // A partner already fighting the enemy needs no pact to bring it in, so the agent declares war
    // on the enemy itself instead of proposing anything.
    if (!AIEmpDipAtWar(partner, enemy))
        AIEmpDipProposeWarPact(agent, partner, enemy);
    else if (AIAgentCanPropose(agent, enemy))
        AIEmpDipDeclareWar(agent, enemy);
}

// The agent's payment once of credits under the treaty (none for 0).
static void _PaysOnce(Treaty_t *treaty, int32_t party, int32_t credits)
{
    // Leaving early keeps pays unset, so the treaty carries no payment at all instead of one of 0
    // credits. The party is not always the agent: in a demand it is party B, the empire asked.
    if (credits <= 0)
        return;
    treaty->pays[party] = 1;
    treaty->amount[party] = credits;
    treaty->paymentMode[party] = 0;
}

void AIEmpDipProposeWarPact(AIAgent_t *agent, int32_t partner, int32_t enemy)
{
    AIEmpDipMarkProposal(agent, partner, AI_PROPOSAL_WAR_PACT, 0, _KIND_WAR_PACT);
    Treaty_t treaty = AIEmpDipTreaty(agent, partner, 1, TREATY_WAR_PACT, 0);
    // Both sides take on the war, and targetRace names whom it is against. The payment that
    // follows comes from the agent's side and is left out when the evaluation gives no credits.
    treaty.joinsWar[TREATY_PARTY_A] = 1;
    treaty.joinsWar[TREATY_PARTY_B] = 1;
    treaty.targetRace = (int16_t)enemy;
    _PaysOnce(&treaty, TREATY_PARTY_A,
              AIDipEvalCreditsForAttitude(agent, partner, _AI_EMPDIP_PACT_LOW, _AI_EMPDIP_PACT_HIGH));
    _Propose(agent, partner, &treaty, AI_EMPDIP_SAY_WAR_PACT);
}

void AIEmpDipMakeDemands(AIAgent_t *agent)
{
    // This is checked once before the loop, so the bit set by the first demand does not stop
    // demands to further human empires in the same call.
    if (_AnyPending(agent, AI_PROPOSAL2_DEMAND, 1, 0))
        return;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipIsHuman(empire) || !AIEmpDipHasMetEmpire(agent, empire) || AIEmpDipAtWar(_Own(agent), empire) ||
            !AIAgentCanPropose(agent, empire) || !AIAgentMayMakeStatement(agent, empire, _KIND_DEMAND))
            continue;
        if (AIDipEvalCanMakeDemand(agent, empire) || AIDipEvalIsFarWeaker(agent, empire))
            AIEmpDipMakeDemand(agent, empire);
    }
}

void AIEmpDipMakeDemand(AIAgent_t *agent, int32_t empire)
{
    // The demand bit belongs to the second proposal word, so the bit for the first word is 0.
    AIEmpDipMarkProposal(agent, empire, 0, AI_PROPOSAL2_DEMAND, _KIND_DEMAND);
    Treaty_t treaty = AIEmpDipTreaty(agent, empire, 1, TREATY_DEMAND, 0);
    // The random draw happens only when there is shared territory to ask for, and then half the
    // demands are for sectors. Otherwise the demand is for 40 points' worth of credits, which is
    // five times the income: 5000 at an income of 1000, and 250 at the floor of 50.
    if (AIDipEvalSharedTerritoryValue(_Own(agent), empire) > 0 && RANDOM_INT() % 2 == 0)
        treaty.cedes[TREATY_PARTY_B] = 1;
    else
        _PaysOnce(&treaty, TREATY_PARTY_B, AIEmpDipAmountWeight(agent, _AI_EMPDIP_DEMAND_POINTS));
    _Propose(agent, empire, &treaty, AI_EMPDIP_SAY_DEMAND);
}

// ---------------------------------------------------------------------------
// Gifts

#define _AI_EMPDIP_GIFT_POINTS 40
#define _AI_EMPDIP_MINOR_GIFT_POINTS 20

// A gift of credits to the race as an offer-proposal task, which pays and
// enacts it once funded.
static void _Gift(AIAgent_t *agent, int32_t race, int32_t credits)
{
    // A gift sets no proposal bit and stamps no statement turn, so neither of those holds back the
    // next one. Both callers make sure that credits is above 0.
    Treaty_t treaty = AIEmpDipTreaty(agent, race, 1, TREATY_GIFT, 0);
    _PaysOnce(&treaty, TREATY_PARTY_A, credits);
    AIProposeCreateOfferTask(agent, &treaty);
}

void AIEmpDipGiftToEmpires(AIAgent_t *agent)
{
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        AIAgent_t *other = AIAgentGetByRace(empire);
        // Human empires drop out here, as no agent plays them. The relation must exist because the
        // test further down reads the attitude the other agent holds towards this one.
        if (other == NULL || !AIEmpDipHasMetEmpire(agent, empire) ||
            AIAgentStanceIsHostile(AIAgentGetStance(agent->id, empire)) ||
            !AIAgentCanPropose(agent, empire) || AIAgentGetRelation(other, _Own(agent)) == NULL)
            continue;
        // The attitude tested is the receiver's towards the giver, not the reverse. Gifts stop
        // once it reaches 600, and several empires may receive one in the same call.
        if (!AIDipEvalHasCommonEnemy(agent, empire) ||
            AIAgentGetAttitude(other->id, _Own(agent)) >= _AI_EMPDIP_GIFT_ATTITUDE)
            continue;
        const int32_t credits =
            AIDipEvalCreditsForAttitude(agent, empire, _AI_EMPDIP_GIFT_POINTS, _AI_EMPDIP_GIFT_POINTS);
        if (credits > 0)
            _Gift(agent, empire, credits);
    }
}

static int32_t _MinorState(const AlienInfo_t *alien, const AIAgent_t *agent)
{
    // A minor race keeps one treaty state for each empire, so an agent whose race is not an empire
    // has no entry and counts as having no treaty.
    return _Own(agent) < MAX_EMPIRES ? alien->treatyState[_Own(agent)] : ALIEN_TREATY_NONE;
}

void AIEmpDipGiftToMinorRace(AIAgent_t *agent)
{
    int32_t warmest = -1;
    int32_t warmestAttitude = 0;
    int32_t warmestCredits = 0;
    int32_t coldest = -1;
    // Starts at the cap so that the first cold race below it is taken, while the warmest search
    // starts at 0 and needs an attitude above that.
    int32_t coldestAttitude = _AI_EMPDIP_SCORE_CAP;
    int32_t coldestCredits = 0;
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        AIAgent_t *minor = AIAgentGetByRace(race);
        const AlienInfo_t *alien = AlienGetLive(race);
        if (minor == NULL || !AIAgentCanPropose(agent, race) || alien == NULL || !AIDipEvalHasMet(_Own(agent), race))
            continue;
        const int32_t state = _MinorState(alien, agent);
        if (state == ALIEN_TREATY_WAR)
            continue;
        const int32_t credits =
            AIDipEvalCreditsForAttitude(agent, race, _AI_EMPDIP_MINOR_GIFT_POINTS, _AI_EMPDIP_MINOR_GIFT_POINTS);
        if (credits <= 0)
            continue;
        const int32_t attitude = AIAgentGetAttitude(minor->id, _Own(agent));
        // Cold means level 2 or lower in the minor race's attitude towards the agent. A race that
        // has a treaty with the agent and is not cold gets no gift from either branch.
        const int32_t cold = AIAgentAttitudeToLevel(attitude) <= _AI_EMPDIP_COLD_MINOR_LEVEL;
        if (state == ALIEN_TREATY_NONE) {
            // Only empires 1 and 2 court a cold race without a treaty.
            if (cold && _Own(agent) != 1 && _Own(agent) != 2)
                continue;
            if (attitude > warmestAttitude) {
                warmest = race;
                warmestAttitude = attitude;
                warmestCredits = credits;
            }
        } else if (cold && attitude < coldestAttitude) {
            coldest = race;
            coldestAttitude = attitude;
            coldestCredits = credits;
        }
    }
    // A race already bound by treaty whose attitude has sunk comes before courting a new one, even
    // if the new one is much warmer. At most one gift is made in a call.
    if (coldest >= 0)
        _Gift(agent, coldest, coldestCredits);
    else if (warmest >= 0)
        _Gift(agent, warmest, warmestCredits);
}

// ---------------------------------------------------------------------------
// Minor races

// One kind of treaty offered to the minor races.
typedef struct _MinorOffer_t {
    int32_t stopsAtAffiliated;   // the scan ends at a race affiliated with an empire
    // Each state is used as a bit position, so a treaty state must stay below 32 to be tested this
    // way.
    uint32_t states;             // the treaty states (bits) it is offered in
    int32_t kind;
    uint8_t bit;
    int32_t type;
} _MinorOffer_t;

static const _MinorOffer_t _aiMinorFriendship = {
    1, (1u << ALIEN_TREATY_NONE) | (1u << ALIEN_TREATY_WAR), _KIND_FRIENDSHIP, AI_PROPOSAL_PEACE1,
    TREATY_MINOR_FRIENDSHIP};
// The three rows form a ladder: friendship is offered from no treaty or war, affiliation from
// friendship, and membership from affiliation.
static const _MinorOffer_t _aiMinorAffiliation = {1, 1u << ALIEN_TREATY_FRIENDSHIP, _KIND_AFFILIATION,
                                                  AI_PROPOSAL_PEACE2, TREATY_MINOR_AFFILIATION};
// The scan must not stop at affiliated races here, because they are the very candidates for
// membership.
static const _MinorOffer_t _aiMinorMembership = {0, 1u << ALIEN_TREATY_AFFILIATION, _KIND_MEMBERSHIP,
                                                 AI_PROPOSAL_MEMBERSHIP, TREATY_MEMBERSHIP};

static void _ProposeMinor(AIAgent_t *agent, int32_t race, const _MinorOffer_t *offer)
{
    AIEmpDipMarkProposal(agent, race, offer->bit, 0, offer->kind);
    // Treaties proposed to minor races are built with status 0, those between empires with 1.
    // Gifts use 1 for either receiver.
    Treaty_t treaty = AIEmpDipTreaty(agent, race, 0, offer->type, 0);
    treaty.duration = TREATY_DURATION_UNLIMITED;
    _Propose(agent, race, &treaty, AI_EMPDIP_SAY_NOTHING);
}

static void _OfferMinors(AIAgent_t *agent, const _MinorOffer_t *offer)
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        const AlienInfo_t *alien = AlienGetLive(race);
        AIAgent_t *minor = AIAgentGetByRace(race);
        if (alien == NULL || minor == NULL || alien->diplomacyStatus != ALIEN_STATUS_INDEPENDENT)
            continue;
        // This leaves the whole scan instead of skipping one race, so minor races with higher
        // numbers get no offer of this kind in this call, while lower ones may already have had
        // theirs.
        if (offer->stopsAtAffiliated && AIRaceHasTreatyState2(race))
            return;
        if ((offer->states & (1u << _MinorState(alien, agent))) == 0 || !AIDipEvalHasMet(_Own(agent), race) ||
            !AIAgentCanPropose(agent, race) || !AIAgentMayMakeStatement(agent, race, offer->kind))
            continue;
        // A trial treaty for the evaluation, without a duration. _ProposeMinor builds the real one
        // afresh and makes it unlimited.
        const Treaty_t treaty = AIEmpDipTreaty(agent, race, 0, offer->type, 0);
        if (AIMinDipEvaluateProposal(minor, &treaty) >= _AI_EMPDIP_WORTH_PROPOSING)
            _ProposeMinor(agent, race, offer);
    }
}

// The three kinds differ in their _MinorOffer_t row alone, so a condition added to _OfferMinors
// affects friendships, affiliations and memberships together.
void AIEmpDipOfferMinorFriendships(AIAgent_t *agent) { _OfferMinors(agent, &_aiMinorFriendship); }
void AIEmpDipProposeMinorFriendship(AIAgent_t *agent, int32_t race) { _ProposeMinor(agent, race, &_aiMinorFriendship); }
void AIEmpDipOfferMinorAffiliations(AIAgent_t *agent) { _OfferMinors(agent, &_aiMinorAffiliation); }
void AIEmpDipProposeMinorAffiliation(AIAgent_t *agent, int32_t race)
{
    _ProposeMinor(agent, race, &_aiMinorAffiliation);
}
void AIEmpDipOfferMemberships(AIAgent_t *agent) { _OfferMinors(agent, &_aiMinorMembership); }
void AIEmpDipProposeMembership(AIAgent_t *agent, int32_t race) { _ProposeMinor(agent, race, &_aiMinorMembership); }

#define _AI_EMPDIP_BRIBE_HIGH 160

// The empire a bribe turns the minor race against: of the met empires bound
// to it (friendship, affiliation, or membership while neither at peace nor
// allied with the agent's), the one the agent likes least; -1 when none.
static int32_t _BribeTarget(AIAgent_t *agent, const AlienInfo_t *alien)
{
    int32_t target = -1;
    int32_t lowest = _AI_EMPDIP_SCORE_CAP;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire))
            continue;
        const int32_t state = alien->treatyState[empire];
        const int32_t relation = AIEmpDipRelationState(_Own(agent), empire);
        // Membership counts only while the agent is neither at peace nor allied with the empire,
        // whereas friendship and affiliation count whatever the relation is.
        const int32_t bound = state == ALIEN_TREATY_FRIENDSHIP || state == ALIEN_TREATY_AFFILIATION ||
                              (state == ALIEN_TREATY_MEMBERSHIP && relation != EMPIRE_RELATION_PEACE &&
                               relation != EMPIRE_RELATION_ALLIANCE);
        const int32_t attitude = AIAgentGetAttitude(agent->id, empire);
        // On equal attitudes the lower empire number stays the target.
        if (bound && attitude < lowest) {
            target = empire;
            lowest = attitude;
        }
    }
    return target;
}

void AIEmpDipOfferBribes(AIAgent_t *agent)
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        AIAgent_t *minor = AIAgentGetByRace(race);
        const AlienInfo_t *alien = AlienGetLive(race);
        if (minor == NULL || alien == NULL || !AIDipEvalHasMet(_Own(agent), race) || !AIAgentCanPropose(agent, race) ||
            !AIAgentMayMakeStatement(agent, race, _KIND_BRIBE))
            continue;
        const int32_t target = _BribeTarget(agent, alien);
        if (target < 0)
            continue;
        // The minor race judges the bribe without its payment, which AIEmpDipProposeBribe adds
        // afterwards, so turning against the target must be worth 0.3 to it before any credits
        // count.
        Treaty_t treaty = AIEmpDipTreaty(agent, race, 0, TREATY_BRIBE, 0);
        treaty.targetRace = (int16_t)target;
        if (AIMinDipEvaluateProposal(minor, &treaty) >= _AI_EMPDIP_WORTH_PROPOSING)
            AIEmpDipProposeBribe(agent, race, target);
    }
}

void AIEmpDipProposeBribe(AIAgent_t *agent, int32_t race, int32_t target)
{
    AIEmpDipMarkProposal(agent, race, 0, AI_PROPOSAL2_BRIBE, _KIND_BRIBE);
    Treaty_t treaty = AIEmpDipTreaty(agent, race, 0, TREATY_BRIBE, 0);
    treaty.targetRace = (int16_t)target;
    treaty.pays[TREATY_PARTY_A] = 1;
    const int32_t credits = AIDipEvalCreditsForAttitude(agent, race, 0, _AI_EMPDIP_BRIBE_HIGH);
    // A result of 0 or less becomes a payment of 0, and the treaty still names the agent as
    // paying, unlike _PaysOnce, which would leave the payment out.
    treaty.amount[TREATY_PARTY_A] = credits > 0 ? credits : 0;
    _Propose(agent, race, &treaty, AI_EMPDIP_SAY_NOTHING);
}
