// The economy's results: every outcome the economy reports is a result of
// class RESULT_ECONOMY with a 16-byte EconResult_t payload, registered with
// the result list (EconomyRegisterOrderTypes, economy.h).
//
// Built so far: the payload with its fresh form, the template comparison
// and the helper that posts a result. The texts and event reports come later.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/turn/results.h"

// Detail codes (detail = code << RESULT_DETAIL_SHIFT) of the results posted here.
#define ECON_RESULT_ENERGY_NEGATIVE 13
#define ECON_RESULT_ENERGY_SHORTAGE 74
#define ECON_RESULT_FLAG_SHORTAGE 0x80000000u

#define ECON_RESULT_NO_VALUE (-2)
#define ECON_RESULT_NO_SYSTEM (-1)

#pragma pack(push, 4)
// The payload of an economy result; saved with the result.
typedef struct EconResult_t {
    int32_t kind;        // morale event of detail 62; otherwise what the maker sets
    int32_t value;       // ECON_RESULT_NO_VALUE fresh
    int16_t systemId;    // ECON_RESULT_NO_SYSTEM fresh
    uint8_t pad10[2];
    int32_t value2;
} EconResult_t;
#pragma pack(pop)
static_assert(sizeof(EconResult_t) == RESULT_ECONOMY_SIZE, "EconResult_t is 16 bytes");
static_assert(offsetof(EconResult_t, value) == 4);
static_assert(offsetof(EconResult_t, systemId) == 8);
static_assert(offsetof(EconResult_t, value2) == 12);

// A fresh payload: kind 0, value -2, system -1, value2 0.
void EconomyResultInit(void *payload);
// The class's template comparison: 1 when neither result has an order, or
// both have and the template's order payload matches the other's
// (EconomyOrderMatches), else 0.
int32_t EconomyResultPayloadEqual(const Result_t *a, const Result_t *b);
// Registers the class's routines with the result list.
void EconomyResultRegister(void);
// Posts an economy result for the empire (visible to it alone) about the
// system, with the detail code, flags and payload words; returns its payload
// (in the list), NULL when none could be made.
EconResult_t *EconomyPostResult(int32_t empire, int32_t detailCode, uint32_t flags, int16_t systemId, int32_t value,
                                int32_t value2);
// The same, visible to the empires of the mask as well.
EconResult_t *EconomyPostResultSeenBy(uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode, uint32_t flags,
                                      int16_t systemId, int32_t value, int32_t value2);
// The same, with a copy of the order that caused it attached.
EconResult_t *EconomyPostOrderResult(const Order_t *order, int32_t empire, int32_t detailCode, uint32_t flags,
                                     int16_t systemId, int32_t value, int32_t value2);
