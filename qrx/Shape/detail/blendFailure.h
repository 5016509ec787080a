#pragma once

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/vek/math/outcome.h"
#include "qrx/session/handles.h"

namespace qrx::detail {

/// For a call of the older blend interface that has nothing, or too little, to work on.
inline constexpr HuxError kBlendInputMissing{"Shape/edgeBlend", 0xE0120147, 0};

/// The result of `blendOutcome`; a failure is posted with a diagnosis of its edges, or else of `entities`.
HuxResult diagnosed_blend_result(const outcome& blendOutcome, bool isFillet,
                                 const ObeVector<QRxENTITY>& entities);

}  // namespace qrx::detail
