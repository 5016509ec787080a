/*
 * Recognises edges, faces and vertices that share geometry, finds intersections and extreme or
 * nearest points, and makes curves and wires run in a wanted direction. The list checks take the
 * first element as the reference and hold the others against it. Orientation rests on `Agreement`,
 * which samples one curve against another and yields a vote on direction and a score for
 * closeness. The distance queries and the intersections are left to the kernel, with points and
 * directions converted on the way in and out.
 */
#include "qrx/construction/consistency.h"

#include "platform/obe/segment.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/sameSurface.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/picking.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

constexpr int kOrientationSamples = 10;
/// How much a sample counts against a match, at most, when the tangents are not parallel.
constexpr double kLeastAlignment = 0.001;

const VEK::surface* surface_of(const QRxFACE& face) { return GetPointer(get_surface_equation(face)); }

// The line takes the edge's own direction, not that of the curve beneath it, so two edges on one
// line that run in opposite ways do not match.
std::optional<GqGeLine3d> line_of(const QRxEDGE& edge) {
    const QRxstraight straight = get_curve_equation(edge);
    if (straight.IsNULL()) return {};
    return make_line(straight, GetPointer(edge)->reversed());
}

bool is_same(const GqGeLine3d& a, const GqGeLine3d& b) {
    return a.isOn(b.pointOnLine()) && a.direction().isCodirectionalTo(b.direction());
}

// Both axes must agree, so equal circles whose major axes point in different directions are not
// the same here, and neither are ellipses that run round in opposite senses.
bool is_same(const GqGeEllipArc3d& a, const GqGeEllipArc3d& b) {
    return a.center() == b.center() && a.majorAxis().isCodirectionalTo(b.majorAxis()) &&
           a.minorAxis().isCodirectionalTo(b.minorAxis()) &&
           std::max(std::abs(a.majorRadius() - b.majorRadius()),
                    std::abs(a.minorRadius() - b.minorRadius())) <= GqGeContext::gTol.equalPoint();
}

// `shape_of` gives something that is empty when the edge has another kind of curve, and such an
// edge fails the check. This is how a line among ellipses is found out.
template <class Shape, class ShapeOf>
bool all_have(const Shape& shape, const ObeVector<QRxEDGE>& edges, ShapeOf shape_of) {
    return std::ranges::all_of(edges, [&](const QRxEDGE& edge) {
        const auto other = shape_of(edge);
        return other && is_same(shape, *other);
    });
}

/// How a curve follows a reference.
struct Agreement {
    Agreement(const GqGeCurve3d& reference, const GqGeCurve3d& curve) {
        // An unbounded reference has no range to divide, so all samples fall on parameter 0 and
        // cast the same vote.
        const GqGeInterval range =
            reference.interval().isBounded() ? reference.interval() : GqGeInterval(0, 0);
        for (int sample = 1; sample <= kOrientationSamples; ++sample) {
            // The divisor is 12, so neither end of the range is sampled: a range from 0 to 12 is
            // read at 1, 2 and so on up to 10. Tangents at the ends of a curve thus have no say.
            const double t = range.eval(sample / (kOrientationSamples + 2.0));
            const GqGePoint3d point = reference.evalPoint(t);
            const double nearest = curve.paramOf(point);
            const double alignment = reference.tangentAt(t).dotProduct(curve.tangentAt(nearest));
            // Tangents that are nearly perpendicular say nothing about direction and cast no vote.
            // With 7 samples alike, 2 against and 1 perpendicular, the balance is 5.
            if (std::abs(alignment) > GqGeContext::gTol.equalVector()) balance += alignment > 0 ? 1 : -1;
            // Lower is better. With unit tangents, a sample that is parallel and touching adds 1,
            // and a perpendicular one adds 1 / 0.001 = 1000 besides its distance; the floor also
            // prevents a division by zero. The absolute value lets a curve that runs backwards
            // score as well as one that runs alike.
            mismatch += 1 / std::max(std::abs(alignment), kLeastAlignment) +
                        point.distanceTo(curve.evalPoint(nearest));
        }
    }

    /// The samples at which they run alike, less those at which they run against each other.
    int balance = 0;
    double mismatch = 0;
};

// Linear curves match across their types, so a bounded segment can be held against an endless
// line.
bool are_of_a_kind(const GqGeCurve3d& a, const GqGeCurve3d& b) {
    return a.type() == b.type() || (a.isKindOf(GqGe::kLinearEnt3d) && b.isKindOf(GqGe::kLinearEnt3d));
}

}  // namespace

bool EdgesAllConsistent(const ObeVector<QRxEDGE>& edges) {
    if (edges.empty()) return false;
    const auto ellipse_of = [](const QRxEDGE& edge) { return make_ellipse(edge, nullptr); };
    if (const auto line = line_of(edges.front())) return all_have(*line, edges, line_of);
    if (const auto ellipse = ellipse_of(edges.front())) return all_have(*ellipse, edges, ellipse_of);
    // A first edge that is neither a line nor an ellipse settles the answer without a look at the
    // others.
    return true;
}

bool FacesAllConsistentRobust(const ObeVector<QRxFACE>& faces) {
    const VEK::surface* first = faces.empty() ? nullptr : surface_of(faces.front());
    // The type is tested first, so the surfaces are not compared for a spline. An empty list or a
    // face without a surface gives null here and goes on to `FacesAllOnSameSurface`.
    return (first && first->get_type() == VEK::surface_type::spline) || FacesAllOnSameSurface(faces);
}

