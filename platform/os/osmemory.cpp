/*
 * Reads memory figures from /proc/meminfo and falls back to the sysinfo call when that does not
 * give both numbers. The query then limits available to total and lays the atomic override over
 * the result, so an override also turns a failed reading into a success.
 */
#include "platform/os/osmemory.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <cstdio>
#include <cstring>

static std::atomic<uint64_t> _osMemoryOverride{0};

// MemTotal and MemAvailable of /proc/meminfo (kB there): 1 when both were read.
static int _osMemoryReadProc(uint64_t *total, uint64_t *available)
{
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr)
        return 0;
    char line[256];
    int have = 0;
    // Bit 1 marks the total and bit 2 the available figure, so reading stops at 3 whichever line
    // comes first.
    while (have != 3 && std::fgets(line, sizeof(line), f) != nullptr) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) {
            *total = (uint64_t)kb * 1024u;
            have |= 1;
        } else if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
            *available = (uint64_t)kb * 1024u;
            have |= 2;
        }
    }
    std::fclose(f);
    return have == 3;
}

static int _osMemoryReadSysinfo(uint64_t *total, uint64_t *available)
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    *total = (uint64_t)info.totalram * unit;
    *available = ((uint64_t)info.freeram + (uint64_t)info.bufferram) * unit;
    return 1;
}

int OsGetMemoryStatus(uint64_t *totalPhysical, uint64_t *availablePhysical)
{
    uint64_t total = 0;
    uint64_t available = 0;
    int ok = _osMemoryReadProc(&total, &available) || _osMemoryReadSysinfo(&total, &available);
    // A partial /proc read may have filled one value, so both are cleared.
    if (!ok)
        total = available = 0;
    if (available > total)
        available = total;
    uint64_t pretended = _osMemoryOverride.load();
    if (pretended != 0) {
        // With 2 GB really available, an override of 16 MB reports 16 MB available, while one of 4
        // GB still reports 2 GB.
        if (!ok || available > pretended)
            available = pretended;
        total = pretended;
        ok = 1;
    }
    if (totalPhysical != nullptr)
        *totalPhysical = total;
    if (availablePhysical != nullptr)
        *availablePhysical = available;
    return ok;
}

void OsMemorySetOverride(uint64_t totalBytes)
{
    _osMemoryOverride.store(totalBytes);
}
