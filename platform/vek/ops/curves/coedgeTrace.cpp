#include "platform/vek/ops/curves/coedgeTrace.h"

#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

/// Enough that neighbours lie well within half a turn of each other.
constexpr int kGuideSteps = 32;

/// The surface parameters along a coedge. Each takes its turn, and at a pole its angle, from a nearby guide.
class Trace {
public:
    Trace(const COEDGE* coedge, const surface& support)
        : coedge_(coedge), support_(support), range_(coedge->param_range()) {
        constexpr int kMiddle = kGuideSteps / 2;
        const auto point = [&](int step) {
            return point_at(coedge_, range_.interpolate((step + 0.5) / kGuideSteps));
        };
        guides_[kMiddle] = support.param(point(kMiddle));
        for (int step = kMiddle + 1; step < kGuideSteps; ++step)
            guides_[step] = support.param(point(step), guides_[step - 1]);
        for (int step = kMiddle - 1; step >= 0; --step)
            guides_[step] = support.param(point(step), guides_[step + 1]);
        settle_in_principal_turn();
    }

    gp_Pnt2d operator()(double t) const {
        const int step = std::clamp(static_cast<int>((t - range_.low()) / range_.length() * kGuideSteps), 0,
                                    kGuideSteps - 1);
        const par_pos uv = support_.param(point_at(coedge_, t), guides_[step]);
        return {uv.u, uv.v};
    }

    /// The length in space of a unit of the parameter plane.
    double scale() const {
        const par_pos& middle = guides_[kGuideSteps / 2];
        return std::max(support_.derivative(middle, 1, 0).len(), support_.derivative(middle, 0, 1).len());
    }

private:
    /// The middle guide alone would choose the turn of a closed coedge by which side of the seam it happens
    /// to fall on, so that the two rims of a cylinder came out a turn apart. The centre of all the guides
    /// chooses it instead, and a centre on the seam itself (to rounding) takes the lower turn, for every
    /// coedge alike.
    void settle_in_principal_turn() {
        par_box spread;
        for (const par_pos& guide : guides_) spread |= guide;
        const auto whole_turns = [&](par_axis axis, const interval& along) {
            const double period = support_.param_period(axis);
            if (period <= 0) return 0.0;
            constexpr double kOnTheSeam = 1e-9;
            const double low = support_.param_range(axis).low();
            return period * std::floor((along.mid() - low) / period + kOnTheSeam);
        };
        const par_vec shift(whole_turns(par_axis::u, spread.u_range()),
                            whole_turns(par_axis::v, spread.v_range()));
        for (par_pos& guide : guides_) guide = guide - shift;
    }

    const COEDGE* coedge_;
    const surface& support_;
    interval range_;
    std::array<par_pos, kGuideSteps> guides_;
};

Breaks breaks_along(const COEDGE* coedge) {
    const EDGE* edge = coedge->edge();
    const double sense = coedge->reversed() == edge->reversed() ? 1 : -1;
    Breaks breaks;
    for (const int order : {1, 2, 3}) {
        for (const double t : edge->equation()->geometric_discontinuities(order))
            breaks.push_back({sense * t, order - 1});
    }
    std::ranges::sort(breaks, {}, &Break::at);
    return breaks;
}

bs2_curve to_bs2(const Geom2d_BSplineCurve& spline) {
    std::vector<par_pos> points;
    for (int i = 1; i <= spline.NbPoles(); ++i) points.emplace_back(spline.Pole(i).X(), spline.Pole(i).Y());
    const TColStd_Array1OfReal& knots = spline.KnotSequence();
    return bs2_curve::make(spline.Degree(), points, {}, {&knots.First(), &knots.Last() + 1}).value();
}

}  // namespace

std::unique_ptr<pcurve> trace_of(const COEDGE* coedge) {
    require_alive(coedge);
    require(coedge->edge()->equation(), error::kEdgeWithoutCurve);
    require(coedge->face() && coedge->face()->equation(), error::kFaceWithoutSurface);
    const surface& support = *coedge->face()->equation();
    const interval range = coedge->param_range();
    const Trace trace(coedge, support);
    return engine::guarded([&] {
        const Handle(Geom2d_Curve) fit =
            fit_curve2d(std::cref(trace), {range.low(), range.high(), breaks_along(coedge)}, trace.scale());
        return std::make_unique<pcurve>(to_bs2(*Geom2dConvert::CurveToBSplineCurve(
                                            new Geom2d_TrimmedCurve(fit, range.low(), range.high()))),
                                        support);
    });
}

}  // namespace VEK::ops
