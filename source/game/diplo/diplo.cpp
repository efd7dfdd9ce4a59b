// Diplomacy: the order payload, the result payload, the forged-order checks
// and the two turn steps.
#include "source/game/diplo/diplo.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplotext.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/trade.h"
#include "source/system/memory.h"
#include "source/util/fieldtab.h"

// Takes diplomacy orders from payload set-up through checking to their effect on treaties,
// relations and morale, and posts the results that tell the races about it. Phase 1 settles every
// sub-type except new proposals; phase 2 then delivers the proposals of the current turn, which
// stay in the order list so that an answer can be matched against them in a later phase 1. The
// order list and the treaty table change while a step runs. Loops therefore walk copies and look
// up the live order again, or collect pointers or ids first and act on them afterwards.
static const FieldDesc_t _diploOrderFields[] = {
    FT_INT(DiploOrder_t, subType, 0),
    FT_INT(DiploOrder_t, treatyId, 4),
    FT_RECORD(DiploOrder_t, treaty, 8, GTreatyTable),
    FT_INT(DiploOrder_t, targetRace, 124),
    FT_PAD("pad126", 126, 2),
    FT_INT(DiploOrder_t, turnCreated, 128),
    FT_INT(DiploOrder_t, hasStatement, 132),
    FT_BYTES(DiploOrder_t, statement, 136),
    FT_PAD("reserved1160", 1160, 4),
};
const FieldTable_t GDiploOrderTable =
    FT_TABLE(DiploOrder_t, "DiploOrder_t", ORDER_DIPLOMACY_SIZE, _diploOrderFields);

// The race takes two bytes at offset 4, so pad6 covers bytes 6 and 7 and treatyType starts at 8.
static const FieldDesc_t _diploResultFields[] = {
    FT_INT(DiploResult_t, treatyId, 0),
    FT_INT(DiploResult_t, race, 4),
    FT_PAD("pad6", 6, 2),
    FT_INT(DiploResult_t, treatyType, 8),
    FT_INT(DiploResult_t, peaceLevel, 12),
};
const FieldTable_t GDiploResultTable =
    FT_TABLE(DiploResult_t, "DiploResult_t", RESULT_DIPLOMACY_SIZE, _diploResultFields);

// ---------------------------------------------------------------------------
// Orders

void DiploOrderInit(void *payload)
{
    DiploOrder_t *data = (DiploOrder_t *)payload;
    std::memset(data, 0, sizeof(*data));
    data->subType = DIPLO_ANY;
    data->treatyId = INVALID_TREATY_ID;
    TreatyInit(&data->treaty);
    // Race 0 is an empire, so an unset target needs a value of its own and cannot stay at the zero
    // of the memset.
    data->targetRace = DIPLO_NO_RACE;
}

// Gives a payload from the strategic pool with every field but the sub-type at its initial value,
// or NULL without memory. DiploOrderFree releases it.
DiploOrder_t *DiploOrderAllocData(int32_t subType)
{
    DiploOrder_t *data = (DiploOrder_t *)MemoryAllocStrategic(sizeof(DiploOrder_t));
    if (data == NULL)
        return NULL;
    DiploOrderInit(data);
    data->subType = subType;
    return data;
}

void DiploOrderFree(void *payload) { MemoryFree(payload); }

DiploOrder_t *DiploOrderGetData(Order_t *order)
{
    if (!GASSERT(order != NULL && order->typeId == ORDER_DIPLOMACY))
        return NULL;
    // A missing payload or one of another size gives NULL without an assertion, so callers have to
    // test the result even for an order of the right type.
    if (order->data == NULL || order->size != sizeof(DiploOrder_t))
        return NULL;
    return (DiploOrder_t *)order->data;
}

// The cast only lets both forms share one check; nothing is written through it.
const DiploOrder_t *DiploOrderGetConstData(const Order_t *order) { return DiploOrderGetData((Order_t *)order); }

static void _DiploOrderSetAnswer(Order_t *order, const Treaty_t *treaty, int32_t subType)
{
    DiploOrder_t *data = DiploOrderGetData(order);
    if (data == NULL || treaty == NULL)
        return;
    // The treaty is copied whole because an acceptance counts only if its treaty equals that of
    // the delivered proposal byte for byte. The answer is addressed to partyA, the proposer.
    TreatyCopy(treaty, &data->treaty);
    data->subType = subType;
    data->targetRace = treaty->partyA;
}

void DiploOrderSetAccept(Order_t *order, const Treaty_t *treaty) { _DiploOrderSetAnswer(order, treaty, DIPLO_ACCEPT); }

void DiploOrderSetReject(Order_t *order, const Treaty_t *treaty) { _DiploOrderSetAnswer(order, treaty, DIPLO_REJECT); }

void DiploOrderSetDeclareWar(Order_t *order, int32_t race)
{
    DiploOrder_t *data = DiploOrderGetData(order);
    if (data == NULL)
        return;
    data->subType = DIPLO_DECLARE_WAR;
    data->targetRace = (int16_t)race;
}

