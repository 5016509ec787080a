#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/bounds.h"
#include "qrx/session/handles.h"

class ObeCloneCommander;
class ObeStream;
class QRxPartition;

struct QRxCylinder {
    /// The centre of the bottom disc.
    GqGePoint3d base;
    GqGeVector3d axis;
    double height = 0;
    double radius = 0;

    /// Maps the base and the axis, which a scale lengthens. The height and the radius stay.
    void Transform(const GqGeMatrix3d& matrix);
};

struct QRxOrientedBox {
    BBox box;
    /// From the box's own coordinates into the model's.
    GqGeMatrix3d placement;
};

/// Finds the smallest box or cylinder, in any direction, round some entities.
class QRxBoundingVolumeComputer {
public:
    explicit QRxBoundingVolumeComputer(QRxENTITY entity);
    /// Each entity is placed by its matrix.
    explicit QRxBoundingVolumeComputer(const std::vector<std::pair<QRxENTITY, GqGeMatrix3d>>& entities);
    QRxBoundingVolumeComputer(const QRxBoundingVolumeComputer&) = delete;
    QRxBoundingVolumeComputer& operator=(const QRxBoundingVolumeComputer&) = delete;

    /// None for entities that are null, unbounded or all empty.
    std::optional<QRxOrientedBox> ComputeOMBB() const;
    std::optional<QRxCylinder> ComputeOMBC() const;

private:
    KAPI_BOUNDING_VOLUME volumes_;
};

/// A box that a host object keeps in its record, and whether it is up to date.
class QRxBounds {
public:
    bool IsValid() const { return valid_; }
    /// The last box, valid or not.
    BBox GetBounds() const { return box_; }
    void SetBounds(const BBox& box);
    void Invalidate() { valid_ = false; }

private:
    bool valid_ = false;
    BBox box_;
};

void ObeSaveData(const QRxBounds& bounds, ObeStream& stream);
/// A box that reaches to infinity loads as invalid and empty.
void ObeLoadData(QRxBounds& bounds, ObeStream& stream);
HuxResult ObeCloneData(const QRxBounds& source, QRxBounds& target, ObeCloneCommander* commander);

namespace qrx {

/// Null where the volume is flat or empty.
QRxBODY make_cylinder_body(const QRxCylinder& cylinder, ObeRef<QRxPartition> partition);
QRxBODY make_oriented_box_body(const QRxOrientedBox& box, ObeRef<QRxPartition> partition);

}  // namespace qrx
