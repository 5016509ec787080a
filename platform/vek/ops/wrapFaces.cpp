#include "platform/vek/ops/wrapFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/geometry/unrolling.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/intersect/ray.h"
#include "platform/vek/ops/mappedCurve.h"
#include "platform/vek/ops/measure/planarity.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

/// Samples along each edge of the wire at which the face under it is looked up; changes of face between two
/// samples are then found by halving.
constexpr int kSamplesPerEdge = 128;
constexpr int kHalvings = 60;

/// The wire's plane, with the frame in which its points are given as flat coordinates: the first vertex is
/// the origin, and the normal points against the direction of projection.
struct SketchFrame {
    position origin;
    unit_vector x_axis;
    unit_vector y_axis;
    unit_vector normal;

    par_pos flat(const position& point) const {
        const vector offset = point - origin;
        return {dot(offset, x_axis), dot(offset, y_axis)};
    }
};

/// A face laid out in the wire's plane. Its surface is in the face's own space, before its body's transform.
struct Development {
    FACE* face;
    const surface* support;
    transf to_world;
    transf to_own;
    unrolling map;

    position world_point(const par_pos& flat) const {
        return support->evaluate(map.param_point(flat)) * to_world;
    }
    par_pos param_of(const position& world) const { return support->param(world * to_own); }
    par_pos flat_of(const position& world) const { return map.flat_point(param_of(world)); }
    /// A direction in space at a point of the surface, laid out in the plane.
    par_vec flat_direction(const par_pos& uv, const vector& world) const {
        return map.flat_vector(uv, support->param_direction(uv, world * to_own));
    }
    /// The step in space that a flat step makes at `uv`.
    vector world_step(const par_pos& uv, const par_vec& flat) const {
        const par_vec step = map.param_vector(uv, flat);
        return (support->derivative(uv, 1, 0) * step.du + support->derivative(uv, 0, 1) * step.dv) * to_world;
    }
    unit_vector face_normal(const par_pos& uv) const {
        const unit_vector normal = support->evaluate_normal(uv) * to_world;
        return face->reversed() ? -normal : normal;
    }
    bool holds(const position& world) const {
        const point_containment where = containment_of(world * to_own, face);
        return where == point_containment::kInside || where == point_containment::kOnBoundary;
    }
};

SketchFrame sketch_frame_of(const BODY* wire, const unit_vector& direction) {
    const std::vector<EDGE*> edges = edges_of(wire);
    require(!edges.empty());
    const std::vector<COEDGE*> coedges = coedges_of(wire);
    const position first = coedges.front()->start()->coords() * transform_of(wire);
    const Planarity planarity = planarity_of(edges);
    vector normal;
    if (planarity.kind == Planarity::kPlanar) {
        normal = planarity.plane.normal;
    } else {
        require(planarity.kind == Planarity::kStraight);
        const unit_vector along = leaving_direction(edges.front(), true) * transform_of(wire);
        normal = direction - along * dot(direction, along);
    }
    require(normal.len() > resnor && std::abs(dot(normalise(normal), direction)) > resnor);
    const unit_vector up = normalise(dot(normal, direction) < 0 ? normal : -normal);
    const unit_vector x = any_perpendicular(up);
    return {first, x, normalise(cross(up, x)), up};
}

/// The turn about an axis that takes `from` onto `to`, applied to `v`.
vector turned(const unit_vector& from, const unit_vector& to, const vector& v) {
    const vector axis = cross(from, to);
    const double sine = axis.len(), cosine = dot(from, to);
    if (sine < resnor) return cosine > 0 ? v : v - from * (2 * dot(v, from));
    const unit_vector k = normalise(axis);
    return v * cosine + cross(k, v) * sine + k * (dot(k, v) * (1 - cosine));
}

/// The development whose anchor lies on `in_plane`, mirrored or not as `keeps_sense` decides.
template <class KeepsSense>
std::optional<Development> developed(FACE* face, const par_anchor& on_surface, const par_anchor& in_plane,
                                     KeepsSense keeps_sense) {
    const surface* support = face->equation();
    const transf to_world = transform_of(face);
    for (bool mirrored : {false, true}) {
        std::optional<unrolling> map = unrolling::of(*support, on_surface, in_plane, mirrored);
        if (!map) return std::nullopt;
        Development made{face, support, to_world, to_world.inverse(), *map};
        if (keeps_sense(made)) return made;
    }
    return std::nullopt;
}

/// The hit face, or the first face of the set at a hit edge or vertex.
FACE* first_face_of(ENTITY* hit, const std::vector<FACE*>& faces) {
    const auto in_set = [&](FACE* face) { return std::ranges::find(faces, face) != faces.end(); };
    std::vector<EDGE*> edges;
    if (hit->kind() == EntityKind::kFace)
        return in_set(static_cast<FACE*>(hit)) ? static_cast<FACE*>(hit) : nullptr;
    if (hit->kind() == EntityKind::kEdge) edges.push_back(static_cast<EDGE*>(hit));
    if (hit->kind() == EntityKind::kVertex) {
        for (EDGE* edge : static_cast<VERTEX*>(hit)->edges()) edges.push_back(edge);
    }
    for (const EDGE* edge : edges) {
        for (const COEDGE* coedge : edge->coedges()) {
            if (coedge->face() && in_set(coedge->face())) return coedge->face();
        }
    }
    return nullptr;
}

