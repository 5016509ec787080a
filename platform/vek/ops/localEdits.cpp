/*
 * Splits edges, removes or replaces loops, trims a face with a cutter, and swaps splines for
 * analytic equations. Splitting first turns a point or crossings into rising curve parameters,
 * then cuts a free edge by hand or imprints vertices on a body. Edits by hand change the model and
 * tell a HandEdit what they touched, and its finish comes after the last of them. The functions
 * that return a sheet work on a copy of the face.
 */
#include "platform/vek/ops/localEdits.h"

#include <BRepBuilderAPI_MakeVertex.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/transform.h"
#include "platform/vek/ops/unhook.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

// Fuses the edge with a working copy of the other and keeps the vertices that the fuse has added
// to it. A crossing at an end of the edge adds none, as its vertex is the image of that end. This
// edge is taken without its placement and the other with it, so split_edge bakes the body's
// transform before this runs.
std::vector<position> crossings(const EDGE* edge, const EDGE* other) {
    const TopoDS_Shape own = engine::shape_of(edge);
    const TopoDS_Shape placed = engine::placed_shape_of(other);
    return engine::guarded([&] {
        const engine::Fuse fuse(std::array{own, engine::working_copy(placed).shape}, resabs);
        std::vector<position> points;
        for (const TopoDS_Edge& original : engine::edges_in(own)) {
            const engine::ShapeSet ends = [&] {
                engine::ShapeSet images;
                const engine::Provenance provenance = fuse.provenance();
                for (const TopoDS_Vertex& end : engine::vertices_in(original))
                    images.insert(provenance.images(end).front());
                return images;
            }();
            for (const TopoDS_Vertex& vertex :
                 engine::vertices_in(engine::compound_of(fuse.pieces(original)))) {
                if (!ends.contains(vertex)) points.push_back(engine::from_engine(BRep_Tool::Pnt(vertex)));
            }
        }
        return points;
    });
}

/// The curve parameters of the points that lie inside the edge, rising.
std::vector<double> inner_params(const EDGE* edge, const std::vector<position>& points) {
    const curve& path = *edge->equation();
    std::vector<double> params;
    for (const position& point : points) {
        const curve_foot foot = path.point_perp(point, edge->curve_range().mid());
        // A cut at an end would leave a piece without length, so such points are dropped.
        const bool at_end =
            is_equal(foot.point, edge->start()->coords()) || is_equal(foot.point, edge->end()->coords());
        if (edge->curve_range().contains(foot.param) && !at_end) params.push_back(foot.param);
    }
    std::ranges::sort(params);
    return params;
}

// Expects at least one parameter, rising and inside the range. With a range of 0 to 10 and
// parameters 2 and 5, new edges take 2 to 5 and 5 to 10, and the given edge shrinks to 0 to 2.
std::vector<EDGE*> split_free_edge(EDGE* edge, const std::vector<double>& params) {
    const curve& path = *edge->equation();
    const interval range = edge->curve_range();
    std::vector<EDGE*> pieces{edge};
    for (std::size_t i = 0; i < params.size(); ++i) {
        EDGE* piece =
            edge_on(path, interval(params[i], i + 1 < params.size() ? params[i + 1] : range.high()));
        // The start of a reversed edge lies at the high end of its curve, so the vertices change
        // places along with the flag.
        if (edge->reversed()) piece->set_vertices(piece->end(), piece->start());
        piece->set_reversed(edge->reversed());
        pieces.push_back(piece);
    }
    engine::HandEdit edit;
    VERTEX* cut = free_vertex(path.evaluate(params.front()));
    // The vertex at the high end of the curve gives way to the cut. It is reported lost only if no
    // edge uses it any more: a closed edge still holds it at its low end.
    VERTEX* far = edge->reversed() ? edge->start() : edge->end();
    edge->reversed() ? edge->set_start(cut) : edge->set_end(cut);
    if (far->edges().empty()) edit.lose(far);
    edge->set_curve_range({range.low(), params.front()});
    edit.reshape(edge);
    for (EDGE* piece : std::span(pieces).subspan(1)) edit.split(edge, piece);
    edit.finish();
    return pieces;
}

