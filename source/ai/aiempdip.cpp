// The empire diplomacy: the step and its order, the statements and the
// orders it submits, war declarations and cancellations, the envy, the
// stances and the relation upkeep. The offers live in aiempdipoffer.cpp.
#include "source/ai/aiempdip.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempevt.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aimileval.h"
#include "source/ai/aitask.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/turntimer.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

#define _AI_EMPDIP_BLOCK_TURNS 50
// A treaty without an end is valued as 150 turns, which makes three blocks of 50.
#define _AI_EMPDIP_UNLIMITED_TURNS 150

// ---------------------------------------------------------------------------
// Conversions

// The agent empire's credit income of the applied tally, at least the floor.
double AIEmpDipIncome(const AIAgent_t *agent)
{
    // A null agent or a race outside the empires keeps income 0 and so gets the floor. The credit
    // conversions below divide by this result, so the floor has to stay above 0.
    int32_t income = 0;
    if (agent != NULL && agent->raceId < MAX_EMPIRES)
        income = GEmpires[agent->raceId].tally[1].income;
    return (double)(income > AI_EMPDIP_INCOME_FLOOR ? income : AI_EMPDIP_INCOME_FLOOR);
}

// Credits grow with the square of the points. At an income of 1000, 8 points give 0.05 x 1000 x 2
// x 2 = 200 credits, and 16 points give 800.
int32_t AIEmpDipAmountWeight(AIAgent_t *agent, int32_t points)
{
    const double quarter = 0.25 * (double)points;
    return DetDoubleToInt32Trunc(0.05 * AIEmpDipIncome(agent) * quarter * quarter);
}

// The inverse of the amount weight. At an income of 1000, 200 credits give 4 x sqrt(4) = 8 points,
// and four times the credits only double that. Zero or negative credits leave before the square
// root.
int32_t AIEmpDipAttitudeForCredits(AIAgent_t *agent, int32_t credits)
{
    if (credits <= 0)
        return 0;
    return DetDoubleToInt32Trunc(4.0 * std::sqrt(20.0 * (double)credits / AIEmpDipIncome(agent)));
}

// Only full blocks of 50 turns count: 49 turns are worth 0, and 120 turns count as two blocks. 100
// credits at an income of 1000 give 50 a block, so 150 for an unlimited treaty.
int32_t AIEmpDipPaymentValue(AIAgent_t *agent, int32_t credits, int32_t duration)
{
    const int32_t turns = duration == TREATY_DURATION_UNLIMITED ? _AI_EMPDIP_UNLIMITED_TURNS : duration;
    const int32_t blocks = turns / _AI_EMPDIP_BLOCK_TURNS;
    return DetDoubleToInt32Trunc(500.0 * (double)credits / AIEmpDipIncome(agent) * (double)blocks);
}

// ---------------------------------------------------------------------------
// Readings

static int32_t _IsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
static int32_t _Turn(void) { return GCurrentGame.turn; }

// Human here means an empire without an AI agent, so the answer depends on the agents being in
// place.
int32_t AIEmpDipIsHuman(int32_t race) { return _IsEmpire(race) && AIAgentGetByRace(race) == NULL; }

// Reads the first empire's own entry for the other. Race ids outside the empires give no relation,
// so callers may pass a minor race without testing it first.
int32_t AIEmpDipRelationState(int32_t empire, int32_t other)
{
    return _IsEmpire(empire) && _IsEmpire(other) ? GEmpires[empire].relation[other] : EMPIRE_RELATION_NONE;
}

int32_t AIEmpDipAtWar(int32_t empire, int32_t other)
{
    return AIEmpDipRelationState(empire, other) == EMPIRE_RELATION_WAR;
}


// The agent's own empire is never a met one, which spares the loops over all empires a test of
// their own.
int32_t AIEmpDipHasMetEmpire(const AIAgent_t *agent, int32_t empire)
{
    return _IsEmpire(empire) && empire != (int32_t)agent->raceId && AIDipEvalHasMet(agent->raceId, empire);
}

// A kind outside the statement range sets the bits and leaves the turn stamps alone.
void AIEmpDipMarkProposal(AIAgent_t *agent, int32_t race, uint8_t bit, uint8_t bit2, int32_t kind)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, race);
    if (relation == NULL)
        return;
    relation->proposalsOut |= bit;
    relation->proposalsOut2 |= bit2;
    if (kind >= 0 && kind < AI_STATEMENT_KINDS)
        relation->statementTurns[kind] = (int16_t)_Turn();
}

// The agent's race goes in as partyA and the other race as partyB. TreatyInit runs first, so the
// fields not set here hold its values.
Treaty_t AIEmpDipTreaty(const AIAgent_t *agent, int32_t race, int32_t status, int32_t type, int32_t peaceLevel)
{
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.status = status;
    treaty.type = type;
    treaty.partyA = (int16_t)agent->raceId;
    treaty.partyB = (int16_t)race;
    treaty.peaceLevel = peaceLevel;
    return treaty;
}