Development root_of(const std::vector<FACE*>& faces, const SketchFrame& frame, const unit_vector& direction) {
    std::vector<ENTITY*> targets(faces.begin(), faces.end());
    const std::vector<RayHit> hits = fire_ray({frame.origin, direction, resabs}, targets);
    require(!hits.empty(), kWrapMissesFaces);
    FACE* face = first_face_of(hits.front().entity, faces);
    require(face != nullptr, kWrapMissesFaces);

    const transf to_world = transform_of(face);
    const position anchor = frame.origin + direction * hits.front().distance;
    const surface* support = face->equation();
    const par_pos uv = support->param(anchor * to_world.inverse());
    unit_vector normal = support->evaluate_normal(uv) * to_world;
    if (dot(normal, direction) > 0) normal = -normal;
    const vector along = turned(frame.normal, normal, frame.x_axis);
    const par_dir on_surface(support->param_direction(uv, along * to_world.inverse()));
    std::optional<Development> root =
        developed(face, {uv, on_surface}, {{0, 0}, par_dir(par_vec{1, 0})}, [&](const Development& made) {
            return dot(cross(made.world_step(uv, {1, 0}), made.world_step(uv, {0, 1})), normal) > 0;
        });
    require(root.has_value(), error::kUnsupported);
    return *root;
}

/// Into the face from a point of one of its coedges.
vector inwards(const Development& at, const COEDGE* coedge, const position& point, const par_pos& uv) {
    vector along = tangent_at(coedge->edge(), nearest_param(coedge->edge(), point * at.to_own)) * at.to_world;
    if (coedge->reversed()) along = -along;
    return cross(at.face_normal(uv), along);
}

/// `next`, laid out so that it continues `placed` across their common edge, where the two developments agree
/// all along it.
std::optional<Development> across(const Development& placed, const COEDGE* from, const COEDGE* to) {
    const EDGE* edge = from->edge();
    if (!edge->equation()) return std::nullopt;
    const interval range = edge->param_range();
    const transf edge_to_world = transform_of(edge);
    const position middle = point_at(edge, range.interpolate(0.5)) * edge_to_world;
    const vector along = tangent_at(edge, range.interpolate(0.5)) * edge_to_world;

    const par_pos uv_placed = placed.param_of(middle);
    const par_vec flat_along = placed.flat_direction(uv_placed, along);
    const double side_placed =
        cross(flat_along, placed.flat_direction(uv_placed, inwards(placed, from, middle, uv_placed)));

    FACE* face = to->face();
    const surface* support = face->equation();
    if (!support) return std::nullopt;
    const transf to_own = transform_of(face).inverse();
    const par_pos uv = support->param(middle * to_own);
    std::optional<Development> next = developed(
        face, {uv, par_dir(support->param_direction(uv, along * to_own))},
        {placed.map.flat_point(uv_placed), par_dir(flat_along)}, [&](const Development& made) {
            const double side = cross(flat_along, made.flat_direction(uv, inwards(made, to, middle, uv)));
            return side * side_placed < 0;
        });
    if (!next) return std::nullopt;
    for (double fraction : {0.0, 0.25, 0.75, 1.0}) {
        const position point = point_at(edge, range.interpolate(fraction)) * edge_to_world;
        const par_pos a = placed.flat_of(point), b = next->flat_of(point);
        if (std::hypot(a.u - b.u, a.v - b.v) > resabs) return std::nullopt;
    }
    return next;
}

/// The faces laid out breadth-first from the root, each joined to one already placed.
std::vector<Development> develop(const std::vector<FACE*>& faces, Development root) {
    std::vector<Development> placed{root};
    const auto is_placed = [&](const FACE* face) {
        return std::ranges::any_of(placed, [&](const Development& d) { return d.face == face; });
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (COEDGE* from : coedges_of(placed[i].face)) {
            for (COEDGE* to : from->edge()->coedges()) {
                FACE* next = to->face();
                if (!next || is_placed(next) || std::ranges::find(faces, next) == faces.end()) continue;
                if (std::optional<Development> joined = across(placed[i], from, to)) {
                    placed.push_back(*joined);
                }
            }
        }
    }
    return placed;
}

/// Which development holds the point of the wire that lies at `flat`; the preferred one first.
int face_under(const std::vector<Development>& placed, const par_pos& flat, int preferred) {
    if (preferred >= 0 && placed[preferred].holds(placed[preferred].world_point(flat))) return preferred;
    for (int i = 0; i < static_cast<int>(placed.size()); ++i) {
        if (i != preferred && placed[i].holds(placed[i].world_point(flat))) return i;
    }
    return -1;
}

