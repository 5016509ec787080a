/*
 * Splits a sheet body into plates and bends, and lays it flat. `analyse_unfold` pairs faces one
 * thickness apart, follows the front side out from an alignment face, groups it into plates and
 * bends, and walks the groups into a tree in which each bend gets a frame at the junction with its
 * parent. `lay_flat` then maps the body by those frames and writes the resulting junction edges
 * back into the same analysis. So the analysis comes first, and `centre_line` has an answer just
 * for bends that `lay_flat` has filled in; `find_interferences` compares the nodes' front faces as
 * they lie when it is called.
 */
#include "platform/vek/ops/unfold.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/sharpBend.h"
#include "platform/vek/ops/simplification.h"

namespace VEK::ops {
namespace {

/// Faces that meet at an edge with normals this close continue one side of the sheet.
constexpr double kSmooth = 1e-6;

/// The surface that the unfold takes the face to be: its simplification where it has one.
const surface* classed(const FACE* face) {
    const surface* simplified = simplification_of(face);
    return simplified ? simplified : face->equation();
}

/// The normal that points out of the material, at a point of the face.
unit_vector outward(const FACE* face, const position& at) {
    const unit_vector normal = classed(face)->point_normal(at);
    return face->reversed() ? -normal : normal;
}

// Null for a face that is not plane, so callers use it as the test as well. A face simplified to a
// plane counts as one.
const plane* plane_of(const FACE* face) { return dynamic_cast<const plane*>(classed(face)); }

/// A circular cylinder or cone: what a bend's faces are.
const cone* round_of(const FACE* face) {
    const auto* round = dynamic_cast<const cone*>(classed(face));
    return round && round->circular() ? round : nullptr;
}

// The radius at the cone's centre point. Away from the centre a true cone has another one, which
// `radius_at` gives.
double radius_of(const cone& round) { return round.major_axis().len(); }

/// How the distance from the axis grows along `direction`: 0 for a cylinder.
double slope_along(const cone& round, const unit_vector& direction) {
    // With a half angle of 45 degrees this is 1 along the axis and -1 against it.
    return std::tan(round.half_angle()) * dot(round.axis(), direction);
}

/// The distance from the axis of the cone's points at the height of `point` along the axis.
double radius_at(const cone& round, const position& point) {
    // A cone of radius 10 and half angle 45 degrees has radius 13 at a point 3 further along its
    // axis.
    return radius_of(round) + dot(point - round.centre(), round.axis()) * std::tan(round.half_angle());
}

bool coaxial(const cone& a, const cone& b, double tolerance) {
    if (!biparallel(a.axis(), b.axis(), 1e-9)) return false;
    // What is left of the offset without its part along the axis is the distance between the two
    // axis lines, wherever on them the centres lie.
    const vector offset = b.centre() - a.centre();
    return (offset - a.axis() * dot(offset, a.axis())).len() <= tolerance;
}

/// Coaxial cones, or cylinders, of one half angle: the distance between them square to their surfaces.
std::optional<double> apart(const cone& a, const cone& b, double tolerance) {
    // Both slopes are taken along the axis of `a`, so that two cones whose axes point opposite
    // ways still compare equal when they widen the same way.
    if (!coaxial(a, b, tolerance) || std::abs(slope_along(a, a.axis()) - slope_along(b, a.axis())) > 1e-9)
        return {};
    const double slope = slope_along(a, a.axis());
    // The radial gap is measured at one height and then turned square to the surface: with slope
    // 0.75 a radial gap of 2.5 is 2.5 / 1.25 = 2.
    return std::abs(radius_at(b, a.centre()) - radius_of(a)) / std::sqrt(1 + slope * slope);
}

/// What pairing needs of a face, found once: its plane with a point and the outward normal there, or its
/// cylinder.
struct Side {
    // At most one of `flat` and `round` is set. With both null the face takes no part in pairing.
    const plane* flat = nullptr;
    const cone* round = nullptr;
    position at;
    unit_vector normal = z_axis;

    // The initialiser of `round` reads `flat`, so `flat` must stay declared before it. `at` and
    // `normal` mean something for a plane side alone.
    explicit Side(const FACE* face) : flat(plane_of(face)), round(flat ? nullptr : round_of(face)) {
        if (flat) {
            at = inner_point_of(face);
            normal = outward(face, at);
        }
    }
};

/// Whether `b` lies across the sheet from `a`, at the thickness.
bool opposite(const Side& a, const Side& b, double thickness, double tolerance) {
    if (a.flat && b.flat) {
        if (dot(a.normal, b.normal) > -1 + 1e-9) return false;
        // `b` must lie one thickness beneath `a`. With `a` at z = 2 facing up and a thickness of
        // 2, a face at z = 0 gives -2 + 2 = 0 and pairs; one at z = 4 facing down gives 4, so a
        // gap between two sheets is not taken for material.
        return std::abs(dot(b.flat->root_point() - a.at, a.normal) + thickness) <= tolerance;
    }
    if (!a.round || !b.round) return false;
    const std::optional<double> distance = apart(*a.round, *b.round, tolerance);
    // The distance has no sign, as `a` may be the inner or the outer of the two.
    return distance && std::abs(*distance - thickness) <= tolerance;
}

// Empty at a free edge, and more than one face at a non-manifold one. The face itself is left out,
// so a seam leads nowhere.
std::vector<FACE*> neighbours_across(const FACE* face, const EDGE* edge) {
    std::vector<FACE*> found;
    for (const COEDGE* coedge : edge->coedges()) {
        if (FACE* other = coedge->face(); other && other != face) found.push_back(other);
    }
    return found;
}

position middle_of(const EDGE* edge) {
    // An edge without a curve stands for its start vertex.
    if (!edge->equation()) return edge->start()->coords();
    return edge->equation()->evaluate(edge->curve_range().mid());
}

// The cast of a null curve is null, so an edge without a curve is not straight.
bool is_straight(const EDGE* edge) { return dynamic_cast<const straight*>(edge->equation()) != nullptr; }

/// Whether the two faces continue each other smoothly across the edge.
bool smooth_across(const FACE* a, const FACE* b, const EDGE* edge) {
    // The normals are compared at the middle of the edge alone. The limit on the cosine allows an
    // angle of about 0.0014 radians, or 0.08 degrees.
    const position at = middle_of(edge);
    return dot(outward(a, at), outward(b, at)) > 1 - kSmooth;
}

double area_of(const FACE* face) { return engine::area_of(engine::shape_of(face)); }

// The candidate of largest area that has an opposite among `faces`, or null if none has. The sides
// of `faces` are built once up front, because each plane one needs an inner point.
FACE* largest_paired(const std::vector<FACE*>& candidates, const std::vector<FACE*>& faces, double thickness,
                     double tolerance = kSheetTolerance) {
    FACE* largest = nullptr;
    double most = 0;
    std::vector<Side> sides;
    sides.reserve(faces.size());
    for (const FACE* face : faces) sides.emplace_back(face);
    for (FACE* face : candidates) {
        const Side side(face);
        if (!side.flat && !side.round) continue;
        bool paired = false;
        for (std::size_t i = 0; i < faces.size() && !paired; ++i)
            paired = faces[i] != face && opposite(side, sides[i], thickness, tolerance);
        if (!paired) continue;
        // A face must be larger by more than `resabs` to take over, so of equal faces the first in
        // the list wins and the choice is repeatable.
        if (const double area = area_of(face); area > most + resabs) {
            most = area;
            largest = face;
        }
    }
    return largest;
}

// One run of the analysis. The steps of `run` fill the members in a fixed order: the opposites,
// then the front side, then the groups, then the nodes, each built from the one before.
class Analyser {
public:
    explicit Analyser(const UnfoldRequest& request) : m_request(request), m_faces(faces_of(request.body)) {}

