/*
 * Turns the shapes of an engine result into an outline of faces, loops, edges and vertices,
 * leaving out the edges and vertices that merely divide a larger entity. It first decides which
 * engine edges are hidden and joins faces across them, then finds isolated points and joints,
 * chains edges through the joints, and finally links the coedges into loops and lists the wires.
 * Each stage reads tables filled by the earlier ones, by number of the engine shape or of the
 * outline face, so the stages cannot be reordered. The lineage settles what may be merged and
 * which way a merged edge runs.
 */
#include "platform/vek/engine/detail/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"

namespace VEK::engine {
namespace {

// Marks a number that is not assigned yet. As the largest value it also loses each comparison of
// claims.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

/// The pieces of an approximated intersection curve meet at a smaller angle than this.
constexpr double kSmoothJoint = 1e-2;
/// How far along the shortest edge at a vertex the edges are compared: far enough to part those that are
/// tangent.
constexpr double kChordFraction = 1e-3;

// Tries the cheap tests first: a shared surface settles it at once, and normals that are not
// parallel halfway along the edge rule it out before the equations are compared. The cross product
// ignores the sign of the normals, so opposite ones pass; `continues` checks the direction.
bool on_one_surface(const Wing& a, const Wing& b) {
    if (share_surface(a.face, b.face)) return true;
    const gp_Vec normal_a = point_along(a.face, a.use, 0.5).normal;
    const gp_Vec normal_b = point_along(b.face, b.use, 0.5).normal;
    if ((normal_a ^ normal_b).Magnitude() > kSmoothJoint) return false;
    return compare_surfaces(*to_equation(a.face), *to_equation(b.face)) != coincidence::none;
}

/// Whether the two sides of an edge lie a period apart on one surface.
bool is_seam(const Wing& a, const Wing& b) {
    if (!share_surface(a.face, b.face)) return false;
    const gp_Pnt2d here = point_along(a.face, a.use, 0.5).uv;
    const gp_Pnt2d there = point_along(b.face, b.use, 0.5).uv;
    // The adaptor is not restricted to the face, so its bounds are those of the whole surface. On
    // a full cylinder with u from 0 to 2π, a seam has u = 0 on one side and 2π on the other, which
    // exceeds half the range; an ordinary edge has a gap near 0.
    const BRepAdaptor_Surface surface(a.face, /*R=*/false);
    const auto apart = [](double gap, double low, double high) { return std::abs(gap) > (high - low) / 2; };
    return apart(here.X() - there.X(), surface.FirstUParameter(), surface.LastUParameter()) ||
           apart(here.Y() - there.Y(), surface.FirstVParameter(), surface.LastVParameter());
}

bool any_non_mergeable(const Heritage& heritage) {
    return std::ranges::any_of(heritage.ancestors, is_non_mergeable);
}

/// Whether a vertex is there only because a closed edge must have one.
bool only_closes_an_edge(const ENTITY* ancestor) {
    const auto* vertex = static_cast<const VERTEX*>(ancestor);
    // A vertex with exactly one edge that starts and ends in it marks no corner. An edge without
    // geometry does not qualify, since there the vertex is the point itself.
    if (vertex->edges().size() != 1 || is_non_mergeable(vertex)) return false;
    const EDGE* edge = vertex->edges().front();
    return edge->start() == edge->end() && edge->geometry();
}

// If the piece is still one of the ancestor's own engine edges, comparing orientations is enough.
// Otherwise the tangents are compared at the middle of the piece.
bool runs_against(const EDGE* ancestor, const TopoDS_Edge& piece) {
    for (const TopoDS_Edge& old : pieces_of(ancestor)) {
        if (old.IsSame(piece)) return old.Orientation() != piece.Orientation();
    }
    if (!ancestor->geometry()) return false;
    const EdgePoint middle = point_along(piece, 0.5);
    const curve& equation = ancestor->geometry()->equation();
    const unit_vector tangent = equation.evaluate_tangent(equation.param(from_engine(middle.point)));
    // The equation may run against its edge, so the two signs are combined: a negative product on
    // a reversed ancestor means that both run the same way.
    return (dot(tangent, from_engine(middle.tangent)) < 0) != ancestor->reversed();
}

class Outliner {
public:
    Outliner(Incidence result, const Lineage& lineage, const Provenance& provenance, const Scope& scope)
        : m_in(std::move(result)), m_lineage(lineage), m_provenance(provenance), m_scope(scope) {}

