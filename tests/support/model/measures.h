/*
 * Lets tests pass handles straight to the checker and the measures: each overload takes the
 * pointer out of the handle and forwards to the function of the same name for entities, so
 * failures and messages are the same.
 */
#pragma once

#include "qrx/session/handles.h"
#include "tests/support/kernel/checker.h"

// The checker and the measures, for handles.
namespace test {

inline testing::AssertionResult is_sound(const QRxEntityHandle& entity, const Soundness& soundness = {}) {
    // The pointer argument selects the `ENTITY*` overload, so this does not call itself.
    return is_sound(xqrx::GetPointer(entity), soundness);
}

inline testing::AssertionResult is_solid_of(const QRxEntityHandle& entity, double expected,
                                            double relative = 1e-6) {
    return is_solid_of(xqrx::GetPointer(entity), expected, relative);
}

// Takes no accuracy, so the default of 0 applies.
inline double volume(const QRxEntityHandle& entity) { return volume(xqrx::GetPointer(entity)); }
inline double area(const QRxEntityHandle& entity) { return area(xqrx::GetPointer(entity)); }
inline double length(const QRxEntityHandle& entity) { return length(xqrx::GetPointer(entity)); }
inline VEK::box bounds(const QRxEntityHandle& entity) { return bounds(xqrx::GetPointer(entity)); }
inline Counts counts(const QRxEntityHandle& entity) { return counts(xqrx::GetPointer(entity)); }

}  // namespace test
