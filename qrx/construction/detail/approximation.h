#pragma once

#include <cmath>

#include "platform/vek/api/localOps.h"
#include "qrx/construction/offsetSettings.h"

namespace qrx::detail {

/// The two errors that the kernel is to allow an offset.
struct OffsetErrors {
    double first = 0;
    double second = 0;

    /// The shell and the thicken number the two the other way round.
    OffsetErrors swapped() const { return {second, first}; }
};

inline OffsetErrors offset_errors(double distance, double percentage, ApproxOffType kind,
                                  OffsetCompType compensation) {
    constexpr double kKernelsChoice = -1.0;
    const double error =
        compensation == kGivenTolerance ? std::abs(distance * percentage * 0.01) : kKernelsChoice;
    if (kind == kApproxExact) return {};
    return {kind == kApproxSecond ? 0 : error, kind == kApproxFirst ? 0 : error};
}

inline VEK::lop_options lop_options_for(bool flag) {
    return flag ? VEK::lop_options::kRepair : VEK::lop_options::kPlain;
}

}  // namespace qrx::detail
