#include "platform/vek/ops/detail/overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {

using namespace engine;

namespace {

/// Wings closer than this angle are too close for their order to be trusted.
constexpr double kDistinctWings = 1e-5;
/// Of the points spread over a face, how many may lie on the other side of a body, as points close to it can.
constexpr int kStrayPoints = 1;

}  // namespace

Overlay::Overlay(Excerpt& blank, Excerpt& tool, double fuzz)
    : m_bodies{&blank, &tool}, m_fuse(std::array{blank.shape(), tool.shape()}, fuzz) {
    for (const std::size_t body : {kBlank, kTool}) add_faces(body);
    for (const std::size_t body : {kBlank, kTool}) add_wires(body);
    for (const std::size_t body : {kBlank, kTool}) {
        m_is_wire[body].resize(m_pieces.edges.size());
        for (const Incidence::WireEdge& piece : m_wires[body]) m_is_wire[body][piece.edge] = true;
    }
}

void Overlay::add_faces(std::size_t body) {
    for (const Excerpt::Face& face : m_bodies[body]->faces()) {
        for (const TopoDS_Face& piece : m_fuse.pieces(face.face)) {
            const auto [known, is_new] = m_face_numbers.try_emplace(piece, m_presence.size());
            if (is_new) {
                m_pieces.add(SidedFace{piece, face.sides});
                m_presence.emplace_back();
            }
            const bool opposed = m_pieces.faces[known->second].shape.Orientation() != piece.Orientation();
            const bool bounds_volume = face.sides == Sides::kSingle && !face.is_open;
            Presence& presence = m_presence[known->second][body];
            presence.has_face = true;
            presence.is_open = face.is_open;
            presence.is_opposed = opposed;
            presence.material_behind |= face.sides == Sides::kDoubleInside || (bounds_volume && !opposed);
            presence.material_in_front |= face.sides == Sides::kDoubleInside || (bounds_volume && opposed);
        }
    }
}

void Overlay::add_wires(std::size_t body) {
    for (const TopoDS_Edge& edge : m_bodies[body]->wire_edges()) {
        for (const TopoDS_Edge& piece : m_fuse.pieces(edge)) {
            m_wires[body].push_back({m_pieces.add(piece), is_reversed(piece)});
        }
    }
}

bool Overlay::edge_is_on(std::size_t edge, std::size_t body) const {
    return m_is_wire[body][edge] || std::ranges::any_of(m_pieces.edges[edge].uses, [&](std::size_t use) {
               return m_presence[m_pieces.uses[use].face][body].has_face;
           });
}

std::vector<bool> Overlay::vertices_on(std::size_t body) const {
    std::vector<bool> on(m_pieces.vertices.size());
    for (std::size_t edge = 0; edge < m_pieces.edges.size(); ++edge) {
        if (edge_is_on(edge, body)) on[m_pieces.edges[edge].start] = on[m_pieces.edges[edge].end] = true;
    }
    for (std::size_t face = 0; face < m_pieces.faces.size(); ++face) {
        if (!m_presence[face][body].has_face) continue;
        for (const std::size_t vertex : m_pieces.faces[face].inner_vertices) on[vertex] = true;
    }
    return on;
}

bool Overlay::is_in_material(const gp_Pnt& point, std::size_t body) const {
    return m_bodies[body]->has_material_at(point) ||
           (m_reaches_everything[body] && m_bodies[body]->is_behind_open_faces(point));
}

void Overlay::set_open_material(std::size_t body, bool material) {
    for (std::array<Presence, 2>& both : m_presence) {
        Presence& presence = both[body];
        if (presence.is_open)
            (presence.is_opposed ? presence.material_in_front : presence.material_behind) = material;
    }
    m_half_space[body] = material;
}

bool Overlay::cuts_only_wires(std::size_t body) const {
    const auto is_pierced = [](const Incidence::Face& face) { return !face.inner_vertices.empty(); };
    return m_bodies[1 - body]->faces().empty() && std::ranges::any_of(m_pieces.faces, is_pierced);
}

bool Overlay::make_half_space(std::size_t body) {
    // Sheets that overlap are regions of one surface, and combine as such.
    const auto overlaps_sheet = [&](const std::array<Presence, 2>& both) {
        return both[body].is_open && (both[1 - body].is_open || both[1 - body].is_sheet());
    };
    if (!m_bodies[body]->has_open_faces() || std::ranges::any_of(m_presence, overlaps_sheet)) return true;

    set_open_material(body, true);
    m_reaches_everything[body] = m_bodies[body]->bounds().IsOpen() || cuts_only_wires(body);
    bool parts = m_reaches_everything[body], straddled = false;
    for (const Region& region : regions_against(body)) {
        parts |= region.votes.inside + region.votes.outside > 0;
        straddled |= region.votes.inside > 0 && region.votes.outside > 0;
    }
    if (straddled || !parts) set_open_material(body, false);
    return !straddled;
}

