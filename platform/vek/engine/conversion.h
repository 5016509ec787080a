#pragma once

#include <memory>

#include "platform/vek/geometry/detail/engineGeometry.h"

class Bnd_Box;
class TopoDS_Edge;
class TopoDS_Face;

/// Between the kernel's values and equations and those of the engine's shapes. What builds engine geometry
/// can raise the engine's exceptions, and belongs inside the guard.
namespace VEK::engine {

/// Without the engine's gap; empty for a void box.
box from_engine(const Bnd_Box& bounds);

/// The unlimited equation of the placed curve of an edge, whatever the edge's orientation, as for an engine
/// curve. No equation for a pole edge.
CurveSpan to_equation(const TopoDS_Edge& edge);
/// The unlimited equation of the placed surface of a face, whatever the face's orientation, as for an engine
/// surface.
std::unique_ptr<surface> to_equation(const TopoDS_Face& face);

}  // namespace VEK::engine
