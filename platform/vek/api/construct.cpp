/*
 * Builds blocks, cones, spheres, tori, faces, edges, wires and sheets from plain numbers, geometry
 * or existing topology. Most functions check their input inside `making`, shape it into a surface,
 * curve or parameter range, and leave the construction to `ops`. The helpers at the top settle
 * angles, reference directions and signed radii for several of them. `KAPI_MAKE_BODY_FROM_FACES`
 * works in stages instead: faces are gathered, `make_body` builds the body, `stitch` may join it,
 * and `get_body` hands it out.
 */
#include "platform/vek/api/construct.h"

#include <TopExp_Explorer.hxx>

#include "platform/vek/api/detail/making.h"
#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/check/faceOverlap.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/orientation.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/stitch.h"
#include "platform/vek/ops/unhook.h"
#include "platform/vek/ops/wires.h"

namespace VEK {

using detail::making;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Range checks such as `radius >= resabs` let infinity through, so callers test for that here as
// well.
bool all_finite(std::initializer_list<double> numbers) {
    return std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); });
}

/// From `start` onwards to `end`; a whole turn where the two are the same.
interval turn_between(double start, double end) {
    require(all_finite({start, end}));
    // Brings the difference into one turn, from 0 up to 2 pi. From 3 pi/2 to pi/2 the difference
    // is -pi, the floor is -1 and the sweep becomes pi, so the interval ends at 5 pi/2.
    const double sweep = end - start - kTurn * std::floor((end - start) / kTurn);
    // A difference of exactly one turn leaves a sweep of about 0, which counts as the whole turn,
    // as equal angles do. A difference of 3 pi is cut to one turn rather than wrapped to pi.
    return {start, start + (sweep < resnor || end - start > kTurn ? kTurn : sweep)};
}

/// The part of `direction` that is square to `axis`.
unit_vector across(const unit_vector& axis, const vector& direction) {
    // The double cross product takes away the part along `axis`: with z as the axis, (3, 0, 4)
    // becomes (3, 0, 0) and then the x direction. A direction parallel to the axis leaves zero and
    // is refused below.
    const unit_vector result(cross(axis, cross(direction, axis)));
    require(result.is_finite() && !result.is_zero());
    return result;
}

// Takes signed radii. The sign of `minor` only says whether the torus is hollow, so its size and
// that flag are passed on separately, while `major` keeps its sign.
torus checked_torus(const position& centre, const unit_vector& axis, double major, double minor,
                    const vector& reference) {
    require(centre.is_finite() && all_finite({major, minor}));
    // The last test asks that some surface is left outside the axis. A major radius of -2 with a
    // minor one of 3 leaves 1 and passes; -3 with 2 gives -1 and is refused.
    require(std::abs(minor) >= resabs && std::abs(major) >= resabs && major + std::abs(minor) >= resabs);
    return {centre, axis, major, std::abs(minor), across(axis, reference), minor < 0};
}

// Needs at least one face in either list. The copies are made first, before any consumed face
// leaves the body that it is in.
BODY* body_of_faces(std::span<FACE* const> consumed, std::span<FACE* const> copied) {
    require(!consumed.empty() || !copied.empty());
    BODY* body = ops::copy_faces(copied);
    if (!consumed.empty()) ops::move_faces_into(body, consumed);
    return body;
}

/// Refuses a sheet whose faces cross, overlap or touch other than along the edges and vertices that they
/// share. The copies are joined where the originals were, so the faces of one shell are those of one body
/// that met as they do: only faces of different shells are searched against each other.
void require_apart(const BODY* sheet) {
    const std::vector<SHELL*> shells = shells_of(sheet);
    // A single shell has nothing to be searched against.
    if (shells.size() < 2) return;
    std::vector<std::vector<TopoDS_Shape>> families;
    for (const SHELL* shell : shells) {
        std::vector<TopoDS_Shape>& family = families.emplace_back();
        const TopoDS_Shape shape = engine::shape_of(shell);
        // Edges and vertices go into the family beside the faces, so that contacts at those are
        // searched for as well.
        for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
            for (TopExp_Explorer part(shape, type); part.More(); part.Next())
                family.push_back(part.Current());
        }
    }
    const auto pairs = engine::crossings(engine::shape_of(sheet), {}, {}, families);
    // A search that gives no answer is refused just as one that finds a crossing.
    require(pairs.has_value() && pairs->empty(), error::kInvalidResult);
}

}  // namespace

