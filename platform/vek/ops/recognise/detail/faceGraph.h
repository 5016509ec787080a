#pragma once

#include <optional>
#include <vector>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/classification.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/recognise/features.h"

// What the rules of recognition read of a body: its faces in order, who lies across each edge, and sampled
// geometry. All in the body's own space.
namespace VEK::ops::recognise::detail {

/// Two places within this are one, for the measures that decide a rule.
inline constexpr double kSamePlace = 1e-6;
/// Two directions whose cross product is within this are parallel.
inline constexpr double kParallel = 1e-7;
/// How far a point of a spline face may lie from what it is read as: such faces are fitted within the
/// kernel's fit tolerance, and the paths of their sweeps fitted again here, so a tenth of that tolerance.
inline constexpr double kOnSpline = resfit / 10;

/// The faces across `edge` from `face`.
std::vector<FACE*> faces_across(const EDGE* edge, const FACE* face);
/// The loop of `face` that holds `edge`, or null.
LOOP* loop_holding(const FACE* face, const EDGE* edge);
bool is_inner(const LOOP* loop);

/// Points along an edge, its ends included; its vertex where it has no curve.
std::vector<position> samples_of(const EDGE* edge, int count = 9);
/// Points of the face that a rule checks it by: along each of its edges, one inside it, and on a spline face
/// a grid over it too, where it could bulge between its edges; none where no inner point can be found.
std::optional<std::vector<position>> points_on(const FACE* face);
/// A point of a face's surface with the face's normal there, out of its material.
struct Node {
    position at;
    unit_vector out;
};
/// The points of a face at the nodes of a grid over its surface's range, row by row along u; none where a
/// node lies off the face, unless not `on_face`. Empty where the range is unbounded.
std::vector<std::vector<std::optional<Node>>> grid_on(const FACE* face, int rows, int columns,
                                                      bool on_face = true);
/// The normal of the face, out of its material, at the point of its surface nearest to `point`.
unit_vector normal_of(const FACE* face, const position& point);
double length_of(const EDGE* edge);
/// The least of dot(point, direction) over the edge.
double least_along(const EDGE* edge, const vector& direction);

/// Whether the faces lie on one surface: split pieces of one face count as one.
bool same_surface(const FACE* a, const FACE* b);

/// A circle about the axis: its distance along the axis from the axis' root, and its radius.
struct AxialCircle {
    double height = 0;
    double radius = 0;
};
/// Where `edge` is a circle about the axis.
std::optional<AxialCircle> circle_about(const EDGE* edge, const axis_line& axis);
/// Whether the two lines are one.
bool same_axis(const axis_line& a, const axis_line& b);

/// The area that a loop encloses seen along `direction`.
double enclosed_area(const LOOP* loop, const unit_vector& direction);

/// Whether every edge of the loop is of this convexity.
bool all_edges(const LOOP* loop, edge_convexity convexity);

}  // namespace VEK::ops::recognise::detail
