/*
 * Gives the persistent records of failures their saving, loading and cloning, and manages the two
 * things that they refer to: curves, which a record owns and duplicates, and bodies, which it
 * reaches through a currency. A body record is active when made from a body, is stored as a tag,
 * comes back passive and finds its body again through Activate. GetBody stands between the record
 * and a body that may have died in the meantime. The records of edges, faces and intersections are
 * built from these parts.
 */
#include "qrx/diagnostics/errorInfo.h"

#include "platform/gqge/curve3d.h"
#include "platform/gqge/data.h"
#include "platform/gqge/extension/curveData.h"
#include "platform/obe/data.h"
#include "platform/obe/segment.h"
#include "platform/vek/model/history.h"
#include "qrx/construction/copies.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/partition.h"
#include "qrx/session/partitionLookup.h"

QRX_DEFINE_META(QRxErrorFaceInfo, ObeVMeta, 0, 0xE08, "1CE71F91D14A53FF868BC1A242D30FF8")
QRX_DEFINE_META(QRxFilletPreviewDisplayInfo, ObeVMeta, 0, 0x688, "DF0C6EE8D21145746000B0B72508EBB0")
QRX_DEFINE_META(QRxFilletEdgeInfo, ObeVMeta, 0, 0x688, "DD0C6EE8D21145746000B0B72508EBB0")
QRX_DEFINE_META(QRxChamferPreviewDisplayInfo, ObeVMeta, 0, 0x688, "3FB40C80D3110A42600007B36C74FCB0")
QRX_DEFINE_META(QRxChamferEdgeInfo, ObeVMeta, 0, 0x688, "45CFC591D3110A42600007B36C74FCB0")
QRX_DEFINE_META(QRxErrorIntersectionInfo, ObeVMeta, 0, 0xE08, "BF70B317B0418D8E7D58788C558B507A")
QRX_DEFINE_META(QRxErrorIntersectionEntityInfo, ObeVMeta, 0, 0xE08, "41C616FDCB436247CD14CC9791CB47CC")
QRX_DEFINE_META(QRxErrorIntersectionEdgeInfo, QRxErrorIntersectionEntityInfo, 0, 0xE08,
                "8BA659C0924ACBDC916C5B8FB73E633D")
QRX_DEFINE_META(QRxErrorIntersectionFaceInfo, QRxErrorIntersectionEntityInfo, 0, 0xE08,
                "8131136FD147F6D444573C9DE123F435")
QRX_DEFINE_META(QRxErrorIntersectionVertexInfo, QRxErrorIntersectionEntityInfo, 0, 0xE08,
                "9D9FF91A404F179177B2E695A3F7AD2A")

QRxOwnedCurve& QRxOwnedCurve::operator=(const QRxOwnedCurve& other) {
    // The copy is made in the segment of this object, not in that of the source, and before Reset
    // deletes the old curve. Without the test, self-assignment would replace the curve by a copy
    // and invalidate pointers obtained from Get.
    if (this != &other) Reset(other.CopyIn(Obe::SegmentOf(this)).release());
    return *this;
}

std::unique_ptr<GqGeCurve3d> QRxOwnedCurve::CopyIn(ObeSegment* segment) const {
    return curve_ ? curve_->copy(segment) : nullptr;
}

// The new pointer is in place before the old curve is deleted, and deleting null does nothing. The
// argument must not be the curve already held, since that is the one deleted.
void QRxOwnedCurve::Reset(GqGeCurve3d* curve) { delete std::exchange(curve_, curve); }

void QRxOwnedCurve::Save(ObeStream& stream) const { SaveGqGeCurve3dObject(curve_, stream); }

void QRxOwnedCurve::Load(ObeStream& stream) { Reset(LoadGqGeCurve3dObject(stream, Obe::SegmentOf(this))); }

void QRxOwnedCurve::CloneInto(QRxOwnedCurve& target, ObeCloneCommander* commander) const {
    target.Reset(CloneGqGeCurve3dObject(curve_, commander));
}