    UnfoldAnalysis run() {
        if (m_request.refuse_non_manifold) {
            // An edge with three or more coedges joins more than two face sides, where the walk
            // would have no single way on.
            for (const EDGE* edge : edges_of(m_request.body))
                require(edge->coedges().size() <= 2, kNonManifold);
        }
        pair_faces();
        UnfoldAnalysis analysis;
        analysis.alignment = alignment();
        // Null when no face has an opposite at the thickness, or when the requested alignment face
        // has none.
        require(analysis.alignment != nullptr, kNoSheet);
        const std::vector<FACE*> front = front_side(analysis.alignment);
        group(front);
        walk(analysis);
        // Bends are described once the whole tree stands, as each needs the front faces of its
        // parent node to find where it starts.
        for (UnfoldNode& node : analysis.nodes) {
            if (node.is_bend) describe_bend(node, analysis);
        }
        return analysis;
    }

private:
    // Fills `m_opposite`. A face with no partner gets no entry at all, and the later steps use
    // that absence as the test for faces that are not part of the sheet's two sides, such as the
    // narrow ones along its rim. A face may have several partners, for instance when the back of a
    // plate is split.
    void pair_faces() {
        std::vector<Side> sides;
        sides.reserve(m_faces.size());
        for (const FACE* face : m_faces) sides.emplace_back(face);
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            if (!sides[i].flat && !sides[i].round) continue;
            for (std::size_t j = 0; j < m_faces.size(); ++j) {
                if (i != j && opposite(sides[i], sides[j], m_request.thickness, m_request.tolerance))
                    m_opposite[m_faces[i]].push_back(m_faces[j]);
            }
        }
    }

    FACE* alignment() const {
        // A requested face without an opposite is refused rather than replaced by the largest one.
        if (FACE* given = m_request.alignment) return m_opposite.contains(given) ? given : nullptr;
        return largest_paired(m_faces, m_faces, m_request.thickness, m_request.tolerance);
    }

    /// The faces of the alignment face's side: it and all that continue it smoothly and have an opposite.
    std::vector<FACE*> front_side(FACE* start) {
        std::vector<FACE*> front{start};
        m_front.insert(start);
        // `front` grows inside this loop, so it is walked by index, and `front[i]` is read afresh
        // each time, since a push may move the storage.
        for (std::size_t i = 0; i < front.size(); ++i) {
            for (EDGE* edge : edges_of(front[i])) {
                for (FACE* next : neighbours_across(front[i], edge)) {
                    if (m_front.contains(next) || !m_opposite.contains(next) ||
                        !(plane_of(next) || round_of(next)))
                        continue;
                    // Plates run tangentially into their bends, so the smooth test carries the
                    // walk through both. It stops at the rim, where the side faces stand at an
                    // angle.
                    if (!smooth_across(front[i], next, edge) && !sharp_bend(front[i], next, edge)) continue;
                    m_front.insert(next);
                    front.push_back(next);
                }
            }
        }
        return front;
    }

    /// With the zero-radius option: a sharp straight edge between two plane faces whose opposites meet at a
    /// sharp edge too, so that the sheet turns there through its whole thickness.
    bool sharp_bend(const FACE* face, const FACE* next, const EDGE* edge) const {
        // The cheap tests come first; the search for a back edge runs just for two planes that
        // meet at a straight edge.
        if (!m_request.zero_radius || !is_straight(edge) || !plane_of(face) || !plane_of(next)) return false;
        return !back_edges_between(face, next).empty();
    }

    /// The edges where an opposite of `a` meets an opposite of `b`.
    std::vector<EDGE*> back_edges_between(const FACE* a, const FACE* b) const {
        std::vector<EDGE*> found;
        const auto first = m_opposite.find(a);
        const auto second = m_opposite.find(b);
        // A face without an opposite has no back, and so no edge to offer.
        if (first == m_opposite.end() || second == m_opposite.end()) return found;
        for (const FACE* back : first->second) {
            for (EDGE* edge : edges_of(back)) {
                if (!is_straight(edge)) continue;
                for (const FACE* other : neighbours_across(back, edge)) {
                    // An edge may be reached from both of the back faces that share it, so it is
                    // looked up before it is added.
                    if (std::ranges::find(second->second, other) != second->second.end() &&
                        std::ranges::find(found, edge) == found.end())
                        found.push_back(edge);
                }
            }
        }
        return found;
    }

