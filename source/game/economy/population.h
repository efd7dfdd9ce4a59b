// Population and morale of a star system, turn by turn: the morale drift
// with its celebrations and riots, a rebellion of the system's own people,
// growth and starvation, and the trade routes its population allows.
//
// Not built yet: the change of owner of a system (conquest, diplomacy, a
// rebellion of another empire's people or of a minor race) and the
// depopulation of a system; a system that loses its whole population keeps
// its record as it stands.
//
// Main thread only.
#pragma once

#include <cstdint>

// Mode 1: the turn's morale of the system (mode 0 copies mode 1's).
void SolarUpdateMorale(int16_t systemId, int32_t mode);
// The morale events of a system with effective morale h.
void SolarCelebrate(int16_t systemId, int32_t h);
void SolarRiot(int16_t systemId, int32_t h);
// The system's own people leave their empire.
void SolarDeclareIndependence(int16_t systemId);
// Growth or starvation (mode 1; mode 0 only copies food into foodSurplus).
void SolarGrow(int16_t systemId, int32_t mode);
// New unassigned trade routes up to what the population allows (mode 1).
void SolarFitTradeRoutes(int16_t systemId, int32_t mode);
// The number of outgoing routes the system may have.
int32_t SolarTradeRouteAllowance(int16_t systemId);
