// Labour allocation: how each star system's population is spread over
// industry, energy, food, research and intelligence (in units of 10 per
// structure job), set by labour orders (ORDER_LABOR, payload LaborOrder_t,
// declared with the system record in source/universe/solarsys.h) that the
// turn step LaborProcessTurn applies; until then a pending order already
// counts in the projection. After population changes the allocation is
// refitted.
//
// A labour order comes from this machine's screens and computer players,
// from other machines and from saved games alike, so the turn step checks
// what it applies: an order naming no system of the galaxy, a system of
// another owner, or a negative assignment is killed with a line on the
// standard error (the same on every machine) and applied nowhere.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/orders.h"
#include "source/universe/solarsys.h"

#define LABOR_ANY_SYSTEM (-1)
#define LABOR_UNIT 10   // population per structure job

// Issues a labour order of the system's owner holding record (its system id
// set to the system), after killing that owner's pending labour order for
// the system. 1.
int32_t SolarSetLabor(int16_t systemId, const LaborOrder_t *record);
// 1 and the pending order's record while the system's laborPending is set
// (the assertion "query != NULL" when no such order exists); otherwise 0 and
// a copy of the system's labor.
int32_t SolarGetLabor(int16_t systemId, LaborOrder_t *out);
// The empire's first pending labour order for the system (in the list), or
// NULL. Read in place, so a lookup uses up no order number.
const LaborOrder_t *LaborFindPending(int32_t empire, int16_t systemId);
// The sum of the five assignments of the owner's pending labour order for
// the system, else of the system's labor.
int32_t LaborTotalAssigned(int16_t systemId);
// Per category min(10 x the structures of that category, population), with
// the system id.
void LaborCapacities(int16_t systemId, LaborOrder_t *out);
// Copies the 24 bytes into the order's payload (asserts "order->typeId ==
// ORDER_LABOR"); sets the payload's system.
void LaborSetOrderData(Order_t *order, const LaborOrder_t *record);
void LaborOrderSetSystem(Order_t *order, int16_t systemId);
// The labour payload routines of the order list: a fresh payload names any
// system (-1); a template matches an order of its system, or any with -1;
// two orders differ when the other is not a labour order or names another
// system (a template of -1 differs from no labour order).
void LaborOrderInit(void *payload);
int32_t LaborOrderMatches(const void *templatePayload, const void *payload);
int32_t LaborOrderDiffers(const Order_t *templateOrder, const Order_t *order);

// The turn step: every labour order in list order replaces its system's
// labor whole (laborPending cleared); then every labour order is killed.
void LaborProcessTurn(void);
// After a population change outside the growth step: the allocation is fitted
// to the population (a shortfall is taken from research, intelligence,
// energy, industry, food; 10 or more free is handed out to food, industry,
// energy, intelligence, research within their capacities).
void SolarFitLaborToPopulation(int16_t systemId);
// At the end of the second economy phase, for the systems of human-played
// empires: the capacities first (SolarCountLaborCapacity), then a shortfall
// taken from research, intelligence, industry, energy, food, or the turn's
// growth placed as workers.
void SolarFitLaborAfterGrowth(int16_t systemId);
// For each category, the first structure entry of that category (table
// order) limits the assignment of record to 10 x its count. 1 when it
// lowered any assignment.
int32_t SolarCountLaborCapacity(int16_t systemId, LaborOrder_t *record);
