/*
 * Supplies the outlines, lookups and checks that the loft, sheet and unwrap tests share. The
 * builders return wires through the kernel or through Polyline, the lookups turn kernel entities
 * into handles, and IsSheetOf judges a finished sheet.
 */
#pragma once

#include <numbers>

#include "platform/vek/api/construct.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {

inline constexpr double kPi = std::numbers::pi;
inline const GqGeVector3d kUp{0, 0, 1};

// The handle type picks the kernel type to collect, so the same call lists faces, loops, edges,
// coedges or vertices below an entity.
template <class Handle>
ObeVector<Handle> All(const QRxEntityHandle& entity) {
    ObeVector<Handle> found;
    xqrx::AppendCurrencies(found, VEK::collect<typename Handle::kernel_type>(xqrx::GetPointer(entity)));
    return found;
}

/// The coedges of the edge through `point`.
inline ObeVector<QRxCOEDGE> CoedgesAt(const QRxBODY& body, const GqGePoint3d& point) {
    // An edge gives one coedge for each face that uses it, so at(0) is unambiguous on an open rim
    // but not between two faces.
    ObeVector<QRxCOEDGE> found;
    xqrx::AppendCurrencies(found, xqrx::GetPointer(EdgeAt(body, point))->coedges());
    return found;
}

/// About the z axis.
inline QRxBODY Frame(double x, double y, double z) {
    // Starts at the corner where x and y are positive and runs counter-clockwise seen from above.
    // The first point is repeated to close the wire.
    return Polyline(
        {{x / 2, y / 2, z}, {-x / 2, y / 2, z}, {-x / 2, -y / 2, z}, {x / 2, -y / 2, z}, {x / 2, y / 2, z}});
}

/// A wire from `centre + spoke`, counter-clockwise about `normal`.
inline QRxBODY Arc(const VEK::position& centre, const VEK::unit_vector& normal, const VEK::vector& spoke,
                   double angle) {
    EDGE* edge = nullptr;
    BODY* wire = nullptr;
    // The ratio of 1 makes the ellipse a circle. These are expectations because an assertion
    // cannot return from a function that yields a value.
    EXPECT_TRUE(KAPI_LEGACY::make_ellipse_edge(centre, normal, spoke, 1, 0, angle, edge).ok());
    EXPECT_TRUE(KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, wire).ok());
    return xqrx::MakeCurrency(wire);
}

/// The normal of the face's surface where it comes nearest to `point`.
inline VEK::unit_vector NormalAt(const QRxFACE& face, const VEK::position& point) {
    return VEK::normal_at(xqrx::GetPointer(face), point);
}

// The tolerance is relative, so the expected area must not be zero. The area is compared before
// soundness, and a null body fails before either is measured.
inline testing::AssertionResult IsSheetOf(const QRxBODY& body, double expected, double relative = 1e-6) {
    if (body.IsNULL()) return testing::AssertionFailure() << "no body";
    if (std::abs(area(body) / expected - 1) > relative)
        return testing::AssertionFailure() << "area " << area(body);
    return is_sound(body);
}

}  // namespace test
