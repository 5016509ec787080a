/*
 * Supplies the base fixture, axis vectors and printers that geometry tests share. Edges built
 * through the fixture go into the partition inherited from the model test, so they live beside the
 * bodies a test makes. Printing points and vectors as coordinates makes failed comparisons
 * readable.
 */
#pragma once

#include <numbers>

#include "platform/gqge/spline3d.h"
#include "platform/obe/segment.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/kernelGeometry.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {

using std::numbers::pi;
using Point = GqGePoint3d;
using Vector = GqGeVector3d;
using Points = ObeVector<GqGePoint3d>;

inline constexpr Vector kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

/// Curves that the library hands over by plain pointer.
struct OwnedCurves : ObeVector<GqGeCurve3d*> {
    // The list owns its curves, so nothing else may delete a pointer once it is stored here.
    ~OwnedCurves() {
        for (const GqGeCurve3d* curve : *this) delete curve;
    }
    double length() const {
        double sum = 0;
        for (const GqGeCurve3d* curve : *this) sum += curve->length();
        return sum;
    }
};

class GeometryTest : public ModelTest {
protected:
    QRxEDGE Edge(const GqGeCurve3d& curve) const { return qrx::make_edge(&curve, partition); }
    QRxEDGE Edge(const Point& start, const Point& end) const { return Edge(GqGeLineSeg3d(start, end)); }
    static GqGeNurbCurve3d Wave() {
        return GqGeNurbCurve3d(GqGePoint3dArray{{0, 0, 0}, {1, 1, 0}, {2, -1, 1}, {3, 1, 1}, {4, 0, 0}});
    }
    /// z = x y over [0, 2] x [0, 2].
    static GqGeNurbSurface Saddle() {
        // The second parameter runs fastest: (0,0), (0,2), (2,0), (2,2). Only the last corner is
        // raised, to 2 * 2 = 4, which makes the bilinear patch equal x y.
        const Point corners[] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 4}};
        const GqGeKnotVector knots(GqGeDoubleArray{0, 0, 1, 1});
        return {1, 1, GqGe::kOpen, GqGe::kOpen, 2, 2, corners, nullptr, knots, knots};
    }

    ObeSegment* const segment = Obe::TransientSegment(Obe::eUntransacted);
};

}  // namespace test

inline void PrintTo(const GqGePoint3d& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
// Adding the vector to the origin lets the point printer do the work.
inline void PrintTo(const GqGeVector3d& v, std::ostream* out) { PrintTo(GqGePoint3d() + v, out); }
