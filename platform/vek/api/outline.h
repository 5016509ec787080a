#pragma once

#include "platform/vek/api/kapi.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Finds the outline of the shadow that a body's faces cast on a plane, along its normal.
class KAPI_APPROX_OUTLINE : public KAPI {
public:
    explicit KAPI_APPROX_OUTLINE(const BODY* body) : body_(body) {}

    void set_projection_plane(const position& point, const unit_vector& normal) { plane_ = {point, normal}; }
    /// Curves that lie closer than this count as one.
    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    /// Whether the outline may touch itself. It may not by default.
    void set_allow_non_manifold(bool allow) { may_touch_ = allow; }

    /// A new wire body, with the shadow on the left of each wire. Written only on success.
    outcome compute(BODY*& outline);
    /// What is not exact is a smooth spline, and never a polyline.
    bool contains_polyline_approximation() const { return false; }

private:
    const BODY* body_;
    plane_frame plane_;
    double tolerance_ = 10 * resabs;
    bool may_touch_ = false;
};

}  // namespace VEK

using VEK::KAPI_APPROX_OUTLINE;