bool VerticesAllConsistent(const ObeVector<QRxVERTEX>& vertices) {
    const auto point_of = [](const QRxVERTEX& vertex) {
        return to_gqge(qrxVEK::get_vertex_position(GetPointer(vertex)));
    };
    // Each vertex is compared with the first and not with its neighbour, so small gaps cannot add
    // up along the list.
    return !vertices.empty() && std::ranges::all_of(vertices, [&](const QRxVERTEX& vertex) {
        return point_of(vertex) == point_of(vertices.front());
    });
}

void FindIntersectionOfFaceSurfaces(const QRxFACE& first, const QRxFACE& second, const QRxFACE& third,
                                    ObeVector<GqGePoint3d>& points) {
    std::vector<VEK::position> found;
    KAPI_LEGACY::intersect_three_surfaces(surface_of(first), surface_of(second), surface_of(third), found)
        .ignore();
    for (const VEK::position& point : found) points.push_back(to_gqge(point));
}

void FindIntersectionOfFaceSurfaces(const QRxFACE& first, const QRxFACE& second,
                                    ObeVector<GqGeCurve3d*>& curves) {
    KAPI_ISS intersector(surface_of(first), surface_of(second));
    intersector.compute().ignore();
    for (const auto& curve : intersector.curves()) {
        curves.push_back(
            make_curve3d_from_curve(curve.get(), Obe::TransientSegment(Obe::eUntransacted)).release());
    }
}

void FindVertexAtSameLocation(const GqGePoint3d& point, const QRxBODY& body, QRxVERTEX& vertex) {
    vertex = find_vertex_at_point(body, point, VEK::resabs);
}

bool GetFarmostPoint(const ObeVector<QRxBODY>& bodies, const GqGePlane* plane, GqGePoint3d& point) {
    if (!plane) return false;
    const GqGeVector3d direction = -plane->normal();
    for (const QRxBODY& body : bodies) {
        GqGePoint3d farthest;
        if (!GetFarmostPoint(GetPointer(body), direction, farthest)) return false;
        // The first body is recognised by its address and is taken without comparison, because
        // `point` still holds whatever the caller passed in. Later bodies must win by more than
        // the tolerance: with reaches of 3, 5 and 5 the second body's point stays.
        if (&body == &bodies.front() ||
            (farthest - point).dotProduct(direction) > GqGeContext::gTol.equalVector())
            point = farthest;
    }
    return !bodies.empty();
}

bool GetFarmostPoint(ENTITY* entity, const GqGeVector3d& direction, GqGePoint3d& point) {
    VEK::closest_approach farthest;
    if (!KAPI_ENTITY_DISTANCE(entity, false).compute_extremum(to_kernel_unit(direction), farthest).ok())
        return false;
    point = to_gqge(farthest.point);
    return true;
}

bool MinDistPoint2Entity(const GqGePoint3d& point, const QRxENTITY& entity, double& distance,
                         GqGePoint3d& closest) {
    VEK::closest_approach nearest;
    if (!KAPI_ENTITY_DISTANCE(GetPointer(entity), false).compute_distance(to_kernel(point), nearest).ok())
        return false;
    distance = point.distanceTo(to_gqge(nearest.point));
    closest = to_gqge(nearest.point);
    return true;
}

void OrientCurveByGivenFaces(const ObeVector<QRxFACE>& faces, GqGeCurve3d& curve, QRxEDGE& edge) {
    std::optional<Agreement> best;
    for (const QRxFACE& face : faces) {
        for (const COEDGE* coedge : VEK::coedges_of(GetPointer(face))) {
            const QRxEDGE candidate = MakeCurrency(coedge->edge());
            const std::unique_ptr<GqGeCurve3d> boundary = make_curve3d(candidate, nullptr, true, false);
            if (!boundary || !are_of_a_kind(*boundary, curve)) continue;
            Agreement agreement(*boundary, curve);
            // The balance was measured against the edge's curve, while the face's boundary follows
            // the coedge, so a reversed coedge turns the vote round. The mismatch does not depend
            // on direction and stays.
            if (coedge->reversed()) agreement.balance = -agreement.balance;
            // A candidate must be better by more than `resnor`, so the first of equals is kept. An
            // edge that two of the faces share scores the same from both, and the face that comes
            // earlier in the list decides the direction.
            if (best && agreement.mismatch >= best->mismatch - VEK::resnor) continue;
            best = agreement;
            edge = candidate;
        }
    }
    // A balance of zero gives no direction, and the curve is left as it is.
    if (best && best->balance < 0) curve.reverseParam();
}

void OrientCurveToGivenCurve(const ObeVector<QRxFACE>&, const GqGeCurve3d& reference, GqGeCurve3d& curve) {
    if (Agreement(reference, curve).balance < 0) curve.reverseParam();
}

void set_loop(const QRxLOOP& loop, const QRxCOEDGE& coedge) {
    const QRxSetActivePartition scope(coedge);
    KAPI_LEGACY::set_coedge_owner(GetPointer(coedge), GetPointer(loop)).ignore();
}

bool set_start_coedge(const QRxCOEDGE& coedge, QRxBODY& body) {
    WIRE* wire = qrxVEK::get_first_wire(GetPointer(body));
    if (!wire || coedge.IsNULL()) return false;
    const QRxSetActivePartition scope(wire);
    KAPI_TOPT::direct_wire(wire, GetPointer(coedge), false).ignore();
    return true;
}

}  // namespace qrx
