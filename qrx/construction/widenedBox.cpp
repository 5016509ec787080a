#include "qrx/construction/widenedBox.h"

namespace qrx {

VEK::box bbox_to_box(const VEK::box& box, double margin) {
    return box.x_range().empty() ? VEK::box() : box.widened(margin);
}

VEK::box bbox_to_box(std::span<const double, 6> ranges, double margin) {
    if (ranges[0] > ranges[1]) return {};
    const VEK::vector outwards(margin, margin, margin);
    return {VEK::position(ranges[0], ranges[2], ranges[4]) - outwards,
            VEK::position(ranges[1], ranges[3], ranges[5]) + outwards};
}

}  // namespace qrx
