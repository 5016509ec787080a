#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/curve3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"

class QRxPartition;

namespace qrx {

/// The way that `point` goes as a frame of least rotation follows `path`, in the transient segment; none
/// where it cannot be found. Curves of `path` that run against it are reversed. Nothing is left in
/// `partition`.
std::vector<std::unique_ptr<GqGeCurve3d>> offset_path(const ObeVector<GqGeCurve3d*>& path,
                                                      const GqGePoint3d& point,
                                                      ObeRef<QRxPartition> partition);

}  // namespace qrx
