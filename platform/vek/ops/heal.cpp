/*
 * Mends bodies whose faces do not quite meet: it pairs and stitches open edges, moves tolerant
 * vertices and edges onto the surfaces around them, turns shells outward and runs the engine's
 * shape fixing. Stitching takes its tolerance from the gaps that the pairing measures. Exact
 * vertices are found before edges, since an edge is laid between the places where its vertices
 * then are. Repair works on a copy of the shape, and commits it with its provenance after a check,
 * so that the model's entities can be traced to the result.
 */
#include "platform/vek/ops/heal.h"

#include <algorithm>
#include <unordered_set>

#include <BRepTools_History.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Shape.hxx>
#include <math_SVD.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/mappedCurve.h"
#include "platform/vek/ops/orientation.h"
#include "platform/vek/ops/stitch.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// How far `edge` strays from `other`; it gives up beyond `reach`.
double stray(const EDGE* edge, const EDGE* other, double reach) {
    // Measured one way only: a short edge that lies along a long one strays by 0, while the long
    // one strays from the short. After giving up, the result says no more than that `reach` is
    // exceeded.
    double widest = 0;
    for (double fraction : {0.5, 0.0, 1.0, 0.13, 0.27, 0.39, 0.62, 0.76, 0.88}) {
        const position point = point_at(edge, edge->param_range().interpolate(fraction));
        widest = std::max(widest, distance(point, point_at(other, nearest_param(other, point))));
        if (widest > reach) break;
    }
    return widest;
}

// Measured to the middle, so that a closed edge, whose ends coincide, does not count as having no
// size. A straight edge of length 3 gives 3, a full circle of radius 1 gives 4.
double extent_of(const EDGE* edge) {
    return 2 * distance(edge->start()->coords(), point_at(edge, edge->param_range().mid()));
}

void stitch_keeping_sides(BODY* body, double tolerance) {
    std::vector<FACE*> single;
    for (SHELL* shell : shells_of(body)) {
        const std::vector<EDGE*> edges = edges_of(shell);
        // A shell without open edges keeps its sides throughout.
        if (std::ranges::none_of(
                edges, [](const EDGE* edge) { return edge->equation() && edge->coedges().size() == 1; }))
            continue;
        for (FACE* face : shell->faces()) {
            if (face->double_sided()) continue;
            single.push_back(face);
            face->set_sides(Sides::kDoubleOutside);
        }
    }
    stitch(body, {}, {.tolerance = tolerance});
    for (FACE* face : single) {
        // Stitching may have done away with a face, so each is tested before its shell is made
        // single-sided again.
        if (face->alive() && face->double_sided()) make_single_sided(face->shell());
    }
}

void put_on_curve(EDGE* edge, const curve& limited) {
    // The edge gets the unbounded curve, while `limited` keeps the ends that the range is then
    // fitted to.
    std::shared_ptr<curve> whole = limited.make_copy();
    whole->unlimit();
    edge->set_geometry(create<CURVE>(whole));
    // Curves in the parameter planes of the faces belonged to the old geometry and would no longer
    // match the new curve.
    for (COEDGE* coedge : edge->coedges()) coedge->set_geometry(nullptr);
    engine::fit_range(edge, limited);
    engine::HandEdit edit;
    edit.reshape(edge);
    edit.regeometry(edge);
    edit.finish();
}

/// The point near `start` at which the surfaces of all `faces` meet, by Newton's method with least steps.
std::optional<position> meeting_near(position start, const std::vector<FACE*>& faces) {
    constexpr int kMostSteps = 20;
    constexpr double kTangent = 1e-3;
    // With fewer than three faces the spare rows stay zero and add no condition.
    const int rows = std::max(3, static_cast<int>(faces.size()));
    for (int step = 0; step < kMostSteps; ++step) {
        math_Matrix normals(1, rows, 1, 3, 0.0);
        math_Vector gaps(1, rows, 0.0), move(1, 3);
        for (int i = 0; i < std::ssize(faces); ++i) {
            const surface_foot foot = faces[i]->equation()->point_perp(start);
            const unit_vector normal = faces[i]->equation()->evaluate_normal(foot.param);
            for (int axis = 0; axis < 3; ++axis) normals(i + 1, axis + 1) = normal[axis];
            gaps(i + 1) = dot(foot.point - start, normal);
        }
        if (gaps.Norm() < 10 * resnor) return start;
        // Small singular values are dropped, so faces that are almost tangent do not throw the
        // point far along their common direction. With two faces the least step is square to the
        // curve where they meet: for perpendicular planes at 0.02 and 0.01 the point moves by just
        // these amounts and does not slide along.
        math_SVD(normals).Solve(gaps, move, kTangent);
        start += vector(move(1), move(2), move(3));
    }
    return std::nullopt;
}