    /// Plates are coplanar front faces that touch; a bend is a set of coaxial front cylinders of one radius.
    void group(const std::vector<FACE*>& front) {
        // Flood fill: each face without a group starts one, which then takes in its alike
        // neighbours, and theirs, until no more join.
        for (FACE* face : front) {
            if (m_group.contains(face)) continue;
            const std::size_t index = m_groups.size();
            m_groups.push_back({face});
            m_group[face] = index;
            // The group grows while it is walked, hence the index. Newcomers are compared with
            // `face`, which began the group, and not with `member`, so that small deviations
            // cannot add up along a chain of faces.
            for (std::size_t i = 0; i < m_groups[index].size(); ++i) {
                const FACE* member = m_groups[index][i];
                for (EDGE* edge : edges_of(member)) {
                    for (FACE* next : neighbours_across(member, edge)) {
                        if (!m_front.contains(next) || m_group.contains(next) ||
                            !alike(face, next, m_request.tolerance))
                            continue;
                        m_group[next] = index;
                        m_groups[index].push_back(next);
                    }
                }
            }
        }
    }

    static bool alike(const FACE* a, const FACE* b, double tolerance) {
        // Planes may have opposite normals here, as a face's own normal depends on its sense. A
        // plane and a cylinder are not alike: one of the two casts below is then null.
        if (const plane* pa = plane_of(a), *pb = plane_of(b); pa && pb) {
            return biparallel(pa->normal(), pb->normal(), 1e-9) &&
                   std::abs(dot(pb->root_point() - pa->root_point(), pa->normal())) <= tolerance;
        }
        const cone* ca = round_of(a);
        const cone* cb = round_of(b);
        if (!ca || !cb) return false;
        const std::optional<double> distance = apart(*ca, *cb, tolerance);
        // Coaxial, of one half angle, and no further apart than the tolerance: the same surface.
        return distance && *distance <= tolerance;
    }

    /// The groups that meet a group along straight edges.
    std::vector<std::size_t> adjacent(std::size_t index) const {
        // Arcs do not link groups, because a bend joins its neighbours along its straight rulings.
        std::vector<std::size_t> found;
        for (const FACE* face : m_groups[index]) {
            for (EDGE* edge : edges_of(face)) {
                if (!is_straight(edge)) continue;
                for (const FACE* next : neighbours_across(face, edge)) {
                    const auto it = m_group.find(next);
                    if (it != m_group.end() && it->second != index &&
                        std::ranges::find(found, it->second) == found.end())
                        found.push_back(it->second);
                }
            }
        }
        return found;
    }

    // Walks the groups breadth first from the alignment face's group. A node is known by its index
    // in `analysis.nodes`, which `parent` holds, and by its id, which is that index plus one; the
    // root has index 0, id 1 and parent -1. A parent stands before its children in the list, and
    // `lay_flat` relies on that.
    void walk(UnfoldAnalysis& analysis) {
        std::unordered_map<std::size_t, int> node_of;
        std::deque<std::size_t> queue{m_group.at(analysis.alignment)};
        node_of[queue.front()] = 0;
        analysis.nodes.push_back(node_for(queue.front(), -1, 1));
        std::unordered_set<std::size_t> cycle_groups;
        while (!queue.empty()) {
            const std::size_t index = queue.front();
            queue.pop_front();
            const int here = node_of.at(index);
            for (const std::size_t next : adjacent(index)) {
                if (const auto seen = node_of.find(next); seen != node_of.end()) {
                    // A neighbour already seen that is neither the parent nor a child of this node
                    // closes a ring. Both ends of such a link meet it, so the pair is keyed
                    // without regard to order: with 5 groups, 1 and 3 give 1 * 5 + 3 = 8 from
                    // either side, and the ring is recorded once.
                    if (seen->second != analysis.nodes[here].parent &&
                        analysis.nodes[seen->second].parent != here &&
                        cycle_groups.insert(std::min(index, next) * m_groups.size() + std::max(index, next))
                            .second)
                        analysis.cycles.push_back(cycle_through(analysis, here, seen->second));
                    continue;
                }
                const int node = static_cast<int>(analysis.nodes.size());
                // Marked when queued and not when taken out, so that two neighbours cannot both
                // adopt the group.
                node_of[next] = node;
                analysis.nodes.push_back(node_for(next, here, node + 1));
                queue.push_back(next);
                // With no bend between them, two plates turn at their common edge itself.
                if (!analysis.nodes[here].is_bend && !analysis.nodes.back().is_bend)
                    analysis.zero_radius.push_back(
                        zero_radius_junction(analysis.nodes[here], analysis.nodes.back()));
            }
        }
    }

    /// Two plates that meet at sharp edges, as the walk reached the second from the first.
    UnfoldAnalysis::ZeroRadiusJunction zero_radius_junction(const UnfoldNode& first,
                                                            const UnfoldNode& second) const {
        UnfoldAnalysis::ZeroRadiusJunction junction{first.id, second.id, {}, {}, {}, z_axis};
        for (const FACE* face : first.front) {
            for (EDGE* edge : edges_of(face)) {
                // The second test skips an edge that an earlier face of the plate has already
                // brought in.
                if (!is_straight(edge) ||
                    std::ranges::find(junction.front_edges, edge) != junction.front_edges.end())
                    continue;
                for (const FACE* next : neighbours_across(face, edge)) {
                    if (std::ranges::find(second.front, next) == second.front.end()) continue;
                    junction.front_edges.push_back(edge);
                    for (EDGE* back : back_edges_between(face, next)) {
                        if (std::ranges::find(junction.back_edges, back) == junction.back_edges.end())
                            junction.back_edges.push_back(back);
                    }
                    break;
                }
            }
        }
        // There is at least one front edge, because `adjacent` linked the two plates through a
        // straight edge between their faces.
        const EDGE* edge = junction.front_edges.front();
        const FACE* face = first.front.front();
        junction.root = edge->start()->coords();
        const vector along = edge->end()->coords() - junction.root;
        unit_vector normal = normalise(cross(along, plane_of(face)->normal()));
        // The normal lies in the first plate's plane, square to the edge, and points away from
        // that plate. For an edge along x, a plane normal along z and the plate at y < 0, the
        // cross product gives -y, towards the plate, so it is flipped to +y.
        if (dot(inner_point_of(face) - junction.root, normal) > 0) normal = -normal;
        junction.normal = normal;
        return junction;
    }

