/*
 * Builds a straight line on a surface, either between two given points or from one point along a
 * direction. The constructor used settles the case: `compute` looks only at whether `end_` holds a
 * value, so a face that was set has no effect between two points. The result stays in the object,
 * and callers get copies of it.
 */
#include "platform/vek/api/bendStraight.h"

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/box.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/measure/boundingVolumes.h"
#include "platform/vek/ops/straightLine.h"

namespace VEK {

KAPI_BEND_STRAIGHT::KAPI_BEND_STRAIGHT(const position& start, const par_pos& start_param, const position& end,
                                       const par_pos& end_param, const surface& support)
    : start_(start),
      start_param_(start_param),
      end_(end),
      end_param_(end_param),
      support_(support.make_copy()) {}

KAPI_BEND_STRAIGHT::KAPI_BEND_STRAIGHT(const position& start, const par_pos& start_param,
                                       const surface& support, const unit_vector& direction)
    : start_(start), start_param_(start_param), direction_(direction), support_(support.make_copy()) {}

KAPI_BEND_STRAIGHT::~KAPI_BEND_STRAIGHT() = default;

outcome KAPI_BEND_STRAIGHT::compute() {
    // Dropping the old line first means that a failed run leaves none, even after an earlier
    // success.
    line_.reset();
    std::unique_ptr<curve> made;
    const outcome done = recorded_call([&] {
        if (end_) {
            made = ops::straight_line_between(*support_, start_param_, end_param_);
            return;
        }
        require(direction_.is_finite() && !direction_.is_zero());
        std::function<bool(const position&)> holds;
        double reach = 0;
        if (face_) {
            // Tested points are in placed coordinates and the face is in its body's own, so each
            // point goes back through the inverse transform.
            const transf to_own = transform_of(face_).inverse();
            holds = [this, to_own](const position& point) {
                const point_containment where = ops::containment_of(point * to_own, face_);
                return where == point_containment::kInside || where == point_containment::kOnBoundary;
            };
            const box bounds = ops::Extremes(face_).bound();
            // Twice the box's diagonal: a box of 3 by 4 by 0 has a diagonal of 5 and gives a reach
            // of 10.
            reach = 2 * distance(bounds.low(), bounds.high());
        } else {
            const par_box range = support_->param_range();
            // `range` is captured by value because the test is used after this block has ended.
            holds = [this, range](const position& point) {
                return range.contains(support_->param(point), resabs);
            };
        }
        made = ops::straight_line_from(*support_, start_param_, direction_, holds, reach);
    });
    if (done.ok()) line_ = std::move(made);
    return done;
}

curve* KAPI_BEND_STRAIGHT::get_curve() const { return line_ ? line_->make_copy().release() : nullptr; }

}  // namespace VEK
