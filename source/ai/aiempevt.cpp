// The empire agent's event handlers: the shared pieces, new contacts, the
// diplomacy and intelligence results, gifts, trade routes and the treaties
// in force. The other military results are read in aiempevtmil.cpp.
#include "source/ai/aiempevt.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aimap.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/map/gridmap.h"
#include "source/game/military/milresult.h"
#include "source/game/raceset.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// The reasons of the reactions read here.
#define _AI_EVT_REASON_WAR_ON_US 0x3600
#define _AI_EVT_REASON_WAR_ON_ENEMY 0x4800
#define _AI_EVT_REASON_WAR_ON_FRIEND 0x3900
#define _AI_EVT_REASON_SPIED 0x3300
#define _AI_EVT_REASON_SABOTAGED 0x3100
#define _AI_EVT_REASON_SPY_ON_FRIEND 0x3200
#define _AI_EVT_REASON_SPY_ON_ENEMY 0x4200
#define _AI_EVT_REASON_ENEMY_GIFT 0x3600
#define _AI_EVT_REASON_ALLIANCE 0x3800
#define _AI_EVT_REASON_AFFILIATION 0x5D00
#define _AI_EVT_REASON_FRIENDSHIP 0x5E00
#define _AI_EVT_REASON_BROKEN 0x3700
// Returned by _AIEvtPactReason when a pact deserves no complaint; _AIEvtResentPact then still
// lowers the attitude but sends no statement.
#define _AI_EVT_NO_REASON 0u

// The greeting of a new contact: an opening (0, 0x08, 0).
#define _AI_EVT_GREET_PART 0
#define _AI_EVT_GREET_TOPIC 0x08
// The truce proposal: (2, 0x28, 0x6200) then the closing (1, 0x40, 0).
#define _AI_EVT_TRUCE_PART 2
#define _AI_EVT_TRUCE_TOPIC 0x28
#define _AI_EVT_TRUCE_REASON 0x6200
#define _AI_EVT_CLOSING_PART 1
#define _AI_EVT_CLOSING_TOPIC 0x40
// The statementTurns entry of a non-aggression proposal.
#define _AI_EVT_PEACE_STATEMENT_KIND 3

// Declared war on the agent: the attitude the declarer is left at (the
// middle of level 0) and the goodwill it loses.
#define _AI_EVT_WAR_ATTITUDE 100
#define _AI_EVT_WAR_GOODWILL 6
#define _AI_EVT_FRIEND_LEVEL 4

// Spying and sabotage by severity 1-4: the attitude bases and the weight
// factors.
#define _AI_EVT_SEVERITIES 4
// Indexed by severity - 1, so the severity must pass _AIEvtSeverityKnown first. The base is
// multiplied by the memory weight held before the event: severity 4 with a weight of 2.0 costs 30
// * 2.0 = 60 attitude.
static const int32_t _aiEvtSpyBase[_AI_EVT_SEVERITIES] = {10, 20, 20, 30};
static const int32_t _aiEvtSabotageBase[_AI_EVT_SEVERITIES] = {20, 40, 40, 60};
// Multiplies the memory table's increment for kinds 6 and 7, so a severity 4 operation adds three
// times the weight of a severity 1 operation and makes the next one dearer.
static const double _aiEvtSeverityFactor[_AI_EVT_SEVERITIES] = {1.0, 2.0, 2.0, 3.0};
#define _AI_EVT_INTEL_ESPIONAGE 1
#define _AI_EVT_INTEL_SABOTAGE 2
#define _AI_EVT_SPY_TRUST 25
#define _AI_EVT_SABOTAGE_TRUST_PARTNER 50
#define _AI_EVT_SABOTAGE_TRUST 25
#define _AI_EVT_SPY_GOODWILL 2
#define _AI_EVT_SABOTAGE_GOODWILL 4
#define _AI_EVT_SPY_THIRD_ATTITUDE 40

// Gifts.
#define _AI_EVT_CEDED_SYSTEM 120
#define _AI_EVT_CEDED_SECTOR 40
#define _AI_EVT_GIFT_LARGE 80
#define _AI_EVT_GIFT_FAIR 40
// A fair gift earns goodwill only when more than this many turns have passed since the last gift
// that was stamped.
#define _AI_EVT_GIFT_GAP 5

// Trade routes: empire 2's routes at a quarter, at least 1 point a route,
// no more routes counted once an empire's sum passes 4.
#define _AI_EVT_TRADE_QUARTER_EMPIRE 2
#define _AI_EVT_TRADE_QUARTER 0.25
#define _AI_EVT_TRADE_LEAST 1.0
// Tested before a route is added and with a strict comparison, so a sum of exactly 4 still admits
// one more route and the final sum may exceed 4.
#define _AI_EVT_TRADE_SUM_MAX 4.0

// Treaties concluded.
#define _AI_EVT_CONCLUDED_RAISE 40
#define _AI_EVT_FLOOR_NON_AGGRESSION 500
#define _AI_EVT_FLOOR_FRIENDSHIP 600
#define _AI_EVT_FLOOR_AFFILIATION 700
#define _AI_EVT_FLOOR_ALLIANCE 900
#define _AI_EVT_BRIBE_TRUST 50
#define _AI_EVT_BRIBE_ATTITUDE 100
#define _AI_EVT_MINOR_TREATY_TRUST 25
#define _AI_EVT_PACT_TRUST 50
#define _AI_EVT_PACT_ATTITUDE 150
#define _AI_EVT_WARM_LEVEL 2

// Refusals.
#define _AI_EVT_DEMAND_LEADER 200
#define _AI_EVT_DEMAND 100
#define _AI_EVT_ALLY_REFUSAL 500
#define _AI_EVT_AFFILIATE_REFUSAL 200
#define _AI_EVT_HARSH_EMPIRE 3
#define _AI_EVT_HARSH_REFUSAL 200
#define _AI_EVT_MILD_REFUSAL 100
#define _AI_EVT_LEADER_REFUSAL 500
#define _AI_EVT_LEADER_REFUSAL_GOODWILL 10

// Broken treaties.
#define _AI_EVT_BROKEN_TRUST 200
#define _AI_EVT_OTHERS_BROKEN_TRUST 100

// Upkeep: a treaty's birthday of goodwill.
#define _AI_EVT_UPKEEP_RAISE 1
// Compared for equality with the treaty's age, so the goodwill comes on a single turn of the
// treaty's life.
#define _AI_EVT_UPKEEP_GOODWILL_TURNS 20

// The weight increments of the memory kinds, by the agent's empire 0-4.
static const double _aiEvtMemoryIncrement[AI_MEMORY_KINDS][MAX_EMPIRES] = {
    {1.0, 1.0, 1.0, 1.0, 1.0},       // 0 raided
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 1 war declared (touched only)
    {2.0, 1.0, 1.0, 2.0, 2.0},       // 2 defeated in battle
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 3 invasion attack (touched only)
    {1.0, 1.0, 1.0, 1.0, 1.0},       // 4 treaty broken, times the treaty's factor
    {0.25, 0.25, 0.25, 0.25, 0.5},   // 5 trespass
    {1.0, 1.0, 1.0, 1.0, 1.0},       // 6 spied on, times the severity's factor
    {1.0, 1.0, 1.0, 1.0, 1.0},       // 7 sabotaged, times the severity's factor
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 8 gift (touched only)
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 9
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 10 conquest (touched only)
    {1.0, 1.0, 1.0, 1.0, 1.0},       // 11 demand made of the agent
    {3.0, 3.0, 3.0, 3.0, 3.0},       // 12 the agent's demand refused
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 13
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 14
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 15
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 16
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 17
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 18
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 19
    {2.0, 2.0, 2.0, 2.0, 2.0},       // 20 encroachment (the strong kind)
    {0.0, 0.0, 0.0, 0.0, 0.0},       // 21
};

