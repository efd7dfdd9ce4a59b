// Orders: the header, the type table, the order list, numbering, creation,
// copying, submission, queries, removal and the "ordInfo" block.
#include "source/game/turn/orders.h"

#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orderslots.h"
#include "source/system/memory.h"

// Owns the order list of the running game and the rules for an order's life: numbering, creation,
// copying, matching, removal and the byte image used by packets and saves. The type table steers
// most of it: an entry gives the payload size and the tests for queries and kills, and
// OrdersSetPayloadFuncs adds the routines that know the payload. An order from OrdersNew belongs
// to the caller; OrdersSubmit puts a copy into the list, so the caller still frees its own with
// OrdersFree. OrdersInit has to run before anything is submitted. The list, the counters and the
// scratch payloads are shared by all callers.
#define ORDER_BLOCK_NAME "ordInfo"
#define ORDER_LOAD_FILL 0xCC

// How a test of the type table decides for an order of its type.
#define ORDER_TEST_NEVER 0           // never passes
#define ORDER_TEST_ALWAYS 1          // always passes
#define ORDER_TEST_PAYLOAD_OR_ANY 2  // a template of any type passes; a typed one tests the payload
#define ORDER_TEST_PAYLOAD 3         // only a typed template, and then the payload test
#define ORDER_TEST_SAME_PAYLOAD 4    // a template without payload, or with the order's own payload

// Economy kinds (first payload word) whose removal by a kill order is told
// to the economy's killed routine.
#define ORDER_KILLED_ECONOMY_KINDS ((1u << ORDER_ECONOMY_KIND_BUILD) | (1u << ORDER_ECONOMY_KIND_UPGRADE))

// One entry of the type table: the type's rules and the owner's routines.
typedef struct OrderType_t {
    uint32_t size;          // payload bytes
    int32_t hasPayload;     // 0: the order never carries a payload
    int32_t queryTest;      // ORDER_TEST_...: the payload part of OrdersQueryMatch
    int32_t killTest;       // ORDER_TEST_...: the payload part of OrdersKillMatch
    int32_t findable;       // OrdersFind looks for orders of the type
    int32_t copiedByQuery;  // OrdersQuery copies matching orders of the type
    uint32_t killedKinds;   // bit per first payload word: the killed routine runs first
    OrderPayloadFuncs_t funcs;
} OrderType_t;

// The type table, in type order, its columns those of OrderType_t (size, has
// payload, query test, kill test, findable, copied by a query, killed kinds);
// the payload routines are registered later.
static OrderType_t _orderTypes[ORDER_LAST] = {
    {ORDER_ECONOMY_SIZE,        1, ORDER_TEST_PAYLOAD_OR_ANY, ORDER_TEST_PAYLOAD,      1, 1, ORDER_KILLED_ECONOMY_KINDS, {}},
    {ORDER_TECH_SIZE,           1, ORDER_TEST_PAYLOAD_OR_ANY, ORDER_TEST_PAYLOAD,      1, 1, 0, {}},
    {ORDER_MILITARY_SIZE,       1, ORDER_TEST_PAYLOAD_OR_ANY, ORDER_TEST_PAYLOAD,      1, 1, 0, {}},
    {ORDER_UNUSED3_SIZE,        0, ORDER_TEST_NEVER,          ORDER_TEST_NEVER,        0, 0, 0, {}},
    {ORDER_INTEL_SIZE,          1, ORDER_TEST_PAYLOAD_OR_ANY, ORDER_TEST_PAYLOAD,      1, 1, 0, {}},
    {ORDER_DIPLOMACY_SIZE,      1, ORDER_TEST_PAYLOAD_OR_ANY, ORDER_TEST_PAYLOAD,      0, 1, 0, {}},
    {ORDER_MP_SHIP_UPDATE_SIZE, 1, ORDER_TEST_ALWAYS,         ORDER_TEST_SAME_PAYLOAD, 0, 1, 0, {}},
    {ORDER_LABOR_SIZE,          1, ORDER_TEST_ALWAYS,         ORDER_TEST_PAYLOAD,      1, 1, 0, {}},
    {ORDER_ENERGY_SIZE,         1, ORDER_TEST_ALWAYS,         ORDER_TEST_PAYLOAD,      1, 1, 0, {}},
    {ORDER_MP_KILL_SIZE,        1, ORDER_TEST_ALWAYS,         ORDER_TEST_ALWAYS,       0, 0, 0, {}},
};

