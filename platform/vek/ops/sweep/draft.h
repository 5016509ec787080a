#pragma once

#include <optional>

#include <gp_XY.hxx>

#include "platform/vek/ops/edgeChain.h"

namespace VEK::ops::sweep {

/// The offsets of a link in its plane. Positive distances lie to its right, seen from the normal's side.
struct OffsetLink {
    const ChainLink* link;
    gp_Dir normal;

    gp_Pnt point(double at, double distance) const;
    /// How much faster the offset runs than the link; negative where it has turned inside out.
    double stretch(double at, double distance) const;
    /// The least `stretch` between two places, or their difference where that is less: positive while
    /// the offset between them is a sound curve.
    double life(double from, double to, double distance) const;
};

/// Where the offsets of two links meet, each extended or trimmed along itself. X is the place on the link
/// before the corner, and Y that on the one after it.
struct OffsetCorner {
    OffsetLink before;
    OffsetLink after;
    /// They are known to meet here.
    gp_XY known{1, 0};
    double known_distance = 0;

    /// None where they no longer meet.
    std::optional<gp_XY> at(double distance) const;
};

}  // namespace VEK::ops::sweep