    Outline run() && {
        // An entry holds engine shapes, which a growing list copies rather than moves. Each vertex can add an
        // edge that stands for it.
        m_out.faces.reserve(m_in.faces.size());
        m_out.edges.reserve(m_in.edges.size() + m_in.vertices.size());
        m_out.vertices.reserve(m_in.vertices.size());
        m_edge_hidden.reserve(m_in.edges.size());
        m_joint.reserve(m_in.vertices.size());
        // Must be finished before faces are grouped, since grouping follows hidden edges and flips
        // faces, while these decisions read the directions of the uses.
        for (std::size_t edge = 0; edge < m_in.edges.size(); ++edge)
            m_edge_hidden.push_back(hides_edge(edge));
        group_faces();
        find_points();
        // Joints depend on the face groups and on the points found just before, because an
        // isolated point must not vanish inside a chain.
        for (std::size_t v = 0; v < m_in.vertices.size(); ++v) m_joint.push_back(is_joint(v));
        chain_edges();
        for (std::size_t face = 0; face < m_out.faces.size(); ++face) link_loops(face);
        list_wires();
        return std::move(m_out);
    }

private:
    /// An engine edge with a direction.
    struct Step {
        // `reversed` is relative to the engine edge as it is stored in the incidence.
        std::size_t edge;
        bool reversed;
    };
    /// Where an engine edge lies in the outline.
    struct Place {
        // Stays `kNone` for an edge that is hidden, which is how later stages skip it.
        std::size_t edge = kNone;
        bool reversed = false;
        bool is_first = false;
        bool is_last = false;
    };

    std::size_t start_of(Step step) const {
        return step.reversed ? m_in.edges[step.edge].end : m_in.edges[step.edge].start;
    }
    std::size_t end_of(Step step) const { return start_of(Step{step.edge, !step.reversed}); }
    TopoDS_Edge shape_of(Step step) const { return reversed_if(step.reversed, m_in.edges[step.edge].shape); }

    bool is_fixed(const Heritage& heritage) const {
        return std::ranges::any_of(heritage.ancestors,
                                   [&](const ENTITY* old) { return m_scope.is_fixed(old); });
    }

    void sort_ancestors(Heritage& heritage) const {
        std::ranges::sort(heritage.ancestors, {}, [&](const ENTITY* old) { return m_scope.rank(old); });
    }

    // Explicit wishes and fixed entities come before any guess. An edge with an ancestor stays
    // unless the provenance asks to hide it, and even then the faces must continue each other. A
    // new edge disappears only if it was hidden before, is a seam, or parts faces that were
    // generated together.
    bool hides_edge(std::size_t number) const {
        const Incidence::Edge& edge = m_in.edges[number];
        const Heritage& heritage = m_lineage.edges[number];
        if (edge.is_pole) return true;
        // Grouping relies on this: a hidden edge that is no pole has exactly two uses.
        if (edge.uses.size() != 2 || m_provenance.is_shown(edge.shape) || is_fixed(heritage)) return false;
        const Incidence::Use &left = m_in.uses[edge.uses[0]], &right = m_in.uses[edge.uses[1]];
        const Sides sides = m_in.faces[left.face].sides;
        if (sides != m_in.faces[right.face].sides) return false;
        // Single-sided faces cannot be turned round, so their uses must already run in opposite
        // directions. Double-sided ones may differ here and are flipped during grouping.
        if (sides == Sides::kSingle && left.reversed == right.reversed) return false;

        const bool asked = m_provenance.is_hidden(edge.shape) && !any_non_mergeable(heritage);
        if (!asked && !heritage.ancestors.empty()) return false;
        const Wing a = m_in.wing(edge.uses[0]), b = m_in.wing(edge.uses[1]);
        if (asked) return continues(a, b);

        const Heritage &left_face = m_lineage.faces[left.face], &right_face = m_lineage.faces[right.face];
        if (left.face == right.face) return heritage.was_hidden || is_seam(a, b);
        // Faces of different descent remain apart even where they lie on one surface.
        if (!left_face.is_kin_of(right_face)) return false;
        const bool generated_together = left_face.ancestors.empty() && !left_face.progenitors.empty();
        // Faces that share an old ancestor are not enough to hide a new edge between them: one
        // that splits an old face stays visible unless it was hidden before or is a seam.
        return heritage.was_hidden || generated_together ? continues(a, b) : is_seam(a, b);
    }