// Each counter owns the numbers from its start up to, but not including, the next start; the
// shared one has no upper end. OrdersSeqnoInRange relies on the starts rising in this order.
static const uint32_t _orderSeqnoStarts[ORDER_COUNTERS] = {
    ORDER_SEQNO_START0, ORDER_SEQNO_START1, ORDER_SEQNO_START2,
    ORDER_SEQNO_START3, ORDER_SEQNO_START4, ORDER_SEQNO_START5,
};

// The payload that an order read back from a packet or a save passes
// through, one per type; large enough for the largest payload.
static uint8_t _orderScratch[ORDER_LAST][ORDER_DIPLOMACY_SIZE];
static uint32_t _orderNextSeqno[ORDER_COUNTERS] = {
    ORDER_SEQNO_START0, ORDER_SEQNO_START1, ORDER_SEQNO_START2,
    ORDER_SEQNO_START3, ORDER_SEQNO_START4, ORDER_SEQNO_START5,
};
// NULL before OrdersInit and after OrdersShutdown; the routines that walk the list allow for that.
static GdlList_t *_orderList = NULL;

// ---------------------------------------------------------------------------
// Helpers

static int32_t _OrdersTypeInTable(int32_t typeId)
{
    return typeId >= 0 && typeId < ORDER_LAST;
}

// An order frees its payload through its type's routine.
static void _OrdersFreePayload(Order_t *order)
{
    if (_OrdersTypeInTable(order->typeId) && !_orderTypes[order->typeId].hasPayload)
        GASSERT(order->data == NULL);
    if (order->data == NULL)
        return;
    // A registered routine takes over the freeing; without one the payload is released as a single
    // memory block. Clearing data afterwards makes a second call harmless.
    if (_OrdersTypeInTable(order->typeId) && _orderTypes[order->typeId].funcs.freePayload != NULL)
        _orderTypes[order->typeId].funcs.freePayload(order->data);
    else
        MemoryFree(order->data);
    order->data = NULL;
}

// A fresh payload of the type's size in its default form.
static void *_OrdersNewPayload(int32_t typeId)
{
    // A type without payload (the unused one) still has a size.
    if (!_OrdersTypeInTable(typeId) || !_orderTypes[typeId].hasPayload)
        return NULL;
    const OrderType_t *type = &_orderTypes[typeId];
    uint32_t size = type->size;
    void *payload = MemoryAllocStrategic(size);
    if (!GASSERT(payload != NULL))
        return NULL;
    // Zeroed first, so a type without an init routine, or with one that sets only some fields,
    // still has defined bytes to send or save.
    std::memset(payload, 0, size);
    if (type->funcs.init != NULL)
        type->funcs.init(payload);
    return payload;
}

static Order_t *_OrdersAllocRecord(void)
{
    Order_t *order = (Order_t *)GdlListAllocItemWith(MemoryAllocStrategic, sizeof(Order_t));
    if (order != NULL)
        std::memset(order, 0, sizeof(*order));
    return order;
}

// Unlinks an order of the list and frees it with its payload.
static void _OrdersUnlinkAndFree(Order_t *order)
{
    GdlListRemove(_orderList, order);
    OrdersFree(order);
}

// Keeps the list head, so the same list can be filled again. The successor is read before the
// order is freed, because the link is gone afterwards.
void OrdersEmptyList(GdlList_t *list)
{
    if (list == NULL)
        return;
    Order_t *order = (Order_t *)GdlListGetFirst(list);
    while (order != NULL) {
        Order_t *next = (Order_t *)GdlListGetNext(order);
        GdlListRemove(list, order);
        OrdersFree(order);
        order = next;
    }
}

// ---------------------------------------------------------------------------
// Set-up

