// Population and morale of a star system, turn by turn: the morale drift
// with its celebrations and riots, a rebellion of the system's own people,
// growth and starvation, and the trade routes its population allows; the
// change of owner of a system (conquest, diplomacy, rebellion) and the loss
// of its whole population.
//
// Main thread only.
#pragma once

#include <cstdint>

// Mode 1: the turn's morale of the system (mode 0 copies mode 1's).
void SolarUpdateMorale(int16_t systemId, int32_t mode);
// The morale events of a system with effective morale h.
void SolarCelebrate(int16_t systemId, int32_t h);
void SolarRiot(int16_t systemId, int32_t h);
// The system leaves its empire: its own people rule themselves, another
// living empire's people join that empire, a minor race takes its system
// back.
void SolarDeclareIndependence(int16_t systemId);
// Hands the system to an empire (0-4), a minor race or nobody (any other
// id): what the new owner may not build goes, the old owner loses it with
// its orders, the new owner takes it with a fresh build and labour.
void SolarChangeOwner(int16_t systemId, int32_t newOwner);
// Nobody lives in the system any more: it has no owner, no structures and no
// output; a minor race living there is gone.
void SolarDepopulate(int16_t systemId);
// Depopulated, and its planets are gone too.
void SolarWipeOut(int16_t systemId);
// Growth or starvation (mode 1; mode 0 only copies food into foodSurplus).
void SolarGrow(int16_t systemId, int32_t mode);
// New unassigned trade routes up to what the population allows (mode 1).
void SolarFitTradeRoutes(int16_t systemId, int32_t mode);
// The number of outgoing routes the system may have.
int32_t SolarTradeRouteAllowance(int16_t systemId);