// Wildcards count in the template only, so the two arguments cannot be swapped. A template with
// sub-type 2, turnCreated 0 and -1 in the other compared fields matches every payload of sub-type
// 2. The treaty's type and terms, the target race and the statement are not compared.
int32_t DiploOrderMatches(const void *templatePayload, const void *payload)
{
    const DiploOrder_t *t = (const DiploOrder_t *)templatePayload;
    const DiploOrder_t *d = (const DiploOrder_t *)payload;
    if (t == NULL || d == NULL)
        return 0;
    if (t->subType != -1 && t->subType != d->subType)
        return 0;
    if (t->treatyId != -1 && t->treatyId != d->treatyId)
        return 0;
    if (t->treaty.partyB != -1 && t->treaty.partyB != d->treaty.partyB)
        return 0;
    if (t->treaty.partyA != -1 && t->treaty.partyA != d->treaty.partyA)
        return 0;
    // The wildcard is 0 here and not -1, which is the value DiploOrderInit leaves in the field.
    if (t->turnCreated != 0 && t->turnCreated != d->turnCreated)
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Results

void DiploResultInit(void *payload)
{
    DiploResult_t *data = (DiploResult_t *)payload;
    std::memset(data, 0, sizeof(*data));
    data->treatyId = INVALID_TREATY_ID;
    data->race = DIPLO_NO_RACE;
}

DiploResult_t *DiploResultAllocData(void)
{
    DiploResult_t *data = (DiploResult_t *)MemoryAllocStrategic(sizeof(DiploResult_t));
    if (data != NULL)
        DiploResultInit(data);
    return data;
}

void DiploResultFree(void *payload) { MemoryFree(payload); }

// Results are compared by the orders they were made with, not by their own payloads: two without
// an order match, one with and one without do not. Otherwise the wildcards of the template's order
// apply.
int32_t DiploResultMatches(const Result_t *templateResult, const Result_t *result)
{
    const Order_t *a = templateResult->order, *b = result->order;
    if (a == NULL && b == NULL)
        return 1;
    if (a == NULL || b == NULL || a->data == NULL || b->data == NULL)
        return 0;
    return DiploOrderMatches(a->data, b->data);
}

DiploResult_t *DiploResultData(const Result_t *result)
{
    // A larger payload is accepted here, unlike an order's, whose size must be exact.
    if (result == NULL || result->resultClass != RESULT_DIPLOMACY || result->data == NULL ||
        result->size < sizeof(DiploResult_t))
        return NULL;
    return (DiploResult_t *)result->data;
}

void DiploRegister(void)
{
    OrderPayloadFuncs_t orders;
    // Entries that are not assigned below stay zero and do not hold whatever was on the stack.
    std::memset(&orders, 0, sizeof(orders));
    orders.init = DiploOrderInit;
    orders.freePayload = DiploOrderFree;
    orders.match = DiploOrderMatches;
    OrdersSetPayloadFuncs(ORDER_DIPLOMACY, &orders);
    ResultClassFuncs_t results;
    std::memset(&results, 0, sizeof(results));
    results.init = DiploResultInit;
    results.freePayload = DiploResultFree;
    results.compare = DiploResultMatches;
    results.text = DiploResultText;
    ResultsSetClassFuncs(RESULT_DIPLOMACY, &results);
}

// Race 2 gives 0x04. A minor race or DIPLO_NO_RACE gives 0, so callers can combine the bits of
// both parties without testing which of them are empires.
uint8_t DiploEmpireBit(int32_t race) { return race >= 0 && race < MAX_EMPIRES ? (uint8_t)(1u << race) : 0; }

// Builds the set of empires that have met at least one of the two races: if only empires 0 and 3
// have, the mask is 0x09. A race number out of range is passed over and adds nobody.
uint8_t DiploMetEither(int32_t race1, int32_t race2)
{
    uint8_t mask = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const RaceSet *met = &GEmpires[e].racesMet;
        if ((race1 >= 0 && race1 < RACE_MAX && RaceSetHas(met, race1)) ||
            (race2 >= 0 && race2 < RACE_MAX && RaceSetHas(met, race2)))
            mask |= (uint8_t)(1u << e);
    }
    return mask;
}

// Creates a result, fills in its heading and puts it in the result list. The returned payload
// belongs to the result that is already listed; callers write its fields after this call, and must
// accept NULL.
DiploResult_t *DiploPostResult(int32_t race, uint8_t visibleMask, uint32_t detail, uint32_t flags,
                               const Order_t *order)
{
    Result_t *result = ResultsNew(RESULT_DIPLOMACY, order);
    if (result == NULL)
        return NULL;
    result->race = (uint16_t)(race >= 0 ? race : RESULT_RACE_ANY);
    // Added to the mask and not assigned, so that viewers set when the result was created are
    // kept.
    result->visibleMask |= visibleMask;
    ResultsSetDetail(result, detail);
    ResultsSetFlags(result, flags);
    DiploResult_t *data = DiploResultData(result);
    ResultsAdd(result);
    return data;
}

// A result made with an order: about the race, seen by the issuer and by
// the treaty's parties that are empires.
static void _DiploPostWithParties(int32_t race, uint32_t detail, const Order_t *order)
{
    // Without a readable payload the result is still posted, only without the parties in its mask.
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    const uint8_t parties = data != NULL ? (uint8_t)(DiploEmpireBit(data->treaty.partyA) |
                                                     DiploEmpireBit(data->treaty.partyB))
                                         : 0;
    DiploPostResult(race, parties, detail, 0, order);
}

// ---------------------------------------------------------------------------
// The order list

static int32_t _DiploIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }
static int32_t _DiploIsMinor(int32_t race) { return race >= MAX_EMPIRES && race < RACE_MAX; }
// The range is tested first, so RACE_DEAD is asked only about a race number that exists.
static int32_t _DiploRaceLive(int32_t race) { return race >= 0 && race <= RACE_MINOR_LAST && !RACE_DEAD(race); }

// Copies of every diplomacy order of the sub-type, in list order.
static GdlList_t *_DiploQuery(int32_t subType)
{
    // The template keeps the initial values in all fields but the sub-type, so that alone narrows
    // the query. The template is freed here, while the returned list belongs to the caller and
    // goes back through OrdersFreeQuery.
    Order_t *templateOrder = OrdersNew(ORDER_DIPLOMACY, ORDER_EMPIRE_ANY);
    if (templateOrder == NULL)
        return NULL;
    DiploOrder_t *data = DiploOrderGetData(templateOrder);
    if (data != NULL)
        data->subType = subType;
    GdlList_t *orders = OrdersQuery(templateOrder);
    OrdersFree(templateOrder);
    return orders;
}

// A query that failed reads as an empty list, so the loops need no test of their own.
static const Order_t *_DiploFirst(GdlList_t *orders)
{
    return orders != NULL ? (const Order_t *)GdlListGetFirst(orders) : NULL;
}

static const Order_t *_DiploNext(const Order_t *order) { return (const Order_t *)GdlListGetNext(order); }