void OrdersInit(void)
{
    if (_orderList == NULL)
        _orderList = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    GASSERT(_orderList != NULL);
    OrdersReceiveSlotsInit();
}

// The list head and the registered payload routines stay; orders and numbering start afresh.
// Receive slots are cleared only in a multiplayer game, while OrdersShutdown clears them in any
// case.
void OrdersClear(void)
{
    OrdersEmptyList(_orderList);
    if (GCurrentGame.multiPlayer)
        OrdersReceiveSlotsClear();
    for (int32_t i = 0; i < ORDER_COUNTERS; i++)
        _orderNextSeqno[i] = _orderSeqnoStarts[i];
}

void OrdersShutdown(void)
{
    OrdersEmptyList(_orderList);
    OrdersReceiveSlotsClear();
    GdlListDestroy(_orderList);
    _orderList = NULL;
}

// The routines are copied, so funcs need not outlive the call; NULL takes them away again. They
// have to be registered before payloads are compared: without match a payload test fails, and
// without differs OrdersFind returns NULL.
void OrdersSetPayloadFuncs(int32_t typeId, const OrderPayloadFuncs_t *funcs)
{
    if (!GASSERT(typeId >= 0 && typeId < ORDER_LAST))
        return;
    if (funcs != NULL)
        _orderTypes[typeId].funcs = *funcs;
    else
        std::memset(&_orderTypes[typeId].funcs, 0, sizeof(_orderTypes[typeId].funcs));
}

uint32_t OrdersGetTypeSize(int32_t typeId)
{
    return _OrdersTypeInTable(typeId) ? _orderTypes[typeId].size : 0;
}

// ---------------------------------------------------------------------------
// Numbering and checks

int32_t OrdersCounterIndex(int32_t empire)
{
    // Every value that is not an empire index, negative ones included, falls to the one shared
    // counter.
    return empire >= 0 && empire < MAX_EMPIRES ? empire : ORDER_SHARED_COUNTER;
}

uint32_t OrdersGetNextSeqno(int32_t empire)
{
    return _orderNextSeqno[OrdersCounterIndex(empire)];
}

int32_t OrdersSeqnoInRange(uint32_t seqno, int32_t empire)
{
    int32_t index = OrdersCounterIndex(empire);
    if (seqno < _orderSeqnoStarts[index])
        return 0;
    // The shared counter has no next start to compare with, so the test on index must come first,
    // or the read would run past the table.
    return index == ORDER_SHARED_COUNTER || seqno < _orderSeqnoStarts[index + 1];
}

// Returns the first failed check in the order type, size, empire, number. The type comes first
// because the size check indexes the table with it. OrderDecodeNew relies on this order: a result
// other than bad type or bad size tells it that both are right. A negative sender skips the issuer
// check.
int32_t OrdersValidate(const Order_t *order, int32_t sender)
{
    if (order == NULL || !_OrdersTypeInTable(order->typeId))
        return ORDER_BAD_TYPE;
    if (order->size != _orderTypes[order->typeId].size)
        return ORDER_BAD_SIZE;
    if (sender >= 0 && order->empire != sender)
        return ORDER_BAD_EMPIRE;
    if (!OrdersSeqnoInRange(order->seqno, order->empire))
        return ORDER_BAD_SEQNO;
    return ORDER_OK;
}

// ---------------------------------------------------------------------------
// Orders

Order_t *OrdersNew(int32_t typeId, int32_t empire)
{
    if (!GASSERT(typeId >= ORDER_INVALID && typeId < ORDER_LAST))
        return NULL;
    Order_t *order = _OrdersAllocRecord();
    if (!GASSERT(order != NULL))
        return NULL;
    order->typeId = typeId;
    order->empire = (uint16_t)empire;
    order->turnStamp = GCurrentGame.turn;
    // The number is used up at once, even if the caller overwrites it later, so an empire's
    // numbers can have gaps.
    order->seqno = _orderNextSeqno[OrdersCounterIndex(empire)]++;
    if (typeId != ORDER_INVALID) {
        order->data = _OrdersNewPayload(typeId);
        order->size = _orderTypes[typeId].size;
    }
    return order;
}