    /// Whether two wings go on from each other on one surface, and do not fold back.
    static bool continues(const Wing& a, const Wing& b) {
        // Neighbours with normals alike must use the edge in opposite directions, and neighbours
        // with opposed normals in the same one. Normals alike with equal directions mean that the
        // second face folds back over the first.
        const bool facing_alike =
            point_along(a.face, a.use, 0.5).normal * point_along(b.face, b.use, 0.5).normal > 0;
        return facing_alike == (is_reversed(a.use) != is_reversed(b.use)) && on_one_surface(a, b);
    }

    /// Joins the engine faces across hidden edges. Double-sided ones are turned to agree with the first.
    void group_faces() {
        m_face_of.assign(m_in.faces.size(), kNone);
        for (std::size_t seed = 0; seed < m_in.faces.size(); ++seed) {
            if (m_face_of[seed] != kNone) continue;
            const std::size_t group = m_members.size();
            std::vector<std::size_t> members{seed};
            m_face_of[seed] = group;
            // The list grows while it is walked, so it is indexed rather than iterated. This
            // spreads from the seed until no hidden edge leads to a face without a group.
            for (std::size_t next = 0; next < members.size(); ++next) {
                for (const std::size_t use : m_in.faces[members[next]].uses) {
                    const std::size_t edge = m_in.uses[use].edge;
                    // A pole is hidden too but leads to no neighbour, and it need not have the
                    // second use that is read below.
                    if (!m_edge_hidden[edge] || m_in.edges[edge].is_pole) continue;
                    const std::vector<std::size_t>& both = m_in.edges[edge].uses;
                    // Copied rather than referenced, so the values read here do not depend on the
                    // flip that may follow.
                    const Incidence::Use across = m_in.uses[both[0] == use ? both[1] : both[0]];
                    if (m_face_of[across.face] != kNone) continue;
                    if (across.reversed == m_in.uses[use].reversed) m_in.flip(across.face);
                    m_face_of[across.face] = group;
                    members.push_back(across.face);
                }
            }
            Outline::Face face{{}, m_in.faces[seed].sides, {}, {}};
            for (const std::size_t member : members) {
                face.pieces.push_back(m_in.faces[member].shape);
                face.heritage.add(m_lineage.faces[member]);
            }
            // The heritages were appended in the order of the walk. Sorting brings the ancestor
            // with the best claim back to the front.
            sort_ancestors(face.heritage);
            m_out.faces.push_back(std::move(face));
            m_members.push_back(std::move(members));
        }
    }

    std::vector<std::size_t> shown_edges_at(std::size_t vertex) const {
        std::vector<std::size_t> edges = m_in.vertices[vertex].edges;
        std::erase_if(edges, [&](std::size_t edge) { return m_edge_hidden[edge]; });
        return edges;
    }