namespace KAPI_CONSTRUCT {

outcome solid_block(const position& corner, const position& opposite, BODY*& body) {
    return making(body, [&] { return ops::solid_block(corner, opposite); });
}

outcome solid_cylinder_cone(const position& bottom, const position& top, double major_radius,
                            double minor_radius, double top_radius, const std::optional<position>& x_point,
                            BODY*& body) {
    return making(body, [&] {
        return ops::solid_frustum({bottom, top, major_radius, minor_radius, top_radius, x_point});
    });
}

outcome frustum(double height, double major_radius, double minor_radius, double top_radius, BODY*& body) {
    // Half the height lies on either side of the origin: 10 gives a bottom at z = -5 and a top at
    // z = 5. The checks and the handling of `body` are those of the call.
    return solid_cylinder_cone({0, 0, -height / 2}, {0, 0, height / 2}, major_radius, minor_radius,
                               top_radius, {}, body);
}

outcome solid_sphere(const position& centre, double radius, BODY*& body) {
    return making(body, [&] {
        // A negative radius is refused here, whereas `make_sphere_face` takes it to mean hollow.
        require(centre.is_finite() && std::isfinite(radius) && radius >= resabs);
        return ops::solid_inside(sphere(centre, radius));
    });
}

outcome solid_torus(const position& centre, double major_radius, double minor_radius, BODY*& body) {
    return making(body, [&] {
        // `checked_torus` would read a negative tube radius as a hollow torus, so it is refused
        // beforehand. The major radius may still be negative.
        require(minor_radius > 0);
        return ops::solid_inside(checked_torus(centre, z_axis, major_radius, minor_radius, x_axis));
    });
}

outcome planar_disk(const position& centre, const unit_vector& normal, double radius, FACE*& face,
                    bool double_sided) {
    return making(face, [&] {
        FACE* disk = ops::planar_disk(centre, normal, radius);
        if (double_sided) disk->set_sides(Sides::kDoubleOutside);
        return disk;
    });
}

outcome parallelogram_face(const position& corner, const position& left, const position& right, FACE*& face) {
    // The side towards `right` goes first; exchanging the two would turn the normal round.
    return making(face, [&] { return ops::parallelogram(corner, right - corner, left - corner); });
}

outcome planar_face(const position& centre, double width, double height, const vector& normal, FACE*& face) {
    return making(face, [&] {
        const std::unique_ptr<plane> support = plane::make(centre, normalise(normal));
        // `support` is null where no plane could be made. The comparisons also refuse a width or
        // height that is not a number.
        require(support && width > 0 && height > 0);
        // Starts half a width and half a height back from the centre. For 4 by 2 that is (-2, -1)
        // in the plane's parameters, with sides of 4 and 2 from there.
        return ops::parallelogram(support->evaluate({-width / 2, -height / 2}), support->u_axis() * width,
                                  support->v_axis() * height);
    });
}

// The last parameter has no name because its value changes nothing here.
outcome face_from_surface(const surface* support, FACE*& face, const std::optional<par_box>& range,
                          illegal_geometry) {
    return making(face, [&] {
        require(support != nullptr, error::kNullInput);
        return ops::face_on(*support, range);
    });
}

outcome straight_edge(const position& start, const position& end, EDGE*& edge) {
    return making(edge, [&] { return ops::straight_edge(start, end); });
}

outcome edge_from_curve(const curve* path, EDGE*& edge, const std::optional<interval>& range,
                        illegal_geometry) {
    return making(edge, [&] {
        require(path != nullptr, error::kNullInput);
        return ops::edge_on(*path, range);
    });
}

outcome wire_from_edges(std::span<EDGE* const> edges, BODY*& body, bool copy_edges) {
    return making(body, [&] {
        std::vector<EDGE*> used(edges.begin(), edges.end());
        // With `copy_edges` each entry is replaced by its copy, so the wire is built without the
        // caller's edges.
        for (EDGE*& edge : used) edge = copy_edges ? ops::copy(edge) : edge;
        return ops::wire_body(used);
    });
}

outcome wire_from_points(BODY* existing, std::span<const position> points, BODY*& body) {
    return making(body, [&] {
        BODY* wire = ops::polyline_body(points);
        // The polyline is built completely before it is combined, so points that make no wire
        // leave `existing` alone. After that, `body` is `existing` itself and not a new body.
        if (existing) ops::combine(existing, wire);
        return existing ? existing : wire;
    });
}

outcome wire_from_curve(const curve* path, BODY*& body) {
    return making(body, [&] {
        require(path != nullptr, error::kNullInput);
        // The kinks, followed by the end of the range, are where the edges end. A smooth curve has
        // only the latter and gives one edge.
        std::vector<double> ends = path->geometric_discontinuities(1);
        ends.push_back(path->param_range().high());
        std::vector<EDGE*> edges;
        double start = path->param_range().low();
        // Each edge starts where the one before ended, since the exchange returns the old start
        // and stores the new one. A range of [0, 3] with kinks at 1 and 2 gives [0, 1], [1, 2] and
        // [2, 3]. This relies on the kinks being in ascending order.
        for (const double end : ends)
            edges.push_back(ops::edge_on(*path, interval(std::exchange(start, end), end)));
        return ops::wire_body(edges);
    });
}

outcome sheet_from_faces(std::span<FACE* const> faces, BODY*& body) {
    return making(body, [&] {
        // All faces go in as copies, so a refusal by `require_apart` leaves the originals as they
        // were.
        BODY* sheet = body_of_faces({}, faces);
        require_apart(sheet);
        return sheet;
    });
}

}  // namespace KAPI_CONSTRUCT

