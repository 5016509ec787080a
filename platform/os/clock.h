#pragma once

#include <cstdint>

/// A count that never falls, from an arbitrary start.
std::int64_t QueryPerformanceCounter();

/// Counts in a second.
std::int64_t QueryPerformanceFrequency();
