/*
 * Sets up a length-preserving map between a plane and a developable surface, then sends flat
 * curves through it point by point.
 */
#include "platform/vek/api/wrap.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/mappedCurve.h"

namespace VEK {

outcome KAPI_WRAP::set(const plane& flat, const surface& support, const par_pos& flat_point,
                       const par_dir& flat_direction, const par_pos& surface_point,
                       const par_dir& surface_direction) {
    // Dropped first, so that after a failed call compute_curve refuses to run rather than use the
    // old map.
    map_.reset();
    return brief_call([&] {
        const cone* round = support.as<cone>();
        require(!round || round->circular(), error::kUnsupported);
        require(flat_direction.len() > 0 && surface_direction.len() > 0);
        flat_ = flat;
        support_ = support.make_copy();
        support_->unlimit();
        // The last argument is true when just one holds, a left-handed plane or a hollow cone; two
        // reversals cancel out.
        map_ = unrolling::of(*support_, {surface_point, surface_direction}, {flat_point, flat_direction},
                             flat.left_handed_uv() != (round && round->hollow()));
        require(map_.has_value(), error::kUnsupported);
    });
}

outcome KAPI_WRAP::compute_curve(const curve& flat_curve, std::unique_ptr<curve>& wrapped) const {
    return api_call([&] {
        require(map_.has_value());
        wrapped = ops::mapped_curve(flat_curve, flat_curve.param_range(), [&](const position& point) {
            return support_->evaluate(map_->param_point(flat_->param(point)));
        });
    });
}

}  // namespace VEK
