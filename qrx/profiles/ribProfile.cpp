#include "qrx/profiles/ribProfile.h"

#include <algorithm>
#include <functional>

#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/primitives.h"
#include "qrx/profiles/detail/ribProfile.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using ribprofile::kSource;
using Bits = QRxProfileTypeAttribDef::TypeBit;

constexpr HuxError kNoSliceOfPart{kSource, 0xE0120145, 1266};
/// Far larger than any part, so that the disk's section of the part's box is the plane's.
constexpr double kSliceDiskRadius = 10000.0;

AttribPair<QRxProfileTypeAttribDef> find_profile_type_attrib(ENTITY* entity) {
    return find_attrib<QRxProfileTypeAttribDef>(entity);
}

bool has_bit(const QRxBODY& profile, Bits bit) {
    const QRxProfileTypeAttribDef* def = find_profile_type_attrib(entity_of(profile)).second;
    return def && (def->typeBits & bit) != 0;
}

void set_bit(const QRxBODY& profile, Bits bit) {
    ENTITY* entity = entity_of(profile);
    if (!entity) return;
    if (ATTRIB_CUSTOM* attrib = find_profile_type_attrib(entity).first) {
        edit_attrib<QRxProfileTypeAttribDef>(
            attrib, std::function<void(QRxProfileTypeAttribDef*)>(
                        [bit](QRxProfileTypeAttribDef* def) { def->typeBits |= bit; }));
    } else {
        add_attrib<QRxProfileTypeAttribDef>(entity, static_cast<std::uint32_t>(bit));
    }
}

/// The frame of the plane: its origin and axes, with z = x x y.
VEK::transf plane_frame(const GqGePlane& plane) {
    GqGePoint3d origin;
    GqGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    GqGeMatrix3d matrix;
    matrix.setCoordSystem(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
    return make_transf(matrix);
}

VEK::box mapped_box(BODY* body, const VEK::transf& toPlane, VEK::transform_check check) {
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(body, toPlane, check);
    VEK::box bounds;
    KAPI_BBOX::get_box(body, bounds);
    return bounds;
}

}  // namespace

bool IsProfileTypeMatchInside(const QRxBODY& profile) { return has_bit(profile, Bits::kMatchInside); }
bool IsProfileTypeMatchOutside(const QRxBODY& profile) { return has_bit(profile, Bits::kMatchOutside); }
bool IsProfileTypeFlipped(const QRxBODY& profile) { return has_bit(profile, Bits::kFlipped); }

bool IsProfileTypeUnknown(const QRxBODY& profile) {
    const QRxProfileTypeAttribDef* def = find_profile_type_attrib(entity_of(profile)).second;
    return def && def->typeBits == Bits::kUnknown;
}

void SetProfileTypeMatchInside(const QRxBODY& profile) { set_bit(profile, Bits::kMatchInside); }
void SetProfileTypeMatchOutside(const QRxBODY& profile) { set_bit(profile, Bits::kMatchOutside); }
void SetProfileTypeFlipped(const QRxBODY& profile) { set_bit(profile, Bits::kFlipped); }

void create_profile_type_attrib(const QRxBODY& profile) {
    if (ENTITY* entity = entity_of(profile))
        add_attrib<QRxProfileTypeAttribDef>(entity, static_cast<std::uint32_t>(Bits::kUnknown));
}

HuxResult calculatePlanarSliceBox(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part, bool addWholeBox,
                                  bool failWithoutSlice, bool& sliceBoxMade, bool& wholeBoxAdded, BBox& box) {
    if (!plane || profile.IsNULL() || part.IsNULL()) return {};
    const ObeRef<QRxPartition> partition = PartitionOf(profile);
    const QRxSetActivePartition scope(partition);
    const QRxFACE disk =
        make_planar_disk(plane->pointOnPlane(), plane->normal(), kSliceDiskRadius, partition, false);
    if (disk.IsNULL()) return {};
    QRxBODY sheet;
    if (const HuxResult made = make_body_from_faces({disk}, sheet, partition); made.IsError()) return made;
    QRxBODY block;
    if (const HuxResult made = make_bbox_from_body(part, block, partition); made.IsError()) {
        delete_entity(sheet);
        return made;
    }
    if (addWholeBox) wholeBoxAdded = true;

    BODY* slice = nullptr;
    const outcome sliced = KAPI_LEGACY::slice(xqrx::GetPointer(sheet), xqrx::GetPointer(block),
                                              to_kernel_unit(plane->normal()), slice);
    delete_entity(sheet);
    const bool haveSlice = sliced.ok() && slice;
    if (!haveSlice && !addWholeBox) {
        delete_entity(block);
        return sliced.ok() ? HuxResult(kNoSliceOfPart) : result_from_outcome(sliced);
    }
    sliceBoxMade = true;
    if (!haveSlice && failWithoutSlice) {
        delete_entity(block);
        return kNoSliceOfPart;
    }

    const VEK::transf toPlane = plane_frame(*plane).inverse();
    VEK::box bounds;
    if (haveSlice) bounds = mapped_box(slice, toPlane, VEK::transform_check::kChecked);
    if (addWholeBox) bounds |= mapped_box(xqrx::GetPointer(block), toPlane, VEK::transform_check::kTrusted);
    if (slice) delete_kernel_entity(slice);

    const double lowX = bounds.x_range().low(), highX = bounds.x_range().high();
    const double lowY = bounds.y_range().low(), highY = bounds.y_range().high();
    // An empty box reads as 0 to 1 on x and y, as the kernel's empty interval runs from 1 down to 0.
    box.minimum = GqGePoint3d(bounds.empty() ? 0 : std::min(lowX, highX),
                              bounds.empty() ? 0 : std::min(lowY, highY), 0);
    box.maximum = GqGePoint3d(bounds.empty() ? 1 : std::max(lowX, highX),
                              bounds.empty() ? 1 : std::max(lowY, highY), 0);
    delete_entity(block);
    return {};
}

}  // namespace qrx