    /// The front and back faces of the two paths from where two branches of the walk meet back to where they
    /// part.
    static UnfoldAnalysis::Cycle cycle_through(const UnfoldAnalysis& analysis, int a, int b) {
        // Both lists run from a node up to the root, ends included.
        std::vector<int> up_a, up_b;
        for (int node = a; node >= 0; node = analysis.nodes[node].parent) up_a.push_back(node);
        for (int node = b; node >= 0; node = analysis.nodes[node].parent) up_b.push_back(node);
        UnfoldAnalysis::Cycle cycle{{}, {}, analysis.nodes[a].id, analysis.nodes[b].id};
        const auto add = [&](int node) {
            std::ranges::copy(analysis.nodes[node].front, std::back_inserter(cycle.faces));
            std::ranges::copy(analysis.nodes[node].back, std::back_inserter(cycle.back));
        };
        std::unordered_set<int> on_b(up_b.begin(), up_b.end());
        int meet = -1;
        // The first node above `a` that also lies above `b` is where the branches part. With paths
        // 3, 1, 0 and 4, 2, 0 that is node 0, and the ring is 3, 1, 4, 2 and then 0.
        for (const int node : up_a) {
            if (on_b.contains(node)) {
                meet = node;
                break;
            }
        }
        for (const std::vector<int>* path : {&up_a, &up_b}) {
            for (const int node : *path) {
                if (node == meet) break;
                add(node);
            }
        }
        // Added apart from the paths, so that the shared node's faces appear once.
        if (meet >= 0) add(meet);
        return cycle;
    }

    UnfoldNode node_for(std::size_t index, int parent, int id) const {
        UnfoldNode node;
        node.id = id;
        node.parent = parent;
        node.front = m_groups[index];
        // The faces of a group are alike, so the first one speaks for all of them.
        node.is_bend = round_of(node.front.front()) != nullptr;
        for (const FACE* face : node.front) {
            // The lookup cannot miss: `front_side` takes in just faces that have an opposite, and
            // the alignment face was chosen by the same test.
            for (FACE* back : m_opposite.at(face)) {
                if (std::ranges::find(node.back, back) == node.back.end()) node.back.push_back(back);
            }
        }
        return node;
    }

    // Sets the bend's radii, k-factor, frame and angle. The frame starts on the layer that keeps
    // its length, at the junction with the parent, with one direction into the bend and one
    // towards the axis.
    void describe_bend(UnfoldNode& bend, UnfoldAnalysis& analysis) const {
        const FACE* front = bend.front.front();
        const cone& round = *round_of(front);
        if (!round.cylinder()) return describe_cone(bend, analysis, round);
        const double front_radius = radius_of(round);
        const double back_radius =
            bend.back.empty() ? front_radius + m_request.thickness : radius_of(*round_of(bend.back.front()));
        bend.inner_radius = std::min(front_radius, back_radius);
        // The axis lies on the front's side when the front is the inner face.
        bend.centre_on_front = front_radius < back_radius;
        if (m_request.k_factor) {
            const KFactor k = m_request.k_factor(const_cast<FACE*>(front), bend.id);
            bend.k_factor = k.k;
            // The failure is recorded with the bend's measures instead of ending the analysis. The
            // angle of 0 then keeps the bend out of the unfold, which is why its frame may stay
            // unset.
            if (k.error != 0) {
                bend.angle = 0;
                analysis.k_errors.push_back({bend.id, sweep_of(bend, round, start_of(bend, analysis)),
                                             m_request.thickness, bend.inner_radius, k.error});
                return;
            }
        }
        const std::optional<position> start = start_of(bend, analysis);
        // Fails for a bend without a straight junction with its parent, and so also for one that
        // is itself the root of the walk.
        require(start.has_value(), kNoSheet);
        // With an inner radius of 3, a k-factor of 0.4 and a thickness of 2, the layer that keeps
        // its length has radius 3.8.
        const double radius = bend.inner_radius + bend.k_factor * m_request.thickness;
        const vector offset = *start - round.centre();
        const position on_axis = round.centre() + round.axis() * dot(offset, round.axis());
        const unit_vector towards = normalise(on_axis - *start);
        unit_vector into = normalise(cross(round.axis(), towards));
        // The cross product may point either way round the axis; a point inside the face tells
        // which way the bend goes.
        if (dot(inner_point_of(front) - *start, into) < 0) into = -into;
        // The origin is moved radially from the face onto the length-keeping layer: for a start at
        // (5, 0, 0), the z axis as the bend's axis and a radius of 3.8, it is (3.8, 0, 0).
        bend.frame = {on_axis - towards * radius, into, towards, radius, 0};
        bend.angle = sweep_of(bend, round, start);
        bend.frame.angle = bend.angle;
    }

