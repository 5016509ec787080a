/*
 * Turns the kernel's curves, surfaces, intervals and transforms into the host's geometry values.
 * make_curve3d, make_cirarc and make_ellipse read an edge's equation through curve_of and use the
 * vertices or the parameter range to cut it to the edge. The functions for surfaces take over the
 * defining points, axes and radii, and put the kernel's hollow side into signs. The projecting
 * functions go through regular_shadow, which refuses shadows that collapse. A null curve or
 * surface handle gives a null pointer or a default value instead of an error.
 */
#include "qrx/construction/geometryValues.h"

#include "platform/gqge/extension/equations.h"
#include "platform/gqge/spline3d.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/makeCurve.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/conversions.h"

using VEK::resabs;
using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr GqGeTol kKernelTolerance{resabs, VEK::resnor};

/// Null unless the edge is alive and has a curve of that kind.
template <class Kind = VEK::curve>
const Kind* curve_of(const QRxEDGE& edge) {
    const EDGE* entity = GetPointer(edge);
    return entity && entity->alive() ? dynamic_cast<const Kind*>(entity->equation()) : nullptr;
}

GqGePoint3d start_of(const EDGE* edge) { return to_gqge(edge->start()->coords()); }
GqGePoint3d end_of(const EDGE* edge) { return to_gqge(edge->end()->coords()); }

GqGeEllipArc3d whole_ellipse(const VEK::ellipse& ellipse) {
    const GqGeVector3d major = to_gqge(ellipse.major_axis());
    const GqGeVector3d minor = to_gqge(ellipse.minor_axis());
    return {to_gqge(ellipse.centre()), major, minor, major.length(), minor.length()};
}

// The radius is the length of the major axis, so the result equals the ellipse only where that is
// circular.
GqGeCircArc3d whole_circle(const VEK::ellipse& ellipse, bool reverse) {
    return {to_gqge(ellipse.centre()), to_gqge(reverse ? -ellipse.normal() : ellipse.normal()),
            ellipse.major_axis().len()};
}

/// An open arc starts in the curve's principal turn.
std::unique_ptr<GqGeCurve3d> arc_of(const EDGE* edge, ObeSegment* segment) {
    std::unique_ptr<GqGeCurve3d> arc = GqGe::nativeCurve(*edge->equation(), segment);
    const VEK::interval range = edge->curve_range();
    // The allowance of resnor keeps a start that rounding has put just below -pi where it is;
    // std::remainder would send it to nearly +pi. Closed edges keep their range.
    const bool shifted =
        edge->start() != edge->end() && std::abs(range.low()) > std::numbers::pi + VEK::resnor;
    // Shifts by whole turns, which leaves the points alone: the range 7 to 8 becomes about 0.72 to
    // 1.72. It is set before the parameter is reversed, because the range belongs to the
    // unreversed equation.
    arc->setInterval(
        to_gqge(shifted ? range + (std::remainder(range.low(), GqGe::kFullTurn) - range.low()) : range));
    if (edge->reversed()) arc->reverseParam();
    return arc;
}

/// The curve of a tolerant edge misses its vertices.
void snap_ends(GqGeNurbCurve3d& spline, const GqGePoint3d& start, const GqGePoint3d& end) {
    if (spline.interval().length() < resabs) return;
    // Moving the outermost control point moves the end with it, since a clamped spline starts and
    // ends in those points.
    if (spline.startPoint().distanceTo(start) > resabs) spline.setControlPointAt(0, start);
    if (spline.endPoint().distanceTo(end) > resabs)
        spline.setControlPointAt(spline.numControlPoints() - 1, end);
}

std::unique_ptr<GqGeCurve3d> spline_of(const EDGE* edge, ObeSegment* segment, bool native) {
    // limit and negate below change the curve, so they work on a copy and the edge keeps its
    // equation.
    const std::unique_ptr<VEK::curve> part = edge->equation()->make_copy();
    const bool periodic = part->periodic();
    // A periodic curve that returns to its start vertex is kept whole. The limits are in the
    // curve's own direction, so they are applied before negate.
    if (!periodic || start_of(edge) != end_of(edge)) part->limit(edge->curve_range());
    if (edge->reversed()) part->negate();
    if (!native) return make_external_curve3d_from_curve(part.get(), segment);
    std::unique_ptr<GqGeCurve3d> spline = make_curve3d_from_curve(part.get(), segment);
    if (!periodic) snap_ends(static_cast<GqGeNurbCurve3d&>(*spline), start_of(edge), end_of(edge));
    return spline;
}

