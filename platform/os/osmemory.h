// Physical memory status.
//
// The game asks how much physical memory the machine has (it picks a
// low-memory mode at 16 MB or less). Tests pretend a small machine through
// the override.
#pragma once

#include <cstdint>

// Total and currently available physical memory in bytes (either pointer may
// be NULL): 1 on success, 0 when the system does not tell (both set to 0).
// With an override, the total is the override and the available memory is
// the real one limited to the override (the override itself when the system
// does not tell; the result is then 1).
int OsGetMemoryStatus(uint64_t *totalPhysical, uint64_t *availablePhysical);

// Pretends a machine of totalBytes of physical memory; 0 removes the override.
void OsMemorySetOverride(uint64_t totalBytes);