namespace KAPI_LEGACY {

outcome make_cone_face(const position& centre, const unit_vector& normal, const vector& major_axis,
                       double radius_ratio, double sine, double cosine, double start_angle, double end_angle,
                       double height, FACE*& face) {
    return making(face, [&] {
        const std::unique_ptr<ellipse> base = ellipse::make(centre, normal, major_axis, radius_ratio);
        // The cosine is a divisor in the next step, so one close to 0 is refused.
        require(base && all_finite({sine, cosine, height}) && std::abs(cosine) > resnor);
        // The quotient gives the angle and the sign of the cosine the side. Sine 0.6 with cosine
        // 0.8 and sine -0.6 with cosine -0.8 both give atan(0.75), about 0.64, but the second is
        // hollow.
        const cone shape(centre, normal, base->major_axis(), radius_ratio, std::atan(sine / cosine),
                         cosine < 0);
        // Converts a height along the normal into the parameter along the slant. With a scale of 2
        // and a cosine of 0.8, a height of 8 ends at u = 5.
        const interval along(0, height / (shape.u_param_scale() * shape.cosine_angle()));
        return ops::face_on(shape, par_box(along, turn_between(start_angle, end_angle)));
    });
}

outcome make_sphere_face(const position& centre, double radius, const unit_vector& north,
                         const unit_vector& reference, double start_latitude, double end_latitude,
                         double start_longitude, double end_longitude, FACE*& face) {
    return making(face, [&] {
        // The longitudes are missing from this test because `turn_between` makes it for them.
        // Latitudes are taken as they are, without wrapping.
        require(centre.is_finite() && all_finite({radius, start_latitude, end_latitude}) &&
                std::abs(radius) >= resabs);
        return ops::face_on(
            sphere(centre, std::abs(radius), north, across(north, reference), radius < 0),
            par_box(interval(start_latitude, end_latitude), turn_between(start_longitude, end_longitude)));
    });
}

outcome make_torus_face(const position& centre, const unit_vector& axis, double major_radius,
                        double minor_radius, const position& reference, double start_about_axis,
                        double end_about_axis, double start_round_tube, double end_round_tube, FACE*& face) {
    return making(face, [&] {
        // A negative major radius reverses the reference direction: with the centre at the origin,
        // a reference at (5, 0, 0) gives (-5, 0, 0).
        const vector origin = major_radius < 0 ? centre - reference : reference - centre;
        return ops::face_on(checked_torus(centre, axis, major_radius, minor_radius, origin),
                            par_box(turn_between(start_round_tube, end_round_tube),
                                    turn_between(start_about_axis, end_about_axis)));
    });
}

outcome make_face_from_spline_surface(const spline* support, FACE*& face) {
    // No range is passed, so the face covers the spline's own. A null `support` fails there with
    // `error::kNullInput`.
    return KAPI_CONSTRUCT::face_from_surface(support, face);
}

outcome make_ellipse_edge(const position& centre, const unit_vector& normal, const vector& major_axis,
                          double radius_ratio, double start_angle, double end_angle, EDGE*& edge) {
    return making(edge, [&] {
        const std::unique_ptr<ellipse> path = ellipse::make(centre, normal, major_axis, radius_ratio);
        require(path != nullptr);
        // Converts a polar angle into the ellipse's parameter, which differs from it except on the
        // axes. At a ratio of 0.5, a polar angle of pi/4 becomes atan2(0.707, 0.354), about 1.107.
        // Adding the remainder to `polar` keeps the result in the same turn: pi/4 plus a whole
        // turn becomes about 7.390, not 1.107 again, so the interval does not collapse.
        const auto param_at = [&](double polar) {
            return polar +
                   std::remainder(std::atan2(std::sin(polar), radius_ratio * std::cos(polar)) - polar, kTurn);
        };
        const interval polar = turn_between(start_angle, end_angle);
        return ops::edge_on(*path, interval(param_at(polar.low()), param_at(polar.high())));
    });
}

outcome make_edge_from_bs3(const bs3_curve& definition, EDGE*& edge) {
    return making(edge, [&] { return ops::edge_on(intcurve(definition)); });
}

outcome make_spline_edge(int degree, bool rational, bool closed, bool periodic, int control_point_count,
                         const position* control_points, const double* weights, double point_tolerance,
                         int knot_count, const double* knots, double knot_tolerance, EDGE*& edge) {
    return making(edge, [&] {
        // The counts and pointers are checked before spans and copies are made from them.
        require(control_point_count > 0 && knot_count > 0 && control_points && knots);
        require(!rational || weights);
        require(all_finite({point_tolerance, knot_tolerance}) && point_tolerance >= 0 && knot_tolerance >= 0);
        const std::span<const position> points(control_points, control_point_count);
        std::vector<double> sequence(knots, knots + knot_count);
        for (std::size_t i = 1; i < sequence.size(); ++i) {
            // Compares with the neighbour as already adjusted, so a run of close knots cannot
            // drift. At a tolerance of 0.01, the knots 0, 0.006 and 0.012 become 0, 0 and 0.012. A
            // knot slightly below its neighbour is raised to it as well.
            if (std::abs(sequence[i] - sequence[i - 1]) <= knot_tolerance) sequence[i] = sequence[i - 1];
        }
        if (closed || periodic) {
            // Only a check: the points are not moved together. A tolerance of 0 still allows a gap
            // of `resabs`.
            require(distance(points.front(), points.back()) <= std::max(point_tolerance, resabs));
        }
        const std::optional<bs3_curve> definition = bs3_curve::make(
            degree, points,
            rational ? std::span<const double>(weights, control_point_count) : std::span<const double>{},
            sequence);
        require(definition.has_value());
        return ops::edge_on(intcurve(*definition));
    });
}

namespace {

/// A free edge on the placed curve of `original`, running as it does.
EDGE* wire_copy_of(const EDGE* original) {
    require_alive(original);
    require(original->equation() != nullptr, error::kEdgeWithoutCurve);
    const std::unique_ptr<curve> path = original->equation()->make_copy();
    // The range is applied while the copy still runs as the equation does, and only then is the
    // direction turned to that of the edge. The placement comes last, so the new edge needs no
    // transform of its own.
    path->limit(original->curve_range());
    if (original->reversed()) path->negate();
    return ops::edge_on(*path *= transform_of(original));
}

}  // namespace

outcome make_edge_for_wire(const EDGE* original, EDGE*& edge) {
    return making(edge, [&] { return wire_copy_of(original); });
}

outcome build_unbranched_wires(std::span<EDGE* const> edges, vek_array<BODY*>& bodies) {
    // Nothing is appended until all the wires have been built, and what `bodies` holds already is
    // kept.
    return api_call(
        [&] { std::ranges::copy(ops::unbranched_wire_bodies(edges), std::back_inserter(bodies)); });
}

outcome make_branched_wire(std::span<EDGE* const> edges, double tolerance, bool copy_edges, BODY*& body) {
    return making(body, [&] {
        require(!edges.empty() && std::ranges::none_of(edges, [](const EDGE* edge) { return !edge; }),
                error::kNullInput);
        // Without copies the given edges themselves go into the wire; otherwise `wire_copy_of` has
        // to succeed for every one before the wire is begun.
        if (!copy_edges) return ops::wire_body(edges, tolerance);
        std::vector<EDGE*> copies;
        for (const EDGE* edge : edges) copies.push_back(wire_copy_of(edge));
        return ops::wire_body(copies, tolerance);
    });
}

}  // namespace KAPI_LEGACY

