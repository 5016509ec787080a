#pragma once

#include "platform/tspline/handle.h"
#include "qrx/session/handles.h"
#include "qrx/session/partition.h"

class ObeDatabase;
namespace VEK {
class BODY;
}

namespace TSWrapper {

/// Converts the surface's coordinates to `multiplier` metres a unit, named `unitName`, from `oldMultiplier`
/// (0: from the units the surface records): the library's code, 6 for values that do not fit.
std::uint8_t SetUnits(tspline::Surface& surface, double multiplier, const char* unitName,
                      double oldMultiplier);

/// Reads a surface from the library's text, whose unit is `unitScale` centimetres (0: the unit it records),
/// and builds one kernel body of it in centimetres, with every component a lump. False, with `body` null, for
/// text that does not read whole, a surface without faces, a scale that does not fit or a body that cannot be
/// built. The body keeps the surface only as its faces' data.
bool CreateBodyFromTSplineData(ObeDatabase* database, const char* data, double unitScale, VEK::BODY*& body);

}  // namespace TSWrapper

namespace tsx {
/// The body made from the data in the partition; null on any failure.
QRxBODY CreateBodyFromTSplineData(ObeDatabase* database, const char* data, double unitScale,
                                  ObeRef<QRxPartition> partition);
}  // namespace tsx
