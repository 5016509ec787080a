#pragma once

#include <gp_Trsf.hxx>

#include "platform/vek/ops/loft/strand.h"
#include "platform/vek/ops/sweep/pathFrames.h"

namespace VEK::ops::loft {

/// A smooth chain that passes the sections of a loft in their order: a guide, or the centre line.
struct Course {
    /// Turns `chain` so that it passes `points` in their order. Fails with `error` where it cannot, or has a
    /// kink. If `closed` it comes back to the first point.
    Course(Strand chain, const std::vector<gp_Pnt>& points, bool closed, int error);

    Strand strand;
    /// Where it passes each point; they ascend.
    std::vector<double> stations;
};

/// Frames that move along a centre line, from 0 at the first section to 1 at the last, and turn least.
class Spine {
public:
    explicit Spine(Course course);

    /// From the frame's own coordinates, in which z is the tangent, into space.
    gp_Trsf frame(double at) const;
    /// Where the sections lie.
    std::vector<double> knots() const;
    Breaks breaks() const { return differentiated(stretch().breaks()); }

private:
    Stretch stretch() const { return {&course_.strand, course_.stations.front(), course_.stations.back()}; }

    Course course_;
    std::vector<sweep::FramedLink> links_;
    /// The turn, spread over a closed line, that brings its last frame onto its first.
    double twist_ = 0;
};

}  // namespace VEK::ops::loft
