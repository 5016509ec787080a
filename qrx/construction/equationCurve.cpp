/*
 * Builds formulas in one variable, rewrites curves given in other coordinate systems as Cartesian
 * ones, and makes a curve from three such formulas over a range. The makers wrap kernel
 * expressions in handles; a table of forms then tells which handles must be filled and how they
 * become x, y and z. Making the curve, and checking it if asked, can yield several detailed
 * faults. Each is turned into an error and posted as a diagnosis, and the last one becomes the
 * result.
 */
#include "qrx/construction/equationCurve.h"

#include "platform/gqge/extension/external.h"
#include "platform/hux/text.h"
#include "platform/obe/metaType.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/equationCurve.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/diagnostics/equationCurveDiagnosis.h"
#include "qrx/session/results.h"

namespace {

using VEK::equation;
using Diagnosis = QRxDiagEquationCurveFailed;
using Formulas = std::array<equation, 3>;

constexpr char kSource[] = "QRxEquationCurve";
constexpr std::uint32_t kBadFormulas = 0xE0120226;

/// By the kernel's status, from 1.
constexpr HuxError kStatusErrors[] = {
    {kSource, 0xE0120227, 287}, {kSource, 0xE0120228, 290}, {kSource, 0xE0120229, 293},
    {kSource, 0xE012022A, 296}, {kSource, 0xE012022B, 299}, {kSource, 0xE012022C, 302},
    {kSource, 0xE012022D, 305}, {kSource, 0xE012022E, 308}, {kSource, 0xE012022F, 311},
    {kSource, 0xE0120230, 314}, {kSource, 0xE0120231, 317},
};
// For a status past the end of the table, from 12 on.
constexpr HuxError kOtherStatus{kSource, kBadFormulas, 320};

// The errors of this type carry parameter values as text: two for an irregular range, one for an
// irregular or touched point, two for a crossing and four for an overlap.
constexpr HuxErrorN kIrregularOverRange{kSource, 0xE012023A, 353};
constexpr HuxErrorN kIrregularAtPoint{kSource, 0xE0120239, 356};
constexpr HuxErrorN kTouchesItselfAtPoint{kSource, 0xE0120236, 375};
constexpr HuxErrorN kCrossesItself{kSource, 0xE0120237, 391};
constexpr HuxErrorN kOverlapsItself{kSource, 0xE0120238, 410};
constexpr HuxError kOtherCheckFault{kSource, 0xE0120235, 431};
constexpr HuxError kUnknownCheckFault{kSource, 0xE0120235, 434};
/// The highest code that is set aside for the checker's faults.
constexpr int kLastCheckCode = 16;

/// For explicit, other planar, and spatial curves.
constexpr HuxError kNoSuchSystem[] = {
    {kSource, kBadFormulas, 692}, {kSource, kBadFormulas, 708}, {kSource, kBadFormulas, 730}};

/// Stands in a diagnosis for a range that is not known.
constexpr VEK::interval kNoRange{1e6, 1e6};

Formulas FromCylindrical(const equation& radius, const equation& angle,
                         const equation& height = equation(0.0)) {
    // The radius and angle give x and y, and the height passes through as z. A radius of 2 at
    // angle 0 gives (2, 0, height). Planar polar curves leave the height at its default of zero.
    return {equation::multiply(radius, equation::cos(angle)),
            equation::multiply(radius, equation::sin(angle)), height};
}

Formulas FromSpherical(const Formulas& given) {
    // Two cylindrical steps. The first splits the distance by the angle from the z axis: its
    // cosine part is the height, its sine part the radius. The second turns that radius about the
    // axis. A distance of 2, a quarter turn from the axis and a third angle of 0 give height 0 and
    // radius 2, so (2, 0, 0).
    const auto [height, radius, unused] = FromCylindrical(given[0], given[1]);
    return FromCylindrical(radius, given[2], height);
}

/// One way of giving a curve. The number of its formulas tells explicit, planar and spatial curves apart.
struct Form {
    // How many of the three handles, counted from the first, the caller must fill. The conversion
    // still receives three formulas and ignores the rest.
    std::size_t formulas;
    QRxEquationCurve::CoordinateSystem system;
    HuxError missing_formula;
    Formulas (*to_cartesian)(const Formulas& given);
};

// The number of formulas and the system together are the key and must stay unique, as the first
// match is taken. A pair that is not listed is refused.
constexpr Form kForms[] = {
    {1,
     QRxEquationCurve::kCartesian,
     {kSource, kBadFormulas, 748},
     [](const Formulas& given) {
         // In the explicit forms the variable itself is one of the coordinates: x here, so that a
         // formula f gives (t, f(t), 0), and the angle in the polar form below.
         return Formulas{equation::var(), given[0], equation(0.0)};
     }},
    {1,
     QRxEquationCurve::kPolar,
     {kSource, kBadFormulas, 775},
     [](const Formulas& given) { return FromCylindrical(given[0], equation::var()); }},
    {2,
     QRxEquationCurve::kCartesian,
     {kSource, kBadFormulas, 813},
     [](const Formulas& given) {
         return Formulas{given[0], given[1], equation(0.0)};
     }},
    {2,
     QRxEquationCurve::kPolar,
     {kSource, kBadFormulas, 836},
     [](const Formulas& given) { return FromCylindrical(given[0], given[1]); }},
    {3,
     QRxEquationCurve::kCartesian,
     {kSource, kBadFormulas, 875},
     [](const Formulas& given) { return given; }},
    {3,
     QRxEquationCurve::kCylindrical,
     {kSource, kBadFormulas, 895},
     [](const Formulas& given) { return FromCylindrical(given[0], given[1], given[2]); }},
    {3, QRxEquationCurve::kSpherical, {kSource, kBadFormulas, 931}, FromSpherical},
};

// A null handle gives a default formula, so the makers can be called without a null check.
equation FormulaOf(const QRxequation& handle) { return handle.IsNULL() ? equation() : *handle.Get(); }

HuxResult Give(const equation& formula, QRxequation& result) {
    // Giving a formula reports success whatever the formula is, so a bad one comes to light when
    // it is evaluated or made into a curve. The new formula is complete before the handle is
    // replaced, so the result may be the same handle as an operand.
    result = QRxequation(&formula);
    return {};
}

HuxResult ResultOf(equation::status status) {
    // Status 1 is the first entry of the table, at index 0, and status 11 the last. A negative
    // status would turn into a huge number here and so get the general error.
    const auto number = static_cast<std::size_t>(status);
    if (number == 0) return {};
    return number <= std::size(kStatusErrors) ? kStatusErrors[number - 1] : kOtherStatus;
}

HuxResult ResultOf(const KAPI_CHECK_CURVE_RICH_ERROR& error) {
    const auto with = [](const HuxErrorN& failure, auto... parameters) {
        return HuxResult(failure, Hux::FormatString8("%f", parameters)...);
    };
    const auto& [code, first, second] = error;
    if (code == KAPI_CHECK_CURVE_RICH_ERROR::kIrregular) {
        // A range no longer than `resabs` is reported as a single point, by its lower end.
        return first.length() > VEK::resabs ? with(kIrregularOverRange, first.low(), first.high())
                                            : with(kIrregularAtPoint, first.low());
    }
    if (code != KAPI_CHECK_CURVE_RICH_ERROR::kSelfIntersects)
        return static_cast<int>(code) <= kLastCheckCode ? kOtherCheckFault : kUnknownCheckFault;
    // One range with a real length is enough for an overlap: 1 to 3 against 5 to 7 is reported
    // with all four values. Past this line both ranges are points. Equal ones mean that the curve
    // touches itself there; 1 and 3 mean that it crosses itself at those two parameters.
    if (std::max(first.length(), second.length()) >= VEK::resabs)
        return with(kOverlapsItself, first.low(), first.high(), second.low(), second.high());
    return first == second ? with(kTouchesItselfAtPoint, first.low())
                           : with(kCrossesItself, first.low(), second.low());
}

/// `curve` may be null.
void Diagnose(const HuxResult& result, const VEK::curve* curve, Diagnosis::ErrorType type,
              const Diagnosis::Place& first, const Diagnosis::Place& second) {
    ObeSegment* segment = Obe::TransientSegment(Obe::eUntransacted);
    auto* diagnosis = new (ObeMeta<Diagnosis>::Get(), segment)
        Diagnosis(curve ? qrx::make_curve3d_from_curve(curve, segment).release() : nullptr, type, first.index,
                  second.index, first.lower, first.upper, second.lower, second.upper);
    // Attached before posting, so that the diagnosis is already tied to its result when it goes
    // out.
    diagnosis->AttachDiagnosisToResult(result);
    diagnosis->PostDiagnosis();
}

Diagnosis::Place PlaceOf(std::int32_t index, const VEK::interval& range) {
    return {index, range.low(), range.high()};
}

HuxResult MakeKernelCurve(const Formulas& formulas, const VEK::interval& range,
                          std::unique_ptr<VEK::curve>& curve) {
    std::vector<KAPI_MAKE_CURVE::EQUATION_CURVE_RICH_ERROR> errors;
    const outcome made =
        KAPI_MAKE_CURVE::equation_curve(formulas[0], formulas[1], formulas[2], range, curve, errors);
    // Without detailed faults the kernel's outcome decides, so a failure that comes with no
    // details is still reported. With them the outcome is dropped in favour of the last fault.
    if (errors.empty()) return qrx::result_from_outcome(made);
    HuxResult result;
    for (const auto& [index, fault] : errors) {
        result = ResultOf(fault.failure);
        // There is no curve to show, as it could not be made. The second place carries just the
        // derivative's number, so its range is filled with the mark for an unknown one.
        Diagnose(result, nullptr, Diagnosis::kIrregular, PlaceOf(index, fault.range),
                 PlaceOf(fault.deriv, kNoRange));
    }
    return result;
}

HuxResult CheckKernelCurve(const VEK::curve& curve) {
    KAPI_CHECK_CURVE checker(&curve);
    // The checker's own outcome stands unless detailed faults follow, each of which replaces it.
    HuxResult result = qrx::result_from_outcome(checker.compute());
    for (const KAPI_CHECK_CURVE_RICH_ERROR& error : checker.rich_errors()) {
        result = ResultOf(error);
        // The second range has a meaning for self-intersections alone; for other faults it must
        // not be passed on.
        const bool has_second = error.code == KAPI_CHECK_CURVE_RICH_ERROR::kSelfIntersects;
        Diagnose(result, &curve, Diagnosis::kSelfIntersecting, PlaceOf(Diagnosis::kNoIndex, error.first),
                 PlaceOf(Diagnosis::kNoIndex, has_second ? error.second : kNoRange));
    }
    return result;
}

}  // namespace