    /// A cone's bend: the layer that keeps its length lies k x thickness from the inner side, square to the
    /// sheet; the radii are those square to the sheet at the middle of the junction with the parent.
    void describe_cone(UnfoldNode& bend, UnfoldAnalysis& analysis, const cone& round) const {
        const FACE* front = bend.front.front();
        const std::optional<position> start = start_of(bend, analysis);
        // Without a junction an inner point stands in, so that the radii in a k-factor error still
        // have a value. Beyond that error a junction is required.
        const position at = start ? *start : inner_point_of(front);
        const double slope = slope_along(round, round.axis());
        // The length of the surface's normal from the sheet to the axis: with slope 0.75 and
        // radius 8 it is 8 * 1.25 = 10.
        const double front_radius = radius_at(round, at) * std::sqrt(1 + slope * slope);
        const double t = m_request.thickness;
        bend.centre_on_front =
            bend.back.empty() || radius_at(*round_of(bend.back.front()), at) > radius_at(round, at);
        // Square to the sheet the two sides differ by exactly the thickness, so the inner radius
        // follows from the front one.
        bend.inner_radius = bend.centre_on_front ? front_radius : front_radius - t;
        if (m_request.k_factor) {
            const KFactor k = m_request.k_factor(const_cast<FACE*>(front), bend.id);
            bend.k_factor = k.k;
            if (k.error != 0) {
                bend.angle = 0;
                analysis.k_errors.push_back(
                    {bend.id, sweep_of(bend, round, start), t, bend.inner_radius, k.error});
                return;
            }
        }
        require(start.has_value(), kNoSheet);
        // The depth is counted from the front, but k from the inner side. With k = 0.4 and a
        // thickness of 2 the layer lies 0.8 beneath an inner front and 1.2 beneath an outer one.
        const double depth = bend.centre_on_front ? bend.k_factor * t : (1 - bend.k_factor) * t;
        const position root = *start - outward(front, *start) * depth;
        const position on_axis = round.centre() + round.axis() * dot(root - round.centre(), round.axis());
        // A point on the axis itself gives no direction towards it, and the normalisation below
        // needs one.
        require(distance(on_axis, root) > resabs, kNoSheet);
        const unit_vector towards = normalise(on_axis - root);
        unit_vector into = normalise(cross(round.axis(), towards));
        if (dot(inner_point_of(front) - *start, into) < 0) into = -into;
        bend.frame = {root, into, towards, distance(on_axis, root), 0, 0};
        // The slope is wanted along the frame's own axis, which may run against the cone's, so the
        // frame's directions must be set before it.
        bend.frame.slope = slope_along(round, bend.frame.axis());
        bend.angle = sweep_of(bend, round, start);
        bend.frame.angle = bend.angle;
    }

    /// A point of the straight junction of a bend with its parent.
    std::optional<position> start_of(const UnfoldNode& bend, const UnfoldAnalysis& analysis) const {
        // The root has no parent, and so no place where it starts.
        if (bend.parent < 0) return {};
        const std::vector<FACE*>& parent = analysis.nodes[bend.parent].front;
        for (const FACE* face : bend.front) {
            for (EDGE* edge : edges_of(face)) {
                if (!is_straight(edge)) continue;
                for (const FACE* next : neighbours_across(face, edge)) {
                    // The first straight edge shared with the parent serves, even if holes split
                    // the junction into several.
                    if (std::ranges::find(parent, next) != parent.end()) return middle_of(edge);
                }
            }
        }
        return {};
    }

    /// The turn of the bend's front faces about the axis from the junction with the parent.
    static double sweep_of(const UnfoldNode& bend, const cone& round, const std::optional<position>& start) {
        // Measures each vertex of the bend by its angle about the axis, counted from the junction,
        // and returns the largest in radians. Without a junction there is nothing to count from,
        // and the result is 0.
        if (!start) return 0;
        const vector offset = *start - round.centre();
        const position on_axis = round.centre() + round.axis() * dot(offset, round.axis());
        const unit_vector from = normalise(*start - on_axis);
        unit_vector towards_turn = normalise(cross(round.axis(), from));
        if (dot(inner_point_of(bend.front.front()) - *start, towards_turn) < 0) towards_turn = -towards_turn;
        double most = 0;
        for (const FACE* face : bend.front) {
            for (const VERTEX* vertex : vertices_of(face)) {
                const vector at = vertex->coords() - on_axis;
                // Both reference directions are square to the axis, so a vertex's height along the
                // axis drops out.
                double turn = std::atan2(dot(at, towards_turn), dot(at, from));
                // Angles past half a turn come back negative: a vertex at 270 degrees reads -90
                // and is put right by a full turn. The small margin keeps vertices on the junction
                // itself, which may read just below 0, from counting as a full turn.
                if (turn < -1e-9) turn += 2 * std::numbers::pi;
                most = std::max(most, turn);
            }
        }
        return most;
    }

    // Held by reference: the request must outlive the analyser.
    const UnfoldRequest& m_request;
    std::vector<FACE*> m_faces;
    // From a face to those across the sheet from it, for both sides of the sheet. Faces without an
    // opposite have no key.
    std::unordered_map<const FACE*, std::vector<FACE*>> m_opposite;
    // The faces reached from the alignment face; neighbours outside this set do not enter a group.
    std::unordered_set<const FACE*> m_front;
    // The front faces group by group, while `m_group` gives the index here for each face. `group`
    // writes both together, and they must agree.
    std::vector<std::vector<FACE*>> m_groups;
    std::unordered_map<const FACE*, std::size_t> m_group;
};

/// A plane square to a bend's axis, which the map leaves in its plane.
bool square_to_axis(const FACE* face, const BendFrame& frame) {
    const plane* flat = plane_of(face);
    return flat && biparallel(flat->normal(), frame.axis(), 1e-9);
}

bool wanted(const UnfoldNode& bend, const std::vector<FACE*>& unfolded) {
    // An empty list asks for all bends. Otherwise one face of the bend, on either side of the
    // sheet, is enough to name it.
    if (unfolded.empty()) return true;
    return std::ranges::any_of(
               bend.front, [&](FACE* face) { return std::ranges::find(unfolded, face) != unfolded.end(); }) ||
           std::ranges::any_of(
               bend.back, [&](FACE* face) { return std::ranges::find(unfolded, face) != unfolded.end(); });
}

}  // namespace

