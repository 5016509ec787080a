#pragma once

#include <optional>

#include <TopoDS_Face.hxx>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/fwd.h"

// The simplest bodies, faces and edges, in the default stream. Sizes that leave nothing are bad arguments.
namespace VEK::ops {

/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
BODY* solid_block(const position& corner, const position& opposite);

struct Frustum {
    position bottom;
    position top;
    double major_radius = 0;
    double minor_radius = 0;
    /// The major radius at the top, where the section has the same ratio. Either end may be a point.
    double top_radius = 0;
    /// A point towards which the major axis lies.
    std::optional<position> major_point;
};
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
BODY* solid_frustum(const Frustum& shape);

/// The solid inside a whole sphere or torus.
/// Fails with `error::kInvalidResult`.
BODY* solid_inside(const surface& closed);

/// The engine face on a finite range of a surface, with the surface's normal. Call it inside a guard.
TopoDS_Face engine_face(const surface& support, const par_box& range);

/// A range of a surface that reaches well past all of it that lies in a finite `region`; none when it misses
/// that.
/// Fails with `error::kUnsupported`.
std::optional<par_box> range_beyond(const surface& support, const box& region);

/// A free single-sided face with a copy of `support`, on `range` or else on all of the surface. It has no
/// loops where that has no end.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
FACE* face_on(const surface& support, const std::optional<par_box>& range = {});
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
FACE* planar_disk(const position& centre, const unit_vector& normal, double radius);
/// The normal is `first` x `second`.
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
FACE* parallelogram(const position& corner, const vector& first, const vector& second);

/// Fails with `error::kBadArgument`.
VERTEX* free_vertex(const position& point);
/// A free edge with a copy of `path`, on `range` or else on all of the curve, which must then have ends.
/// Fails with `error::kBadArgument`.
EDGE* edge_on(const curve& path, const std::optional<interval>& range = {});
/// Fails with `error::kBadArgument`.
EDGE* straight_edge(const position& start, const position& end);

}  // namespace VEK::ops
