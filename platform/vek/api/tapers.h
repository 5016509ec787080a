#pragma once

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/localOps.h"

namespace VEK {

/// A positive angle narrows the material along the direction.
class KAPI_LOCALOPS_TAPER final : public KAPI {
public:
    /// With `nonzero_angle`, an angle of 0 is a mistake; otherwise it sets the faces upright.
    outcome set_taper_parameters(const unit_vector& direction, double angle, lop_options options,
                                 bool nonzero_angle);
    /// Tapers each face about the edge of the same index. A face that is listed again holds all its edges.
    outcome edge_taper_faces(int count, EDGE* const* edges, FACE* const* faces);

private:
    unit_vector direction_;
    double angle_ = 0;
    bool nonzero_angle_ = true;
};

namespace KAPI_LEGACY {

/// Tapers the faces about their sections with the plane through `point` across `direction`.
outcome taper_faces(int count, FACE* const* faces, const position& point, const unit_vector& direction,
                    double angle, const bool* repair = nullptr);
/// Replaces what is steeper than the taper on the faces by tapered faces that are tangent to the rest.
outcome taper_shadow_faces(int count, FACE* const* faces, const unit_vector& direction, double angle,
                           const bool* repair = nullptr);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::KAPI_LOCALOPS_TAPER;