bool lies_flat(const BODY* body, const UnfoldAnalysis& analysis, double thickness, double tolerance) {
    const plane* base = plane_of(analysis.alignment);
    if (!base) return false;
    const unit_vector normal = outward(analysis.alignment, base->root_point());
    const auto within = [&](const position& at) {
        // The depth is 0 on the alignment face and minus the thickness on its back. For a
        // thickness of 2, points from -2 to 0 lie in the flat sheet.
        const double depth = dot(at - base->root_point(), normal);
        return depth <= tolerance && depth >= -thickness - tolerance;
    };
    for (const VERTEX* vertex : vertices_of(body)) {
        if (!within(vertex->coords())) return false;
    }
    // A curved face can have all its vertices within the sheet and still bulge out of it, so a
    // point inside each face is tested as well.
    for (const FACE* face : faces_of(body)) {
        if (!within(inner_point_of(face))) return false;
    }
    return true;
}

FACE* alignment_face(const BODY* body, double thickness, const std::vector<FACE*>& candidates) {
    require_alive(body);
    const std::vector<FACE*> faces = faces_of(body);
    // Candidates are matched against all faces of the body, so the opposite need not be a
    // candidate. The default sheet tolerance applies.
    return largest_paired(candidates.empty() ? faces : candidates, faces, thickness);
}

bool UnfoldAnalysis::complete() const {
    // Looks at the nodes alone; junctions of no radius are not among them.
    return std::ranges::all_of(nodes, [](const UnfoldNode& node) { return !node.is_bend || node.laid_flat; });
}

UnfoldAnalysis analyse_unfold(const UnfoldRequest& request) {
    require_alive(request.body);
    // Checked before any pairing, since a thickness near zero would pair faces that lie on each
    // other.
    require(std::isfinite(request.thickness) && request.thickness > resabs, kBadThickness);
    if (request.alignment) require_alive(request.alignment);
    // The request outlives this temporary, which holds a reference to it.
    UnfoldAnalysis analysis = Analyser(request).run();
    const auto listed = [](const std::vector<FACE*>& list, const FACE* face) {
        return std::ranges::find(list, face) != list.end();
    };
    const auto held = [&](const UnfoldNode& node) {
        const auto rigid = [&](const FACE* face) {
            // A face listed both as rigid and as deformable counts as deformable. One rigid face,
            // front or back, holds the whole bend.
            return listed(request.rigid, face) && !listed(request.deformable, face);
        };
        return std::ranges::any_of(node.front, rigid) || std::ranges::any_of(node.back, rigid);
    };
    for (UnfoldNode& node : analysis.nodes) {
        // The test of the angle leaves out bends whose k-factor failed, as those were given 0.
        if (node.is_bend)
            node.laid_flat = wanted(node, request.unfolded_bends) && node.angle > 0 && !held(node);
    }
    // Carried along for `lay_flat`, which gets the analysis and not the request.
    analysis.thickness = request.thickness;
    const auto node_of = [&](int id) -> const UnfoldNode& {
        // The result is dereferenced unchecked, so the id must belong to a node. The junctions'
        // ids do, as the walk copied them from the nodes.
        return *std::ranges::find(analysis.nodes, id, &UnfoldNode::id);
    };
    for (UnfoldAnalysis::ZeroRadiusJunction& zero : analysis.zero_radius) {
        // A junction of no radius has no bend face: the method of the turning plate's face at it decides.
        const auto turning = [&]() -> FACE* {
            const std::vector<FACE*>& front = node_of(zero.second_id).front;
            // The first front edge borders both plates; the face wanted is the one that belongs to
            // the second.
            for (const COEDGE* coedge : zero.front_edges.front()->coedges()) {
                if (std::ranges::find(front, coedge->face()) != front.end()) return coedge->face();
            }
            return front.front();
        }();
        if (request.k_factor) {
            const KFactor k = request.k_factor(turning, zero.second_id);
            zero.k_factor = k.k;
            if (k.error != 0) {
                const position at = middle_of(zero.front_edges.front());
                // The turn is the angle between the outward normals of the two plates. Rounding
                // can carry the dot product of parallel normals a little past 1, where the arc
                // cosine is not a number, hence the clamp.
                const double turn = std::acos(std::clamp(
                    dot(outward(turning, at), outward(node_of(zero.first_id).front.front(), at)), -1.0, 1.0));
                analysis.k_errors.push_back({zero.second_id, turn, request.thickness, 0, k.error});
                continue;
            }
        }
        // It has no bend face for a partial unfold to name, or to hold rigid: its faces are its plates'.
        zero.laid_flat = request.unfolded_bends.empty();
    }
    return analysis;
}

// The distance from a plane face to the nearest plane face that looks the opposite way beneath it,
// or 0 when there is none. Without a given face the largest plane one is measured.
double measured_thickness(const BODY* body, const FACE* face) {
    require_alive(body);
    const std::vector<FACE*> faces = faces_of(body);
    if (!face) {
        double most = 0;
        for (const FACE* candidate : faces) {
            if (!plane_of(candidate)) continue;
            if (const double area = area_of(candidate); area > most + resabs) {
                most = area;
                face = candidate;
            }
        }
    }
    // Also reached when the body has no plane face at all.
    if (!face || !plane_of(face)) return 0;
    const position at = inner_point_of(face);
    const unit_vector normal = outward(face, at);
    double least = 0;
    for (const FACE* other : faces) {
        if (other == face || !plane_of(other)) continue;
        if (dot(outward(other, inner_point_of(other)), normal) > -1 + 1e-9) continue;
        const double depth = -dot(plane_of(other)->root_point() - at, normal);
        // A `least` of 0 means that nothing has been found yet. For a face at z = 2 facing up and
        // downward faces at z = 0 and z = -5 the depths are 2 and 7, and 2 remains; a face above
        // gives a negative depth and is passed over.
        if (depth > resabs && (least == 0 || depth < least)) least = depth;
    }
    return least;
}