// Overwrites all of dest, number and turn stamp included, except the payload pointer: dest keeps
// its own buffer and gets the bytes copied in. Taking over src->data would leave two orders
// freeing one buffer. The types must agree, since the copy length comes from the type of src.
void OrdersCopy(Order_t *dest, const Order_t *src)
{
    if (!GASSERT(dest->typeId == src->typeId))
        return;
    if (!GASSERT(src->typeId >= 0) || !GASSERT(src->typeId < ORDER_LAST))
        return;
    void *data = dest->data;
    *dest = *src;
    dest->data = data;
    uint32_t size = _orderTypes[src->typeId].size;
    if (dest->data != NULL && src->data != NULL)
        std::memcpy(dest->data, src->data, size);
}

// OrdersNew takes a fresh number and OrdersCopy then replaces it with that of src. The copy has
// the same number, but the issuer's counter has moved on by one; _OrdersDeepCopy leaves the
// counter alone.
Order_t *OrdersCopyNew(const Order_t *src)
{
    Order_t *copy = OrdersNew(src->typeId, src->empire);
    if (copy != NULL)
        OrdersCopy(copy, src);
    return copy;
}

// A deep copy of any order of the table's types, linked nowhere.
static Order_t *_OrdersDeepCopy(const Order_t *order)
{
    Order_t *copy = _OrdersAllocRecord();
    if (!GASSERT(copy != NULL))
        return NULL;
    *copy = *order;
    // Cleared at once, so the copy never shares the payload of order, not even when there is
    // nothing to copy or the allocation below fails.
    copy->data = NULL;
    if (order->data != NULL && _OrdersTypeInTable(order->typeId)) {
        uint32_t size = _orderTypes[order->typeId].size;
        copy->data = MemoryAllocStrategic(size);
        if (!GASSERT(copy->data != NULL)) {
            GdlListFreeItemWith(MemoryFree, copy);
            return NULL;
        }
        std::memcpy(copy->data, order->data, size);
    }
    return copy;
}

// Returns 1 only when a copy has been appended; the order passed in stays with the caller, who
// must still free it. The number must fit the order's own empire. With -1 as sender the issuer is
// not compared with anybody.
int32_t OrdersSubmit(const Order_t *order)
{
    if (!GASSERT(order != NULL) || !GASSERT(_orderList != NULL))
        return 0;
    if (OrdersValidate(order, -1) != ORDER_OK)
        return 0;
    Order_t *copy = _OrdersDeepCopy(order);
    if (copy == NULL)
        return 0;
    GdlListAppend(_orderList, copy);
    return 1;
}

// Expects an order that is no longer in a list, as nothing here unlinks it. ORDER_INVALID is
// accepted because OrdersNew can make such an order.
void OrdersFree(Order_t *order)
{
    if (!GASSERT(order != NULL))
        return;
    if (!GASSERT(order->typeId >= ORDER_INVALID) || !GASSERT(order->typeId < ORDER_LAST))
        return;
    _OrdersFreePayload(order);
    GdlListFreeItemWith(MemoryFree, order);
}

void OrdersSetShipUpdateData(Order_t *order, uint32_t size, const void *bytes)
{
    if (!GASSERT(order != NULL))
        return;
    if (!GASSERT(order->typeId == ORDER_MP_SHIP_UPDATE))
        return;
    // The payload holds one task-force image; nothing larger fits.
    if (!GASSERT(size <= ORDER_MP_SHIP_UPDATE_SIZE))
        return;
    order->size = size;
    if (order->data != NULL && bytes != NULL)
        std::memcpy(order->data, bytes, size);
}

// ---------------------------------------------------------------------------
// Matching

static int32_t _OrdersPayloadMatch(const Order_t *templateOrder, const Order_t *order)
{
    int32_t (*match)(const void *, const void *) = _orderTypes[order->typeId].funcs.match;
    // A type whose routines were never registered matches no template.
    if (match == NULL)
        return 0;
    if (templateOrder->data == NULL || order->data == NULL)
        return templateOrder->data == order->data;
    return match(templateOrder->data, order->data) != 0;
}