// ---------------------------------------------------------------------------
// Statements

#define _AI_EMPDIP_PART_OPENING 0
#define _AI_EMPDIP_PART_CLOSING 1
#define _AI_EMPDIP_PART_BODY 2
// The key of no part; a body whose reason the memory chooses.
#define _AI_EMPDIP_NO_PART 0xFFFFu
// The same number as the missing part, but used in the reason field. The two rows that carry it,
// cancellation and war, get a real reason before the key is handed out.
#define _AI_EMPDIP_REASON_CHOSEN 0xFFFFu
#define _AI_EMPDIP_GIFT_TURN_SLOT 7
#define _AI_EMPDIP_GIFT_WINDOW 10
#define _AI_EMPDIP_MEMORY_WINDOW 10

static const AIEmpDipKey_t _aiEmpDipOpening = {_AI_EMPDIP_PART_OPENING, 0x18, 0};
static const AIEmpDipKey_t _aiEmpDipOpeningAfterGift = {_AI_EMPDIP_PART_OPENING, 0x20, 0x600};
static const AIEmpDipKey_t _aiEmpDipAffiliationMonsters = {_AI_EMPDIP_PART_BODY, 0x50, 0x5C00};
static const AIEmpDipKey_t _aiEmpDipAllianceLeader = {_AI_EMPDIP_PART_BODY, 0x50, 0x1500};

// One saying: whether the opening leads, the body, the closing.
typedef struct _AIEmpDipSaying_t {
    int32_t opens;
    AIEmpDipKey_t body;
    AIEmpDipKey_t closing;
} _AIEmpDipSaying_t;

#define _NONE {_AI_EMPDIP_NO_PART, 0, 0}
// Indexed by the saying, so the rows must keep the order of the AI_EMPDIP_SAY_ values. A row
// without a closing ends with its body.
static const _AIEmpDipSaying_t _aiEmpDipSayings[AI_EMPDIP_SAYINGS] = {
    {0, {_AI_EMPDIP_PART_BODY, 0x78, _AI_EMPDIP_REASON_CHOSEN}, _NONE},           // cancellation
    {0, {_AI_EMPDIP_PART_BODY, 0x70, _AI_EMPDIP_REASON_CHOSEN}, _NONE},           // declaration of war
    {0, {_AI_EMPDIP_PART_BODY, 0x50, 0x0D00}, _NONE},                             // war pact (names the target)
    {0, {_AI_EMPDIP_PART_BODY, 0x58, 0x6100}, _NONE},                             // demand
    {1, {_AI_EMPDIP_PART_BODY, 0x28, 0x4B00}, {_AI_EMPDIP_PART_CLOSING, 0x38, 0}}, // friendship
    {1, {_AI_EMPDIP_PART_BODY, 0x28, 0x5B00}, {_AI_EMPDIP_PART_CLOSING, 0x38, 0}}, // affiliation
    {1, {_AI_EMPDIP_PART_BODY, 0x28, 0x6200}, {_AI_EMPDIP_PART_CLOSING, 0x38, 0}}, // non-aggression
    {0, {_AI_EMPDIP_PART_BODY, 0x28, 0x6200}, {_AI_EMPDIP_PART_CLOSING, 0x40, 0}}, // peace at war
    {1, {_AI_EMPDIP_PART_BODY, 0x50, 0x1300}, _NONE},                             // alliance
};
#undef _NONE

// The reasons a cancellation and a declaration of war give for the most
// recent memory kind (0: the reason that does not come from memory).
static const uint32_t _aiEmpDipCancelReasons[AI_MEMORY_KINDS] = {0x2A00, 0, 0x2A00, 0, 0, 0, 0x2900, 0x2900};
// Both tables give values for the first eight kinds; the rest are 0 and lead to the fallback
// reasons, as do the zeros in between.
static const uint32_t _aiEmpDipWarReasons[AI_MEMORY_KINDS] = {0x1E00, 0, 0x1D00, 0, 0x2600, 0x2200, 0x2500, 0x2400};
#define _AI_EMPDIP_CANCEL_REASON 0x2800
#define _AI_EMPDIP_WAR_SUBJECTS 0x6A00
#define _AI_EMPDIP_WAR_TERRITORY 0x2700
#define _AI_EMPDIP_WAR_OUTSCORED 0x2100
#define _AI_EMPDIP_WAR_OUTSCORING 0x2000
#define _AI_EMPDIP_WAR_PLAIN 0x1C00
#define _AI_EMPDIP_SUBJECTS_EMPIRE 1
#define _AI_EMPDIP_OUTSCORED_RATIO 0.75
#define _AI_EMPDIP_OUTSCORING_RATIO 1.5

