/*
 * Supplies the checks and handle conversions that the body tests share, bridging the QRx handles
 * they hold and the engine entities that the measures take.
 */
#pragma once

#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/session/handleLists.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

inline constexpr double kPi = std::numbers::pi;

/// Sound, and `measure` gives `expected`.
inline testing::AssertionResult Measures(const QRxENTITY& entity, double (*measure)(const ENTITY*),
                                         double expected) {
    if (testing::AssertionResult sound = is_sound(GetPointer(entity)); !sound) return sound;
    const double found = measure(GetPointer(entity));
    // The tolerance is relative above 1 and absolute below: an expected 1000 may be off by 1e-3,
    // an expected 0.5 by 1e-6.
    if (std::abs(found - expected) <= 1e-6 * std::max(1.0, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "it measures " << found << " and not " << expected;
}

inline testing::AssertionResult HasArea(const QRxENTITY& entity, double expected) {
    return Measures(entity, area, expected);
}

inline testing::AssertionResult HasLength(const QRxENTITY& entity, double expected) {
    return Measures(entity, length, expected);
}

inline ObeVector<QRxFACE> FacesOf(const QRxENTITY& entity) {
    ObeVector<QRxFACE> faces;
    xqrx::AppendCurrencies(faces, VEK::faces_of(GetPointer(entity)));
    return faces;
}

inline ObeVector<QRxEDGE> EdgesOf(const QRxENTITY& entity) {
    ObeVector<QRxEDGE> edges;
    xqrx::AppendCurrencies(edges, VEK::edges_of(GetPointer(entity)));
    return edges;
}

// Moves the body in place and returns the same handle, so a caller's own handle sees the move as
// well. Pass a copy where the original is still needed.
inline QRxBODY Moved(const QRxBODY& body, const GqGeMatrix3d& matrix) {
    EXPECT_OK(qrx::transform_body(matrix, body));
    return body;
}

// The first body takes in the others and is returned, so the list must not be empty.
inline QRxBODY Combined(const ObeVector<QRxBODY>& bodies) {
    EXPECT_OK(qrx::combine_bodies(bodies));
    return bodies.front();
}

}  // namespace test