// The payload part of a match: one of the ORDER_TEST_... rules of the type
// table for an order of a type in the table.
static int32_t _OrdersTestPayload(int32_t test, const Order_t *templateOrder, const Order_t *order)
{
    switch (test) {
    case ORDER_TEST_ALWAYS:
        return 1;
    case ORDER_TEST_PAYLOAD_OR_ANY:
        // A template of type ORDER_INVALID stands for any type, so its payload cannot be compared.
        // This rule lets it pass and the next one refuses it: for an economy order such a template
        // passes OrdersQueryMatch but fails OrdersKillMatch.
        return templateOrder->typeId == ORDER_INVALID || _OrdersPayloadMatch(templateOrder, order);
    case ORDER_TEST_PAYLOAD:
        return templateOrder->typeId != ORDER_INVALID && _OrdersPayloadMatch(templateOrder, order);
    case ORDER_TEST_SAME_PAYLOAD:
        // Compares pointers, not bytes: the template must hold the very buffer of the order in the
        // list. A copy from OrdersQuery has another buffer and does not match.
        return templateOrder->data == NULL || templateOrder->data == order->data;
    default:
        return 0;
    }
}

int32_t OrdersQueryMatch(const Order_t *templateOrder, const Order_t *order)
{
    if (templateOrder->empire != ORDER_EMPIRE_ANY && templateOrder->empire != order->empire)
        return 0;
    if (templateOrder->typeId != ORDER_INVALID && templateOrder->typeId != order->typeId)
        return 0;
    // An order that shares a bit with the template is thrown out: template 0x03 rejects an order
    // with 0x02 and lets 0x04 through. Both 0 and 0xFF switch the test off.
    if (templateOrder->excludeMask != 0xFF && (templateOrder->excludeMask & order->excludeMask) != 0)
        return 0;
    if (templateOrder->excludeFlags != 0xFFFFFFFFu && (templateOrder->excludeFlags & order->excludeFlags) != 0)
        return 0;
    if (!_OrdersTypeInTable(order->typeId))
        return 0;
    return _OrdersTestPayload(_orderTypes[order->typeId].queryTest, templateOrder, order);
}

// Unlike OrdersQueryMatch, ignores the exclude fields and uses the killTest column, so one
// template may pick different orders in the two.
int32_t OrdersKillMatch(const Order_t *templateOrder, const Order_t *order)
{
    if (templateOrder->empire != ORDER_EMPIRE_ANY && templateOrder->empire != order->empire)
        return 0;
    if (templateOrder->typeId != ORDER_INVALID && templateOrder->typeId != order->typeId)
        return 0;
    if (!_OrdersTypeInTable(order->typeId))
        return 0;
    return _OrdersTestPayload(_orderTypes[order->typeId].killTest, templateOrder, order);
}

// ---------------------------------------------------------------------------
// Queries and removal

GdlList_t *OrdersGetList(void)
{
    return _orderList;
}

// Returns deep copies in list order, to be released with OrdersFreeQuery; changing one does not
// change the order in the list. The result is an empty list when nothing matches or there is no
// order list, and NULL when the result list could not be made.
GdlList_t *OrdersQuery(const Order_t *templateOrder)
{
    GdlList_t *query = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(query != NULL) || _orderList == NULL)
        return query;
    for (Order_t *order = (Order_t *)GdlListGetFirst(_orderList); order != NULL;
         order = (Order_t *)GdlListGetNext(order)) {
        // The table keeps kill orders and the unused type out of the result, whatever the template
        // says.
        if (!_OrdersTypeInTable(order->typeId) || !_orderTypes[order->typeId].copiedByQuery ||
            !OrdersQueryMatch(templateOrder, order))
            continue;
        Order_t *copy = _OrdersDeepCopy(order);
        if (copy != NULL)
            GdlListAppend(query, copy);
    }
    return query;
}

void OrdersFreeQuery(GdlList_t *query)
{
    if (query == NULL)
        return;
    OrdersEmptyList(query);
    GdlListDestroy(query);
}