// On turn 40, stamps of 32 and 37 are 8 and 3 turns old, so the second wins; a stamp of 29 is 11
// turns old and outside the window. Equal ages go to the lower kind. A stamp of 0 means no memory,
// and stamps from a later turn are passed over.
int32_t AIEmpDipRecentMemoryKind(AIAgent_t *agent, int32_t race)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, race);
    if (relation == NULL)
        return -1;
    int32_t kind = -1;
    int32_t nearest = _AI_EMPDIP_MEMORY_WINDOW + 1;
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++) {
        const int32_t stamped = relation->memoryTurns[k];
        const int32_t since = _Turn() - stamped;
        if (stamped != 0 && since >= 0 && since < nearest) {
            kind = k;
            nearest = since;
        }
    }
    return kind;
}

// The plain reason serves two cases: no memory in the window, and a recent memory whose entry in
// the table is 0.
static uint32_t _AIEmpDipCancelReason(AIAgent_t *agent, int32_t empire)
{
    const int32_t kind = AIEmpDipRecentMemoryKind(agent, empire);
    const uint32_t reason = kind >= 0 ? _aiEmpDipCancelReasons[kind] : 0;
    return reason != 0 ? reason : _AI_EMPDIP_CANCEL_REASON;
}

// A recent memory outranks every other reason, then come subjects, shared territory and the
// scores. A ratio of 0.6 speaks of being outscored, 1.8 of outscoring, and 0.75 to 1.5 falls
// through to the plain reason.
static uint32_t _AIEmpDipWarReason(AIAgent_t *agent, int32_t empire)
{
    const int32_t kind = AIEmpDipRecentMemoryKind(agent, empire);
    if (kind >= 0 && _aiEmpDipWarReasons[kind] != 0)
        return _aiEmpDipWarReasons[kind];
    // The empire number is tested first, so the subject systems are counted for this one empire
    // only.
    if (agent->raceId == _AI_EMPDIP_SUBJECTS_EMPIRE && AIDipEvalCountSubjectSystemsInReach(agent, empire) > 0)
        return _AI_EMPDIP_WAR_SUBJECTS;
    if (AIDipEvalSharedTerritoryValue(agent->raceId, empire) > 0)
        return _AI_EMPDIP_WAR_TERRITORY;
    const double ratio = AIMilEvalScoreRatio(agent->raceId, empire);
    if (ratio < _AI_EMPDIP_OUTSCORED_RATIO)
        return _AI_EMPDIP_WAR_OUTSCORED;
    if (ratio > _AI_EMPDIP_OUTSCORING_RATIO)
        return _AI_EMPDIP_WAR_OUTSCORING;
    return _AI_EMPDIP_WAR_PLAIN;
}

// The opening: after a recent gift from the empire, else the plain one.
static AIEmpDipKey_t _AIEmpDipOpeningOf(AIAgent_t *agent, int32_t empire)
{
    const AIRelation_t *relation = AIAgentGetRelation(agent, empire);
    const int32_t gift = relation != NULL ? relation->proposalTurns[_AI_EMPDIP_GIFT_TURN_SLOT] : 0;
    // A stamp of 0 stands for no gift. The window includes its last turn: on turn 50 a gift of
    // turn 40 still counts, one of turn 39 does not.
    if (gift != 0 && _Turn() - gift >= 0 && _Turn() - gift <= _AI_EMPDIP_GIFT_WINDOW)
        return _aiEmpDipOpeningAfterGift;
    return _aiEmpDipOpening;
}

// The runaway leader when it is neither the agent's empire nor the other.
static int32_t _AIEmpDipOutsideLeader(const AIAgent_t *agent, int32_t empire)
{
    // Naming the listener or the speaker as the common threat would make no sense, so both count
    // as no leader.
    const int32_t leader = AIDipEvalGetLeadingEmpire();
    if (leader == INVALID_EMPIRE_ID || leader == (int32_t)agent->raceId || leader == empire)
        return -1;
    return leader;
}