outcome KAPI_MAKE_BODY_FROM_FACES::add_faces_to_consume(std::span<FACE* const> faces) {
    // Faces are only collected here, and repeated calls add to the list. Nothing is checked before
    // `make_body`.
    consumed_.insert(consumed_.end(), faces.begin(), faces.end());
    return {};
}

outcome KAPI_MAKE_BODY_FROM_FACES::add_faces_to_copy(std::span<FACE* const> faces) {
    copied_.insert(copied_.end(), faces.begin(), faces.end());
    return {};
}

outcome KAPI_MAKE_BODY_FROM_FACES::set_make_faces_double_sided(bool double_sided) {
    double_sided_ = double_sided;
    return {};
}

outcome KAPI_MAKE_BODY_FROM_FACES::make_body() {
    // Cleared first and set again only as the last step, so that after a failure `get_body`
    // refuses instead of handing out an earlier body.
    body_ = nullptr;
    return recorded_call([&] {
        BODY* body = body_of_faces(consumed_, copied_);
        // Faces that are still to be stitched may touch, but none may lie on another.
        require(ops::overlapping_faces(body, resabs, true).empty(), error::kInvalidResult);
        if (double_sided_) ops::make_double_sided(body);
        body_ = body;
    });
}

outcome KAPI_MAKE_BODY_FROM_FACES::stitch() {
    return recorded_stage([&] { ops::stitch(body_); });
}

outcome KAPI_MAKE_BODY_FROM_FACES::get_body(BODY*& body, bool make_single_sided) {
    return making(body, [&] {
        require_alive(body_);
        // Works on the kept body itself, so a later call without the flag returns it single-sided
        // too. It also overrides an earlier `set_make_faces_double_sided`.
        if (make_single_sided) ops::make_single_sided(body_);
        return body_;
    });
}

}  // namespace VEK