// Each item is a cell with a pointer to the live order, which goes stale when that order is
// removed. The result must not go to OrdersFreeQuery, which would free the cells as if they were
// orders. copiedByQuery is not looked at, so kill orders can turn up here.
GdlList_t *OrdersQueryRefs(const Order_t *templateOrder)
{
    GdlList_t *refs = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(refs != NULL) || _orderList == NULL)
        return refs;
    for (Order_t *order = (Order_t *)GdlListGetFirst(_orderList); order != NULL;
         order = (Order_t *)GdlListGetNext(order)) {
        if (!OrdersQueryMatch(templateOrder, order))
            continue;
        Order_t **ref = (Order_t **)GdlListAllocItem(refs, sizeof(Order_t *));
        if (ref == NULL)
            break;
        *ref = order;
        GdlListAppend(refs, ref);
    }
    return refs;
}

// The type's differs routine does the whole comparison and returns 0 for a match; empire and
// exclude fields are not tested here. The result is the live order in the list, so the caller must
// not free it.
Order_t *OrdersFind(const Order_t *templateOrder)
{
    if (_orderList == NULL || !_OrdersTypeInTable(templateOrder->typeId) ||
        !_orderTypes[templateOrder->typeId].findable)
        return NULL;
    int32_t (*differs)(const Order_t *, const Order_t *) = _orderTypes[templateOrder->typeId].funcs.differs;
    if (differs == NULL)
        return NULL;
    for (Order_t *order = (Order_t *)GdlListGetFirst(_orderList); order != NULL;
         order = (Order_t *)GdlListGetNext(order)) {
        if (differs(templateOrder, order) == 0)
            return order;
    }
    return NULL;
}

// Before a kill order removes an order: the type's killed routine, for the
// kinds (first payload word) the table names.
static void _OrdersTellKilled(const OrderType_t *type, const Order_t *order)
{
    if (type->killedKinds == 0 || type->funcs.killed == NULL || order->data == NULL)
        return;
    int32_t kind = LeReadI32(order->data);
    // killedKinds has one bit for each kind from 0 to 31; the range test keeps the shift within
    // its 32 bits.
    if (kind >= 0 && kind < 32 && (type->killedKinds >> kind & 1u) != 0)
        type->funcs.killed(order);
}

// Mode 0 removes the first order that passes OrdersKillMatch and returns whether there was one.
// Mode 1 removes all that pass OrdersQueryMatch and returns 1 even if none did. Mode 2 takes a
// kill order as template and removes the order whose number stands in its payload; only this mode
// calls the killed routine.
int32_t OrdersKill(const Order_t *templateOrder, int32_t mode)
{
    if (!GASSERT(templateOrder != NULL) || _orderList == NULL)
        return 0;
    Order_t *order = (Order_t *)GdlListGetFirst(_orderList);
    if (mode == 0) {
        for (; order != NULL; order = (Order_t *)GdlListGetNext(order)) {
            if (OrdersKillMatch(templateOrder, order)) {
                _OrdersUnlinkAndFree(order);
                return 1;
            }
        }
        return 0;
    }
    if (mode == 1) {
        while (order != NULL) {
            Order_t *next = (Order_t *)GdlListGetNext(order);
            if (OrdersQueryMatch(templateOrder, order))
                _OrdersUnlinkAndFree(order);
            order = next;
        }
        return 1;
    }
    if (!GASSERT(mode == 2) || !GASSERT(templateOrder->typeId == ORDER_MP_KILL))
        return 0;
    if (templateOrder->data == NULL)
        return 0;
    uint32_t target = LeRead32(templateOrder->data);
    for (; order != NULL; order = (Order_t *)GdlListGetNext(order)) {
        // A kill order removes only an order of its own issuer.
        if (order == templateOrder || order->seqno != target || order->empire != templateOrder->empire)
            continue;
        // Has to run before the unlinking, while the killed routine can still read the order and
        // its payload.
        if (_OrdersTypeInTable(order->typeId))
            _OrdersTellKilled(&_orderTypes[order->typeId], order);
        _OrdersUnlinkAndFree(order);
        return 1;
    }
    return 0;
}