    /// The faces of the outline at an engine edge, sorted.
    std::vector<std::size_t> faces_at(std::size_t edge) const {
        // Repeats are kept on purpose in the comparison of edges: one used twice by face 3 gives
        // {3, 3}, which differs from the {3} of an edge used once.
        std::vector<std::size_t> faces;
        for (const std::size_t use : m_in.edges[edge].uses) faces.push_back(m_face_of[m_in.uses[use].face]);
        std::ranges::sort(faces);
        return faces;
    }

    /// Finds the vertices that lie in a face on none of its edges: apexes of cones, and places where
    /// something touches the face. Each is a loop of its own.
    void find_points() {
        m_points.resize(m_out.faces.size());
        m_is_point.assign(m_in.vertices.size(), false);
        for (std::size_t v = 0; v < m_in.vertices.size(); ++v) {
            const std::vector<std::size_t> shown = shown_edges_at(v);
            std::vector<std::size_t> bounded;
            for (const std::size_t edge : shown) {
                for (const std::size_t use : m_in.edges[edge].uses)
                    bounded.push_back(m_face_of[m_in.uses[use].face]);
            }
            // This call also fills `m_pierced`, which `is_kept_point` reads directly further down.
            const std::vector<std::size_t> around = faces_around(v);
            const bool is_contact = around.size() > 1 || !shown.empty();
            const Heritage& heritage = m_lineage.vertices[v];
            const bool is_wanted = m_provenance.is_shown(m_in.vertices[v].shape) || is_fixed(heritage);
            for (const std::size_t face : around) {
                // A face with a shown edge at the vertex already reaches it through a loop. If an
                // edge of face 1 ends inside face 0, the bounded faces are {1} and those around
                // are {0, 1}, so only face 0 gets a point.
                if (std::ranges::find(bounded, face) != bounded.end()) continue;
                if (!is_contact && !is_wanted && !is_apex(v, face) && !is_kept_point(v)) continue;
                m_points[face].push_back(v);
                m_is_point[v] = true;
            }
        }
    }

    std::vector<std::size_t> faces_around(std::size_t vertex) {
        // Built at the first call and then reused. It stores numbers of outline faces, so it
        // requires that the faces are grouped.
        if (m_pierced.empty()) {
            m_pierced.resize(m_in.vertices.size());
            for (std::size_t face = 0; face < m_in.faces.size(); ++face) {
                for (const std::size_t v : m_in.faces[face].inner_vertices)
                    m_pierced[v].push_back(m_face_of[face]);
            }
        }
        std::vector<std::size_t> faces = m_pierced[vertex];
        for (const std::size_t edge : m_in.vertices[vertex].edges) {
            for (const std::size_t use : m_in.edges[edge].uses)
                faces.push_back(m_face_of[m_in.uses[use].face]);
        }
        std::ranges::sort(faces);
        faces.erase(std::ranges::unique(faces).begin(), faces.end());
        return faces;
    }

    bool is_apex(std::size_t vertex, std::size_t face) const {
        const auto is_pole_of_face = [&](std::size_t edge) {
            return m_in.edges[edge].is_pole && faces_at(edge).front() == face;
        };
        // The pole of a sphere is smooth and needs no vertex, so only cones count. The first piece
        // can speak for the face, whose pieces were joined as lying on one surface.
        return std::ranges::any_of(m_in.vertices[vertex].edges, is_pole_of_face) &&
               to_equation(m_out.faces[face].pieces.front())->get_type() == surface_type::cone;
    }

    /// Whether the engine holds a vertex inside a face for its own sake, and nobody asked to hide it.
    bool is_kept_point(std::size_t vertex) const {
        return !m_pierced[vertex].empty() && (!m_provenance.is_hidden(m_in.vertices[vertex].shape) ||
                                              any_non_mergeable(m_lineage.vertices[vertex]));
    }

