#pragma once

#include <cstdint>

#include "platform/tspline/handle.h"
#include "qrx/TSpline/ids.h"
#include "qrx/session/handles.h"

class ObeDatabase;

namespace TSWrapper {

/// Creases (or smooths) the edges and their mirror images as one edit; creasing makes the grips smart first.
/// Answers whether the edit stands; no edges is a standing edit that changes nothing.
bool CreaseEdges(ObeDatabase* database, tspline::Surface& surface, const GqArray<EdgeId>& edges, bool crease);

/// False for a body without a surface and for an edge that does not exist.
bool CanCrease(const QRxBODY& body, std::uint32_t edge);
bool CanUncrease(const QRxBODY& body, std::uint32_t edge);
bool IsCreased(const QRxBODY& body, std::uint32_t edge);
bool IsPartialCreased(const QRxBODY& body, std::uint32_t edge);

}  // namespace TSWrapper