// Fills keys from the front in speaking order and returns how many are set: an opening or leader
// appeal, the body, and a closing, so the array needs room for three. *named is the race whose
// name the text has a place for, or -1.
int32_t AIEmpDipStatementKeys(AIAgent_t *agent, int32_t saying, int32_t empire, const Treaty_t *treaty,
                              AIEmpDipKey_t keys[AI_EMPDIP_STATEMENT_PARTS], int32_t *named)
{
    *named = -1;
    if (agent == NULL || saying < 0 || saying >= AI_EMPDIP_SAYINGS)
        return 0;
    const _AIEmpDipSaying_t *row = &_aiEmpDipSayings[saying];
    int32_t count = 0;
    // Worked on as a copy, because the row is constant and the reason, or the whole body, may be
    // replaced for this one statement.
    AIEmpDipKey_t body = row->body;
    int32_t opens = row->opens;
    switch (saying) {
    case AI_EMPDIP_SAY_CANCEL:
        body.reason = _AIEmpDipCancelReason(agent, empire);
        break;
    case AI_EMPDIP_SAY_WAR:
        body.reason = _AIEmpDipWarReason(agent, empire);
        break;
    case AI_EMPDIP_SAY_WAR_PACT:
        *named = treaty != NULL ? treaty->targetRace : -1;
        break;
    case AI_EMPDIP_SAY_AFFILIATION:
        // Only the body changes under a monster threat; the opening and the closing of the row
        // stay.
        if (AIMilEvalMonsterMenace(agent->raceId))
            body = _aiEmpDipAffiliationMonsters;
        break;
    case AI_EMPDIP_SAY_ALLIANCE: {
        // Against a runaway leader the appeal replaces the opening.
        const int32_t leader = _AIEmpDipOutsideLeader(agent, empire);
        // The appeal takes the first slot and the opening is switched off, so the statement still
        // has two parts. The leader's name is filled in later, when the text is formed.
        if (leader >= 0) {
            opens = 0;
            keys[count++] = _aiEmpDipAllianceLeader;
            *named = leader;
        }
        break;
    }
    default:
        break;
    }
    if (opens)
        keys[count++] = _AIEmpDipOpeningOf(agent, empire);
    keys[count++] = body;
    if (row->closing.part != _AI_EMPDIP_NO_PART)
        keys[count++] = row->closing;
    return count;
}

// Cuts what does not fit and always ends the text: with size 8 and "hello" in dest, two more
// characters go in before the terminator. text must not overlap dest, since the copy is a memcpy.
void AIEmpDipAppendStatement(char *dest, size_t destSize, const char *text)
{
    if (dest == NULL || destSize == 0 || text == NULL)
        return;
    const size_t used = strnlen(dest, destSize - 1);
    size_t room = destSize - 1 - used;
    size_t length = strnlen(text, room);
    std::memcpy(dest + used, text, length);
    dest[used + length] = '\0';
}

// The parts are joined in a local buffer first, because the name can only be filled in once the
// whole text is there. Too long a statement is cut, first at DIPLO_STATEMENT_SIZE and then at
// destSize.
void AIEmpDipFormStatement(AIAgent_t *agent, int32_t saying, int32_t empire, const Treaty_t *treaty, char *dest,
                           size_t destSize)
{
    if (dest == NULL || destSize == 0)
        return;
    dest[0] = '\0';
    AIEmpDipKey_t keys[AI_EMPDIP_STATEMENT_PARTS];
    int32_t named = -1;
    const int32_t count = AIEmpDipStatementKeys(agent, saying, empire, treaty, keys, &named);
    char joined[DIPLO_STATEMENT_SIZE];
    joined[0] = '\0';
    for (int32_t i = 0; i < count; i++) {
        char part[DIPLO_STATEMENT_SIZE];
        AIAgentMakeSimpleDipStatement(agent, part, sizeof(part), empire, keys[i].part, keys[i].topic,
                                      keys[i].reason);
        AIEmpDipAppendStatement(joined, sizeof(joined), part);
    }
    // Only a statement that names a race goes through the formatter; the others are copied as they
    // are.
    if (named < 0) {
        AIEmpDipAppendStatement(dest, destSize, joined);
        return;
    }
    // An id beyond the minor races has no name to look up, and the gap is then filled with an
    // empty text.
    const char *name = named <= RACE_MINOR_LAST ? LexiconGetRaceName(named) : NULL;
    char filled[DIPLO_STATEMENT_SIZE];
    d_charFormat(filled, joined, {name != NULL ? name : ""});
    filled[sizeof(filled) - 1] = '\0';
    AIEmpDipAppendStatement(dest, destSize, filled);
}

// race is written into the order only for a declaration of war, and treatyId only for a
// cancellation; an offer carries its parties in the treaty. The order is created and freed here,
// whether it was submitted or not.
void AIEmpDipSubmit(AIAgent_t *agent, int32_t subType, int32_t race, const Treaty_t *treaty, int32_t treatyId,
                    int32_t saying)
{
    if (agent == NULL)
        return;
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, agent->raceId);
    if (!GASSERT(order != NULL))
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    if (data != NULL) {
        data->subType = subType;
        if (subType == DIPLO_DECLARE_WAR)
            DiploOrderSetDeclareWar(order, race);
        if (subType == DIPLO_CANCEL_TREATY)
            data->treatyId = treatyId;
        if (treaty != NULL)
            TreatyCopy(treaty, &data->treaty);
        data->turnCreated = _Turn();
        // Statements go to empires only, so a minor race gets the bare order. The treaty is passed
        // along because a war pact takes the name of its target from it.
        if (saying != AI_EMPDIP_SAY_NOTHING && _IsEmpire(race)) {
            AIEmpDipFormStatement(agent, saying, race, treaty, data->statement, sizeof(data->statement));
            data->hasStatement = 1;
        }
        OrdersSubmit(order);
    }
    OrdersFree(order);
}

// ---------------------------------------------------------------------------
// The step

