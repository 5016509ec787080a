#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/spans.h"
#include "platform/vek/engine/validity.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/check/checks.h"
#include "platform/vek/ops/check/curveCheck.h"
#include "platform/vek/ops/intersect/curveCurve.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK::ops {
namespace {

using engine::from_engine;

constexpr double kSampleShares[] = {0.13, 0.5, 0.81};

/// An equation may differ from the engine's geometry by `resabs` on each side of a gap.
double allowed_gap(double tolerance) { return std::max(tolerance, resabs) + 2 * resabs; }

bool ends_at(const EDGE* edge, const VERTEX* vertex, double param) {
    return is_equal(point_at(edge, param), vertex->coords(),
                    allowed_gap(std::max(edge->tolerance(), vertex->tolerance())));
}

/// The engine's curves of the edges of a spline face on its pieces, which guide the projections of the
/// edges' points: unguided, a projection on a spline seeds itself from a grid, and can descend into a false
/// minimum where the face folds back near its border. Where the equations share the engine's parameters, the
/// curve on the face puts each point at its foot. A guess only starts a descent, so a wrong one finds no foot
/// that the grid would not. Other surfaces are projected exactly and need none.
class Traces {
public:
    explicit Traces(const FACE* face) {
        if (!face->equation()->as<spline>()) return;
        for (const TopoDS_Face& piece : engine::pieces_of(face))
            for (const TopoDS_Edge& use : engine::edge_uses_in(piece)) holders_.try_emplace(use, piece);
    }

    /// Where the point of `edge` at `param` of its equation lies on the face; none where the edge is not one
    /// engine edge of the face's pieces.
    std::optional<par_pos> guess(const EDGE* edge, double param) const {
        const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
        if (pieces.size() != 1) return {};
        const auto holder = holders_.find(pieces.front());
        if (holder == holders_.end()) return {};
        double first = 0, last = 0;
        const Handle(Geom2d_Curve) trace =
            BRep_Tool::CurveOnSurface(pieces.front(), holder->second, first, last);
        if (trace.IsNull() || param < first || param > last) return {};
        const gp_Pnt2d uv = trace->Value(param);
        return par_pos(uv.X(), uv.Y());
    }

private:
    engine::ShapeMap<TopoDS_Face> holders_;
};

bool lies_on(const EDGE* edge, const FACE* face, const Traces& traces) {
    const surface& support = *face->equation();
    if (!edge->equation())
        return support.test_point_tol(edge->start()->coords(), allowed_gap(edge->start()->tolerance()));
    return std::ranges::all_of(kSampleShares, [&](double share) {
        const double param = edge->curve_range().interpolate(share);
        const position point = edge->equation()->evaluate(param);
        return is_equal(support.point_perp(point, traces.guess(edge, param)).point, point,
                        allowed_gap(edge->tolerance()));
    });
}

bool shape_agrees(const VERTEX* vertex) {
    return is_equal(from_engine(BRep_Tool::Pnt(engine::vertex_of(vertex))), vertex->coords());
}

/// The pieces form a chain from vertex to vertex, along the curve and in the edge's direction.
bool shape_agrees(const EDGE* edge) {
    const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
    if (!edge->equation() || pieces.empty()) return !edge->equation() && pieces.empty();
    const std::unique_ptr<curve> path = edge->equation()->make_copy();
    path->limit(edge->curve_range());
    TopoDS_Vertex reached = engine::vertex_of(edge->start());
    for (const TopoDS_Edge& piece : pieces) {
        if (!TopExp::FirstVertex(piece, true).IsSame(reached)) return false;
        reached = TopExp::LastVertex(piece, true);
        const engine::EdgePoint middle = engine::point_along(piece, 0.5);
        const curve_foot foot = path->point_perp(from_engine(middle.point));
        if (!is_equal(foot.point, from_engine(middle.point), allowed_gap(edge->tolerance())) ||
            (dot(path->evaluate_tangent(foot.param), from_engine(middle.tangent)) < 0) != edge->reversed()) {
            return false;
        }
    }
    return reached.IsSame(engine::vertex_of(edge->end()));
}

/// The pieces lie on the surface and face its way, and their boundaries, but for what cancels, are the loops.
bool shape_agrees(const FACE* face) {
    engine::ShapeMap<int> balance;
    for (const TopoDS_Face& piece : engine::pieces_of(face)) {
        for (const TopoDS_Edge& use : engine::edge_uses_in(piece)) {
            if (!BRep_Tool::Degenerated(use)) balance[use] += engine::is_reversed(use) ? -1 : 1;
        }
        if (!engine::is_bounded(BRepAdaptor_Surface(piece))) continue;
        // From the sample's own parameters, for the reason that `Traces` gives.
        const engine::FacePoint sample = engine::any_point(piece);
        const surface_foot foot =
            face->equation()->point_perp(from_engine(sample.point), par_pos(sample.uv.X(), sample.uv.Y()));
        if (!is_equal(foot.point, from_engine(sample.point), resfit) ||
            (dot(face->equation()->evaluate_normal(foot.param), from_engine(sample.normal)) < 0) !=
                face->reversed()) {
            return false;
        }
    }
    for (const COEDGE* coedge : coedges_of(face)) {
        for (const TopoDS_Edge& piece : engine::pieces_of(coedge->edge())) {
            if (!balance.contains(piece)) return false;
            balance[piece] -= engine::is_reversed(piece) != coedge->reversed() ? -1 : 1;
        }
    }
    return !engine::pieces_of(face).empty() &&
           std::ranges::all_of(balance, [](const auto& entry) { return entry.second == 0; });
}

std::optional<ProblemId> fault_of(const TopoDS_Face& piece) {
    if (!engine::is_bounded(BRepAdaptor_Surface(piece))) return {};
    if (engine::is_inside_out(piece)) return ProblemId::kFaceInsideOut;
    if (engine::is_valid_face(piece)) return {};
    const BRepCheck_Analyzer analyzer(piece);
    for (const BRepCheck_Status status : analyzer.Result(piece)->Status()) {
        if (status == BRepCheck_IntersectingWires) return ProblemId::kLoopsCross;
        if (status == BRepCheck_BadOrientationOfSubshape) return ProblemId::kFaceInsideOut;
    }
    return ProblemId::kInvalidFace;
}

/// What the engine cannot even look at is at fault too.
template <class Test>
void expect(Test is_sound, ProblemId id, ENTITY* entity, Problems& problems) {
    bool sound = false;
    engine::attempt([&] { sound = is_sound(); });
    if (!sound) problems.push_back({id, {entity}});
}

void check_edge(EDGE* edge, Problems& problems) {
    expect([&] { return shape_agrees(edge); }, ProblemId::kShapeDisagrees, edge, problems);
    if (!edge->equation()) return;
    if (!ends_at(edge, edge->start(), edge->param_range().low()))
        problems.push_back({ProblemId::kVertexOffCurve, {edge->start(), edge}});
    if (!ends_at(edge, edge->end(), edge->param_range().high()))
        problems.push_back({ProblemId::kVertexOffCurve, {edge->end(), edge}});
}

void check_face(FACE* face, Problems& problems) {
    const Traces traces(face);
    for (EDGE* edge : edges_of(face)) {
        if (!lies_on(edge, face, traces)) problems.push_back({ProblemId::kEdgeOffSurface, {edge, face}});
    }
    expect([&] { return shape_agrees(face); }, ProblemId::kShapeDisagrees, face, problems);
    std::optional<ProblemId> fault;
    const bool examined = engine::attempt([&] {
        for (const TopoDS_Face& piece : engine::pieces_of(face)) {
            if (!fault) fault = fault_of(piece);
        }
    });
    if (fault || !examined) problems.push_back({fault.value_or(ProblemId::kInvalidFace), {face}});
}

}  // namespace