// The order in the list that a copy was taken of, NULL when it is gone.
static Order_t *_DiploLive(const Order_t *copy)
{
    // A copy has another address than its original, so the order is recognised by its sequence
    // number together with its issuer.
    GdlList_t *list = OrdersGetList();
    for (Order_t *order = list != NULL ? (Order_t *)GdlListGetFirst(list) : NULL; order != NULL;
         order = (Order_t *)GdlListGetNext(order))
        if (order->typeId == ORDER_DIPLOMACY && order->seqno == copy->seqno && order->empire == copy->empire)
            return order;
    return NULL;
}

// Takes the order a copy was taken of out of the list.
static void _DiploKill(const Order_t *copy)
{
    Order_t *order = _DiploLive(copy);
    // The order may have been removed while it was being resolved, so finding nothing is normal
    // here.
    if (order == NULL)
        return;
    GdlListRemove(OrdersGetList(), order);
    OrdersFree(order);
}

// Every order of the sub-type still in the list is removed.
static void _DiploKillAll(int32_t subType)
{
    // The walk runs over the query's copies, so removing the originals does not disturb it.
    GdlList_t *orders = _DiploQuery(subType);
    for (const Order_t *order = _DiploFirst(orders); order != NULL; order = _DiploNext(order))
        _DiploKill(order);
    OrdersFreeQuery(orders);
}

// Pointers to the live orders of the sub-type the test picks.
static std::vector<Order_t *> _DiploCollect(int32_t subType, int32_t (*pick)(const Order_t *, const DiploOrder_t *,
                                                                              int32_t, int32_t),
                                            int32_t x, int32_t y)
{
    // The pointers lead to the orders in the list itself, not to copies. Collecting them before
    // anything is unlinked keeps the walk intact, but a pointer is dead once its order is freed,
    // so callers must act on the vector before something else removes orders.
    std::vector<Order_t *> found;
    GdlList_t *list = OrdersGetList();
    for (Order_t *order = list != NULL ? (Order_t *)GdlListGetFirst(list) : NULL; order != NULL;
         order = (Order_t *)GdlListGetNext(order)) {
        if (order->typeId != ORDER_DIPLOMACY)
            continue;
        // Orders without a payload of the right size are left out, so the pick functions and the
        // users of the vector can rely on a complete DiploOrder_t.
        const DiploOrder_t *data = DiploOrderGetConstData(order);
        if (data != NULL && (subType == DIPLO_ANY || data->subType == subType) && pick(order, data, x, y))
            found.push_back(order);
    }
    return found;
}

// Frees the order together with the list entry; values needed from it or its payload must be read
// before.
static void _DiploUnlink(Order_t *order)
{
    GdlListRemove(OrdersGetList(), order);
    OrdersFree(order);
}

// ---------------------------------------------------------------------------
// Forged orders

static int32_t _DiploTreatyEqual(const Treaty_t *a, const Treaty_t *b) { return std::memcmp(a, b, sizeof(*a)) == 0; }

// A delivered proposal to the issuer whose treaty is this one, byte for byte.
static int32_t _DiploHasDeliveredProposal(int32_t issuer, const Treaty_t *treaty)
{
    GdlList_t *list = OrdersGetList();
    for (const Order_t *order = list != NULL ? (const Order_t *)GdlListGetFirst(list) : NULL; order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (order->typeId != ORDER_DIPLOMACY)
            continue;
        const DiploOrder_t *data = DiploOrderGetConstData(order);
        // A creation turn other than the current one marks a proposal from an earlier turn. One
        // made this turn has not reached its recipient yet and cannot be accepted. The issuer must
        // also be the treaty's partyA, so a proposal sent in another race's name does not count.
        if (data != NULL && data->subType == DIPLO_PROPOSE && data->turnCreated != GCurrentGame.turn &&
            data->treaty.partyB == issuer && order->empire == data->treaty.partyA &&
            _DiploTreatyEqual(&data->treaty, treaty))
            return 1;
    }
    return 0;
}

// What is wrong with the terms of a treaty, NULL when nothing.
static const char *_DiploTreatyRefusal(const Treaty_t *treaty)
{
    if (treaty->type < TREATY_PEACE || treaty->type > TREATY_BRIBE)
        return "its treaty type is unknown";
    if (!_DiploRaceLive(treaty->partyA) || !_DiploRaceLive(treaty->partyB) || treaty->partyA == treaty->partyB)
        return "its parties are not two living races";
    // A war pact and a bribe must name a living target. The other types may leave it at
    // DIPLO_NO_RACE, but a target they do name must be living as well.
    const int32_t needsTarget = treaty->type == TREATY_WAR_PACT || treaty->type == TREATY_BRIBE;
    if (needsTarget ? !_DiploRaceLive(treaty->targetRace)
                    : treaty->targetRace != DIPLO_NO_RACE && !_DiploRaceLive(treaty->targetRace))
        return "its target is no living race";
    if (treaty->amount[0] < 0 || treaty->amount[1] < 0)
        return "it pays a negative amount";
    if (treaty->peaceLevel < TREATY_PEACE_NON_AGGRESSION || treaty->peaceLevel >= TREATY_PEACE_LEVELS)
        return "its peace level is unknown";
    return NULL;
}

