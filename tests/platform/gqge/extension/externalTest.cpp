#include <gtest/gtest.h>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/extension/curveData.h"
#include "platform/gqge/extension/equations.h"
#include "platform/gqge/extension/external.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/spline3d.h"
#include "platform/hux/exception.h"
#include "platform/obe/segment.h"
#include "platform/obe/stream.h"
#include "platform/vek/geometry/surface.h"

namespace {

using GqGe::to_gqge;
using Point = GqGePoint3d;

const GqGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

std::vector<std::unique_ptr<GqGeCurve3d>> curves() {
    const GqGePoint3dArray points{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {1, -1, 0}, {0, 0, 0}};
    GqGeNurbCurve3d acrossSeam(points);
    acrossSeam.setInterval({-1, 1});
    std::vector<std::unique_ptr<GqGeCurve3d>> all;
    all.push_back(GqGeLineSeg3d(Point(1, 1, 1), Point(4, 5, 1)).reverseParam().copy());
    all.push_back(GqGeCircArc3d({1, 2, 3}, kY, kX, 2, 3, 5).copy());
    all.push_back(GqGeEllipArc3d({}, kY, kX, 3, 5).copy());
    all.push_back(GqGeNurbCurve3d(points).copy());
    all.push_back(acrossSeam.copy());
    all.push_back(GqGePolyline3d(points).reverseParam().copy());
    all.push_back(GqGeExternalCurve3d(acrossSeam, GqGe::kKernelEntity).copy());
    return all;
}

void expectSame(const GqGeCurve3d& actual, const GqGeCurve3d& expected) {
    EXPECT_EQ(actual.interval(), expected.interval()) << expected.type();
    const double param = expected.interval().eval(0.3);
    EXPECT_EQ(actual.evalPoint(param), expected.evalPoint(param)) << expected.type();
}

TEST(External, CurvesKeepTheirParameterThroughTheKernel) {
    for (const auto& curve : curves()) expectSame(GqGeExternalCurve3d(*GqGe::kernelCurve(*curve)), *curve);
}

TEST(External, SurfacesKeepTheirSenseThroughTheKernel) {
    const std::unique_ptr<GqGeSurface> surfaces[] = {GqGePlane({1, 2, 3}, kY).reverseNormal().copy(),
                                                     GqGeCylinder(3, {1, 2, 3}, kY).reverseNormal().copy(),
                                                     GqGeCone(-0.8, 0.6, {}, 3, kZ, kX).copy(),
                                                     GqGeEllipCone(0.8, 0.6, 5, 3, {}, kZ, kY).copy(),
                                                     GqGeSphere(-2, {1, 2, 3}).copy(),
                                                     GqGeTorus(10, 2, {}, kX).copy()};
    const GqGePoint2d param(0.3, 0.8);
    for (const auto& surface : surfaces) {
        const auto equation = GqGe::kernelSurface(*surface);
        const VEK::position point = GqGe::to_kernel(surface->evalPoint(param));
        EXPECT_TRUE(equation->test_point_tol(point)) << surface->type();
        EXPECT_LT(to_gqge(equation->point_normal(point)).angleTo(surface->normalAt(param)), 1e-7);
        const GqGeExternalSurface external(*equation);
        EXPECT_EQ(external.evalPoint(param), surface->evalPoint(param));
        EXPECT_EQ(external.normalAt(param), surface->normalAt(param));
    }
}

TEST(CurveData, LoadsWhollyIntoTheSegmentAndRefusesAShortRecord) {
    ObeSegment* segment = Obe::TransientSegment(Obe::eUntransacted);
    for (const auto& curve : curves()) {
        ObeStream out;
        SaveGqGeCurve3dObject(curve.get(), out);
        ObeStream in(out.Bytes());
        const std::unique_ptr<GqGeCurve3d> loaded(LoadGqGeCurve3dObject(in, segment));
        EXPECT_EQ(loaded->type(), curve->type());
        expectSame(*loaded, *curve);
        EXPECT_EQ(Obe::SegmentOf(&loaded->native()), segment);
        if (const auto* spline = dynamic_cast<const GqGeSplineEnt3d*>(&loaded->native())) {
            EXPECT_EQ(Obe::SegmentOf(spline->controlPoints().begin()), segment);
        }

        ObeStream cut({out.Bytes().begin(), out.Bytes().end() - 1});
        EXPECT_THROW(LoadGqGeCurve3dObject(cut, segment), HuxException);
    }
}

}  // namespace
