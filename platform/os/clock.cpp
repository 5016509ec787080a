/*
 * Both functions use the same steady clock, so a count difference divided by the frequency gives
 * seconds.
 */
#include "platform/os/clock.h"

#include <chrono>

using Clock = std::chrono::steady_clock;

std::int64_t QueryPerformanceCounter() { return Clock::now().time_since_epoch().count(); }

std::int64_t QueryPerformanceFrequency() { return Clock::period::den / Clock::period::num; }
