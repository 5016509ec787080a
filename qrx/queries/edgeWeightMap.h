#pragma once

#include "platform/hux/hashedMap.h"
#include "qrx/session/handles.h"

namespace qrx {

using QRxEdgeWeightMap = HuxHashedMap<QRxEDGE, double, QRxCurrencyHash<QRxEDGE>, QRxCurrencyEqual<QRxEDGE>>;

}  // namespace qrx
