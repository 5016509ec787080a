#include "platform/vek/ops/local/detail/networkSolver.h"

#include <functional>
#include <numbers>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>

#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/ops/local/detail/tracedCurve.h"
#include "platform/vek/ops/local/detail/vertexSplit.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

using Face = FaceNetwork::Face;
using Edge = FaceNetwork::Edge;
constexpr int kNone = FaceNetwork::kNone;

/// Faces whose normals differ by less are tangent. Fitted blends are no better than a tenth of it.
constexpr double kTangentAngle = 0.02;
constexpr double kLeastTolerance = 5e-7;
/// A vertex that has moved less is the old one.
constexpr double kUnmoved = 1e-9;
constexpr int kGuideSpans = 16;
constexpr double kProbeShares[] = {0.1, 0.5, 0.9};
/// A face can be needed this many times as far as anything has moved: neighbours meet at shallow angles.
constexpr double kReachFactor = 4;
/// In the cost of a corner, lying on the wrong side of a face outweighs any distance.
constexpr double kWrongSideWeight = 1e3;
/// Where along an edge, as a share of it, the way that it leaves a vertex is measured: far enough for an edge
/// that leaves tangent to another to have turned away from it.
constexpr double kNearVertex = 1e-3;
/// How many spokes the ordering of a ring may try, where faces come round it more than once.
constexpr int kMostRingSteps = 10000;

/// An old edge as one curve from 0 to 1, with the normals of its faces.
class Course {
public:
    struct Point {
        gp_Pnt point;
        gp_Vec tangent, left_normal, right_normal;

        /// Along the faces, from the right one to the left one.
        gp_Vec across() const { return left_normal.Crossed(tangent); }
    };

    explicit Course(std::vector<Edge::Piece> pieces) : m_pieces(std::move(pieces)) {
        for (const Edge::Piece& piece : m_pieces)
            m_lengths.push_back(m_lengths.back() + engine::length_of(piece.edge));
    }

    double length() const { return m_lengths.back(); }

    Point at(double share) const {
        std::size_t i = 0;
        while (i + 1 < m_pieces.size() && m_lengths[i + 1] < share * length()) ++i;
        const Edge::Piece& piece = m_pieces[i];
        const double fraction = (share * length() - m_lengths[i]) / (m_lengths[i + 1] - m_lengths[i]);
        const auto [point, tangent] = engine::point_along(piece.edge, fraction);
        const auto normal_of = [&](const TopoDS_Face& face) {
            if (face.IsNull()) return gp_Vec();
            const gp_Vec normal = engine::point_along(face, piece.edge, fraction).normal;
            // The end of an edge can be a pole.
            return normal.SquareMagnitude() > 0
                       ? normal
                       : engine::point_along(face, piece.edge, std::lerp(fraction, 0.5, 1e-7)).normal;
        };
        return {point, tangent, normal_of(piece.left), normal_of(piece.right)};
    }

private:
    std::vector<Edge::Piece> m_pieces;
    std::vector<double> m_lengths{0};
};

/// An edge as it leaves a vertex. No edge is the gap between two rims.
struct Spoke {
    int edge;
    bool at_start;
    int left, right;
};

/// What the solver knows of an edge that has to move.
struct EdgeWork {
    std::optional<Course> course;
    /// Of tangent faces, which fix no curve between them: the surface along their normal that holds the edge.
    std::shared_ptr<const SurfaceField> wall;
    /// Of tangent faces that now cross: how far towards the left face they do so.
    double nudge = 0;
    double tolerance = kLeastTolerance;
    std::optional<CurveSpan> span;
};

struct VertexWork {
    bool affected = false;
    /// Counter-clockwise: each spoke's left face is the next one's right face.
    std::vector<Spoke> ring;
    std::optional<gp_Pnt> point;
    double tolerance = Precision::Confusion();
    TopoDS_Vertex made;
};

class Solver {
public:
    explicit Solver(FaceNetwork& network)
        : m_faces(network.faces),
          m_edges(network.edges),
          m_vertices(network.vertices),
          m_edge_work(m_edges.size()),
          m_vertex_work(m_vertices.size()) {}