HuxResult QRxEquationCurve::MakeConstant(double value, QRxequation& result) {
    return Give(equation(value), result);
}

HuxResult QRxEquationCurve::MakeEquationVar(QRxequation& result) { return Give(equation::var(), result); }

HuxResult QRxEquationCurve::MakeLogFn(const QRxequation& a, QRxequation& result) {
    // This is the logarithm to base 10, so 1000 gives 3. `MakeLnFn` is the natural one.
    return Give(equation::log(FormulaOf(a), 10.0), result);
}

// The second argument names the member of `equation` that does the work. The order of the operands
// is passed on as it is, which matters for subtraction, division and powers.
#define QRX_BINARY_MAKER(Maker, operation)                                                               \
    HuxResult QRxEquationCurve::Maker(const QRxequation& a, const QRxequation& b, QRxequation& result) { \
        return Give(equation::operation(FormulaOf(a), FormulaOf(b)), result);                            \
    }

#define QRX_UNARY_MAKER(Maker, operation)                                          \
    HuxResult QRxEquationCurve::Maker(const QRxequation& a, QRxequation& result) { \
        return Give(equation::operation(FormulaOf(a)), result);                    \
    }

QRX_BINARY_MAKER(MakePlusFn, add)
QRX_BINARY_MAKER(MakeBinaryMinusFn, subtract)
QRX_BINARY_MAKER(MakeMultFn, multiply)
QRX_BINARY_MAKER(MakeDivFn, divide)
QRX_BINARY_MAKER(MakePowFn, pow)
QRX_UNARY_MAKER(MakeUnaryMinusFn, negate)
QRX_UNARY_MAKER(MakeSinFn, sin)
QRX_UNARY_MAKER(MakeCosFn, cos)
QRX_UNARY_MAKER(MakeTanFn, tan)
QRX_UNARY_MAKER(MakeAsinFn, asin)
QRX_UNARY_MAKER(MakeAcosFn, acos)
QRX_UNARY_MAKER(MakeAtanFn, atan)
QRX_UNARY_MAKER(MakeSinhFn, sinh)
QRX_UNARY_MAKER(MakeCoshFn, cosh)
QRX_UNARY_MAKER(MakeTanhFn, tanh)
QRX_UNARY_MAKER(MakeAsinhFn, asinh)
QRX_UNARY_MAKER(MakeAcoshFn, acosh)
QRX_UNARY_MAKER(MakeAtanhFn, atanh)
QRX_UNARY_MAKER(MakeExpFn, exp)
QRX_UNARY_MAKER(MakeLnFn, ln)
QRX_UNARY_MAKER(MakeSqrtFn, sqrt)

