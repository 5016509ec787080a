#pragma once

#include <optional>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Everything here is made in the default stream. Faces are free and single-sided, and get a copy of the
// equation that they are given, as edges do. An output is null after a failure.
namespace VEK {

class bs3_curve;
class spline;

/// What to do with geometry that has a kink or a degenerate side. The kernel can hold both, so that either
/// value refuses only what has no extent at all.
enum class illegal_geometry { kRefuse = 0, kAccept = 1 };

namespace KAPI_CONSTRUCT {

outcome solid_block(const position& corner, const position& opposite, BODY*& body);
/// `top_radius` is the major radius at the top; either end may be a point. The major axis lies towards
/// `x_point`.
outcome solid_cylinder_cone(const position& bottom, const position& top, double major_radius,
                            double minor_radius, double top_radius, const std::optional<position>& x_point,
                            BODY*& body);
/// The same along z, centred on the origin.
outcome frustum(double height, double major_radius, double minor_radius, double top_radius, BODY*& body);
outcome solid_sphere(const position& centre, double radius, BODY*& body);
/// About z. A tube that crosses the axis gives an apple, and with a negative major radius a lemon.
outcome solid_torus(const position& centre, double major_radius, double minor_radius, BODY*& body);

outcome planar_disk(const position& centre, const unit_vector& normal, double radius, FACE*& face,
                    bool double_sided = false);
/// `left` and `right` are the neighbours of `corner`; the normal is (right - corner) x (left - corner).
outcome parallelogram_face(const position& corner, const position& left, const position& right, FACE*& face);
/// A rectangle about `centre`.
outcome planar_face(const position& centre, double width, double height, const vector& normal, FACE*& face);
/// On `range`, or else on the surface's own range; without loops where that has no end.
outcome face_from_surface(const surface* support, FACE*& face, const std::optional<par_box>& range = {},
                          illegal_geometry entry = illegal_geometry::kRefuse);

outcome straight_edge(const position& start, const position& end, EDGE*& edge);
/// On `range`, or else on the curve's own range, which must have ends.
outcome edge_from_curve(const curve* path, EDGE*& edge, const std::optional<interval>& range = {},
                        illegal_geometry entry = illegal_geometry::kRefuse);

/// Consumes free edges unless `copy_edges`, and joins them where they meet.
outcome wire_from_edges(std::span<EDGE* const> edges, BODY*& body, bool copy_edges = false);
/// A polyline, closed where the last point is the first. With `existing` it is added to that body.
outcome wire_from_points(BODY* existing, std::span<const position> points, BODY*& body);
/// An edge for each smooth part of the curve.
outcome wire_from_curve(const curve* path, BODY*& body);
/// A body of copies of the faces, joined where the originals are. Each keeps its sides. Fails with
/// `error::kInvalidResult` where faces cross, overlap or touch other than where the originals are joined.
outcome sheet_from_faces(std::span<FACE* const> faces, BODY*& body);

}  // namespace KAPI_CONSTRUCT

namespace KAPI_LEGACY {

/// From the base to `height` along the normal, or to the apex. A negative cosine makes it hollow.
outcome make_cone_face(const position& centre, const unit_vector& normal, const vector& major_axis,
                       double radius_ratio, double sine, double cosine, double start_angle, double end_angle,
                       double height, FACE*& face);
/// A negative radius makes it hollow.
outcome make_sphere_face(const position& centre, double radius, const unit_vector& north,
                         const unit_vector& reference, double start_latitude, double end_latitude,
                         double start_longitude, double end_longitude, FACE*& face);
/// The first angles run about the axis from `reference`, the second round the tube. A negative major radius
/// makes a lemon, and a negative minor one makes it hollow.
outcome make_torus_face(const position& centre, const unit_vector& axis, double major_radius,
                        double minor_radius, const position& reference, double start_about_axis,
                        double end_about_axis, double start_round_tube, double end_round_tube, FACE*& face);
outcome make_face_from_spline_surface(const spline* support, FACE*& face);

/// The angles are polar, from the major axis; equal ones give the whole ellipse.
outcome make_ellipse_edge(const position& centre, const unit_vector& normal, const vector& major_axis,
                          double radius_ratio, double start_angle, double end_angle, EDGE*& edge);
outcome make_edge_from_bs3(const bs3_curve& definition, EDGE*& edge);
/// An edge on the B-spline of these poles, weights (none unless `rational`) and whole knot sequence. Knots
/// within `knot_tolerance` of each other become one, and a `closed` or `periodic` curve must end within
/// `point_tolerance` of its start.
outcome make_spline_edge(int degree, bool rational, bool closed, bool periodic, int control_point_count,
                         const position* control_points, const double* weights, double point_tolerance,
                         int knot_count, const double* knots, double knot_tolerance, EDGE*& edge);
/// A free, exact edge on the curve of `original`, where that lies in space, and without its attributes.
outcome make_edge_for_wire(const EDGE* original, EDGE*& edge);
/// Consumes free edges, and appends a wire body for each chain; chains end where the edges branch.
outcome build_unbranched_wires(std::span<EDGE* const> edges, vek_array<BODY*>& bodies);
/// One wire body of free edges, which it consumes, joined where their ends lie within `tolerance`; the wire
/// may branch. With `copy_edges` it takes copies and leaves the edges as they are.
outcome make_branched_wire(std::span<EDGE* const> edges, double tolerance, bool copy_edges, BODY*& body);

}  // namespace KAPI_LEGACY

/// Puts faces into a new body. Faces that were joined stay so; `stitch` joins the rest.
class KAPI_MAKE_BODY_FROM_FACES : public KAPI {
public:
    /// These are moved into the body, out of any that they are in.
    outcome add_faces_to_consume(std::span<FACE* const> faces);
    outcome add_faces_to_copy(std::span<FACE* const> faces);
    /// Otherwise each face keeps its sides.
    outcome set_make_faces_double_sided(bool double_sided);

    /// Fails with `error::kInvalidResult` where two faces lie on one surface and share some area.
    outcome make_body();
    outcome stitch();
    /// With `make_single_sided` its sheets get material first, so that a closed one is a solid.
    outcome get_body(BODY*& body, bool make_single_sided);

private:
    vek_array<FACE*> consumed_;
    vek_array<FACE*> copied_;
    bool double_sided_ = false;
    BODY* body_ = nullptr;
};

}  // namespace VEK

namespace KAPI_CONSTRUCT = VEK::KAPI_CONSTRUCT;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_MAKE_BODY_FROM_FACES;
