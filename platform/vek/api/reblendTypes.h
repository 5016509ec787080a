#pragma once

#include "platform/vek/model/fwd.h"

// What the operations that rebuild blends share. `KAPI_REBLEND` has both as its members.
namespace VEK {

/// Geometry does not tell a chamfer from any other face: whoever made it can. Each answers false for a face
/// that it knows no such thing of.
class FR_CHAMFER_DETECTOR {
public:
    enum chamfer_kind : int {
        kUnknown = 0,
        kOneDistance = 1,
        kDistanceAndAngle = 2,
        kTwoDistances = 3,
        kFixedWidth = 4,
        kCorner = 5
    };

    virtual ~FR_CHAMFER_DETECTOR() = default;
    virtual bool get_chamfer_kind(FACE* face, int& kind) = 0;
    virtual bool get_chamfer_distance(FACE* face, double& distance) = 0;
    virtual bool get_fixed_width_chamfer_params(FACE* /*face*/, double& /*width*/) { return false; }
    virtual bool get_two_distance_chamfer_params(FACE* /*face*/, double& /*left*/, double& /*right*/) {
        return false;
    }
    virtual bool get_angle_chamfer_params(FACE* /*face*/, double& /*distance*/, double& /*angle*/) {
        return false;
    }
    virtual bool is_chamfer(FACE* face) = 0;
};

/// What a rebuilt blend can lose.
enum class ignored_blend_properties : int {
    kSetback = 0,
    kVariableRadius = 1,
    kStop = 2,
    kCurvatureContinuity = 3,
    kRollOn = 4
};

}  // namespace VEK
