// Results: records, classes, ids, the sorted result list, queries and the
// "result.lst" block.
#include "source/game/turn/results.h"

#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"

// Keeps the turn's results in one list sorted by id and hands out copies of them through queries.
// ResultsNew builds a record with its class payload and order copy, and ResultsAdd numbers it and
// passes it to the list. ResultsMatch decides which stored results a template selects. Saving
// writes each record as a fixed image followed by its variable parts, and loading reads them back
// in the same order. The list, the id counters and the class routines are file-wide state, so
// ResultsInit has to run before results are added.
#define RESULT_BLOCK_NAME "result.lst"
// Slot 0 belongs to no class. RESULT_DIPLOMACY, 1280, gives 1280 / 256 = 5, the last valid index.
#define RESULT_CLASS_SLOTS 6   // index resultClass / 256: 1 to 5 are the classes

// One slot of the class table. The table is static, so every routine pointer starts out NULL, and
// callers test a pointer before using it.
typedef struct ResultClass_t {
    uint32_t size;
    ResultClassFuncs_t funcs;
} ResultClass_t;

// Payload bytes by class slot. The same sizes drive allocation in ResultsNew, copying in
// _ResultsCopy and the size check on loading, so changing one makes saved results of that class
// with the old size load as damaged.
static const uint32_t _resultClassSizes[RESULT_CLASS_SLOTS] = {
    0, RESULT_ECONOMY_SIZE, RESULT_TECH_SIZE, RESULT_MILITARY_SIZE, RESULT_INTEL_SIZE, RESULT_DIPLOMACY_SIZE,
};

// First id of each counter. ResultsInit goes back to these values, while ResultsClear leaves the
// counters where they are.
static const uint32_t _resultIdStarts[ORDER_COUNTERS] = {
    ORDER_SEQNO_START0, ORDER_SEQNO_START1, ORDER_SEQNO_START2,
    ORDER_SEQNO_START3, ORDER_SEQNO_START4, ORDER_SEQNO_START5,
};

static ResultClass_t _resultClasses[RESULT_CLASS_SLOTS];
// The next id to give, one counter per empire and one shared by all other races. See
// _ResultsCounterIndex.
static uint32_t _resultNextId[ORDER_COUNTERS];
static GdlList_t *_resultList = NULL;

// ---------------------------------------------------------------------------
// Classes

int32_t ResultsClassKnown(uint32_t resultClass)
{
    // Accepts only exact multiples of 256 from 256 to 1280: 768 gives slot 3, 800 fails the
    // remainder test and 1536 gives 6, which is out of range. RESULT_ANY gives 64 and is refused
    // too, so code that allows it must test for it separately. Everything that indexes the class
    // table relies on this check.
    return resultClass != 0 && resultClass % 256 == 0 && resultClass / 256 < RESULT_CLASS_SLOTS;
}

uint32_t ResultsGetClassSize(uint32_t resultClass)
{
    return ResultsClassKnown(resultClass) ? _resultClassSizes[resultClass / 256] : 0;
}

// Copies the routines into the class's slot, so the caller's struct need not outlive the call.
// Passing NULL clears the slot and brings back the defaults.
void ResultsSetClassFuncs(int32_t resultClass, const ResultClassFuncs_t *funcs)
{
    if (!GASSERT(ResultsClassKnown((uint32_t)resultClass)))
        return;
    ResultClass_t *entry = &_resultClasses[resultClass / 256];
    if (funcs != NULL)
        entry->funcs = *funcs;
    else
        std::memset(&entry->funcs, 0, sizeof(entry->funcs));
}

// Releases the payload through the class's own routine, or MemoryFree when there is none. It reads
// resultClass to choose, so the class must still be the one the payload was made for. The pointer
// is cleared afterwards, which makes a second call do nothing.
static void _ResultsFreePayload(Result_t *result)
{
    if (result->data == NULL)
        return;
    if (ResultsClassKnown(result->resultClass) && _resultClasses[result->resultClass / 256].funcs.freePayload != NULL)
        _resultClasses[result->resultClass / 256].funcs.freePayload(result->data);
    else
        MemoryFree(result->data);
    result->data = NULL;
}

