/*
 * Checks curves that are given by formulas: their values, their lengths and the faults reported
 * for unusable input. Make hands a list of formulas to MakeEquationCurve and leaves the result in
 * curve, which the tests then measure or expect to be null. After a failure OnlyDiagnosis fetches
 * the one diagnosis of the result, whose places say which formula and which derivative went wrong,
 * and over what stretch of t.
 */
#include "platform/gqge/extension/external.h"
#include "platform/vek/geometry/equation.h"
#include "qrx/construction/equationCurve.h"
#include "qrx/diagnostics/equationCurveDiagnosis.h"
#include "tests/support/model/modelTest.h"

namespace {

using Curves = QRxEquationCurve;
using Diagnosis = QRxDiagEquationCurveFailed;
using E = VEK::equation;

constexpr double kPi = std::numbers::pi;
const E t = E::var();

E Power(const E& base, double exponent) { return E::pow(base, E(exponent)); }
E Minus(const E& a, double b) { return E::subtract(a, E(b)); }

class EquationCurves : public test::ModelTest {
protected:
    /// One formula makes an explicit curve, and two a planar one.
    HuxResult Make(Curves::CoordinateSystem system, const std::vector<E>& formulas, double start,
                   double end) {
        // There is room for three formulas at most. Handles without a formula stay as constructed,
        // so a short list reaches the call as missing formulas; an empty one goes in as planar and
        // parametric.
        QRxequation handles[3];
        for (std::size_t i = 0; i < formulas.size(); ++i) handles[i] = QRxequation(&formulas[i]);
        return Curves::MakeEquationCurve(formulas.size() == 3 ? Curves::kSpatial : Curves::kPlanar,
                                         formulas.size() == 1 ? Curves::kExplicit : Curves::kParametric,
                                         system, handles[0], handles[1], handles[2], start, end, nullptr,
                                         curve, true);
    }

    static const Diagnosis& OnlyDiagnosis(const HuxResult& result) {
        EXPECT_EQ(HuxDiagnosis::Of(result).size(), 1);
        // The cast throws std::bad_cast if the diagnosis is of another kind, which fails the test.
        return dynamic_cast<const Diagnosis&>(*HuxDiagnosis::Of(result).at(0));
    }

