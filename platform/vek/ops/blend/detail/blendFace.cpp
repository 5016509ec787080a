/*
 * Reads a single face as a round or a chamfer, and gives nothing as soon as a test fails. A round
 * is measured on a unit chart of the face: its smooth neighbours are sorted into sides and ends, a
 * circle is fitted at each rib, and the sides are then put in left and right order. A chamfer is
 * read from its long sharp edges, with sizes worked out from the normals of the faces beyond them.
 * Supports, ends, ribs and sizes all follow one direction of travel, so they have to be turned
 * together.
 */
#include "platform/vek/ops/blend/detail/blendFace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <gce_MakeCirc.hxx>
#include <gp_Circ.hxx>

#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/ops/blend/detail/support.h"

namespace VEK::ops::blend {
namespace {

// Placed at 0, 0.25, 0.5, 0.75 and 1 along the face. The spacing divides by one less than this, so
// it must be at least 2.
constexpr int kRibs = 5;
/// How far a fitted blend may be from circular, relative to its radius.
constexpr double kRoundness = 2e-3;
/// How far the edge along a blend may be from the end of the cross range, relative to that range.
constexpr double kAtBorder = 5e-3;

/// A face in coordinates from 0 to 1, across and along.
class Chart {
public:
    Chart(const TopoDS_Face& face, CrossParameter cross)
        : m_face(face), m_surface(face, false), m_swap(cross == CrossParameter::V) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        m_low = {u0, v0};
        m_size = {u1 - u0, v1 - v0};
    }

    gp_Pnt2d parameters(double across, double along) const {
        // The product goes component by component. With V across, u from 0 to 10 and v from 0 to
        // 2, the place 0.5 across and 0.25 along is u = 2.5, v = 1.
        return m_low + m_size.Multiplied(m_swap ? gp_XY(along, across) : gp_XY(across, along));
    }
    gp_Pnt point(double across, double along) const {
        const gp_Pnt2d uv = parameters(across, along);
        return m_surface.Value(uv.X(), uv.Y());
    }
    gp_Dir normal(double across, double along) const { return normal_of(m_face, parameters(across, along)); }
    /// Across and along.
    gp_XY place(const TopoDS_Edge& edge, double fraction) const {
        const gp_XY offset = parameters_on(m_face, edge, fraction).XY() - m_low;
        const gp_XY unit(offset.X() / m_size.X(), offset.Y() / m_size.Y());
        return m_swap ? gp_XY(unit.Y(), unit.X()) : unit;
    }

private:
    TopoDS_Face m_face;
    BRepAdaptor_Surface m_surface;
    bool m_swap;
    gp_XY m_low;
    gp_XY m_size;
};

// The parameter that runs round the arc: the angle of a cylinder, the angle round the tube of a
// torus. For other surfaces the type does not tell, so both are tried, U first. An empty list
// means that the face is never read as a round.
std::vector<CrossParameter> possible_cross_parameters(const TopoDS_Face& face) {
    switch (BRepAdaptor_Surface(face, false).GetType()) {
        case GeomAbs_Plane:
        case GeomAbs_Cone:
        case GeomAbs_Sphere:
            return {};
        case GeomAbs_Cylinder:
            return {CrossParameter::U};
        case GeomAbs_Torus:
            return {CrossParameter::V};
        default:
            return {CrossParameter::U, CrossParameter::V};
    }
}

/// The circle of a ball that the cross-section at `along` lies on.
std::optional<gp_Circ> ball_at(const Chart& chart, double along) {
    // Three points in a line have no circle, so a flat section ends here.
    const gce_MakeCirc maker(chart.point(0.0, along), chart.point(0.5, along), chart.point(1.0, along));
    if (!maker.IsDone() || maker.Value().Radius() < resabs) return {};
    const gp_Circ circle = maker.Value();
    // The circle passes through the points that made it, so the quarter points are the real test.
    // At a radius of 10 they may be 0.02 off.
    for (const double across : {0.0, 0.25, 0.75, 1.0}) {
        const gp_Pnt point = chart.point(across, along);
        if (circle.Distance(point) > kRoundness * circle.Radius()) return {};
    }
    // The centre of an arc of a varying radius is on the normals at the arc's ends only.
    const gp_Vec to_first(circle.Location(), chart.point(0.0, along));
    const gp_Vec to_middle(circle.Location(), chart.point(0.5, along));
    // Added up in two halves, because an angle between vectors is never more than half a turn: an
    // arc of 270 degrees would measure 90 from end to end, but gives 135 + 135 here.
    const double angle =
        to_first.Angle(to_middle) + to_middle.Angle(gp_Vec(circle.Location(), chart.point(1.0, along)));
    if (angle > std::numbers::pi - kSmoothAngle ||
        !to_first.IsParallel(chart.normal(0.0, along), 5 * kSmoothAngle))
        return {};
    return circle;
}

void sort_neighbours(const Adjacency& adjacency, const Chart& chart, BlendFace& blend) {
    for (const TopoDS_Edge& edge : engine::edges_in(blend.face)) {
        const TopoDS_Face other = adjacency.across(edge, blend.face);
        if (other.IsNull() || adjacency.is_sharp(edge)) continue;
        const gp_XY middle = chart.place(edge, 0.5);
        const int border = middle.X() > 0.5;
        // An edge that leaves the border at any of the three places counts as an end, and its
        // middle tells whether at the start or at the finish.
        const bool along_border = std::ranges::all_of(std::array{0.0, 0.5, 1.0}, [&](double fraction) {
            return std::abs(chart.place(edge, fraction).X() - border) < kAtBorder;
        });
        if (!along_border) {
            // A neighbour on the blend's own surface is no support. If that leaves a side without
            // any, the face is not read as a round.
            append_once(blend.beyond[middle.Y() > 0.5], other);
        } else if (!share_surface(other, blend.face)) {
            append_once(blend.supports[border], other);
        }
    }
}

std::optional<BlendFace> read_round(const Adjacency& adjacency, const TopoDS_Face& face,
                                    CrossParameter cross) {
    const Chart chart(face, cross);
    BlendFace blend{face, BlendProfile::Round, cross};
    sort_neighbours(adjacency, chart, blend);
    if (blend.supports[0].empty() || blend.supports[1].empty()) return {};
    for (int i = 0; i < kRibs; ++i) {
        const double along = double(i) / (kRibs - 1);
        const std::optional<gp_Circ> ball = ball_at(chart, along);
        if (!ball) return {};
        blend.ribs.push_back({chart.point(0.5, along), {ball->Radius(), ball->Radius()}});
        // Convex where the outward normal points away from the ball's centre.
        blend.convex = gp_Vec(ball->Location(), blend.ribs.back().point).Dot(chart.normal(0.5, along)) > 0;
    }
    const gp_Vec forward(chart.point(0.5, 0.49), chart.point(0.5, 0.51));
    const gp_Vec towards_first(chart.point(0.51, 0.5), chart.point(0.49, 0.5));
    // Normal × forward points left as seen from outside: with the normal along z and forward along
    // y it is -x. A negative product means that the first border is on the right. The ribs need no
    // change, as both their sizes are the radius.
    if (towards_first.DotCross(chart.normal(0.5, 0.5), forward) < 0)
        std::swap(blend.supports[0], blend.supports[1]);
    return blend;
}

}  // namespace