// Lays flat the chosen bends and then the junctions of no radius, changing the body in place. The
// analysis must be that of this body as it stands, because its faces, edges and frames are used
// directly.
void lay_flat(BODY* body, UnfoldAnalysis& analysis) {
    // A face beside a bend that reaches across one of its zone's planes, such as a hole through the junction
    // of a bend with a plate or with another bend, takes two parts of the map: it is cut there first. So is,
    // at a cone's zone, which develops apart from the plates on either side, a face that runs on from one
    // into it, such as a side face square to the axis.
    for (const UnfoldNode& node : analysis.nodes) {
        if (!node.laid_flat) continue;
        std::vector<FACE*> beside;
        const auto add = [&](FACE* face) {
            if (std::ranges::find(beside, face) == beside.end()) beside.push_back(face);
        };
        for (const std::vector<FACE*>* side : {&node.front, &node.back}) {
            for (const FACE* face : *side) {
                for (const EDGE* edge : edges_of(face)) {
                    for (FACE* next : neighbours_across(face, edge)) {
                        // The bend's own faces lie in the zone as a whole, so they are not offered
                        // for cutting.
                        const bool own = std::ranges::find(node.front, next) != node.front.end() ||
                                         std::ranges::find(node.back, next) != node.back.end();
                        if (!own && (node.frame.conical() || !square_to_axis(next, node.frame))) add(next);
                    }
                }
            }
        }
        if (!beside.empty()) imprint_zones(body, std::span(&node.frame, 1), BendDirection::kUnfold, beside);
    }
    // The deepest bend first, each with the sections of its own faces.
    std::vector<BendStep> steps;
    // Runs parallel to `steps`: the zone that comes back at an index belongs to the bend at that
    // index here.
    std::vector<UnfoldNode*> laid;
    // The walk put parents before their children, so going backwards a bend comes after all those
    // that hang from it.
    for (auto node = analysis.nodes.rbegin(); node != analysis.nodes.rend(); ++node) {
        if (!node->laid_flat) continue;
        UnfoldNode* bend = &*node;
        // Called back with the placement reached so far, so the sections are found on the body as
        // the earlier steps leave it. The captured pointer reaches into `analysis.nodes`, which
        // must not grow before `map_steps` returns.
        const auto sections = [body, bend](const Placement& placed) {
            std::vector<BendSection> found = bend_sections(body, bend->frame, BendDirection::kUnfold, placed);
            std::erase_if(found, [&](const BendSection& section) {
                // The zone of one bend may also catch other parts of the body; a section counts
                // just when one of its seeds is a front or back face of this bend.
                return std::ranges::none_of(section.seeds, [&](const FACE* seed) {
                    return std::ranges::find(bend->front, seed) != bend->front.end() ||
                           std::ranges::find(bend->back, seed) != bend->back.end();
                });
            });
            // A bend whose faces yield no section cannot be mapped, so the unfold fails instead of
            // leaving it out silently.
            require(!found.empty(), kNoSheet);
            return found;
        };
        steps.push_back({bend->frame, sections, {}});
        laid.push_back(bend);
    }
    // Parts that come to lie on one another are not refused at this point; `find_interferences`
    // can report them afterwards.
    const std::vector<MappedZone> zones =
        map_steps(body, BendDirection::kUnfold, steps, {.refuse_crossings = false});
    for (std::size_t i = 0; i < laid.size(); ++i) {
        laid[i]->start_edges = zones[i].start_edges;
        laid[i]->end_edges = zones[i].end_edges;
    }
    // The junctions of no radius in walk order: each finds its edges where the ones before it left them.
    for (UnfoldAnalysis::ZeroRadiusJunction& zero : analysis.zero_radius) {
        if (!zero.laid_flat) continue;
        SharpJunction junction{zero.front_edges, zero.back_edges, {}, analysis.thickness, zero.k_factor};
        const UnfoldNode& first = *std::ranges::find(analysis.nodes, zero.first_id, &UnfoldNode::id);
        // The first plate is the one the walk reached earlier; both its sides stay put while the
        // second turns.
        junction.staying = first.front;
        junction.staying.insert(junction.staying.end(), first.back.begin(), first.back.end());
        const FlatSharpJunction flat = lay_flat_sharp(body, junction);
        zero.front_strip = flat.front_strip;
        zero.back_strip = flat.back_strip;
        zero.start_edges = flat.start_edges;
        zero.end_edges = flat.end_edges;
        zero.angle = flat.angle;
        zero.inner_on_front = flat.inner_on_front;
    }
}

