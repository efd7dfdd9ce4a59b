// For tests only: a fixed divisor for the system events' draw. The game
// itself never calls it.
#pragma once

#include <cstdint>

// The divisor of the system events' draw (0: by difficulty).
void IncidentTestSetDivisor(int32_t divisor);