    Solution run() {
        mark_affected();
        measure_reach();
        const int old_edges = static_cast<int>(m_edges.size()),
                  old_vertices = static_cast<int>(m_vertices.size());
        for (int edge = 0; edge < old_edges; ++edge)
            if (!m_edges[edge].kept) prepare(edge);
        for (int vertex = 0; vertex < old_vertices; ++vertex)
            if (m_vertex_work[vertex].affected) place(vertex);
        for (int edge = 0; edge < std::ssize(m_edges); ++edge)
            if (!m_edges[edge].kept) find_curve(edge);
        for (int edge = 0; edge < std::ssize(m_edges); ++edge) build(edge);
        for (int face = 0; face < std::ssize(m_faces); ++face)
            if (m_faces[face].change) field_of(face);
        return std::move(m_solution);
    }

private:
    bool is_changed(int face) const { return face != kNone && m_faces[face].change; }

    void mark_affected() {
        for (int vertex = 0; vertex < std::ssize(m_vertices); ++vertex)
            m_vertex_work[vertex].point = BRep_Tool::Pnt(m_vertices[vertex].old);
        for (const Edge& edge : m_edges) {
            const bool changed =
                is_changed(edge.left) || is_changed(edge.right) ||
                std::ranges::any_of(edge.others, [&](auto other) { return is_changed(other.first); });
            if (changed) m_vertex_work[edge.start].affected = m_vertex_work[edge.end].affected = true;
        }
        for (int index = 0; index < std::ssize(m_edges); ++index) {
            Edge& edge = m_edges[index];
            edge.kept = !m_vertex_work[edge.start].affected && !m_vertex_work[edge.end].affected;
            if (edge.kept) continue;
            if (!edge.others.empty()) fail_at(error::kNonManifoldEdge, edge.pieces.front().edge);
            m_edge_work[index].course.emplace(edge.pieces);
            m_vertex_work[edge.start].ring.push_back({index, true, edge.left, edge.right});
            m_vertex_work[edge.end].ring.push_back({index, false, edge.right, edge.left});
        }
        for (int vertex = 0; vertex < std::ssize(m_vertices); ++vertex)
            if (m_vertex_work[vertex].affected) order_ring(vertex);
    }

    /// Each spoke's left face is the next one's right face. A face can come more than once, as a wall does on
    /// either side of a rod that lies on a floor and runs into it: then the next spoke is the one that turns
    /// least from the last across that face, unless the others cannot follow it.
    void order_ring(int vertex) {
        std::vector<Spoke>& ring = m_vertex_work[vertex].ring;
        const gp_Pnt centre = BRep_Tool::Pnt(m_vertices[vertex].old);
        // Leaving the vertex along the spoke, and the normal of the face to its left.
        const auto heading = [&](const Spoke& spoke) {
            const Course::Point near =
                m_edge_work[spoke.edge].course->at(spoke.at_start ? kNearVertex : 1 - kNearVertex);
            return std::pair(gp_Vec(centre, near.point),
                             spoke.at_start ? near.left_normal : near.right_normal);
        };
        const auto turn = [&](const Spoke& from, const Spoke& to) {
            const auto [along, normal] = heading(from);
            const gp_Vec next = heading(to).first;
            const double angle = std::atan2(along.Crossed(next).Dot(normal), along.Dot(next));
            return angle <= 0 ? angle + 2 * std::numbers::pi : angle;
        };

        std::vector<std::size_t> order{0};
        std::vector<bool> taken(ring.size());
        taken[0] = true;
        int budget = kMostRingSteps;
        // Whether the spokes not yet taken can follow the last, closing the ring where `closed`.
        const std::function<bool(bool)> follow = [&](bool closed) {
            if (order.size() == ring.size()) return !closed || ring[order.back()].left == ring[0].right;
            if (--budget < 0) return false;
            const Spoke& last = ring[order.back()];
            std::vector<std::size_t> next;
            for (std::size_t i = 0; i < ring.size(); ++i)
                if (!taken[i] && ring[i].right == last.left) next.push_back(i);
            if (next.size() > 1)
                std::ranges::sort(next, {}, [&](std::size_t i) { return turn(last, ring[i]); });
            for (std::size_t i : next) {
                taken[i] = true;
                order.push_back(i);
                if (follow(closed)) return true;
                order.pop_back();
                taken[i] = false;
            }
            return false;
        };
        if (!follow(/*closed=*/true) && (budget = kMostRingSteps, !follow(/*closed=*/false)))
            fail_at(error::kNonManifoldVertex, m_vertices[vertex].old);
        std::vector<Spoke> ordered;
        for (std::size_t i : order) ordered.push_back(ring[i]);
        ring = std::move(ordered);
    }