QRxErrorFaceInfo::QRxErrorFaceInfo(const QRxENTITY& body) : body_(body, QRxDualCurrency::eUnknown) {
    // The stream has to be noted while the body is alive, because GetBody later asks it before it
    // looks at the entity.
    NoteStream();
    // The body's partition may be saved before this record is, and must have the tag by then.
    if (body.IsNotNULL()) QRxDualCurrency(body_).GeneratePassiveId();
}

void QRxErrorFaceInfo::NoteStream() {
    const ENTITY* entity = xqrx::GetPointer(body_.GetEntity());
    // A null stream makes GetBody return null.
    stream_ = entity ? entity->stream() : nullptr;
}

QRxBODY QRxErrorFaceInfo::GetBody() const {
    // The order of the tests matters: evaluation stops at a dead stream, so the entity's pointer
    // is followed only once the stream is known to be alive.
    const bool lives =
        IsActive() && stream_ && stream_->alive() && xqrx::GetPointer(body_.GetEntity())->alive();
    return lives ? QRxBODY(body_.GetEntity()) : QRxBODY();
}

void QRxErrorFaceInfo::Activate(ObeRef<QRxPartition> partition) {
    // An active record is not looked up again, and a null partition leaves a passive one as it is,
    // so a later call can still succeed.
    if (IsActive() || !partition.Get()) return;
    body_.Activate(partition);
    // Load notes no stream, so without this GetBody would stay null after a successful activation.
    NoteStream();
}

QRxErrorFaceInfo QRxErrorFaceInfo::CopyInto(ObeRef<QRxPartition> partition) const {
    QRxENTITY copy;
    if (const QRxBODY body = GetBody(); body.IsNotNULL()) qrx::copy_entity(body, copy, partition);
    return copy.IsNULL() ? QRxErrorFaceInfo() : QRxErrorFaceInfo(copy);
}

void QRxErrorFaceInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    // A copy is passivated, so that saving leaves this record active and its body on show.
    QRxDualCurrency stored = body_;
    if (const QRxBODY body = GetBody(); body.IsNotNULL()) stored.Passivate(qrx::PartitionOf(body));
    // Without a live body the currency is written as it stands: a record that was loaded but never
    // activated keeps its tag, and one without a tag is written as kNoTag.
    stream << (stored.IsPassivated() ? stored.PassivatedId() : QRxEntityTag::kNoTag);
}

void QRxErrorFaceInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    // Only the tag is in the stream, so the kind of entity has to be supplied here.
    body_ = QRxDualCurrency(QRxDualCurrency::eBody, stream.Read<std::int32_t>());
}

HuxResult QRxErrorFaceInfo::Clone(QRxErrorFaceInfo* target, ObeCloneCommander* commander) const {
    // The segment of the target, not that of the source, decides where the copy goes. Without a
    // partition there, the target's body is left as it was.
    if (ObeSegment* segment = Obe::SegmentOf(target); qrx::HasPartition(segment)) {
        *target = CopyInto(qrx::PartitionOfObeSegmented(segment));
    }
    // The base is cloned last, because the assignment above replaces the whole target, its base
    // part included.
    return commander->CloneBase();
}

void QRxFilletPreviewDisplayInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    // Load must read the fields in this order.
    stream << radius << position << tangent << firstSide << secondSide;
}

void QRxFilletPreviewDisplayInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> radius >> position >> tangent >> firstSide >> secondSide;
}

HuxResult QRxFilletPreviewDisplayInfo::Clone(QRxFilletPreviewDisplayInfo* target,
                                             ObeCloneCommander* commander) const {
    *target = *this;
    // As for the face record, the base follows the assignment of the whole object.
    return commander->CloneBase();
}

void QRxChamferPreviewDisplayInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << firstDistance << secondDistance << firstPoint << secondPoint;
}

void QRxChamferPreviewDisplayInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> firstDistance >> secondDistance >> firstPoint >> secondPoint;
}

HuxResult QRxChamferPreviewDisplayInfo::Clone(QRxChamferPreviewDisplayInfo* target,
                                              ObeCloneCommander* commander) const {
    *target = *this;
    return commander->CloneBase();
}

template <class Preview>
void QRxFailedEdgeInfo<Preview>::SaveFields(ObeStream& stream) const {
    stream.SaveBase();
    // The curve precedes the previews in the stream, and LoadFields relies on that.
    curve.Save(stream);
    stream << previews;
}

template <class Preview>
void QRxFailedEdgeInfo<Preview>::LoadFields(ObeStream& stream) {
    stream.LoadBase();
    curve.Load(stream);
    stream >> previews;
}

template <class Preview>
void QRxFailedEdgeInfo<Preview>::FixFields(ObeMetaContext& context) {
    context.FixBasePtrs();
    // The previews are objects with a base of their own, so the vector has to be passed on to the
    // context too.
    ObeFixPtrsData(&previews, context);
}

template <class Preview>
HuxResult QRxFailedEdgeInfo<Preview>::CloneFields(QRxFailedEdgeInfo* target,
                                                  ObeCloneCommander* commander) const {
    // If the base fails, the target's curve and previews stay untouched.
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    curve.CloneInto(target->curve, commander);
    return ObeCloneData(previews, target->previews, commander);
}

// The members are defined only in this source file, while the inline methods of the derived
// records call them from wherever the header is included. A further preview type needs its own
// line here, or linking fails.
template class QRxFailedEdgeInfo<QRxFilletPreviewDisplayInfo>;
template class QRxFailedEdgeInfo<QRxChamferPreviewDisplayInfo>;

void QRxErrorIntersectionEdgeInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    curve.Save(stream);
}

void QRxErrorIntersectionEdgeInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    curve.Load(stream);
}

HuxResult QRxErrorIntersectionEdgeInfo::Clone(QRxErrorIntersectionEdgeInfo* target,
                                              ObeCloneCommander* commander) const {
    // CloneInto returns nothing, so the result tells only how the base fared.
    curve.CloneInto(target->curve, commander);
    return commander->CloneBase();
}

void QRxErrorIntersectionFaceInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << face;
}

void QRxErrorIntersectionFaceInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> face;
}

HuxResult QRxErrorIntersectionFaceInfo::Clone(QRxErrorIntersectionFaceInfo* target,
                                              ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    // The face is a record itself, so its body must be copied for the target's segment and not
    // merely referred to again.
    return ObeCloneData(face, target->face, commander);
}

void QRxErrorIntersectionVertexInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << point;
}

void QRxErrorIntersectionVertexInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> point;
}

HuxResult QRxErrorIntersectionVertexInfo::Clone(QRxErrorIntersectionVertexInfo* target,
                                                ObeCloneCommander* commander) const {
    target->point = point;
    return commander->CloneBase();
}

void QRxErrorIntersectionInfo::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << firstIntersector << secondIntersector << intersections;
}

void QRxErrorIntersectionInfo::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> firstIntersector >> secondIntersector >> intersections;
}

void QRxErrorIntersectionInfo::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    // Load reads pointers to other records. Each member that holds such pointers has to pass
    // through the context here, and a new one would need its own call.
    ObeFixPtrsData(&firstIntersector, context);
    ObeFixPtrsData(&secondIntersector, context);
    ObeFixPtrsData(&intersections, context);
}

HuxResult QRxErrorIntersectionInfo::Clone(QRxErrorIntersectionInfo* target,
                                          ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    // A plain assignment would leave the target pointing at the records of the source.
    target->firstIntersector = commander->ClonePtr(firstIntersector);
    target->secondIntersector = commander->ClonePtr(secondIntersector);
    return ObeCloneData(intersections, target->intersections, commander);
}
