/*
 * Turns an arc's directions and compares arcs field by field.
 */
#include "qrx/queries/circArc.h"

namespace qrx {

void CircArc3d::transformBy(const VEK::transf& transform) {
    normal_ *= transform;
    reference_ *= transform;
}

// Angles are compared as plain numbers: the same arc written from 0 to pi and from 2 pi to 3 pi is
// unequal.
bool CircArc3d::operator==(const CircArc3d& other) const {
    return this == &other ||
           (is_equal(centre_, other.centre_) && parallel(normal_, other.normal_) &&
            VEK::is_equal(radius_, other.radius_) && parallel(reference_, other.reference_) &&
            std::abs(start_ - other.start_) < VEK::resnor && std::abs(end_ - other.end_) < VEK::resnor);
}

}  // namespace qrx
