// The program's clocks: a wrapping millisecond counter, sleeping, and the
// calendar time in seconds.
//
// OsClockMs is the millisecond counter every timer and animation reads: 32-bit
// milliseconds since an arbitrary start, wrapping about every 49.7 days, so a
// difference of two readings is taken as unsigned. Underneath runs the
// monotonic clock, which never jumps with the wall clock.
//
// Tests drive time exactly through the manual mode: while it is on, the
// counter moves only through OsClockAdvance and OsClockSet. Every function
// here may be called from any thread.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t OsClockMs(void);

// Sleeps the calling thread for at least ms real milliseconds (also while the
// clock is manual: sleeping never moves the manual counter).
void OsSleepMs(uint32_t ms);

// Seconds since 1970-01-01 00:00:00 UTC (wall clock).
int64_t OsTimeSeconds(void);

// Manual mode on (non-zero) or off (0). Switching on starts the manual counter
// at the current reading, so the counter does not jump; switching off returns
// to the real counter, which may differ from the last manual value.
void OsClockSetManual(int on);
int OsClockIsManual(void);
// Moves the manual counter forward by ms (wrapping), or sets it to ms. Both
// change the manual value whether or not the manual mode is on.
void OsClockAdvance(uint32_t ms);
void OsClockSet(uint32_t ms);
