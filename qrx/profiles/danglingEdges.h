#pragma once

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// Whether a non-mergeable edge among `edges` ends in the open, inside one planar face. With `found`, each
/// such edge is appended once for each open end, and the answer is whether `found` is not empty. On the way,
/// the marked edges that are not smooth lose their mark.
bool has_dangling_no_merge_edge(ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>* found);

}  // namespace qrx