// The pieces of the bend's middle line that lie on the given face. Empty unless the face is plane
// and the bend has both its start and its end edges, which `lay_flat` fills in.
std::vector<Segment> centre_line(const FACE* face, const UnfoldNode& bend) {
    std::vector<Segment> segments;
    if (bend.start_edges.empty() || bend.end_edges.empty() || !plane_of(face)) return segments;
    const EDGE* first = bend.start_edges.front();
    const EDGE* second = bend.end_edges.front();
    if (!first->equation() || !second->equation()) return segments;
    // Halfway between the junctions, along them; for a cone's sector, along the ruling that halves it.
    const position a = middle_of(first);
    unit_vector along = normalise(first->end()->coords() - first->start()->coords());
    const vector across = middle_of(second) - a;
    // Just the part of the offset square to the junction is halved: from (0, 0) to (4, 1) with
    // junctions along y it is (4, 0), and the root is (2, 0).
    position root = a + (across - along * dot(across, along)) / 2;
    bool sector = false;
    if (const unit_vector other = normalise(second->end()->coords() - second->start()->coords());
        !biparallel(along, other, 1e-9)) {
        // Where the two junction lines meet, in the face's plane.
        const vector normal = cross(along, other);
        // Solves for the point on the first line that also lies on the second: from (0, 0) along
        // x, and a second line through (3, 2) along y, t is 3 and the apex (3, 0). The lines are
        // not parallel here, so the divisor is not zero.
        const double t = dot(cross(middle_of(second) - a, other), normal) / dot(normal, normal);
        const position apex = a + along * t;
        const vector to_first = a - apex;
        const vector to_second = middle_of(second) - apex;
        // Each direction is brought to length 1 before they are added, or the farther edge would
        // pull the line to its side.
        unit_vector halving = normalise(normalise(to_first) + normalise(to_second));
        along = halving;
        root = apex;
        sector = true;
    }
    const unit_vector normal = plane_of(face)->normal();
    // The junction edges may lie on the other side of the sheet from `face`, so the point is
    // dropped onto the face's plane.
    const position on_face = root - normal * dot(root - plane_of(face)->root_point(), normal);
    double low = 0, high = 0;
    bool any = false;
    for (const VERTEX* vertex : vertices_of(face)) {
        // A sector's arcs bulge past its corners: the line runs out to the farthest corner's distance.
        const double t =
            sector ? distance(vertex->coords(), on_face) : dot(vertex->coords() - on_face, along);
        low = any ? std::min(low, t) : t;
        high = any ? std::max(high, t) : t;
        any = true;
    }
    // The sector's line starts at its apex, and the distances measured from there are not
    // negative.
    if (sector) low = 0;
    // Leaves nothing for a face without vertices, or for one with no length along the line.
    if (!any || high - low <= resabs) return segments;
    const straight line(on_face, along);
    for (const Stretch& stretch : stretches_of(line, {low, high}, face)) {
        // Stretches over holes or past the outline are dropped, as are those too short to make an
        // edge.
        if (stretch.containment == point_containment::kOutside || stretch.range.length() <= resabs) continue;
        segments.push_back({line.evaluate(stretch.range.low()), line.evaluate(stretch.range.high())});
    }
    // Neighbouring stretches inside and on the boundary make one line.
    for (std::size_t i = 1; i < segments.size();) {
        // After a merge the index stays, so that the lengthened segment is tried against its next
        // neighbour too. This counts on the stretches coming in order along the line.
        if (is_equal(segments[i - 1].end, segments[i].start)) {
            segments[i - 1].end = segments[i].end;
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return segments;
}

// One body with a separate edge for each segment, or null when the face carries no part of the
// line.
BODY* centre_line_body(const FACE* face, const UnfoldNode& bend) {
    const std::vector<Segment> segments = centre_line(face, bend);
    if (segments.empty()) return nullptr;
    const TopoDS_Shape lines = engine::guarded([&] {
        std::vector<TopoDS_Shape> edges;
        for (const Segment& segment : segments)
            edges.push_back(
                BRepBuilderAPI_MakeEdge(engine::to_engine(segment.start), engine::to_engine(segment.end))
                    .Edge());
        return engine::compound_of(edges);
    });
    return engine::make_body(lines);
}

namespace {

/// The edges of some faces, each once, as one compound.
TopoDS_Shape outline_of(const std::vector<TopoDS_Shape>& faces) {
    // The map tells edges apart without regard to orientation, so the one that two faces share,
    // running opposite ways in them, is kept once. Its indices start at 1.
    TopTools_IndexedMapOfShape edges;
    for (const TopoDS_Shape& face : faces) TopExp::MapShapes(face, TopAbs_EDGE, edges);
    std::vector<TopoDS_Shape> list;
    for (int i = 1; i <= edges.Extent(); ++i) list.push_back(edges(i));
    return engine::compound_of(list);
}

}  // namespace

// Fuses the front faces of all nodes at once, which splits overlapping faces into common pieces. A
// piece that came from two nodes is where those two lie on each other, and each such pair yields
// the outlines of both and of the overlap.
std::vector<Interference> find_interferences(const UnfoldAnalysis& analysis) {
    // Holds engine shapes alone, so that the kernel bodies can be made after the guarded block has
    // ended.
    struct Found {
        int first;
        int second;
        TopoDS_Shape first_outline;
        TopoDS_Shape second_outline;
        TopoDS_Shape overlap;
    };
    const std::vector<Found> found = engine::guarded([&] {
        std::vector<TopoDS_Shape> operands;
        std::vector<std::vector<TopoDS_Shape>> faces(analysis.nodes.size());
        for (std::size_t i = 0; i < analysis.nodes.size(); ++i) {
            for (const FACE* face : analysis.nodes[i].front) {
                for (const TopoDS_Face& piece : engine::pieces_of(face)) faces[i].push_back(piece);
            }
            // One operand for each node, at the node's index.
            operands.push_back(engine::compound_of(faces[i]));
        }
        const engine::Fuse fuse(operands);
        std::vector<engine::ShapeSet> pieces(analysis.nodes.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (const TopoDS_Shape& face : faces[i]) {
                // The pieces are brought to one orientation, so that a piece reached from two
                // faces that look opposite ways is still recognised as the same.
                for (const TopoDS_Face& piece : fuse.pieces(TopoDS::Face(face)))
                    pieces[i].insert(piece.Oriented(TopAbs_FORWARD));
            }
        }
        std::vector<Found> pairs;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Starts past `i`, so each pair is tested once and no node against itself.
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                std::vector<TopoDS_Shape> shared;
                for (const TopoDS_Shape& piece : pieces[i]) {
                    if (pieces[j].contains(piece)) shared.push_back(piece);
                }
                // Neighbours that touch just along an edge share no piece of a face, and so are
                // not reported.
                if (shared.empty()) continue;
                pairs.push_back({analysis.nodes[i].id, analysis.nodes[j].id, outline_of(faces[i]),
                                 outline_of(faces[j]), outline_of(shared)});
            }
        }
        return pairs;
    });
    std::vector<Interference> interferences;
    for (const Found& pair : found) {
        interferences.push_back({pair.first, pair.second, engine::make_body(pair.first_outline),
                                 engine::make_body(pair.second_outline), engine::make_body(pair.overlap)});
    }
    return interferences;
}

}  // namespace VEK::ops