// ---------------------------------------------------------------------------
// What the handlers share

int32_t AIEmpEvtIsRace(int32_t race) { return race >= 0 && race < RACE_MAX; }
// Empire ids are the lower part of the race ids, from 0 to MAX_EMPIRES - 1. This is the guard for
// each index into GEmpires, its relation rows and the per-empire arrays.
int32_t AIEmpEvtIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
static int32_t _AIEvtIsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }
static int32_t _AIEvtTurn(void) { return GCurrentGame.turn; }

int32_t AIEmpEvtHasMet(const AIAgent_t *agent, int32_t race)
{
    // A null agent, an id out of range and the agent's own race all count as not met, so callers
    // can use this as their validity test for a third party.
    return agent != NULL && AIEmpEvtIsRace(race) && race != (int32_t)agent->raceId &&
           AIDipEvalHasMet(agent->raceId, race);
}

// Two empires are looked up in the first one's relation row; an empire and a minor race are looked
// up in the minor's treaty state, in either argument order. Two minor races or an invalid id give
// 0.
int32_t AIEmpEvtAtWar(int32_t race, int32_t other)
{
    if (AIEmpEvtIsEmpire(race) && AIEmpEvtIsEmpire(other))
        return GEmpires[race].relation[other] == EMPIRE_RELATION_WAR;
    // Sorts the pair into its minor and its empire. If neither is a minor, or the presumed empire
    // is not one, the next test returns 0 before anything is indexed.
    const int32_t minor = _AIEvtIsMinor(race) ? race : other;
    const int32_t empire = minor == race ? other : race;
    if (!_AIEvtIsMinor(minor) || !AIEmpEvtIsEmpire(empire))
        return 0;
    const AlienInfo_t *alien = AlienGetLive(minor);
    // A minor race without a live record is at war with nobody.
    return alien != NULL && alien->treatyState[empire] == ALIEN_TREATY_WAR;
}

int32_t AIEmpEvtHostileStance(const AIAgent_t *agent, int32_t race)
{
    return AIAgentStanceIsHostile(AIAgentGetStance(AIAgentGetId(agent), race));
}

static int32_t _AIEvtAgentAtWar(const AIAgent_t *agent, int32_t race) { return AIEmpEvtAtWar(agent->raceId, race); }
static int32_t _AIEvtLevel(const AIAgent_t *agent, int32_t race)
{
    return AIAgentGetAttitudeLevel(agent->id, race);
}
static int32_t _AIEvtEmpireIs(const AIAgent_t *agent, int32_t empire) { return (int32_t)agent->raceId == empire; }

// An unknown kind or a race that is not an empire gives 0.0, which AIEmpEvtRecordMemory treats as
// nothing to add.
double AIEmpEvtMemoryIncrement(int32_t kind, int32_t empire)
{
    if (kind < 0 || kind >= AI_MEMORY_KINDS || !AIEmpEvtIsEmpire(empire))
        return 0.0;
    return _aiEvtMemoryIncrement[kind][empire];
}

// Does two separate things: a positive increment raises the weight of the memory, and touch marks
// the kind as having happened. Handlers pass a factor of 0.0 with touch 1 when they want the mark
// alone.
void AIEmpEvtRecordMemory(AIAgent_t *agent, int32_t kind, int32_t race, double factor, int32_t touch)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, race);
    if (relation == NULL || kind < 0 || kind >= AI_MEMORY_KINDS)
        return;
    // Table increment times the caller's factor. Sabotage of severity 4 gives 1.0 * 3.0 = 3.0,
    // while a kind whose table row is zero gives 0.0 whatever the factor.
    const double increment = AIEmpEvtMemoryIncrement(kind, agent->raceId) * factor;
    if (increment > 0.0) {
        AIAgentRaiseMemoryWeight(agent, kind, race, increment);
        // The weight is read back after the raise, so the memory is stamped on the event that
        // brings it to the maximum and on each later raise that finds it there.
        if (AIAgentGetMemoryWeight(agent, kind, race) >= AI_MEMORY_WEIGHT_MAX)
            AIAgentStampMemory(agent, kind, race);
    }
    // One bit per memory kind: kind 8 sets 0x100. It is set even when no weight was added.
    if (touch)
        relation->memoryTouched |= 1u << kind;
}

// Builds one statement part and adds it to the end of the order's statement, so calls must come in
// reading order. The statement must already be terminated, which AIEmpEvtNewOrder sees to by
// emptying it.
void AIEmpEvtAppendPart(AIAgent_t *agent, DiploOrder_t *data, int32_t recipient, uint32_t part, uint32_t topic,
                        uint32_t reason)
{
    char text[DIPLO_STATEMENT_SIZE];
    AIAgentMakeSimpleDipStatement(agent, text, sizeof(text), recipient, part, topic, reason);
    const size_t used = std::strlen(data->statement);
    // One byte is kept back for the terminator. A part longer than the room left is cut: with 10
    // bytes of room, a 25 character part contributes its first 10.
    const size_t room = sizeof(data->statement) - 1 - used;
    const size_t length = std::strlen(text);
    const size_t copied = length < room ? length : room;
    std::memcpy(data->statement + used, text, copied);
    data->statement[used + copied] = '\0';
    data->hasStatement = 1;
}

// Fills a race name into the finished statement. It must run after the parts are appended, because
// the statement itself is used as the format.
void AIEmpEvtNameRace(DiploOrder_t *data, int32_t named)
{
    // An id out of range is not looked up; the name is then replaced by an empty text.
    const char *name = AIEmpEvtIsRace(named) ? LexiconGetRaceName(named) : NULL;
    // The whole buffer is cleared first: the statement is saved with the
    // order, every byte of it.
    char text[DIPLO_STATEMENT_SIZE] = {};
    // The result goes to a separate buffer because the statement is being read as the format while
    // the text is written.
    d_charFormat(text, data->statement, {name != NULL ? name : ""});
    text[sizeof(text) - 1] = '\0';
    std::memcpy(data->statement, text, sizeof(text));
}

// Creates a diplomacy order from the agent to the race with an empty statement. Returns NULL when
// no order or order data is available. On success the caller owns the order and must pass it to
// AIEmpEvtSubmit, which also frees it.
Order_t *AIEmpEvtNewOrder(AIAgent_t *agent, int32_t subType, int32_t race)
{
    Order_t *order = OrdersNew(ORDER_DIPLOMACY, agent->raceId);
    if (!GASSERT(order != NULL))
        return NULL;
    DiploOrder_t *data = DiploOrderGetData(order);
    if (data == NULL) {
        // The order exists but cannot be filled, so it is released here; the caller only sees
        // NULL.
        OrdersFree(order);
        return NULL;
    }
    data->subType = subType;
    data->treaty.partyA = (int16_t)agent->raceId;
    data->treaty.partyB = (int16_t)race;
    data->targetRace = (int16_t)race;
    data->turnCreated = _AIEvtTurn();
    // AIEmpEvtAppendPart measures the statement with strlen, so it needs this empty start.
    data->statement[0] = '\0';
    data->hasStatement = 0;
    return order;
}

// Ends the caller's ownership: the order and any data pointer taken from it must not be used after
// this call.
void AIEmpEvtSubmit(Order_t *order)
{
    OrdersSubmit(order);
    OrdersFree(order);
}