/// Null where the shadow is a point, or stands still at an end.
std::unique_ptr<VEK::curve> regular_shadow(const VEK::curve& curve, const GqGePlane& plane,
                                           const GqGePoint3d& point) {
    std::unique_ptr<VEK::curve> shadow;
    if (!KAPI_MAKE_CURVE::projected_curve_to_plane(curve, to_kernel(point), to_kernel_unit(plane.normal()),
                                                   shadow)
             .ok())
        return nullptr;
    const VEK::interval range = shadow->param_range();
    // A line along the normal shrinks to a point and has a zero derivative at both ends. The two
    // ends are the places tested.
    const auto stands_still = [&](double t) {
        return shadow->derivative(t).is_zero(GqGeContext::gTol.equalVector());
    };
    return range.bounded() && !stands_still(range.low()) && !stands_still(range.high()) ? std::move(shadow)
                                                                                        : nullptr;
}

enum class Polygon { kStraight, kBent, kUnusable };

// The test for a line comes before the test for repeats. The points (0,0), (0,0), (2,0) are
// straight despite the repeat, while (0,0), (1,0), (1,0), (1,1) are unusable, as are points that
// all coincide. The array must not be empty, because its first point is read at once.
Polygon shape_of(const GqGePoint3dArray& points) {
    const GqGePoint3d& first = points.first();
    const auto* second = std::ranges::find_if(
        points, [&](const GqGePoint3d& p) { return !p.isEqualTo(first, kKernelTolerance); });
    if (second == points.end()) return Polygon::kUnusable;
    const GqGeLine3d line(first, *second);
    if (std::ranges::all_of(points, [&](const GqGePoint3d& p) { return line.isOn(p, kKernelTolerance); }))
        return Polygon::kStraight;
    const auto repeats = [](const GqGePoint3d& a, const GqGePoint3d& b) {
        return a.isEqualTo(b, kKernelTolerance);
    };
    return std::ranges::adjacent_find(points, repeats) == points.end() ? Polygon::kBent : Polygon::kUnusable;
}

/// The part of its line that a straight spline covers, also where it doubles back; null when that is a point.
std::unique_ptr<GqGeLineSeg3d> covered_segment(GqGeNurbCurve3d spline, ObeSegment* segment) {
    const GqGePoint3d root = spline.controlPointAt(0);
    const GqGePoint3d far = std::ranges::max(spline.controlPoints(), {},
                                             [&](const GqGePoint3d& p) { return p.distanceTo(root); });
    // The plane stands at the first control point with its normal along the line, so the inverse
    // lays the spline on the z axis. Its box is then as good as flat in x and y, and the box's two
    // corners are the ends of the covered part.
    const GqGeMatrix3d toWorld = GqGeMatrix3d().setToPlaneToWorld(GqGePlane(root, far - root));
    spline.transformBy(toWorld.inverse());
    // For a degree 1 spline through 0, 5 and 3 on its line, the box reaches from 0 to 5, where the
    // end points would give 0 to 3.
    const BBox box = spline.orthoBoundBlock().box();
    if (box.minimum.isEqualTo(box.maximum, kKernelTolerance)) return nullptr;
    const bool rising = spline.paramOf(box.minimum) < spline.paramOf(box.maximum);
    return GqGe::make<GqGeLineSeg3d>(segment, toWorld * (rising ? box.minimum : box.maximum),
                                     toWorld * (rising ? box.maximum : box.minimum));
}

/// A whole turn is given as slightly less, so that its ends stay apart.
VEK::interval open_turn(const VEK::cone& cone) {
    const VEK::interval angles = cone.param_range(VEK::par_axis::v);
    // Shrinking sets in less than 2 * resabs below a whole turn, so a half cylinder keeps its
    // angles exactly.
    return angles.length() > GqGe::kFullTurn - 2 * resabs ? angles.widened(-resabs) : angles;
}

double signed_cosine(const VEK::cone& cone) {
    return cone.hollow() ? -cone.cosine_angle() : cone.cosine_angle();
}
// `hollow` flips this sign and that of the cosine together, so the sign of their quotient follows
// `expanding` alone: a solid and a hollow cone that both expand give plus over plus and minus over
// minus.
double signed_sine(const VEK::cone& cone) {
    return cone.hollow() != cone.expanding() ? cone.sine_angle() : -cone.sine_angle();
}

}  // namespace