// ---------------------------------------------------------------------------
// Set-up

void ResultsInit(void)
{
    // An existing list is kept along with its contents; only the counters and the size table are
    // set again.
    if (_resultList == NULL)
        _resultList = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    GASSERT(_resultList != NULL);
    for (int32_t i = 0; i < ORDER_COUNTERS; i++)
        _resultNextId[i] = _resultIdStarts[i];
    for (int32_t i = 0; i < RESULT_CLASS_SLOTS; i++)
        _resultClasses[i].size = _resultClassSizes[i];
}

void ResultsShutdown(void)
{
    ResultsClear();
    GdlListDestroy(_resultList);
    // With the pointer NULL, queries give empty lists, ResultsAdd refuses, and a later ResultsInit
    // creates a new list.
    _resultList = NULL;
}

// ---------------------------------------------------------------------------
// Records

Result_t *ResultsNew(uint32_t resultClass, const Order_t *order)
{
    if (!ResultsClassKnown(resultClass) && resultClass != RESULT_ANY) {
        GASSERT(0);
        return NULL;
    }
    // Records come from the list's item allocator because they are linked directly into lists;
    // GdlListFreeItemWith is the matching release.
    Result_t *result = (Result_t *)GdlListAllocItemWith(MemoryAllocStrategic, sizeof(Result_t));
    if (!GASSERT(result != NULL))
        return NULL;
    // Zeroing first leaves order and data NULL, so the failure path below can call ResultsFree on
    // a half-built result.
    std::memset(result, 0, sizeof(*result));
    result->resultClass = resultClass;
    result->detail = RESULT_DETAIL_ANY;
    result->race = RESULT_RACE_ANY;
    // An order supplies the defaults: the result is about the ordering empire and only that empire
    // sees it. Empire 2 gives race 2 and mask 1 << 2 = 4. Without an order the race is 255 and the
    // mask is 0, until the maker sets them.
    if (order != NULL) {
        result->order = OrdersCopyNew(order);
        result->race = order->empire;
        if (order->empire < MAX_EMPIRES)
            result->visibleMask = (uint8_t)(1u << order->empire);
    }
    // A RESULT_ANY template stays without a payload: data is NULL and size is 0.
    if (resultClass != RESULT_ANY) {
        const ResultClass_t *entry = &_resultClasses[resultClass / 256];
        result->size = _resultClassSizes[resultClass / 256];
        result->data = MemoryAllocStrategic(result->size);
        if (!GASSERT(result->data != NULL)) {
            ResultsFree(result);
            return NULL;
        }
        // The payload is zeroed before init runs, so an init routine needs to write only the
        // fields whose empty value is not zero.
        std::memset(result->data, 0, result->size);
        if (entry->funcs.init != NULL)
            entry->funcs.init(result->data);
    }
    return result;
}

// Maps a race to its id counter. Any value outside the empires, such as RESULT_RACE_ANY (255),
// uses the shared counter.
static int32_t _ResultsCounterIndex(int32_t race)
{
    return race >= 0 && race < MAX_EMPIRES ? race : ORDER_SHARED_COUNTER;
}

// Looks at the counter without advancing it; ResultsAdd is what uses the id up.
uint32_t ResultsGetNextId(int32_t race)
{
    return _resultNextId[_ResultsCounterIndex(race)];
}

