/*
 * Turns faces, polygons and edges into flat geometry. ProjectFaces drives a FaceProjector, which
 * takes a face loop by loop and edge by edge: edges are projected, joined to closed wires, covered
 * as a sheet and united with the sheets before it. ComputeBrokenSheetBody cuts such a sheet,
 * splits it and shifts the parts. Generate2dCurve drops z from an edge and picks a line, ellipse
 * or spline. New bodies go to a partition that a scope object makes active for the length of the
 * call.
 */
#include "qrx/construction/sectionProjection.h"

#include <algorithm>

#include "platform/gqge/curve2d.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/makeCurve.h"
#include "platform/vek/api/outline.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

constexpr HuxError kEdgeSeenEndOn{"crosshatchutil", 0xE0120155, 208};
constexpr HuxError kBadProjectedLoop{"crosshatchutil", 0xE0120154, 228};
constexpr HuxError kOpenPolygon{"crosshatchutil", 0xE0120154, 532};

VEK::plane_frame plane_of(const GqGeMatrix3d& matrix) {
    // The third column may carry a scale, so the normal is made a unit vector.
    return {VEK::position(to_kernel(matrix.translation())), to_kernel_unit(matrix.column(2))};
}

/// Projects faces, and deletes the edges and wires that it needs for that when it ends.
class FaceProjector {
public:
    FaceProjector(const GqGeMatrix3d& plane, ObeRef<QRxPartition> target)
        : plane_(plane_of(plane)), target_(target) {}
    // Runs on success and on each early return. A destructor has no way to report a failure, so
    // the outcome is dropped.
    ~FaceProjector() { KAPI_DELETE::delete_all(temporaries_).ignore(); }

    HuxResult add(const QRxFACE& face, QRxBODY& sheet) {
        ObeVector<QRxLOOP> loops;
        get_all_loops(face, loops);
        // Puts the outer loop first and keeps the order of the rest: holes h1, h2 and then outer
        // loop o become o, h1, h2.
        const auto outer = std::find_if(loops.begin(), loops.end(), is_loop_external);
        if (outer != loops.end()) std::rotate(loops.begin(), outer, outer + 1);
        ENTITY_LIST wires;
        for (const QRxLOOP& loop : loops) HUX_RETURN_UNLESS_OK(project(loop, wires));
        // A face whose loops have no curve edges adds nothing, and that counts as success.
        if (wires.empty()) return {};

        BODY* covered = nullptr;
        HUX_RETURN_UNLESS_OK(
            result_from_outcome(KAPI_CONSTRUCT::sheet_from_coplanar_wires(wires, covered, /*copy=*/true)));
        const QRxBODY shadow = xqrx::MakeCurrency(covered);
        make_body_2d(shadow);
        // The first shadow becomes the result itself, so it must stay out of `temporaries_`, or
        // the destructor would delete what the caller receives.
        if (sheet.IsNULL()) {
            sheet = shadow;
            return {};
        }
        temporaries_.add(covered);
        bool changed = false;
        return unite(shadow, sheet, changed);
    }

private:
    HuxResult project(const QRxLOOP& loop, ENTITY_LIST& wires) {
        ObeVector<QRxEDGE> shadows;
        for (const QRxEDGE& edge : edges_of(loop)) {
            // An edge without a curve casts no shadow and is skipped.
            if (is_CurveEdge(edge))
                HUX_RETURN_UNLESS_OK(project(xqrx::GetPointer(edge), shadows.emplace_back()));
        }
        QRxBODY wire;
        HUX_RETURN_UNLESS_OK(make_ewire(shadows, wire, target_));
        if (wire.IsNULL()) return {};
        // The edges now belong to the wire. Left in the list they would be deleted on their own,
        // so the wire takes their place there.
        for (const QRxEDGE& consumed : shadows) temporaries_.remove(xqrx::GetPointer(consumed));
        temporaries_.add(xqrx::GetPointer(wire));
        // Tested only after the wire is listed, so that a rejected wire is still deleted.
        if (is_wire_self_intersecting(wire) || !is_closed_wire(wire)) return kBadProjectedLoop;
        wires.add(xqrx::GetPointer(wire));
        return {};
    }

