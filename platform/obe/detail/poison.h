/*
 * Wraps the calls to the address and leak sanitizers and makes them empty functions in other
 * builds, so that callers need no conditional compilation of their own.
 */
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define OBE_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBE_ADDRESS_SANITIZER
#endif
#endif

#ifdef OBE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

/// What the sanitizers must be told about memory that they do not manage.
namespace Obe::detail {

#ifdef OBE_ADDRESS_SANITIZER
constexpr bool kPoisoning = true;
inline void Poison(const void* start, std::size_t size) { __asan_poison_memory_region(start, size); }
inline void Unpoison(const void* start, std::size_t size) { __asan_unpoison_memory_region(start, size); }
// The leak checker does not search mapped memory by itself; without this, heap blocks reached only
// from a segment would be reported as leaks.
inline void AddLeakRoot(const void* start, std::size_t size) { __lsan_register_root_region(start, size); }
// Needs the same start and size as were registered.
inline void RemoveLeakRoot(const void* start, std::size_t size) {
    __lsan_unregister_root_region(start, size);
}
#else
constexpr bool kPoisoning = false;
inline void Poison(const void*, std::size_t) {}
inline void Unpoison(const void*, std::size_t) {}
inline void AddLeakRoot(const void*, std::size_t) {}
inline void RemoveLeakRoot(const void*, std::size_t) {}
#endif

}  // namespace Obe::detail
