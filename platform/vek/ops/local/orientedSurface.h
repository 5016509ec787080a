#pragma once

#include <functional>

#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

namespace VEK::ops::local {

/// A surface and the side of it that a face looks to.
struct OrientedSurface {
    Handle(Geom_Surface) geometry;
    bool reversed = false;

    OrientedSurface flipped() const { return {geometry, !reversed}; }
};

/// The surface of `face`, in place and untrimmed.
OrientedSurface surface_of(const TopoDS_Face& face);

/// `surface` continued tangentially, so that it reaches at least `reach` beyond `face`, or beyond its own
/// bounds for a null face. Analytic surfaces have no bounds, and come back as they are.
OrientedSurface extended(const OrientedSurface& surface, double reach, const TopoDS_Face& face = {});

/// A straight line of a ruled surface.
struct Ruling {
    gp_Pnt point;
    gp_Dir direction;
};

/// The surface through the rulings `at(0)` to `at(1)`, which looks towards tangent x direction. It is a
/// plane, a cylinder or a cone where it can be; a spline reaches `height` to either side of the points, and
/// `overrun` beyond the first and the last.
OrientedSurface ruled_through(const std::function<Ruling(double)>& at, double height, double overrun = 0);

}  // namespace VEK::ops::local
