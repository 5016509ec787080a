#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/session/handles.h"

class GqGeCurve3d;

namespace qrx::detail {

struct FarthestPoint {
    GqGePoint3d point;
    QRxEDGE edge;
    double distance = 0;
};

/// Of the starts, middles and ends of the entity's edges, the first that is farthest from `curve`. It has no
/// edge when the entity has none.
FarthestPoint farthest_point_of_edges(const QRxENTITY& entity, const GqGeCurve3d& curve);

}  // namespace qrx::detail
