/*
 * Replaces the equations of faces and edges by B-splines, all within one `HandEdit`.
 * `convert_to_splines` goes through the faces, then the edges, and finishes the edit once after
 * both. Procedural spline surfaces are approximated and checked by sampling, while analytic
 * surfaces, lines and ellipses go through the engine's own conversion. Each `convert` sets the new
 * geometry first and then reports the face or edge to the edit.
 */
#include "platform/vek/ops/curves/splineForm.h"

#include <GeomConvert.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/detail/splineData.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/faceRange.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

using VEK::detail::wrap;

// A `spline` may hold an engine surface that is no B-spline, and only such a one needs a fit.
bool is_procedural(const surface& support) {
    const auto* shape = support.as<spline>();
    return shape && !shape->data().geometry()->IsKind(STANDARD_TYPE(Geom_BSplineSurface));
}

std::shared_ptr<const surface> exact_spline(const surface& support, const par_box& range, const box& region) {
    const Handle(Geom_Surface) geometry = engine::to_engine(support, region);
    // What the engine already gives as a B-spline is taken whole, not trimmed to `range`.
    if (const auto whole = Handle(Geom_BSplineSurface)::DownCast(geometry)) return spline::make(wrap(whole));
    // The engine's parameters can differ from those of `support`, so the range is mapped before it
    // trims.
    const par_box used = engine::ParameterMap(support, geometry).to_engine(range);
    const Handle(Geom_BSplineSurface) form =
        GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
            geometry, used.low().u, used.high().u, used.low().v, used.high().v));
    // A face has no seam, so its edges must be able to cross where the surface closes.
    if (form->IsUClosed()) form->SetUPeriodic();
    if (form->IsVClosed()) form->SetVPeriodic();
    return spline::make(wrap(form));
}

/// The surface itself may jump in curvature between its strips.
FitRange fit_range(const surface& support, par_axis axis, const interval& range) {
    FitRange result{range.low(), range.high()};
    for (const int order : {1, 2, 3}) {
        for (const double t : axis == par_axis::u ? support.geometric_discontinuities_u(order)
                                                  : support.geometric_discontinuities_v(order)) {
            // The second value is one less than the order asked for: 0 for a jump found at order
            // 1, 2 for one at order 3.
            result.breaks.push_back({t, order - 1});
        }
    }
    // The breaks were gathered by order, not by place.
    std::ranges::sort(result.breaks, {}, &Break::at);
    return result;
}

// Compares the fit with `support` at equal parameters, so it has to keep the parameters as well as
// the shape. One probe farther off than `separation` fails the conversion; a separation of 0
// counts as `resabs`.
std::shared_ptr<const surface> fitted_spline(const spline& support, const par_box& range, double separation) {
    const bs3_surface fit = wrap(fit_surface(
        [&](double u, double v) {
            return engine::to_engine(support.evaluate({u, v}));
        },
        fit_range(support, par_axis::u, range.u_range()), fit_range(support, par_axis::v, range.v_range())));
    constexpr int kProbesPerStrip = 7;
    for (const double u :
         VEK::detail::subdivided(support.breaks(par_axis::u, range.u_range()), kProbesPerStrip)) {
        for (const double v :
             VEK::detail::subdivided(support.breaks(par_axis::v, range.v_range()), kProbesPerStrip)) {
            require(is_equal(fit.evaluate({u, v}), support.evaluate({u, v}), std::max(separation, resabs)),
                    error::kUnsupported);
        }
    }
    return std::make_shared<spline>(fit, support.reversed());
}

// `support` belongs to the old geometry, so it is read only before `set_geometry` replaces that. A
// spline here is taken to be procedural, because the caller passes over those that are B-splines
// already.
void convert(FACE* face, double separation, engine::HandEdit& edit) {
    const surface& support = *face->equation();
    const par_box range = param_range_of(face);
    require(range.bounded());
    const box region = engine::from_engine(engine::bounds_of(face));
    face->set_geometry(create<SURFACE>(engine::guarded([&] {
        return support.as<spline>() ? fitted_spline(*support.as<spline>(), range, separation)
                                    : exact_spline(support, range, region);
    })));
    edit.regeometry(face);
}

void convert(EDGE* edge, engine::HandEdit& edit) {
    engine::pieces_of(edge);
    const bs3_curve form = engine::guarded([&] {
        const engine::EngineCurveSpan span = engine::to_engine(*edge->equation(), edge->curve_range());
        return wrap(
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(span.geometry, span.first, span.last)));
    });
    edge->set_geometry(create<CURVE>(intcurve::make(form)));
    // The old range belongs to the old equation, so the edge takes the whole range of the new
    // curve, which was cut to the edge beforehand.
    edge->set_curve_range(form.param_range());
    edit.regeometry(edge);
}

}  // namespace

void convert_to_splines(BODY* body, const SplineForm& form) {
    require_alive(body);
    require(form.separation >= 0);
    const StreamScope scope(body);
    engine::HandEdit edit(body);
    for (FACE* face : faces_of(body)) {
        const surface* support = face->equation();
        // A face that is a B-spline already is left alone whatever `form` says, and a plane is
        // converted only with `analytic_surfaces`.
        if (support && (support->as<spline>() ? is_procedural(*support) : form.analytic_surfaces))
            convert(face, form.separation, edit);
    }
    for (EDGE* edge : edges_of(body)) {
        const curve* path = edge->equation();
        if (path && ((form.lines && path->as<straight>()) || (form.ellipses && path->as<ellipse>())))
            convert(edge, edit);
    }
    edit.finish();
}

}  // namespace VEK::ops
