#pragma once

#include <optional>
#include <vector>

#include <Geom_Curve.hxx>

#include "platform/vek/ops/local/detail/surfaceField.h"

namespace VEK::ops::local {

/// A stretch of a curve. A null curve is a stretch without length.
struct CurveSpan {
    Handle(Geom_Curve) curve;
    double first = 0, last = 0;
    /// How far the curve strays from its surfaces.
    double gap = 0;
};

struct TraceRequest {
    /// The surfaces that the curve lies on.
    Fields fields;
    gp_Pnt start, end;
    /// Points near the course of the curve, evenly spread from near its start to near its end. They choose
    /// the branch, and the way round a closed one.
    std::vector<gp_Pnt> guide;
    /// A curve to keep, if it holds the whole result.
    Handle(Geom_Curve) known;
    double tolerance;
};

/// The curve in which the surfaces meet, from `start` to `end`: a line, circle or ellipse where it can be.
/// Where the ends have passed each other it runs against the guide. None where the surfaces do not meet.
std::optional<CurveSpan> trace(const TraceRequest& request);

}  // namespace VEK::ops::local