// The timer's call: the agent by its id (an agent gone by then is passed
// over).
static void _AIEmpDipEnvyTimer(int32_t id, void *userData)
{
    (void)id;
    AIAgent_t *agent = AIAgentGet((int16_t)(intptr_t)userData);
    if (agent != NULL && agent->kind == AI_KIND_EMPIRE)
        AIEmpDipEnvyTimerCallback(agent);
}

// The order of the steps matters: marks are cleared, events handled, orders submitted, and only
// then stances chosen and relations drifted. Cancellations and war declarations therefore act on
// stances set before this step's choice.
void AIEmpDipProcessTurn(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    if (!GASSERT_MSG(AlienGetLive(agent->raceId) != NULL, "alien!=NULL"))
        return;
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (!AIDipEvalHasMet(agent->raceId, race))
            continue;
        AIRelation_t *relation = AIAgentGetRelation(agent, race);
        if (relation == NULL)
            continue;
        // Cleared before the events and read by the upkeep at the end, so a memory marked in
        // between is spared its decay this turn. Clearing it later would lose those marks.
        relation->memoryTouched = 0;
        relation->proposalsIn = 0;
        AIAgentTickReceptiveness(agent->id, race);
    }
    AIEmpEvtProcessTurn(agent);
    // The order is the order of submission: treaties are cancelled before new ones are offered,
    // and wars are declared before peace is.
    static void (*const offers[])(AIAgent_t *) = {
        AIEmpDipCancelTreaties,        AIEmpDipOfferAlliance,         AIEmpDipDeclareWars,
        AIEmpDipOfferPeace,            AIEmpDipOfferFriendship,       AIEmpDipOfferAffiliation,
        AIEmpDipSeekWarPact,           AIEmpDipMakeDemands,           AIEmpDipGiftToEmpires,
        AIEmpDipOfferMinorFriendships, AIEmpDipOfferMinorAffiliations, AIEmpDipOfferMemberships,
        AIEmpDipOfferBribes,           AIEmpDipGiftToMinorRace,
    };
    for (auto offer : offers)
        offer(agent);
    // The envy comes in the turn's timer step (a world without the game's
    // timer queue has none).
    if (TurnTimerQueueExists())
        TurnTimerAdd(0, 0, _AIEmpDipEnvyTimer, (void *)(intptr_t)agent->id);
    AIEmpDipUpdateStances(agent);
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        if (AIEmpDipHasMetEmpire(agent, empire))
            AIEmpDipRelationUpkeep(agent, empire);
    AIAgentFreeDipTextDB(agent);
}

#define _AI_EMPDIP_ENVY_RATIO 1.33
#define _AI_EMPDIP_ENVY_CHANCE 50
#define _AI_EMPDIP_ENVY_ATTITUDE 160
#define _AI_EMPDIP_ENVY_TRUST 100
#define _AI_EMPDIP_ENVY_EVENT 0x10000u
#define _AI_EMPDIP_ENVY_VALUE 300

// Compares the other empire's score with the agent's, so a high ratio means the other is ahead.
// Empires at war with the agent are left out.
void AIEmpDipEnvyTimerCallback(AIAgent_t *agent)
{
    if (agent == NULL || !_IsEmpire(agent->raceId))
        return;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire) || AIEmpDipAtWar(agent->raceId, empire))
            continue;
        const int32_t ratio = DetDoubleToInt32Trunc(AIMilEvalScoreRatio(empire, agent->raceId));
        // The random number is drawn only after the ratio test has passed, so the scores decide
        // how many draws a turn uses. Swapping the two tests would change every later draw.
        if ((double)ratio < _AI_EMPDIP_ENVY_RATIO || RANDOM_INT() % _AI_EMPDIP_ENVY_CHANCE != 0)
            continue;
        AIAgentDecreaseAttitude(agent->id, empire, _AI_EMPDIP_ENVY_ATTITUDE);
        AIAgentDecreaseTrust(agent->id, empire, _AI_EMPDIP_ENVY_TRUST);
        IncidentPostResult(_AI_EMPDIP_ENVY_EVENT, empire, -1, agent->raceId, _AI_EMPDIP_ENVY_VALUE);
    }
}

// ---------------------------------------------------------------------------
// Cancellations and wars

void AIEmpDipCancelTreaties(AIAgent_t *agent)
{
    const int32_t own = agent->raceId;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty)) {
        // The other side of the treaty, or -1 when the agent's empire is no party to it. The
        // empire test below drops -1 and the minor races together.
        const int32_t other = treaty->partyA == own ? treaty->partyB : treaty->partyB == own ? treaty->partyA : -1;
        if (!_IsEmpire(other) || other == own || !TreatyIsStanding(treaty->type))
            continue;
        if (!AIAgentStanceIsHostile(AIAgentGetStance(agent->id, other)) || AIDipEvalKeepsTreaty(agent, other))
            continue;
        // The walk goes on from this treaty after the order is submitted, so submitting must not
        // take the treaty out of the list.
        AIEmpDipSubmit(agent, DIPLO_CANCEL_TREATY, other, NULL, treaty->id, AI_EMPDIP_SAY_CANCEL);
    }
}

