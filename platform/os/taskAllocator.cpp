/*
 * Asks malloc for at least one byte, since malloc(0) may return null and callers take null for
 * exhausted memory.
 */
#include "platform/os/taskAllocator.h"

#include <algorithm>
#include <cstdlib>

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(std::max<std::size_t>(size, 1)); }

void CoTaskMemFree(void* memory) { std::free(memory); }