void OrdersRemoveEmpire(int32_t empire)
{
    if (_orderList == NULL)
        return;
    Order_t *order = (Order_t *)GdlListGetFirst(_orderList);
    while (order != NULL) {
        Order_t *next = (Order_t *)GdlListGetNext(order);
        if (order->empire == empire)
            _OrdersUnlinkAndFree(order);
        order = next;
    }
}

// ---------------------------------------------------------------------------
// Encoded images

// Writes an order's size payload bytes (zeros for an order without a payload).
static void _OrdersWritePayload(const Order_t *order, uint8_t *out)
{
    if (order->data != NULL)
        std::memcpy(out, order->data, order->size);
    else
        std::memset(out, 0, order->size);
}

// Fixes the place of each header field in packets and saves. data has a slot at offset 20, but
// OrderDecodeNew points it at the payload bytes itself once the header has been read and checked.
static const FieldDesc_t _orderFields[] = {
    FT_INT(Order_t, seqno, 0),
    FT_INT(Order_t, turnStamp, 4),
    FT_INT(Order_t, empire, 8),
    FT_INT(Order_t, excludeMask, 10),
    FT_INT(Order_t, pad11, 11),
    FT_INT(Order_t, excludeFlags, 12),
    FT_INT(Order_t, typeId, 16),
    FT_POINTER("data", 20, 0),
    FT_INT(Order_t, reserved, 24),
    FT_INT(Order_t, size, 28),
};
const FieldTable_t GOrderTable = FT_TABLE(Order_t, "Order_t", ORDER_HEADER_SIZE, _orderFields);

void OrderEncodeHeader(const Order_t *order, uint8_t out[ORDER_HEADER_SIZE])
{
    FieldTableEncode(&GOrderTable, order, out);
}

void OrderDecodeHeader(const uint8_t in[ORDER_HEADER_SIZE], Order_t *order)
{
    std::memset(order, 0, sizeof(*order));
    FieldTableDecode(&GOrderTable, in, order);
}

// Returns the bytes the whole list needs, whatever was written, so a call with out NULL gives the
// size for a buffer. An order that would end beyond capacity is not written, yet total grows past
// capacity, so nothing after it is written either. With capacity 100 and orders of 60 and 50
// bytes, the first is written and 110 is returned.
int32_t OrdersEncodeList(const GdlListHead_t *list, uint8_t *out, int32_t capacity)
{
    int32_t total = 0;
    if (list == NULL)
        return 0;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(list); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        uint32_t payload = order->size;
        if (out != NULL && total + ORDER_HEADER_SIZE + (int64_t)payload <= capacity) {
            OrderEncodeHeader(order, out + total);
            _OrdersWritePayload(order, out + total + ORDER_HEADER_SIZE);
        }
        total += ORDER_HEADER_SIZE + (int32_t)payload;
    }
    return total;
}

int32_t OrdersEncodeAll(uint8_t *out, int32_t capacity)
{
    return OrdersEncodeList(_orderList, out, capacity);
}

// Returns the bytes used, or -1 when the header or payload does not fit in avail; reading cannot
// go on then, as the start of the next order is unknown. A positive result with *out NULL means
// the order was stepped over. An order in *out belongs to the caller.
int32_t OrderDecodeNew(const uint8_t *in, int32_t avail, Order_t **out)
{
    *out = NULL;
    if (avail < ORDER_HEADER_SIZE)
        return -1;
    Order_t header;
    OrderDecodeHeader(in, &header);
    if (header.size > (uint32_t)(avail - ORDER_HEADER_SIZE))
        return -1;
    int32_t used = ORDER_HEADER_SIZE + (int32_t)header.size;
    // Only orders of the table's types with their type's size can be rebuilt.
    int32_t check = OrdersValidate(&header, -1);
    // A number outside the issuer's range does not stop the decoding; OrdersSubmit refuses such an
    // order later.
    if (check == ORDER_BAD_TYPE || check == ORDER_BAD_SIZE)
        return used;
    // OrdersCopy needs a source order with a payload, so the bytes pass through the type's scratch
    // buffer. header.size equals the type's size by now. The new order gets a buffer of its own,
    // as the next order of the type overwrites the scratch.
    void *scratch = _orderScratch[header.typeId];
    std::memcpy(scratch, in + ORDER_HEADER_SIZE, header.size);
    header.data = scratch;
    Order_t *order = OrdersNew(header.typeId, header.empire);
    if (order == NULL)
        return used;
    OrdersCopy(order, &header);
    *out = order;
    return used;
}