    /// Whether the two edges at a vertex are pieces of one.
    bool is_joint(std::size_t number) const {
        const TopoDS_Vertex& shape = m_in.vertices[number].shape;
        const Heritage& heritage = m_lineage.vertices[number];
        const std::vector<std::size_t> edges = shown_edges_at(number);
        // Edges that are one and the same form a closed edge, whose vertex has to stay, as there
        // is no second edge to join.
        if (edges.size() != 2 || edges[0] == edges[1] || m_is_point[number]) return false;
        if (m_provenance.is_shown(shape) || is_fixed(heritage)) return false;
        // Both edges must bound the same outline faces the same number of times, or the merged
        // edge would have different neighbours along its length.
        if (faces_at(edges[0]) != faces_at(edges[1])) return false;

        // The two steps are directed through the vertex: `in` ends there and `out` starts there,
        // whichever way the engine edges are stored.
        const Step in{edges[0], m_in.edges[edges[0]].end != number};
        const Step out{edges[1], m_in.edges[edges[1]].start != number};
        const Heritage &before = m_lineage.edges[in.edge], &after = m_lineage.edges[out.edge];
        const bool one_ancestor = !before.ancestors.empty() && before.ancestors == after.ancestors;
        const bool unmarked = !any_non_mergeable(heritage);
        // A request to hide the vertex is met if both edges share their ancestors or lie on the
        // same curve. Two splines are not taken for one here, and if neither holds, the rules
        // below still apply.
        if (m_provenance.is_hidden(shape) && unmarked && !is_fixed(before) && !is_fixed(after)) {
            if (one_ancestor || runs_on(in, out, /*any_splines=*/false)) return true;
        }
        if (!heritage.ancestors.empty()) {
            // An old vertex disappears only where it did no more than close an edge, such as a
            // circle that now has its pieces joined across that spot.
            return one_ancestor && std::ranges::all_of(heritage.ancestors, only_closes_an_edge) &&
                   runs_on(in, out, /*any_splines=*/true);
        }
        // More edges than the two shown ones means that a hidden edge ends here, so the vertex may
        // be there just for that edge.
        const bool at_seam = m_in.vertices[number].edges.size() > 2;
        // A new vertex that splits an old edge is kept, unless a hidden edge ends at it or it was
        // a hidden joint before.
        if (one_ancestor) return at_seam || heritage.was_hidden;
        if (!before.ancestors.empty() || !after.ancestors.empty()) return false;
        const bool generated_together = !before.progenitors.empty() && before.is_kin_of(after);
        return (at_seam || generated_together) && runs_on(in, out, /*any_splines=*/true);
    }

    /// Whether `out` goes on smoothly from `in` on the same curve. Two approximations can be taken for one
    /// curve.
    bool runs_on(Step in, Step out, bool any_splines) const {
        const TopoDS_Edge first = shape_of(in), second = shape_of(out);
        // The difference of the tangents is tested, not their cross product, so an edge that
        // doubles back is rejected as well as one that bends.
        if ((point_along(first, 1).tangent - point_along(second, 0).tangent).Magnitude() > kSmoothJoint)
            return false;
        const CurveSpan a = to_equation(first), b = to_equation(second);
        const auto is_spline = [](const CurveSpan& span) {
            return span.equation->get_type() == curve_type::intcurve;
        };
        if (any_splines && is_spline(a) && is_spline(b)) return true;
        return compare_curves(*a.equation, *b.equation) != coincidence::none;
    }

    /// The step that follows `step` through a joint.
    Step step_after(Step step) const {
        // Valid only at a joint, where exactly two different shown edges meet, so the one that is
        // not `step.edge` is the way on.
        const std::size_t joint = end_of(step);
        const std::vector<std::size_t> edges = shown_edges_at(joint);
        const std::size_t next = edges[0] == step.edge ? edges[1] : edges[0];
        return {next, m_in.edges[next].start != joint};
    }