/// Where the development begins or stops to hold the wire between `from` and `to`, of which it holds just the
/// one that `held` names: the parameter nearest the change that it holds.
template <class FlatAt>
double change_of(const Development& onto, const FlatAt& flat_at, double from, double to, bool held_at_from) {
    for (int step = 0; step < kHalvings; ++step) {
        const double middle = (from + to) / 2;
        (onto.holds(onto.world_point(flat_at(middle))) == held_at_from ? from : to) = middle;
    }
    return held_at_from ? from : to;
}

struct Piece {
    interval range;
    int face;
};

/// Whether the wire, leaving the layout at `point`, would go on over one of the faces that could not be laid
/// out with the others: across an edge along which their layouts part, such as a cylinder's rim.
bool runs_onto(const std::vector<const FACE*>& left_out, const position& point) {
    return std::ranges::any_of(left_out, [&](const FACE* face) {
        return containment_of(point * transform_of(face).inverse(), face) == point_containment::kOnBoundary;
    });
}

/// The stretches of one edge's curve that lie over one face each.
std::vector<Piece> pieces_of(const curve& path, const interval& range, const transf& to_world,
                             const SketchFrame& frame, const std::vector<Development>& placed,
                             const std::vector<const FACE*>& left_out) {
    const auto flat_at = [&](double t) { return frame.flat(path.evaluate(t) * to_world); };
    std::vector<Piece> pieces;
    double start = range.low();
    int current = face_under(placed, flat_at(start), -1);
    const auto close = [&](double end, int next) {
        if (current >= 0 && end - start > 0) pieces.push_back({{start, end}, current});
        start = end;
        current = next;
    };
    for (int i = 1; i <= kSamplesPerEdge; ++i) {
        const double before = range.interpolate(static_cast<double>(i - 1) / kSamplesPerEdge);
        const double t = range.interpolate(static_cast<double>(i) / kSamplesPerEdge);
        const int here = face_under(placed, flat_at(t), current);
        if (here == current) continue;
        // Both faces hold their common boundary within the tolerance: the change lies in the middle of the
        // stretch that both hold, or of the gap that neither does.
        const double leaves = current < 0 ? before : change_of(placed[current], flat_at, before, t, true);
        const double enters = here < 0 ? t : change_of(placed[here], flat_at, before, t, false);
        require(
            here >= 0 || current < 0 || !runs_onto(left_out, placed[current].world_point(flat_at(leaves))),
            error::kUnsupported);
        close((leaves + enters) / 2, here);
    }
    close(range.high(), current);
    return pieces;
}

void refuse_crossings(const std::vector<WrappedEdge>& made) {
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (std::size_t j = i + 1; j < made.size(); ++j) {
            const EDGE* a = made[i].edge;
            const EDGE* b = made[j].edge;
            const bool neighbours = a->start() == b->start() || a->start() == b->end() ||
                                    a->end() == b->start() || a->end() == b->end();
            if (neighbours) continue;
            require(!nearest_points(a, b).touch(), error::kInvalidResult);
        }
    }
}

}  // namespace

bool can_be_wrapped(const FACE* face) {
    const surface* support = face ? face->equation() : nullptr;
    if (!support) return false;
    if (support->as<plane>()) return true;
    const cone* round = support->as<cone>();
    return round && round->circular();
}

WrappedWire wrap_faces(std::span<FACE* const> faces, const BODY* wire, const unit_vector& direction,
                       bool check_crossings) {
    require(wire != nullptr, error::kNullInput);
    require(!faces.empty(), kWrapMissesFaces);
    require(direction.is_finite() && !direction.is_zero());
    const std::vector<FACE*> set(faces.begin(), faces.end());
    for (const FACE* face : set) {
        require(face != nullptr, error::kNullInput);
        require(can_be_wrapped(face), error::kUnsupported);
    }
    const SketchFrame frame = sketch_frame_of(wire, direction);
    const std::vector<Development> placed = develop(set, root_of(set, frame, direction));
    std::vector<const FACE*> left_out;
    for (const FACE* face : set) {
        if (std::ranges::none_of(placed, [&](const Development& d) { return d.face == face; }))
            left_out.push_back(face);
    }

    WrappedWire result{nullptr, {}};
    std::vector<EDGE*> made;
    const transf wire_to_world = transform_of(wire);
    for (EDGE* edge : edges_of(wire)) {
        const curve* path = edge->equation();
        if (!path || !edge->curve_range().bounded() || edge->curve_range().length() <= 0) continue;
        for (const Piece& piece :
             pieces_of(*path, edge->curve_range(), wire_to_world, frame, placed, left_out)) {
            const Development& onto = placed[piece.face];
            const std::unique_ptr<curve> wrapped = mapped_curve(
                *path, piece.range,
                [&](const position& point) { return onto.world_point(frame.flat(point * wire_to_world)); });
            made.push_back(edge_on(*wrapped));
            result.edges.push_back({made.back(), edge, onto.face});
        }
    }
    require(!made.empty(), error::kNotFound);
    result.body = wire_body(made);
    if (check_crossings) refuse_crossings(result.edges);
    return result;
}

}  // namespace VEK::ops
