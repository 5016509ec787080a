/*
 * Grows a box by moving its corners outwards axis by axis, returning the box so that calls chain.
 */
#include "platform/gqge/bBox.h"

#include <algorithm>

BBox& BBox::extend(const GqGePoint3d& point) {
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = std::min(minimum[axis], point[axis]);
        maximum[axis] = std::max(maximum[axis], point[axis]);
    }
    return *this;
}

BBox& BBox::extend(const BBox& box) {
    // The corners of an empty box are the far sentinels, and adding those as points would blow
    // this box up to the whole range.
    return box.isEmpty() ? *this : extend(box.minimum).extend(box.maximum);
}