// Sends a one-part statement to another empire. It does nothing for minor races, for the agent
// itself or without a relation, so handlers may call it for any race. With gapTest set, the
// statement is also dropped when AIAgentMayMakeStatement refuses it.
void AIEmpEvtReact(AIAgent_t *agent, int32_t race, uint32_t topic, uint32_t reason, int32_t named, int32_t gapTest)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, race);
    if (relation == NULL || !AIEmpEvtIsEmpire(race) || race == (int32_t)agent->raceId)
        return;
    // Tested before the order is created, so a refused statement leaves nothing to free.
    if (gapTest && !AIAgentMayMakeStatement(agent, race, AI_EVT_STATEMENT_KIND))
        return;
    Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_STATEMENT, race);
    if (order == NULL)
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    AIEmpEvtAppendPart(agent, data, race, AI_EVT_PART_REACTION, topic, reason);
    // The named race is filled in last, once the part that serves as the format is in the
    // statement.
    if (named != AI_EVT_NAMES_NONE)
        AIEmpEvtNameRace(data, named);
    AIEmpEvtSubmit(order);
    // Stamped also when gapTest is 0, so an ungated reaction is recorded like a gated one. A
    // reaction that was not sent leaves the old turn in place.
    relation->statementTurns[AI_EVT_STATEMENT_KIND] = (int16_t)_AIEvtTurn();
}

// Returns NULL for a position off the map or when no galaxy is loaded, so positions from results
// can be passed unchecked but the return value must be tested.
Sector_t *AIEmpEvtSectorAt(SectorPos_t position)
{
    if (GGalaxy.sectors == NULL || position.row < 0 || position.col < 0 || position.row >= GalaxyGetNumRows() ||
        position.col >= GalaxyGetNumCols())
        return NULL;
    return GalaxyGetSector(position);
}

// Must hold before GalaxyGetSystem is called with an id that comes from a list or a result.
static int32_t _AIEvtSystemKnown(int32_t systemId)
{
    return GGalaxy.systems != NULL && systemId >= 0 && systemId < (int32_t)GGalaxy.systemCount;
}

// Goes from system id to position to sector, and gives NULL for an unknown system.
Sector_t *AIEmpEvtSectorOfSystem(int32_t systemId)
{
    if (!_AIEvtSystemKnown(systemId))
        return NULL;
    SectorPos_t position;
    SectorPosOfSystem((int16_t)systemId, &position);
    return AIEmpEvtSectorAt(position);
}

// The owner comes first, and the inhabitants count only when the owner is no valid race; -1 means
// nobody holds the system or the system is unknown.
int32_t AIEmpEvtSystemHolder(int32_t systemId)
{
    if (!_AIEvtSystemKnown(systemId))
        return -1;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (AIEmpEvtIsRace(system->owner))
        return system->owner;
    return AIEmpEvtIsRace(system->inhabitants) ? system->inhabitants : -1;
}

// Copies the treaty of a diplomacy result's order to out. On a return of 0, out is not written and
// must not be read.
int32_t AIEmpEvtResultTreaty(const Result_t *result, Treaty_t *out)
{
    const Order_t *order = result != NULL ? result->order : NULL;
    // Type, data and size are all tested before the data is read as a DiploOrder_t, since a result
    // may carry no order or one of another kind.
    if (order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size < sizeof(DiploOrder_t))
        return 0;
    TreatyCopy(&DiploOrderGetConstData(order)->treaty, out);
    return 1;
}

// Visits results of the class and detail for any race, not just the agent's, so each visitor has
// to test for itself whether the agent is concerned. The query list is freed here after the last
// visit.
void AIEmpEvtForEachResult(AIAgent_t *agent, uint32_t resultClass, uint32_t detail,
                          void (*visit)(AIAgent_t *agent, const Result_t *result))
{
    // The detail constants are held shifted; RESULTS_KEY takes the detail shifted down, as the
    // other queries over a variable detail also do.
    GdlList_t *results =
        ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, detail >> RESULT_DETAIL_SHIFT, resultClass, 0));
    for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL;
         result != NULL; result = (const Result_t *)GdlListGetNext(result))
        visit(agent, result);
    ResultsFreeQuery(results);
}

// Like AIEmpEvtForEachResult for diplomacy results, but hands over the treaty of the result's
// order. Results without a readable treaty or with a party out of range are passed over, so
// visitors can rely on both parties being valid race ids.
void AIEmpEvtForEachTreaty(AIAgent_t *agent, uint32_t detail,
                                void (*visit)(AIAgent_t *agent, const Treaty_t *treaty))
{
    GdlList_t *results =
        ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, detail >> RESULT_DETAIL_SHIFT, RESULT_DIPLOMACY, 0));
    for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL;
         result != NULL; result = (const Result_t *)GdlListGetNext(result)) {
        // A copy that lives for one pass of the loop; a visitor must not keep the pointer it is
        // given.
        Treaty_t treaty;
        if (AIEmpEvtResultTreaty(result, &treaty) && AIEmpEvtIsRace(treaty.partyA) && AIEmpEvtIsRace(treaty.partyB))
            visit(agent, &treaty);
    }
    ResultsFreeQuery(results);
}

// ---------------------------------------------------------------------------
// New contacts

// The first race of a contact's race set (with its race met) in id order
// other than the agent's is greeted when it is an empire.
void AIEmpEvtGreetNewContacts(AIAgent_t *agent)
{
    GdlList_t *results = ResultsQuery(RESULTS_KEY(agent->raceId, MIL_RESULT_FIRST_CONTACT, RESULT_MILITARY, 0));
    for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL;
         result != NULL; result = (const Result_t *)GdlListGetNext(result)) {
        // A result too small to hold the military data is skipped rather than read past its end.
        const MilitaryResult_t *data = result->size >= sizeof(MilitaryResult_t) ? MilitaryResultData(result) : NULL;
        if (data == NULL)
            continue;
        // Works on a copy of the set, so adding the other race leaves the stored result unchanged.
        RaceSet met = data->raceSet;
        if (AIEmpEvtIsRace(data->otherRace))
            RaceSetAdd(&met, data->otherRace);
        // Empire ids lie below minor ids, so an empire in the set is found before any minor race.
        // For agent 1 and a set of 1, 3 and 6, race 1 is skipped, race 3 is greeted and race 6 is
        // not looked at.
        for (int32_t race = 0; race < RACE_MAX; race++) {
            if (race == (int32_t)agent->raceId || !RaceSetHas(&met, race))
                continue;
            // Stays NULL for a minor race or an empire without a relation. The contact is then
            // passed over in silence, and the loop still ends at this race.
            Order_t *order = AIEmpEvtIsEmpire(race) && AIAgentGetRelation(agent, race) != NULL
                                 ? AIEmpEvtNewOrder(agent, DIPLO_STATEMENT, race)
                                 : NULL;
            if (order != NULL) {
                AIAgentMakeDipOrderStatement(agent, order, race, _AI_EVT_GREET_PART, _AI_EVT_GREET_TOPIC, 0);
                AIEmpEvtSubmit(order);
            }
            // Reached for the first race found, greeted or not, which limits each contact to one
            // greeting at most.
            break;
        }
    }
    ResultsFreeQuery(results);
}

// ---------------------------------------------------------------------------
// Wars declared

void AIEmpEvtWarDeclaredOnUs(AIAgent_t *agent, int32_t declarer)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, declarer);
    if (relation == NULL)
        return;
    // Set outright rather than reduced, so the attitude before the war has no influence on where
    // it ends.
    relation->attitude = _AI_EVT_WAR_ATTITUDE;
    AIAgentLowerGoodwill(agent, declarer, _AI_EVT_WAR_GOODWILL);
    // With a factor of 0.0 and touch 1 the kind is only marked; its weight does not change.
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_WAR_DECLARED, declarer, 0.0, 1);
    AIEmpEvtReact(agent, declarer, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_WAR_ON_US, AI_EVT_NAMES_NONE, 1);
}

// The agent's enemy has been attacked by an empire it is not at war with: the declarer gains
// goodwill and is sent an approval that names the target.
void AIEmpEvtWarOnEnemy(AIAgent_t *agent, int32_t declarer, int32_t target)
{
    AIAgentAddGoodwill(agent, declarer);
    AIEmpEvtReact(agent, declarer, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_WAR_ON_ENEMY, target, 1);
}