// A line is rebuilt from the vertices, so it already runs the edge's way, and an arc is cut and
// reversed in arc_of. `native` matters only for the remaining curves, and `unbounded` only for
// lines and ellipses; an unbounded circle or ellipse runs the way of the equation even if the edge
// is reversed.
std::unique_ptr<GqGeCurve3d> make_curve3d(const QRxEDGE& edge, ObeSegment* segment, bool native,
                                          bool unbounded) {
    const VEK::curve* curve = curve_of(edge);
    if (!curve) return nullptr;
    const EDGE* entity = GetPointer(edge);
    if (curve->as<VEK::straight>()) {
        const GqGeLineSeg3d span(start_of(entity), end_of(entity));
        return unbounded ? span.line().copy(segment) : span.copy(segment);
    }
    const auto* ellipse = curve->as<VEK::ellipse>();
    if (!ellipse) return spline_of(entity, segment, native);
    if (!unbounded) return arc_of(entity, segment);
    return ellipse->circular() ? whole_circle(*ellipse, false).copy(segment)
                               : whole_ellipse(*ellipse).copy(segment);
}

std::unique_ptr<GqGeCurve3d> make_curve3d_new(const QRxEDGE& edge, ObeSegment* segment, GqGePlane& plane,
                                              GqGePoint3d& point, bool replaceLinearSplines) {
    std::unique_ptr<VEK::curve> curve;
    if (!KAPI_MAKE_CURVE::from_edge(GetPointer(edge), true, curve).ok()) return nullptr;
    const std::unique_ptr<VEK::curve> shadow = regular_shadow(*curve, plane, point);
    if (!shadow) return nullptr;
    if (!shadow->as<VEK::intcurve>()) return make_curve3d_from_curve(shadow.get(), segment);

    std::unique_ptr<GqGeCurve3d> spline = make_external_curve3d_from_curve(shadow.get(), segment);
    std::unique_ptr<GqGeEntity3d> line;
    // True is also returned for bent splines, which have no replacement, so `line` is tested as
    // well.
    if (replaceLinearSplines && check_projection_for_linear_spline(spline.get(), segment, line) && line) {
        spline.reset(static_cast<GqGeCurve3d*>(line.release()));
    }
    return spline;
}

// The result tells whether the curve can be used, not whether it is straight. False stands for no
// curve, an undefined external one, or a polygon that shape_of calls unusable; a curve that is not
// a spline is true without a replacement.
bool check_projection_for_linear_spline(const GqGeEntity3d* entity, ObeSegment* segment,
                                        std::unique_ptr<GqGeEntity3d>& replacement) {
    replacement.reset();
    if (const auto* external = dynamic_cast<const GqGeExternalCurve3d*>(entity)) {
        entity = external->isDefined() ? &external->native() : nullptr;
    }
    if (!entity) return false;
    const auto* spline = dynamic_cast<const GqGeNurbCurve3d*>(entity);
    if (!spline || spline->numControlPoints() < 2) return true;
    const Polygon polygon = shape_of(spline->controlPoints());
    if (polygon == Polygon::kStraight) {
        replacement = covered_segment(*spline, segment ? segment : Obe::TransientSegment(Obe::eUntransacted));
    }
    return polygon != Polygon::kUnusable;
}

std::unique_ptr<GqGeCurve3d> make_curve3d_from_curve(const VEK::curve* curve, ObeSegment* segment) {
    return curve ? GqGe::nativeCurve(*curve, segment) : nullptr;
}

std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d_from_curve(const VEK::curve* curve,
                                                                      ObeSegment* segment) {
    return make_external_curve3d(xqrx::MakeCurrency(curve), segment, GqGe::kKernelEntity);
}

std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d(const QRxcurve& curve, ObeSegment* segment,
                                                           GqGe::ExternalEntityKind kind) {
    return curve.IsNULL() ? nullptr : GqGe::make<GqGeExternalCurve3d>(segment, *GetPointer(curve), kind);
}

std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d(const GqGeExternalCurve3d& curve,
                                                           ObeSegment* segment, GqGePlane& plane,
                                                           GqGePoint3d& point) {
    const std::unique_ptr<VEK::curve> spline = curve.isNurbCurve() ? GqGe::kernelCurve(curve) : nullptr;
    return spline ? make_external_curve3d_from_curve(regular_shadow(*spline, plane, point).get(), segment)
                  : nullptr;
}

