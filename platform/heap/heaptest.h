// For tests only: a machine short of memory. The game itself never calls it.
#pragma once

#include <cstdint>

// Refuse (as out of memory) any single block above maxBytes, so
// tests can play a machine that is short of memory. 0 removes the limit.
void HeapSetBlockLimit(uint64_t maxBytes);