    std::unique_ptr<GqGeExternalCurve3d> curve;
};

TEST_F(EquationCurves, EveryFunctionHasItsValueAndDerivatives) {
    const std::pair<HuxResult (*)(const QRxequation&, QRxequation&), double (*)(double)> kFunctions[] = {
        {Curves::MakeSinFn, std::sin},     {Curves::MakeCosFn, std::cos},
        {Curves::MakeTanFn, std::tan},     {Curves::MakeAsinFn, std::asin},
        {Curves::MakeAcosFn, std::acos},   {Curves::MakeAtanFn, std::atan},
        {Curves::MakeSinhFn, std::sinh},   {Curves::MakeCoshFn, std::cosh},
        {Curves::MakeTanhFn, std::tanh},   {Curves::MakeAsinhFn, std::asinh},
        {Curves::MakeAcoshFn, std::acosh}, {Curves::MakeAtanhFn, std::atanh},
        {Curves::MakeExpFn, std::exp},     {Curves::MakeLnFn, std::log},
        {Curves::MakeLogFn, std::log10},   {Curves::MakeSqrtFn, std::sqrt},
    };
    constexpr double kStep = 1e-4;
    // The argument is a function of t and not t itself, so both derivatives need the chain rule.
    // At 0.7 it is about 0.458, inside the domains of asin, acos, atanh and the logarithms; acosh
    // needs at least 1, and t = 2 gives it 4 / 3.
    const E inner = E::divide(E::pow(t, t), E::add(t, E(1)));
    for (const auto& [make, function] : kFunctions) {
        const auto exact = [&](double x) { return function(std::pow(x, x) / (x + 1)); };
        const double x = make == Curves::MakeAcoshFn ? 2 : 0.7;
        QRxequation formula(&inner);
        // Input and output are the same object, so a maker has to read the one before it
        // overwrites the other.
        make(formula, formula);
        E::jet values{};
        ASSERT_EQ(formula.Get()->evaluate(x, values), E::status::kOk);
        EXPECT_NEAR(values[0], exact(x), 1e-14);
        // Central differences err by about the square of the step, and the second one also divides
        // rounding by 1e-8, hence limits far looser than that on the value.
        EXPECT_NEAR(values[1], (exact(x + kStep) - exact(x - kStep)) / (2 * kStep), 1e-6);
        EXPECT_NEAR(values[2], (exact(x + kStep) - 2 * exact(x) + exact(x - kStep)) / (kStep * kStep), 1e-5);
    }
}

TEST_F(EquationCurves, CurvesHaveTheirLengthAndParameter) {
    const struct {
        Curves::CoordinateSystem system;
        std::vector<E> formulas;
        double end, length;
        GqGePoint3d at_one;
    } kCases[] = {
        {Curves::kCartesian, {Power(t, 2)}, 1, std::sqrt(5) / 2 + std::asinh(2) / 4, {1, 1, 0}},
        {Curves::kPolar, {E(1)}, 2 * kPi, 2 * kPi, {std::cos(1), std::sin(1), 0}},
        {Curves::kPolar,
         {E::exp(t), t},
         3,
         std::sqrt(2) * (std::exp(3) - 1),
         {std::exp(1) * std::cos(1), std::exp(1) * std::sin(1), 0}},
        {Curves::kCylindrical,
         {E(5), t, t},
         4 * kPi,
         4 * kPi * std::sqrt(26),
         {5 * std::cos(1), 5 * std::sin(1), 1}},
        {Curves::kSpherical, {E(2), E(kPi / 6), t}, 3, 3, {std::cos(1), std::sin(1), std::sqrt(3)}},
    };
    // The polar spiral has speed sqrt(2) * e^t, and the helix of radius 5 that rises 1 per radian
    // has speed sqrt(26). In the spherical case the second formula is the angle from z, so 2 and
    // pi / 6 give a circle of radius 1 at height sqrt(3).
    for (const auto& [system, formulas, end, length, at_one] : kCases) {
        ASSERT_OK(Make(system, formulas, 0, end));
        EXPECT_NEAR(curve->length(0, end), length, 1e-6 * length);
        // The curve's parameter must be t itself, not arc length or a rescaled range.
        EXPECT_NEAR(curve->evalPoint(1).distanceTo(at_one), 0, 1e-6);
    }
}

TEST_F(EquationCurves, FaultOfAFormulaIsFoundAndLocated) {
    // The derivative is the lowest order that fails. sqrt((t - 0.123)^2) is |t - 0.123|, which has
    // a value throughout but a jump in its slope. (t + 1)^1.5 has a slope, but its second
    // derivative grows without bound at the start of the range. The empty formula fails over the
    // whole range.
    const struct {
        E formula;
        std::uint32_t code;
        int derivative;
        double lower, upper;
    } kCases[] = {
        {E::divide(E(1), Minus(t, 0.123)), 0xE0120227, 0, 0.123, 0.123},
        {E::sqrt(Minus(Power(t, 2), 0.25)), 0xE0120228, 0, -0.5, 0.5},
        {E::ln(t), 0xE0120229, 0, -1, 0},
        {E::tan(t), 0xE012022E, 0, kPi / 2, kPi / 2},
        {E::sqrt(Power(Minus(t, 0.123), 2)), 0xE0120230, 1, 0.123, 0.123},
        {Power(Minus(t, -1), 1.5), 0xE0120230, 2, -1, -1},
        {E::sin(E()), 0xE0120226, 0, -1, 2},
    };
    for (const auto& [formula, code, derivative, lower, upper] : kCases) {
        const HuxResult result = Make(Curves::kCartesian, {formula}, -1, 2);
        EXPECT_TRUE(test::FailedWith(result, code) && !curve);
        // Formulas are counted from 1, but orders of derivative from 0, where 0 is the value
        // itself.
        const auto& [in_formula, in_order] = OnlyDiagnosis(result).GetPlaces();
        EXPECT_EQ(in_formula.index, 1);
        EXPECT_EQ(in_order.index, derivative);
        EXPECT_NEAR(in_formula.lower, lower, 1e-7);
        EXPECT_NEAR(in_formula.upper, upper, 1e-7);
    }
}

TEST_F(EquationCurves, CheckFindsCrossingsAndCusps) {
    // Both formulas are 0 at t = -1 and at t = 1, so the curve passes through the origin twice,
    // and the two places give those parameters.
    const HuxResult crossing =
        Make(Curves::kCartesian, {Minus(Power(t, 2), 1), E::subtract(Power(t, 3), t)}, -1.5, 1.5);
    EXPECT_TRUE(test::FailedWith(crossing, 0xE0120237, 391) && !curve);
    const Diagnosis& diagnosis = OnlyDiagnosis(crossing);
    EXPECT_TRUE(diagnosis.GetErrorType() == Diagnosis::kSelfIntersecting && diagnosis.GetCurve());
    EXPECT_NEAR(diagnosis.GetPlaces()[0].lower, -1, 1e-6);
    EXPECT_NEAR(diagnosis.GetPlaces()[1].lower, 1, 1e-6);

    // Both first derivatives vanish at t = 0, where (t^2, t^3) has its cusp.
    EXPECT_TRUE(
        test::FailedWith(Make(Curves::kCartesian, {Power(t, 2), Power(t, 3)}, -1, 1.3), 0xE0120239, 356));
}

TEST_F(EquationCurves, UnusableInputIsRefused) {
    EXPECT_TRUE(test::FailedWith(Make(Curves::kCartesian, {}, 0, 1), 0xE0120226, 813));
    EXPECT_TRUE(test::FailedWith(Make(Curves::kSpherical, {t}, 0, 1), 0xE0120226, 692));
    EXPECT_TRUE(test::FailedWith(Make(Curves::kPolar, {t, t, t}, 0, 1), 0xE0120226, 730));
    // An empty range holds no curve, and neither do two constants, which stay at the point (1, 2).
    EXPECT_TRUE(Make(Curves::kCartesian, {t}, 1, 1).IsError());
    EXPECT_TRUE(Make(Curves::kCartesian, {E(1), E(2)}, 0, 1).IsError());
}

}  // namespace