static int _ResultsCompareId(const void *a, const void *b)
{
    // Compares instead of subtracting, because ids are unsigned: 1 - 0xFFFFFFFF wraps round to 2
    // and would sort the smaller id last.
    uint32_t x = ((const Result_t *)a)->id, y = ((const Result_t *)b)->id;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void ResultsAdd(Result_t *result)
{
    if (!GASSERT(result != NULL) || !GASSERT(_resultList != NULL))
        return;
    // The counter is chosen by race, so race must have its final value before this call. Any id
    // already in the record is overwritten.
    result->id = _resultNextId[_ResultsCounterIndex(result->race)]++;
    GdlListInsertSortedUnique(_resultList, result, _ResultsCompareId);
}

void ResultsSetDetail(Result_t *result, uint32_t detail)
{
    if (!GASSERT(result != NULL))
        return;
    result->detail = detail;
}

uint32_t ResultsGetDetail(const Result_t *result)
{
    if (!GASSERT(result != NULL))
        return RESULT_DETAIL_ANY;
    return result->detail;
}

void ResultsSetFlags(Result_t *result, uint32_t flags)
{
    if (!GASSERT(result != NULL))
        return;
    result->flags = flags;
}

Result_t *ResultsFind(const Result_t *result)
{
    if (!GASSERT(result != NULL) || _resultList == NULL)
        return NULL;
    // Only the id of the argument is compared, so a copy obtained from a query leads back to the
    // stored result.
    for (Result_t *stored = (Result_t *)GdlListGetFirst(_resultList); stored != NULL;
         stored = (Result_t *)GdlListGetNext(stored)) {
        if (stored->id == result->id)
            return stored;
    }
    return NULL;
}

void ResultsFree(Result_t *result)
{
    if (!GASSERT(result != NULL))
        return;
    // The payload goes before the record, because freeing it needs the record's class and data
    // pointer.
    _ResultsFreePayload(result);
    if (result->order != NULL)
        OrdersFree(result->order);
    GdlListFreeItemWith(MemoryFree, result);
}

// A copy of a result: a new result of its class (with its own order copy)
// taking over the fields and the payload bytes.
static Result_t *_ResultsCopy(const Result_t *source)
{
    Result_t *copy = ResultsNew(source->resultClass, source->order);
    if (copy == NULL)
        return NULL;
    // ResultsNew has set race and visibleMask from the order, so the source's own values must be
    // written over them. A maker may have widened the mask since.
    copy->race = source->race;
    copy->id = source->id;
    copy->detail = source->detail;
    copy->visibleMask = source->visibleMask;
    copy->subjectId = source->subjectId;
    copy->flags = source->flags;
    uint32_t classSize = ResultsGetClassSize(source->resultClass);
    // Both payloads have the full class size, since they are allocated by class and not by the
    // size field. That field is copied separately and can be 0 for a result loaded without a
    // payload.
    if (copy->data != NULL && source->data != NULL)
        std::memcpy(copy->data, source->data, classSize);
    copy->size = source->size;
    return copy;
}

// The duplicate keeps the id of the original but is not in the list. The caller frees it with
// ResultsFree.
Result_t *ResultsDuplicate(const Result_t *result)
{
    if (!GASSERT(result != NULL))
        return NULL;
    return _ResultsCopy(result);
}

char *ResultsGetText(const Result_t *result)
{
    if (!GASSERT(result != NULL))
        return NULL;
    if (!ResultsClassKnown(result->resultClass)) {
        static const char unknown[] = "Unknown Result";
        // The fixed text is copied to the heap, terminator included, so that the caller can
        // release this string like any class's text.
        char *text = (char *)MemoryAllocStrategic(sizeof(unknown));
        if (text != NULL)
            std::memcpy(text, unknown, sizeof(unknown));
        return text;
    }
    char *(*textFunc)(const Result_t *) = _resultClasses[result->resultClass / 256].funcs.text;
    return textFunc != NULL ? textFunc(result) : NULL;
}

void ResultsClear(void)
{
    if (_resultList == NULL)
        return;
    Result_t *result = (Result_t *)GdlListGetFirst(_resultList);
    while (result != NULL) {
        // The next item is fetched before this one is unlinked and freed; afterwards its links can
        // no longer be read.
        Result_t *next = (Result_t *)GdlListGetNext(result);
        GdlListRemove(_resultList, result);
        if (result->order != NULL)
            OrdersFree(result->order);
        if (result->data != NULL)
            MemoryFree(result->data);
        GdlListFreeItemWith(MemoryFree, result);
        result = next;
    }
}

GdlList_t *ResultsGetList(void)
{
    return _resultList;
}

// ---------------------------------------------------------------------------
// Queries

int32_t ResultsMatch(const Result_t *t, const Result_t *s)
{
    if (t->resultClass != RESULT_ANY && s->resultClass != t->resultClass)
        return 0;
    // A template with flags set makes a different kind of query. It accepts any stored result
    // whose flags are not zero, whichever bits they are, and then looks only at visibility. Race,
    // detail and the class comparison are not consulted.
    if (t->flags != 0) {
        if (s->flags == 0)
            return 0;
        return t->visibleMask == 0 || (t->visibleMask & s->visibleMask) != 0;
    }
    if (t->race != RESULT_RACE_ANY && t->race != s->race)
        return 0;
    // One shared empire is enough: template mask 6 (empires 1 and 2) matches a stored mask 4 but
    // not 1.
    if (t->visibleMask != 0 && (t->visibleMask & s->visibleMask) == 0)
        return 0;
    // The whole detail word must be equal, not just the sub-kind bits.
    if (t->detail != RESULT_DETAIL_ANY && t->detail != s->detail)
        return 0;
    // The class comparison runs only when the template carries an order. The routine is taken from
    // the stored result's class, so a RESULT_ANY template is compared by the rules of each result
    // it meets.
    if (t->order != NULL && ResultsClassKnown(s->resultClass)) {
        int32_t (*compare)(const Result_t *, const Result_t *) = _resultClasses[s->resultClass / 256].funcs.compare;
        if (compare != NULL && compare(t, s) == 0)
            return 0;
    }
    return 1;
}

GdlList_t *ResultsQueryTemplate(const Result_t *templateResult)
{
    // The list is made before the checks, so a missing template or store gives an empty list that
    // the caller still frees with ResultsFreeQuery.
    GdlList_t *query = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(query != NULL) || !GASSERT(templateResult != NULL) || _resultList == NULL)
        return query;
    for (const Result_t *stored = (const Result_t *)GdlListGetFirst(_resultList); stored != NULL;
         stored = (const Result_t *)GdlListGetNext(stored)) {
        if (!ResultsMatch(templateResult, stored))
            continue;
        // Copies let the caller keep a query's results after ResultsClear has freed the stored
        // ones. Walking the store from its start and appending keeps id order.
        Result_t *copy = _ResultsCopy(stored);
        if (copy != NULL)
            GdlListAppend(query, copy);
    }
    return query;
}

