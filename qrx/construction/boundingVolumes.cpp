/*
 * Measures the tightest turned box or cylinder round some entities, turns such volumes into solid
 * bodies, and saves a plain box with its validity flag. The computer hands its entities to the
 * kernel at construction, and each query then reads from that one kernel object. A failed query
 * gives no value, so a caller must test the result before passing it on to the functions that make
 * bodies.
 */
#include "qrx/construction/boundingVolumes.h"

#include "platform/gqge/data.h"
#include "platform/obe/data.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/primitives.h"
#include "qrx/session/conversions.h"

using qrx::to_gqge;

namespace {

// An entity listed twice under two matrices is kept twice, so both placements count.
KAPI_BOUNDING_VOLUME::PlacedEntities placed(const std::vector<std::pair<QRxENTITY, GqGeMatrix3d>>& entities) {
    KAPI_BOUNDING_VOLUME::PlacedEntities result;
    for (const auto& [entity, matrix] : entities)
        result.emplace_back(xqrx::GetPointer(entity), VEK::homogeneous_transf(matrix.entry));
    return result;
}

// The comparisons are strict: one side lying exactly at `kFar` is enough to refuse the box.
bool is_short_of_infinity(const BBox& box) {
    return std::ranges::all_of(std::array{0, 1, 2}, [&](int axis) {
        return box.minimum[axis] > -BBox::kFar && box.maximum[axis] < BBox::kFar;
    });
}

}  // namespace

void QRxCylinder::Transform(const GqGeMatrix3d& matrix) {
    base.transformBy(matrix);
    axis.transformBy(matrix);
}

QRxBoundingVolumeComputer::QRxBoundingVolumeComputer(QRxENTITY entity) : volumes_(xqrx::GetPointer(entity)) {}

QRxBoundingVolumeComputer::QRxBoundingVolumeComputer(
    const std::vector<std::pair<QRxENTITY, GqGeMatrix3d>>& entities)
    : volumes_(placed(entities)) {}

std::optional<QRxOrientedBox> QRxBoundingVolumeComputer::ComputeOMBB() const {
    VEK::box extent;
    VEK::transf placement;
    if (!volumes_.compute_minimum_oriented_bounding_box(extent, placement).ok()) return {};
    return QRxOrientedBox{to_gqge(extent), qrx::make_matrix3d(placement)};
}

std::optional<QRxCylinder> QRxBoundingVolumeComputer::ComputeOMBC() const {
    VEK::position base;
    VEK::unit_vector axis;
    double height = 0, radius = 0;
    if (!volumes_.compute_minimum_oriented_bounding_cylinder(base, axis, height, radius).ok()) return {};
    return QRxCylinder{to_gqge(base), to_gqge(axis), height, radius};
}

void QRxBounds::SetBounds(const BBox& box) {
    box_ = box;
    valid_ = true;
}

void ObeSaveData(const QRxBounds& bounds, ObeStream& stream) {
    stream << bounds.IsValid() << bounds.GetBounds();
}

void ObeLoadData(QRxBounds& bounds, ObeStream& stream) {
    bool valid = false;
    BBox box;
    stream >> valid >> box;
    // The reset comes first, so a refused box leaves the default state and not what the target
    // held before.
    bounds = {};
    if (is_short_of_infinity(box)) bounds.SetBounds(box);
    // This has to follow `SetBounds`, which marks the box valid. A finite box saved as out of date
    // thus comes back with its extent but still invalid.
    if (!valid) bounds.Invalidate();
}

HuxResult ObeCloneData(const QRxBounds& source, QRxBounds& target, ObeCloneCommander*) {
    target = source;
    return {};
}

namespace qrx {

QRxBODY make_cylinder_body(const QRxCylinder& cylinder, ObeRef<QRxPartition> partition) {
    // The top centre depends on the length of the axis: base (0, 0, 0), axis (0, 0, 1) and height
    // 5 give (0, 0, 5), but an axis that `Transform` has doubled gives (0, 0, 10).
    return make_solid_cylinder_cone(cylinder.base, cylinder.base + cylinder.axis * cylinder.height,
                                    cylinder.radius, cylinder.radius, cylinder.radius, nullptr, partition);
}

QRxBODY make_oriented_box_body(const QRxOrientedBox& box, ObeRef<QRxPartition> partition) {
    QRxBODY body;
    make_bbox_body(box.box, body, partition);
    if (body.IsNotNULL() && box.placement != GqGeMatrix3d::kIdentity) transform_body(box.placement, body);
    return body;
}

}  // namespace qrx
