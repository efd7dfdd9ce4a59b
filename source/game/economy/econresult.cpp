// The economy's result payload.
#include "source/game/economy/econresult.h"

#include <cstring>

#include "source/game/economy/economy.h"
#include "source/game/empireids.h"

void EconomyResultInit(void *payload)
{
    EconResult_t *data = (EconResult_t *)payload;
    std::memset(data, 0, sizeof(*data));
    data->value = ECON_RESULT_NO_VALUE;
    data->systemId = ECON_RESULT_NO_SYSTEM;
}

int32_t EconomyResultPayloadEqual(const Result_t *a, const Result_t *b)
{
    if (a->order == NULL && b->order == NULL)
        return 1;
    if (a->order == NULL || b->order == NULL || a->order->data == NULL || b->order->data == NULL)
        return 0;
    return EconomyOrderMatches(a->order->data, b->order->data) != 0;
}

void EconomyResultRegister(void)
{
    ResultClassFuncs_t funcs;
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = EconomyResultInit;
    funcs.compare = EconomyResultPayloadEqual;
    ResultsSetClassFuncs(RESULT_ECONOMY, &funcs);
}

static EconResult_t *_EconPost(const Order_t *order, uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode,
                               uint32_t flags, int16_t systemId, int32_t value, int32_t value2)
{
    Result_t *result = ResultsNew(RESULT_ECONOMY, order);
    if (result == NULL)
        return NULL;
    result->race = (uint16_t)empire;
    if (empire >= 0 && empire < MAX_EMPIRES)
        result->visibleMask = (uint8_t)(1u << empire);
    result->visibleMask |= alsoVisibleTo;
    result->subjectId = systemId;
    ResultsSetDetail(result, (uint32_t)detailCode << RESULT_DETAIL_SHIFT);
    if (flags != 0)
        ResultsSetFlags(result, flags);
    EconResult_t *data = (EconResult_t *)result->data;
    if (data != NULL && result->size >= sizeof(EconResult_t)) {
        data->value = value;
        data->systemId = systemId;
        data->value2 = value2;
    }
    ResultsAdd(result);
    return data;
}

EconResult_t *EconomyPostResult(int32_t empire, int32_t detailCode, uint32_t flags, int16_t systemId, int32_t value,
                                int32_t value2)
{
    return _EconPost(NULL, 0, empire, detailCode, flags, systemId, value, value2);
}

EconResult_t *EconomyPostResultSeenBy(uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode, uint32_t flags,
                                      int16_t systemId, int32_t value, int32_t value2)
{
    return _EconPost(NULL, alsoVisibleTo, empire, detailCode, flags, systemId, value, value2);
}

EconResult_t *EconomyPostOrderResult(const Order_t *order, int32_t empire, int32_t detailCode, uint32_t flags,
                                     int16_t systemId, int32_t value, int32_t value2)
{
    return _EconPost(order, 0, empire, detailCode, flags, systemId, value, value2);
}
