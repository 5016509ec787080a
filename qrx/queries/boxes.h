#pragma once

#include <utility>
#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Boxes are tight, and lie where the bodies' transforms put them. An output is left alone on failure.
namespace qrx {

using EntityIterator = ObeVector<QRxENTITY>::const_iterator;

/// The empty box for a null entity, an empty body, and what is unbounded.
BBox get_entity_box(const QRxENTITY& entity);
/// Of those bodies that have a box.
BBox get_entity_box(const ObeVector<QRxBODY>& bodies);
BBox get_entity_box(EntityIterator first, EntityIterator last);

void get_entity_minmax(EntityIterator first, EntityIterator last, GqGePoint3d& min, GqGePoint3d& max);
/// The kernel's box is as tight as its extreme points, so `exact` makes no difference.
bool get_entity_minmax(const QRxENTITY& entity, GqGePoint3d& min, GqGePoint3d& max, bool exact);
/// The extremes of the entity once `frame`, without its scale, has moved it.
bool get_aligned_entity_minmax(const QRxENTITY& entity, const GqGeMatrix3d& frame, GqGePoint3d& min,
                               GqGePoint3d& max);

/// The centre of the box; the origin when that is empty.
GqGePoint3d get_centroid_box(EntityIterator first, EntityIterator last);
GqGePoint3d get_centroid_box(const QRxENTITY& entity);

/// The point that lies farthest along `direction`.
void get_entity_extrema(const QRxENTITY& entity, const GqGeVector3d& direction, GqGePoint3d& point);
/// Appends one for each direction, or none at all.
void get_entity_extrema(const QRxENTITY& entity, const ObeVector<GqGeVector3d>& directions,
                        ObeVector<GqGePoint3d>& points);

/// The smallest box in any direction: `frame` takes `box` to the entity.
bool get_entity_oriented_box(const QRxENTITY& entity, BBox& box, GqGeMatrix3d& frame);
bool get_entity_oriented_box(const std::vector<std::pair<QRxENTITY, GqGeMatrix3d>>& placed, BBox& box,
                             GqGeMatrix3d& frame);

}  // namespace qrx