    /// The chain of engine edges through `seed`. A ring of joints is opened at the vertex with the best
    /// claim.
    std::vector<Step> chain_through(Step seed) {
        // Walks backwards from the seed to the start of the chain, then forwards to its end. With
        // e0 from v0 to v1, e1 from v1 to v2 and a joint at v1, the seed e1 leads back to e0 and
        // the result is e0, e1.
        Step back{seed.edge, !seed.reversed};
        std::size_t opening = start_of(seed);
        while (m_joint[end_of(back)]) {
            if (claim(end_of(back)) < claim(opening)) opening = end_of(back);
            back = step_after(back);
            if (back.edge != seed.edge) continue;
            // Reached when the walk is back at the seed, so the chain is a ring and would never
            // end. Clearing the joint stops both this walk and the one below at the chosen vertex,
            // which thereby survives.
            m_joint[opening] = false;
        }
        std::vector<Step> chain{{back.edge, !back.reversed}};
        while (m_joint[end_of(chain.back())]) chain.push_back(step_after(chain.back()));
        return chain;
    }

    std::size_t claim(std::size_t vertex) const {
        const std::vector<ENTITY*>& ancestors = m_lineage.vertices[vertex].ancestors;
        return ancestors.empty() ? kNone : m_scope.rank(ancestors.front());
    }

    void chain_edges() {
        m_place.resize(m_in.edges.size());
        m_vertex_of.assign(m_in.vertices.size(), kNone);
        // Wires go first, so that their chains start out in the direction of the wire. The second
        // pass then skips edges that already have a place.
        for (const auto& [edge, reversed] : m_in.wire_edges) add_edge_through({edge, reversed});
        for (std::size_t edge = 0; edge < m_in.edges.size(); ++edge) add_edge_through({edge, false});
    }

    void add_edge_through(Step seed) {
        if (m_edge_hidden[seed.edge] || m_place[seed.edge].edge != kNone) return;
        std::vector<Step> chain = chain_through(seed);
        Heritage heritage;
        for (const Step step : chain) heritage.add(m_lineage.edges[step.edge]);
        sort_ancestors(heritage);
        // Needs the sorted list, since the direction is taken from the ancestor with the best
        // claim. A chain without ancestors keeps the direction of its seed.
        if (!heritage.ancestors.empty()) align(chain, static_cast<const EDGE*>(heritage.ancestors.front()));

        Outline::Edge edge{
            {}, vertex_for(start_of(chain.front())), vertex_for(end_of(chain.back())), heritage};
        for (const Step& step : chain) {
            edge.pieces.push_back(shape_of(step));
            // The list's size is the number this edge gets when it is appended below. In a chain
            // of one, the piece is both first and last.
            m_place[step.edge] = {m_out.edges.size(), step.reversed, &step == &chain.front(),
                                  &step == &chain.back()};
        }
        m_out.edges.push_back(std::move(edge));
    }

    /// Makes a chain run as its ancestor does.
    void align(std::vector<Step>& chain, const EDGE* ancestor) const {
        // The search finds a step, because the ancestor was collected from this very chain.
        const Step heir = *std::ranges::find_if(chain, [&](Step step) {
            const std::vector<ENTITY*>& ancestors = m_lineage.edges[step.edge].ancestors;
            return std::ranges::find(ancestors, ancestor) != ancestors.end();
        });
        if (!runs_against(ancestor, shape_of(heir))) return;
        // Both the order and each direction must be turned: e0, e1 becomes e1 reversed, e0
        // reversed.
        std::ranges::reverse(chain);
        for (Step& step : chain) step.reversed = !step.reversed;
    }

    std::size_t vertex_for(std::size_t vertex) {
        // Vertices are numbered when first used, so joints inside a chain never enter the outline.
        if (m_vertex_of[vertex] == kNone) {
            m_vertex_of[vertex] = m_out.vertices.size();
            m_out.vertices.push_back({m_in.vertices[vertex].shape, m_lineage.vertices[vertex]});
        }
        return m_vertex_of[vertex];
    }