// Unpacks a key into a temporary template. RESULTS_KEY(2, 7, RESULT_MILITARY, 4) is 0x1038304:
// bits 8-14 give class 0x300, bits 23-30 race 2, bits 15-22 detail 0x38000 (sub-kind 7) and the
// low byte mask 4. Detail stays shifted, as it is in stored results, and sub-kind 128 comes out as
// RESULT_DETAIL_ANY.
GdlList_t *ResultsQuery(uint32_t key)
{
    uint32_t resultClass = key & 0x7F00u;
    if (!ResultsClassKnown(resultClass))
        return GdlListCreate(MemoryAllocStrategic, MemoryFree);
    Result_t *templateResult = ResultsNew(resultClass, NULL);
    if (templateResult == NULL)
        return GdlListCreate(MemoryAllocStrategic, MemoryFree);
    templateResult->race = (uint16_t)((key >> 23) & 0xFFu);
    templateResult->visibleMask = (uint8_t)(key & 0xFFu);
    templateResult->detail = key & 0x7F8000u;
    templateResult->flags = 0;
    GdlList_t *query = ResultsQueryTemplate(templateResult);
    ResultsFree(templateResult);
    return query;
}

GdlList_t *ResultsQueryFlagged(int32_t empire)
{
    GdlList_t *query = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(query != NULL) || _resultList == NULL)
        return query;
    // An empire outside 0 to 7 gets no bit and therefore an empty list; the range test also keeps
    // the shift within the eight mask bits.
    uint32_t bit = empire >= 0 && empire < 8 ? 1u << empire : 0;
    for (const Result_t *stored = (const Result_t *)GdlListGetFirst(_resultList); stored != NULL;
         stored = (const Result_t *)GdlListGetNext(stored)) {
        if (stored->flags == 0 || (stored->visibleMask & bit) == 0)
            continue;
        Result_t *copy = _ResultsCopy(stored);
        if (copy != NULL)
            GdlListAppend(query, copy);
    }
    return query;
}

