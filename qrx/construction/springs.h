#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// A pitch is the advance in one revolution. A right-handed spring turns counter-clockwise about its axis.
namespace qrx {

/// Which value follows from the other two.
enum Spring_Type : std::int32_t {
    kHeightDerived = 0,
    kPitchDerived = 1,
    kRevolutionsDerived = 2,
    kFlatSpiral = 3
};

/// Completes a spring of constant pitch, which rises at half that pitch over `startAngle` before it and
/// `endAngle` after it. `totalAngle` is that of the revolutions alone. False where the pitch or that angle is
/// not positive.
bool get_spring_values(Spring_Type type, double& pitch, double& revolutions, double& height,
                       double startAngle, double endAngle, double& totalAngle, double& startHeight,
                       double& endHeight);

/// Completes the end of a section over which the pitch changes evenly. False where it would run backwards.
bool get_variable_spring_values(Spring_Type type, double startPitch, double startRevolution,
                                double startHeight, double& endPitch, double& endRevolution,
                                double& endHeight);

/// A free edge from `start`, of sections with a pitch and an angle each. After each section it may rise by a
/// transition height over a transition angle; those two lists may be empty. A flat spiral has one section,
/// whose pitch is radial.
HuxResult make_edge_spring(const GqGePoint3d& axisPoint, const GqGeVector3d& axis, const GqGePoint3d& start,
                           bool rightHanded, std::vector<double> pitches, std::vector<double> angles,
                           std::vector<double> transitionHeights, std::vector<double> transitionAngles,
                           QRxEDGE& edge, double taperAngle, Spring_Type type,
                           ObeRef<QRxPartition> partition);

/// A free edge that passes smoothly through the places that the lists give. `start` lies square to the axis
/// from `axisPoint`, and shows on which side the first place is.
HuxResult make_variable_edge_spring(const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                                    const GqGePoint3d& start, bool rightHanded, std::vector<double> diameters,
                                    std::vector<double> pitches, std::vector<double> revolutions,
                                    std::vector<double> heights, QRxEDGE& edge,
                                    ObeRef<QRxPartition> partition);

/// Sweeps `profile` along a spring's edge, turning it only about `axis`. `body` is the profile's own.
HuxResult make_coil(const QRxENTITY& profile, const QRxEDGE& path, const GqGeVector3d& axis, QRxBODY& body,
                    bool sheet);

}  // namespace qrx