std::unique_ptr<GqGeCircArc3d> make_cirarc(const QRxEDGE& edge, ObeSegment* segment) {
    const auto* circle = curve_of<VEK::ellipse>(edge);
    if (!circle || !circle->circular()) return nullptr;
    const EDGE* entity = GetPointer(edge);
    // Coinciding ends cannot fix a circle through three points, so a closed edge takes the whole
    // circle of the equation. For an open one the middle point tells which way round the arc goes,
    // and a reversed edge needs no case of its own, as its start and end are swapped already.
    if (start_of(entity) == end_of(entity))
        return GqGe::make<GqGeCircArc3d>(segment, whole_circle(*circle, false));
    return GqGe::make<GqGeCircArc3d>(segment, start_of(entity),
                                     to_gqge(circle->evaluate(entity->curve_range().mid())), end_of(entity));
}

std::unique_ptr<GqGeEllipArc3d> make_ellipse(const QRxEDGE& edge, ObeSegment* segment) {
    const auto* ellipse = curve_of<VEK::ellipse>(edge);
    if (!ellipse) return nullptr;
    const EDGE* entity = GetPointer(edge);
    auto arc = GqGe::make<GqGeEllipArc3d>(segment, whole_ellipse(*ellipse));
    if (start_of(entity) != end_of(entity)) {
        const double start = arc->paramOf(start_of(entity));
        const double end = arc->paramOf(end_of(entity));
        // The arc keeps the direction of the ellipse. A reversed edge from 90 to 0 degrees is
        // therefore given as the arc from 0 to 90.
        entity->reversed() ? arc->setAngles(end, start) : arc->setAngles(start, end);
    }
    return arc;
}

GqGeLine3d make_line(QRxstraight line, bool reverse) {
    const VEK::straight* straight = GetPointer(line);
    if (!straight) return {};
    return {to_gqge(straight->root_point()),
            to_gqge(reverse ? -straight->direction() : straight->direction())};
}

GqGeCircArc3d make_circle(QRxellipse ellipse, bool reverse) {
    return ellipse.IsNULL() ? GqGeCircArc3d() : whole_circle(*GetPointer(ellipse), reverse);
}

GqGePlane make_plane(QRxplane plane, bool reverse) {
    const VEK::plane* flat = GetPointer(plane);
    if (!flat) return {};
    return {to_gqge(flat->root_point()), to_gqge(reverse ? -flat->normal() : flat->normal())};
}

GqGePlane make_plane(QRxcurve curve) {
    const VEK::curve* path = GetPointer(curve);
    // A plane is sought only over a bounded range; a curve without one, or one for which get_plane
    // finds none, gives the default plane.
    const auto frame =
        path && path->param_range().bounded() ? path->get_plane(path->param_range()) : std::nullopt;
    return frame ? GqGePlane(to_gqge(frame->root), to_gqge(frame->normal)) : GqGePlane();
}

GqGePlane make_plane(const QRxEDGE& edge) { return make_plane(xqrx::MakeCurrency(curve_of(edge))); }

GqGeCone make_cone(QRxcone cone, ObeRef<QRxPartition>) {
    const VEK::cone* shape = GetPointer(cone);
    if (!shape) return {};
    // The height reaches from the base circle to the apex: radius 6 with cosine 0.8 and sine 0.6
    // gives 8. A cylinder has a sine of 0, so it must not come to the division.
    const GqGeInterval height =
        shape->cylinder()
            ? GqGeInterval()
            : GqGeInterval(0, shape->base_radius() * shape->cosine_angle() / shape->sine_angle());
    const VEK::interval angles = open_turn(*shape);
    return {signed_cosine(*shape),
            signed_sine(*shape),
            to_gqge(shape->centre()),
            shape->base_radius(),
            to_gqge(shape->axis()),
            to_gqge(shape->major_axis()),
            height,
            angles.low(),
            angles.high()};
}

GqGeCylinder make_cylinder(QRxcone cone, ObeRef<QRxPartition>) {
    const VEK::cone* shape = GetPointer(cone);
    if (!shape) return {};
    const VEK::interval height = shape->param_range(VEK::par_axis::u);
    const VEK::interval angles = open_turn(*shape);
    return {shape->base_radius(),
            to_gqge(shape->centre()),
            to_gqge(shape->axis()),
            to_gqge(shape->major_axis()),
            height.bounded() ? to_gqge(height) : GqGeInterval(),
            angles.low(),
            angles.high()};
}

