#pragma once

#include <cstdio>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Finding faults is success: the entities at fault are appended to `bad`, and described in `report` unless
// that is null.
namespace qrx {

/// At level 60, which is everything but crossing faces.
HuxResult check_entity(const QRxENTITY& entity, ObeVector<QRxENTITY>& bad, std::FILE* report);

/// `abort` stops at the first fault, and `checks3d` also tests splines for self-intersection.
HuxResult check_entity_with_options(const QRxENTITY& entity, ObeVector<QRxENTITY>& bad, std::FILE* report,
                                    int level, bool abort, bool checks3d);

}  // namespace qrx