    /// How far the change takes `point` of `face`.
    double displacement(int index, const gp_Pnt& point) {
        if (!is_changed(index)) return 0;
        const Face& face = m_faces[index];
        const gp_Pnt moved = carried(face, point);
        if (face.vanishes() || face.change->offset != 0) return moved.Distance(point);
        auto& field = m_unextended[index];
        if (!field) field.emplace(face.change->surface);
        return moved.Distance(point) + field->distance(moved);
    }

    double displacement(int index) {
        double most = 0;
        for (double share : {0.0, 0.25, 0.5, 0.75, 1.0})
            for (int face : {m_edges[index].left, m_edges[index].right})
                if (is_changed(face))
                    most = std::max(most, displacement(face, m_edge_work[index].course->at(share).point));
        return most;
    }

    void measure_reach() {
        for (int edge = 0; edge < std::ssize(m_edges); ++edge)
            if (!m_edges[edge].kept)
                m_solution.reach = std::max(m_solution.reach, kReachFactor * displacement(edge));
    }

    const SurfaceField* field_of(int index) {
        Face& face = m_faces[index];
        if (face.field || face.vanishes()) return face.field.get();
        const OrientedSurface surface = face.change ? face.change->surface : surface_of(face.pieces.front());
        const bool one_patch = !face.change && face.pieces.size() == 1;
        face.field = std::make_shared<SurfaceField>(
            extended(surface, m_solution.reach, one_patch ? face.pieces.front() : TopoDS_Face()));
        return face.field.get();
    }

    Fields fields_of(std::span<const int> faces) {
        Fields fields;
        for (int face : faces)
            if (const SurfaceField* field = field_of(face); field && std::ranges::count(fields, field) == 0)
                fields.push_back(field);
        return fields;
    }

    Fields fields_of_edge(int edge) {
        Fields fields = fields_of(std::array{m_edges[edge].left, m_edges[edge].right});
        if (m_edge_work[edge].wall) fields.push_back(m_edge_work[edge].wall.get());
        return fields;
    }

    /// Where to look for what was `point` on all of `faces`. Curved faces decide, since only they have
    /// branches.
    gp_Pnt guess(std::span<const int> faces, const gp_Pnt& point) {
        const auto say_of = [&](int index) {
            const Face& face = m_faces[index];
            if (face.kind != Face::Kind::Own) return 0;
            if (face.vanishes()) return 1;
            return field_of(index)->type() != GeomAbs_Plane ? 4 : face.change ? 3 : 2;
        };
        const int most = say_of(std::ranges::max(faces, {}, say_of));
        gp_XYZ sum;
        int count = 0;
        for (int face : faces) {
            if (say_of(face) < most) continue;
            sum += carried(m_faces[face], point).XYZ();
            ++count;
        }
        return sum / count;
    }

    gp_Pnt guess_on_edge(int edge, double share) {
        const Course::Point old = m_edge_work[edge].course->at(share);
        return guess(std::array{m_edges[edge].left, m_edges[edge].right}, old.point)
            .Translated(m_edge_work[edge].nudge * old.across());
    }

