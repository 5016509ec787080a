#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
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

bool lies_on(const EDGE* edge, const surface& support) {
    if (!edge->equation())
        return support.test_point_tol(edge->start()->coords(), allowed_gap(edge->start()->tolerance()));
    return std::ranges::all_of(kSampleShares, [&](double share) {
        return support.test_point_tol(edge->equation()->evaluate(edge->curve_range().interpolate(share)),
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
        const engine::FacePoint sample = engine::any_point(piece);
        const surface_foot foot = face->equation()->point_perp(from_engine(sample.point));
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
    for (EDGE* edge : edges_of(face)) {
        if (!lies_on(edge, *face->equation())) problems.push_back({ProblemId::kEdgeOffSurface, {edge, face}});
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
    for (EDGE* edge : edges) {
        if (!lies_on(edge, *face->equation())) problems.push_back({ProblemId::kEdgeOffSurface, {edge, face}});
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