// Only a complaint naming the target; the declarer loses no attitude, trust or goodwill here.
void AIEmpEvtWarOnFriend(AIAgent_t *agent, int32_t declarer, int32_t target)
{
    AIEmpEvtReact(agent, declarer, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_WAR_ON_FRIEND, target, 1);
}

// In this result the race is the declarer and the diplomacy data's race is the target. A war on
// the agent is handled first; wars between others matter only between empires the agent has met.
static void _AIEvtWarDeclared(AIAgent_t *agent, const Result_t *result)
{
    const DiploResult_t *data = DiploResultData(result);
    const int32_t declarer = result->race;
    if (data == NULL || !AIEmpEvtIsEmpire(declarer) || declarer == (int32_t)agent->raceId ||
        !AIEmpEvtIsRace(data->race))
        return;
    const int32_t target = data->race;
    if (target == (int32_t)agent->raceId) {
        AIEmpEvtWarDeclaredOnUs(agent, declarer);
        return;
    }
    if (!AIEmpEvtHasMet(agent, declarer) || !AIEmpEvtIsEmpire(target) || !AIEmpEvtHasMet(agent, target))
        return;
    // Approval needs the agent at war with the target and at peace with the declarer. In each
    // other case, being at war with both included, the declarer gets a complaint if the agent's
    // attitude level towards the target is 5 or higher.
    if (!_AIEvtAgentAtWar(agent, declarer) && _AIEvtAgentAtWar(agent, target))
        AIEmpEvtWarOnEnemy(agent, declarer, target);
    else if (_AIEvtLevel(agent, target) > _AI_EVT_FRIEND_LEVEL)
        AIEmpEvtWarOnFriend(agent, declarer, target);
}

void AIEmpEvtProcessWarDeclarations(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_WAR_DECLARED, _AIEvtWarDeclared);
}

// ---------------------------------------------------------------------------
// Intelligence operations

static int32_t _AIEvtSeverityKnown(int32_t severity) { return severity >= 1 && severity <= _AI_EVT_SEVERITIES; }

// The attitude loss grows with the weight of earlier spying, then this event is added to that
// weight. Trust is lost only by a trusted partner. An unknown severity or a spy without a relation
// changes nothing.
void AIEmpEvtSpiedOn(AIAgent_t *agent, int32_t spy, int32_t severity)
{
    if (!_AIEvtSeverityKnown(severity) || AIAgentGetRelation(agent, spy) == NULL)
        return;
    // Read before this event is recorded, so the event is priced by the ones before it. Severity 2
    // at a weight of 2.0 costs 20 * 2.0 = 40, and only then does the weight rise by 1.0 * 2.0.
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_SPIED_ON, spy);
    AIAgentDecreaseAttitude(agent->id, spy, (int32_t)(_aiEvtSpyBase[severity - 1] * weight));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_SPIED_ON, spy, _aiEvtSeverityFactor[severity - 1], 0);
    if (AIDipEvalIsTrustedPartner(agent, spy))
        AIAgentDecreaseTrust(agent->id, spy, _AI_EVT_SPY_TRUST);
    // The weight was already raised above with touch 0; this call adds none and sets the mark.
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_SPIED_ON, spy, 0.0, 1);
    AIAgentLowerGoodwill(agent, spy, _AI_EVT_SPY_GOODWILL);
    AIEmpEvtReact(agent, spy, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_SPIED, AI_EVT_NAMES_NONE, 1);
}

// Follows the order of AIEmpEvtSpiedOn with twice the attitude base and goodwill loss. Unlike
// spying, it costs trust whether or not the saboteur is a trusted partner.
void AIEmpEvtSabotaged(AIAgent_t *agent, int32_t saboteur, int32_t severity)
{
    if (!_AIEvtSeverityKnown(severity) || AIAgentGetRelation(agent, saboteur) == NULL)
        return;
    // Taken before the weight is raised. Severity 1 at a weight of 1.5 costs 20 * 1.5 = 30
    // attitude.
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_SABOTAGED, saboteur);
    AIAgentDecreaseAttitude(agent->id, saboteur, (int32_t)(_aiEvtSabotageBase[severity - 1] * weight));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_SABOTAGED, saboteur, _aiEvtSeverityFactor[severity - 1], 0);
    AIAgentDecreaseTrust(agent->id, saboteur,
                         AIDipEvalIsTrustedPartner(agent, saboteur) ? _AI_EVT_SABOTAGE_TRUST_PARTNER
                                                                    : _AI_EVT_SABOTAGE_TRUST);
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_SABOTAGED, saboteur, 0.0, 1);
    AIAgentLowerGoodwill(agent, saboteur, _AI_EVT_SABOTAGE_GOODWILL);
    // The losses above apply in any case; during a war only the complaint is left out.
    if (!_AIEvtAgentAtWar(agent, saboteur))
        AIEmpEvtReact(agent, saboteur, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_SABOTAGED, AI_EVT_NAMES_NONE, 1);
}

// The agent likes the target, so the spy loses attitude by a fixed amount, without memory weight,
// trust or goodwill. The complaint names the target and is left out during a war with the spy.
void AIEmpEvtSpyOnFriend(AIAgent_t *agent, int32_t spy, int32_t target)
{
    AIAgentDecreaseAttitude(agent->id, spy, _AI_EVT_SPY_THIRD_ATTITUDE);
    if (!_AIEvtAgentAtWar(agent, spy))
        AIEmpEvtReact(agent, spy, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_SPY_ON_FRIEND, target, 1);
}

// The mirror of AIEmpEvtSpyOnFriend: the same amount is gained instead of lost, through the capped
// raise, and the statement is an approval.
void AIEmpEvtSpyOnEnemy(AIAgent_t *agent, int32_t spy, int32_t target)
{
    AIEmpireRaiseAttitudeCapped(agent, spy, _AI_EVT_SPY_THIRD_ATTITUDE);
    AIEmpEvtReact(agent, spy, AI_EVT_TOPIC_APPROVAL, _AI_EVT_REASON_SPY_ON_ENEMY, target, 1);
}

// Sorts an operation by its target. One against the agent goes to the spying or sabotage handler
// by category; one between two other races is judged by how the agent stands to each of them.
static void _AIEvtIntelOperation(AIAgent_t *agent, const Result_t *result)
{
    if (result->data == NULL || result->size < sizeof(IntelResult_t))
        return;
    // Copied out after the size test, so reading the fields does not depend on how the result's
    // data is aligned.
    IntelResult_t op;
    std::memcpy(&op, result->data, sizeof(op));
    const int32_t spy = op.culprit, target = op.race;
    if (!AIEmpEvtIsRace(spy) || !AIEmpEvtIsRace(target) || spy == (int32_t)agent->raceId || spy == target)
        return;
    if (target == (int32_t)agent->raceId) {
        // Operations by a race already at war with the agent have no effect on it, and neither has
        // a severity outside 1 to 4. The category is tested afterwards, and any other category is
        // ignored.
        if (_AIEvtAgentAtWar(agent, spy) || !_AIEvtSeverityKnown(op.urgency))
            return;
        if (op.category == _AI_EVT_INTEL_ESPIONAGE)
            AIEmpEvtSpiedOn(agent, spy, op.urgency);
        else if (op.category == _AI_EVT_INTEL_SABOTAGE)
            AIEmpEvtSabotaged(agent, spy, op.urgency);
        return;
    }
    if (!AIEmpEvtHasMet(agent, spy) || !AIEmpEvtHasMet(agent, target))
        return;
    // The friend branch covers a target the agent is not at war with as well as the case of war
    // with both. Only war with the target and none with the spy earns the approval below.
    if (!_AIEvtAgentAtWar(agent, target) || _AIEvtAgentAtWar(agent, spy)) {
        if (_AIEvtLevel(agent, target) > _AI_EVT_FRIEND_LEVEL)
            AIEmpEvtSpyOnFriend(agent, spy, target);
    } else
        AIEmpEvtSpyOnEnemy(agent, spy, target);
}

