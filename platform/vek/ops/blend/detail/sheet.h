#pragma once

#include "platform/vek/ops/blend/detail/track.h"

namespace VEK::ops::blend {

/// The untrimmed blend over one stretch.
struct Sheet {
    /// Oriented as the result will have it. Its long edges lie on the supports.
    TopoDS_Face face;
    /// For a full round, the curve along which the face touches the middle support.
    TopoDS_Edge ridge;
};

/// A plane, cylinder, cone or torus where the sections slide or turn into each other, else a fitted surface.
Sheet make_sheet(const Track& track, const Track::Stretch& stretch);

/// `face`, turned so that its normal near `point` is on the side of `outward`.
TopoDS_Face facing(const TopoDS_Face& face, const gp_Pnt& point, const gp_Dir& outward);

/// Raises the tolerances of the edges and vertices of a shape that no entity holds.
void loosen(const TopoDS_Shape& shape, double tolerance);

}  // namespace VEK::ops::blend
