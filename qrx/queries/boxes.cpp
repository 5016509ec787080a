/*
 * Measures entities by axis-aligned boxes, extreme points along directions, and oriented boxes.
 * The outcomes of the box and extrema queries are dropped, so success is read from the result
 * itself: an empty box, or an empty list of points, means there was nothing to measure. Everything
 * is converted to the caller's geometry types on the way out, and the overloads for minima, maxima
 * and centres build on the box functions.
 */
#include "qrx/queries/boxes.h"

#include "platform/vek/api/bounds.h"
#include "platform/vek/model/entityList.h"
#include "qrx/construction/boundingVolumes.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

BBox box_of(EntityIterator first, EntityIterator last) {
    ENTITY_LIST entities;
    for (; first != last; ++first) entities.add(GetPointer(*first));
    VEK::box bounds;
    KAPI_BBOX::get_box(entities, bounds).ignore();
    return to_gqge(bounds);
}

// Tells a real box from an empty one, whose corners mean nothing. Both outputs are written or
// neither, so a caller may preset them.
bool take_corners(const BBox& box, GqGePoint3d& min, GqGePoint3d& max) {
    if (box.isEmpty()) return false;
    min = box.minimum;
    max = box.maximum;
    return true;
}

GqGePoint3d centre_of(const BBox& box) { return box.isEmpty() ? GqGePoint3d::kOrigin : box.centre(); }

bool take_oriented_box(const QRxBoundingVolumeComputer& computer, BBox& box, GqGeMatrix3d& frame) {
    const std::optional<QRxOrientedBox> found = computer.ComputeOMBB();
    if (!found) return false;
    box = found->box;
    frame = found->placement;
    return true;
}

}  // namespace

BBox get_entity_box(const QRxENTITY& entity) {
    VEK::box bounds;
    KAPI_BBOX::get_box(GetPointer(entity), bounds).ignore();
    return to_gqge(bounds);
}

BBox get_entity_box(const ObeVector<QRxBODY>& bodies) {
    BBox all;
    for (const QRxBODY& body : bodies) all.extend(get_entity_box(body));
    return all;
}

BBox get_entity_box(EntityIterator first, EntityIterator last) {
    return first == last || first->IsNULL() ? BBox() : box_of(first, last);
}

// Gives no sign of failure: with an empty box, `min` and `max` keep the values they came with.
void get_entity_minmax(EntityIterator first, EntityIterator last, GqGePoint3d& min, GqGePoint3d& max) {
    take_corners(box_of(first, last), min, max);
}

bool get_entity_minmax(const QRxENTITY& entity, GqGePoint3d& min, GqGePoint3d& max, bool) {
    return take_corners(get_entity_box(entity), min, max);
}

bool get_aligned_entity_minmax(const QRxENTITY& entity, const GqGeMatrix3d& frame, GqGePoint3d& min,
                               GqGePoint3d& max) {
    ObeVector<GqGeVector3d> directions;
    // A coordinate after the move is the dot product with a row of the matrix, plus the
    // translation. Normalising the row strips the scale. Each axis adds its negative direction and
    // then its positive one, so the points come back as minimum at 2 * axis and maximum at 2 *
    // axis + 1.
    for (int axis = 0; axis < 3; ++axis) {
        const GqGeVector3d row = frame.transpose().column(axis).normal();
        directions.insert(directions.end(), {-row, row});
    }
    ObeVector<GqGePoint3d> points;
    get_entity_extrema(entity, directions, points);
    if (points.empty()) return false;
    for (int axis = 0; axis < 3; ++axis) {
        const GqGeVector3d& row = directions[2 * axis + 1];
        // Take a quarter turn about z with a translation of 5 in x, and an entity reaching from 0
        // to 1 in y. Row 0 is (0, -1, 0); the extreme point against it has y = 1 and gives -1 + 5
        // = 4, the one along it has y = 0 and gives 5.
        min[axis] = points[2 * axis].asVector().dotProduct(row) + frame.translation()[axis];
        max[axis] = points[2 * axis + 1].asVector().dotProduct(row) + frame.translation()[axis];
    }
    return true;
}

GqGePoint3d get_centroid_box(EntityIterator first, EntityIterator last) {
    return centre_of(get_entity_box(first, last));
}

GqGePoint3d get_centroid_box(const QRxENTITY& entity) { return centre_of(get_entity_box(entity)); }

void get_entity_extrema(const QRxENTITY& entity, const GqGeVector3d& direction, GqGePoint3d& point) {
    ObeVector<GqGePoint3d> points;
    get_entity_extrema(entity, ObeVector<GqGeVector3d>{direction}, points);
    // Without a result `point` stays as the caller set it.
    if (!points.empty()) point = points.front();
}

void get_entity_extrema(const QRxENTITY& entity, const ObeVector<GqGeVector3d>& directions,
                        ObeVector<GqGePoint3d>& points) {
    std::vector<VEK::unit_vector> units;
    for (const GqGeVector3d& direction : directions) units.push_back(to_kernel_unit(direction));
    std::vector<VEK::position> found;
    VEK::api_ACD_entity_extrema(GetPointer(entity), units, found).ignore();
    for (const VEK::position& point : found) points.push_back(to_gqge(point));
}

bool get_entity_oriented_box(const QRxENTITY& entity, BBox& box, GqGeMatrix3d& frame) {
    return take_oriented_box(QRxBoundingVolumeComputer(entity), box, frame);
}

bool get_entity_oriented_box(const std::vector<std::pair<QRxENTITY, GqGeMatrix3d>>& placed, BBox& box,
                             GqGeMatrix3d& frame) {
    return take_oriented_box(QRxBoundingVolumeComputer(placed), box, frame);
}

}  // namespace qrx
