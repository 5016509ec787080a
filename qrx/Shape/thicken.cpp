/*
 * Turns a sheet into a solid with the kernel's thicken operation and translates its errors and
 * annotations. compute stores the thickness, hands all settings to the kernel, runs it and then
 * finishes the annotations, after failure as well. Annotations go one of two ways, through an
 * agent attached at construction or through the tag manager, which the caller must switch on with
 * startAnnotationForCompute before compute.
 */
#include "qrx/Shape/thicken.h"

#include "platform/vek/api/offsets.h"
#include "qrx/construction/detail/approximation.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/queries/collection.h"

QRxThicken::QRxThicken(double thickness, bool bothSides, bool direction, double approximationPercentage,
                       qrx::ApproxOffType approximationKind, qrx::OffsetCompType compensationKind,
                       bool localOperationFlag, QRxTagManager* tagManager,
                       ObeRef<QRxScratchPartitionBase> richErrorPartition, bool richErrorDiagnosis)
    : QRxShape(tagManager),
      thickness_(thickness),
      bothSides_(bothSides),
      direction_(direction),
      localOperationFlag_(localOperationFlag),
      approximationPercentage_(approximationPercentage),
      approximationKind_(approximationKind),
      compensationKind_(compensationKind),
      richErrorPartition_(richErrorPartition),
      richErrorDiagnosis_(richErrorDiagnosis),
      thicken_(std::make_unique<KAPI_THICKEN>()) {
    SetKapiObj(thicken_.get());
    // finishAnnotations makes the same test, and the two must agree on which way is used.
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(thicken_.get(), kOffsetAgent);
}

QRxThicken::QRxThicken(QRxTagManager* tagManager)
    : QRxThicken(0, false, false, /*approximationPercentage=*/10.0, qrx::kApproxExact, qrx::kKernelTolerance,
                 false, tagManager, {}, false) {}

QRxThicken::~QRxThicken() { DestroyAnnoAgent(); }

HuxResult QRxThicken::compute(double thickness, const QRxBODY& sheetBody) {
    // Faces from an earlier failure must not be reported for this computation.
    errorFaces_.clear();
    thickness_ = thickness;
    const HuxResult result = thicken(sheetBody);
    if (GetTagManager()) finishAnnotations(result, sheetBody);
    return result;
}

HuxResult QRxThicken::thicken(const QRxBODY& sheetBody) {
    thicken_->set_lop_options(qrx::detail::lop_options_for(localOperationFlag_)).ignore();
    // The sign carries the side: a thickness of 2 is passed as -2 when it should go against the
    // normals. With both sides it stays 2, and direction_ has no effect.
    thicken_->set_data(xqrx::GetPointer(sheetBody), bothSides_ || direction_ ? thickness_ : -thickness_)
        .ignore();
    thicken_->set_both(bothSides_).ignore();
    thicken_->set_sheet_metal(sheetMetal_).ignore();
    // The pair is swapped because set_error takes the two values in the opposite order.
    const auto errors = qrx::detail::offset_errors(thickness_, approximationPercentage_, approximationKind_,
                                                   compensationKind_)
                            .swapped();
    thicken_->set_error(errors.first, errors.second).ignore();
    if (!richErrorPartition_.IsNull())
        thicken_->enable_new_rich_errors(richErrorPartition_->HistoryStream()).ignore();

    const outcome done = thicken_->compute();
    // Read before the outcome is looked at, so a failed computation updates them too. An exact one
    // leaves the values of an earlier computation, or the initial 0.
    if (approximationKind_ != qrx::kApproxExact) {
        maxDeviation_ = thicken_->get_max_achieved_error();
        minDeviation_ = thicken_->get_min_achieved_error();
    }
    if (done.ok()) return {};
    // With a diagnosis the error faces are not collected, so errorFaces_ stays empty.
    if (richErrorDiagnosis_)
        return qrx::result_from_offset_rich_errors(thicken_.get(), done, qrx::kThickenErrors);
    collectErrorFaces();
    return qrx::result_from_thicken_outcome(done);
}

void QRxThicken::collectErrorFaces() {
    for (int i = 0; i < thicken_->num_rich_errors(); ++i) {
        const auto* error = dynamic_cast<const KAPI_OFFSET_RICH_ERROR*>(thicken_->get_nth_rich_error(i));
        // The cast gives null for other classes of error, which are skipped, as are offset errors
        // with other codes. The problem entity need not be a face itself, hence the query for its
        // faces.
        if (error && (error->get_error_code() == KAPI_OFFSET_RICH_ERROR::kCurvatureTooHigh ||
                      error->get_error_code() == KAPI_OFFSET_RICH_ERROR::kFaceFailed))
            qrx::get_all_faces(xqrx::MakeCurrency(error->problem_entity().get_entity()), errorFaces_);
    }
}

void QRxThicken::finishAnnotations(const HuxResult& result, const QRxBODY& sheetBody) const {
    QRxTagManager& tagManager = *GetTagManager();
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) {
        // In this mode nothing was switched on through the tag manager, so there is nothing to
        // switch off before returning.
        if (result.IsOk()) tagManager.ProcessAnnotatedEntities(*this, thickness_, sheetBody, true);
        return;
    }
    if (result.IsOk()) {
        ObeVector<QRxENTITY> annotations;
        tagManager.GetAnnotations(annotations);
        tagManager.ProcessAnnotations(annotations, thickness_, sheetBody, true);
    }
    // Runs after a failure too, so that annotation does not stay on for the sheet; the annotations
    // are fetched before it.
    tagManager.AnnotationsOff(ObeVector<QRxBODY>{sheetBody});
}

// compute does not call this, but it does switch annotation off again, so each computation needs a
// new call.
void QRxThicken::startAnnotationForCompute() {
    if (GetTagManager()) GetTagManager()->AnnotationsOn(1);
}

// Left to the caller as well; compute processes the annotations but does not clear them.
void QRxThicken::cleanUpAnnotation(ObeRef<QRxPartition> partition) {
    if (GetTagManager()) GetTagManager()->ClearAnnotations(partition);
}