    bool can_be_found(int edge) {
        return std::ranges::all_of(kProbeShares, [&](double share) {
            return meet(fields_of_edge(edge), guess_on_edge(edge, share)).gap <= m_edge_work[edge].tolerance;
        });
    }

    /// The surface along the normal of the left face through the edge, moved as `face` is. It looks to the
    /// right.
    std::shared_ptr<const SurfaceField> wall_of(int edge, int face, bool flipped = false) {
        const Course& course = *m_edge_work[edge].course;
        const gp_Trsf motion = is_changed(face) ? m_faces[face].change->motion : gp_Trsf();
        const auto ruling = [&](double share) {
            const Course::Point old = course.at(share);
            return Ruling{old.point.Transformed(motion), old.left_normal.Transformed(motion)};
        };
        const double height = std::max(1.25 * displacement(edge), course.length() / 100);
        const OrientedSurface wall = ruled_through(ruling, height, m_solution.reach);
        return std::make_shared<SurfaceField>(flipped ? wall.flipped() : wall);
    }

    /// Decides what fixes an edge that has to move.
    void prepare(int index) {
        const Edge edge = m_edges[index];
        EdgeWork& work = m_edge_work[index];
        for (const Edge::Piece& piece : edge.pieces)
            work.tolerance = std::max(work.tolerance, 2 * BRep_Tool::Tolerance(piece.edge));
        for (int face : {edge.left, edge.right})
            if (is_changed(face)) work.tolerance += 2 * m_faces[face].change->fit_error;

        if (edge.right == kNone) return add_rim(index);
        if (edge.folded) return add_step(index);
        double angle = 0;
        for (double share : kProbeShares) {
            const Course::Point old = work.course->at(share);
            angle = std::max(angle, old.left_normal.Angle(old.right_normal));
        }
        if (angle > kTangentAngle) return;
        m_solution.tangent_faces.emplace_back(edge.left, edge.right);
        // Faces that were not quite tangent part by this much under an offset.
        work.tolerance += displacement(index) * angle * angle;
        if (stays_tangent(index) || crosses_nearby(index)) return;
        if (can_step(index)) add_step(index);
    }

    bool stays_tangent(int index) {
        for (int face : {m_edges[index].left, m_edges[index].right}) {
            m_edge_work[index].wall = wall_of(index, face);
            if (can_be_found(index)) return true;
        }
        m_edge_work[index].wall.reset();
        return false;
    }

    /// Tangent faces that have moved into each other cross on both sides of the old edge. The crossing that
    /// counts lies on the one that bends more, and about where their difference in bending has made up the
    /// gap.
    bool crosses_nearby(int index) {
        EdgeWork& work = m_edge_work[index];
        const SurfaceField *left = field_of(m_edges[index].left), *right = field_of(m_edges[index].right);
        if (!left || !right) return false;
        const gp_Pnt middle = guess_on_edge(index, 0.5);
        const gp_Vec across = work.course->at(0.5).across();
        const double step = work.course->length() / 1000;
        const auto bending = [&](const SurfaceField* field) {
            const gp_Pnt on = field->project(middle);
            return gp_Vec(field->foot(on.Translated(step * across)).normal).Dot(across) / step -
                   gp_Vec(field->foot(on).normal).Dot(across) / step;
        };
        const double left_bend = bending(left), right_bend = bending(right);
        if (std::abs(left_bend - right_bend) < Precision::Confusion()) return can_be_found(index);
        const double gap = left->project(middle).Distance(right->project(middle));
        work.nudge = std::copysign(std::sqrt(gap / std::abs(left_bend - right_bend)),
                                   std::abs(left_bend) - std::abs(right_bend));
        if (can_be_found(index)) return true;
        work.nudge = 0;
        return false;
    }

    /// An offset parts any tangent faces; a move only the faces of one plane.
    bool can_step(int index) {
        const std::array sides{m_edges[index].left, m_edges[index].right};
        if (std::ranges::any_of(sides, [&](int face) { return m_faces[face].vanishes(); })) return false;
        return std::ranges::any_of(
                   sides, [&](int face) { return is_changed(face) && m_faces[face].change->offset != 0; }) ||
               std::ranges::all_of(sides, [&](int face) { return field_of(face)->type() == GeomAbs_Plane; });
    }

