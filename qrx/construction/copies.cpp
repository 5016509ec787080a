/*
 * Copies bodies and single entities into a chosen partition, whole, cut down to a zone, or moved
 * by a matrix. The functions with a target make it the active partition before they call the
 * kernel, since what the kernel makes belongs there. The shorter overloads funnel into
 * `copy_entity` with a copier, which chooses between a plain and a deep copy. A caller who needs
 * to know which entity became which has to pass in a copier and keep it, or use
 * `copy_body_with_list`.
 */
#include "qrx/construction/copies.h"

#include "platform/vek/api/builder.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::EntityKind;
using xqrx::GetPointer;
using xqrx::MakeCurrency;

HuxResult nothing_copied() { return result_from_outcome(outcome(VEK::error::kFailed)); }

// Makes a new vertex instead of copying one. The position goes through the source's own transform
// first and then the given one: (1, 0, 0) under an owner moved by (2, 0, 0) and a matrix that
// moves by (0, 3, 0) ends at (3, 3, 0). `copy` is set only when both steps succeed.
outcome copy_vertex(const VERTEX* source, const VEK::transf& transform, ENTITY*& copy) {
    VERTEX* vertex = nullptr;
    outcome result = KAPI_BREP::add_vertex(vertex);
    if (result.ok())
        result = KAPI_BREP::set_position(vertex, source->coords() * VEK::transform_of(source) * transform);
    if (result.ok()) copy = vertex;
    return result;
}

outcome copy_moved(const ENTITY* source, const VEK::transf& transform, ENTITY*& copy) {
    const EntityKind kind = source->kind();
    if (kind == EntityKind::kVertex) return copy_vertex(static_cast<const VERTEX*>(source), transform, copy);

    const bool mayScale = kind == EntityKind::kBody || kind == EntityKind::kFace;
    const bool isGeometry = kind == EntityKind::kSurface || kind == EntityKind::kCurve;
    // Kinds that are not listed are refused before anything is made, so `copy` stays null for
    // them.
    if (!mayScale && !isGeometry && kind != EntityKind::kEdge) return outcome(VEK::error::kFailed);
    // Bare surfaces and curves are copied without attributes; bodies, faces and edges keep theirs.
    if (const outcome copied = KAPI_COPY().make_copy(source, copy, !isGeometry); !copied.ok()) return copied;
    // Only the affine call takes a scale; edges, surfaces and curves go through the rigid one. By
    // now `copy` is set, which is why a failed move still leaves the caller an unmoved copy.
    return mayScale ? KAPI_AFFINE_TRANSFORM::apply_transform(copy, transform, false)
                    : KAPI_EUCLIDEAN_TRANSFORM::apply_transform(copy, transform);
}

}  // namespace

HuxResult copy_entity(KAPI_COPY& copier, const QRxENTITY& source, QRxENTITY& copy,
                      ObeRef<QRxPartition> target, bool allowPlainCopy, bool) {
    const QRxSetActivePartition scope(target);
    ENTITY* made = nullptr;
    // A plain copy needs both the permission and a source that already lives in the target
    // partition. Across partitions the copy is deep, whatever the flag says.
    const outcome result = allowPlainCopy && PartitionOf(source) == target
                               ? copier.make_copy(GetPointer(source), made, /*with_attributes=*/true)
                               : copier.deep_copy(GetPointer(source), made, false, /*with_attributes=*/true);
    copy = MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult copy_entity(const QRxENTITY& source, QRxENTITY& copy, ObeRef<QRxPartition> target,
                      bool allowPlainCopy, bool) {
    KAPI_COPY copier;
    return copy_entity(copier, source, copy, target, allowPlainCopy, true);
}

HuxResult copy_body(const QRxBODY& source, QRxBODY& copy, ObeRef<QRxPartition> target, bool allowPlainCopy,
                    bool) {
    QRxENTITY made;
    const HuxResult result = copy_entity(source, made, target, allowPlainCopy, true);
    copy = made;
    return result;
}

HuxResult copy_body_near(KAPI_COPY& copier, const QRxBODY& source, const BBox& zone, QRxBODY& copy,
                         ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    BODY* made = nullptr;
    const VEK::box near = zone.isEmpty() ? VEK::box()
                                         : VEK::box({zone.minimum.x, zone.minimum.y, zone.minimum.z},
                                                    {zone.maximum.x, zone.maximum.y, zone.maximum.z});
    const outcome result = copier.copy_near(GetPointer(source), near, made);
    copy = MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult copy_body_with_list(const QRxBODY& source, QRxBODY& copy, ObeRef<QRxPartition> target,
                              ObeVector<QRxENTITY>& sourceEntities, ObeVector<QRxENTITY>& copiedEntities,
                              bool& allCopied, bool allowPlainCopy) {
    BODY* const original = GetPointer(source);
    KAPI_COPY copier;
    QRxENTITY made;
    const HuxResult copied = copy_entity(copier, source, made, target, allowPlainCopy, true);
    // The handle is assigned before the check, so a failed copy does not leave an old body in it.
    // The two lists are cleared only later and keep their contents after such a failure.
    copy = made;
    HUX_RETURN_UNLESS_OK(copied);

    ENTITY_LIST entities;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::get_all_entities(original, entities, false)));
    sourceEntities.clear();
    copiedEntities.clear();
    for (ENTITY* entity : entities) {
        sourceEntities.push_back(MakeCurrency(entity));
        // An entity without a copy adds nothing to the second list, and the entries behind it move
        // up. With 5 entities of which the third has no copy, the third copy belongs to the fourth
        // source; the sizes 5 and 4 then make `allCopied` false.
        if (ENTITY* image = copier.get_copy(entity)) copiedEntities.push_back(MakeCurrency(image));
    }
    allCopied = sourceEntities.size() == copiedEntities.size();
    return {};
}

HuxResult copy_single_ent(const QRxENTITY& source, QRxENTITY& copy, const GqGeMatrix3d& matrix,
                          ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    const ENTITY* original = GetPointer(source);
    ENTITY* made = nullptr;
    const outcome result = original ? copy_moved(original, make_transf(matrix), made) : outcome();
    copy = MakeCurrency(made);
    const bool isBody = original && original->kind() == EntityKind::kBody;
    // A null source arrives here with a default outcome and nothing made, and must still be
    // reported as a failure. A body reports the kernel's own outcome even when nothing was made;
    // other kinds then get the general failure.
    return made || isBody ? result_from_outcome(result) : nothing_copied();
}

HuxResult copy_edge_for_wire(const QRxEDGE& edge, QRxEDGE& copy, ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    EDGE* made = nullptr;
    // The outcome is dropped because success is judged by whether an edge was made.
    KAPI_LEGACY::make_edge_for_wire(GetPointer(edge), made).ignore();
    copy = MakeCurrency(made);
    return made ? HuxResult() : nothing_copied();
}

QRxEDGE copy_edge_sdk(QRxEDGE edge) {
    const QRxSetActivePartition scope(edge);
    EDGE* made = nullptr;
    KAPI_COPY().copy_edge(GetPointer(edge), made).ignore();
    return MakeCurrency(made);
}

}  // namespace qrx
