/*
 * Picks the edge that orients an operation on a face, and turns an edge or axis into a direction
 * or a sense on it. `find_significant_edge` feeds the edges of each loop that is no hole into one
 * `Contest`, which keeps the best edge of each class and is asked for a winner after each loop.
 * The direction and sense functions don't depend on that choice and take any edge or axis.
 * Comparisons of direction components go through the angle tolerance, so that near ties fall to a
 * fixed side.
 */
#include "qrx/queries/significantEdges.h"

#include <algorithm>
#include <limits>

#include "platform/vek/geometry/curves.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"

namespace qrx {

using VEK::unit_vector;
using VEK::x_axis;
using VEK::y_axis;
using VEK::z_axis;
using xqrx::GetPointer;

namespace {

// The first three index vector components and the records of `Contest`, so `kNoAxis` must be ruled
// out before it is used that way. As the largest int, it also sorts behind the real axes.
enum Axis { kX, kY, kZ, kNoAxis = std::numeric_limits<int>::max() };

/// The part of a boundary's length up to which an edge is too short to stand for its kind.
constexpr double kShortEdge = 0.01;

double angle_tolerance() { return GqGeContext::gTol.equalVector(); }

/// Whether `a` is larger in size than `b`, beyond the tolerance.
bool exceeds(double a, double b) { return std::abs(a) > std::abs(b) + angle_tolerance(); }
// A value within the tolerance is neither positive nor negative, so `!is_positive` is not the same
// test as `is_negative`.
bool is_positive(double value) { return value > angle_tolerance(); }
bool is_negative(double value) { return value < -angle_tolerance(); }

/// Z where neither X nor Y stands out.
Axis dominant_axis(const unit_vector& v) {
    // A tie is no win: (0.707, 0.707, 0) gives Z, although its z is 0.
    if (exceeds(v.x(), v.y()) && exceeds(v.x(), v.z())) return kX;
    return exceeds(v.y(), v.x()) && exceeds(v.y(), v.z()) ? kY : kZ;
}

const VEK::ellipse* ellipse_of(const QRxEDGE& edge) {
    return GetPointer(QRxellipse(get_curve_equation(edge)));
}

VEK::position position_of(const QRxVERTEX& vertex) { return qrxVEK::get_vertex_position(GetPointer(vertex)); }

unit_vector normal_at(const QRxFACE& face, const QRxVERTEX& vertex) {
    return qrxVEK::face_normal(GetPointer(face), position_of(vertex));
}

double length_of(const QRxEDGE& edge) {
    const EDGE* entity = GetPointer(edge);
    const VEK::interval range = entity->curve_range();
    // An edge without a curve counts as 0 long.
    return entity->equation() ? entity->equation()->length(range.low(), range.high()) : 0;
}

/// The world axis along a line, along the chord of an arc, or through a whole circle.
Axis axis_of(const QRxEDGE& edge) {
    if (!is_LinearEdge(edge) && !is_CircularEdge(edge)) return kNoAxis;
    const QRxVERTEX start = get_start_vertex(edge), end = get_end_vertex(edge);
    // A whole circle starts and ends at one vertex and has no chord, so its normal serves: one
    // lying in the XY plane counts as Z. The sign of the direction does not matter below.
    const unit_vector direction = start == end && ellipse_of(edge)
                                      ? ellipse_of(edge)->normal()
                                      : normalise(position_of(start) - position_of(end));
    for (const Axis axis : {kX, kY, kZ})
        if (1 - std::abs(direction[axis]) < angle_tolerance()) return axis;
    return kNoAxis;
}

struct Candidate {
    double weight = 0;
    double length = 0;
    Axis axis = kNoAxis;
    QRxEDGE edge;

    bool is_longer_than(const Candidate& other) const {
        return length > other.length + GqGeContext::gTol.equalPoint();
    }

    /// Gives way to a heavier edge, or to a longer one of the same weight.
    void offer(const Candidate& rival) {
        // Lengths equal within the point tolerance leave the earlier edge in place. An empty
        // record has weight 0 and length 0, so an edge of negative weight never replaces it.
        if (rival.weight > weight || (rival.weight == weight && rival.is_longer_than(*this))) *this = rival;
    }