    /// Adds the edge without a curve that stands for a point.
    Outline::Coedge add_point_edge(std::size_t vertex) {
        const std::size_t point = vertex_for(vertex);
        Heritage heritage;
        for (const ENTITY* old : m_lineage.vertices[vertex].ancestors) {
            for (EDGE* edge : static_cast<const VERTEX*>(old)->edges()) {
                if (edge->geometry() || !m_scope.contains(edge) || !heritage.ancestors.empty()) continue;
                // An old edge without a curve is inherited once. If a vertex is a point in two
                // faces, the second call passes over the edge taken by the first and looks for
                // another one.
                if (m_taken_point_edges.insert(edge).second) heritage.ancestors.push_back(edge);
            }
        }
        m_out.edges.push_back({{}, point, point, std::move(heritage)});
        return {m_out.edges.size() - 1, false};
    }

    /// A coedge of a face, with the engine uses at its two ends.
    struct Side {
        Outline::Coedge coedge;
        std::size_t first_use = kNone;
        std::size_t last_use = kNone;
        bool linked = false;
    };

    std::vector<Side> sides_of_face(std::size_t face) const {
        std::vector<Side> sides;
        std::unordered_map<std::size_t, std::size_t> known;
        for (const std::size_t member : m_members[face]) {
            for (const std::size_t use : m_in.faces[member].uses) {
                const Place& place = m_place[m_in.uses[use].edge];
                if (place.edge == kNone) continue;
                // The use and the chain each have a direction relative to the engine edge; the
                // coedge is reversed if they differ.
                const bool reversed = m_in.uses[use].reversed != place.reversed;
                // The key keeps the two directions of an edge apart: edge 5 gives 10 forwards and
                // 11 reversed. An edge with the face on both sides thus yields two coedges, while
                // the pieces of a chain share one.
                const auto [entry, is_new] = known.try_emplace(2 * place.edge + reversed, sides.size());
                if (is_new) sides.push_back({{place.edge, reversed}});
                // A reversed coedge starts at the last piece of the chain and ends at the first,
                // so the flags swap roles.
                if (reversed ? place.is_last : place.is_first) sides[entry->second].first_use = use;
                if (reversed ? place.is_first : place.is_last) sides[entry->second].last_use = use;
            }
        }
        // A coedge whose end pieces were not both met in this face cannot be linked, and is
        // reported as an invalid result.
        for (const Side& side : sides)
            require(side.first_use != kNone && side.last_use != kNone, error::kInvalidResult);
        return sides;
    }

    std::size_t start_of(const Outline::Coedge& coedge) const {
        return coedge.reversed ? m_out.edges[coedge.edge].end : m_out.edges[coedge.edge].start;
    }
    std::size_t end_of(const Outline::Coedge& coedge) const {
        return coedge.reversed ? m_out.edges[coedge.edge].start : m_out.edges[coedge.edge].end;
    }

    void link_loops(std::size_t face) {
        std::vector<Side> sides = sides_of_face(face);
        std::unordered_map<std::size_t, std::vector<Side*>> leaving;
        // The lists point into `sides`, which must not be resized from here on.
        for (Side& side : sides) leaving[start_of(side.coedge)].push_back(&side);

        for (Side& first : sides) {
            if (first.linked) continue;
            Outline::Loop loop;
            Side* side = &first;
            do {
                side->linked = true;
                loop.push_back(side->coedge);
                // Each chosen coedge is taken off its list, so none is used twice and the walk
                // must end. The first one stays listed until the loop returns to it.
                std::vector<Side*>& choices = leaving[end_of(side->coedge)];
                require(!choices.empty(), error::kInvalidResult);
                side = choices.size() == 1 ? choices.front() : sharpest_left_turn(*side, choices);
                std::erase(choices, side);
            } while (side != &first);
            m_out.faces[face].loops.push_back(std::move(loop));
        }
        // Point edges are appended after the chains, so the edge numbers in `m_place` remain
        // valid.
        for (const std::size_t vertex : m_points[face])
            m_out.faces[face].loops.push_back({add_point_edge(vertex)});
    }

