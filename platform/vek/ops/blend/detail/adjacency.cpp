/*
 * Answers how the edges and faces of an engine shape meet: which edges run on smoothly, which
 * faces lie beside an edge, and whether the material there is convex, concave or smooth. The free
 * functions treat an edge as directed by its orientation, and the class relies on that throughout.
 * Its constructor walks the shape once and records the uses of each edge by faces and the edges
 * that leave each vertex; the queries then work from these tables, and convexity at an edge's
 * middle is kept once computed.
 */
#include "platform/vek/ops/blend/detail/adjacency.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace VEK::ops::blend {

gp_Ax1 frame_on(const TopoDS_Edge& edge, double fraction) {
    const engine::EdgePoint at = engine::point_along(edge, fraction);
    return {at.point, at.tangent};
}

// An edge that does not start at `vertex` is taken to end there, and is turned round so that its
// tangent at fraction 0 points away. A closed edge counts as starting there.
gp_Dir leaving(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex) {
    return frame_on(start_of(edge).IsSame(vertex) ? edge : reversed(edge), 0.0).Direction();
}

TopoDS_Vertex start_of(const TopoDS_Edge& edge) { return TopExp::FirstVertex(edge, true); }
TopoDS_Vertex end_of(const TopoDS_Edge& edge) { return TopExp::LastVertex(edge, true); }
TopoDS_Edge reversed(const TopoDS_Edge& edge) { return TopoDS::Edge(edge.Reversed()); }

std::vector<TopoDS_Edge> reversed(const std::vector<TopoDS_Edge>& chain) {
    std::vector<TopoDS_Edge> result(chain.rbegin(), chain.rend());
    for (TopoDS_Edge& edge : result) edge.Reverse();
    return result;
}

bool continues(const TopoDS_Edge& first, const TopoDS_Edge& second) {
    // The edges must share the vertex itself; ends that merely coincide in space do not count.
    return end_of(first).IsSame(start_of(second)) &&
           frame_on(first, 1.0).Direction().IsEqual(frame_on(second, 0.0).Direction(), kSmoothAngle);
}

std::vector<std::vector<TopoDS_Edge>> smooth_chains(std::vector<TopoDS_Edge> edges) {
    const auto extend = [&](std::vector<TopoDS_Edge>& chain) {
        for (auto edge = edges.begin(); edge != edges.end();) {
            const TopoDS_Edge next = continues(chain.back(), *edge) ? *edge : reversed(*edge);
            if (continues(chain.back(), next)) {
                chain.push_back(next);
                edges.erase(edge);
                // Starts over, because the erase invalidates the iterator and an edge passed over
                // before may fit the chain's new end.
                edge = edges.begin();
            } else {
                ++edge;
            }
        }
    };
    std::vector<std::vector<TopoDS_Edge>> chains;
    while (!edges.empty()) {
        std::vector<TopoDS_Edge> chain{edges.front()};
        edges.erase(edges.begin());
        extend(chain);
        // `extend` grows a chain at its end only, so the chain is turned round to grow at its
        // start and then turned back. From b-c, with a-b and c-d left, it becomes b-c-d, then
        // d-c-b-a, and at last a-b-c-d.
        chain = reversed(chain);
        extend(chain);
        chains.push_back(reversed(chain));
    }
    return chains;
}

gp_Pnt2d parameters_on(const TopoDS_Face& face, const TopoDS_Edge& edge, double fraction) {
    return engine::point_along(face, edge, fraction).uv;
}

gp_Dir normal_of(const TopoDS_Face& face, const gp_Pnt2d& uv) {
    constexpr double kSingular = 1e-10;
    constexpr double kStepInside = 1e-5;
    const BRepAdaptor_Surface surface(face, false);
    const auto cross_at = [&](const gp_XY& at) {
        gp_Pnt point;
        gp_Vec du;
        gp_Vec dv;
        surface.D1(at.X(), at.Y(), point, du, dv);
        return du.Crossed(dv);
    };
    gp_Vec normal = cross_at(uv.XY());
    if (normal.Magnitude() < kSingular) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        // At a pole the derivatives' cross product vanishes, so the point moves a small part of
        // the way to the middle of the face's parameter box: from (0, 1.5) towards (3, 0) it lands
        // on (0.00003, 1.499985).
        normal = cross_at(uv.XY() + (gp_XY(u0 + u1, v0 + v1) / 2 - uv.XY()) * kStepInside);
    }
    return face.Orientation() == TopAbs_REVERSED ? -normal : normal;
}

Adjacency::Adjacency(const TopoDS_Shape& shape) : m_shape(shape) {
    for (const TopoDS_Face& face : engine::faces_in(shape)) {
        m_faces.insert(face);
        for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
            // The sense is stored beside the face because both uses of an edge share one key. A
            // seam is met twice on its own face, and so has two uses of the same face.
            m_uses[edge.Current()].push_back({face, edge.Current().Orientation()});
        }
    }
    for (const TopoDS_Edge& edge : engine::edges_in(shape)) {
        if (BRep_Tool::Degenerated(edge)) continue;
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        m_leaving[start_of(forward)].push_back(forward);
        // Each edge is entered at both its ends, directed away from the vertex; a closed edge
        // therefore appears twice at its one vertex.
        m_leaving[end_of(forward)].push_back(reversed(forward));
    }
}