// Turning round exchanges left and right as well as start and end: ribs with sizes {1, 2}, {3, 4}
// become {4, 3}, {2, 1}.
void BlendFace::reverse() {
    std::swap(supports[0], supports[1]);
    std::swap(beyond[0], beyond[1]);
    std::ranges::reverse(ribs);
    for (Rib& rib : ribs) std::swap(rib.sizes[0], rib.sizes[1]);
}

std::optional<BlendFace> read_round(const Adjacency& adjacency, const TopoDS_Face& face) {
    for (const CrossParameter cross : possible_cross_parameters(face)) {
        if (auto blend = read_round(adjacency, face, cross)) return blend;
    }
    return {};
}

std::optional<BlendFace> read_chamfer(const Adjacency& adjacency, const TopoDS_Face& face) {
    std::vector<TopoDS_Edge> edges = engine::edges_in(face);
    std::erase_if(edges, [&](const TopoDS_Edge& edge) { return !adjacency.is_sharp(edge); });
    if (edges.size() < 2) return {};
    std::ranges::stable_sort(edges, std::greater(), engine::length_of);
    // The face lies to the left of its own edges, so the longest, which gives the direction, is its right
    // side.
    const TopoDS_Edge right = edges[0];
    // The longest of the edges that do not touch the right side, since the list is sorted by
    // falling length. This passes over the short ends, which meet the right side at its vertices.
    const auto left = std::ranges::find_if(edges, [&](const TopoDS_Edge& edge) {
        TopoDS_Vertex common;
        return !TopExp::CommonVertex(edge, right, common);
    });
    if (left == edges.end()) return {};

    BlendFace blend{face, BlendProfile::Chamfer};
    blend.convex = adjacency.convexity(right) == Convexity::Convex;
    blend.supports = {{{adjacency.across(*left, face)}, {adjacency.across(right, face)}}};
    const gp_Ax1 on_right = frame_on(right, 0.5);
    const gp_Pnt on_left = foot_on_curve(*left, on_right.Location());
    const gp_Vec across(on_left, on_right.Location());
    const gp_Vec left_normal = Surface(blend.supports[0][0]).foot(on_left).normal;
    const gp_Vec right_normal = Surface(blend.supports[1][0]).foot(on_right.Location()).normal;
    const double sine = left_normal.CrossMagnitude(right_normal);
    // The sizes are distances from the line where the supports would meet; nearly parallel ones
    // have no usable line, and the division below would blow up.
    if (sine < kSmoothAngle) return {};
    // Each size is measured along its own support, by way of the other's normal. With normals x on
    // the left and y on the right, the corner at the origin, and edges through (0, -3, 0) and (-4,
    // 0, 0), `across` is (-4, 3, 0) and the sizes are 3 and 4.
    const std::array sizes{std::abs(across.Dot(right_normal)) / sine,
                           std::abs(across.Dot(left_normal)) / sine};
    // The sizes are taken once, at the middle of the right side, and repeated in each rib; only
    // the points are found anew.
    for (const double fraction : {0.0, 0.5, 1.0}) {
        const gp_Pnt point = frame_on(right, fraction).Location();
        blend.ribs.push_back({(point.XYZ() + foot_on_curve(*left, point).XYZ()) / 2, sizes});
    }
    for (const TopoDS_Edge& edge : engine::edges_in(face)) {
        const TopoDS_Face other = adjacency.across(edge, face);
        if (other.IsNull() || adjacency.is_sharp(edge)) continue;
        const gp_Pnt middle = frame_on(edge, 0.5).Location();
        // Goes to the end whose rib is nearer; at equal distances, to the start.
        append_once(
            blend
                .beyond[middle.Distance(blend.ribs.back().point) < middle.Distance(blend.ribs.front().point)],
            other);
    }
    return blend;
}

}  // namespace VEK::ops::blend