    bool ranks_before(const Candidate& other) const {
        if (weight != other.weight) return weight > other.weight;
        return axis != other.axis ? axis < other.axis : is_longer_than(other);
    }
};

/// The best edge of each class so far.
class Contest {
public:
    void enter(const Candidate& candidate, bool is_short) {
        any_.offer(candidate);
        // A short edge has been offered to `any_` alone, so it wins only when the other classes
        // are empty.
        if (is_short) return;
        if (const Axis axis = axis_of(candidate.edge); axis != kNoAxis)
            along_axes_[axis].offer({candidate.weight, candidate.length, axis, candidate.edge});
        if (is_LinearEdge(candidate.edge))
            straight_and_circular_[0].offer(candidate);
        else if (is_CircularEdge(candidate.edge))
            straight_and_circular_[1].offer(candidate);
        else if (is_EllipticalEdge(candidate.edge))
            elliptical_.offer(candidate);
    }

    /// Sorts the records in place, which the edges of a further loop then find as they lie.
    QRxEDGE winner() {
        // Weight comes first, then the axis, then length: at equal weights an X edge of length 2
        // beats a Z edge of length 9. Empty records fall behind, since their weight is 0 and their
        // axis is `kNoAxis`.
        std::ranges::stable_sort(along_axes_, &Candidate::ranks_before);
        // The axis is `kNoAxis` in both records, so weight and then length decide. In a tie the
        // stable sort keeps the straight edge in front.
        std::ranges::stable_sort(straight_and_circular_, &Candidate::ranks_before);
        for (const Candidate& best : {along_axes_[0], straight_and_circular_[0], elliptical_})
            if (best.edge.IsNotNULL()) return best.edge;
        return any_.edge;
    }

private:
    std::array<Candidate, 3> along_axes_;
    std::array<Candidate, 2> straight_and_circular_;
    Candidate elliptical_;
    Candidate any_;
};

double weight_of(const QRxEDGE& edge, const QRxEdgeWeightMap* weights) {
    return weights && weights->contains(edge) ? weights->find(edge)->second : 0;
}

/// The major axis, pointing to the left of the chord, or else along it.
unit_vector direction_of_elliptical_arc(const unit_vector& major, const unit_vector& chord,
                                        const unit_vector& normal) {
    // With the normal along Z and the chord along X, left is +Y, so a major axis of -Y is turned
    // round. One along -X has no leftward part and is turned to follow the chord.
    const double leftwards = dot(cross(normal, chord), major);
    if (is_positive(leftwards)) return major;
    return is_negative(leftwards) || is_negative(dot(major, chord)) ? -major : major;
}

unit_vector direction_of_circle(const unit_vector& normal) {
    // Y crossed with a normal along Y would vanish, hence the other product there. Normals of +Z
    // and +Y both give +X, and +X gives -Z.
    return normalise(dominant_axis(normal) == kY ? cross(normal, z_axis) : cross(y_axis, normal));
}

/// The one of its two axes that is nearer to +X, or to -Z on a face that looks along X.
unit_vector direction_of_ellipse(const unit_vector& major, const unit_vector& normal) {
    const unit_vector wanted = dominant_axis(normal) == kX ? -z_axis : x_axis;
    const unit_vector minor = normalise(cross(normal, major));
    // For a normal of +Z and a major axis of +Y, the minor axis is -X. It is the nearer to +X, and
    // the last line turns it round to +X.
    const unit_vector nearer = exceeds(dot(major, wanted), dot(minor, wanted)) ? major : minor;
    return is_negative(dot(nearer, wanted)) ? -nearer : nearer;
}

// On faces that look along X or Z the usual vertical is +Y, and the horizontal changes with the
// side: -Z on +X, +Z on -X, +X on +Z, -X on -Z. On faces that look along Y the horizontal is +X,
// and the vertical is -Z on +Y and +Z on -Y. `reversed` is false for an axis along these.
struct AxisSense {
    bool horizontal;
    bool reversed;
};

/// `across` is the face's normal times the axis.
AxisSense sense_of(const VEK::vector& across, const unit_vector& normal) {
    const unit_vector d = normalise(across);
    const Axis facing = dominant_axis(normal);
    // The cross product changes sign with the normal. Multiplying by `side` undoes that for the
    // directions that must stay the same on both sides.
    const double side = is_positive(normal[facing]) ? 1 : -1;
    if (facing == kX) {
        if (exceeds(d.y(), d.z())) return {true, is_negative(across.y())};
        return {false, !is_positive(side * across.z())};
    }
    if (facing == kY) {
        if (exceeds(d.z(), d.x())) return {true, !is_negative(side * across.z())};
        return {false, is_positive(across.x())};
    }
    // Facing +Z, an axis of +X gives `across` = +Y: horizontal and not reversed. A diagonal axis,
    // with both parts equal, counts as vertical.
    if (exceeds(d.y(), d.x())) return {true, !is_positive(across.y())};
    return {false, !is_negative(side * across.x())};
}

}  // namespace

QRxEDGE find_significant_edge(const QRxFACE& face, const ObeVector<QRxEDGE>* excluded,
                              const QRxEdgeWeightMap* weights) {
    ObeVector<QRxLOOP> loops;
    get_all_loops(face, loops);
    Contest contest;
    QRxEDGE winner;
    double boundary_length = 0;
    for (const QRxLOOP& loop : loops) {
        if (get_loop_type(loop) == LoopType::kHole || !is_CurveEdge(get_edge(get_start_coedge(loop))))
            continue;
        const ObeVector<QRxEDGE> edges = edges_of(loop);
        // The whole loop is added up before any edge is judged, as the limit for short edges
        // depends on it: 1 for a boundary of 100. Excluded edges count towards the length too.
        for (const QRxEDGE& edge : edges) boundary_length += length_of(edge);
        for (const QRxEDGE& edge : edges) {
            if (excluded && std::ranges::count(*excluded, edge) > 0) continue;
            const Candidate candidate{
                .weight = weight_of(edge, weights), .length = length_of(edge), .edge = edge};
            contest.enter(candidate, /*is_short=*/candidate.length <= kShortEdge * boundary_length);
        }
        // The contest runs on from loop to loop, so each answer takes in the earlier loops as
        // well. It stays null if no loop qualifies.
        winner = contest.winner();
    }
    return winner;
}

GqGeVector3d find_significant_edge_direction(const QRxEDGE& edge, const QRxFACE& face, bool* fromClosedConic,
                                             const GqGeVector3d& /*reference*/) {
    const QRxCOEDGE coedge = find_coedge(edge, face);
    const QRxVERTEX start = get_start_vertex(coedge);
    const VEK::vector chord = position_of(get_end_vertex(coedge)) - position_of(start);
    // An edge that does not bound the face has no coedge. It is kept from the conic branches,
    // which need a normal and a chord on the face.
    const VEK::ellipse* conic = coedge.IsNULL() ? nullptr : ellipse_of(edge);
    if (fromClosedConic) *fromClosedConic = conic && chord.is_zero();

    // Straight and free-form edges take this way too.
    if (!conic) return to_gqge(qrxVEK::coedge_mid_direction(GetPointer(coedge)));
    const unit_vector normal = normal_at(face, start);
    // An arc gives its chord, in the direction of the coedge. A whole circle has none, and its
    // direction follows from the normal alone.
    if (conic->circular()) return to_gqge(chord.is_zero() ? direction_of_circle(normal) : normalise(chord));
    const unit_vector major = normalise(conic->major_axis());
    return to_gqge(chord.is_zero() ? direction_of_ellipse(major, normal)
                                   : direction_of_elliptical_arc(major, normalise(chord), normal));
}

void find_significant_axis_sense(GqGeVector3d& axis, const QRxFACE& face, bool* isHorizontal,
                                 bool* isReversed) {
    // This changes the caller's vector, whether or not either answer is wanted.
    axis.normalize();
    const QRxVERTEX corner = get_start_vertex(get_start_edge(face));
    const unit_vector normal = normal_at(face, corner);
    const AxisSense sense =
        normal.is_zero() ? AxisSense{true, false} : sense_of(cross(normal, to_kernel(axis)), normal);
    if (isHorizontal) *isHorizontal = sense.horizontal;
    if (isReversed) *isReversed = sense.reversed;
}

}  // namespace qrx
