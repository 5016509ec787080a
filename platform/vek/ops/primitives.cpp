/*
 * Builds simple solids, faces, edges and vertices from sizes or from given geometry. Solids and
 * bounded faces take one path: the arguments are checked, the engine shape is made inside a guard,
 * the result is checked where it was put together here, and the engine layer turns it into a body
 * or face of the model. Edges, vertices and faces without end are created in the model directly.
 * engine_face() is the shared step that cuts a finite piece out of a surface, and face_on()
 * afterwards puts the caller's own equation back on the face.
 */
#include "platform/vek/ops/primitives.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {
namespace {

using engine::to_engine;

/// Callers narrow a full range by about `resabs` to stay inside it; such a range means the full one.
constexpr double kRangeSlack = 4 * resabs;

/// `wanted` with each end that nearly reaches an end of the surface put there, and a full turn put at the
/// seam.
interval snapped(const interval& wanted, double first, double last, bool periodic) {
    // A range narrowed by resabs at both ends is 2 * resabs short, which is within the slack. A
    // full turn that starts elsewhere, such as 1 to 1 + 2 pi on a surface that runs from 0 to 2
    // pi, also becomes 0 to 2 pi.
    if (periodic) return wanted.length() > last - first - kRangeSlack ? interval(first, last) : wanted;
    return {wanted.low() < first + kRangeSlack ? first : wanted.low(),
            wanted.high() > last - kRangeSlack ? last : wanted.high()};
}

// Nothing is sewn here, so the faces from `boundary` must already share their edges and point
// outwards. The shell is only marked as closed, not tested for it; the check after the guard
// judges the finished solid.
BODY* solid_of(const std::function<std::vector<TopoDS_Face>()>& boundary) {
    const TopoDS_Shape solid = engine::guarded([&] {
        BRep_Builder builder;
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (const TopoDS_Face& face : boundary()) builder.Add(shell, face);
        shell.Closed(true);
        TopoDS_Solid result;
        builder.MakeSolid(result);
        builder.Add(result, shell);
        return result;
    });
    engine::check(solid, error::kInvalidResult);
    return engine::make_body(solid);
}

/// The side of a frustum, with a flat cap at each of its open ends.
std::vector<TopoDS_Face> capped(const cone& side, double height) {
    std::vector<TopoDS_Face> faces{engine_face(side, side.param_range())};
    for (const TopoDS_Edge& rim : engine::edges_in(faces.front())) {
        // An apex has a degenerate edge and the seam bounds the side twice; neither is an open end
        // that needs a cap.
        if (BRep_Tool::Degenerated(rim) || BRep_Tool::IsClosed(rim, faces.front())) continue;
        const position onRim = engine::from_engine(engine::point_along(rim, 0).point);
        const bool isTop = dot(onRim - side.centre(), side.axis()) > height / 2;
        const gp_Pln cap(gp_Ax3(to_engine(side.centre() + side.axis() * (isTop ? height : 0)),
                                engine::to_direction(isTop ? side.axis() : -side.axis()),
                                engine::to_direction(side.origin_direction())));
        // The cap uses the side's own edge, which is what joins the two faces, and runs it the
        // other way, as neighbouring faces of a shell must.
        const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(TopoDS::Edge(rim.Reversed()));
        faces.push_back(BRepBuilderAPI_MakeFace(cap, wire, false));
    }
    return faces;
}

unit_vector major_direction(const Frustum& shape, const unit_vector& axis) {
    if (!shape.major_point) return plane(shape.bottom, axis).u_axis();
    // This is the part of the offset that is square to the axis. With the axis along z, an offset
    // of (3, 0, 5) gives (0, -3, 0) from the inner product and (3, 0, 0) from the outer one. A
    // point on the axis gives zero and is refused.
    const vector across = cross(axis, cross(*shape.major_point - shape.bottom, axis));
    require(across.is_finite() && !across.is_zero());
    return normalise(across);
}

FACE* free_face(const std::function<TopoDS_Face()>& make) {
    const TopoDS_Face face = engine::guarded(make);
    engine::check(face, error::kInvalidResult);
    return engine::make_face(face);
}

}  // namespace

BODY* solid_block(const position& corner, const position& opposite) {
    require(corner.is_finite() && opposite.is_finite());
    const box extent(corner, opposite);
    const vector size = extent.diagonal();
    require(std::min({size.x(), size.y(), size.z()}) >= resabs / 2);
    return engine::make_body(engine::guarded(
        [&] { return BRepPrimAPI_MakeBox(to_engine(extent.low()), to_engine(extent.high())).Solid(); }));
}

BODY* solid_frustum(const Frustum& shape) {
    const vector rise = shape.top - shape.bottom;
    require(rise.is_finite() && !rise.is_zero());
    require(vector(shape.major_radius, shape.minor_radius, shape.top_radius).is_finite());
    require(std::min({shape.major_radius, shape.minor_radius, shape.top_radius}) >= 0);
    // A bottom that is a point has no ratio of radii to build a cone from, so the shape is turned
    // upside down. Radii 0, 0 and 5 become 5, 5 and 0 with the ends exchanged, which makes the
    // section round. The top radius must be at least resabs, so this happens only once.
    if (shape.major_radius < resabs) {
        require(shape.minor_radius < resabs && shape.top_radius >= resabs);
        return solid_frustum(
            {shape.top, shape.bottom, shape.top_radius, shape.top_radius, 0, shape.major_point});
    }
    require(shape.minor_radius >= resabs);

    const unit_vector axis = normalise(rise);
    // A tiny top radius counts as exactly zero, so that the side ends in a true apex. With a major
    // radius of 5, a top radius of 2 and a height of 4, the widening is -3 and the side is 5 long
    // on the slant, which is the length that the limit on u has to cover.
    const double widening = (shape.top_radius < resabs ? 0 : shape.top_radius) - shape.major_radius;
    cone side(shape.bottom, axis, major_direction(shape, axis) * shape.major_radius,
              shape.minor_radius / shape.major_radius, std::atan2(widening, rise.len()));
    side.limit({interval(0, std::hypot(widening, rise.len()) / side.u_param_scale()), interval::whole()});
    return solid_of([&] { return capped(side, rise.len()); });
}

