/*
 * Finds a motion that carries one body onto another by comparing small sets of marks before any
 * geometry. Each body is boiled down to landmarks, which are points with a kind and a size, and to
 * their mean point. From two landmarks far from the mean, candidate motions onto like landmarks of
 * the other body are built, ordered by how far they turn. A candidate counts only when every
 * landmark has an image, first by its point alone and then by the edge or face behind it.
 * Transforms act on points from the left, so a product is read in the order in which it is
 * applied.
 */
#include "platform/vek/ops/congruence.h"

#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK::ops {
namespace {

/// A point that every copy of a body has in the same place, with what tells it from others.
struct Landmark {
    enum class Kind { kFace, kEdge, kVertex, kAxis };

    Kind kind;
    /// A length: of the edge, or the root of the face's area.
    double size;
    // Has the body's transform applied, so that marks of different bodies can be compared
    // directly.
    position point;
    // Null for a `kAxis` mark, which stands for no entity of its own.
    const ENTITY* entity;
};

/// Sizes and centroids gather the errors of all points.
constexpr double kSlack = 8;

// Compares no places, so all vertices, whose size is 0, are alike. At a tolerance of 0.001, edges
// 10 and 10.007 long are alike, and 10 and 10.009 are not.
bool alike(const Landmark& a, const Landmark& b, double tolerance) {
    return a.kind == b.kind && std::abs(a.size - b.size) <= kSlack * tolerance;
}

/// Marks the axis of a part that is round, and whose centroid says nothing of it.
void add_axis(std::vector<Landmark>& marks, const unit_vector& axis) {
    // Copied, because the first `push_back` may move the storage and changes what `back()` is. The
    // marks go on both sides because a copy may have its axis pointing the other way; the pair is
    // the same either way.
    const Landmark part = marks.back();
    for (const double side : {1.0, -1.0}) {
        marks.push_back({Landmark::Kind::kAxis, part.size,
                         part.point + axis * transform_of(part.entity) * (side * part.size), nullptr});
    }
}

// The outcome must not hang on how a body happens to be described, or a copy would get other marks
// and be refused.
std::vector<Landmark> landmarks_of(const BODY* body) {
    std::vector<Landmark> marks;
    for (const FACE* face : faces_of(body)) {
        const Moments moments = surface_moments(face);
        // The root makes a length of an area, so one tolerance serves faces and edges: an area of
        // 9 has the size 3.
        marks.push_back({Landmark::Kind::kFace, std::sqrt(moments.size), moments.centre(), face});
        if (const torus* ring = face->equation()->as<torus>()) add_axis(marks, ring->normal());
    }
    for (const EDGE* edge : edges_of(body)) {
        if (!edge->equation()) continue;
        const Moments moments = length_moments(edge);
        marks.push_back({Landmark::Kind::kEdge, moments.size, moments.centre(), edge});
        // The centroid of a whole circle or ellipse is its centre, however the curve is tilted, so
        // only closed ones need marks for their axis.
        const ellipse* conic = edge->start() == edge->end() ? edge->equation()->as<ellipse>() : nullptr;
        if (!conic) continue;
        const Landmark whole = marks.back();
        add_axis(marks, conic->normal());
        if (conic->circular()) continue;
        // `add_axis` reads the last mark, which by now is an axis without an entity, so the
        // ellipse is put back on top. It thus counts twice in the mean, in either body alike.
        marks.push_back(whole);
        // The normal leaves the turn about itself open; the longer axis settles it. A ratio of 0.5
        // takes the major axis, a ratio of 2 the minor one.
        add_axis(marks, normalise(conic->radius_ratio() < 1 ? conic->major_axis() : conic->minor_axis()));
    }
    for (const VERTEX* vertex : vertices_of(body)) {
        const EDGE* edge = vertex->edge();
        // The vertex that closes a circle or an ellipse can sit anywhere on it without changing
        // the shape, so it gives no mark. The count of edges comes first, since `edge` is used
        // only when there is one.
        const bool only_closes_an_edge =
            vertex->edges().size() == 1 && edge->start() == edge->end() && edge->equation();
        const bool on_conic = only_closes_an_edge && edge->equation()->as<ellipse>();
        if (!on_conic)
            marks.push_back({Landmark::Kind::kVertex, 0, vertex->coords() * body->transform(), vertex});
    }
    return marks;
}

// Takes samples from the space of `edge` through its transform and the motion into the space of
// `other`. It asks only whether they lie on the other curve, not between its ends; size and
// centroid of the marks have been compared by then.
bool edge_lies_on(const EDGE* edge, const transf& motion, const EDGE* other, double tolerance) {
    const transf map = transform_of(edge) * motion * transform_of(other).inverse();
    return std::ranges::all_of(edge->equation()->sample(edge->curve_range()), [&](const position& p) {
        return other->equation()->test_point_tol(p * map, tolerance);
    });
}

bool face_lies_on(const FACE* face, const transf& motion, const FACE* other, double tolerance) {
    if (face->sides() != other->sides()) return false;
    const transf map = transform_of(face) * motion * transform_of(other).inverse();
    const std::unique_ptr<surface> image = transformed(*face->equation(), map);
    const position inner = inner_point_of(face) * map;
    // An endless surface would magnify a small tilt, and the edges have already placed the face on it.
    const bool fits = image->get_type() == other->equation()->get_type() &&
                      other->equation()->test_point_tol(inner, tolerance) &&
                      (!image->as<spline>() ||
                       compare_surfaces(*image, *other->equation(), tolerance) != coincidence::none);
    // Sides are equal by now, and a face with the same on both sides has no direction left to
    // compare.
    if (!fits || face->double_sided()) return fits;
    const bool normals_agree = dot(image->point_normal(inner), other->equation()->point_normal(inner)) > 0;
    // The material must lie on the same side. If the surface normals are opposite, exactly one of
    // the two faces has to be reversed.
    return normals_agree == (face->reversed() == other->reversed());
}

/// An orthonormal frame along `first` and towards `second`; either may be zero.
transf frame_of(const position& origin, const vector& first, const vector& second, bool mirrored) {
    const unit_vector x = first.is_zero() ? x_axis : normalise(first);
    // Takes from `second` its part along `x`: for x = (1, 0, 0) and second = (3, 4, 0) the
    // products give (0, 4, 0), so y = (0, 1, 0). A `second` that is parallel to `x` but not zero
    // would leave nothing to normalise.
    const unit_vector y = second.is_zero() ? any_perpendicular(x) : normalise(cross(cross(x, second), x));
    // Swapping the factors turns z round and makes the frame left-handed, so a motion from a plain
    // frame to a mirrored one is a reflection.
    return {matrix(x, y, mirrored ? cross(y, x) : cross(x, y)), origin.as_vector()};
}

}  // namespace

