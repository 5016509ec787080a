#pragma once

#include <functional>
#include <optional>
#include <span>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/ops/functionFit.h"

// Engine faces and edges from functions, for algorithms that know the topology of their result beforehand.
namespace VEK::ops {

/// A surface, given as a function over a rectangle. Its normal is the cross product of the two derivatives.
struct PatchSurface {
    SurfaceFunction point;
    FitRange u;
    FitRange v;
};

/// One side of a face on a `PatchSurface`.
struct PatchSide {
    /// Oriented as the boundary runs. Null where the side collapses to `pole`.
    TopoDS_Edge edge;
    /// The parameters of the surface at a fraction of the edge's range, counted as the boundary runs.
    std::function<gp_Pnt2d(double)> trace;
    TopoDS_Vertex pole;
};

/// The face inside `boundary`, which runs counter-clockwise; an edge that comes twice is a seam. The surface
/// is a plane, cone, sphere or torus, an extruded conic or a revolved curve, wherever the function describes
/// one. The edges get their parameter curves and the tolerance that they need, so they must be the caller's
/// own.
TopoDS_Face patch_face(const PatchSurface& surface, std::span<const PatchSide> boundary);

/// The face on `plane` inside `boundary`, every side of which is a line edge, where the caller's construction
/// puts those lines in the plane: the face that `patch_face` would find for such a function, without probing
/// it. The boundary runs counter-clockwise about the plane's normal. Each edge, and each of its vertices,
/// gets the tolerance that reaches the plane; along a line the distance from a plane changes evenly, so that
/// the ends of each line measure it exactly. None where a side is not a line edge.
std::optional<TopoDS_Face> plane_patch_face(const gp_Pln& plane, std::span<const PatchSide> boundary);

/// The face over the whole of `surface`, with edges of its own. Opposite sides that coincide are a seam, and
/// a side without length is a pole.
TopoDS_Face whole_patch_face(const PatchSurface& surface);

TopoDS_Vertex vertex_at(const gp_Pnt& point);
/// An edge along `fitted`. The vertices grow as tolerant as they need to be.
TopoDS_Edge edge_along(const FittedCurve& fitted, const TopoDS_Vertex& start, const TopoDS_Vertex& end);

}  // namespace VEK::ops