// Gives the reason an order must not be carried out, or NULL when it may. The payload is tested
// before anything in it is read, and the issuer before the sub-type, because each case compares
// the issuer with the parties or the target.
const char *DiploOrderRefusal(const Order_t *order)
{
    if (order == NULL || order->typeId != ORDER_DIPLOMACY || order->data == NULL ||
        order->size != sizeof(DiploOrder_t))
        return "it has no diplomacy payload";
    const DiploOrder_t *data = (const DiploOrder_t *)order->data;
    const int32_t issuer = order->empire;
    if (!_DiploRaceLive(issuer))
        return "its issuer is no living race";
    switch (data->subType) {
    case DIPLO_PROPOSE:
    case DIPLO_ENACT:
        if (data->treaty.partyA != issuer)
            return "its proposer is not its issuer";
        // Enacting skips the answer of the other party, so it is open to gifts alone; other types
        // have to be proposed and accepted.
        if (data->subType == DIPLO_ENACT && data->treaty.type != TREATY_GIFT)
            return "only a gift is put into force unanswered";
        return _DiploTreatyRefusal(&data->treaty);
    case DIPLO_ACCEPT:
    case DIPLO_REJECT: {
        // The treaty in an answer keeps the roles of the proposal: partyA proposed and partyB
        // answers.
        if (data->treaty.partyB != issuer)
            return "it answers a proposal made to another race";
        const char *terms = _DiploTreatyRefusal(&data->treaty);
        if (terms != NULL)
            return terms;
        // Only an acceptance puts terms into force, so only it needs the matching proposal in the
        // list; a rejection passes without one.
        if (data->subType == DIPLO_ACCEPT && !_DiploHasDeliveredProposal(issuer, &data->treaty))
            return "it accepts no proposal the issuer received";
        return NULL;
    }
    case DIPLO_CANCEL_TREATY: {
        const Treaty_t *treaty = TreatyGet(data->treatyId);
        // An id without a treaty is no ground for refusal, since the treaty may have ended
        // already. DiploCancelTreaty then does nothing.
        if (treaty != NULL && treaty->partyA != issuer && treaty->partyB != issuer)
            return "its issuer is no party of the treaty";
        return NULL;
    }
    case DIPLO_DECLARE_WAR:
    case DIPLO_STATEMENT:
        if (!_DiploRaceLive(data->targetRace) || data->targetRace == issuer)
            return "it is addressed to no other living race";
        return NULL;
    default:
        return "its sub-type is unknown";
    }
}

// Drops a forged order: a void result for a proposal or an acceptance.
static void _DiploDropForged(Order_t *order, const char *reason)
{
    const DiploOrder_t *data = (const DiploOrder_t *)order->data;
    std::fprintf(stderr, "diplomacy: the order %08X of race %u is dropped: %s\n", (unsigned)order->seqno,
                 (unsigned)order->empire, reason);
    // The result is posted while the order still exists, because it is made from it. Orders of
    // other sub-types vanish with no more than the line on the standard error.
    if (data != NULL && order->size == sizeof(DiploOrder_t) &&
        (data->subType == DIPLO_PROPOSE || data->subType == DIPLO_ACCEPT))
        _DiploPostWithParties(order->empire, DIPLO_RESULT_VOID, order);
    _DiploUnlink(order);
}

static int32_t _DiploPickAll(const Order_t *, const DiploOrder_t *, int32_t, int32_t) { return 1; }

// The orders a step resolves are checked (proposals at their delivery,
// proposals 1; every other sub-type in phase 1, proposals 0); a statement is
// cut to its buffer.
static void _DiploCheckOrders(int32_t proposals)
{
    // The collection holds only orders with a complete payload, which makes the write to the
    // statement below stay within it.
    std::vector<Order_t *> orders = _DiploCollect(DIPLO_ANY, _DiploPickAll, 0, 0);
    std::vector<std::pair<Order_t *, const char *>> forged;
    for (Order_t *order : orders) {
        DiploOrder_t *data = (DiploOrder_t *)order->data;
        // The comparison yields 0 or 1, so proposals has to be exactly one of these.
        if ((data->subType == DIPLO_PROPOSE) != proposals)
            continue;
        data->statement[DIPLO_STATEMENT_SIZE - 1] = 0;
        const char *reason = DiploOrderRefusal(order);
        // Refused orders are gathered and dropped after the loop, so each order is judged against
        // the whole list and not one that is partly pruned.
        if (reason != NULL)
            forged.push_back({order, reason});
    }
    for (const auto &entry : forged)
        _DiploDropForged(entry.first, entry.second);
}

// ---------------------------------------------------------------------------
// Voiding and dropping

static int32_t _DiploPickProposalBetween(const Order_t *order, const DiploOrder_t *data, int32_t r1, int32_t r2)
{
    // Picks proposals in both directions, whatever turn they were made in.
    return (order->empire == r1 && data->treaty.partyB == r2) || (order->empire == r2 && data->treaty.partyB == r1);
}

// An acceptance is issued by the recipient, so the other race stands in partyA. If race 1 proposes
// to race 3, the proposal has issuer 1 and partyB 3, while its acceptance has issuer 3 and partyA
// 1.
static int32_t _DiploPickAcceptanceBetween(const Order_t *order, const DiploOrder_t *data, int32_t r1, int32_t r2)
{
    return (order->empire == r1 && data->treaty.partyA == r2) || (order->empire == r2 && data->treaty.partyA == r1);
}

static void _DiploVoidEach(const std::vector<Order_t *> &orders)
{
    for (Order_t *order : orders) {
        // The result is made from the order and has to come before the unlink that frees it.
        _DiploPostWithParties(order->empire, DIPLO_RESULT_VOID, order);
        _DiploUnlink(order);
    }
}

void DiploVoidProposals(int32_t race1, int32_t race2)
{
    _DiploVoidEach(_DiploCollect(DIPLO_PROPOSE, _DiploPickProposalBetween, race1, race2));
}

void DiploVoidAcceptances(int32_t race1, int32_t race2)
{
    _DiploVoidEach(_DiploCollect(DIPLO_ACCEPT, _DiploPickAcceptanceBetween, race1, race2));
}

static int32_t _DiploPickOlderProposal(const Order_t *order, const DiploOrder_t *data, int32_t proposer,
                                       int32_t recipient)
{
    // One direction only, and a proposal made this turn is spared: it still waits for its delivery
    // in phase 2.
    return order->empire == proposer && data->treaty.partyB == recipient && data->turnCreated != GCurrentGame.turn;
}

void DiploDropOlderProposals(int32_t proposer, int32_t recipient)
{
    for (Order_t *order : _DiploCollect(DIPLO_PROPOSE, _DiploPickOlderProposal, proposer, recipient))
        _DiploUnlink(order);
}