void check_geometry(ENTITY* entity, Problems& problems) {
    for (ENTITY* part : entity_and_below(entity)) {
        if (auto* face = entity_cast<FACE>(part)) check_face(face, problems);
        if (auto* edge = entity_cast<EDGE>(part)) check_edge(edge, problems);
        if (auto* vertex = entity_cast<VERTEX>(part)) {
            expect([&] { return shape_agrees(vertex); }, ProblemId::kShapeDisagrees, vertex, problems);
        }
    }
}

void check_edges_on_face(const std::vector<EDGE*>& edges, FACE* face, Problems& problems) {
    if (!face->equation()) return;
    const Traces traces(face);
    for (EDGE* edge : edges) {
        if (!lies_on(edge, face, traces)) problems.push_back({ProblemId::kEdgeOffSurface, {edge, face}});
    }
}

void check_shells(ENTITY* entity, Problems& problems) {
    if (entity->kind() > EntityKind::kLump) return;
    for (const LUMP* lump : lumps_of(entity)) {
        if (lump->shells().size() < 2) continue;
        bool has_outer = false;
        for (SHELL* shell : lump->shells()) {
            if (volume_moments(shell).size > 0 && std::exchange(has_outer, true))
                problems.push_back({ProblemId::kShellInsideOut, {shell}});
        }
    }
}

void check_curves(ENTITY* entity, Problems& problems) {
    for (EDGE* edge : edges_of(entity)) {
        if (!edge->equation()) continue;
        const CurvePart part{*edge->equation(), edge->curve_range()};
        if (!irregular_params(part).empty()) problems.push_back({ProblemId::kIrregularCurve, {edge}});
        if (!self_intersections(part).empty()) problems.push_back({ProblemId::kCurveCrossesItself, {edge}});
    }
}

}  // namespace VEK::ops
