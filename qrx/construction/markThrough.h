#pragma once

#include "platform/hux/result.h"
#include "qrx/session/handles.h"

class QRxTrim;

namespace qrx {

/// Trims `body` by a copy of `tool`. What lies outside the tool goes, unless its face has an edge with the
/// named attribute "VLMA_MARK_COPY"; of the rest, the lumps that have such an edge are united into `marked`.
/// `body` is consumed, and `marked` is null where nothing is left. A failure of the trim leaves `marked` as
/// it was.
HuxResult build_mark_through_toolbody(QRxBODY body, QRxTrim& trim, QRxBODY tool, bool multipleBlanks,
                                      QRxBODY& marked);

}  // namespace qrx
