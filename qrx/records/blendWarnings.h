#pragma once

#include "platform/hux/result.h"

namespace VEK {
class KAPI_TWEAK_REBLEND;
}

namespace qrx {

/// The warning for the first property that the kernel passed over when it rebuilt blends; success where there
/// is none, or no object.
HuxResult warning_from_ignored_blend_properties(VEK::KAPI_TWEAK_REBLEND* reblend);

}  // namespace qrx
