// Energy allocation: which of a star system's structures are powered, set by
// energy orders, and the turn step that applies them.
//
// Built so far: the order payload and the power state of a structure
// (pending order or the system's own count). The turn step applies nothing
// yet.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define ENERGY_ANY_SYSTEM (-1)
#define ENERGY_ANY_STRUCTURE 0x7FFF

// EnergyPowerState results.
#define ENERGY_STATE_POWERED 0        // no pending order, some powered
#define ENERGY_STATE_UNPOWERED 1      // no pending order, none powered
#define ENERGY_STATE_ORDER_ON 2       // a pending order powers some
#define ENERGY_STATE_ORDER_OFF 3      // a pending order powers none
#define ENERGY_STATE_NO_STRUCTURE 4   // the system has no such structure

#pragma pack(push, 4)
// The payload of an energy order.
typedef struct EnergyOrder_t {
    int16_t systemId;     // ENERGY_ANY_SYSTEM in a template
    int16_t structureId;  // ENERGY_ANY_STRUCTURE in a template
    int32_t powered;      // how many structures of that kind receive energy
} EnergyOrder_t;
#pragma pack(pop)
static_assert(sizeof(EnergyOrder_t) == 8, "EnergyOrder_t is 8 bytes");
static_assert(offsetof(EnergyOrder_t, structureId) == 2);
static_assert(offsetof(EnergyOrder_t, powered) == 4);

// The power state of a structure of the system: a pending energy order of
// the owner for it (out = its payload; ENERGY_STATE_ORDER_ON / _OFF), else
// ENERGY_STATE_NO_STRUCTURE without such a structure, else out = {system,
// structure, powered count (the whole count for a native system with
// inhabitants)} and ENERGY_STATE_POWERED / _UNPOWERED.
int32_t EnergyPowerState(int16_t systemId, int32_t structureId, EnergyOrder_t *out);
// The turn step: applies the pending energy orders.
void EnergyProcessTurn(void);