// The curve and the range are taken before the imprint, which may change the edge. The pieces are
// then found again by position and returned by rising curve parameter.
std::vector<EDGE*> split_edge_of_body(EDGE* edge, const std::vector<double>& params) {
    const std::shared_ptr<const curve> path = edge->geometry()->shared_equation();
    const interval range = edge->curve_range();
    BODY* body = body_of(edge);
    std::vector<TopoDS_Vertex> cuts;
    for (const double t : params)
        cuts.push_back(BRepBuilderAPI_MakeVertex(engine::to_engine(path->evaluate(t))));
    // A closed edge would otherwise give its own vertex up for a new one.
    cuts.push_back(BRepBuilderAPI_MakeVertex(engine::to_engine(edge->start()->coords())));
    imprint(body, engine::compound_of(cuts), {.faces = faces_of(edge), .tolerance = edge->tolerance()});

    const std::vector<EDGE*> edges = edges_of(body);
    std::vector<EDGE*> pieces;
    // One cut gives two parts, so the loop runs once more than there are parameters. For a range
    // of 0 to 10 and a cut at 4, the parts have their middles at 2 and 7, and each picks the edge
    // whose own middle is nearest.
    for (std::size_t i = 0; i <= params.size(); ++i) {
        const interval part(i == 0 ? range.low() : params[i - 1],
                            i < params.size() ? params[i] : range.high());
        pieces.push_back(*std::ranges::min_element(edges, {}, [&](const EDGE* piece) {
            if (!piece->equation()) return std::numeric_limits<double>::max();
            return distance(piece->equation()->evaluate(piece->curve_range().mid()),
                            path->evaluate(part.mid()));
        }));
    }
    return pieces;
}

/// Positive when a ring of coedges turns the same way as `model`.
double agreement(const std::vector<COEDGE*>& coedges, const LOOP* model) {
    // Sums the cross products of successive samples, which for a closed ring is twice its area
    // vector, wherever the origin lies. A unit square gives a vector of length 2, and against the
    // same square run the other way the dot product is -4.
    const auto area_vector = [](const std::vector<COEDGE*>& ring) {
        vector sum;
        for (const COEDGE* coedge : ring) {
            const EDGE& edge = *coedge->edge();
            if (!edge.equation()) continue;
            const std::vector<position> points = edge.equation()->sample(edge.curve_range());
            const double sense = coedge->reversed() == edge.reversed() ? 1 : -1;
            for (std::size_t i = 1; i < points.size(); ++i) {
                sum += cross(points[i - 1].as_vector(), points[i].as_vector()) * sense;
            }
        }
        return sum;
    };
    return dot(area_vector(coedges), area_vector(model->coedges()));
}

/// How far a spline may stray from the analytic shape that it is taken for.

/// The analytic equation for a spline, if any. Where it is only close, the entity's engine shape is dropped,
/// and `inexact` is set.
template <class Spline>
auto analytic_for(const Spline* free, ENTITY* entity, double tolerance, bool& inexact,
                  engine::HandEdit& edit) {
    auto analytic = free ? simplified(*free) : nullptr;
    // Only a spline without an exact match goes on to the looser search, and only in a body and
    // with a tolerance above kExactFit. The negated comparison also turns a NaN away.
    if (!free || analytic || !(tolerance > kExactFit) || !body_of(entity)) return analytic;
    analytic = simplified(*free, tolerance);
    if (analytic) edit.reshape(entity);
    inexact = inexact || analytic;
    return analytic;
}

void simplify(EDGE* edge, double tolerance, bool& inexact, engine::HandEdit& edit) {
    std::unique_ptr<curve> analytic = analytic_for(
        edge->equation() ? edge->equation()->as<intcurve>() : nullptr, edge, tolerance, inexact, edit);
    if (!analytic) return;
    edge->set_geometry(create<CURVE>(std::move(analytic)));
    // The analytic curve may count its parameters differently from the spline, so the edge's range
    // has to be fitted to it.
    engine::fit_range(edge, *edge->equation());
    edit.regeometry(edge);
}

void simplify(FACE* face, double tolerance, bool& inexact, engine::HandEdit& edit) {
    std::unique_ptr<surface> analytic = analytic_for(
        face->equation() ? face->equation()->as<spline>() : nullptr, face, tolerance, inexact, edit);
    if (!analytic) return;
    face->set_geometry(create<SURFACE>(std::move(analytic)));
    edit.regeometry(face);
}

}  // namespace

std::vector<EDGE*> split_edge(EDGE* edge, const std::optional<position>& point, const EDGE* other) {
    require_alive(edge);
    require(edge->equation() != nullptr, error::kEdgeWithoutCurve);
    require((point || other) && other != edge && (!point || point->is_finite()));
    const StreamScope scope(edge);
    BODY* body = body_of(edge);
    require(body || !edge->is_owned(), error::kUnsupported);
    if (body) bake_transform(body);

    if (other) require_alive(other);
    std::vector<double> params = inner_params(edge, other ? crossings(edge, other) : std::vector{*point});
    require(!params.empty(), error::kNotFound);
    if (point) {
        params = {std::ranges::min(
            params, {}, [&](double t) { return distance(edge->equation()->evaluate(t), *point); })};
    }
    // The pieces come in the order of the curve, which runs against a reversed edge. The flag is
    // read first because the split may alter the edge.
    const bool reversed = edge->reversed();
    std::vector<EDGE*> pieces = body ? split_edge_of_body(edge, params) : split_free_edge(edge, params);
    if (reversed) std::ranges::reverse(pieces);
    return pieces;
}

