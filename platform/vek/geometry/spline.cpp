/*
 * Holds a free-form surface as engine geometry with a parameter range in a shared SplineData, plus
 * a flag for a reversed normal. Evaluation, nearest points and breaks go straight to that data,
 * while the shape tests examine a SurfaceNet of the spline. A move replaces the data with a new
 * object and returns the factors that surface::operator*= applies to the limits. The free function
 * transformed turns an analytic surface into a spline when a map may change its kind, then looks
 * for an analytic equation again.
 */
#include <algorithm>

#include <GeomConvert.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/geometry/detail/engineGeometry.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/detail/splineData.h"
#include "platform/vek/geometry/detail/surfaceNet.h"
#include "platform/vek/geometry/simplify.h"
#include "platform/vek/geometry/surfaces.h"

namespace VEK {
namespace {

std::shared_ptr<const detail::SplineData> data_of(const bs3_surface& definition) {
    return std::make_shared<detail::SplineData>(definition.data().geometry.get(), definition.param_range());
}

/// The exact B-spline of a finite part of an analytic surface, with its normal.
spline as_spline(const surface& analytic, const par_box& range) {
    const Handle(Geom_Surface) geometry = engine::to_engine(analytic);
    // An unlimited surface with finite engine bounds, such as a whole sphere, is converted over
    // those bounds. Otherwise the caller's range is mapped to the engine's parameters; it must be
    // finite, since a B-spline cannot reach to infinity.
    par_box part = detail::bounds_of(*geometry);
    if (analytic.limits() || !part.bounded())
        part = engine::ParameterMap(analytic, geometry).to_engine(range);
    return spline(detail::wrap(GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
        geometry, part.low().u, part.high().u, part.low().v, part.high().v))));
}

}  // namespace

spline::spline(const bs3_surface& definition, bool reversed) : spline(data_of(definition), reversed) {}

spline::spline(std::shared_ptr<const detail::SplineData> data, bool reversed)
    : data_(std::move(data)), reversed_(reversed) {}

std::unique_ptr<spline> spline::make(const bs3_surface& definition) {
    return std::make_unique<spline>(definition);
}

const bs3_surface* spline::bs3() const { return data_->bs3(); }

std::unique_ptr<surface> spline::make_copy() const { return std::make_unique<spline>(*this); }

position spline::evaluate(const par_pos& uv) const { return position(data_->derivative(uv, 0, 0)); }

vector spline::derivative(const par_pos& uv, int orderU, int orderV) const {
    return data_->derivative(uv, orderU, orderV);
}

std::vector<double> spline::breaks(par_axis axis, const interval& range) const {
    return data_->breaks(axis, range);
}

std::optional<plane_frame> spline::is_planar() const {
    // A flat net only admits the spline. The frame itself comes from the equation that simplified
    // finds, so there is none when it finds nothing.
    if (!detail::SurfaceNet(*this, resabs).plane()) return {};
    const std::unique_ptr<surface> simple = simplified(*this, resabs);
    return simple ? simple->is_planar() : std::nullopt;
}

std::optional<axis_line> spline::is_revolved() const {
    const auto revolution = detail::SurfaceNet(*this, resabs).revolution();
    // A flat disc can pass as a surface of revolution too, so planar splines are ruled out here,
    // as they are in is_extruded.
    return revolution && !is_planar() ? std::optional(revolution->axis) : std::nullopt;
}

std::optional<unit_vector> spline::is_extruded() const {
    const auto extrusion = detail::SurfaceNet(*this, resabs).extrusion();
    return extrusion && !is_planar() ? std::optional(extrusion->direction) : std::nullopt;
}

par_box spline::natural_range() const { return data_->range(); }

double spline::natural_period(par_axis axis) const { return data_->period(axis); }

par_pos spline::nearest_param(const position& point, const std::optional<par_pos>& guess) const {
    return data_->nearest(point, guess);
}

std::unique_ptr<curve> spline::natural_param_line(par_axis running, double fixed) const {
    try {
        const bool inU = running == par_axis::u;
        Handle(Geom_Curve) line = inU ? data_->geometry()->VIso(fixed) : data_->geometry()->UIso(fixed);
        while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(line)) line = trimmed->BasisCurve();
        // With the trims removed, a bounded curve is a Bezier or B-spline and becomes an intcurve;
        // others get an equation of their own over the running range.
        if (line->IsKind(STANDARD_TYPE(Geom_BoundedCurve))) {
            return std::make_unique<intcurve>(detail::wrap(GeomConvert::CurveToBSplineCurve(line)));
        }
        const interval range = inU ? data_->range().u_range() : data_->range().v_range();
        return engine::to_equation(line, range.low(), range.high()).equation;
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

par_vec spline::transform(const transf& map) {
    // Mirroring reverses the cross product of the derivatives against the image of the normal, so
    // the flag is toggled to keep the normal's sense.
    reversed_ = reversed_ != map.reflects();
    const Handle(Geom_Surface)& geometry = data_->geometry();
    const std::optional<gp_Trsf> similarity = engine::to_similarity(map);
    const bool keepsForm =
        similarity && !map.reflects() && !geometry->IsKind(STANDARD_TYPE(Geom_BSplineSurface));
    // The bs3 form is moved as a copy and keeps its parameters, hence factors of 1.
    if (!keepsForm && bs3()) {
        bs3_surface moved = *bs3();
        data_ = data_of(moved *= map);
        return {1, 1};
    }
    const gp_Trsf motion = similarity.value_or(gp_Trsf());
    par_vec factors(1, 1);
    // The engine scales the two ones into factors: an extrusion enlarged by 2 gets a v factor of
    // 2, so a v range of 0 to 5 becomes 0 to 10.
    geometry->TransformParameters(factors.du, factors.dv, motion);
    const par_box range(data_->range().u_range() * factors.du, data_->range().v_range() * factors.dv);
    data_ = std::make_shared<detail::SplineData>(
        Handle(Geom_Surface)::DownCast(geometry->Transformed(motion)), range);
    return factors;
}

std::unique_ptr<surface> transformed(const surface& original, const transf& map) {
    const spline* free = original.as<spline>();
    // Without a bs3 form, spline::transform has only the similarity to apply, so other maps give
    // null.
    if (free && !map.is_similarity() && !free->bs3()) return nullptr;
    if (free || original.as<plane>() || map.is_similarity()) {
        std::unique_ptr<surface> image = original.make_copy();
        *image *= map;
        return image;
    }
    const par_box range = original.param_range();
    try {
        spline image = as_spline(original, {detail::finite_part(range.u_range()), range.v_range()});
        image *= map;
        if (std::unique_ptr<surface> analytic = simplified(image)) return analytic;
        // Only a finite part of an endless cone was converted, so the spline stands for the
        // original just when its range was bounded.
        return range.bounded() ? image.make_copy() : nullptr;
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

}  // namespace VEK
