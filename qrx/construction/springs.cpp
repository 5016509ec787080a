/*
 * Works out the measures of springs, makes their path edges and sweeps a profile along such a
 * path. The two value functions solve for whichever measure the type names as derived, from the
 * others. The edge makers check their lists before passing raw arrays to the kernel, and build in
 * the partition that they are given. make_coil takes a finished path edge and gives back the swept
 * body.
 */
#include "qrx/construction/springs.h"

#include <cmath>
#include <numbers>

#include "platform/vek/api/construct.h"
#include "platform/vek/api/spirals.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

constexpr HuxError kBadSections{"Spring", 0xE0120155, 48};
constexpr HuxError kStartOffPlane{"Spring", 0xE0120155, 132};
constexpr HuxError kUnevenPlaces{"Spring", 0xE0120155, 140};

constexpr double kTurn = 2 * std::numbers::pi;

// Written as a negation so that negative values and NaN count as small too.
bool is_small(double value) { return !(value > VEK::get_resabs()); }

double transition_height(double angle, double pitch) { return angle / kTurn * (pitch * 0.5); }

}  // namespace

bool get_spring_values(Spring_Type type, double& pitch, double& revolutions, double& height,
                       double startAngle, double endAngle, double& totalAngle, double& startHeight,
                       double& endHeight) {
    totalAngle = startHeight = endHeight = 0;
    if (type == kPitchDerived) {
        // Solves the height formula of the last branch for the pitch, with both sides multiplied
        // by 4 pi. Height 50, 4.5 revolutions and two transitions of pi give 50 * 4 pi / (18 pi +
        // 2 pi) = 10; the way back is 2.5 + 45 + 2.5 = 50.
        if (!is_small(revolutions))
            pitch = height * 2 * kTurn / (revolutions * 2 * kTurn + startAngle + endAngle);
    } else if (type == kRevolutionsDerived) {
        // The pitch is a divisor below. The three outputs are already 0 here.
        if (is_small(pitch)) return false;
        revolutions = std::abs(height / pitch - startAngle / (2 * kTurn) - endAngle / (2 * kTurn));
    } else if (type != kFlatSpiral) {
        height =
            transition_height(startAngle, pitch) + pitch * revolutions + transition_height(endAngle, pitch);
    }
    // Counts only the turns at full pitch, without the transition angles. It is written even if
    // the next check returns false.
    totalAngle = revolutions * kTurn;
    if (is_small(pitch) || is_small(totalAngle)) return false;
    if (!is_small(startAngle)) startHeight = transition_height(startAngle, pitch);
    if (!is_small(endAngle)) endHeight = transition_height(endAngle, pitch);
    return true;
}

bool get_variable_spring_values(Spring_Type type, double startPitch, double startRevolution,
                                double startHeight, double& endPitch, double& endRevolution,
                                double& endHeight) {
    // The pitch is taken to change evenly, so the rise is the mean pitch times the turns. Pitches
    // 4 and 6 over 3 turns rise 10 * 3 * 0.5 = 15; solved the other way, 2 * 15 / 3 - 4 gives back
    // the end pitch 6.
    const double turns = endRevolution - startRevolution;
    const double pitches = startPitch + endPitch;
    const double rise = endHeight - startHeight;
    if (type == kFlatSpiral) return false;
    if (type == kPitchDerived) {
        // With a divisor that is too small, the caller's value stays as it was and goes to the
        // final check.
        if (!is_small(turns)) endPitch = 2 * rise / turns - startPitch;
    } else if (type == kRevolutionsDerived) {
        if (!is_small(pitches)) endRevolution = 2 * rise / pitches + startRevolution;
    } else {
        endHeight = pitches * turns * 0.5 + startHeight;
    }
    // Revolutions and height may not fall below their start values, nor below 0. The end pitch may
    // be smaller than the start pitch, but not negative.
    return endPitch >= 0 && endRevolution >= std::max(0.0, startRevolution) &&
           endHeight >= std::max(0.0, startHeight);
}