// The system a task's destination sector holds, NULL when none.
static const SolarSystem_t *_AIEmpDipDestinationSystem(const AITask_t *task)
{
    const int16_t systemId = AIInvadeGetSystem(task);
    return systemId >= 0 ? AISystemGet(systemId) : NULL;
}

// Guards the sector lookup in the attack search: the position must lie inside the galaxy, and the
// sectors must exist.
static int32_t _AIEmpDipDestinationSet(const AITask_t *task)
{
    const SectorPos_t at = task->destination;
    return at.row >= 0 && at.col >= 0 && GGalaxy.sectors != NULL && at.row < GalaxyGetNumRows() &&
           at.col < GalaxyGetNumCols();
}

// Only assembled tasks count, so a planned attack whose force is still gathering gives 0. An
// invasion is matched by the system at its destination, a harassment by the territory of the
// sector.
int32_t AIEmpDipHasAttackUnderWay(AIAgent_t *agent, int32_t race)
{
    if (agent == NULL || race < 0 || race >= RACE_MAX)
        return 0;
    // Works on a snapshot of the ids and looks each task up again, so an id without a task is
    // passed over. The snapshot has to be freed at the end, which is why the loop leaves by break
    // and found, not by return.
    AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
    int32_t found = 0;
    for (int32_t i = 0; i < tasks.count && !found; i++) {
        const AITask_t *task = AITaskGet(tasks.ids[i]);
        if (task == NULL || task->state != AI_TASK_STATE_ASSEMBLED || !_AIEmpDipDestinationSet(task))
            continue;
        if (task->type == AI_TASK_INVADE) {
            const SolarSystem_t *system = _AIEmpDipDestinationSystem(task);
            if (system == NULL)
                continue;
            // A minor race owns no system as an empire does, so its system is recognised by having
            // no owner and the race as inhabitants.
            found = _IsEmpire(race) ? system->owner == race
                                    : system->owner == SOLAR_OWNER_NONE && system->inhabitants == race;
        } else if (task->type == AI_TASK_HARASS) {
            // A minor race has no territory: the search ends.
            if (!_IsEmpire(race))
                break;
            // Each empire has one bit in the mask: for empire 2, a mask of 6 shifted right by 2
            // gives 1, a match. The empire test above keeps the shift in range.
            found = (GalaxyGetSector(task->destination)->territoryMask >> race) & 1u;
        }
    }
    AIIdSnapshotFree(&tasks);
    return found;
}

#define _AI_EMPDIP_WAR_ATTITUDE 100

// Submits the order first, then records it in the agent's own relation. The attitude is set to 100
// outright whatever it was before, so it may also rise.
void AIEmpDipDeclareWar(AIAgent_t *agent, int32_t empire)
{
    AIEmpDipSubmit(agent, DIPLO_DECLARE_WAR, empire, NULL, INVALID_TREATY_ID, AI_EMPDIP_SAY_WAR);
    AIEmpDipMarkProposal(agent, empire, AI_PROPOSAL_WAR_DECLARED, 0, 5);
    AIRelation_t *relation = AIAgentGetRelation(agent, empire);
    if (relation != NULL)
        relation->attitude = _AI_EMPDIP_WAR_ATTITUDE;
}

// The stance alone starts no war: an attack must already be assembled, so the declaration comes
// with the force and not ahead of it.
void AIEmpDipDeclareWars(AIAgent_t *agent)
{
    const int32_t own = agent->raceId;
    for (int32_t race = 0; race < RACE_MAX; race++) {
        if (race == own || !AIDipEvalHasMet(own, race))
            continue;
        if (_IsEmpire(race)) {
            // The Jihad stance needs no test here, as the choice of stances gives it only to
            // empires already at war with the agent.
            if (AIAgentGetStance(agent->id, race) == AI_STANCE_WAR && !AIEmpDipAtWar(own, race) &&
                AIEmpDipHasAttackUnderWay(agent, race))
                AIEmpDipDeclareWar(agent, race);
            continue;
        }
        const AlienInfo_t *alien = AlienGetLive(race);
        // own is tested as an empire before it indexes treatyState. The attack search comes last
        // because it walks all the agent's tasks.
        if (alien == NULL || AIAgentGetByRace(race) == NULL || alien->diplomacyStatus != ALIEN_STATUS_INDEPENDENT ||
            !_IsEmpire(own) || alien->treatyState[own] == ALIEN_TREATY_WAR || !AIEmpDipHasAttackUnderWay(agent, race))
            continue;
        // Unlike a war on an empire, this leaves the relation as it is: no proposal mark, no stamp
        // and no change of attitude.
        AIEmpDipSubmit(agent, DIPLO_DECLARE_WAR, race, NULL, INVALID_TREATY_ID, AI_EMPDIP_SAY_NOTHING);
    }
}