void AIEmpEvtProcessIntel(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_INTEL, RESULT_DETAIL_ANY, _AIEvtIntelOperation);
}

// ---------------------------------------------------------------------------
// Proposals and gifts

// The treaty's first party holds a relation of the agent's and the second
// party is the agent's race.
static int32_t _AIEvtAddressedToAgent(const AIAgent_t *agent, const Treaty_t *treaty)
{
    return treaty->partyB == (int16_t)agent->raceId && treaty->partyA != treaty->partyB &&
           AIEmpEvtIsRace(treaty->partyA) && AIAgentGetRelation(agent, treaty->partyA) != NULL;
}

// Lets through proposals whose second party is the agent and whose first party has a relation,
// then hands over the order rather than the copied treaty.
static void _AIEvtProposal(AIAgent_t *agent, const Result_t *result)
{
    Treaty_t treaty;
    if (!AIEmpEvtResultTreaty(result, &treaty) || !_AIEvtAddressedToAgent(agent, &treaty))
        return;
    AIEmpProHandleProposal(agent, result->order);
}

void AIEmpEvtProcessProposals(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_PROPOSAL_RECEIVED, _AIEvtProposal);
}

// Counts the sectors where the giver's claim entry names the agent's race and the giver's
// influence map is not zero. One sector with a system and two without are worth 120 + 40 + 40 =
// 200.
int32_t AIEmpEvtCededTerritoryValue(AIAgent_t *agent, int32_t giver)
{
    if (!AIEmpEvtIsEmpire(giver) || GGalaxy.sectors == NULL)
        return 0;
    // Without an influence map for the giver nothing can be valued, and the territory counts as 0.
    AIMap_t *map = AIInfluencePrev(giver);
    const GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
    if (grid == NULL)
        return 0;
    int32_t value = 0;
    for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
        for (int32_t col = 0; col < GalaxyGetNumCols(); col++) {
            const Sector_t *sector = GalaxyGetSector(SectorPos_t{row, col});
            // The loop runs over the galaxy's size, so the position is tested against the grid's
            // own size before the grid is read.
            if (sector->claim[giver] != (int32_t)agent->raceId || row >= grid->numRow || col >= grid->numCol ||
                GridMapGetClipped(grid, row, col) == 0.0)
                continue;
            value += sector->systemId >= 0 ? _AI_EVT_CEDED_SYSTEM : _AI_EVT_CEDED_SECTOR;
        }
    return value;
}

// Adds the attitude value of the credits and, when an empire cedes territory, the value of that
// territory. Only what the first party gives is counted.
int32_t AIEmpEvtGiftWorth(AIAgent_t *agent, const Treaty_t *treaty)
{
    // A negative amount counts as no credits, so it cannot reduce the worth of the territory.
    const int32_t amount = treaty->amount[TREATY_PARTY_A] > 0 ? treaty->amount[TREATY_PARTY_A] : 0;
    int32_t worth = AIEmpDipAttitudeForCredits(agent, amount);
    if (treaty->cedes[TREATY_PARTY_A] != 0 && AIEmpEvtIsEmpire(treaty->partyA))
        worth += AIEmpEvtCededTerritoryValue(agent, treaty->partyA);
    return worth;
}

// Raises attitude by the full worth each time, but grants goodwill only for a large gift or for a
// fair one after a pause, so a row of fair gifts does not earn goodwill each time.
void AIEmpEvtGiftReceived(AIAgent_t *agent, int32_t giver, int32_t worth)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, giver);
    if (relation == NULL)
        return;
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_GIFT, giver, 0.0, 1);
    AIEmpireRaiseAttitudeCapped(agent, giver, worth);
    // A worth of 80 or more passes at once. A worth of 50 on turn 20 fails if the last stamp is
    // turn 15, since 5 is not above the gap, and passes on turn 21.
    if (worth >= _AI_EVT_GIFT_LARGE ||
        (worth >= _AI_EVT_GIFT_FAIR && _AIEvtTurn() - relation->proposalTurns[AI_EVT_GIFT_TURN] > _AI_EVT_GIFT_GAP)) {
        // Only a gift that earned goodwill is stamped; smaller or too early ones do not restart
        // the pause.
        relation->proposalTurns[AI_EVT_GIFT_TURN] = (int16_t)_AIEvtTurn();
        AIAgentAddGoodwill(agent, giver);
    }
}

// Sends an enemy empire a non-aggression treaty of AI_EVT_TRUCE_TURNS turns and records it as an
// open proposal. Nothing is recorded if the order cannot be created.
void AIEmpEvtProposeTruce(AIAgent_t *agent, int32_t enemy)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, enemy);
    if (relation == NULL || !AIEmpEvtIsEmpire(enemy))
        return;
    Order_t *order = AIEmpEvtNewOrder(agent, DIPLO_PROPOSE, enemy);
    if (order == NULL)
        return;
    DiploOrder_t *data = DiploOrderGetData(order);
    // The treaty is initialised after AIEmpEvtNewOrder has written the parties, so both parties
    // are set again below.
    TreatyInit(&data->treaty);
    data->treaty.status = 1;
    data->treaty.type = TREATY_PEACE;
    data->treaty.peaceLevel = TREATY_PEACE_NON_AGGRESSION;
    data->treaty.partyA = (int16_t)agent->raceId;
    data->treaty.partyB = (int16_t)enemy;
    data->treaty.duration = AI_EVT_TRUCE_TURNS;
    // The proposal's part comes first and the closing is appended to it; swapping the two calls
    // would swap the text.
    AIEmpEvtAppendPart(agent, data, enemy, _AI_EVT_TRUCE_PART, _AI_EVT_TRUCE_TOPIC, _AI_EVT_TRUCE_REASON);
    AIEmpEvtAppendPart(agent, data, enemy, _AI_EVT_CLOSING_PART, _AI_EVT_CLOSING_TOPIC, 0);
    AIEmpEvtSubmit(order);
    // Marks the proposal as open in the relation. AIEmpEvtProcessTurn clears answered proposals
    // before the handlers run, so this mark is set after that step.
    relation->proposalsOut |= AI_PROPOSAL_PEACE0;
    relation->statementTurns[_AI_EVT_PEACE_STATEMENT_KIND] = (int16_t)_AIEvtTurn();
}

// An enemy's gift brings a truce proposal when peace is acceptable and its price lies strictly
// below the gift's worth: a price of 100 against a worth of 120 does, a price of 120 does not.
// Otherwise the giver gets a complaint. The attitude is not raised either way.
void AIEmpEvtGiftFromEnemy(AIAgent_t *agent, int32_t giver, int32_t worth)
{
    int32_t price = 0;
    if (AIDipEvalAcceptPeace(agent, giver, AI_EVT_TRUCE_TURNS, &price) == 1 && price < worth) {
        AIEmpEvtProposeTruce(agent, giver);
        return;
    }
    // The gap test is off, so the answer to the gift is not held back by an earlier statement.
    AIEmpEvtReact(agent, giver, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_ENEMY_GIFT, AI_EVT_NAMES_NONE, 0);
}

// The worth is computed once and the state of war decides what it does: at war it is weighed
// against the price of peace, otherwise it becomes attitude and perhaps goodwill.
static void _AIEvtGift(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (!_AIEvtAddressedToAgent(agent, treaty))
        return;
    const int32_t giver = treaty->partyA;
    const int32_t worth = AIEmpEvtGiftWorth(agent, treaty);
    if (_AIEvtAgentAtWar(agent, giver))
        AIEmpEvtGiftFromEnemy(agent, giver, worth);
    else
        AIEmpEvtGiftReceived(agent, giver, worth);
}

void AIEmpEvtProcessGifts(AIAgent_t *agent) { AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_ENACTED, _AIEvtGift); }

