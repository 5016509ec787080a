/*
 * Finds the curves where lines of sight graze a face. The sight is first taken back into the
 * face's own space; spheres, cones and tori seen along their axis then get exact curves, planes
 * get none, and other surfaces go to the contour tracer of Open CASCADE. Exact curves cover the
 * whole surface and are cut down to the face by add_parts_on_face. The finished curves are moved
 * into the space of the view at the very end.
 */
#include "platform/vek/ops/silhouette.h"

#include <numbers>

#include <BRepBuilderAPI_Copy.hxx>
#include <Contap_Contour.hxx>
#include <HLRTopoBRep_DSFiller.hxx>
#include <HLRTopoBRep_Data.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/faceRange.h"

namespace VEK::ops {

namespace {

using Curves = std::vector<std::unique_ptr<curve>>;

/// The lines of sight in the face's own space. An affine map keeps what they touch.
struct Sight {
    position eye;
    unit_vector direction;
    bool perspective;

    // In perspective the vector keeps its full length, from which add_sphere_contour takes the
    // distance of the eye. In a parallel view it is the same at each point.
    vector towards(const position& point) const { return perspective ? point - eye : vector(direction); }
};

void add_limited(const curve& path, const interval& range, Curves& curves) {
    curves.push_back(path.make_copy());
    curves.back()->limit(range);
}

void add_parts_on_face(const curve& path, const interval& range, const FACE* face, Curves& curves) {
    // Without loops nothing bounds the face, so the curve is kept over its whole range.
    if (face->loops().empty()) return add_limited(path, range, curves);

    std::vector<interval> parts;
    for (const Stretch& stretch : stretches_of(path, range, face))
        if (stretch.containment != point_containment::kOutside) parts.push_back(stretch.range);
    // A part that crosses the start of a closed curve arrives as two. On a circle over [0, 6.283]
    // the parts [0, 1] and [5, 6.283] reach both ends; the last moves back by one period to
    // [-1.283, 0] and joins the first as [-1.283, 1].
    if (path.periodic() && parts.size() > 1 && (parts.front() | parts.back()) == range) {
        parts.front() |= parts.back() + -path.param_period();
        parts.pop_back();
    }
    for (const interval& part : parts) add_limited(path, part, curves);
}

void add_circle(const position& centre, const unit_vector& normal, double radius, const FACE* face,
                Curves& curves) {
    // The circle may start at any angle, so its start can fall in the middle of the face;
    // add_parts_on_face closes that gap.
    const ellipse circle(centre, normal, any_perpendicular(normal) * radius);
    add_parts_on_face(circle, circle.param_range(), face, curves);
}

void add_sphere_contour(const sphere& ball, const Sight& sight, const FACE* face, Curves& curves) {
    const vector axis = sight.towards(ball.centre());
    // Radius 3 seen from distance 5 gives a sine of 0.6: the circle moves 3 * 0.6 = 1.8 towards
    // the eye and has radius 3 * 0.8 = 2.4. A parallel view has sine 0 and shows a great circle.
    const double sine = sight.perspective ? ball.radius() / axis.len() : 0;
    // The eye is on or inside the ball, where no line of sight can touch it. An eye at the centre
    // also ends here, before a vector without length is normalised.
    if (sine >= 1) return;
    add_circle(ball.centre() - normalise(axis) * (ball.radius() * sine), normalise(axis),
               ball.radius() * std::sqrt(1 - sine * sine), face, curves);
}

/// The normal of a cone along the sight is a + b cos v + c sin v, the same all along each ruling.
void add_cone_contour(const cone& funnel, const Sight& sight, const FACE* face, Curves& curves) {
    const auto facing = [&](double v) {
        const par_pos uv(0, v);
        const vector normal = cross(funnel.derivative(uv, 1, 0), funnel.derivative(uv, 0, 1));
        return dot(normal, sight.towards(funnel.evaluate(uv)));
    };
    constexpr double kPi = std::numbers::pi;
    // Three samples give the coefficients: facing(0) is a + b, facing(pi) is a - b and facing(pi /
    // 2) is a + c.
    const double a = (facing(0) + facing(kPi)) / 2;
    const double b = facing(0) - a;
    const double c = facing(kPi / 2) - a;
    const double swing = std::hypot(b, c);
    // The sum swings between a - swing and a + swing. With a = 3 and swing = 2 it stays within 1
    // and 5, so no ruling is grazed. With a = 1, b = 2 and c = 0 it is zero where cos v = -1/2, at
    // 120 degrees to either side. Passing this test also keeps the argument of acos below between
    // -1 and 1.
    if (swing <= std::abs(a) + resnor * funnel.base_radius()) return;

    const interval rulings = param_range_of(face).u_range();
    require(rulings.bounded(), error::kUnsupported);
    for (const double side : {-1, 1})
        if (const auto ruling = funnel.u_param_line(std::atan2(c, b) + side * std::acos(-a / swing)))
            add_parts_on_face(*ruling, rulings, face, curves);
}

/// Seen along its axis, a torus shows its two equators.
void add_torus_equators(const torus& ring, const FACE* face, Curves& curves) {
    const double major = ring.lemon() ? -ring.major_radius() : ring.major_radius();
    add_circle(ring.centre(), ring.axis(), major + ring.minor_radius(), face, curves);
    // With radii 5 and 2 the circles have radii 7 and 3. The inner one is added for a doughnut
    // alone.
    if (ring.doughnut()) add_circle(ring.centre(), ring.axis(), major - ring.minor_radius(), face, curves);
}

void add_traced_contours(const TopoDS_Face& piece, const Sight& sight, Curves& curves) {
    Contap_Contour contour;
    if (sight.perspective)
        contour.Init(engine::to_engine(sight.eye));
    else
        contour.Init(engine::to_engine(sight.direction));

    // The tracer writes into the edges that it is given.
    const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(piece).Shape());
    HLRTopoBRep_Data found;
    BRepTopAdaptor_MapOfShapeTool tools;
    HLRTopoBRep_DSFiller::Insert(copy, contour, found, tools, /*nbIso=*/0);