// Decides whether an order depends on a race that is gone. Rejections and statements are never
// picked and stay in the list for their own steps.
static int32_t _DiploPickNamingRace(const Order_t *order, const DiploOrder_t *data, int32_t race, int32_t)
{
    switch (data->subType) {
    case DIPLO_PROPOSE:
    case DIPLO_ACCEPT:
    case DIPLO_ENACT: return data->treaty.partyA == race || data->treaty.partyB == race;
    case DIPLO_CANCEL_TREATY: {
        // A cancellation carries only the treaty's id, so the parties come from the treaty table;
        // once the treaty is removed, the order can no longer be tied to the race.
        const Treaty_t *treaty = TreatyGet(data->treatyId);
        return treaty != NULL && (treaty->partyA == race || treaty->partyB == race);
    }
    case DIPLO_DECLARE_WAR: return order->empire == race || data->targetRace == race;
    default: return 0;
    }
}

// The standing treaties between the two races, in hash order.
static std::vector<int32_t> _DiploStandingBetween(int32_t race, int32_t other)
{
    // Ids are returned instead of pointers, because the callers remove treaties while they go
    // through them.
    std::vector<int32_t> ids;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty))
        if (TreatyIsStanding(treaty->type) && ((treaty->partyA == race && treaty->partyB == other) ||
                                               (treaty->partyA == other && treaty->partyB == race)))
            ids.push_back(treaty->id);
    return ids;
}

// Ends treaties without a result or a direct morale event, unlike DiploCancelTreaty. Each id is
// looked up again in case an earlier ending took it along, and TreatyEnd runs first because it
// works on a treaty that is still in the table.
static void _DiploEndSilently(const std::vector<int32_t> &ids)
{
    for (int32_t id : ids)
        if (TreatyGet(id) != NULL) {
            TreatyEnd(id);
            TreatyRemove(id);
        }
}

void DiploPurgeRace(int32_t race)
{
    // Orders go before treaties, since the cancellations among them are recognised through the
    // treaties removed below.
    for (Order_t *order : _DiploCollect(DIPLO_ANY, _DiploPickNamingRace, race, 0))
        _DiploUnlink(order);
    for (int32_t other = 0; other <= RACE_MINOR_LAST; other++)
        if (other != race)
            _DiploEndSilently(_DiploStandingBetween(race, other));
}

// ---------------------------------------------------------------------------
// Wars and cancellations

void DiploCancelTreaty(int32_t treatyId, int32_t canceller)
{
    const Treaty_t *treaty = TreatyGet(treatyId);
    if (treaty == NULL)
        return;
    // A canceller that is not partyA is taken to be partyB; nothing here tests whether it is a
    // party at all.
    const int32_t other = canceller == treaty->partyA ? treaty->partyB : treaty->partyA;
    if (_DiploIsEmpire(canceller))
        EmpireApplyMoraleEvent(canceller, DIPLO_MORALE_CANCELLED, -1, other);
    // Looked up anew after the morale event, so that nothing below relies on a pointer from before
    // that call.
    treaty = TreatyGet(treatyId);
    if (treaty == NULL)
        return;
    // The result is filed under the race that was left, and its payload names the canceller. The
    // type and peace level are copied now because the treaty is removed at the end.
    DiploResult_t *data = DiploPostResult(
        other, (uint8_t)(DiploEmpireBit(treaty->partyA) | DiploEmpireBit(treaty->partyB)), DIPLO_RESULT_TREATY_ENDED,
        0, NULL);
    if (data != NULL) {
        data->race = (int16_t)canceller;
        data->treatyType = treaty->type;
        data->peaceLevel = treaty->peaceLevel;
    }
    GASSERT(TreatyGet(treatyId) != NULL);
    TreatyEnd(treatyId);
    TreatyRemove(treatyId);
}

// The minor race's treaty state with the empire becomes war; 0 when it
// already was (or the race is gone).
static int32_t _DiploMinorGoesToWar(int32_t minor, int32_t empire)
{
    AlienInfo_t *alien = AlienGetLive(minor);
    // The 0 lets the caller stop before it applies morale or announces a war that already exists.
    if (alien == NULL || alien->treatyState[empire] == ALIEN_TREATY_WAR)
        return 0;
    alien->treatyState[empire] = ALIEN_TREATY_WAR;
    return 1;
}

// Ends the treaties between the two races, sets the state of war, voids what is pending between
// them and announces it. A pair already at war returns early, after its standing treaties were
// cancelled but before the voiding and the result. Two minor races have no state to set here and
// go straight on to the voiding and the result.
void DiploDeclareWar(int32_t race, int32_t other)
{
    // The cancellations come first and in the name of the declaring race, so an empire pays the
    // morale event for each broken treaty besides the one for the war.
    for (int32_t id : _DiploStandingBetween(race, other))
        DiploCancelTreaty(id, race);
    if (_DiploIsEmpire(race) && _DiploIsEmpire(other)) {
        if (GEmpires[other].relation[race] == EMPIRE_RELATION_WAR)
            return;
        GEmpires[race].relation[other] = EMPIRE_RELATION_WAR;
        GEmpires[other].relation[race] = EMPIRE_RELATION_WAR;
        EmpireApplyMoraleEvent(race, DIPLO_MORALE_DECLARED_WAR, -1, other);
        EmpireApplyMoraleEvent(other, DIPLO_MORALE_WAR_DECLARED_ON, -1, race);
        // War closes trade in both directions, which makes the last step of phase 1 detach the
        // routes between the two, and sets passage to 1 both ways.
        GEmpires[race].tradePermission[other] = 0;
        GEmpires[other].tradePermission[race] = 0;
        GEmpires[race].passage[other] = 1;
        GEmpires[other].passage[race] = 1;
    } else if (_DiploIsEmpire(race) && _DiploIsMinor(other)) {
        if (!_DiploMinorGoesToWar(other, race))
            return;
        EmpireApplyMoraleEvent(race, DIPLO_MORALE_DECLARED_WAR, -1, other);
    } else if (_DiploIsMinor(race) && _DiploIsEmpire(other)) {
        if (!_DiploMinorGoesToWar(race, other))
            return;
        EmpireApplyMoraleEvent(other, DIPLO_MORALE_DECLARED_WAR, -1, race);
    }
    // Phase 1 handles declarations before acceptances, so a treaty accepted in the same turn as a
    // war between its parties is voided here and not concluded.
    DiploVoidProposals(race, other);
    DiploVoidAcceptances(race, other);
    // Seen by every empire that has met one of the two. The result is filed under the declaring
    // race and its payload names the other.
    DiploResult_t *data =
        DiploPostResult(race, DiploMetEither(race, other), DIPLO_RESULT_WAR_DECLARED, DIPLO_RESULT_FLAG_REPORT, NULL);
    if (data != NULL)
        data->race = (int16_t)other;
}