// Frees a query's copies and then its list. It must not be given the list from ResultsGetList,
// which would destroy the store while _resultList still points at it.
void ResultsFreeQuery(GdlList_t *query)
{
    if (query == NULL)
        return;
    Result_t *result = (Result_t *)GdlListGetFirst(query);
    while (result != NULL) {
        Result_t *next = (Result_t *)GdlListGetNext(result);
        GdlListRemove(query, result);
        ResultsFree(result);
        result = next;
    }
    GdlListDestroy(query);
}

// ---------------------------------------------------------------------------
// Encoded images

static int32_t _ResultsHasPayload(const Result_t *result)
{
    return result->data != NULL && result->size > 0;
}

static int32_t _ResultsOrderHasPayload(const Order_t *order)
{
    return order->data != NULL && order->size > 0;
}

// Field offsets in the saved image. Pointer slots take four bytes here whatever the size of a
// native pointer, which fixes the record at 36 + 4 = 40 bytes.
static const FieldDesc_t _resultFields[] = {
    FT_INT(Result_t, id, 0),
    FT_INT(Result_t, race, 4),
    FT_INT(Result_t, pad6, 6),
    FT_INT(Result_t, resultClass, 8),
    FT_INT(Result_t, visibleMask, 12),
    FT_BYTES(Result_t, pad13, 13),
    FT_INT(Result_t, subjectId, 16),
    FT_INT(Result_t, detail, 20),
    FT_INT(Result_t, flags, 24),
    FT_POINTER("order", 28, 0),
    FT_POINTER("data", 32, 0),
    FT_INT(Result_t, size, 36),
};
const FieldTable_t GResultTable = FT_TABLE(Result_t, "Result_t", RESULT_RECORD_SIZE, _resultFields);

// A pointer slot of an image that holds 1 when the pointer is set.
static void _ResultsWriteSlotFlag(const FieldTable_t *table, const char *slot, int32_t present, uint8_t *out)
{
    const FieldDesc_t *field = FieldTableFind(table, slot);
    if (GASSERT(field != NULL && field->kind == FIELD_POINTER))
        LeWrite32(out + field->fileOffset, present ? 1u : 0u);
}

int32_t ResultImageHasOrder(const uint8_t in[RESULT_RECORD_SIZE])
{
    const FieldDesc_t *field = FieldTableFind(&GResultTable, "order");
    return GASSERT(field != NULL && field->kind == FIELD_POINTER) && LeRead32(in + field->fileOffset) != 0;
}

// The header of a result's order copy, its payload slot 1 when it has one.
static void _ResultsEncodeOrder(const Order_t *order, uint8_t out[ORDER_HEADER_SIZE])
{
    OrderEncodeHeader(order, out);
    _ResultsWriteSlotFlag(&GOrderTable, "data", _ResultsOrderHasPayload(order), out);
}

void ResultEncode(const Result_t *result, uint8_t out[RESULT_RECORD_SIZE])
{
    // The table encoder runs first and the two presence flags are then written into the pointer
    // slots.
    FieldTableEncode(&GResultTable, result, out);
    _ResultsWriteSlotFlag(&GResultTable, "order", result->order != NULL, out);
    _ResultsWriteSlotFlag(&GResultTable, "data", _ResultsHasPayload(result), out);
}