HuxResult QRxEquationCurve::EvaluateFn(double t, const QRxequation& formula, double& value) {
    // The kernel's status goes through the same table as the statuses met while making a curve.
    return ResultOf(FormulaOf(formula).evaluate(t, value));
}

HuxResult QRxEquationCurve::MakeCoordinateEquations(CurveDimension dimension, EquationType type,
                                                    CoordinateSystem system, QRxequation& x, QRxequation& y,
                                                    QRxequation& z) {
    // The type counts for planar curves alone: one formula if explicit, otherwise two. Any other
    // dimension needs three.
    const std::size_t formulas = dimension != kPlanar ? 3 : type == kExplicit ? 1 : 2;
    const auto* form = std::ranges::find_if(kForms, [&](const Form& candidate) {
        return candidate.formulas == formulas && candidate.system == system;
    });
    // Refused before any handle is touched. A planar parametric curve in spherical coordinates,
    // for example, needs two formulas and gets the second entry.
    if (form == std::end(kForms)) return kNoSuchSystem[formulas - 1];

    const std::array handles{&x, &y, &z};
    // The handles past the required ones may be null, as they are filled below.
    if (std::ranges::any_of(std::span(handles).first(formulas), &QRxequation::IsNULL))
        return form->missing_formula;
    // The handles are both input and output, so all three formulas are worked out before the first
    // is overwritten. A constant radius of 2 in the explicit polar form turns x, y and z into 2
    // cos t, 2 sin t and 0. Calling this again on the same handles would convert them a second
    // time.
    const Formulas cartesian = form->to_cartesian({FormulaOf(x), FormulaOf(y), FormulaOf(z)});
    for (std::size_t axis = 0; axis < handles.size(); ++axis) Give(cartesian[axis], *handles[axis]);
    return {};
}

