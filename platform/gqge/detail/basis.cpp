/*
 * Evaluates the B-spline functions that are non-zero at a parameter, and checks the knots and
 * weights that such functions need.
 */
#include "platform/gqge/detail/basis.h"

#include <cmath>

#include <BSplCLib.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <math_Matrix.hxx>

namespace GqGe::detail {

Basis::Basis(int degree, const GqGeKnotVector& knots, double param) {
    // The one function of degree 0 is constantly one, and its derivatives keep the zeros that
    // `values` starts with.
    if (degree == 0) {
        values[0][0] = 1.0;
        return;
    }
    const int derivatives = std::min(degree, 2);
    math_Matrix table(1, derivatives + 1, 1, degree + 1);
    BSplCLib::EvalBsplineBasis(derivatives, degree + 1, TColStd_Array1OfReal(knots[0], 1, knots.length()),
                               param, first, table);
    // The engine numbers control points from 1, `first` counts from 0.
    --first;
    for (int order = 0; order <= derivatives; ++order) {
        for (int i = 0; i <= degree; ++i) values[order][i] = table(order + 1, i + 1);
    }
}

bool definesBasis(int degree, const GqGeKnotVector& knots, int count) {
    if (degree < 0 || degree > kMaxDegree || count <= degree || knots.length() != count + degree + 1 ||
        (degree == 0 && count > 1) ||
        !std::ranges::all_of(knots, [](double k) { return std::isfinite(k); }) ||
        !std::ranges::is_sorted(knots)) {
        return false;
    }
    // A knot may occur degree + 1 times at the ends but not between them, so the loop leaves out
    // the outermost two: for degree 2, 0 0 0 1 1 1 passes, while 0 0 0 1 1 1 2 2 2 fails at i = 3.
    for (int i = 1; i < count; ++i) {
        if (knots[i] == knots[i + degree]) return false;
    }
    return degree == 0 || domainOf(degree, knots).length() > 0.0;
}

bool areWeights(const GqGeDoubleArray& weights, int count) {
    return weights.isEmpty() ||
           (weights.length() == count && std::ranges::all_of(weights, [](double w) { return w > 0.0; }));
}

GqGeInterval domainOf(int degree, const GqGeKnotVector& knots) {
    if (knots.isEmpty()) return {0.0, 0.0};
    return {knots[degree], knots[knots.length() - degree - 1]};
}

}  // namespace GqGe::detail
