/*
 * Turns a quilt of surface functions into one compound of faces that share their edges. The panels
 * are tested for folds before anything is built. One curve is then fitted for each boundary
 * between neighbours, and both faces get that same edge, so that they meet without a gap. A single
 * maker serves the whole quilt, so that edges ending at the same point get the same vertex.
 */
#include "platform/vek/ops/loft/quilt.h"

#include <algorithm>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/patchFace.h"

namespace VEK::ops::loft {
namespace {

/// The engine's checker looks at no face for crossing itself. A fold shows as a normal that vanishes, or that
/// turns over from one step in v to the next.
bool folds(const Panel& panel) {
    // The samples lie at the middles of a 7 by 24 grid, so a panel may shrink to a point along a
    // side: the first row is at v = 1/48, not at 0.
    constexpr int kColumns = 7;
    constexpr int kRows = 24;
    constexpr double kStep = 1e-4;
    for (int column = 0; column < kColumns; ++column) {
        const double u = (column + 0.5) / kColumns;
        gp_Vec before;
        for (int row = 0; row < kRows; ++row) {
            const double v = (row + 0.5) / kRows;
            const gp_Pnt point = panel.point(u, v);
            const gp_Vec normal = (gp_Vec(point, panel.point(u + kStep, v)) / kStep)
                                      .Crossed(gp_Vec(point, panel.point(u, v + kStep)) / kStep);
            // The negated comparison also counts a normal that is not a number as a fold. `before`
            // starts as the zero vector in each column, so the first row passes the second test.
            if (!(normal.Magnitude() > resabs * resfit) || normal.Dot(before) < 0) return true;
            before = normal;
        }
    }
    return false;
}

/// Makes edges that share a vertex wherever their ends meet.
class EdgeMaker {
public:
    TopoDS_Vertex vertex(const gp_Pnt& point) {
        const auto known = std::ranges::find_if(vertices_, [&](const TopoDS_Vertex& each) {
            return BRep_Tool::Pnt(each).Distance(point) < resfit;
        });
        return known != vertices_.end() ? *known : vertices_.emplace_back(vertex_at(point));
    }

    /// Null where the curve stays at one point.
    TopoDS_Edge edge(const CurveFunction& curve, const Breaks& breaks) {
        const gp_Pnt start = curve(0), end = curve(1);
        // A closed curve also ends where it starts, so a third point has to coincide before the
        // curve counts as having no length.
        if (start.Distance(end) < resabs && start.Distance(curve(0.4)) < resabs) return {};
        return edge_along(fit_curve(curve, breaks), vertex(start), vertex(end));
    }

private:
    std::vector<TopoDS_Vertex> vertices_;
};

}  // namespace

SewnQuilt sew(const Quilt& quilt, int error) {
    require(std::ranges::none_of(quilt.panels, folds), error);
    EdgeMaker maker;
    const auto rail = [&](const Panel& panel, double u) {
        return maker.edge([&](double v) { return panel.point(u, v); }, quilt.breaks);
    };
    std::vector<TopoDS_Edge> rails;
    for (const Panel& panel : quilt.panels) rails.push_back(rail(panel, 0));
    // Rail i is the left side of panel i and rail i + 1 its right side. This reads the first rail
    // or the last panel, so the quilt must not be empty.
    rails.push_back(quilt.closed_in_u ? rails.front() : rail(quilt.panels.back(), 1));

    SewnQuilt sewn{{engine::empty_compound()}};
    for (std::size_t i = 0; i < quilt.panels.size(); ++i) {
        const Panel& panel = quilt.panels[i];
        const auto rim = [&](double v) {
            return maker.edge([&](double u) { return panel.point(u, v); }, panel.breaks);
        };
        const auto side = [&](const TopoDS_Edge& edge, const gp_XY& from, const gp_XY& to) {
            // Edges are made with rising u or v, but the boundary runs round the square. From (1,
            // 1) to (0, 1) the sum falls from 2 to 1, so that edge is reversed.
            const bool backwards = to.X() + to.Y() < from.X() + from.Y();
            return PatchSide{engine::reversed_if(backwards && !edge.IsNull(), edge),
                             [=](double at) { return gp_Pnt2d(from * (1 - at) + to * at); },
                             maker.vertex(panel.point(from.X(), from.Y()))};
        };
        const TopoDS_Edge first = rim(0);
        const TopoDS_Edge last = quilt.closed_in_v ? first : rim(1);
        const std::array boundary{side(first, {0, 0}, {1, 0}), side(rails[i + 1], {1, 0}, {1, 1}),
                                  side(last, {1, 1}, {0, 1}), side(rails[i], {0, 1}, {0, 0})};
        const TopoDS_Face face =
            patch_face({panel.point, {0, 1, panel.breaks}, {0, 1, quilt.breaks}}, boundary);

        engine::add_to(sewn.shape, face);
        for (const TopoDS_Edge& source : panel.sources)
            sewn.provenance.add_generated(source, face, Role::Side);
        if (quilt.panels.size() > 1 && !rails[i].IsNull()) sewn.provenance.show(rails[i]);
        if (!first.IsNull()) sewn.rims[0].push_back(first);
        if (!last.IsNull()) sewn.rims[1].push_back(last);
    }
    return sewn;
}

}  // namespace VEK::ops::loft