/// Lays the edge where its faces meet, between its vertices.
void settle_edge(EDGE* edge) {
    const std::vector<FACE*> faces = faces_of(edge);
    const interval range = edge->curve_range();
    const curve& old = *edge->equation();
    // The curve runs from low to high whichever way the edge goes, so on a reversed edge its low
    // end belongs to the end vertex.
    const vector at_low =
        (edge->reversed() ? edge->end() : edge->start())->coords() - old.evaluate(range.low());
    const vector at_high =
        (edge->reversed() ? edge->start() : edge->end())->coords() - old.evaluate(range.high());
    const std::unique_ptr<curve> exact =
        mapped_curve(old, range, [&](const position& point, double fraction) {
            // The shift that each end needs is blended along the curve before the point is
            // settled. With 0.002 at the low end and none at the high one, a quarter of the way
            // along it is 0.0015.
            const std::optional<position> settled =
                meeting_near(point + at_low * (1 - fraction) + at_high * fraction, faces);
            // A failure here comes before the edge is touched, so it keeps its old curve and
            // tolerance.
            require(settled.has_value(), error::kFailed);
            return *settled;
        });
    put_on_curve(edge, *exact);
    edge->set_tolerance(0);
}

}  // namespace

std::vector<EDGE*> open_edges_of(const BODY* body) {
    std::vector<EDGE*> edges = edges_of(body);
    std::erase_if(edges, [](const EDGE* edge) {
        // Besides edges with no curve or with several coedges, this drops those whose only coedge
        // is in no loop and so bounds no face.
        return !edge->equation() || edge->coedges().size() != 1 || !edge->coedge()->loop();
    });
    return edges;
}

OpenEdge stitching_partner(EDGE* edge, std::span<EDGE* const> candidates, double reach) {
    OpenEdge best{edge};
    Bnd_Box near = engine::bounds_of(edge);
    near.Enlarge(reach);
    for (EDGE* other : candidates) {
        if (other == edge || near.IsOut(engine::bounds_of(other))) continue;
        // The smaller of the two ways lets an edge pair with a longer one that it covers only in
        // part.
        const double gap = std::min(stray(edge, other, reach), stray(other, edge, reach));
        // An edge that is shorter than the gap is merely near the other one.
        if (gap > reach || gap > std::min(extent_of(edge), extent_of(other)) / 2) continue;
        if (!best.partner || gap < best.gap) best = {edge, other, gap};
    }
    return best;
}

std::vector<OpenEdge> paired_open_edges(const BODY* body, double reach) {
    std::vector<EDGE*> left = open_edges_of(body);
    std::vector<OpenEdge> pairs;
    while (!left.empty()) {
        // An edge without a partner is still listed, with a null one. The front edge is removed on
        // each turn, which ends the loop, and a partner goes with it, so no edge is in two pairs.
        const OpenEdge& pair = pairs.emplace_back(stitching_partner(left.front(), left, reach));
        std::erase_if(left, [&](const EDGE* edge) { return edge == pair.edge || edge == pair.partner; });
    }
    return pairs;
}

void stitch_sheets(BODY* body, double tolerance) {
    constexpr double kSpare = 1.5;
    require_alive(body);
    require(tolerance >= 0);
    bake_transform(body);
    // Joining at no more than the widest real gap keeps small features that the tolerance would swallow.
    const std::vector<EDGE*> open = open_edges_of(body);
    // Empty means that no pair was found and nothing is stitched, whereas a widest gap of 0 still
    // calls for stitching.
    std::optional<double> widest;
    for (EDGE* edge : open) {
        const OpenEdge found = stitching_partner(edge, open, std::max(tolerance, resabs));
        if (found.partner) widest = std::max(widest.value_or(0), found.gap);
    }
    // With gaps of 0.001 and 0.004 under a tolerance of 0.1, the sheets are stitched at 0.006.
    if (widest) stitch_keeping_sides(body, *widest * kSpare);
}

bool lumps_intersect(const BODY* body) {
    return body->lumps().size() > 1 &&
           !engine::is_sound(
               engine::working_copy(engine::shape_of(body)).shape,
               {.tolerance_limit = Precision::Infinite(), .outward = false, .no_self_intersection = true});
}

