/*
 * Keeps what a fit to a mesh produced: the kind of geometry, the covered triangles with their
 * outlines, a box, and a handle to the fitted entity. Both setters end in the same short form, and
 * the picking data is set afterwards. The entity lives only in the session, so Load and Clone
 * leave an empty handle.
 */
#include "qrx/analysis/mesh/meshFittingData.h"

#include <utility>

#include "platform/gqge/data.h"
#include "platform/obe/data.h"
#include "qrx/session/deletion.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_VALUE_META(QRxMeshFittingData, 0, 0, "5294ED86104E567A97543B95084B7D5E")

QRxMeshFittingData::QRxMeshFittingData(const QRxMeshFittingData& other) {
    *this = other;
    // Assignment has just copied every member, so this one is taken back; a member added later is
    // copied without a change here.
    aux_data_.Reset(nullptr);
}

void QRxMeshFittingData::SetMeshFittingData(QRxMesh::MeshFittingType type,
                                            const ObeVector<std::uint32_t>& triangles, const Loops& loops,
                                            std::uint64_t, const BBox& box, const QRxENTITY& entity) {
    triangles_ = triangles;
    loops_ = loops;
    // The short form leaves triangles and loops alone, so it can finish the work after they are
    // stored.
    SetMeshFittingData(type, box, entity);
}

void QRxMeshFittingData::SetMeshFittingData(QRxMesh::MeshFittingType type, const BBox& box,
                                            const QRxENTITY& entity) {
    type_ = type;
    box_ = box;
    entity_ = entity;
    // Call SetSelectionTolerance after this, since an earlier value is lost here.
    selection_tolerance_ = 0;
}

void QRxMeshFittingData::DestroyEntity() {
    // The handle is emptied before the deletion, so a second call does nothing.
    if (entity_.IsNotNULL()) qrx::delete_entity(std::exchange(entity_, {}));
}

void QRxMeshFittingData::Save(ObeStream& stream) const {
    stream << type_ << triangles_;
    // The loops are written one by one after their number, which tells Load how many to read back.
    stream.WriteCount(loops_.size());
    for (const ObeVector<GqGePoint3d>& loop : loops_) stream << loop;
    stream << box_ << seeds_ << closest_point_ << selection_tolerance_;
}

void QRxMeshFittingData::Load(ObeStream& stream) {
    stream >> type_ >> triangles_;
    // Loops are appended below, so those of an earlier value must go first.
    loops_.clear();
    for (std::uint32_t left = stream.ReadCount(); left > 0; --left) stream >> loops_.emplace_back();
    stream >> box_ >> seeds_ >> closest_point_ >> selection_tolerance_;
    entity_ = {};
}

HuxResult QRxMeshFittingData::Clone(QRxMeshFittingData* target, ObeCloneCommander*) const {
    *target = *this;
    // Assignment copied the handle; without this both values would name one entity and either
    // could delete it.
    target->entity_ = {};
    return {};
}