void Overlay::classify() {
    for (const std::size_t body : {kBlank, kTool}) {
        if (!m_bodies[body]->has_volume() && !m_half_space[body]) continue;
        for (const Region& region : regions_against(body)) {
            if (!lies_in(region, body)) continue;
            for (const std::size_t face : region.faces) {
                m_presence[face][body].material_behind = m_presence[face][body].material_in_front = true;
            }
        }
    }
}

std::vector<Overlay::Region> Overlay::regions_against(std::size_t body) const {
    const auto is_on_body = [&](std::size_t use) {
        return m_presence[m_pieces.uses[use].face][body].has_face;
    };
    std::vector<Region> regions;
    std::vector<bool> reached(m_pieces.faces.size());
    for (std::size_t seed = 0; seed < reached.size(); ++seed) {
        if (reached[seed] || m_presence[seed][body].has_face) continue;
        Region region{{seed}, {}};
        reached[seed] = true;
        for (std::size_t next = 0; next < region.faces.size(); ++next) {
            for (const std::size_t use : m_pieces.faces[region.faces[next]].uses) {
                const Incidence::Edge& edge = m_pieces.edges[m_pieces.uses[use].edge];
                if (edge.is_pole) continue;
                if (std::ranges::any_of(edge.uses, is_on_body)) {
                    if (const auto inside = side_of_use(use, body))
                        ++(*inside ? region.votes.inside : region.votes.outside);
                    continue;
                }
                for (const std::size_t across : edge.uses) {
                    const std::size_t face = m_pieces.uses[across].face;
                    if (!reached[face]) region.faces.push_back(face);
                    reached[face] = true;
                }
            }
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

/// Whether the face of `use` leaves its edge into the material of `body`: the body's two faces that it lies
/// between must both say so. None where they differ, as at the rim of a sheet, or where one is too close.
std::optional<bool> Overlay::side_of_use(std::size_t use, std::size_t body) const {
    std::vector<std::size_t> uses{use};
    std::vector<Wing> wings{m_pieces.wing(use)};
    for (const std::size_t other : m_pieces.edges[m_pieces.uses[use].edge].uses) {
        if (!m_presence[m_pieces.uses[other].face][body].has_face) continue;
        uses.push_back(other);
        wings.push_back(m_pieces.wing(other));
    }
    std::vector<double> angles = wing_angles(wings);
    constexpr double kTurn = 2 * std::numbers::pi;
    for (std::size_t i = angles.size(); i-- > 0;) angles[i] = std::fmod(angles[i] - angles[0] + kTurn, kTurn);
    const auto [next, previous] = std::minmax_element(angles.begin() + 1, angles.end());
    if (*next < kDistinctWings || *previous > kTurn - kDistinctWings) return {};

    const auto material_towards = [&](std::size_t wing, bool greater_angles) {
        const Incidence::Use& at = m_pieces.uses[uses[wing]];
        const Presence& presence = m_presence[at.face][body];
        return greater_angles != at.reversed ? presence.material_in_front : presence.material_behind;
    };
    const bool inside = material_towards(next - angles.begin(), false);
    if (inside != material_towards(previous - angles.begin(), true)) return {};
    return inside;
}

namespace {

/// The points of a grid over the parameters of `face` that lie on it.
/// Only the points within `within`, where given: those outside it are passed over before the face is asked
/// whether it holds them, which on a face of thousands of loops is what costs.
std::vector<gp_Pnt> grid_points(const TopoDS_Face& face, const Bnd_Box* within = nullptr) {
    constexpr int kPerSide = 4;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    if (Precision::IsInfinite(u0) || Precision::IsInfinite(u1) || Precision::IsInfinite(v0) ||
        Precision::IsInfinite(v1))
        return {};
    const BRepAdaptor_Surface surface(face);
    BRepClass_FaceClassifier classifier;
    std::vector<gp_Pnt> points;
    for (int i = 0; i < kPerSide; ++i) {
        for (int j = 0; j < kPerSide; ++j) {
            const gp_Pnt2d uv(std::lerp(u0, u1, (i + 0.5) / kPerSide),
                              std::lerp(v0, v1, (j + 0.5) / kPerSide));
            const gp_Pnt point = surface.Value(uv.X(), uv.Y());
            if (within && within->IsOut(point)) continue;
            classifier.Perform(face, uv, Precision::PConfusion());
            if (classifier.State() == TopAbs_IN) points.push_back(point);
        }
    }
    return points;
}

/// Whether `face` has no edges but seams and poles, as a whole sphere or torus has.
bool has_only_seams(const TopoDS_Face& face) {
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (!BRep_Tool::Degenerated(edge) && !BRep_Tool::IsClosed(edge, face)) return false;
    }
    return true;
}

/// Whether most of `face` lies outside `box`.
bool lies_mostly_outside(const TopoDS_Face& face, const Bnd_Box& box) {
    const std::vector<gp_Pnt> points = grid_points(face);
    const auto outside = std::ranges::count_if(points, [&](const gp_Pnt& point) { return box.IsOut(point); });
    return 2 * outside > static_cast<std::ptrdiff_t>(points.size());
}

}  // namespace

bool Overlay::lies_in(const Region& region, std::size_t body) const {
    const auto [inside, outside] = region.votes;
    if ((inside > 0) != (outside > 0)) {
        // The engine may have left a face whole that the other body's faces cross, and the edges that it did
        // cut place it inside. A face that lies mostly outside the body's box gives it away cheaply.
        if (inside > 0 && !m_half_space[body] && !m_bodies[body]->has_open_faces()) {
            Bnd_Box box = m_bodies[body]->bounds();
            box.Enlarge(resfit);
            for (const std::size_t face : region.faces) {
                const TopoDS_Face& shape = m_pieces.faces[face].shape;
                const Bnd_Box reach = loose_bounds(shape);
                const bool within =
                    !reach.IsOpen() && !box.IsOut(reach.CornerMin()) && !box.IsOut(reach.CornerMax());
                // A reversed solid reaches beyond its box; asking costs a ray, so only here.
                if (!within && lies_mostly_outside(shape, box) && !m_bodies[body]->is_unbounded())
                    throw Standard_Failure("a face said to lie in a body lies mostly outside it");
                // Nor may any of it stick out: the piece that does would be lost with the rest, and the
                // result would still close up, as where a cone whose tip passes out of a ball was left whole.
                for (const gp_Pnt& spread : grid_points(shape)) {
                    if (!is_in_material(spread, body))
                        throw Standard_Failure("a face said to lie in a body leaves it");
                }
            }
        }
        // Nor may a face said to lie outside enter the body: where the engine missed a loop of the meeting,
        // as one through a point of tangency, the piece within would be lost with the rest, and what is left
        // would still close up. Only faces that reach into the body's box are asked.
        if (outside > 0 && !m_half_space[body] && !m_bodies[body]->has_open_faces()) {
            // As faces beyond the body's box are passed over, so are their points beyond it: asking a face of
            // thousands of loops whether it holds a point far from the body is what would cost.
            Bnd_Box box = m_bodies[body]->bounds();
            box.Enlarge(resfit);
            for (const std::size_t face : region.faces) {
                const TopoDS_Face& shape = m_pieces.faces[face].shape;
                if (box.IsOut(loose_bounds(shape))) continue;
                for (const gp_Pnt& spread : grid_points(shape, &box)) {
                    if (is_in_material(spread, body))
                        throw Standard_Failure("a face said to lie outside a body enters it");
                }
            }
        }
        return inside > 0;
    }

    // Edges that disagree may only be nearly tangent, but the engine may also have missed a part of the
    // intersection; so may it where no edge places the region, as where a tool's side meets the other body
    // along a loop through a point of tangency. Every face must then agree.
    std::optional<bool> verdict;
    for (const std::size_t face : region.faces) {
        const TopoDS_Face& shape = m_pieces.faces[face].shape;
        gp_Pnt point = any_point(shape).point;
        if (!m_bodies[body]->bounds().IsOut(point)) {
            const std::optional<FacePoint> inner = inner_point(shape);
            if (!inner) continue;
            point = inner->point;
        }
        const bool here = is_in_material(point, body);
        if (verdict.value_or(here) != here) throw Standard_Failure("a region lies on both sides of a body");
        verdict = here;
        // A face with no edges but seams and poles, as a ball has, that nothing cut can still cross the other
        // body, and have no piece on either side. A point or two near the other body may fall either way.
        if (!has_only_seams(shape) || m_bodies[body]->bounds().IsOut(loose_bounds(shape))) continue;
        int against = 0;
        for (const gp_Pnt& spread : grid_points(shape)) against += is_in_material(spread, body) != here;
        if (against > kStrayPoints) throw Standard_Failure("a face lies on both sides of a body");
    }
    if (!verdict) throw Standard_Failure("a region has no inner point");
    return *verdict;
}

}  // namespace VEK::ops
