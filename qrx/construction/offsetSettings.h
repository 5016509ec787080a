#pragma once

#include <cstdint>

namespace qrx {

/// The sides of its faces to which a shell's walls go.
enum OffsetType : std::int32_t { kOffsetInside = 0, kOffsetOutside = 1, kOffsetBothSides = 2 };

/// Which of the kernel's two errors an offset may use; any other value is `kApproxBoth`.
enum ApproxOffType : std::int32_t { kApproxExact = 0, kApproxFirst = 1, kApproxSecond = 2, kApproxBoth = 3 };

/// Who bounds those errors: the kernel, or the caller's percentage of the distance.
enum OffsetCompType : std::int32_t { kKernelTolerance = 0, kGivenTolerance = 1 };

}  // namespace qrx