struct BodyFigure::Data {
    std::vector<Landmark> marks;
    // The mean of the marks. A motion that takes the marks onto those of a copy takes this point
    // to the copy's.
    position centre;

    /// The landmarks that could be the image of `mark` of `source`.
    std::vector<const Landmark*> counterparts(const Landmark& mark, const Data& source,
                                              double tolerance) const {
        std::vector<const Landmark*> found;
        for (const Landmark& own : marks) {
            // A rigid motion keeps the distance from the centre, which weeds out most marks before
            // any motion is built.
            const double difference = distance(own.point, centre) - distance(mark.point, source.centre);
            if (alike(own, mark, tolerance) && std::abs(difference) <= kSlack * tolerance)
                found.push_back(&own);
        }
        return found;
    }

    std::vector<transf> candidates_onto(const Data& other, double tolerance, bool mirrored) const;
    bool lies_on(const Data& other, const transf& motion, double tolerance) const;
};

/// The motions that take two landmarks, which span the body as widely as any, to like ones of the other body.
std::vector<transf> BodyFigure::Data::candidates_onto(const Data& other, double tolerance,
                                                      bool mirrored) const {
    // A shorter arm would turn small errors of its end into a large error of direction. At a
    // tolerance of 0.001 an arm needs a length of 0.1.
    const double least_lever = 100 * tolerance;
    // Needs at least one mark, which `motion_onto` sees to.
    const Landmark& first =
        *std::ranges::max_element(marks, {}, [&](const Landmark& m) { return distance(m.point, centre); });
    const vector reach = first.point - centre;
    // All marks lie at the centre, so they favour no direction, and moving centre to centre is the
    // one candidate.
    if (reach.is_zero(least_lever)) {
        return {frame_of(centre, {}, {}, false).inverse() * frame_of(other.centre, {}, {}, mirrored)};
    }
    const auto lever = [&](const Landmark& m) { return cross(m.point - centre, normalise(reach)).len(); };
    const Landmark& second = *std::ranges::max_element(marks, {}, lever);
    // With all marks on one line through the centre, the turn about that line is free and one
    // landmark is enough.
    const bool is_round = lever(second) < least_lever;
    const transf from = frame_of(centre, reach, is_round ? vector() : second.point - centre, false).inverse();

    std::vector<transf> motions;
    for (const Landmark* a : other.counterparts(first, *this, tolerance)) {
        if (is_round) {
            motions.push_back(from * frame_of(other.centre, a->point - other.centre, {}, mirrored));
            continue;
        }
        for (const Landmark* b : other.counterparts(second, *this, tolerance)) {
            // Both may fit the centre and still not each other; the distance between them must be
            // kept too.
            if (std::abs(distance(a->point, b->point) - distance(first.point, second.point)) >
                kSlack * tolerance)
                continue;
            motions.push_back(
                from * frame_of(other.centre, a->point - other.centre, b->point - other.centre, mirrored));
        }
    }
    const auto turn = [](const transf& m) {
        // The trace of a rotation is 1 + 2 cos of its angle, so its negative grows with the turn:
        // -3 for none, 1 for a half turn.
        return -(m.linear().element(0, 0) + m.linear().element(1, 1) + m.linear().element(2, 2));
    };
    std::ranges::stable_sort(motions, {}, turn);
    // Goes in after the sort, to be tried first: both frames have the same axes, so an unturned
    // copy gets a plain move free of the errors of measured directions.
    motions.insert(motions.begin(),
                   frame_of(centre, {}, {}, false).inverse() * frame_of(other.centre, {}, {}, mirrored));
    return motions;
}