void remove_loops(std::span<LOOP* const> loops) {
    require(!loops.empty());
    BODY* body = body_of(loops.front());
    engine::HandEdit edit(body);
    std::vector<FACE*> curved;
    for (LOOP* loop : loops) {
        require_alive(loop);
        FACE* face = loop->face();
        require(body && face && face->equation() && body_of(face) == body, error::kWrongEntityType);
        const bool is_flat = face->equation()->get_type() == surface_type::plane;
        // A plane has no end of its own, so its first loop has to stay.
        require(!is_flat || face->loops().front() != loop, error::kUnsupported);
        if (!is_flat) append_once(curved, face);
        kill_tree(loop);
        edit.reshape(face);
    }
    // A planar face needs no seam, and is whole as soon as it is assembled.
    if (curved.empty()) {
        edit.regroup();
    } else {
        edit.complete(curved);
    }
    edit.finish();
    // A sphere without loops is closed and has a finite box. A cylinder runs on without end, and
    // its open box makes the call fail, after the edit is finished.
    for (const FACE* face : curved) require(!engine::bounds_of(face).IsOpen(), error::kUnsupported);
}

BODY* face_with_loop_replaced(const LOOP* loop, const BODY* wire) {
    require_alive(loop);
    require_alive(wire);
    FACE* original = loop->face();
    const std::vector<WIRE*> wires = wires_of(wire);
    require(original && wires.size() == 1 && wires.front()->is_closed());

    BODY* sheet = copy_faces({&original, 1});
    FACE* face = faces_of(sheet).front();
    const Children<LOOP> loops = original->loops();
    // The loop is found in the copy by its index, which relies on copy_faces keeping the order of
    // the loops.
    LOOP* old = face->loops()[std::ranges::find(loops, loop) - loops.begin()];

    BODY* boundary = copy(wire);
    bake_transform(boundary);
    WIRE* ring = wires_of(boundary).front();
    direct_wire(ring, ring->coedge(), false);
    // The ring must turn as the old loop did, or it would bound the other side of the face. The
    // direction is settled here, and finish_body is told not to orient.
    if (agreement(ring->coedges(), old) < 0) reverse_wire(ring);
    // Listed before set_coedges, after which the loop holds the new ring instead.
    const std::vector<COEDGE*> former = old->coedges();
    old->set_coedges(ring->coedges());
    for (COEDGE* coedge : former) kill_tree(coedge);
    kill_tree(boundary);
    engine::HandEdit edit(sheet);
    edit.reshape(face);
    edit.finish();
    finish_body(sheet, /*fit_tolerances=*/true, /*orient=*/false);
    return sheet;
}

BODY* face_trimmed(FACE* face, const position& point, const BODY* cutter) {
    require_alive(cutter);
    require(point.is_finite());
    BODY* sheet = copy_faces({&face, 1});
    imprint(sheet, engine::placed_shape_of(cutter), {.references = {cutter}});
    std::vector<FACE*> pieces = faces_of(sheet);
    require(pieces.size() > 1, error::kNotFound);
    // The nearest piece leaves the list, and the pieces still in it are deleted. Of equally near
    // ones the first is kept.
    pieces.erase(std::ranges::min_element(
        pieces, {}, [&](const FACE* piece) { return distance(nearest_point(piece, point).point, point); }));
    delete_faces(pieces);
    return sheet;
}

void simplify_geometry(ENTITY* entity, const simplify_options& options) {
    require_alive(entity);
    const StreamScope scope(entity);
    bool inexact = false;
    engine::HandEdit edit(body_of(entity));
    if (options.surfaces) {
        for (FACE* face : faces_of(entity)) simplify(face, options.tolerance, inexact, edit);
    }
    if (options.curves) {
        for (EDGE* edge : edges_of(entity)) simplify(edge, options.tolerance, inexact, edit);
    }
    edit.finish();
    // The flag is set only for entities in a body, so there is a body to finish here.
    if (inexact) finish_body(body_of(entity), /*fit_tolerances=*/true, /*orient=*/false);
}

}  // namespace VEK::ops