// ---------------------------------------------------------------------------
// Stances

// 1 when the agent's empire is at war with a met empire.
static int32_t _AIEmpDipAtWarWithAny(AIAgent_t *agent)
{
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        if (AIEmpDipHasMetEmpire(agent, empire) && AIEmpDipAtWar(agent->raceId, empire))
            return 1;
    return 0;
}

// One war with a met empire is enough to switch to the wartime rules for all the others too, and
// those give every empire not at war Peace. New conquest targets are thus picked only while the
// agent is at peace.
void AIEmpDipUpdateStances(AIAgent_t *agent)
{
    if (_AIEmpDipAtWarWithAny(agent))
        AIEmpDipChooseStancesAtWar(agent);
    else
        AIEmpDipChooseStancesAtPeace(agent);
}

#define _AI_EMPDIP_JIHAD_LOW 0.5
#define _AI_EMPDIP_JIHAD_HIGH 1.0
#define _AI_EMPDIP_JIHAD_TRUST 500
#define _AI_EMPDIP_JIHAD_GRUDGE 2

void AIEmpDipChooseStancesAtWar(AIAgent_t *agent)
{
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire))
            continue;
        if (!AIEmpDipAtWar(agent->raceId, empire)) {
            AIAgentSetStance(agent, empire, AI_STANCE_PEACE);
            continue;
        }
        const double ratio = AIMilEvalPowerRatio(agent->raceId, empire);
        const int32_t distrusted = AIAgentGetTrust(agent->id, empire) < _AI_EMPDIP_JIHAD_TRUST ||
                                   AIAgentGetGrudge(agent, empire) > _AI_EMPDIP_JIHAD_GRUDGE;
        // Jihad needs both a power ratio from 0.5 to 1.0, ends included, and distrust. Ratio 0.8
        // with trust 400 gives Jihad; ratio 1.2 with the same trust, or 0.8 with trust 600 and a
        // grudge of 2, stays at War.
        const int32_t jihad = ratio >= _AI_EMPDIP_JIHAD_LOW && ratio <= _AI_EMPDIP_JIHAD_HIGH && distrusted;
        AIAgentSetStance(agent, empire, jihad ? AI_STANCE_JIHAD : AI_STANCE_WAR);
    }
}

// Every met empire but keep (-1 none) gets Peace, the chosen one (-1 none)
// the stance.
static void _AIEmpDipStancesBut(AIAgent_t *agent, int32_t chosen, int32_t stance, int32_t keep)
{
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        // A kept empire is passed over before the choice is looked at, so it holds its earlier
        // stance even if it is also the chosen one.
        if (!AIEmpDipHasMetEmpire(agent, empire) || empire == keep)
            continue;
        AIAgentSetStance(agent, empire, empire == chosen ? stance : AI_STANCE_PEACE);
    }
}

void AIEmpDipChooseStancesAtPeace(AIAgent_t *agent)
{
    int32_t target = -1;
    // Starting at 0 means a conquest target needs a war score above 0. Equal scores keep the lower
    // empire number.
    double targetScore = 0.0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire) || !AIDipEvalIsConquestTarget(agent, empire))
            continue;
        const double score = AIDipEvalWarScore(agent, empire);
        if (score > targetScore) {
            target = empire;
            targetScore = score;
        }
    }
    // Without a secure home the target is dropped, not postponed: the function goes on to the cold
    // war choice, where the same empire may come up again.
    if (target >= 0 && AIMilEvalHomeSecure(agent)) {
        _AIEmpDipStancesBut(agent, target, AI_STANCE_WAR, -1);
        return;
    }
    // The empires it wants war with, the best and the second by war score.
    int32_t best = -1;
    int32_t second = -1;
    double bestScore = 0.0;
    double secondScore = 0.0;
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!AIEmpDipHasMetEmpire(agent, empire) || !AIDipEvalWantsWar(agent, empire))
            continue;
        const double score = AIDipEvalWarScore(agent, empire);
        // The first candidate is taken at any score, even 0 or less, unlike the conquest target
        // above. Scores 3, 5, 4 for empires 0, 1, 2 run like this: 0 leads, 1 takes over and 0
        // becomes second, then 2 beats 0 for second place.
        if (best < 0 || score > bestScore) {
            second = best;
            secondScore = bestScore;
            best = empire;
            bestScore = score;
        } else if (second < 0 || score > secondScore) {
            second = empire;
            secondScore = score;
        }
    }
    // A human rival is preferred: the best if human, else the second if human, and every other met
    // empire gets Peace. With no human among the two, the best gets the cold war and the second
    // keeps its stance. With no candidate at all, both are -1 and every met empire gets Peace.
    if (best >= 0 && AIEmpDipIsHuman(best))
        _AIEmpDipStancesBut(agent, best, AI_STANCE_COLDWAR, -1);
    else if (second >= 0 && AIEmpDipIsHuman(second))
        _AIEmpDipStancesBut(agent, second, AI_STANCE_COLDWAR, -1);
    else
        _AIEmpDipStancesBut(agent, best, AI_STANCE_COLDWAR, second);
}