    // An edge may be listed more than once; the set lets it through the first time.
    engine::ShapeSet seen;
    const auto add_all = [&](const TopTools_ListOfShape& edges) {
        for (const TopoDS_Shape& edge : edges) {
            const engine::CurveSpan span = engine::to_equation(TopoDS::Edge(edge));
            if (span.equation && seen.insert(edge).second) add_limited(*span.equation, span.range, curves);
        }
    };
    // The results are filed under the copy, so they must be asked for with the copy and not with
    // the original piece.
    if (found.FaceHasIntL(copy)) add_all(found.FaceIntL(copy));
    if (found.FaceHasOutL(copy)) add_all(found.FaceOutL(copy));
}

}  // namespace

Curves silhouettes_of(const FACE* face, const View& view) {
    require(face->equation(), error::kFaceWithoutSurface);
    const transf placement = transform_of(face) * view.placement;
    // The placement must be invertible for the step back, and an eye that coincides with its
    // target gives no direction.
    require(placement.is_regular() && view.eye.is_finite() && view.target.is_finite() &&
            !is_equal(view.eye, view.target));
    const transf back = placement.inverse();
    const Sight sight{view.eye * back, normalise((view.target - view.eye) * back), view.perspective};

    Curves curves;
    const surface& support = *face->equation();
    // Looked up ahead of the chain because a torus has an exact answer only in a parallel view
    // along its axis; in other views it is traced.
    const torus* ring = support.as<torus>();
    if (const sphere* ball = support.as<sphere>()) {
        add_sphere_contour(*ball, sight, face, curves);
    } else if (const cone* funnel = support.as<cone>()) {
        add_cone_contour(*funnel, sight, face, curves);
    } else if (ring && !sight.perspective && biparallel(ring->axis(), sight.direction)) {
        add_torus_equators(*ring, face, curves);
    } else if (!support.is_planar()) {
        for (const TopoDS_Face& piece : engine::pieces_of(face))
            engine::guarded([&] { add_traced_contours(piece, sight, curves); });
    }
    // The curves were built in the face's own space, so this undoes the step back.
    for (const std::unique_ptr<curve>& path : curves) *path *= placement;
    return curves;
}

}  // namespace VEK::ops
