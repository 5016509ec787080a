/*
 * Translates curves and surfaces into the engine's `Geom` objects, and the engine's splines back.
 * A curve is sorted by the kind of its native form: conic arcs become trimmed circles or ellipses,
 * splines become B-splines, and what is left is treated as a straight segment. Poles, weights and
 * knots move between arrays that count from 0 here and from 1 in the engine.
 */
#include "platform/gqge/detail/engine.h"

#include <BSplCLib.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/gqge/arc3d.h"

namespace GqGe::detail {
namespace {

gp_Dir toDirection(const GqGeVector3d& v) { return {v.x, v.y, v.z}; }

/// Distinct knots with their multiplicities, as the engine wants them.
struct EngineKnots {
    // `flat` is a view of the caller's knots, not a copy. The distinct knots are counted first
    // because both arrays must have their size before `Knots` fills them: 0 0 0 1 2 2 2 gives 0 1
    // 2 with multiplicities 3 1 3.
    explicit EngineKnots(const GqGeKnotVector& knots) {
        const TColStd_Array1OfReal flat(knots[0], 1, knots.length());
        const int count = BSplCLib::KnotsLength(flat);
        values.Resize(1, count, false);
        multiplicities.Resize(1, count, false);
        BSplCLib::Knots(flat, values, multiplicities);
    }

    TColStd_Array1OfReal values;
    TColStd_Array1OfInteger multiplicities;
};

Handle(Geom_Curve) toEngineArc(const GqGeConicArc3d& arc) {
    // The engine's major axis is the longer one.
    const bool turned = arc.minorRadius() > arc.majorRadius();
    // A turned frame starts at the minor axis, a quarter turn further on, so the same point has an
    // angle smaller by that much: the end of the minor axis, at 90 degrees on the arc, is at 0 for
    // the engine.
    const double shift = turned ? kFullTurn / 4 : 0.0;
    const gp_Ax2 frame(toEngine(arc.center()), toDirection(arc.normal()),
                       toDirection(turned ? arc.minorAxis() : arc.majorAxis()));
    const double longer = std::max(arc.majorRadius(), arc.minorRadius());
    const double shorter = std::min(arc.majorRadius(), arc.minorRadius());
    Handle(Geom_Curve) conic;
    if (longer == shorter) {
        conic = new Geom_Circle(frame, longer);
    } else {
        conic = new Geom_Ellipse(frame, longer, shorter);
    }
    return new Geom_TrimmedCurve(conic, arc.startAng() - shift, arc.endAng() - shift);
}

}  // namespace

Handle(Geom_Curve) toEngine(const GqGeCurve3d& curve) {
    const GqGeCurve3d& native = curve.native();
    if (native.isKindOf(kConicArc3d)) return toEngineArc(static_cast<const GqGeConicArc3d&>(native));
    if (native.isKindOf(kSplineEnt3d)) return toEngineSpline(static_cast<const GqGeSplineEnt3d&>(native));
    // The segment's parameter is the distance from its start point, whatever the parameter of the
    // line was.
    return GC_MakeSegment(toEngine(native.startPoint()), toEngine(native.endPoint())).Value().get();
}

Handle(Geom_BSplineCurve) toEngineSpline(const GqGeSplineEnt3d& spline) {
    TColgp_Array1OfPnt poles(1, spline.numControlPoints());
    TColStd_Array1OfReal weights(1, spline.numControlPoints());
    for (int i = 0; i < spline.numControlPoints(); ++i) {
        poles(i + 1) = toEngine(spline.controlPointAt(i));
        weights(i + 1) = spline.weightAt(i);
    }
    const EngineKnots knots(spline.knots());
    const Handle(Geom_BSplineCurve) curve =
        new Geom_BSplineCurve(poles, weights, knots.values, knots.multiplicities, spline.degree());
    // An interval that leaves the knots, such as 3 to 5 on knots from 0 to 4, crosses the seam.
    // The curve is first clamped to its full range and then made periodic, so that the last
    // `Segment` can cut across the seam.
    if (!spline.knotInterval().contains(spline.interval())) {
        curve->Segment(curve->FirstParameter(), curve->LastParameter());
        curve->SetPeriodic();
    }
    curve->Segment(spline.startParam(), spline.endParam());
    return curve;
}

Handle(Geom_BSplineSurface) toEngine(const GqGeNurbSurface& surface) {
    const int rows = surface.numControlPointsInU();
    const int columns = surface.numControlPointsInV();
    TColgp_Array2OfPnt poles(1, rows, 1, columns);
    TColStd_Array2OfReal weights(1, rows, 1, columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            poles(i + 1, j + 1) = toEngine(surface.controlPointAt(i, j));
            weights(i + 1, j + 1) = surface.weightAt(i, j);
        }
    }
    const EngineKnots u(surface.uKnots());
    const EngineKnots v(surface.vKnots());
    return new Geom_BSplineSurface(poles, weights, u.values, v.values, u.multiplicities, v.multiplicities,
                                   surface.degreeInU(), surface.degreeInV());
}

GqGeNurbCurve3d fromEngine(const Handle(Geom_BSplineCurve) & spline) {
    // `Segment` changes a curve in place, hence the copy. A periodic curve stores no repeated
    // poles; cutting it to one full period yields clamped knots and the complete row of poles.
    const auto clamped = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
    if (spline->IsPeriodic()) clamped->Segment(spline->FirstParameter(), spline->LastParameter());
    GqGePoint3dArray points;
    GqGeDoubleArray weights;
    for (int i = 1; i <= clamped->NbPoles(); ++i) {
        points.append(fromEngine(clamped->Pole(i)));
        // For a spline that is not rational the array stays empty, which stands for no weights.
        if (clamped->IsRational()) weights.append(clamped->Weight(i));
    }
    const TColStd_Array1OfReal& knots = clamped->KnotSequence();
    return {clamped->Degree(), GqGeKnotVector(knots.Length(), &knots.First()), points, weights,
            spline->IsPeriodic()};
}

}  // namespace GqGe::detail
