// The energy rules of a combat turn, once per turn after the weapons phase:
// shields that are still up regain their recharge, and the shot clocks and
// launcher reloads run down by one.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Shields above 0 regain shieldRecharge, at most shieldMax; shields shot
// down to 0 stay down for the rest of the battle.
void TcEnergyRechargeShields(TcHull_t *hull);
// The energy rules for one entity: ships, starbases and monsters recharge
// their shields, their beams' elapsed and their launcher's reload drop by
// one; missiles take nothing. Any other type is an assertion ("energy").
void TcEnergyStep(TcEntity_t *entity);