bool BodyFigure::Data::lies_on(const Data& other, const transf& motion, double tolerance) const {
    const auto has_image = [&](const Landmark& mark, bool thoroughly) {
        const position image = mark.point * motion;
        return std::ranges::any_of(other.marks, [&](const Landmark& twin) {
            if (!alike(mark, twin, tolerance) || !is_equal(image, twin.point, kSlack * tolerance))
                return false;
            // A vertex is a given point, not a sum over many, and so gets no slack.
            if (mark.kind == Landmark::Kind::kVertex) return is_equal(image, twin.point, tolerance);
            // An axis has no entity to compare, so it must be done with before the casts below.
            if (!thoroughly || mark.kind == Landmark::Kind::kAxis) return true;
            if (const auto* edge = entity_cast<EDGE>(mark.entity)) {
                return edge_lies_on(edge, motion, entity_cast<EDGE>(twin.entity), tolerance);
            }
            return face_lies_on(entity_cast<FACE>(mark.entity), motion, entity_cast<FACE>(twin.entity),
                                tolerance);
        });
    };
    // The first pass compares points only and throws out wrong motions before the second samples
    // curves and surfaces. It runs one way, from these marks to the others; `motion_onto` has
    // compared their numbers.
    return std::ranges::all_of(marks, [&](const Landmark& mark) { return has_image(mark, false); }) &&
           std::ranges::all_of(marks, [&](const Landmark& mark) { return has_image(mark, true); });
}

BodyFigure::BodyFigure(const BODY* body) : data_(std::make_unique<Data>()) {
    require_alive(body);
    data_->marks = landmarks_of(body);
    vector sum;
    for (const Landmark& mark : data_->marks) sum += mark.point.as_vector();
    if (!data_->marks.empty()) data_->centre = position(sum / static_cast<double>(data_->marks.size()));
}

// Defaulted here, where `Data` is complete, as `unique_ptr` needs it to delete one.
BodyFigure::BodyFigure(BodyFigure&&) noexcept = default;
BodyFigure::~BodyFigure() = default;

std::optional<transf> BodyFigure::motion_onto(const BodyFigure& other, double tolerance,
                                              bool allow_reflection) const {
    if (data_->marks.size() != other.data_->marks.size()) return {};
    if (data_->marks.empty()) return transf();
    // Reflections come second, so one is returned only when no proper motion fits.
    for (const bool mirrored : {false, true}) {
        if (mirrored && !allow_reflection) break;
        for (const transf& motion : data_->candidates_onto(*other.data_, tolerance, mirrored)) {
            if (data_->lies_on(*other.data_, motion, tolerance)) return motion;
        }
    }
    return {};
}

}  // namespace VEK::ops