// ---------------------------------------------------------------------------
// Answers and enactments

static void _DiploAccept(const Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data == NULL)
        return;
    // TreatyCreate works on a local copy, so the payload used for the result below stays as it was
    // sent.
    Treaty_t treaty;
    TreatyCopy(&data->treaty, &treaty);
    const int32_t a = treaty.partyA, b = treaty.partyB;
    // A new standing treaty takes the place of those between the same parties. They end without a
    // result, and other treaty types leave them in force.
    if (TreatyIsStanding(treaty.type))
        _DiploEndSilently(_DiploStandingBetween(a, b));
    const int32_t id = TreatyCreate(&treaty);
    TreatyEnact(id);
    const int32_t major = treaty.type == TREATY_PEACE || treaty.type == TREATY_ALLIANCE;
    uint8_t mask = (uint8_t)(DiploEmpireBit(a) | DiploEmpireBit(b));
    // Peace and alliance are news for others too. With parties 0 and 2 the mask is 0x05; if empire
    // 3 has met one of them, it becomes 0x0D.
    if (major)
        mask |= DiploMetEither(a, b);
    DiploResult_t *result =
        DiploPostResult(a, mask, DIPLO_RESULT_TREATY_ACCEPTED, major ? DIPLO_RESULT_FLAG_REPORT : 0, order);
    // The payload carries the id under which the treaty is now in the table, which the order could
    // not know.
    if (result != NULL)
        result->treatyId = id;
    // The proposal has its answer now. Left in the list, it would be reported as unanswered later
    // in the phase.
    DiploDropOlderProposals(a, b);
}

static void _DiploReject(const Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data == NULL)
        return;
    const int32_t a = data->treaty.partyA, b = data->treaty.partyB;
    _DiploPostWithParties(a, DIPLO_RESULT_REJECTED, order);
    // The morale event falls on the race that refused peace, not on the one that offered it, and
    // only if it is an empire.
    if (data->treaty.type == TREATY_PEACE && _DiploIsEmpire(b))
        EmpireApplyMoraleEvent(b, DIPLO_MORALE_PEACE_REJECTED, -1, a);
    // Removes the answered proposal, so that _DiploDropUnanswered does not report it a second
    // time.
    DiploDropOlderProposals(a, b);
}

static void _DiploEnact(const Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    if (data == NULL)
        return;
    Treaty_t treaty;
    TreatyCopy(&data->treaty, &treaty);
    // Put into force at once; standing treaties between the two are not touched, unlike on
    // acceptance.
    TreatyEnact(TreatyCreate(&treaty));
    _DiploPostWithParties(treaty.partyB, DIPLO_RESULT_ENACTED, order);
}

// Voids an acceptance crossed by another: a void result, out of the list,
// and the older proposals between its parties dropped.
static void _DiploVoidCrossed(Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    // Read before the unlink, which frees the payload that data points into.
    const int32_t a = data->treaty.partyA, b = data->treaty.partyB;
    _DiploPostWithParties(order->empire, DIPLO_RESULT_VOID, order);
    _DiploUnlink(order);
    DiploDropOlderProposals(a, b);
}

static int32_t _DiploPickCrossing(const Order_t *order, const DiploOrder_t *data, int32_t a, int32_t b)
{
    (void)order;
    return data->treaty.partyA == b && data->treaty.partyB == a;
}

// Handles two races that each accepted the other's proposal. If 1 proposed to 2 and 2 to 1, and
// both accept, one acceptance carries parties 1 and 2 and the other 2 and 1. Both are voided, so
// the list order does not decide whose terms win.
static void _DiploResolveCrossed(void)
{
    GdlList_t *orders = _DiploQuery(DIPLO_ACCEPT);
    for (const Order_t *copy = _DiploFirst(orders); copy != NULL; copy = _DiploNext(copy)) {
        Order_t *order = _DiploLive(copy);
        // The second acceptance of a pair is gone when its own copy comes up, since both were
        // voided at the first.
        if (order == NULL)
            continue;
        const DiploOrder_t *data = DiploOrderGetConstData(order);
        Order_t *crossing = NULL;
        for (Order_t *other : _DiploCollect(DIPLO_ACCEPT, _DiploPickCrossing, data->treaty.partyA, data->treaty.partyB))
            if (other->seqno != order->seqno) {
                crossing = other;
                break;
            }
        if (crossing == NULL)
            continue;
        _DiploVoidCrossed(crossing);
        // The list has changed since the pointer was taken, so the order is looked up again before
        // it is used.
        order = _DiploLive(copy);
        if (order != NULL)
            _DiploVoidCrossed(order);
    }
    OrdersFreeQuery(orders);
}

// Each order of the sub-type still in the list, in list order, resolved
// and removed; then the rest of the sub-type removed.
static void _DiploResolveEach(int32_t subType, void (*resolve)(const Order_t *))
{
    GdlList_t *orders = _DiploQuery(subType);
    // Copies keep the walk valid while a resolver changes the list. The test for a live original
    // skips orders that an earlier one removed, and the kill afterwards does nothing if the
    // resolver already took its own order out.
    for (const Order_t *copy = _DiploFirst(orders); copy != NULL; copy = _DiploNext(copy))
        if (_DiploLive(copy) != NULL) {
            resolve(copy);
            _DiploKill(copy);
        }
    OrdersFreeQuery(orders);
    _DiploKillAll(subType);
}

