#pragma once

#include <cstddef>

/// Memory that one library allocates and another frees. Null only when memory has run out.
void* CoTaskMemAlloc(std::size_t size);

/// Null is allowed.
void CoTaskMemFree(void* memory);