    int add_wall_face(int edge, Face::Kind kind, std::shared_ptr<const SurfaceField> field) {
        Face face{.kind = kind, .host = m_edges[edge].left, .role = Role::Side, .field = std::move(field)};
        for (const Edge::Piece& piece : m_edges[edge].pieces) face.footing.push_back(piece.edge);
        m_faces.push_back(std::move(face));
        return static_cast<int>(m_faces.size()) - 1;
    }

    void add_rim(int index) {
        const int rim = add_wall_face(index, Face::Kind::Rim, wall_of(index, m_edges[index].left));
        m_edges[index].right = rim;
        for (int vertex : {m_edges[index].start, m_edges[index].end})
            for (Spoke& spoke : m_vertex_work[vertex].ring)
                if (spoke.edge == index) (spoke.at_start ? spoke.right : spoke.left) = rim;
    }

    /// Doubles the edge, and puts a face between the two that looks towards the lower side.
    void add_step(int index) {
        const Edge edge = m_edges[index];
        const Course::Point old = m_edge_work[index].course->at(0.5);
        const bool left_is_lower = !edge.folded && gp_Vec(carried(m_faces[edge.left], old.point),
                                                          carried(m_faces[edge.right], old.point))
                                                           .Dot(old.left_normal) > 0;
        const int step = add_wall_face(index, Face::Kind::Step, wall_of(index, kNone, left_is_lower));

        const int twin = static_cast<int>(m_edges.size());
        m_edges.push_back(edge);
        m_edge_work.push_back(m_edge_work[index]);
        m_edges[index].right = m_edges[twin].left = step;
        m_edges[twin].role = m_faces[edge.right].role;
        if (m_edges[twin].role == edge.role)
            m_edges[is_changed(edge.right) ? twin : index].role = Role::Offset;

        for (int vertex : std::set{edge.start, edge.end}) {
            std::vector<Spoke> ring;
            for (const Spoke& spoke : m_vertex_work[vertex].ring) {
                if (spoke.edge != index) {
                    ring.push_back(spoke);
                    continue;
                }
                ring.push_back({spoke.at_start ? twin : index, spoke.at_start, step, spoke.right});
                ring.push_back({spoke.at_start ? index : twin, spoke.at_start, spoke.left, step});
            }
            m_vertex_work[vertex].ring = std::move(ring);
        }
    }

    /// +1 where every edge at the vertex is convex, -1 where every one is concave, else 0.
    int convexity_of(const std::vector<Spoke>& ring) {
        std::set<int> signs;
        for (const Spoke& spoke : ring) {
            if (m_faces[spoke.left].kind != Face::Kind::Own) return 0;
            const Course::Point old = m_edge_work[spoke.edge].course->at(spoke.at_start ? 0 : 1);
            const double turn = old.left_normal.Crossed(old.right_normal).Dot(old.tangent);
            if (std::abs(turn) > kTangentAngle) signs.insert(turn > 0 ? 1 : -1);
        }
        return signs.size() == 1 ? *signs.begin() : 0;
    }

    /// The vertex of a ring stays on the seam of its face, where the face's other rings have theirs.
    gp_Pnt on_seam(int vertex, Fields fields, const gp_Pnt& point, double tolerance) {
        const int face = m_vertices[vertex].seam_of;
        if (face == kNone || !field_of(face) || !field_of(face)->frame() || !m_faces[face].coverage.wraps[0])
            return point;
        const gp_Ax3& frame = *field_of(face)->frame();
        const gp_Pnt old = carried(m_faces[face], BRep_Tool::Pnt(m_vertices[vertex].old));
        const gp_Vec normal = gp_Vec(frame.Location(), old).Crossed(frame.Direction());
        if (normal.Magnitude() < Precision::Confusion()) return point;
        const SurfaceField meridian({new Geom_Plane(frame.Location(), normal)});
        fields.push_back(&meridian);
        const Meeting met = meet(fields, point);
        return met.gap <= std::min(tolerance, Precision::Confusion()) ? met.point : point;
    }

