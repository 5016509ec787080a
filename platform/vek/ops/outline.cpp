/*
 * Finds the outline of a body's shadow on a plane. The edges that bound the front and rear faces
 * are dropped onto the plane, and these curves cut a large plane face into pieces. A line through
 * each piece along the normal tells whether the body lies over it. The boundary of the pieces that
 * remain becomes a wire body, which is regularised last.
 */
#include "platform/vek/ops/outline.h"

#include <algorithm>

#include <BOPTools_AlgoTools3D.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Tool.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <IntTools_Context.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/edgeChain.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/sweep/grazing.h"
#include "platform/vek/ops/sweep/path.h"

namespace VEK::ops {
namespace {

/// None where the link is seen end-on.
std::optional<TopoDS_Edge> shadow_of(const ChainLink& link, const gp_Pln& plane) {
    const gp_Vec normal(plane.Axis().Direction());
    // Moves a point along the normal onto the plane: with the plane z = 0, (1, 2, 5) goes to (1,
    // 2, 0).
    const auto shadow = [&](double at) {
        const gp_Pnt point = link.point(at);
        return point.Translated(normal * gp_Vec(point, plane.Location()).Dot(normal));
    };
    const int steps = 2 * link.steps(16);
    // The longest chord from the start, not the chord to the end, which would vanish for a closed
    // link. It also has to be long enough to give the line below a direction.
    gp_Vec reach;
    for (int i = 1; i <= steps; ++i) {
        if (const gp_Vec chord(shadow(0), shadow(1.0 * i / steps)); chord.Magnitude() > reach.Magnitude())
            reach = chord;
    }
    if (reach.Magnitude() < 10 * resabs) return std::nullopt;
    const gp_Lin line(shadow(0), reach);
    bool straight = true;
    for (int i = 1; i <= steps; ++i) straight = straight && line.Distance(shadow(1.0 * i / steps)) < resabs;
    if (!straight) {
        // A closed shadow must start and end at one and the same vertex, or its edge would not
        // close.
        const TopoDS_Vertex start = vertex_at(shadow(0));
        return edge_along(fit_curve(shadow, link.breaks()), start,
                          shadow(0).IsEqual(shadow(1), resabs) ? start : vertex_at(shadow(1)));
    }

    // A curve that is seen edge-on may run to and fro.
    std::vector<double> turns =
        sweep::zeros_along(link, [&](double at) { return link.derivative(at).Dot(line.Direction()); });
    turns.insert(turns.end(), {0, 1});
    const auto [low, high] =
        std::ranges::minmax(turns, {}, [&](double at) { return shadow(at).XYZ().Dot(reach.XYZ()); });
    const gp_Pnt from = shadow(low), to = shadow(high);
    return edge_along(fit_curve([&](double at) { return from.Translated(gp_Vec(from, to) * at); }),
                      vertex_at(from), vertex_at(to));
}

/// The shadows of the edges at which the faces turn away, or end.
TopTools_ListOfShape contour_shadows(const TopoDS_Shape& shape, const gp_Pln& plane) {
    const sweep::Grazing sides(shape, sweep::translation(plane.Axis().Direction()).legs[0], 0);
    engine::ShapeSet seen;
    TopTools_ListOfShape shadows;
    for (const std::vector<TopoDS_Face>* faces : {&sides.front, &sides.rear}) {
        for (const EdgeChain& chain : boundary_of(*faces)) {
            for (const ChainLink& link : chain.links) {
                // An edge between a front and a rear face bounds both sets, but must cast its
                // shadow once.
                if (!seen.insert(link.edge()).second) continue;
                if (const auto edge = shadow_of(link, plane)) shadows.Append(*edge);
            }
        }
    }
    return shadows;
}

/// Cuts a face that is wider than the shadow along those curves, and keeps the pieces that lie in the shadow.
std::vector<TopoDS_Face> shadow_faces(const TopoDS_Shape& shape, const gp_Pln& plane, double tolerance) {
    const TopTools_ListOfShape curves = contour_shadows(shape, plane);
    require(!curves.IsEmpty(), error::kFailed);
    Bnd_Box bounds;
    BRepBndLib::Add(engine::compound_of(curves), bounds);
    // No shadow point is further from the plane's origin than the distance to the box corner plus
    // one diagonal; the second diagonal is margin. With a distance of 30 and a diagonal of 10 the
    // screen reaches 50, and the shadow at most 40.
    const double reach = 2 * std::sqrt(bounds.SquareExtent()) + plane.Location().Distance(bounds.CornerMin());
    const TopoDS_Shape screen = BRepBuilderAPI_MakeFace(plane, -reach, reach, -reach, reach).Face();
    const engine::Split split(std::array{screen}, std::vector(curves.begin(), curves.end()), error::kFailed,
                              {.fuzz = tolerance, .history = false});

    IntCurvesFace_ShapeIntersector rays;
    rays.Load(shape, resabs);
    const Handle(IntTools_Context) context = new IntTools_Context;
    std::vector<TopoDS_Face> faces = engine::faces_in(split.shape());
    std::erase_if(faces, [&](const TopoDS_Face& face) {
        gp_Pnt inside;
        gp_Pnt2d uv;
        require(BOPTools_AlgoTools3D::PointInFace(face, inside, uv, context) == 0, error::kFailed);
        // The line runs both ways, as the body may lie on either side of the plane. The contours
        // have already cut the screen, so one inner point speaks for its whole piece; the surround
        // and the holes meet nothing and are dropped.
        rays.Perform(gp_Lin(inside, plane.Axis().Direction()), -Precision::Infinite(), Precision::Infinite());
        return rays.NbPnt() == 0;
    });
    return faces;
}

}  // namespace

BODY* shadow_outline(const BODY* body, const plane_frame& plane, double tolerance, bool may_touch) {
    require_alive(body);
    require(plane.root.is_finite() && !plane.normal.is_zero() && tolerance >= 0);
    const TopoDS_Shape shape = engine::compound_of(engine::faces_in(engine::placed_shape_of(body)));
    const TopoDS_Shape wires = engine::guarded([&] {
        const gp_Pln screen(engine::to_engine(plane.root), engine::to_direction(plane.normal));
        const std::vector<EdgeChain> chains = boundary_of(shadow_faces(shape, screen, tolerance));
        require(!chains.empty(), error::kFailed);
        TopoDS_Shape all = engine::empty_compound();
        engine::ShapeSet starts;
        for (const EdgeChain& chain : chains) {
            // On an outline that does not touch itself, each vertex starts one link. Two squares
            // that meet at a corner start two links there, which fails unless may_touch is set.
            for (const ChainLink& link : chain.links)
                require(starts.insert(link.start()).second || may_touch, error::kTouching);
            engine::add_to(all, chain.wire());
        }
        return all;
    });
    BODY* outline = engine::make_body(wires);
    regularise(outline);
    return outline;
}

}  // namespace VEK::ops
