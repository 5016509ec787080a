#pragma once

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// Whether the faces lie on one plane, facing one way, or on one cone, sphere or torus. True for a single
/// face of any kind, and false for none.
bool FacesAllOnSameSurface(const ObeVector<QRxFACE>& faces);

}  // namespace qrx