HuxResult QRxEquationCurve::MakeEquationCurve(const QRxequation& x, const QRxequation& y,
                                              const QRxequation& z, double start, double end,
                                              ObeSegment* segment,
                                              std::unique_ptr<GqGeExternalCurve3d>& curve, bool check) {
    // Cleared first, so that the caller is left with null after a failure.
    curve.reset();
    std::unique_ptr<VEK::curve> made;
    // The formulas are taken as Cartesian here, so those in another system must have been
    // converted.
    HUX_RETURN_UNLESS_OK(MakeKernelCurve({FormulaOf(x), FormulaOf(y), FormulaOf(z)}, {start, end}, made));
    // A curve that fails the check is not handed out, even though the kernel could make it.
    if (check) HUX_RETURN_UNLESS_OK(CheckKernelCurve(*made));
    curve = qrx::make_external_curve3d_from_curve(made.get(), segment);
    return {};
}

HuxResult QRxEquationCurve::MakeEquationCurve(CurveDimension dimension, EquationType type,
                                              CoordinateSystem system, QRxequation& x, QRxequation& y,
                                              QRxequation& z, double start, double end, ObeSegment* segment,
                                              std::unique_ptr<GqGeExternalCurve3d>& curve, bool check) {
    // Needed here as well, since the conversion can fail before the other overload is reached.
    curve.reset();
    // The caller's handles hold the Cartesian formulas from here on, even if making the curve then
    // fails.
    HUX_RETURN_UNLESS_OK(MakeCoordinateEquations(dimension, type, system, x, y, z));
    return MakeEquationCurve(x, y, z, start, end, segment, curve, check);
}
