#pragma once

#include "platform/hux/result.h"
#include "platform/vek/math/outcome.h"

class QRxScratchPartitionBase;

namespace VEK {
class KAPI_RICH_ERROR_INTERFACE;
}

namespace qrx {

enum EBlendErrorKind : unsigned int {
    kEdgeFilletErrors = 0,
    kChamferErrors = 1,
    kFaceFilletErrors = 2,
    kFullRoundErrors = 3,
    kOtherBlendErrors = 4,
};

enum EOffsetErrorKind : unsigned int {
    kShellErrors = 0,
    kThickenErrors = 1,  ///< Also those of face and sheet offsets.
    kTweakErrors = 2,
};

// Each of these is for an operation that has failed. It posts one diagnosis for each rich error that it
// knows, and returns the result of the last; without any, the result of the operation's error map. `errors`
// may be null.

/// `context` is passed to the host, which names the partition for copies of faces.
HuxResult result_from_tspline_rich_errors(const VEK::KAPI_RICH_ERROR_INTERFACE* errors, void* context,
                                          const outcome& failure);
/// `kind` is an `EBlendErrorKind`.
HuxResult result_from_blend_rich_errors(const VEK::KAPI_RICH_ERROR_INTERFACE* errors, const outcome& failure,
                                        unsigned int kind);
/// `kind` is an `EOffsetErrorKind`. For a tweak the blend errors are posted too.
HuxResult result_from_offset_rich_errors(const VEK::KAPI_RICH_ERROR_INTERFACE* errors, const outcome& failure,
                                         unsigned int kind);

/// Enables the rich errors of a kernel object, with a scratch partition of their own that ends with the
/// scope. Convert them before that.
class [[nodiscard]] RichErrorScope {
public:
    explicit RichErrorScope(VEK::KAPI_RICH_ERROR_INTERFACE& errors);
    RichErrorScope(const RichErrorScope&) = delete;
    RichErrorScope& operator=(const RichErrorScope&) = delete;
    ~RichErrorScope();

private:
    QRxScratchPartitionBase* partition_;
};

}  // namespace qrx
