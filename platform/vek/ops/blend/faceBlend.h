#pragma once

#include <vector>

#include <gp_Pnt.hxx>

#include "platform/vek/ops/blend/edgeBlend.h"

namespace VEK::ops {

/// The faces that a ball touches with one of its sides. Where they meet at corners, the blend is mitred.
struct BallSupport {
    std::vector<TopoDS_Face> faces;
    /// A point of the faces. Where the ball can roll in several places, it rolls in the one near these.
    gp_Pnt hint;
};

struct FaceBlendOptions : BlendOptions {
    /// The ball rolls on from the given faces to those that are tangent to them.
    bool roll_on_tangent_faces = true;
    /// Where the ball fits both inside and outside the material, it rolls outside.
    bool prefer_outside = false;
};

/// Rolls a ball between two sets of faces of a solid, which need not meet. What lies between them is
/// consumed.
/// Fails with `error::kBadArgument`, `error::kBadBlendSize`, `error::kBlendNotAttached` or
/// `error::kNoRollingBall`.
BlendResult blend_faces(const TopoDS_Shape& shape, const BallSupport& first, const BallSupport& second,
                        double radius, const FaceBlendOptions& options = {});

/// The trace of the ball that touches three supports. The two that face away from each other most are its
/// sides, and it replaces the third.
/// Fails with `error::kBadArgument`, `error::kBlendNotAttached` or `error::kNoRollingBall`.
BlendResult full_round(const TopoDS_Shape& shape, const BallSupport& first, const BallSupport& second,
                       const BallSupport& third, const FaceBlendOptions& options = {});

}  // namespace VEK::ops
