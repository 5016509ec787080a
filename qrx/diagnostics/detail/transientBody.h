#pragma once

#include <span>

#include "qrx/diagnostics/errorInfo.h"

namespace qrx::detail {

/// A new body in the scratch partition, of copies of the bodies that the records have.
QRxBODY transient_body_of(std::span<const QRxErrorFaceInfo> records, bool allowPlainCopy);

}  // namespace qrx::detail
