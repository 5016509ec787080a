#pragma once

#include <memory>
#include <optional>

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/transf.h"

/// Between the kernel's values and equations and the engine's curves and surfaces; `engine/conversion.h` adds
/// those of engine shapes. What builds engine geometry can raise the engine's exceptions, and belongs inside
/// the guard.
namespace VEK::engine {

inline gp_Pnt to_engine(const position& p) { return {p.x(), p.y(), p.z()}; }
inline gp_Vec to_engine(const vector& v) { return {v.x(), v.y(), v.z()}; }
/// `v` is not zero.
inline gp_Dir to_direction(const vector& v) { return {v.x(), v.y(), v.z()}; }
inline position from_engine(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
inline vector from_engine(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
inline unit_vector from_engine(const gp_Dir& d) { return normalise(vector{d.X(), d.Y(), d.Z()}); }

/// None when `map` scales unequally.
std::optional<gp_Trsf> to_similarity(const transf& map);
gp_GTrsf to_affinity(const transf& map);
transf from_engine(const gp_Trsf& map);

/// A part of an equation.
struct CurveSpan {
    std::unique_ptr<curve> equation;
    interval range;
};

/// A part of an engine curve.
struct EngineCurveSpan {
    Handle(Geom_Curve) geometry;
    double first = 0;
    double last = 0;
};

/// The unlimited equation of an engine curve, analytic wherever it can be and running the same way, and the
/// range on it of the part from `first` to `last`. Lines, circles, ellipses and true B-splines keep their
/// parameters.
CurveSpan to_equation(const Handle(Geom_Curve) & geometry, double first, double last);

/// The unlimited equation of an engine surface, analytic wherever it can be, with the engine's natural
/// normal. `used`, in the engine's parameters, chooses the half of a cone or the part of a self-crossing
/// torus, and bounds a spline that has no end.
std::unique_ptr<surface> to_equation(const Handle(Geom_Surface) & geometry, std::optional<par_box> used = {});

/// An engine curve that runs the same way, and where `range` lies on it. It may be shared: never change it.
EngineCurveSpan to_engine(const curve& equation, const interval& range);
/// An engine surface whose natural normal is the equation's, regardless of limits. It may be shared: never
/// change it. An elliptical cone becomes a B-spline from its apex to well beyond `region`, or beyond its
/// limits and its base.
Handle(Geom_Surface) to_engine(const surface& equation, const std::optional<box>& region = {});

/// Maps between the parameters of an equation and those of an engine surface with the same points.
class ParameterMap {
public:
    ParameterMap(const surface& equation, const Handle(Geom_Surface) & geometry);

    /// Whether the map is affine. It then never wraps round a period, so that it maps curves to curves, and
    /// needs no guesses.
    bool is_affine() const { return affine_.has_value(); }
    par_pos to_kernel(const gp_Pnt2d& uv, std::optional<par_pos> guess = {}) const;
    gp_Pnt2d to_engine(const par_pos& uv) const;
    /// The engine's range for a finite range of the equation.
    par_box to_engine(const par_box& range) const;

private:
    struct Affinity {
        gp_Pnt2d engineOrigin;
        par_pos kernelOrigin;
        par_vec alongU;
        par_vec alongV;
    };

    std::unique_ptr<surface> equation_;
    Handle(Geom_Surface) geometry_;
    std::optional<Affinity> affine_;
};

}  // namespace VEK::engine