    HuxResult project(const EDGE* edge, QRxEDGE& shadow) {
        // Limiting and transforming change the curve, so both work on a copy. The limits come
        // first because they are in the edge's own parameters; the transform then brings the piece
        // to where the body stands.
        const std::unique_ptr<VEK::curve> part = edge->equation()->make_copy();
        part->limit(edge->curve_range());
        *part *= VEK::transform_of(edge);
        const std::vector<VEK::position> points = part->sample(part->param_range());
        // True when the point hides behind the first one as seen along the normal. For an edge
        // from (1, 1, 0) to (1, 1, 5) and a normal of (0, 0, 1), the cross products are zero at
        // all samples: its shadow would be a single point, and the projection fails.
        const auto hides_first = [&](const VEK::position& point) {
            return cross(point - points[0], plane_.normal).is_zero();
        };
        if (std::all_of(points.begin(), points.end(), hides_first)) return kEdgeSeenEndOn;

        std::unique_ptr<VEK::curve> flat;
        HUX_RETURN_UNLESS_OK(result_from_outcome(
            KAPI_MAKE_CURVE::projected_curve_to_plane(*part, plane_.root, plane_.normal, flat)));
        EDGE* made = nullptr;
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_CONSTRUCT::edge_from_curve(flat.get(), made)));
        // Listed at once, since a later edge or loop of the face may still fail.
        temporaries_.add(made);
        shadow = xqrx::MakeCurrency(made);
        return {};
    }

    VEK::plane_frame plane_;
    ObeRef<QRxPartition> target_;
    ENTITY_LIST temporaries_;
};

// A body that has faces keeps them; a bare wire is covered first. Either way the sheet ends up
// double-sided, as the cut and the split expect.
void make_sheet_of(const QRxBODY& body) {
    ObeVector<QRxFACE> faces = faces_of(body);
    if (faces.empty()) cover_wires(body, {}, faces);
    make_body_2d(body);
}

// Compares two opposite corners of the part's box with `point`. With direction (10, 0, 0) and
// point x = 50, a part from 0 to 20 moves by +10, one from 60 to 80 by -10, and one from 40 to 60
// straddles the point and stays. An empty box is judged by the origin, so both answers agree and
// the body is moved.
void move_towards(const QRxBODY& part, const GqGeVector3d& direction, const GqGePoint3d& point) {
    const BBox box = get_entity_box(part);
    const auto is_before = [&](const GqGePoint3d& corner) {
        return (point - (box.isEmpty() ? GqGePoint3d::kOrigin : corner)).dotProduct(direction) >= VEK::resabs;
    };
    if (is_before(box.minimum) == is_before(box.maximum))
        translate_body(is_before(box.minimum) ? direction : -direction, part);
}

GqGePoint2d flat(const GqGePoint3d& point) { return {point.x, point.y}; }
GqGeVector2d flat(const VEK::vector& vector) { return {vector.x(), vector.y()}; }

std::unique_ptr<GqGeCurve2d> flat_ellipse(const QRxEDGE& edge, ObeSegment* segment) {
    const EDGE& kernel = *xqrx::GetPointer(edge);
    // The caller must have checked that the edge is elliptical, as the pointer is used unchecked.
    const VEK::ellipse& ellipse = *kernel.equation()->as<VEK::ellipse>();
    // The kernel keeps the minor radius as a ratio: a major axis of length 10 and a ratio of 0.5
    // give radii 10 and 5.
    const double radius = ellipse.major_axis().len();
    auto arc = GqGe::make<GqGeEllipArc2d>(
        segment, flat(to_gqge(ellipse.centre())), flat(ellipse.major_axis()),
        flat(cross(ellipse.normal(), ellipse.major_axis())), radius, radius * ellipse.radius_ratio());
    // A closed edge starts and ends at one vertex and keeps the full ellipse. A reversed edge runs
    // against its curve, so its ends are swapped to give the angles in the ellipse's own sense.
    if (kernel.start() != kernel.end()) {
        const double start = arc->paramOf(flat(edge_start_position(edge)));
        const double end = arc->paramOf(flat(edge_end_position(edge)));
        arc->setAngles(kernel.reversed() ? end : start, kernel.reversed() ? start : end);
    }
    return arc;
}

std::unique_ptr<GqGeCurve2d> flat_spline(const QRxEDGE& edge, ObeSegment* segment) {
    const std::unique_ptr<GqGeCurve3d> curve =
        make_curve3d(edge, segment, /*native=*/true, /*unbounded=*/false);
    const auto* spline = dynamic_cast<const GqGeNurbCurve3d*>(curve.get());
    if (!spline) return nullptr;
    GqGePoint2dArray controlPoints;
    // Dropping z is an affine map, so moving the control points is enough; degree, knots and
    // weights carry over unchanged.
    for (const GqGePoint3d& point : spline->controlPoints()) controlPoints.append(flat(point));
    auto result = GqGe::make<GqGeNurbCurve2d>(segment, spline->degree(), spline->knots(), controlPoints,
                                              spline->weights(), spline->isPeriodic());
    result->setInterval(spline->interval());
    return result;
}

}  // namespace

