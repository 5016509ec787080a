#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The toes across the corner at `corner`: on each face at leg distance from it, in the plane normal to the
/// edge, the crossing of the leg circle with the face's surface nearest to the leg's estimate. `strict` pairs
/// the coedges of a non-manifold edge by the faces' normals, for copies of the faces, rather than by the
/// ring. Fails with 0xE012016F where they cannot be found, 0xE012016E for planar faces whose legs run alike.
HuxResult computeWeldToePoints(const QRxFACE& first, const QRxFACE& second, const QRxEDGE& edge,
                               const GqGePoint3d& corner, double firstLeg, double secondLeg, bool strict,
                               GqGePoint3d& firstToe, GqGePoint3d& secondToe);

}  // namespace qrx
