#include "platform/vek/geometry/coincidence.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/surfaces.h"

namespace VEK {
namespace {

/// Unbounded lines, planes and cylinders are compared as if they reached this far.
constexpr double kReach = 100;
/// Where the senses are compared: clear of ends, poles and seams.
constexpr double kInside = 0.43;

template <class Equation>
std::unique_ptr<Equation> unlimited(const Equation& equation) {
    std::unique_ptr<Equation> copy = equation.make_copy();
    copy->unlimit();
    return copy;
}

interval compared_part(const interval& range, double scale) {
    if (range.bounded()) return range;
    const double reach = kReach / scale;
    const double middle = range.clamp(0);
    return interval(middle - reach, middle + reach) & range;
}

coincidence sense_of(const vector& a, const vector& b) {
    return dot(a, b) > 0 ? coincidence::same_sense : coincidence::opposite_sense;
}

coincidence curve_on_curve(const curve& path, const curve& support, double tolerance) {
    const interval range = compared_part(path.param_range(), path.derivative(0).len());
    if (!lies_on(path, range, support, tolerance)) return coincidence::none;
    const double t = range.interpolate(kInside);
    return sense_of(path.evaluate_tangent(t), support.evaluate_tangent(support.param(path.evaluate(t))));
}

coincidence surface_on_surface(const surface& patch, const surface& support, double tolerance) {
    const cone* conical = patch.as<cone>();
    const interval rangeU =
        compared_part(patch.param_range(par_axis::u), conical ? conical->u_param_scale() : 1);
    const interval rangeV = compared_part(patch.param_range(par_axis::v), 1);
    const int pieces = patch.as<spline>() ? 3 : 2;
    const std::vector<double> linesV = detail::subdivided(patch.breaks(par_axis::v, rangeV), pieces);
    for (const double u : detail::subdivided(patch.breaks(par_axis::u, rangeU), pieces)) {
        std::optional<par_pos> guess;
        for (const double v : linesV) {
            const position point = patch.evaluate({u, v});
            guess = support.param(point, guess);
            if (!is_equal(support.evaluate(*guess), point, tolerance)) return coincidence::none;
        }
    }
    const par_pos inside(rangeU.interpolate(kInside), rangeV.interpolate(kInside));
    return sense_of(patch.evaluate_normal(inside), support.point_normal(patch.evaluate(inside)));
}

/// Tries a free-form equation on the other one, whichever of the two it is.
template <class FreeForm, class Equation, class Test>
coincidence compare(const Equation& a, const Equation& b, double tolerance, Test liesOn) {
    const bool freeA = a.template as<FreeForm>();
    const bool freeB = b.template as<FreeForm>();
    if (!freeA && !freeB && a.get_type() != b.get_type()) return coincidence::none;
    const std::unique_ptr<Equation> first = unlimited(freeA ? a : b);
    const std::unique_ptr<Equation> second = unlimited(freeA ? b : a);
    const coincidence found = liesOn(*first, *second, tolerance);
    return found == coincidence::none && freeA && freeB ? liesOn(*second, *first, tolerance) : found;
}

}  // namespace

coincidence compare_curves(const curve& a, const curve& b, double tolerance) {
    return compare<intcurve>(a, b, tolerance, curve_on_curve);
}

coincidence compare_surfaces(const surface& a, const surface& b, double tolerance) {
    const spline* freeA = a.as<spline>();
    const spline* freeB = b.as<spline>();
    if (freeA && freeB && &freeA->data() == &freeB->data()) {
        return freeA->reversed() == freeB->reversed() ? coincidence::same_sense : coincidence::opposite_sense;
    }
    return compare<spline>(a, b, tolerance, surface_on_surface);
}

bool lies_on(const curve& path, const interval& range, const curve& support, double tolerance) {
    // A search of the whole support for the foot of each sample costs as many evaluations as a spline has
    // spans, for each of as many samples. Consecutive samples have their feet close together, so each is
    // first sought from the last one; only a sample that is not found on the support that way is sought on
    // all of it.
    const interval whole = support.param_range();
    std::optional<double> last;
    return std::ranges::all_of(path.sample(range), [&](const position& p) {
        if (last && whole.bounded()) {
            const double t = detail::foot_from(support, p, *last, whole);
            if (is_equal(support.evaluate(t), p, tolerance)) {
                last = t;
                return true;
            }
        }
        const curve_foot foot = support.point_perp(p);
        last = foot.param;
        return is_equal(foot.point, p, tolerance);
    });
}

bool lies_on(const curve& path, const interval& range, const surface& support, double tolerance) {
    std::optional<par_pos> guess;
    return std::ranges::all_of(path.sample(range), [&](const position& p) {
        guess = support.param(p, guess);
        return is_equal(support.evaluate(*guess), p, tolerance);
    });
}

}  // namespace VEK