GqGeEllipCone make_gencone(QRxcone cone, ObeRef<QRxPartition>) {
    return cone.IsNULL() ? GqGeEllipCone() : make_GqGeEllipCone(*GetPointer(cone));
}

GqGeSphere make_sphere(QRxsphere sphere, ObeRef<QRxPartition>) {
    return sphere.IsNULL() ? GqGeSphere() : make_GqGeSphere(*GetPointer(sphere));
}

GqGeTorus make_torus(QRxtorus torus, ObeRef<QRxPartition>) {
    return torus.IsNULL() ? GqGeTorus() : make_GqGeTorus(*GetPointer(torus));
}

GqGeNurbSurface make_spline(QRxspline spline, ObeRef<QRxPartition>) {
    return spline.IsNULL() ? GqGeNurbSurface() : make_GqGeNurbSurface(*GetPointer(spline));
}

GqGePlane make_GqGePlane(const VEK::plane& plane) {
    return {to_gqge(plane.root_point()), to_gqge(plane.normal())};
}

GqGeEllipCone make_GqGeEllipCone(const VEK::cone& cone) {
    // The u range is scaled to a length along the slope and then by the cosine to a height along
    // the axis: 0 to 2 with scale 5 and cosine 0.8 becomes 0 to 8. The second radius is the first
    // times the ratio, so 6 at 0.5 gives 3.
    const VEK::par_box range = cone.param_range();
    return {signed_cosine(cone),
            signed_sine(cone),
            cone.base_radius(),
            cone.base_radius() * cone.radius_ratio(),
            to_gqge(cone.centre()),
            to_gqge(cone.axis()),
            to_gqge(cone.major_axis()),
            to_gqge(range.u_range() * (cone.u_param_scale() * cone.cosine_angle())),
            range.low().v,
            range.high().v};
}

GqGeSphere make_GqGeSphere(const VEK::sphere& sphere) {
    const VEK::par_box range = sphere.param_range();
    return {sphere.hollow() ? -sphere.radius() : sphere.radius(),
            to_gqge(sphere.centre()),
            to_gqge(sphere.axis()),
            to_gqge(sphere.origin_direction()),
            range.low().u,
            range.high().u,
            range.low().v,
            range.high().v};
}

GqGeTorus make_GqGeTorus(const VEK::torus& torus) {
    return static_cast<const GqGeTorus&>(*GqGe::nativeSurface(torus));
}

GqGeNurbSurface make_GqGeNurbSurface(const VEK::spline& spline) {
    const std::unique_ptr<GqGeSurface> native = GqGe::nativeSurface(spline);
    return native ? static_cast<const GqGeNurbSurface&>(*native) : GqGeNurbSurface();
}

std::unique_ptr<GqGeSurface> make_surface(const QRxFACE& face, ObeSegment* segment, bool nurbsForSplines) {
    const VEK::surface* surface = face.IsNULL() ? nullptr : GetPointer(face)->equation();
    if (!surface) return nullptr;
    if (const auto* plane = surface->as<VEK::plane>()) return make_GqGePlane(*plane).copy(segment);
    if (const auto* cone = surface->as<VEK::cone>()) return make_GqGeEllipCone(*cone).copy(segment);
    if (const auto* sphere = surface->as<VEK::sphere>()) return make_GqGeSphere(*sphere).copy(segment);
    // What is left after these tests, such as a spline, becomes a native surface only on request,
    // while a torus becomes one in either case.
    if (surface->as<VEK::torus>() || nurbsForSplines) return make_surface_from_surface(surface, segment);
    return GqGe::make<GqGeExternalSurface>(segment, *surface);
}

std::unique_ptr<GqGeSurface> make_surface_from_surface(const VEK::surface* surface, ObeSegment* segment) {
    return surface ? GqGe::nativeSurface(*surface, segment) : nullptr;
}

GqGeInterval make_interval(const VEK::interval& range) { return to_gqge(range); }

GqGeMatrix3d make_matrix3d(const VEK::transf& transform) {
    const VEK::matrix& axes = transform.linear();
    // The rows are the images of the axes, and setCoordSystem wants just those. For a quarter turn
    // about z, row 0 is (0, 1, 0), so x turns into y.
    return GqGeMatrix3d().setCoordSystem(to_gqge(VEK::position(transform.translation())),
                                         to_gqge(axes.row(0)), to_gqge(axes.row(1)), to_gqge(axes.row(2)));
}

}  // namespace qrx
