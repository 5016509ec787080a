/*
 * Finds roots, integrates and moves values by whole periods for functions and angles of one
 * parameter.
 */
#include "platform/gqge/detail/numerics.h"

#include <cmath>
#include <numbers>

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/toms748_solve.hpp>

namespace GqGe::detail {
namespace {

constexpr std::uintmax_t kMaxRootIterations = 200;
constexpr int kGaussOrder = 20;
constexpr double kTurn = 2 * std::numbers::pi;

}  // namespace

double rootBetween(const Function& f, double lower, double upper) {
    std::uintmax_t iterations = kMaxRootIterations;
    // The solver narrows a bracket around the root and throws if the signs at the ends agree. It
    // overwrites `iterations` with the number used, so the limit is passed as a copy.
    const auto [below, above] = boost::math::tools::toms748_solve(
        f, lower, upper, boost::math::tools::eps_tolerance<double>(), iterations);
    return (below + above) / 2;
}

std::vector<double> signChanges(const Function& f, const std::vector<double>& samples) {
    std::vector<double> roots;
    double previous = f(samples.front());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double value = f(samples[i]);
        // Zero counts as positive, so a crossing that falls on a sample is found once: values -1,
        // 0, 1 give a root in the first step and none in the second.
        if ((previous < 0.0 && value >= 0.0) || (previous >= 0.0 && value < 0.0)) {
            roots.push_back(rootBetween(f, samples[i - 1], samples[i]));
        }
        previous = value;
    }
    return roots;
}

double integrate(const Function& f, double lower, double upper) {
    return boost::math::quadrature::gauss<double, kGaussOrder>::integrate(f, lower, upper);
}

std::vector<double> evenSteps(double from, double to, int count) {
    std::vector<double> params;
    for (int i = 0; i <= count; ++i) params.push_back(std::lerp(from, to, static_cast<double>(i) / count));
    return params;
}

double wrapped(double value, double start, double period) {
    return value - period * std::floor((value - start) / period);
}

double angleNear(double angle, const GqGeInterval& range) {
    // On a whole turn the start is preferred to the end, also for an angle that rounding put just before it.
    const double start = range.lowerBound() - range.tolerance();
    // The window of one turn is centred on a short range, so an angle outside goes to the nearer
    // end: for 0 to 90 degrees it starts at -135, and 350 becomes -10. For a whole turn it starts
    // just below the lower bound, and 360 becomes 0.
    return wrapped(angle, std::min(start, range.eval(0.5) - kTurn / 2), kTurn);
}

}  // namespace GqGe::detail
