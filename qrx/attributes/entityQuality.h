#pragma once

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// Checks the entity once, appending what is wrong with it to `problems`, and remembers the answer in an
/// attribute. Later calls answer from that, and append nothing.
void check_entity_quality(const QRxENTITY& entity, ObeVector<QRxENTITY>& problems, bool& checked, bool& good);

/// Turns round the loops of toroidal faces that run the wrong way. False on failure, or without any body.
bool FixTorusLoopOrientation(const ObeVector<QRxBODY>& bodies, double tolerance);

}  // namespace qrx
