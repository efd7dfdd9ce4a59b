// Energy allocation: how many of each structure kind of a star system that
// needs energy receive it, set by energy orders (ORDER_ENERGY, payload
// EnergyOrder_t) that the turn step EnergyProcessTurn applies, the power
// state that the projection reads meanwhile, and the switching off of
// structures when a system's energy runs short.
//
// An energy order comes from this machine, other machines and saved games
// alike, so the turn step checks it: an order naming no system of the
// galaxy, a system of another owner, or a negative count is killed with a
// line on the standard error (the same on every machine) and applied
// nowhere. One for a structure the system does not have only clears the
// system's energyPending.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/turn/orders.h"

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
static_assert(offsetof(EnergyOrder_t, systemId) == 0);
static_assert(offsetof(EnergyOrder_t, structureId) == 2);
static_assert(offsetof(EnergyOrder_t, powered) == 4);

// Kills the owner's pending energy order for the system and structure, then
// issues one that powers n of them.
void EnergySetPowered(int16_t systemId, int32_t structureId, int32_t n);
// The power state of a structure of the system: a pending energy order of
// the owner for it (out = its payload; ENERGY_STATE_ORDER_ON / _OFF), else
// ENERGY_STATE_NO_STRUCTURE without such a structure, else out = {system,
// structure, powered count (the whole count for a native system with
// inhabitants)} and ENERGY_STATE_POWERED / _UNPOWERED.
int32_t EnergyPowerState(int16_t systemId, int32_t structureId, EnergyOrder_t *out);
// The energy payload routines of the order list: a fresh payload names any
// system (-1) and any structure (0x7FFF); a template matches any order when
// its system is -1, else an order of its system and structure; two orders
// differ when the other is not an energy order or names another system or
// structure (a template of system -1 differs from no energy order).
void EnergyOrderInit(void *payload);
int32_t EnergyOrderMatches(const void *templatePayload, const void *payload);
int32_t EnergyOrderDiffers(const Order_t *templateOrder, const Order_t *order);
// The turn step: every energy order in list order powers min(its count, the
// structures there) of its structure and clears the system's energyPending;
// then every energy order is killed.
void EnergyProcessTurn(void);
// When the system's powered structures need more energy than its actual
// output: structures are switched off, ordinary ones first, then scanners,
// benefit type 37, orbital and ground defences, benefit type 31 and
// shipyards last, and an economy result (detail 74) tells the owner.
void EnergyShortage(int16_t systemId);
