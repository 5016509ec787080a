#pragma once

#include <memory>
#include <optional>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

class curve;
class surface;

/// The straight line of a plane, cylinder or cone: the path that is straight once the surface is laid out
/// flat, and as long there as on the surface. It runs between two points, or from a point along a direction
/// to where it leaves the face that `set_face` gives, else the surface's limits; round a cylinder it stops
/// after a turn. The surface, copied, may be in any space in which the points are given.
class KAPI_BEND_STRAIGHT : public KAPI {
public:
    KAPI_BEND_STRAIGHT(const position& start, const par_pos& start_param, const position& end,
                       const par_pos& end_param, const surface& support);
    KAPI_BEND_STRAIGHT(const position& start, const par_pos& start_param, const surface& support,
                       const unit_vector& direction);
    ~KAPI_BEND_STRAIGHT() override;

    /// Where a line from a point along a direction ends. The face must outlive the computation; its body's
    /// transform counts.
    void set_face(const FACE* face) { face_ = face; }

    /// Fails with `error::kUnsupported` on other surfaces, `error::kBadArgument` for points that coincide, a
    /// direction that does not lie along the surface, or a line that leaves at once.
    outcome compute();

    /// A copy of the line, which the caller owns; null before a computation succeeds.
    curve* get_curve() const;

private:
    position start_;
    par_pos start_param_;
    std::optional<position> end_;
    par_pos end_param_;
    unit_vector direction_;
    std::unique_ptr<surface> support_;
    const FACE* face_ = nullptr;
    std::unique_ptr<curve> line_;
};

}  // namespace VEK

using VEK::KAPI_BEND_STRAIGHT;