HuxResult ProjectFaces(const GqGeMatrix3d& plane, const ObeVector<QRxFACE>& faces,
                       ObeRef<QRxPartition> target, QRxBODY& sheet) {
    const QRxSetActivePartition scope(target);
    // Declared after `scope`, so it is destroyed first and deletes its temporaries while the
    // target partition is still active.
    FaceProjector projector(plane, target);
    for (const QRxFACE& face : faces) {
        const HuxResult result = projector.add(face, sheet);
        if (result.IsOk()) continue;
        // The caller's handle is made null before the body goes, so it is not left pointing at a
        // deleted body. This includes a sheet that the caller passed in.
        if (sheet.IsNotNULL()) delete_entity(std::exchange(sheet, {}));
        return result;
    }
    return {};
}

HuxResult CreateSheetBody(ObeVector<GqGePoint3d> polygon, ObeRef<QRxPartition> target, QRxBODY& sheet) {
    if (polygon.empty()) return {};
    HUX_RETURN_UNLESS_OK(build_wire(/*closed=*/true, polygon, /*curves=*/{}, sheet, target));
    // Checked before covering, because only a closed wire bounds a face.
    if (!is_closed_wire(sheet)) return kOpenPolygon;
    ObeVector<QRxFACE> faces;
    HUX_RETURN_UNLESS_OK(cover_wires(sheet, {}, faces));
    make_body_2d(sheet);
    return {};
}

HuxResult ComputeBrokenSheetBody(QRxBODY& sheet, const QRxBODY& tool, const GqGeVector3d& direction,
                                 const GqGePoint3d& point) {
    if (sheet.IsNULL()) return {};
    const QRxSetActivePartition scope(sheet);
    make_sheet_of(sheet);
    if (tool.IsNotNULL()) {
        make_sheet_of(tool);
        bool changed = false;
        HUX_RETURN_UNLESS_OK(subtract(tool, sheet, changed));
    }
    ObeVector<QRxBODY> parts;
    // After the cut the pieces may still be one body, which could only move as a whole; as
    // separate bodies they can move in different directions.
    HUX_RETURN_UNLESS_OK(separate(sheet, parts));
    for (const QRxBODY& part : parts) move_towards(part, direction, point);
    if (!parts.empty()) sheet = parts.front();
    return parts.size() > 1 ? combine_bodies(parts) : HuxResult();
}

HuxResult getBodyApproximateOutline(const GqGeMatrix3d& plane, const QRxBODY& body, double tolerance,
                                    bool allowNonManifold, QRxBODY& outline, bool& containsPolyline) {
    KAPI_APPROX_OUTLINE finder(xqrx::GetPointer(body));
    finder.set_projection_plane(plane_of(plane).root, plane_of(plane).normal);
    if (tolerance != 0) finder.set_tolerance(tolerance);
    finder.set_allow_non_manifold(allowNonManifold);
    BODY* wires = nullptr;
    const outcome found = finder.compute(wires);
    // The outline and the flag are written before the outcome is looked at, so they are set after
    // a failure too.
    outline = xqrx::MakeCurrency(wires);
    containsPolyline = finder.contains_polyline_approximation();
    return result_from_outcome(found);
}

GqGeCurve2d* Generate2dCurve(const QRxEDGE& edge, ObeSegment* segment) {
    const QRxSetActivePartition scope(edge);
    if (is_LinearEdge(edge)) {
        return GqGe::make<GqGeLineSeg2d>(segment, flat(edge_start_position(edge)),
                                         flat(edge_end_position(edge)))
            .release();
    }
    // What is neither a line nor an ellipse takes the spline route, which gives null unless the
    // curve turns out to be a NURBS curve.
    return (is_EllipticalEdge(edge) ? flat_ellipse(edge, segment) : flat_spline(edge, segment)).release();
}

std::unique_ptr<GqGeCurve3d> CopyGqGeCurve(const GqGeCurve3d* curve, ObeSegment* segment) {
    return curve ? curve->copy(segment) : nullptr;
}

bool fix_segment_parameters(GqGeCurve3d* curve, double& start, double& end) {
    constexpr double kSlack = 1e-9;
    if (!curve) return false;
    // For an interval of 0 to 10, the range -3 to 12 becomes 0 to 10 and passes, while 11 to 12
    // becomes 11 to 10 and fails. Both values are overwritten even then. The slack lets a range of
    // zero length pass.
    start = std::max(start, curve->interval().lowerBound());
    end = std::min(end, curve->interval().upperBound());
    return start < end + kSlack;
}

}  // namespace qrx