void make_edges_exact(BODY* body) {
    constexpr double kNearby = 10;
    require_alive(body);
    const StreamScope scope(body);
    std::unordered_set<const VERTEX*> moved;
    engine::HandEdit edit(body);
    for (VERTEX* vertex : vertices_of(body)) {
        if (vertex->tolerance() == 0) continue;
        const std::optional<position> exact = meeting_near(vertex->coords(), faces_of(vertex));
        // A vertex with a tolerance of 0.001 may move by up to 0.01. Beyond that the surfaces meet
        // somewhere else, and the vertex is left as it is.
        if (!exact || distance(*exact, vertex->coords()) > kNearby * vertex->tolerance()) continue;
        vertex->set_coords(*exact);
        vertex->set_tolerance(0);
        edit.reshape(vertex);
        edit.regeometry(vertex);
        moved.insert(vertex);
    }
    // The vertices are finished first because each edge then makes an edit of its own.
    edit.finish();
    bool changed = !moved.empty();
    for (EDGE* edge : edges_of(body)) {
        // An edge with no tolerance must be laid anew too if one of its vertices has moved away
        // from its curve.
        const bool loose =
            edge->tolerance() > 0 || moved.contains(edge->start()) || moved.contains(edge->end());
        // One edge that cannot be settled does not stop the others. `|=` evaluates its right side
        // even when `changed` is already true, so each loose edge gets its turn.
        if (loose && edge->equation()) changed |= brief_call([&] { settle_edge(edge); }).ok();
    }
    if (changed) finish_body(body, /*fit_tolerances=*/true, /*orient=*/false);
}

void orient_shell(SHELL* shell) {
    require_alive(shell);
    // The faces must agree with each other before the sign of the volume means anything.
    orient_faces(shell);
    const std::vector<FACE*> faces = faces_of(shell);
    const double volume = enclosed_volume(faces);
    if (volume >= 0) return;
    const auto is_larger = [&](const SHELL* other) {
        return std::abs(enclosed_volume(faces_of(other))) > -volume;
    };
    // A negative volume is right for a void inside a larger shell: with an outer shell of 1000,
    // one of -1 stays as it is. The largest shell of the lump is reversed.
    if (std::ranges::any_of(shells_of(shell->lump()), is_larger)) return;
    std::ranges::for_each(faces, reverse_face);
}

void repair(BODY* body, std::span<FACE* const> faces, double precision, double most_gap) {
    require_alive(body);
    const StreamScope scope(body);
    // Where only tolerances are wrong this is all that it takes; otherwise the engine has its turn.
    brief_call([&] { finish_body(body, /*fit_tolerances=*/true, /*orient=*/true); }).ignore();

    // Read after the attempt above, which may have changed the shape; the pieces of the faces must
    // come from this same state.
    const TopoDS_Shape shape = engine::shape_of(body);
    std::vector<TopoDS_Shape> parts;
    for (const FACE* face : faces) std::ranges::copy(engine::pieces_of(face), std::back_inserter(parts));
    const engine::Result result = engine::guarded([&] {
        const engine::Result copy = engine::working_copy(shape);
        const Handle(ShapeBuild_ReShape) changes = new ShapeBuild_ReShape;
        // The fixes work on the copy, so each piece is replaced by its image there.
        for (TopoDS_Shape& part : parts) part = copy.provenance.images(part).at(0);
        for (const TopoDS_Shape& part : faces.empty() ? std::vector{copy.shape} : parts) {
            ShapeFix_Shape fix(part);
            // All parts share one context, so a fix sees what was replaced before it, and one
            // `Apply` brings all the changes into the whole shape.
            fix.SetContext(changes);
            fix.SetPrecision(std::max(precision, resabs));
            fix.SetMaxTolerance(most_gap);
            // Keeps ShapeFix from its own work on solids; the shells are oriented at the end
            // instead, which is also why the check does not ask for outward ones.
            fix.FixSolidMode() = 0;
            fix.Perform(engine::progress());
        }
        const TopoDS_Shape fixed = changes->Apply(copy.shape);
        // Chains the step from shape to copy with that from copy to fixed shape, so the commit can
        // follow entities across both.
        return engine::Result{fixed,
                              copy.provenance.then(engine::Provenance::of(*changes->History(), copy.shape))};
    });
    engine::check(result.shape, error::kInvalidResult, {.tolerance_limit = most_gap, .outward = false});
    engine::commit(body, result.shape, result.provenance);
    for (SHELL* shell : shells_of(body)) orient_shell(shell);
}

}  // namespace VEK::ops
