#include "qrx/session/conversions.h"

#include <algorithm>
#include <cmath>

namespace {

const double kLengthTolerance = GqGeContext::gTol.equalPoint();

/// What the kernel's transforms are put together from.
struct Frame {
    explicit Frame(const GqGeMatrix3d& matrix)
        : rigid(VEK::coordinate_transf(VEK::position(qrx::to_kernel(matrix.translation())),
                                       qrx::to_kernel_unit(matrix.column(0)),
                                       qrx::to_kernel_unit(matrix.column(1)))),
          lengths{matrix.column(0).length(), matrix.column(1).length(), matrix.column(2).length()},
          mean_length((lengths[0] + lengths[1] + lengths[2]) / 3),
          mirrors(matrix.det() < 0) {}

    bool is_collapsed() const { return !(mean_length > kLengthTolerance); }

    bool is_uniform() const {
        double spread = 0;
        for (const double length : lengths) spread += std::abs(mean_length - length) / mean_length;
        return spread <= kLengthTolerance;
    }

    VEK::transf with_reflection(const VEK::transf& map) const {
        return mirrors ? VEK::reflect_transf(VEK::z_axis) * map : map;
    }

    VEK::transf rigid;
    std::array<double, 3> lengths;
    double mean_length;
    bool mirrors;
};

bool is_scale(double length) { return std::abs(length - 1) > kLengthTolerance; }

}  // namespace

VEK::transf qrx::make_transf(const GqGeMatrix3d& matrix) {
    const Frame frame(matrix);
    if (frame.is_collapsed() || !frame.is_uniform()) return frame.rigid;
    if (!is_scale(frame.mean_length)) return frame.with_reflection(frame.rigid);
    return frame.with_reflection(VEK::scale_transf(frame.mean_length) * frame.rigid);
}

VEK::transf qrx::make_transf_non_uniform(const GqGeMatrix3d& matrix) {
    const Frame frame(matrix);
    if (frame.is_collapsed()) return frame.rigid;
    if (std::ranges::none_of(frame.lengths, is_scale)) return frame.with_reflection(frame.rigid);
    const auto [x, y, z] = frame.lengths;
    return frame.with_reflection(frame.rigid.inverse() * VEK::scale_transf(x, y, z) * frame.rigid);
}