static void _DiploCancel(const Order_t *order)
{
    // If both parties cancel the same treaty, the first order ends it and the second finds no
    // treaty, so morale and result come once.
    DiploCancelTreaty(DiploOrderGetConstData(order)->treatyId, order->empire);
}

static void _DiploWar(const Order_t *order) { DiploDeclareWar(order->empire, DiploOrderGetConstData(order)->targetRace); }

static void _DiploStatement(const Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    // The recipient is the race the result is filed under and gets its view through the mask; the
    // payload's race then names the sender.
    DiploResult_t *result =
        DiploPostResult(data->targetRace, DiploEmpireBit(data->targetRace), DIPLO_RESULT_STATEMENT, 0, order);
    if (result != NULL)
        result->race = (int16_t)order->empire;
}

// The acceptance pass: 0 bribes and war pacts, 1 memberships, 2 the rest.
static int32_t _DiploAcceptPass(int32_t type)
{
    if (type == TREATY_BRIBE || type == TREATY_WAR_PACT)
        return 0;
    return type == TREATY_MEMBERSHIP ? 1 : 2;
}

static void _DiploResolveAcceptances(void)
{
    // The list is queried again for each pass, so a pass does not see what an earlier one removed.
    // Acceptances listed as peace, membership and bribe are resolved as bribe, membership and
    // peace.
    for (int32_t pass = 0; pass < 3; pass++) {
        GdlList_t *orders = _DiploQuery(DIPLO_ACCEPT);
        for (const Order_t *copy = _DiploFirst(orders); copy != NULL; copy = _DiploNext(copy))
            if (_DiploAcceptPass(DiploOrderGetConstData(copy)->treaty.type) == pass && _DiploLive(copy) != NULL) {
                _DiploAccept(copy);
                _DiploKill(copy);
            }
        OrdersFreeQuery(orders);
    }
    _DiploKillAll(DIPLO_ACCEPT);
}

static void _DiploDropUnanswered(void)
{
    GdlList_t *orders = _DiploQuery(DIPLO_PROPOSE);
    // A proposal made in turn 7 is delivered in that turn's phase 2 and, if still here in phase 1
    // of turn 8, counts as unanswered. Proposals of turn 8 itself stay for their delivery.
    for (const Order_t *copy = _DiploFirst(orders); copy != NULL; copy = _DiploNext(copy))
        if (DiploOrderGetConstData(copy)->turnCreated != GCurrentGame.turn && _DiploLive(copy) != NULL) {
            // The empty mask adds no viewers, so the recipient is not told through it.
            DiploPostResult(DiploOrderGetConstData(copy)->treaty.partyA, 0, DIPLO_RESULT_UNANSWERED, 0, copy);
            _DiploKill(copy);
        }
    OrdersFreeQuery(orders);
}

static void _DiploPurgeEliminated(void)
{
    // Eliminations are learned from the economy results. The race number is the little-endian
    // 32-bit value at byte 4 of their payload, hence the minimum size of 8 bytes.
    GdlList_t *results = ResultsQuery(RESULTS_KEY(RESULT_RACE_ANY, ALIEN_RESULT_ELIMINATED, RESULT_ECONOMY, 0));
    for (const Result_t *result = results != NULL ? (const Result_t *)GdlListGetFirst(results) : NULL; result != NULL;
         result = (const Result_t *)GdlListGetNext(result))
        if (result->data != NULL && result->size >= 8)
            DiploPurgeRace(LeReadI32((const uint8_t *)result->data + 4));
    ResultsFreeQuery(results);
}

static void _DiploEndExpired(void)
{
    // The ids are collected first because ending a treaty changes the table that the walk runs
    // over.
    std::vector<int32_t> ids;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty))
        if (TreatyHasExpired(treaty->id))
            ids.push_back(treaty->id);
    for (int32_t id : ids) {
        const Treaty_t *treaty = TreatyGet(id);
        if (treaty == NULL)
            continue;
        // Only an expired peace is announced, to its parties and to empires that have met one of
        // them. Other types end without a result from here.
        if (treaty->type == TREATY_PEACE) {
            const int32_t a = treaty->partyA, b = treaty->partyB;
            DiploResult_t *data = DiploPostResult(
                a, (uint8_t)(DiploEmpireBit(a) | DiploEmpireBit(b) | DiploMetEither(a, b)), DIPLO_RESULT_PEACE_EXPIRED,
                0, NULL);
            if (data != NULL) {
                data->race = (int16_t)b;
                data->treatyType = TREATY_PEACE;
                data->peaceLevel = treaty->peaceLevel;
            }
        }
        TreatyEnd(id);
        TreatyRemove(id);
    }
}

static void _DiploUpdateTreaties(void)
{
    std::vector<int32_t> ids;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty))
        ids.push_back(treaty->id);
    // The update of one treaty may change the table, so each id is confirmed before its own
    // update.
    for (int32_t id : ids)
        if (TreatyGet(id) != NULL)
            TreatyTurnUpdate(id);
}

// An empire keeps routes into another empire's systems only with its
// permission, and into a minor race's at friendship or affiliation (the
// free trader also without a treaty).
static void _DiploDetachTradeRoutes(void)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        for (int32_t r = 0; r <= RACE_MINOR_LAST; r++) {
            if (_DiploIsEmpire(r)) {
                // An empire's own systems need no permission, so its routes there are kept.
                if (r != e && GEmpires[e].tradePermission[r] == 0)
                    EmpireDetachTradeRoutesFrom(e, r);
                continue;
            }
            if (RACE_DEAD(r))
                continue;
            const AlienInfo_t *alien = AlienGetLive(r);
            if (alien == NULL)
                continue;
            // The state is kept by the minor race, one entry for each empire, so the same race can
            // lose the routes of one empire and keep those of another.
            const int32_t state = alien->treatyState[e];
            if (state == ALIEN_TREATY_FRIENDSHIP || state == ALIEN_TREATY_AFFILIATION ||
                (state == ALIEN_TREATY_NONE && e == TRADE_MINOR_FREE_EMPIRE))
                continue;
            EmpireDetachTradeRoutesFrom(e, r);
        }
}

