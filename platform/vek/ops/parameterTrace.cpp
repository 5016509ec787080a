/*
 * Lifts a coedge into the parameter plane of its face's surface. Points on the coedge are inverted
 * with the help of nearby guesses, a spline is fitted to the results over fractions from 0 to 1,
 * and its knots are then moved to the coedge's own range. The coedge must have a face with a
 * surface.
 */
#include "platform/vek/ops/parameterTrace.h"

#include <cmath>

#include <Geom_BSplineCurve.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {

bs2_curve parameter_trace(const COEDGE* coedge, const par_box& face_range) {
    require(coedge->edge()->equation() != nullptr, error::kEdgeWithoutCurve);
    const surface& support = *coedge->face()->equation();
    const interval range = coedge->param_range();
    const auto at = [&](double fraction, const par_pos& guess) {
        return support.param(point_at(coedge, range.interpolate(fraction)), guess);
    };

    // Guesses that are walked out from the middle keep the trace in one piece across seams, and at poles.
    const int half = 4 * static_cast<int>(sample(coedge).size());
    std::vector<par_pos> guesses(2 * half + 1, at(0.5, face_range.mid()));
    for (int step = 1; step <= half; ++step) {
        for (int side : {-1, 1})
            guesses[half + side * step] =
                at(0.5 + side * 0.5 * step / half, guesses[half + side * (step - 1)]);
    }
    const auto lifted = [&](double fraction) {
        // Takes the nearest stored guess: with half = 20, the fraction 0.31 gives 12.4 and so
        // entry 12, which was found at 0.3.
        const par_pos uv = at(fraction, guesses[std::lround(fraction * 2 * half)]);
        return gp_Pnt(uv.u, uv.v, 0);
    };
    return engine::guarded([&] {
        const auto spline = Handle(Geom_BSplineCurve)::DownCast(fit_spline_curve(lifted));
        std::vector<par_pos> poles;
        for (const gp_Pnt& pole : spline->Poles()) poles.emplace_back(pole.X(), pole.Y());
        std::vector<double> knots;
        // Stretching the knots evenly leaves the poles as they are. On a range from 2 to 6 the
        // knot 0.25 becomes 3.
        for (double knot : spline->KnotSequence()) knots.push_back(range.interpolate(knot));
        return bs2_curve::make(spline->Degree(), poles, {}, knots).value();
    });
}

}  // namespace VEK::ops
