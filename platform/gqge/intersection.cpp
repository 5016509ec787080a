/*
 * Finds the isolated points where two curves, or a curve and a surface, meet. Two lines are solved
 * directly, other pairs of curves and spline surfaces go to the modelling engine, and the
 * remaining surfaces are solved through the roots of their implicit form. Lines are first cut to
 * the part near the other operand, since they may be unbounded. Each path yields parameters on the
 * first curve, which setPoints sorts and turns into distinct points.
 */
#include "platform/gqge/intersection.h"

#include <cmath>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GeomAPI_IntCS.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeEdge.hxx>

#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/detail/engine.h"
#include "platform/gqge/detail/numerics.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"

using namespace GqGe::detail;

namespace {

/// How far an unbounded line is followed towards an unbounded surface.
constexpr double kReach = 1e6;
/// An implicit form along one step of a curve may have a few extremes; this many parts separate them.
constexpr int kPartsPerStep = 16;
// An upper limit only: the loop ends sooner once a step brings the curves no closer.
constexpr int kPolishSteps = 8;

/// The part of a line that is within `radius` of `centre` along the line; any other curve whole.
std::unique_ptr<GqGeCurve3d> partNear(const GqGeCurve3d& curve, const GqGePoint3d& centre, double radius) {
    std::unique_ptr<GqGeCurve3d> part = curve.native().copy();
    if (part->isKindOf(GqGe::kLinearEnt3d)) {
        const double middle = part->paramOf(centre);
        // A segment over 0..10 with its middle at 4 and a radius of 3 keeps 1..7. Since paramOf
        // already clamps to the interval, the part always contains `middle` and never runs
        // backwards.
        part->setInterval({curve.interval().clamp(middle - radius), curve.interval().clamp(middle + radius)});
    }
    return part;
}

std::unique_ptr<GqGeCurve3d> partNear(const GqGeCurve3d& curve, const BBox& box) {
    // The whole diagonal is twice what the box needs from its centre. The added 1.0 gives the part
    // some length even if the box is a single point.
    return partNear(curve, box.centre(), box.maximum.distanceTo(box.minimum) + 1.0);
}

/// The engine finds a crossing only to its tolerance; Newton steps on the two tangent lines finish it.
double polished(const GqGeCurve3d& first, const GqGeCurve3d& second, double param) {
    for (int step = 0; step < kPolishSteps; ++step) {
        const GqGeCurvePoint a = first.evaluate(param);
        const GqGeCurvePoint b = second.evaluate(second.paramOf(a.point));
        // Only the part of the first tangent that is square to the second closes the gap. With
        // tangents (1, 0) and (1, 1)/√2, a at the origin and b at (1, -1), `across` is (0.5, -0.5)
        // and the step is 1 / 0.5 = 2, exactly where the lines meet.
        const GqGeVector3d across = a.first.orthoProject(b.first);
        // Parallel tangents, as at a touch, give no step, and the division below would be by zero.
        if (across.isZeroLength()) break;
        const double next =
            first.interval().clamp(param + (b.point - a.point).dotProduct(across) / across.lengthSqrd());
        // A step counts only if it lessens the distance, so the result is never worse than the
        // engine's.
        if (second.distanceTo(first.evalPoint(next)) >= a.point.distanceTo(b.point)) break;
        param = next;
    }
    return param;
}

std::vector<double> crossings(const GqGeCurve3d& first, const GqGeCurve3d& second, const GqGeTol& tol) {
    if (first.isDegenerate() || second.isDegenerate()) return {};
    const Handle(Geom_Curve) curve = toEngine(first);
    IntTools_EdgeEdge intersector(BRepBuilderAPI_MakeEdge(curve), BRepBuilderAPI_MakeEdge(toEngine(second)));
    intersector.SetFuzzyValue(tol.equalPoint());
    intersector.Perform();
    std::vector<double> params;
    for (const IntTools_CommonPrt& common : intersector.CommonParts()) {
        // Common parts of another type are shared stretches, which give no point.
        if (common.Type() != TopAbs_VERTEX) continue;
        // The point is carried over rather than the engine's parameter, so the two
        // parametrisations need not agree.
        params.push_back(
            polished(first, second, first.paramOf(fromEngine(curve->Value(common.VertexParameter1())))));
    }
    return params;
}

double implicitValue(const GqGeSurface& surface, const GqGePoint3d& point, GqGeVector3d& gradient) {
    if (!surface.isKindOf(GqGe::kPlanarEnt)) {
        // Every surface that is not planar is taken for an axial one here, so splines must be
        // handled before this is reached.
        return static_cast<const GqGeAxialSurface&>(surface).implicitValue(point, gradient);
    }
    const auto& plane = static_cast<const GqGePlanarEnt&>(surface);
    gradient = plane.normal();
    return plane.signedDistanceTo(point);
}

/// The roots of the surface's implicit form along the curve. Between its extremes the form is monotonic, so
/// that an extreme on the surface is a touch and excludes a crossing on either side of it.
std::vector<double> analyticCrossings(const GqGeCurve3d& curve, const GqGeSurface& surface,
                                      const GqGeTol& tol) {
    // Shared by the lambdas below: each call of implicitValue overwrites it, so it must be read
    // straight after the call for the same point.
    GqGeVector3d gradient;
    const auto value = [&](double param) { return implicitValue(surface, curve.evalPoint(param), gradient); };
    const auto slope = [&](double param) {
        const GqGeCurvePoint at = curve.evaluate(param);
        implicitValue(surface, at.point, gradient);
        return gradient.dotProduct(at.first);
    };
    const auto touches = [&](double param) {
        // To first order, the residual divided by the gradient's length is the distance to the
        // surface: 0.002 with a gradient of length 20 is about 0.0001 away. The residual is
        // computed first because that call also sets the gradient.
        const double residual = std::abs(value(param));
        return residual <= tol.equalPoint() * gradient.length() || surface.isOn(curve.evalPoint(param), tol);
    };

    const std::vector<double> steps =
        curve.subdivide(curve.interval().lowerBound(), curve.interval().upperBound());
    // The stops are both ends of the curve and the extremes between them, in rising order. The
    // loop below relies on that to treat neighbours as the ends of a monotonic part.
    std::vector<double> stops{steps.front()};
    for (std::size_t i = 1; i < steps.size(); ++i) {
        for (const double extreme : signChanges(slope, evenSteps(steps[i - 1], steps[i], kPartsPerStep))) {
            stops.push_back(extreme);
        }
    }
    stops.push_back(steps.back());

    std::vector<double> params;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const bool touchesBefore = i > 0 && touches(stops[i - 1]);
        const bool touchesAfter = i + 1 < stops.size() && touches(stops[i + 1]);
        const auto isApart = [&](std::size_t other) {
            return !curve.evalPoint(stops[i]).isEqualTo(curve.evalPoint(stops[other]), tol);
        };
        if (touches(stops[i])) {
            // Two neighbouring stops on the surface at different points mean that the curve runs
            // along it between them, so neither is isolated. If they coincide, as the ends of a
            // closed curve do, the point is kept.
            const bool inStretch = (touchesBefore && isApart(i - 1)) || (touchesAfter && isApart(i + 1));
            if (!inStretch) params.push_back(stops[i]);
        } else if (i > 0 && !touchesBefore && value(stops[i - 1]) * value(stops[i]) < 0.0) {
            // Reached only if neither stop touches and the signs differ, such as -3 and 2, so that
            // the monotonic part holds exactly one root.
            params.push_back(rootBetween(value, stops[i - 1], stops[i]));
        }
    }
    // A closed curve that lies in the surface may have only its two coinciding ends as stops, and
    // these would pass as an isolated touch. The middle tells it from a curve that touches just
    // there.
    if (std::ranges::all_of(stops, touches) && touches(curve.interval().eval(0.5))) return {};
    // The implicit form goes on beyond the surface's envelope, so roots outside it are dropped
    // here.
    std::erase_if(params, [&](double param) { return !surface.isOn(curve.evalPoint(param), tol); });
    return params;
}