// ---------------------------------------------------------------------------
// Saved game

static int32_t _OrdersSkippedInSave(const Order_t *order)
{
    // Orders given in the current turn of a multiplayer game are left out of a save; OrdersLoad
    // applies the same test to what it reads.
    return GCurrentGame.multiPlayer == 1 && order->turnStamp == GCurrentGame.turn;
}

int32_t OrdersSave(void)
{
    if (_orderList == NULL)
        return 0;
    int32_t total = 0;
    // This pass sizes the buffer and the next one fills it, so both must use the same skip test.
    // With nothing to save the block is still written with length 0, and OrdersLoad takes a block
    // of that size as success.
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(_orderList); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (!_OrdersSkippedInSave(order))
            total += ORDER_HEADER_SIZE + (int32_t)order->size;
    }
    uint8_t *buffer = total > 0 ? (uint8_t *)MemoryAllocStrategic((size_t)total) : NULL;
    if (total > 0 && !GASSERT(buffer != NULL))
        return 0;
    int32_t pos = 0;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(_orderList); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        if (_OrdersSkippedInSave(order))
            continue;
        OrderEncodeHeader(order, buffer + pos);
        pos += ORDER_HEADER_SIZE;
        _OrdersWritePayload(order, buffer + pos);
        pos += (int32_t)order->size;
    }
    int32_t n = ArcWriteBlock(buffer, ORDER_BLOCK_NAME, total);
    if (buffer != NULL)
        MemoryFree(buffer);
    GASSERT(n>=0);
    return 1;
}

// Appends to whatever the order list already holds. A 0 means that some part could not be read or
// was refused, but the orders accepted up to then stay in the list.
int32_t OrdersLoad(void)
{
    for (int32_t i = 0; i < ORDER_COUNTERS; i++)
        _orderNextSeqno[i] = _orderSeqnoStarts[i];
    int32_t originalSize = ArcGetBlockSize(ORDER_BLOCK_NAME);
    if (originalSize <= 0)
        return 1;
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)originalSize);
    if (!GASSERT(buffer != NULL))
        return 0;
    std::memset(buffer, ORDER_LOAD_FILL, (size_t)originalSize);
    if (ArcReadBlock(buffer, ORDER_BLOCK_NAME) < 0) {
        MemoryFree(buffer);
        return 0;
    }
    int32_t totalNumBytes = 0;
    int32_t intact = 1;
    while (totalNumBytes < originalSize) {
        int32_t avail = originalSize - totalNumBytes;
        if (avail < ORDER_HEADER_SIZE) {
            intact = 0;
            break;
        }
        Order_t header;
        // The header is read here as well as in OrderDecodeNew, because the counter must be set
        // even for an order that is not kept. The last order of an issuer in the block decides
        // where its counter stands.
        OrderDecodeHeader(buffer + totalNumBytes, &header);
        // The issuer's counter continues after the number read.
        if (_OrdersTypeInTable(header.typeId))
            _orderNextSeqno[OrdersCounterIndex(header.empire)] = header.seqno + 1;
        Order_t *order = NULL;
        int32_t used = OrderDecodeNew(buffer + totalNumBytes, avail, &order);
        if (used < 0) {
            intact = 0;
            break;
        }
        totalNumBytes += used;
        // An order that cannot be rebuilt is stepped over and the rest is still read; only a
        // length that does not fit ends the loop.
        if (order == NULL) {
            intact = 0;
            continue;
        }
        if (!_OrdersSkippedInSave(order) && !OrdersSubmit(order))
            intact = 0;
        OrdersFree(order);
    }
    MemoryFree(buffer);
    if (!intact)
        return 0;
    GASSERT(totalNumBytes==originalSize);
    return 1;
}