// ---------------------------------------------------------------------------
// Relation upkeep

#define _AI_EMPDIP_TARGET_MIDDLE 500
#define _AI_EMPDIP_TARGET_RAISE 200
#define _AI_EMPDIP_DRIFT_RANGE 500
#define _AI_EMPDIP_DRIFT_CHANCE 4
#define _AI_EMPDIP_DRIFT_STEP 5
#define _AI_EMPDIP_TRUST_RANGE 1000
#define _AI_EMPDIP_TRUST_STEP 2

// What an untouched memory kind loses each turn, by kind (one row serves
// every empire).
static const double _aiEmpDipMemoryDecay[AI_MEMORY_KINDS] = {
    0.1, 0.1, 0.1, 0.1, 0.04, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.06,
    0.0, 0.0, 0.0, 0.0, 0.0,  0.0, 0.0, 0.0, 0.0,
};

// Kinds 13 to 21 hold 0.0 in the table, so this upkeep does not wear them down. An empire or kind
// out of range also answers 0.0, which means no decay.
double AIEmpDipMemoryDecay(int32_t empire, int32_t kind)
{
    if (!_IsEmpire(empire) || kind < 0 || kind >= AI_MEMORY_KINDS)
        return 0.0;
    return _aiEmpDipMemoryDecay[kind];
}

// The wars of the empire with other empires.
static int32_t _AIEmpDipWarsOf(int32_t empire)
{
    int32_t wars = 0;
    // AIEmpDipAtWar gives 0 or 1, so the sum is the number of wars.
    for (int32_t other = 0; other < MAX_EMPIRES; other++)
        wars += other != empire && AIEmpDipAtWar(empire, other);
    return wars;
}

// Sets the target attitude, fades the memories, then lets attitude and trust drift. The target
// comes first because the drift moves towards it.
void AIEmpDipRelationUpkeep(AIAgent_t *agent, int32_t empire)
{
    if (agent == NULL)
        return;
    if (!GASSERT_MSG(AlienGetLive(agent->raceId) != NULL, "alien!=NULL"))
        return;
    AIRelation_t *relation = AIAgentGetRelation(agent, empire);
    if (relation == NULL)
        return;
    // Full trust puts the target at 500, and every 2 points of missing trust lower it by 1, so 200
    // short gives 400. The other branch is for an empire in two or more wars, none of them with
    // the agent.
    if (AIEmpDipAtWar(empire, agent->raceId) || _AIEmpDipWarsOf(empire) <= 1)
        relation->targetAttitude = (int16_t)(_AI_EMPDIP_TARGET_MIDDLE - (AI_TRUST_MAX - relation->trust) / 2);
    else
        AIAgentRaiseTargetAttitude(agent->id, empire, _AI_EMPDIP_TARGET_RAISE);
    // Each kind has one bit in memoryTouched. A kind touched this turn keeps its full weight until
    // a turn passes without it.
    for (int32_t kind = 0; kind < AI_MEMORY_KINDS; kind++)
        if ((relation->memoryTouched & (1u << kind)) == 0)
            AIAgentDecayMemoryWeight(agent, kind, empire, AIEmpDipMemoryDecay(empire, kind));
    // One touched memory of any kind stops the drift of attitude and trust for this turn, so the
    // drift works only in quiet turns.
    if (relation->memoryTouched != 0)
        return;
    const int32_t gap = std::abs(relation->attitude - relation->targetAttitude);
    // The remainder must exceed the gap, so attitudes near their target drift more readily than
    // distant ones. It is 499 at most, so a gap of 499 or more does not drift at all. The second
    // draw is made only if the first passes.
    if (RANDOM_INT() % _AI_EMPDIP_DRIFT_RANGE > gap && RANDOM_INT() % _AI_EMPDIP_DRIFT_CHANCE == 0) {
        if (relation->attitude < relation->targetAttitude)
            AIAgentIncreaseAttitude(agent->id, empire, _AI_EMPDIP_DRIFT_STEP);
        else if (relation->attitude > relation->targetAttitude)
            AIAgentDecreaseAttitude(agent->id, empire, _AI_EMPDIP_DRIFT_STEP);
    }
    // Trust feeds itself: at trust 600 a remainder up to 599 passes, at trust 100 only up to 99.
    // High trust therefore recovers quickly, while low trust takes many quiet turns.
    if (RANDOM_INT() % _AI_EMPDIP_TRUST_RANGE < relation->trust)
        AIAgentIncreaseTrust(agent->id, empire, _AI_EMPDIP_TRUST_STEP);
}
