#pragma once

#include <numbers>

#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/conversions.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {

inline constexpr double kPi = std::numbers::pi;

/// 10 x 20 x 30, with a bore of radius 3 along z at (5, 10).
QRxBODY DrilledBlock();
/// 10 x 10 x 5, without the quarter beyond (5, 5).
QRxBODY Ell();
/// 5 high, on straights from x = 0 to 10 at y = -3 and 3 and two half circles.
QRxBODY StadiumPrism();
/// A solid scaled about the origin, so that its curved faces are splines.
QRxBODY Stretched(const QRxBODY& body, double x, double y, double z);
/// Gives the body a pending translation.
QRxBODY Displaced(const QRxBODY& body, const GqGeVector3d& offset);
QRxEDGE Segment(const GqGePoint3d& start, const GqGePoint3d& end);

template <class Value>
testing::AssertionResult Near(const Value& actual, const std::type_identity_t<Value>& expected,
                              double tolerance = 1e-6) {
    return testing::AssertionResult((actual - expected).length() <= tolerance)
           << '(' << actual.x << ", " << actual.y << ", " << actual.z << ')';
}

}  // namespace test
