/*
 * Keeps the records of a diagnosis and the bodies behind them in step. Construction from entities
 * records only the bodies among them, copying and assignment duplicate the bodies into the
 * partition of the receiving object, and destruction deletes them. Loading brings back passive
 * records only, so Activate has to run before the bodies can be shown, copied or deleted.
 */
#include "qrx/diagnostics/diagnosis.h"

#include <algorithm>

#include "platform/obe/data.h"
#include "platform/obe/segment.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/diagnostics/detail/transientBody.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/deletion.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/scratchPartitions.h"

QRX_DEFINE_META(QRxDiagnosis, HuxDiagnosis, 0, 0xE08, "22EAAD7D74433C45DDF940BCC9954E41")

QRxBODY qrx::detail::transient_body_of(std::span<const QRxErrorFaceInfo> records, bool allowPlainCopy) {
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    QRxBODY all;
    make_body(all, scratch);
    for (const QRxErrorFaceInfo& record : records) {
        QRxBODY copy;
        // A passive record or one whose body is gone yields null and is skipped, and so is a
        // failed copy. Of three records with one passive, copies of two are combined.
        if (record.GetBody().IsNotNULL() &&
            copy_body(record.GetBody(), copy, scratch, allowPlainCopy).IsOk()) {
            combine_bodies(copy, all);
        }
    }
    return all;
}

QRxDiagnosis::QRxDiagnosis(const ObeVector<QRxENTITY>& entities) {
    for (const QRxENTITY& entity : entities) {
        if (qrx::is_BODY(entity)) errorFaces_.emplace_back(entity);
    }
}

QRxDiagnosis::QRxDiagnosis(const QRxDiagnosis& other) : HuxDiagnosis(other) { CopyBodiesOf(other); }

QRxDiagnosis& QRxDiagnosis::operator=(const QRxDiagnosis& other) {
    if (this == &other) return *this;
    HuxDiagnosis::operator=(other);
    // The old bodies must go before CopyBodiesOf clears the records, which are the only way to
    // them here. The self-assignment test protects this order: without it, the source bodies would
    // be deleted before they were copied.
    DeleteBodies();
    CopyBodiesOf(other);
    return *this;
}

QRxDiagnosis::~QRxDiagnosis() {
    Unhighlight();
    const ObeSegment* segment = Obe::SegmentOf(this);
    // Outside a segment, or in one that lives on, the bodies are deleted here; in a terminating
    // segment they are left alone.
    if (!segment || !segment->IsTerminating()) DeleteBodies();
}

void QRxDiagnosis::CopyBodiesOf(const QRxDiagnosis& other) {
    errorFaces_.clear();
    for (const QRxErrorFaceInfo& record : other.errorFaces_) {
        // CopyInto would turn a passive record into a default one and lose its tag. Taken as it
        // is, the record can still be activated later.
        errorFaces_.push_back(record.IsActive() ? record.CopyInto(qrx::PartitionOfObeSegmented(this))
                                                : record);
    }
}

void QRxDiagnosis::DeleteBodies() {
    if (!IsActive()) return;
    for (const QRxErrorFaceInfo& record : errorFaces_) {
        // GetBody is null for a body that was deleted elsewhere, so none is deleted twice.
        if (const QRxBODY body = record.GetBody(); body.IsNotNULL()) qrx::delete_entity(body);
    }
}

bool QRxDiagnosis::IsActive() const { return std::ranges::all_of(errorFaces_, &QRxErrorFaceInfo::IsActive); }

void QRxDiagnosis::Activate(ObeRef<QRxPartition> partition) {
    for (QRxErrorFaceInfo& record : errorFaces_) record.Activate(partition);
}

void QRxDiagnosis::MakeTransientBody(QRxBODY& body) const {
    body = qrx::detail::transient_body_of(errorFaces_, /*allowPlainCopy=*/true);
}

void QRxDiagnosis::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << errorFaces_;
}

void QRxDiagnosis::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> errorFaces_;
}

void QRxDiagnosis::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&errorFaces_, context);
}

HuxResult QRxDiagnosis::Clone(QRxDiagnosis* target, ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    return ObeCloneData(errorFaces_, target->errorFaces_, commander);
}