HuxResult make_edge_spring(const GqGePoint3d& axisPoint, const GqGeVector3d& axis, const GqGePoint3d& start,
                           bool rightHanded, std::vector<double> pitches, std::vector<double> angles,
                           std::vector<double> transitionHeights, std::vector<double> transitionAngles,
                           QRxEDGE& edge, double taperAngle, Spring_Type type,
                           ObeRef<QRxPartition> partition) {
    edge = {};
    const bool transitions = !transitionHeights.empty();
    // The kernel gets bare pointers and the number of pitches as the count, so a shorter list
    // would be read past its end. Longer lists are allowed; their surplus is ignored.
    if (pitches.empty() || angles.size() < pitches.size()) return kBadSections;
    if (transitions &&
        (transitionHeights.size() < pitches.size() || transitionAngles.size() < transitionHeights.size())) {
        return kBadSections;
    }
    const QRxSetActivePartition scope(partition);
    EDGE* made = nullptr;
    // A flat spiral uses just the first pitch and angle; taper and transitions have no effect on
    // it.
    const outcome result =
        type == kFlatSpiral
            ? KAPI_LEGACY::make_spiral_edge(to_kernel(axisPoint), to_kernel(axis), to_kernel(start),
                                            pitches[0], angles[0], made, rightHanded)
            : KAPI_LEGACY::make_sectioned_spiral_edge(
                  to_kernel(axisPoint), to_kernel(axis), to_kernel(start), taperAngle, rightHanded,
                  static_cast<int>(pitches.size()), pitches.data(), angles.data(),
                  transitions ? transitionHeights.data() : nullptr,
                  transitions ? transitionAngles.data() : nullptr, made);
    edge = xqrx::MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult make_variable_edge_spring(const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                                    const GqGePoint3d& start, bool rightHanded, std::vector<double> diameters,
                                    std::vector<double> pitches, std::vector<double> revolutions,
                                    std::vector<double> heights, QRxEDGE& edge,
                                    ObeRef<QRxPartition> partition) {
    edge = {};
    // The offset from the axis point is used below as the direction in which the helix starts, so
    // it must be square to the axis.
    if (!(start - axisPoint).isPerpendicularTo(axis)) return kStartOffPlane;
    const std::size_t count = diameters.size();
    if (count == 0 || pitches.size() != count || revolutions.size() != count || heights.size() != count)
        return kUnevenPlaces;

    const QRxSetActivePartition scope(partition);
    std::vector<KAPI_MAKE_CURVE::var_helix_pos> places;
    for (std::size_t i = 0; i < count; ++i) {
        KAPI_MAKE_CURVE::var_helix_pos& place = places.emplace_back(revolutions[i]);
        place.pitch = pitches[i];
        // The radii come from the diameters alone; the distance of `start` from the axis is not
        // used.
        place.radius = diameters[i] * 0.5;
        place.height = heights[i];
    }
    std::unique_ptr<VEK::curve> helix;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_MAKE_CURVE::variable_helix(
        to_kernel(axisPoint), to_kernel_unit(axis), to_kernel_unit(start - axisPoint),
        static_cast<int>(count), places.data(), rightHanded, helix)));
    EDGE* made = nullptr;
    const outcome result =
        KAPI_CONSTRUCT::edge_from_curve(helix.get(), made, {}, VEK::illegal_geometry::kAccept);
    edge = xqrx::MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult make_coil(const QRxENTITY& profile, const QRxEDGE& path, const GqGeVector3d& axis, QRxBODY& body,
                    bool sheet) {
    const ENTITY* spring = xqrx::GetPointer(QRxENTITY(path));
    SweepOptions options = sweep_options(sheet);
    // The axis goes to the sweep together with the path as its rail. If the option cannot be set,
    // the sweep is still tried, and only its own result is reported.
    options.set_spring_rail(spring, to_kernel(axis)).ignore();
    options.set_cut_end_off(false);
    BODY* swept = nullptr;
    const HuxResult result = qrx::perpendicular_sweep(xqrx::GetPointer(profile), spring, options, swept);
    body = xqrx::MakeCurrency(swept);
    return result;
}

}  // namespace qrx