std::vector<double> splineCrossings(const GqGeCurve3d& curve, const GqGeNurbSurface& surface) {
    if (surface.isEmpty()) return {};
    // With positive weights a B-spline surface stays within the hull of its control points, so a
    // line can be cut to their box without losing a crossing.
    BBox hull;
    for (const GqGePoint3d& point : surface.controlPoints()) hull.extend(point);
    const std::unique_ptr<GqGeCurve3d> part = partNear(curve, hull);
    if (part->isDegenerate()) return {};
    const GeomAPI_IntCS intersector(toEngine(*part), toEngine(surface));
    std::vector<double> params;
    // The engine counts its points from 1, and they may be read only once it is done; a failed run
    // gives no points.
    for (int i = 1; intersector.IsDone() && i <= intersector.NbPoints(); ++i) {
        params.push_back(part->paramOf(fromEngine(intersector.Point(i))));
    }
    return params;
}

}  // namespace

void GqGeIntersection::setPoints(const GqGeCurve3d& curve, std::vector<double> params, const GqGeTol& tol) {
    std::ranges::sort(params);
    for (const double param : params) {
        const GqGePoint3d point = curve.evalPoint(param);
        const auto isSame = [&](const GqGePoint3d& known) { return known.isEqualTo(point, tol); };
        // Compared with all the points kept so far, not just the last, so that a closed curve does
        // not report its start again at its end.
        if (std::ranges::none_of(m_points, isSame)) m_points.push_back(point);
    }
}

GqGeCurveCurveInt3d::GqGeCurveCurveInt3d(const GqGeCurve3d& first, const GqGeCurve3d& second,
                                         const GqGeTol& tol) {
    const auto* firstLine = dynamic_cast<const GqGeLinearEnt3d*>(&first.native());
    const auto* secondLine = dynamic_cast<const GqGeLinearEnt3d*>(&second.native());
    if (firstLine && secondLine) {
        GqGePoint3d point;
        if (firstLine->intersectWith(*secondLine, point, tol)) setPoints(first, {first.paramOf(point)}, tol);
        return;
    }
    // At most one operand is a line by now, and the box is taken from the other one, because an
    // unbounded line has no finite box.
    const BBox box = (firstLine ? second : first).orthoBoundBlock().box();
    setPoints(first, crossings(*partNear(first, box), *partNear(second, box), tol), tol);
}

GqGeCurveSurfInt::GqGeCurveSurfInt(const GqGeCurve3d& curve, const GqGeSurface& surface, const GqGeTol& tol) {
    const GqGeSurface& native = surface.native();
    if (const auto* spline = dynamic_cast<const GqGeNurbSurface*>(&native)) {
        setPoints(curve, splineCrossings(curve, *spline), tol);
        return;
    }
    const auto* torus = dynamic_cast<const GqGeTorus*>(&native);
    // The torus reaches its major plus its minor radius from the centre, and the second minor
    // radius is margin: with 5 and 1 it ends at 6 and the line is followed for 7 each way.
    const auto part =
        torus ? partNear(curve, torus->center(), std::abs(torus->majorRadius()) + 2 * torus->minorRadius())
              : partNear(curve, native.evalPoint({}), kReach);
    setPoints(curve, analyticCrossings(*part, native, tol), tol);
}
