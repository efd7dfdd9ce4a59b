// The economy's turn: the projection of an empire (mode 0), recomputed for
// the screens and after each turn, and the steps of the two economy phases
// of the turn (mode 1), with the tallies, upkeep, credits, shipyard slots and
// credit transfers they fill. The phases themselves are declared in
// economy.h (EconomyUpdateProjection, EconomyResolvePhase1 and 2).
//
// Entry points of later work, doing nothing yet: the treaty payments of the
// projection, plunder from raids (EconomyApplyPlunder only clears
// extraCost). The builds are in econbuild.h, morale and growth in
// population.h.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/orders.h"

// Why a turn step refuses the economy order (NULL: it may be applied):
// its payload, its kind, its system (in the galaxy and the issuer's), the
// structures, ship class or build type it names, a scrap count of 1 up to
// the count present, a transfer above 0 to a race 0-34, a trade route of the
// issuer's own empire.
const char *EconomyEconOrderRefusal(const Order_t *order);

// Morale of the empire's systems and its average level in the tally's
// reportValue (mode 0 copies each system's actual morale).
void EconomyUpdateMorale(int32_t empire, int32_t mode);
// Energy output, demand and balance of the empire's systems.
void EconomyUpdateEnergy(int32_t empire, int32_t mode);
// The tally's shipyard slots and ship builds; the first shipyardSlots
// systems of the province list are granted a slot.
void EconomyGrantShipyardSlots(int32_t empire, int32_t mode);
// Upkeep of the empire's ships and starbases: their classes' upkeep values.
int32_t EconomyShipUpkeep(int32_t empire);
// trunc(factor x population), the factor 0.85, 0.775, 0.75, 0.825, 0.8 as
// 32-bit floats for empires 0 to 4.
int32_t EconomyFreeUpkeep(int32_t empire, int32_t population);
// Maintenance and ship upkeep into the tally's upkeep; in mode 1 the
// treasury pays it and the credits attacks take.
void EconomyChargeUpkeep(int32_t empire, int32_t mode);
// The systems' credits into the tally's income; in mode 1 into the treasury.
void EconomyCollectCredits(int32_t empire, int32_t mode);
// The projected treasury falls by the buy cost of each pending buy order.
void EconomyProjectBuy(int32_t empire);
void EconomyProjectTreatyPayments(int32_t empire);
// Phase 2's first step: mode 1 of every system and empire cleared.
void EconomyResetActual(void);
void EconomyApplyPlunder(void);
void EconomyTransferCredits(const Order_t *order);