BODY* solid_inside(const surface& closed) {
    return solid_of([&] { return std::vector{engine_face(closed, closed.param_range())}; });
}

TopoDS_Face engine_face(const surface& support, const par_box& range) {
    const std::unique_ptr<surface> part = support.make_copy();
    // Limits that the support already has must go first, so that `range` alone decides.
    part->unlimit();
    part->limit(range);
    const Handle(Geom_Surface) geometry = to_engine(*part);
    const par_box wanted = engine::ParameterMap(*part, geometry).to_engine(part->param_range());

    double u0, u1, v0, v1;
    geometry->Bounds(u0, u1, v0, v1);
    const interval u = snapped(wanted.u_range(), u0, u1, geometry->IsUPeriodic() && geometry->IsUClosed());
    const interval v = snapped(wanted.v_range(), v0, v1, geometry->IsVPeriodic() && geometry->IsVClosed());
    return BRepBuilderAPI_MakeFace(geometry, u.low(), u.high(), v.low(), v.high(), Precision::Confusion());
}

std::optional<par_box> range_beyond(const surface& support, const box& region) {
    require(region.empty() || region.bounded(), error::kUnsupported);
    // The margin grows with the region: a diagonal of 50 is widened by 6, and a region that is a
    // single point still by 1.
    return support.param_range_in_box(region.widened(1 + region.diagonal().len() / 10));
}

FACE* face_on(const surface& support, const std::optional<par_box>& range) {
    std::unique_ptr<surface> equation = support.make_copy();
    if (range) {
        require(!range->empty());
        equation->limit(*range);
    }
    const par_box part = equation->param_range();
    require(part.u_range().length() > resnor && part.v_range().length() > resnor);
    FACE* face = part.bounded() ? free_face([&] { return engine_face(*equation, part); }) : create<FACE>();
    // A range that is open at one end only has no form here: it is neither bounded, for the
    // engine, nor the whole surface, for a face without loops.
    require(part.bounded() || !equation->limits(), error::kUnsupported);

    // The engine's form of a reversed spline has other parameters, so the commit's equation stays for that.
    equation->unlimit();
    if (const spline* free = equation->as<spline>(); free && free->reversed()) return face;
    face->set_geometry(create<SURFACE>(std::move(equation)));
    face->set_reversed(false);
    return face;
}

FACE* planar_disk(const position& centre, const unit_vector& normal, double radius) {
    const std::unique_ptr<plane> support = plane::make(centre, normal);
    require(support && radius > 0);
    const std::unique_ptr<ellipse> rim = ellipse::make(centre, normal, support->u_axis() * radius);
    require(rim != nullptr);
    return free_face([&]() -> TopoDS_Face {
        const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(to_engine(*rim, rim->param_range()).geometry);
        return BRepBuilderAPI_MakeFace(to_engine(*support), BRepBuilderAPI_MakeWire(edge), false);
    });
}

FACE* parallelogram(const position& corner, const vector& first, const vector& second) {
    const std::unique_ptr<plane> support = plane::make(corner, first, second);
    // The cross product divided by the longer side is the height over that side, which must exceed
    // resabs. Sides of 10 and 1 at 30 degrees give 5 / 10 = 0.5.
    require(support && cross(first, second).len() > resabs * std::max(first.len(), second.len()));
    return free_face([&]() -> TopoDS_Face {
        BRepBuilderAPI_MakePolygon outline(to_engine(corner), to_engine(corner + first),
                                           to_engine(corner + first + second), to_engine(corner + second),
                                           true);
        return BRepBuilderAPI_MakeFace(to_engine(*support), outline.Wire(), false);
    });
}

VERTEX* free_vertex(const position& point) {
    require(point.is_finite());
    VERTEX* vertex = create<VERTEX>();
    vertex->set_coords(point);
    return vertex;
}

EDGE* edge_on(const curve& path, const std::optional<interval>& range) {
    std::unique_ptr<curve> equation = path.make_copy();
    if (range) {
        require(!range->empty());
        equation->limit(*range);
    }
    interval part = equation->param_range();
    require(part.bounded() && !equation->is_degenerate());
    // A whole ellipse is made to start at parameter 0, so a range of -pi to pi would become 0 to 2
    // pi and the vertex would lie on the major axis.
    if (equation->as<ellipse>() && !equation->limits()) part = {0, part.length()};

    const position start = equation->evaluate(part.low());
    const position end = equation->evaluate(part.high());
    VERTEX* first = free_vertex(start);
    EDGE* edge = create<EDGE>();
    // This has to come before the limits are dropped, since without them an arc is a full circle.
    // A closed curve has one vertex at both its ends.
    edge->set_vertices(first, equation->closed() ? first : free_vertex(end));
    equation->unlimit();
    edge->set_geometry(create<CURVE>(std::move(equation)));
    edge->set_curve_range(part);
    return edge;
}

EDGE* straight_edge(const position& start, const position& end) {
    const std::unique_ptr<straight> line = straight::make(start, normalise(end - start));
    require(line != nullptr);
    EDGE* edge = edge_on(*line, interval(0, distance(start, end)));
    // Going `distance` along a normalised direction can miss `end` by rounding, so the vertex is
    // put exactly there.
    edge->end()->set_coords(end);
    return edge;
}

}  // namespace VEK::ops
