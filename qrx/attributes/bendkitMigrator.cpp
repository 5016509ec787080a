/*
 * Turns the legacy sheet-metal attributes of a loaded segment into the present ones. `Migrate`
 * goes through the entity wrappers of the segment, and each entity has its edges, faces and
 * vertices visited in turn. For each legacy kind, `migrate` looks up the attribute, has a setter
 * write its values in the new form, and then removes it. An entity without legacy attributes gets
 * no new ones, so a repeated run finds nothing more to do where the first has replaced them.
 */
#include "qrx/attributes/bendkitMigrator.h"

#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/legacyKinds.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/attributes/toolkitMarks.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"

namespace {

QRxBendkitMigrator g_migrator;

/// Calls `replace` with the entity's oldest attribute of the legacy kind, if any, and removes that.
template <class Kind, class Replace>
void migrate(const QRxEntityHandle& entity, Replace replace) {
    const auto [attrib, legacy] = qrx::find_attrib<Kind>(qrx::entity_of(entity));
    if (!attrib) return;
    // The removal has to come last, because `legacy` points to the definition that `attrib` holds.
    replace(*legacy);
    remove_vek_attrib(attrib);
}

BK::ReliefType relief_type(std::int32_t legacy) {
    // Only the value for no relief is translated by name. Any other keeps its number, so the
    // legacy numbers and those of `BK::ReliefType` have to agree.
    return legacy == QRxLegacyCornerEdgeAttribDef::kNone ? BK::ReliefType::kNone
                                                         : static_cast<BK::ReliefType>(legacy);
}

// Serves edges and vertices alike, since the notch mark can be on either.
void migrate_notch(const QRxENTITY& entity) {
    migrate<QRxLegacyLoftedFlangeNotchAttribDef>(
        entity, [&](const auto& notch) { qrx::SetLoftedFlangeNotchData(entity, notch.flag); });
}

void migrate_edge(const QRxEDGE& edge) {
    // This kind and the next carry no values into the new form: that the attribute is there is all
    // that counts, so the functions ignore the definition.
    migrate<QRxLegacyNoBendReliefAttribDef>(edge, [&](const auto&) { MBx::set_norelief_edge(edge); });
    migrate<QRxLegacyDetailEdgeInfoAttribDef>(edge, [&](const auto&) { MBx::set_detail_edge(edge); });
    migrate<QRxLegacySmoothBendEdgeAttribDef>(edge, [&](const auto& bend) {
        MBx::set_smooth_bend_edge(edge, static_cast<BK::BendTransitionType>(bend.transitionType), bend.value);
    });
    migrate<QRxLegacyCornerEdgeAttribDef>(edge, [&](const auto& corner) {
        MBx::create_corner_attrib(edge, relief_type(corner.reliefType), corner.reliefSize, corner.thirdValue);
    });
    migrate<QRxLegacyVarickCornerEdgeAttribDef>(edge, [&](const auto& corner) {
        MBx::create_varick_corner_attrib(edge, relief_type(corner.reliefType), corner.reliefSize,
                                         corner.thirdValue, /*legacy=*/true);
    });
    migrate<QRxLegacyUnfoldedBendExtentEdgeAttribDef>(
        edge, [&](const auto& extent) { qrx::set_bendextentedge_attrib(edge, extent.flag); });
    migrate<QRxLegacyBendCenterEdgeAttribDef>(edge, [&](const auto& line) {
        qrx::set_bend_centerline_data(edge, line.firstFlag, line.firstValue, line.secondValue, line.count,
                                      line.secondFlag, line.thirdFlag, line.thirdValue, line.fourthFlag,
                                      line.index, line.id);
    });
    migrate_notch(edge);
}

void migrate_face(const QRxFACE& face) {
    using FaceType = QRxLegacyUFFaceTypeAttribDef;
    migrate<QRxLegacyRefoldInfoAttribDef>(face, [&](const auto& info) {
        // The legacy `firstValue` is passed after the second and third, so the arguments do not
        // follow the numbering of the fields.
        qrx::set_refoldinfo_attrib(face, info.flag, info.secondValue, info.thirdValue, info.firstValue,
                                   info.mode);
    });
    migrate<QRxLegacyNoCenterlineAttribDef>(face,
                                            [&](const auto&) { MBx::set_fp_no_centerline_attrib(face); });
    migrate<FaceType>(face, [&](const FaceType& type) {
        // A face of neither type gets no new mark, yet its legacy attribute is still removed,
        // because `migrate` does that whatever the function did.
        if (type.faceType == FaceType::kFrontFace)
            qrx::set_flat_pattern_front_face(face, type.rigid, type.plateId);
        if (type.faceType == FaceType::kBackFace)
            qrx::set_flat_pattern_back_face(face, type.rigid, type.plateId);
    });
}

void migrate_entity(ENTITY* entity) {
    // What was loaded becomes a state of its own, apart from the migration.
    if (auto* partition = dynamic_cast<QRxTransactablePartition*>(qrx::PartitionOfEntity(entity).Get()))
        partition->GetMark(false);
    // Covers the setters called below, while `remove_vek_attrib` sets the partition again for
    // itself. It follows the mark, so that no change is made before the loaded state is closed
    // off.
    const QRxSetActivePartition scope(entity);
    for (EDGE* edge : VEK::edges_of(entity)) migrate_edge(xqrx::MakeCurrency(edge));
    for (FACE* face : VEK::faces_of(entity)) migrate_face(xqrx::MakeCurrency(face));
    for (VERTEX* vertex : VEK::vertices_of(entity)) migrate_notch(xqrx::MakeCurrency(vertex));
}

}  // namespace

QRxBendkitMigrator::QRxBendkitMigrator() : ObeSegmentMigrator(L"QRxBendkitMigrator") {}

void QRxBendkitMigrator::Migrate(ObeSegmentMigrationContext* context) {
    const ObeZoduEntityContainer* container =
        ObeZoduEntityContainer::Of(context ? context->Segment() : nullptr);
    // A segment without an entity container has nothing to migrate; a null context is treated as a
    // null segment.
    if (!container) return;
    for (const ObeZoduEntityContainer::WrapperRef& reference : container->GetWrappers()) {
        const ObeZoduEntityWrapper* wrapper = reference.Get();
        // A reference may yield no wrapper, and a wrapper no entity; both are passed over and the
        // rest still migrate.
        if (ENTITY* entity = wrapper ? qrx::entity_of(wrapper->GetEntity()) : nullptr) migrate_entity(entity);
    }
}