TopoDS_Face Adjacency::oriented(const TopoDS_Face& face) const {
    const auto found = m_faces.find(face);
    return found == m_faces.end() ? TopoDS_Face() : TopoDS::Face(*found);
}

std::optional<Adjacency::Sides> Adjacency::sides(const TopoDS_Edge& edge) const {
    const auto found = m_uses.find(edge);
    if (found == m_uses.end() || found->second.size() != 2 || BRep_Tool::Degenerated(edge)) return {};
    const Use& first = found->second[0];
    const Use& second = found->second[1];
    if (first.face.IsSame(second.face) || first.sense == second.sense) return {};
    // The left face is the one that uses the edge in the direction asked about, so the reversed
    // edge gets the two faces swapped.
    return first.sense == edge.Orientation() ? Sides{first.face, second.face}
                                             : Sides{second.face, first.face};
}

TopoDS_Face Adjacency::across(const TopoDS_Edge& edge, const TopoDS_Face& face) const {
    const auto both = sides(edge);
    if (!both) return {};
    return both->left.IsSame(face) ? both->right : both->left;
}

Convexity Adjacency::convexity(const TopoDS_Edge& edge, double fraction) const {
    if (fraction != 0.5) return convexity_at(edge, fraction);
    // The value is a placeholder until the next line fills it in. `convexity_at` must not touch
    // `m_middles`, or `entry` could become invalid.
    const auto [entry, fresh] = m_middles.try_emplace(edge, Convexity::Smooth);
    if (fresh) entry->second = convexity_at(edge, fraction);
    return entry->second;
}

Convexity Adjacency::convexity_at(const TopoDS_Edge& edge, double fraction) const {
    const auto both = sides(edge);
    if (!both) return Convexity::Smooth;
    const gp_Dir left = normal_of(both->left, parameters_on(both->left, edge, fraction));
    const gp_Dir right = normal_of(both->right, parameters_on(both->right, edge, fraction));
    if (left.IsEqual(right, kSmoothAngle)) return Convexity::Smooth;
    // With opposite normals the cross product below is close to zero, and its sign would tell
    // nothing.
    if (left.IsOpposite(right, kSmoothAngle)) return cusp_convexity(edge);
    // On a box with top normal z and side normal x, the edge along y has the top on its left: z
    // cross x is y, so the product is 1 and the edge convex. Reversing the edge swaps the faces
    // too, which keeps the sign.
    return frame_on(edge, fraction).Direction().DotCross(left, right) > 0 ? Convexity::Convex
                                                                          : Convexity::Concave;
}

Convexity Adjacency::cusp_convexity(const TopoDS_Edge& edge) const {
    std::vector<engine::Wing> wings;
    for (const Use& use : m_uses.at(edge))
        wings.push_back({use.face, TopoDS::Edge(edge.Oriented(use.sense))});
    const std::vector<double> angles = engine::wing_angles(wings);
    // The normal of a wing whose use is unreversed points towards greater angles: the material runs from the
    // other wing round to it.
    const std::size_t last = engine::is_reversed(wings[0].use) ? 1 : 0;
    constexpr double kTurn = 2 * std::numbers::pi;
    // The added turn keeps the difference from going negative: angles 0.1 and 6.2 with `last` 0
    // give about 0.18, a thin wedge of material, and with `last` 1 about 6.1, a crack.
    const double material = std::fmod(angles[last] - angles[1 - last] + kTurn, kTurn);
    return material < std::numbers::pi ? Convexity::Convex : Convexity::Concave;
}

std::vector<TopoDS_Edge> Adjacency::sharp_edges_at(const TopoDS_Vertex& vertex) const {
    const auto found = m_leaving.find(vertex);
    if (found == m_leaving.end()) return {};
    std::vector<TopoDS_Edge> edges = found->second;
    std::erase_if(edges, [&](const TopoDS_Edge& edge) { return !is_sharp(edge); });
    return edges;
}

bool Adjacency::is_pinched_at(const TopoDS_Vertex& vertex) const {
    const auto found = m_leaving.find(vertex);
    return found != m_leaving.end() && std::ranges::any_of(found->second, [&](const TopoDS_Edge& edge) {
               const auto uses = m_uses.find(edge);
               return uses != m_uses.end() && uses->second.size() > 2;
           });
}

// A closed edge that is smooth at its own vertex can be its own successor, so a walk along
// successors has to watch for coming back.
TopoDS_Edge Adjacency::successor(const TopoDS_Edge& edge) const {
    for (const TopoDS_Edge& next : sharp_edges_at(end_of(edge))) {
        if (continues(edge, next)) return next;
    }
    return {};
}

std::vector<TopoDS_Face> Adjacency::smooth_neighbours(const TopoDS_Face& face) const {
    std::vector<TopoDS_Face> neighbours;
    engine::ShapeSet seen;
    for (const TopoDS_Edge& edge : engine::edges_in(face)) {
        const TopoDS_Face other = across(edge, face);
        // A neighbour along several edges is listed once, and one smooth edge is enough even if
        // another shared edge is sharp.
        if (!other.IsNull() && !is_sharp(edge) && seen.insert(other).second) neighbours.push_back(other);
    }
    return neighbours;
}

}  // namespace VEK::ops::blend