// ---------------------------------------------------------------------------
// Trade routes into the agent's systems

// Empire 2's routes count a quarter unless the agent holds at least a
// friendship treaty with it.
static int32_t _AIEvtTradeAtQuarter(const AIAgent_t *agent, int32_t empire)
{
    if (empire != _AI_EVT_TRADE_QUARTER_EMPIRE)
        return 0;
    const Treaty_t *treaty = TreatyGet(TreatyFindBetween(agent->raceId, empire));
    // Having no treaty and having only non-aggression both mean a quarter; any other treaty found
    // counts in full.
    return treaty == NULL || (treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_NON_AGGRESSION);
}

// Walks the agent's provinces and the routes that end in them. Each route of another empire raises
// the attitude towards its owner, until that empire's sum for this call has passed the limit.
void AIEmpEvtTradeRoutes(AIAgent_t *agent)
{
    if (!AIEmpEvtIsEmpire(agent->raceId) || GGalaxy.systems == NULL)
        return;
    // Sums points per empire across all provinces, not per system, and starts at zero on each
    // call.
    double given[MAX_EMPIRES] = {0.0, 0.0, 0.0, 0.0, 0.0};
    const GdlList_t *provinces = GEmpires[agent->raceId].provinceList;
    for (const int16_t *id = provinces != NULL ? (const int16_t *)GdlListGetFirst(provinces) : NULL; id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        if (!_AIEvtSystemKnown(*id))
            continue;
        const SolarSystem_t *system = GalaxyGetSystem(*id);
        const SolarSystem_t *ext = GalaxyGetSystem(*id);
        if (ext == NULL || ext->inRoutes == NULL)
            continue;
        for (int32_t i = 0; i < system->inRouteCount; i++) {
            const int32_t key = ext->inRoutes[i];
            // The owner is read from the route key itself; the route is then looked up with that
            // owner. The agent's own routes earn nothing.
            const int32_t empire = TRADE_ROUTE_KEY_OWNER(key);
            if (!AIEmpEvtIsEmpire(empire) || empire == (int32_t)agent->raceId)
                continue;
            const TradeRoute_t *route = EmpireGetTradeRoute(empire, key);
            // A key without a route behind it is skipped.
            if (route == NULL)
                continue;
            // A negative source value counts as 0, which the minimum below still turns into 1
            // point.
            double points = (double)AIEmpDipAttitudeForCredits(agent, route->sourceValue > 0 ? route->sourceValue : 0);
            if (_AIEvtTradeAtQuarter(agent, empire))
                points *= _AI_EVT_TRADE_QUARTER;
            // Applied after the quarter, so that a small route of empire 2 still counts: 2 points
            // become 0.5 and are lifted to 1.
            if (points < _AI_EVT_TRADE_LEAST)
                points = _AI_EVT_TRADE_LEAST;
            // Tests the sum before this route is added. Routes of 2.5 points each bring it to 2.5
            // and then 5.0, and the third is skipped.
            if (given[empire] > _AI_EVT_TRADE_SUM_MAX)
                continue;
            // The attitude gets whole points while the sum keeps the fraction: 2.25 points raise
            // the attitude by 2 and the sum by 2.25.
            AIEmpireRaiseAttitudeCapped(agent, empire, (int32_t)points);
            given[empire] += points;
        }
    }
}

// ---------------------------------------------------------------------------
// Treaties concluded

void AIEmpEvtTreatyConcluded(AIAgent_t *agent, int32_t other, const Treaty_t *treaty)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, other);
    if (relation == NULL)
        return;
    // The raise comes before the floor, so the floor is tested against the raised attitude.
    AIEmpireRaiseAttitudeCapped(agent, other, _AI_EVT_CONCLUDED_RAISE);
    // Other treaty types keep 0, which leaves an attitude of 0 or more as it is.
    int32_t floor = 0;
    if (treaty->type == TREATY_ALLIANCE)
        floor = _AI_EVT_FLOOR_ALLIANCE;
    else if (treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_NON_AGGRESSION)
        floor = _AI_EVT_FLOOR_NON_AGGRESSION;
    else if (treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP)
        floor = _AI_EVT_FLOOR_FRIENDSHIP;
    else if (treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_AFFILIATION)
        floor = _AI_EVT_FLOOR_AFFILIATION;
    // Only lifts: under a friendship treaty an attitude of 560 becomes 600, while 690 stays.
    if (relation->attitude < floor)
        relation->attitude = (int16_t)floor;
}

// The reason of a complaint about a pact between two others: alliance and
// affiliation always, friendship only towards the party not blamed.
static uint32_t _AIEvtPactReason(const Treaty_t *treaty, int32_t withFriendship)
{
    if (treaty->type == TREATY_ALLIANCE)
        return _AI_EVT_REASON_ALLIANCE;
    if (treaty->type != TREATY_PEACE)
        return _AI_EVT_NO_REASON;
    if (treaty->peaceLevel == TREATY_PEACE_AFFILIATION)
        return _AI_EVT_REASON_AFFILIATION;
    // withFriendship is 1 when the blame falls on the other party and 0 when it falls on the
    // empire. In the latter case a friendship pact costs attitude but brings no complaint.
    if (treaty->peaceLevel == TREATY_PEACE_FRIENDSHIP && withFriendship)
        return _AI_EVT_REASON_FRIENDSHIP;
    return _AI_EVT_NO_REASON;
}

// Trust -50 (the agent's empires 3 and 4), attitude -150 and the complaint
// naming the partner.
static void _AIEvtResentPact(AIAgent_t *agent, int32_t resented, int32_t partner, uint32_t reason)
{
    if (_AIEvtEmpireIs(agent, 3) || _AIEvtEmpireIs(agent, 4))
        AIAgentDecreaseTrust(agent->id, resented, _AI_EVT_PACT_TRUST);
    AIAgentDecreaseAttitude(agent->id, resented, _AI_EVT_PACT_ATTITUDE);
    if (reason != _AI_EVT_NO_REASON)
        AIEmpEvtReact(agent, resented, AI_EVT_TOPIC_COMPLAINT, reason, partner, 1);
}

// Judges a treaty between two races that are not the agent. The caller guarantees that empire is
// an empire, while other may be an empire or a minor race; the agent must have met both.
void AIEmpEvtOthersTreaty(AIAgent_t *agent, int32_t empire, int32_t other, const Treaty_t *treaty)
{
    if (!AIEmpEvtHasMet(agent, empire) || !AIEmpEvtHasMet(agent, other))
        return;
    if (_AIEvtIsMinor(other)) {
        // A bribe aimed at the agent costs the minor race attitude in any case. The paying empire
        // loses trust only if it is at peace or allied with the agent, where the bribe betrays an
        // existing tie.
        if (treaty->type == TREATY_BRIBE && treaty->targetRace == (int16_t)agent->raceId) {
            const int32_t state = GEmpires[agent->raceId].relation[empire];
            if (state == EMPIRE_RELATION_PEACE || state == EMPIRE_RELATION_ALLIANCE)
                AIAgentDecreaseTrust(agent->id, empire, _AI_EVT_BRIBE_TRUST);
            AIAgentDecreaseAttitude(agent->id, other, _AI_EVT_BRIBE_ATTITUDE);
        } else if (_AIEvtEmpireIs(agent, 0) || _AIEvtEmpireIs(agent, 3))
            AIAgentDecreaseTrust(agent->id, empire, _AI_EVT_MINOR_TREATY_TRUST);
        return;
    }
    if (treaty->type != TREATY_PEACE && treaty->type != TREATY_ALLIANCE)
        return;
    const int32_t stanceEmpire = AIAgentGetStance(agent->id, empire);
    const int32_t stanceOther = AIAgentGetStance(agent->id, other);
    // Chooses whom to blame. The first party is considered when the agent likes it (level 3 or
    // higher, no hostile stance) or is at war with the other. If neither holds, the other party is
    // blamed.
    if ((_AIEvtLevel(agent, empire) > _AI_EVT_WARM_LEVEL && !AIEmpEvtHostileStance(agent, empire)) ||
        stanceOther == AI_STANCE_WAR) {
        // The first party is blamed only for siding with a race the agent is hostile to, and not
        // if the agent is at war with it as well. Otherwise the pact passes without effect.
        if (AIEmpEvtHostileStance(agent, other) && stanceEmpire != AI_STANCE_WAR)
            _AIEvtResentPact(agent, empire, other, _AIEvtPactReason(treaty, 0));
        return;
    }
    // Here the agent has no warm tie to the first party and no war with the other, so the other
    // party is resented and the complaint names the first.
    _AIEvtResentPact(agent, other, empire, _AIEvtPactReason(treaty, 1));
}