    /// Sector i of a ring is the left face of its spoke i.
    std::optional<Corner> corner_of(int vertex, const std::vector<Spoke>& ring,
                                    const std::vector<int>& sectors) {
        std::vector<int> faces;
        for (int sector : sectors) faces.push_back(ring[sector].left);
        // Within a solid, a face that vanishes leaves those that it was tangent to to meet in its place.
        const bool within = std::ranges::all_of(ring, [&](const Spoke& spoke) {
            return spoke.edge != kNone && m_faces[spoke.left].kind == Face::Kind::Own;
        });
        for (std::size_t i = 0, count = faces.size(); within && i < count; ++i)
            if (m_faces[faces[i]].vanishes())
                for (int other : tangent_neighbours(faces[i]))
                    if (std::ranges::count(faces, other) == 0) faces.push_back(other);
        Fields fields = fields_of(faces);
        const gp_Pnt old = BRep_Tool::Pnt(m_vertices[vertex].old);
        gp_Pnt start = guess(faces, old);
        double tolerance = 2 * BRep_Tool::Tolerance(m_vertices[vertex].old);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (ring[i].edge == kNone) continue;
            const EdgeWork& work = m_edge_work[ring[i].edge];
            tolerance = std::max(tolerance, 2 * work.tolerance);
            const int before = static_cast<int>((i + ring.size() - 1) % ring.size());
            if (std::ranges::count(sectors, i) == 0 || std::ranges::count(sectors, before) == 0) continue;
            if (work.wall) fields.push_back(work.wall.get());
            if (work.nudge != 0)
                start.Translate(work.nudge * work.course->at(ring[i].at_start ? 0 : 1).across());
        }
        const Meeting met = meet(fields, start);
        if (met.gap > tolerance) return {};
        Corner corner{sectors, on_seam(vertex, fields, met.point, tolerance), met.gap,
                      met.point.Distance(start)};
        if (corner.point.Distance(old) < std::max(kUnmoved, 2 * met.gap)) corner.point = old;
        if (sectors.size() == ring.size()) return corner;
        const int convexity = convexity_of(ring);
        for (const Spoke& spoke : ring)
            if (const SurfaceField* field = field_of(spoke.left))
                corner.cost += kWrongSideWeight * std::max(0.0, convexity * field->foot(corner.point).height);
        return corner;
    }

    /// The faces that meet `face` tangentially along an edge, and do not vanish.
    const std::vector<int>& tangent_neighbours(int face) {
        const auto [known, is_new] = m_tangent_neighbours.try_emplace(face);
        if (!is_new) return known->second;
        for (int index = 0; index < std::ssize(m_edges); ++index) {
            const Edge& edge = m_edges[index];
            if ((edge.left != face && edge.right != face) || edge.right == kNone ||
                !m_edge_work[index].course)
                continue;
            const int other = edge.left == face ? edge.right : edge.left;
            if (m_faces[other].kind != Face::Kind::Own || m_faces[other].vanishes()) continue;
            const Course::Point middle = m_edge_work[index].course->at(0.5);
            if (middle.left_normal.Angle(middle.right_normal) < kTangentAngle &&
                std::ranges::count(known->second, other) == 0)
                known->second.push_back(other);
        }
        return known->second;
    }

    std::vector<Spoke> ring_with_gaps(int vertex) const {
        std::vector<Spoke> ring;
        const std::vector<Spoke>& spokes = m_vertex_work[vertex].ring;
        for (std::size_t i = 0; i < spokes.size(); ++i) {
            ring.push_back(spokes[i]);
            const int next = spokes[(i + 1) % spokes.size()].right;
            if (next != spokes[i].left) ring.push_back({kNone, false, next, spokes[i].left});
        }
        return ring;
    }

    void place(int vertex) {
        const std::vector<Spoke> ring = ring_with_gaps(vertex);
        const int count = static_cast<int>(ring.size());
        const std::vector<Corner> corners = split_vertex(
            count, [&](const std::vector<int>& sectors) { return corner_of(vertex, ring, sectors); });
        m_vertex_work[vertex].point.reset();
        if (corners.empty()) return note_unsolved(m_vertices[vertex].old);
        if (corners.size() > 1) m_vertices[vertex].role = Role::Generated;

        std::map<std::pair<int, int>, int> open_links;
        for (const Corner& corner : corners) {
            const int index = &corner == &corners.front() ? vertex : copy_vertex(vertex);
            m_vertex_work[index].point = corner.point;
            m_vertex_work[index].tolerance = std::max(Precision::Confusion(), corner.gap);
            for (std::size_t i = 0; i < corner.sectors.size(); ++i) {
                const int right = corner.sectors[i], left = corner.sectors[(i + 1) % corner.sectors.size()];
                if (left == (right + 1) % count) {
                    if (ring[left].edge != kNone)
                        (ring[left].at_start ? m_edges[ring[left].edge].start
                                             : m_edges[ring[left].edge].end) = index;
                } else if (const auto other = open_links.find({right, left}); other != open_links.end()) {
                    add_link(index, other->second, ring[left].left, ring[right].left, ring);
                } else {
                    open_links[{left, right}] = index;
                }
            }
        }
    }

    int copy_vertex(int vertex) {
        m_vertices.push_back(m_vertices[vertex]);
        m_vertex_work.emplace_back();
        return static_cast<int>(m_vertices.size()) - 1;
    }

    /// A link within one face would only be its seam.
    void add_link(int start, int end, int left, int right, const std::vector<Spoke>& ring) {
        if (left == right) return;
        m_edges.push_back(
            {.left = left, .right = right, .start = start, .end = end, .role = Role::Side, .kept = false});
        EdgeWork work;
        for (const Spoke& spoke : ring)
            if (spoke.edge != kNone)
                work.tolerance = std::max(work.tolerance, 2 * m_edge_work[spoke.edge].tolerance);
        m_edge_work.push_back(std::move(work));
    }

    void note_unsolved(const TopoDS_Shape& shape) {
        if (m_solution.unsolved.IsNull()) m_solution.unsolved = shape;
    }

    bool has_moved(int vertex) const {
        return m_vertex_work[vertex].point->Distance(BRep_Tool::Pnt(m_vertices[vertex].old)) > 0;
    }

    bool still_fits(int index, const Fields& fields) {
        const Edge& edge = m_edges[index];
        if (edge.pieces.empty() || fields.size() < 2 || has_moved(edge.start) || has_moved(edge.end))
            return false;
        if (!is_changed(edge.left) && !is_changed(edge.right)) return true;
        const double tolerance = BRep_Tool::Tolerance(edge.pieces.front().edge);
        return std::ranges::all_of(kProbeShares, [&](double share) {
            const gp_Pnt point = m_edge_work[index].course->at(share).point;
            return std::ranges::all_of(
                fields, [&](const SurfaceField* field) { return field->distance(point) <= tolerance; });
        });
    }

    /// The curve that the edge is likely to lie on: its own, moved with its faces, or the chord for a link.
    Handle(Geom_Curve) likely_curve(const Edge& edge, const gp_Pnt& start, const gp_Pnt& end) const {
        if (edge.pieces.empty())
            return start.Distance(end) > kLeastTolerance ? new Geom_Line(start, gp_Vec(start, end)) : nullptr;
        if (edge.pieces.size() > 1) return {};
        double first, last;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge.pieces.front().edge, first, last);
        if (!is_changed(edge.left)) return curve;
        return Handle(Geom_Curve)::DownCast(curve->Transformed(m_faces[edge.left].change->motion));
    }

    void find_curve(int index) {
        Edge& edge = m_edges[index];
        EdgeWork& work = m_edge_work[index];
        const auto is_built = [&](int face) {
            return m_faces[face].kind != Face::Kind::Rim && !m_faces[face].vanishes();
        };
        if (!is_built(edge.left) && !is_built(edge.right)) return void(work.span.emplace());
        const Fields fields = fields_of_edge(index);
        const std::optional<gp_Pnt> start = m_vertex_work[edge.start].point,
                                    end = m_vertex_work[edge.end].point;
        if (!start || !end) return;
        edge.kept = still_fits(index, fields);
        if (edge.kept) return;

        // What is left of an edge across a vanished face only has to close the loop of its other face.
        const bool by_chord = edge.pieces.empty() || fields.size() < 2;
        TraceRequest request{fields, *start, *end, {}, likely_curve(edge, *start, *end), work.tolerance};
        for (int i = 0; i <= kGuideSpans; ++i) {
            const double share = double(i) / kGuideSpans;
            request.guide.push_back(by_chord ? start->Translated(share * gp_Vec(*start, *end))
                                             : guess_on_edge(index, share));
        }
        work.span = trace(request);
        if (!work.span)
            return note_unsolved(edge.pieces.empty() ? TopoDS_Shape(m_vertices[edge.start].old)
                                                     : edge.pieces.front().edge);
        for (const auto& [vertex, parameter] :
             {std::pair(edge.start, work.span->first), std::pair(edge.end, work.span->last)}) {
            VertexWork& corner = m_vertex_work[vertex];
            const gp_Pnt reached = work.span->curve.IsNull() ? *start : work.span->curve->Value(parameter);
            corner.tolerance = std::max({corner.tolerance, tolerance_for(work.span->gap),
                                         tolerance_for(reached.Distance(*corner.point))});
        }
    }

    /// Covers what lies between the points at which `gap` was measured.
    static double tolerance_for(double gap) { return std::max(Precision::Confusion(), 1.5 * gap); }

    TopoDS_Shape made_vertex(int index, TopAbs_Orientation end) {
        const FaceNetwork::Vertex& vertex = m_vertices[index];
        VertexWork& work = m_vertex_work[index];
        if (!has_moved(index) && work.tolerance <= BRep_Tool::Tolerance(vertex.old))
            return vertex.old.Oriented(end);
        if (work.made.IsNull()) {
            BRep_Builder().MakeVertex(work.made, *work.point, work.tolerance);
            m_solution.provenance.add_generated(vertex.old, work.made,
                                                has_moved(index) ? vertex.role : Role::Modified);
        }
        return work.made.Oriented(end);
    }

    void build(int index) {
        Edge& edge = m_edges[index];
        const std::optional<CurveSpan>& span = m_edge_work[index].span;
        if (!edge.kept && !span) return;
        edge.made.emplace();
        if (edge.kept) {
            for (const Edge::Piece& piece : edge.pieces) edge.made->push_back(piece.edge);
            return;
        }
        if (span->curve.IsNull()) return;
        const BRep_Builder builder;
        TopoDS_Edge& made = edge.made->emplace_back();
        builder.MakeEdge(made, span->curve, tolerance_for(span->gap));
        builder.Add(made, made_vertex(edge.start, TopAbs_FORWARD));
        builder.Add(made, made_vertex(edge.end, TopAbs_REVERSED));
        builder.Range(made, span->first, span->last);
        for (const Edge::Piece& piece : edge.pieces)
            m_solution.provenance.add_generated(piece.edge, made, edge.role);
        if (edge.pieces.empty())
            m_solution.provenance.add_generated(m_vertices[edge.start].old, made, edge.role);
    }

    std::vector<Face>& m_faces;
    std::vector<Edge>& m_edges;
    std::vector<FaceNetwork::Vertex>& m_vertices;
    std::vector<EdgeWork> m_edge_work;
    std::vector<VertexWork> m_vertex_work;
    std::map<int, std::optional<SurfaceField>> m_unextended;
    std::map<int, std::vector<int>> m_tangent_neighbours;
    Solution m_solution;
};

}  // namespace

Solution solve(FaceNetwork& network) { return Solver(network).run(); }

}  // namespace VEK::ops::local
