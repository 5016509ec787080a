#pragma once

#include <optional>

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include "platform/vek/math/outcome.h"

namespace VEK::error {
/// The surfaces at a vertex no longer meet in a point.
inline constexpr error_code kVertexUnsolvable = 97002;
inline constexpr error_code kNonManifoldEdge = 97003;
inline constexpr error_code kNonManifoldVertex = 97004;
/// The changed faces cross or fold in a way that cannot be repaired.
inline constexpr error_code kFacesCross = 97012;
/// The surfaces at an edge no longer meet.
inline constexpr error_code kEdgeUnsolvable = 97022;
/// The plane or the edges that a taper is to hold do not define one for the face.
inline constexpr error_code kTaperWithoutHinge = 97030;
/// The fixed edge climbs more steeply than a face with the taper angle can.
inline constexpr error_code kTaperEdgeTooSteep = 97035;
/// A fitted offset lies further from the exact one than the caller allows.
inline constexpr error_code kFitTooCoarse = 97044;
/// The operation needs a solid and got a sheet, or the other way round.
inline constexpr error_code kWrongKindOfBody = 108001;
inline constexpr error_code kThicknessTooSmall = 120002;
inline constexpr error_code kWallWithoutPartner = 120003;
}  // namespace VEK::error

namespace VEK::ops::local {

/// Where a local operation failed.
struct Culprit : error_info {
    /// A face, edge or vertex of the input.
    TopoDS_Shape shape;
    /// For a surface that folds: where it does so first, and at what offset.
    std::optional<gp_Pnt> position;
    double distance = 0;
};

[[noreturn]] void fail_at(error_code number, const TopoDS_Shape& shape,
                          const std::optional<gp_Pnt>& position = {}, double distance = 0);

}  // namespace VEK::ops::local