    /// Where a face touches itself, the coedge that bounds the same corner of it as `arriving` does.
    Side* sharpest_left_turn(const Side& arriving, const std::vector<Side*>& choices) const {
        const Wing behind = m_in.wing(arriving.last_use);
        // The first spoke is the arriving edge turned round, so that all spokes lead away from the
        // vertex. Choice i is therefore spoke i + 1, which the return value undoes.
        std::vector<TopoDS_Edge> spokes{reversed_if(true, behind.use)};
        for (const Side* choice : choices) spokes.push_back(m_in.wing(choice->first_use).use);

        const auto chord = [](const TopoDS_Edge& spoke, double fraction) {
            return from_engine(point_along(spoke, fraction).point) - from_engine(point_along(spoke, 0).point);
        };
        double reach = std::numeric_limits<double>::max();
        for (const TopoDS_Edge& spoke : spokes) reach = std::min(reach, chord(spoke, kChordFraction).len());
        const auto heading = [&](const TopoDS_Edge& spoke) {
            // Samples each edge at about the same distance from the vertex. Straight edges of
            // length 10 and 2 have first chords of 0.01 and 0.002, so the longer is sampled at a
            // fraction of 0.0002 instead of 0.001. The tiny lower bound avoids a division by zero.
            return chord(spoke,
                         kChordFraction * reach / std::max(chord(spoke, kChordFraction).len(), 1e-300));
        };

        // Taken slightly before the vertex, since a surface can lack a normal at the vertex
        // itself, as at the apex of a cone.
        const unit_vector normal(
            from_engine(point_along(behind.face, behind.use, 1 - kChordFraction).normal));
        const auto turn = [&](std::size_t spoke) {
            // Going straight back along the arriving edge gets the full turn, so it is chosen only
            // when nothing else leaves the vertex.
            if (spokes[spoke].IsEqual(spokes.front())) return 2 * std::numbers::pi;
            const double angle = signed_angle(heading(spokes[spoke]), heading(spokes.front()), normal);
            // Brings angles into one turn before they are compared: π/2 stays, while -π/2 becomes
            // 3π/2 and loses to it.
            return angle < 0 ? angle + 2 * std::numbers::pi : angle;
        };
        std::size_t best = 1;
        for (std::size_t spoke = 2; spoke < spokes.size(); ++spoke) {
            if (turn(spoke) < turn(best)) best = spoke;
        }
        return choices[best - 1];
    }

    void list_wires() {
        std::vector<bool> listed(m_out.edges.size());
        for (const auto& [edge, reversed] : m_in.wire_edges) {
            const Place& place = m_place[edge];
            // A chain of several wire edges is listed once, with the direction of the first of
            // them that comes up.
            if (!listed[place.edge]) m_out.wire_coedges.push_back({place.edge, reversed != place.reversed});
            listed[place.edge] = true;
        }
        // A vertex without edges still needs a coedge to appear in a wire, so it gets an edge
        // without a curve.
        for (const std::size_t vertex : m_in.lone_vertices)
            m_out.wire_coedges.push_back(add_point_edge(vertex));
    }

    // An own copy, not a reference, because grouping flips faces in it.
    Incidence m_in;
    const Lineage& m_lineage;
    const Provenance& m_provenance;
    const Scope& m_scope;
    Outline m_out;

    // By the number of an engine face, edge or vertex.
    std::vector<std::size_t> m_face_of;
    std::vector<bool> m_edge_hidden;
    std::vector<Place> m_place;
    std::vector<bool> m_joint;
    std::vector<bool> m_is_point;
    std::vector<std::size_t> m_vertex_of;
    std::vector<std::vector<std::size_t>> m_pierced;
    // By the number of a face of the outline.
    std::vector<std::vector<std::size_t>> m_members;
    std::vector<std::vector<std::size_t>> m_points;

    std::unordered_set<const EDGE*> m_taken_point_edges;
};

}  // namespace

Outline outline_of(Incidence result, const Lineage& lineage, const Provenance& provenance,
                   const Scope& scope) {
    return Outliner(std::move(result), lineage, provenance, scope).run();
}

}  // namespace VEK::engine
