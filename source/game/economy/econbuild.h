// Builds, buying and the choice of the next build: economy phase 2 adds a
// system's actual industry to its current build, pays an owner's buy order
// in credits, finishes structures, ships, upgrades and unrest measures, and
// makes room for the next build.
//
// Entry point of later work, doing nothing yet: the computer players' build
// choice (through gameai.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/economy/economy.h"
#include "source/game/economy/econresult.h"
#include "source/universe/solarsys.h"


// Phase 2 for a build order (typeId 0) and an upgrade order (typeId 2).
void EconomyProcessBuild(const Order_t *order);
void EconomyProcessUpgrade(const Order_t *order);
// Credits that finish the build now: what is left, 1 when 0 or 1 is left.
int32_t SolarGetBuyCost(int16_t systemId, const Build_t *build);
// The buy cost, 0 when below the system's projected industry.
int32_t SolarGetBuyCostBeyondOutput(int16_t systemId, const Build_t *build);
// A finished ship of the class at the system, launched in a new task force
// of its own in the system's sector: its id, -1 when none is made.
int32_t SolarBuildShip(int16_t systemId, int32_t shipClass);
// currentBuild all zero.
void SolarClearCurrentBuild(int16_t systemId);
// The build described by an economy order payload.
void EconomyBuildFromOrder(Build_t *build, const EconOrder_t *payload);
// The points put into an upgrade: progress with the high 16 bits kept in
// the ship-class word.
int32_t EconomyUpgradeProgress(const Build_t *build);
// Systems whose next build is chosen at the end of phase 2.
void EconomyMarkSystemForBuild(int16_t systemId);
void EconomyChooseMarkedBuilds(void);
// After a finished build: the next one (the queue's next item, or a choice).
void EconomyNextBuild(int16_t systemId);