// A treaty of the agent goes to AIEmpEvtTreatyConcluded if its partner is an empire. A treaty
// between others is passed on with an empire in first place; one between two minor races is
// ignored.
static void _AIEvtNewTreaty(AIAgent_t *agent, const Treaty_t *treaty)
{
    const int32_t a = treaty->partyA, b = treaty->partyB, own = agent->raceId;
    if (a == b)
        return;
    if (a == own || b == own) {
        const int32_t other = a == own ? b : a;
        if (AIEmpEvtIsEmpire(other))
            AIEmpEvtTreatyConcluded(agent, other, treaty);
        return;
    }
    // With two empires the first party takes the first place, which matters because
    // AIEmpEvtOthersTreaty does not treat its two races alike.
    if (AIEmpEvtIsEmpire(a))
        AIEmpEvtOthersTreaty(agent, a, b, treaty);
    else if (AIEmpEvtIsEmpire(b))
        AIEmpEvtOthersTreaty(agent, b, a, treaty);
}

void AIEmpEvtProcessNewTreaties(AIAgent_t *agent)
{
    AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_TREATY_ACCEPTED, _AIEvtNewTreaty);
}

// ---------------------------------------------------------------------------
// The agent's proposals refused or accepted

void AIEmpEvtDemandRefused(AIAgent_t *agent, int32_t refuser)
{
    if (AIAgentGetRelation(agent, refuser) == NULL)
        return;
    const int32_t leader = AIDipEvalGetLeadingEmpire();
    // The double cost needs both conditions: the refuser leads and is not friendly to the agent. A
    // friendly leader costs the same as anyone else.
    const int32_t c = refuser == leader && !AIDipEvalIsFriendly(agent->raceId, refuser) ? _AI_EVT_DEMAND_LEADER
                                                                                       : _AI_EVT_DEMAND;
    // Read before this refusal is recorded. A leader that is not friendly at a weight of 1.5 loses
    // 200 * 1.5 = 300 attitude; the weight then rises by 3.0 for the next refusal.
    const double weight = AIAgentGetMemoryWeight(agent, AI_EVT_MEMORY_DEMAND_REFUSED, refuser);
    AIAgentDecreaseAttitude(agent->id, refuser, (int32_t)(c * weight));
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_DEMAND_REFUSED, refuser, 1.0, 0);
    AIAgentLowerGoodwill(agent, refuser, 1);
}

// An ally's refusal has its own heavy cost and ends there. For others the cost of an affiliation,
// if there is one, is added to the cost set by the agent's own empire.
void AIEmpEvtWarPactRefused(AIAgent_t *agent, int32_t refuser)
{
    if (AIAgentGetRelation(agent, refuser) == NULL)
        return;
    // The relation row is indexed by empire id, so a minor race must not reach it and is given no
    // relation.
    const int32_t state = AIEmpEvtIsEmpire(refuser) ? GEmpires[agent->raceId].relation[refuser] : EMPIRE_RELATION_NONE;
    if (state == EMPIRE_RELATION_ALLIANCE) {
        AIAgentDecreaseTrust(agent->id, refuser, _AI_EVT_ALLY_REFUSAL);
        AIAgentDecreaseAttitude(agent->id, refuser, _AI_EVT_ALLY_REFUSAL);
        return;
    }
    const Treaty_t *treaty = TreatyGet(TreatyFindBetween(agent->raceId, refuser));
    // No return follows, so the losses add up: empire 3 takes 200 + 200 = 400 trust and attitude
    // from an affiliate, another empire takes 200 trust and 200 + 100 = 300 attitude.
    if (treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_AFFILIATION) {
        AIAgentDecreaseTrust(agent->id, refuser, _AI_EVT_AFFILIATE_REFUSAL);
        AIAgentDecreaseAttitude(agent->id, refuser, _AI_EVT_AFFILIATE_REFUSAL);
    }
    if (_AIEvtEmpireIs(agent, _AI_EVT_HARSH_EMPIRE)) {
        AIAgentDecreaseTrust(agent->id, refuser, _AI_EVT_HARSH_REFUSAL);
        AIAgentDecreaseAttitude(agent->id, refuser, _AI_EVT_HARSH_REFUSAL);
    } else
        AIAgentDecreaseAttitude(agent->id, refuser, _AI_EVT_MILD_REFUSAL);
}

// The agent's proposals of the type answered no or left unanswered, their
// second party through refused.
static void _AIEvtForEachRefusal(AIAgent_t *agent, int32_t type, void (*refused)(AIAgent_t *agent, int32_t race))
{
    // The two details are queried one after the other, so an ignored proposal counts just like a
    // rejected one.
    const uint32_t details[2] = {DIPLO_RESULT_REJECTED, DIPLO_RESULT_UNANSWERED};
    for (uint32_t detail : details) {
        GdlList_t *results =
            ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, detail >> RESULT_DETAIL_SHIFT, RESULT_DIPLOMACY, 0));
        for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL;
             result != NULL; result = (const Result_t *)GdlListGetNext(result)) {
            Treaty_t treaty;
            // The agent must be the first party, the one that proposed; refusals between other
            // races come through the same query and are dropped here.
            if (AIEmpEvtResultTreaty(result, &treaty) && treaty.type == type &&
                treaty.partyA == (int16_t)agent->raceId && AIEmpEvtIsRace(treaty.partyB) &&
                treaty.partyB != treaty.partyA)
                refused(agent, treaty.partyB);
        }
        ResultsFreeQuery(results);
    }
}

void AIEmpEvtProcessDemandRefusals(AIAgent_t *agent)
{
    _AIEvtForEachRefusal(agent, TREATY_DEMAND, AIEmpEvtDemandRefused);
}

void AIEmpEvtProcessWarPactRefusals(AIAgent_t *agent)
{
    _AIEvtForEachRefusal(agent, TREATY_WAR_PACT, AIEmpEvtWarPactRefused);
}

// A refused alliance matters only when the leading empire refused it; other refusals cost nothing.
static void _AIEvtAllianceRefusedBy(AIAgent_t *agent, int32_t race)
{
    if (race != AIDipEvalGetLeadingEmpire())
        return;
    AIAgentDecreaseTrust(agent->id, race, _AI_EVT_LEADER_REFUSAL);
    AIAgentDecreaseAttitude(agent->id, race, _AI_EVT_LEADER_REFUSAL);
    AIAgentLowerGoodwill(agent, race, _AI_EVT_LEADER_REFUSAL_GOODWILL);
}

void AIEmpEvtAllianceRefused(AIAgent_t *agent)
{
    _AIEvtForEachRefusal(agent, TREATY_ALLIANCE, _AIEvtAllianceRefusedBy);
}

// Adds goodwill for a treaty the agent proposed. AIEmpEvtProcessNewTreaties reads the same results
// earlier in the turn for attitude, so an accepted proposal has both effects.
static void _AIEvtAccepted(AIAgent_t *agent, const Treaty_t *treaty)
{
    if (treaty->partyA == (int16_t)agent->raceId && AIEmpEvtIsEmpire(treaty->partyB) &&
        treaty->partyB != treaty->partyA)
        AIAgentAddGoodwill(agent, treaty->partyB);
}