void ResultDecode(const uint8_t in[RESULT_RECORD_SIZE], Result_t *result)
{
    std::memset(result, 0, sizeof(*result));
    FieldTableDecode(&GResultTable, in, result);
}

// Measures and writes in one pass. With out NULL it only adds up sizes, so a caller can ask for
// the size, allocate, and call again. An economy result without an order needs 40 + 16 = 56 bytes.
int32_t ResultsEncodeList(const GdlListHead_t *list, uint8_t *out, int32_t capacity)
{
    int64_t total = 0;
    if (list == NULL)
        return 0;
    for (const Result_t *result = (const Result_t *)GdlListGetFirst(list); result != NULL;
         result = (const Result_t *)GdlListGetNext(result)) {
        uint32_t payload = _ResultsHasPayload(result) ? result->size : 0;
        const Order_t *order = result->order;
        uint32_t orderPayload = order != NULL && _ResultsOrderHasPayload(order) ? order->size : 0;
        int64_t need = RESULT_RECORD_SIZE + (int64_t)payload + (order != NULL ? ORDER_HEADER_SIZE : 0) + orderPayload;
        // A result is written whole or not at all. The total grows even when one does not fit, so
        // nothing after it is written either and the output is an unbroken run from the start of
        // the list.
        if (out != NULL && total + need <= capacity) {
            uint8_t *at = out + total;
            ResultEncode(result, at);
            at += RESULT_RECORD_SIZE;
            if (payload > 0) {
                std::memcpy(at, result->data, payload);
                at += payload;
            }
            if (order != NULL) {
                _ResultsEncodeOrder(order, at);
                at += ORDER_HEADER_SIZE;
                if (orderPayload > 0)
                    std::memcpy(at, order->data, orderPayload);
            }
        }
        total += need;
    }
    return (int32_t)total;
}

int32_t ResultsEncodeAll(uint8_t *out, int32_t capacity)
{
    return ResultsEncodeList(_resultList, out, capacity);
}

// ---------------------------------------------------------------------------
// Saved game

int32_t ResultsSave(void)
{
    uint8_t count[4];
    // The count comes first because the loader uses it to know how many records to read. A missing
    // list is saved as a count of 0.
    LeWrite32(count, _resultList != NULL ? (uint32_t)GdlListGetCount(_resultList) : 0u);
    int32_t ok = ArcWriteBlockPart(count, RESULT_BLOCK_NAME, sizeof(count)) >= 0;
    if (_resultList == NULL)
        return ok;
    for (const Result_t *result = (const Result_t *)GdlListGetFirst(_resultList); result != NULL && ok;
         result = (const Result_t *)GdlListGetNext(result)) {
        uint8_t record[RESULT_RECORD_SIZE];
        ResultEncode(result, record);
        ok = ArcWriteBlockPart(record, RESULT_BLOCK_NAME, RESULT_RECORD_SIZE) >= 0;
        // The order of the parts is the file format: image, payload, order header, order payload.
        // _ResultsLoadOne must read them in the same sequence. After a failed write ok stops all
        // later ones.
        if (ok && _ResultsHasPayload(result))
            ok = ArcWriteBlockPart(result->data, RESULT_BLOCK_NAME, (int32_t)result->size) >= 0;
        if (ok && result->order != NULL) {
            uint8_t header[ORDER_HEADER_SIZE];
            _ResultsEncodeOrder(result->order, header);
            int32_t hasPayload = _ResultsOrderHasPayload(result->order);
            ok = ArcWriteBlockPart(header, RESULT_BLOCK_NAME, ORDER_HEADER_SIZE) >= 0;
            if (ok && hasPayload)
                ok = ArcWriteBlockPart(result->order->data, RESULT_BLOCK_NAME, (int32_t)result->order->size) >= 0;
        }
    }
    return ok;
}