void DiploResolvePhase1(void)
{
    // The check needs the proposals delivered earlier to be in the list, so it must run before the
    // steps that drop or void them.
    _DiploCheckOrders(0);
    // Orders and treaties of eliminated races go first, so that the later steps do not act for a
    // race that is gone.
    _DiploPurgeEliminated();
    _DiploResolveCrossed();
    _DiploEndExpired();
    _DiploResolveEach(DIPLO_CANCEL_TREATY, _DiploCancel);
    // Wars come after the cancellations, so a treaty cancelled by its own order is not cancelled
    // again by the declaration, and before the answers, so they can void acceptances.
    _DiploResolveEach(DIPLO_DECLARE_WAR, _DiploWar);
    _DiploResolveEach(DIPLO_REJECT, _DiploReject);
    _DiploResolveAcceptances();
    // Has to follow both kinds of answer, because these remove the proposals they answer and what
    // is left then counts as ignored.
    _DiploDropUnanswered();
    _DiploResolveEach(DIPLO_ENACT, _DiploEnact);
    // Runs after acceptances and enactments, so treaties that came into force this turn and are
    // still in the table get their update now.
    _DiploUpdateTreaties();
    _DiploResolveEach(DIPLO_STATEMENT, _DiploStatement);
    // Last, because wars and treaties handled above can change the permissions and minor-race
    // states it reads.
    _DiploDetachTradeRoutes();
}

// ---------------------------------------------------------------------------
// Phase 2

// The party whose minor-race state a standing proposal is tested on.
static int32_t _DiploMinorParty(const Treaty_t *treaty)
{
    // With two minor races partyA is taken; with two empires the answer is DIPLO_NO_RACE.
    if (_DiploIsMinor(treaty->partyA))
        return treaty->partyA;
    return _DiploIsMinor(treaty->partyB) ? treaty->partyB : DIPLO_NO_RACE;
}

static void _DiploDeliverProposal(const Order_t *order)
{
    const DiploOrder_t *data = DiploOrderGetConstData(order);
    const int32_t a = data->treaty.partyA, b = data->treaty.partyB;
    int32_t isVoid = RACE_DEAD(a) || RACE_DEAD(b);
    const int32_t minor = _DiploMinorParty(&data->treaty);
    // A minor race that is subjugated or a member cannot enter a standing treaty. Other types, and
    // proposals between two empires, are delivered without this test.
    if (!isVoid && TreatyIsStanding(data->treaty.type) && minor != DIPLO_NO_RACE) {
        const AlienInfo_t *alien = AlienGetLive(minor);
        isVoid = alien != NULL && (alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED ||
                                   alien->diplomacyStatus == ALIEN_STATUS_MEMBER);
    }
    if (isVoid) {
        // Voids in both directions, so a proposal coming the other way goes too and is skipped
        // when the caller reaches its copy. The order passed in is the query's copy and stays
        // readable although its original is freed.
        DiploVoidProposals(a, b);
        _DiploPostWithParties(order->empire, DIPLO_RESULT_VOID, order);
        return;
    }
    // The delivered proposal is not taken out of the list: next turn's check of acceptances looks
    // for it there.
    TreatyNotifyProposed(&data->treaty);
    DiploPostResult(b, DiploEmpireBit(b), DIPLO_RESULT_PROPOSAL_RECEIVED, 0, order);
}

static void _DiploEndSubjugated(void)
{
    std::vector<int32_t> ids;
    for (const Treaty_t *treaty = TreatyGetFirst(); treaty != NULL; treaty = TreatyGetNext(treaty)) {
        // Only the treaty types tied to a minor race are considered; subjugation leaves the others
        // in force.
        if (treaty->type != TREATY_MINOR_FRIENDSHIP && treaty->type != TREATY_MINOR_AFFILIATION &&
            treaty->type != TREATY_MEMBERSHIP)
            continue;
        const int32_t minor = _DiploMinorParty(treaty);
        const AlienInfo_t *alien = minor != DIPLO_NO_RACE ? AlienGetLive(minor) : NULL;
        if (alien != NULL && alien->diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
            ids.push_back(treaty->id);
    }
    for (int32_t id : ids) {
        const Treaty_t *treaty = TreatyGet(id);
        if (treaty == NULL)
            continue;
        const int32_t a = treaty->partyA, b = treaty->partyB, minor = _DiploMinorParty(treaty);
        // The party that is not the minor race, on whichever side it stands: with partyA 2 and the
        // minor race as partyB, this gives 2.
        const int32_t empire = minor == a ? b : a;
        DiploResult_t *data = DiploPostResult(
            empire, (uint8_t)(DiploEmpireBit(a) | DiploEmpireBit(b) | DiploMetEither(a, b)), DIPLO_RESULT_TREATY_ENDED,
            0, NULL);
        // Filled in before the treaty is removed below, since type and peace level are read from
        // it.
        if (data != NULL) {
            data->race = (int16_t)minor;
            data->treatyType = treaty->type;
            data->peaceLevel = treaty->peaceLevel;
        }
        TreatyEnd(id);
        TreatyRemove(id);
    }
}

void DiploResolvePhase2(void)
{
    // Only proposals are checked here, as phase 1 has dealt with the other sub-types.
    _DiploCheckOrders(1);
    GdlList_t *orders = _DiploQuery(DIPLO_PROPOSE);
    for (const Order_t *copy = _DiploFirst(orders); copy != NULL; copy = _DiploNext(copy)) {
        // Delivering an earlier proposal can void this one, when both are between the same two
        // races.
        if (_DiploLive(copy) == NULL)
            continue;
        const DiploOrder_t *diploOrder = DiploOrderGetConstData(copy);
        // Phase 1 of the same turn must have run before: it removes the older proposals, so those
        // left were made this turn. One that breaks this is not delivered when the assertion
        // returns.
        if (!GASSERT(diploOrder->turnCreated == GCurrentGame.turn))
            continue;
        _DiploDeliverProposal(copy);
    }
    OrdersFreeQuery(orders);
    // Comes after the deliveries and works on treaties in force, not on proposals.
    _DiploEndSubjugated();
}