void AIEmpEvtProcessAcceptedProposals(AIAgent_t *agent)
{
    AIEmpEvtForEachTreaty(agent, DIPLO_RESULT_TREATY_ACCEPTED, _AIEvtAccepted);
}

// ---------------------------------------------------------------------------
// Broken treaties

// What breaking a treaty with the agent costs the breaker.
typedef struct _AIEvtBreach_t {
    int32_t ceiling;     // the attitude it is lowered to
    double increment;    // the factor of memory kind 4's weight
    int32_t goodwill;    // the goodwill it loses
} _AIEvtBreach_t;

// Indexed by peace level. Breaking a closer treaty costs more: the weight factor rises from 1.0 to
// 3.0 and the goodwill loss from 2 to 4.
static const _AIEvtBreach_t _aiEvtPeaceBreach[TREATY_PEACE_LEVELS] = {{300, 1.0, 2}, {300, 2.0, 3}, {200, 3.0, 4}};
// The zero goodwill makes AIEmpEvtTreatyBroken skip the goodwill step for an alliance.
static const _AIEvtBreach_t _aiEvtAllianceBreach = {100, 3.0, 0};

void AIEmpEvtTreatyBroken(AIAgent_t *agent, int32_t breaker, int32_t treatyType, int32_t peaceLevel)
{
    AIRelation_t *relation = AIAgentGetRelation(agent, breaker);
    if (relation == NULL)
        return;
    const _AIEvtBreach_t *breach = NULL;
    // The level is range checked because it indexes the table. Treaty types other than peace and
    // alliance find no entry, and their end costs the breaker nothing.
    if (treatyType == TREATY_PEACE && peaceLevel >= 0 && peaceLevel < TREATY_PEACE_LEVELS)
        breach = &_aiEvtPeaceBreach[peaceLevel];
    else if (treatyType == TREATY_ALLIANCE)
        breach = &_aiEvtAllianceBreach;
    if (breach == NULL)
        return;
    if (breach->goodwill > 0)
        AIAgentLowerGoodwill(agent, breaker, breach->goodwill);
    AIAgentAddGrudge(agent, breaker);
    AIAgentDecreaseTrust(agent->id, breaker, _AI_EVT_BROKEN_TRUST);
    // Works as a ceiling and never raises: after a broken alliance an attitude of 450 drops to
    // 100, while 80 stays.
    if (relation->attitude > breach->ceiling)
        relation->attitude = (int16_t)breach->ceiling;
    // The table's increment for this kind is 1.0 for each empire, so the breach's factor is the
    // weight added. Touch is set in the same call.
    AIEmpEvtRecordMemory(agent, AI_EVT_MEMORY_TREATY_BROKEN, breaker, breach->increment, 1);
}

// The agent takes the victim's side unless the breaker is its ally or the victim is an empire it
// is hostile to. Both races must have been met. The breaker loses trust only, and the complaint
// names the victim.
void AIEmpEvtOthersTreatyBroken(AIAgent_t *agent, int32_t breaker, int32_t victim)
{
    if (!AIEmpEvtHasMet(agent, breaker) || !AIEmpEvtHasMet(agent, victim))
        return;
    if (AIEmpEvtIsEmpire(breaker) && GEmpires[agent->raceId].relation[breaker] == EMPIRE_RELATION_ALLIANCE)
        return;
    if (AIEmpEvtIsEmpire(victim) && AIEmpEvtHostileStance(agent, victim))
        return;
    AIAgentDecreaseTrust(agent->id, breaker, _AI_EVT_OTHERS_BROKEN_TRUST);
    AIEmpEvtReact(agent, breaker, AI_EVT_TOPIC_COMPLAINT, _AI_EVT_REASON_BROKEN, victim, 1);
}

// The roles are the reverse of a war declaration: the diplomacy data's race is the breaker and the
// result's race is the victim. A breaker that is no empire is ignored.
static void _AIEvtBrokenTreaty(AIAgent_t *agent, const Result_t *result)
{
    const DiploResult_t *data = DiploResultData(result);
    if (data == NULL)
        return;
    const int32_t breaker = data->race, victim = result->race;
    if (!AIEmpEvtIsEmpire(breaker) || breaker == (int32_t)agent->raceId || !AIEmpEvtIsRace(victim) ||
        victim == breaker)
        return;
    if (victim == (int32_t)agent->raceId)
        AIEmpEvtTreatyBroken(agent, breaker, data->treatyType, data->peaceLevel);
    else
        AIEmpEvtOthersTreatyBroken(agent, breaker, victim);
}

void AIEmpEvtProcessBrokenTreaties(AIAgent_t *agent)
{
    AIEmpEvtForEachResult(agent, RESULT_DIPLOMACY, DIPLO_RESULT_TREATY_ENDED, _AIEvtBrokenTreaty);
}

// ---------------------------------------------------------------------------
// Treaties in force

void AIEmpEvtTreatyUpkeep(AIAgent_t *agent)
{
    const int32_t own = agent->raceId;
    // Walks the treaties in force and uses those with the agent as a party. An empire with two
    // treaties is raised once for each.
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty)) {
        if (treaty->partyA != own && treaty->partyB != own)
            continue;
        const int32_t other = treaty->partyA == own ? treaty->partyB : treaty->partyA;
        if (!AIEmpEvtIsEmpire(other) || other == own)
            continue;
        AIEmpireRaiseAttitudeCapped(agent, other, _AI_EVT_UPKEEP_RAISE);
        // A treaty started on turn 12 gives its goodwill on turn 32 and on no other turn.
        if (_AIEvtTurn() - treaty->turnStarted == _AI_EVT_UPKEEP_GOODWILL_TURNS)
            AIAgentAddGoodwill(agent, other);
    }
}

// ---------------------------------------------------------------------------
// The step

void AIEmpEvtProcessTurn(AIAgent_t *agent)
{
    // The handlers index GEmpires with the agent's race id, several without a test of their own,
    // so an agent that is no empire must stop here.
    if (agent == NULL || !AIEmpEvtIsEmpire(agent->raceId))
        return;
    // Comes first, ahead of the handlers that may open new proposals, such as AIEmpEvtProposeTruce
    // during the gifts.
    AIAgentClearAnsweredProposals(agent);
    AIEmpEvtGreetNewContacts(agent);
    // Sets the declarer's attitude to a fixed value, so the steps after it add to or subtract from
    // that value. Run later, it would overwrite their changes.
    AIEmpEvtProcessWarDeclarations(agent);
    AIEmpEvtProcessInvasions(agent);
    AIEmpEvtProcessConquests(agent);
    AIEmpEvtProcessLiberations(agent);
    AIEmpEvtProcessIntel(agent);
    AIEmpEvtProcessBattles(agent);
    AIEmpEvtProcessTrespass(agent);
    AIEmpEvtProcessEncroachments(agent);
    AIEmpEvtProcessRaids(agent);
    AIEmpEvtProcessProposals(agent);
    AIEmpEvtProcessGifts(agent);
    AIEmpEvtTradeRoutes(agent);
    AIEmpEvtProcessNewTreaties(agent);
    AIEmpEvtProcessDemandRefusals(agent);
    AIEmpEvtProcessWarPactRefusals(agent);
    AIEmpEvtAllianceRefused(agent);
    AIEmpEvtProcessAcceptedProposals(agent);
    // Runs after the new treaties, so when one turn holds both results for an empire the ceiling
    // has the last word: an alliance lifts the attitude to at least 900, and its breach then takes
    // it down to 100.
    AIEmpEvtProcessBrokenTreaties(agent);
    // Comes last, so its small raise is added on top of the floors and ceilings set by the steps
    // before.
    AIEmpEvtTreatyUpkeep(agent);
}
