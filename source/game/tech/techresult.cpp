// The research order, the filling of tech results and the previous-turn
// result log; the buildable lists and the tech structure sets are not
// built yet.
#include "source/game/tech/techresult.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "platform/os/osassert.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"

static ResultLog_t *_resultLogPlayer;

ResultLog_t *ResultLogCreate(void) { return GdlListCreate(MemoryAllocStrategic, MemoryFree); }

void ResultLogAppend(ResultLog_t *log, const Result_t *result)
{
    if (!GASSERT(log != NULL) || !GASSERT(result != NULL))
        return;
    Result_t *copy = ResultsDuplicate(result);
    if (copy != NULL)
        GdlListAppend(log, copy);
}

void ResultLogClear(ResultLog_t *log)
{
    if (log == NULL)
        return;
    Result_t *result = (Result_t *)GdlListGetFirst(log);
    while (result != NULL) {
        Result_t *next = (Result_t *)GdlListGetNext(result);
        GdlListRemove(log, result);
        ResultsFree(result);
        result = next;
    }
}

void ResultLogFree(ResultLog_t *log)
{
    if (log == NULL)
        return;
    ResultLogClear(log);
    GdlListDestroy(log);
}

Result_t *ResultLogGetNth(const ResultLog_t *log, int32_t n)
{
    if (log == NULL || n < 1 || n > GdlListGetCount(log))
        return NULL;
    return (Result_t *)GdlListGetNth(log, n);
}

int32_t ResultLogGetCount(const ResultLog_t *log) { return log != NULL ? GdlListGetCount(log) : 0; }

ResultLog_t *ResultLogGetPlayerLog(void) { return _resultLogPlayer; }

void ResultLogSetPlayerLog(ResultLog_t *log) { _resultLogPlayer = log; }

// ---------------------------------------------------------------------------
// The research order

void TechResultOrderAlloc(void *payload)
{
    std::memset(payload, 0, sizeof(TechOrder_t));
}

int32_t TechResultOrderEqual(const void *templatePayload, const void *payload)
{
    const TechOrder_t *t = (const TechOrder_t *)templatePayload;
    const TechOrder_t *o = (const TechOrder_t *)payload;
    if (t->shares[0] == TECH_ORDER_ANY_SHARE)
        return 1;
    for (int32_t f = 0; f < TECH_ORDER_SHARES; f++)
        if (t->shares[f] != o->shares[f])
            return 0;
    return 1;
}

int32_t TechResultOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    if (order->typeId != templateOrder->typeId || order->empire != templateOrder->empire)
        return 1;
    if (templateOrder->data == NULL || order->data == NULL)
        return templateOrder->data != order->data;
    return std::memcmp(templateOrder->data, order->data, sizeof(TechOrder_t)) != 0;
}

TechOrder_t *TechOrderData(Order_t *order)
{
    if (!GASSERT(order->typeId == ORDER_TECH))
        return NULL;
    return (TechOrder_t *)order->data;
}

void TechResultGetShares(int16_t out[TECH_ORDER_SHARES], const int32_t values[TECH_ORDER_SHARES])
{
    for (int32_t f = 0; f < TECH_ORDER_SHARES; f++)
        out[f] = (int16_t)values[f];
}

void TechResultSetOrderShares(Order_t *order, const int32_t values[TECH_ORDER_SHARES])
{
    TechOrder_t *data = TechOrderData(order);
    if (data != NULL)
        TechResultGetShares(data->shares, values);
}

// ---------------------------------------------------------------------------
// Tech results

void TechResultSet(Result_t *result, int32_t race, const char *text, int32_t field)
{
    if (!GASSERT(result != NULL) || !GASSERT(result->resultClass == RESULT_TECH))
        return;
    result->race = (uint16_t)race;
    result->visibleMask = race >= 0 && race < 5 ? (uint8_t)(1u << race) : 0;
    ResultsSetDetail(result, TECH_RESULT_DETAIL);
    ResultsSetFlags(result, TECH_RESULT_FLAGS);
    TechResult_t *data = (TechResult_t *)result->data;
    if (data == NULL || result->size < sizeof(TechResult_t))
        return;
    std::memset(data, 0, sizeof(*data));
    std::snprintf(data->text, sizeof(data->text), "%s", text != NULL ? text : "");
    data->race = (int16_t)race;
    data->field = (int16_t)field;
}

// The picture and the word of each field 0-6 in the reports.
static const char *const _techFieldPictures[TECH_FIELD_WORDS] = {
    "bio_b.tga", "comp_b.tga", "cnst_b.tga", "engy_b.tga", "prop_b.tga", "weap_b.tga", "ev_ftek.tga",
};
static const uint16_t _techFieldWords[TECH_FIELD_WORDS] = {
    WORD_TECH_FIELD_WORD_0, WORD_TECH_FIELD_WORD_1, WORD_TECH_FIELD_WORD_2, WORD_TECH_FIELD_WORD_3,
    WORD_TECH_FIELD_WORD_4, WORD_TECH_FIELD_WORD_5, WORD_TECH_FIELD_WORD_6,
};

const char *TechFieldPicture(int32_t field)
{
    return field >= 0 && field < TECH_FIELD_WORDS ? _techFieldPictures[field] : NULL;
}

const char *TechFieldWord(int32_t field)
{
    return field >= 0 && field < TECH_FIELD_WORDS ? LexiconGetWord(_techFieldWords[field]) : NULL;
}

void TechResultAddStructures(int32_t race, int32_t field, int32_t level, uint32_t *structureSet)
{
    (void)race;
    (void)field;
    (void)level;
    (void)structureSet;
}

void TechResultUpdateShips(int32_t race) { (void)race; }

int32_t TechResultNewShipClasses(int32_t race, const void *techRecord, void *out, int32_t max)
{
    (void)race;
    (void)techRecord;
    (void)out;
    (void)max;
    return 0;
}

void TechResultRefitShips(int32_t empire, const void *classRecord)
{
    (void)empire;
    (void)classRecord;
}

void TechResultBuildShipLists(void) {}

void TechResultFreeShipLists(void) {}
