/*
 * Takes engine boxes, edges and faces apart and hands their corners, curves and surfaces to the
 * overloads of `from_engine` and `to_equation` that convert those; some faces also pass on their
 * parameter range.
 */
#include "platform/vek/engine/conversion.h"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

namespace VEK::engine {
namespace {

template <class Kind, class Base>
const Kind* kind_of(const Handle(Base) & geometry) {
    return dynamic_cast<const Kind*>(geometry.get());
}

}  // namespace

box from_engine(const Bnd_Box& bounds) {
    // Asking a void box for its corners raises an exception.
    if (bounds.IsVoid()) return {};
    // The corners would include the gap, so it is cleared on a copy.
    Bnd_Box bare = bounds;
    bare.SetGap(0);
    return {from_engine(bare.CornerMin()), from_engine(bare.CornerMax())};
}

CurveSpan to_equation(const TopoDS_Edge& edge) {
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) geometry = BRep_Tool::Curve(edge, first, last);
    if (geometry.IsNull() || BRep_Tool::Degenerated(edge)) return {};
    return to_equation(geometry, first, last);
}

std::unique_ptr<surface> to_equation(const TopoDS_Face& face) {
    const Handle(Geom_Surface) geometry = BRep_Tool::Surface(face);
    const bool sameEverywhere = kind_of<Geom_Plane>(geometry) || kind_of<Geom_CylindricalSurface>(geometry) ||
                                kind_of<Geom_BSplineSurface>(geometry);
    // Other kinds, such as a cone or a trimmed surface, go with the range that the face's boundary
    // spans; a face without edges has no boundary to take it from.
    if (sameEverywhere || !TopExp_Explorer(face, TopAbs_EDGE).More()) return to_equation(geometry);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    return to_equation(geometry, par_box(interval(u0, u1), interval(v0, v1)));
}

}  // namespace VEK::engine