// Reads one saved result; NULL when the data is damaged.
static Result_t *_ResultsLoadOne(void)
{
    uint8_t record[RESULT_RECORD_SIZE];
    if (ArcReadBlockPart(record, RESULT_BLOCK_NAME, RESULT_RECORD_SIZE) < 0)
        return NULL;
    Result_t saved;
    ResultDecode(record, &saved);
    // A class outside the five, or a size that is not its class's, cannot
    // come from this game: the data is damaged.
    if (!ResultsClassKnown(saved.resultClass))
        return NULL;
    // Size 0 stands for a result saved without payload bytes. Any other size must be exact,
    // because the bytes are read into a buffer of the class's size.
    if (saved.size != 0 && saved.size != ResultsGetClassSize(saved.resultClass))
        return NULL;
    // Decoding leaves the order pointer NULL, so whether an order follows has to be read from the
    // image itself.
    const int32_t savedOrder = ResultImageHasOrder(record);
    Result_t *result = ResultsNew(saved.resultClass, NULL);
    if (result == NULL)
        return NULL;
    // The struct assignment below would replace the fresh buffer's address with the decoded NULL,
    // so the pointer is kept and put back.
    void *data = result->data;
    *result = saved;
    result->data = data;
    if (saved.size > 0 && ArcReadBlockPart(result->data, RESULT_BLOCK_NAME, (int32_t)saved.size) < 0) {
        ResultsFree(result);
        return NULL;
    }
    if (savedOrder != 0) {
        uint8_t headerBytes[ORDER_HEADER_SIZE];
        if (ArcReadBlockPart(headerBytes, RESULT_BLOCK_NAME, ORDER_HEADER_SIZE) < 0) {
            ResultsFree(result);
            return NULL;
        }
        Order_t header;
        OrderDecodeHeader(headerBytes, &header);
        // Type and size are checked before OrdersNew allocates by type and before header.size is
        // used as a read length. Other validation codes do not stop the load.
        int32_t check = OrdersValidate(&header, -1);
        if (check == ORDER_BAD_TYPE || check == ORDER_BAD_SIZE) {
            ResultsFree(result);
            return NULL;
        }
        Order_t *order = OrdersNew(header.typeId, header.empire);
        if (order == NULL) {
            ResultsFree(result);
            return NULL;
        }
        void *orderData = order->data;
        *order = header;
        order->data = orderData;
        // The order is attached before its payload is read, so that ResultsFree releases both if
        // the read fails.
        result->order = order;
        if (header.size > 0 &&
            ArcReadBlockPart(order->data, RESULT_BLOCK_NAME, (int32_t)header.size) < 0) {
            ResultsFree(result);
            return NULL;
        }
    }
    return result;
}

int32_t ResultsLoad(void)
{
    if (_resultList == NULL)
        _resultList = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(_resultList != NULL))
        return RESULTS_LOAD_DAMAGED;
    // The current results are dropped before the block is read, so a load that fails does not
    // bring them back.
    ResultsClear();
    uint8_t count[4];
    if (ArcReadBlockPart(count, RESULT_BLOCK_NAME, sizeof(count)) < 0)
        return RESULTS_LOAD_DAMAGED;
    uint32_t n = LeRead32(count);
    for (uint32_t i = 0; i < n; i++) {
        Result_t *result = _ResultsLoadOne();
        if (result == NULL)
            return RESULTS_LOAD_DAMAGED;
        // A loaded result keeps its id and visibility, so the loaded list is
        // the saved one; its race's counter goes on above it.
        uint32_t *counter = &_resultNextId[_ResultsCounterIndex(result->race)];
        // The counter is only ever raised. If it stands at 100, a loaded id 120 moves it to 121
        // and a loaded id 50 leaves it alone, so new results do not repeat a loaded id.
        if (result->id >= *counter)
            *counter = result->id + 1;
        GdlListInsertSortedUnique(_resultList, result, _ResultsCompareId);
    }
    return RESULTS_LOAD_OK;
}
