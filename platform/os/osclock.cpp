/*
 * Serves the millisecond counter from the steady clock or from a stored manual value, chosen by a
 * flag on each read. Flag and value are separate atomics, so no lock is taken. Real sleeping and
 * calendar time bypass both.
 */
#include "platform/os/osclock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

static std::atomic<int> _osClockManual{0};
static std::atomic<uint32_t> _osClockManualMs{0};

static uint32_t _osClockRealMs(void)
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Keeps the low 32 bits, so 4294967296 ms reads as 0.
    return (uint32_t)(uint64_t)ms;
}

uint32_t OsClockMs(void)
{
    if (_osClockManual.load())
        return _osClockManualMs.load();
    return _osClockRealMs();
}

void OsSleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t OsTimeSeconds(void)
{
    return (int64_t)std::time(nullptr);
}

void OsClockSetManual(int on)
{
    if (on) {
        if (!_osClockManual.load()) {
            // The value is stored before the flag, so a reader that sees the new flag also sees
            // the fresh start value.
            _osClockManualMs.store(_osClockRealMs());
            _osClockManual.store(1);
        }
    } else {
        _osClockManual.store(0);
    }
}

int OsClockIsManual(void)
{
    return _osClockManual.load();
}

void OsClockAdvance(uint32_t ms)
{
    _osClockManualMs.fetch_add(ms);
}

void OsClockSet(uint32_t ms)
{
    _osClockManualMs.store(ms);
}
