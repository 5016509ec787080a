/*
 * Finds the wire where two bodies meet by passing each input to one kernel object as it is set and
 * running that object in `compute`. Apart from it, the class keeps only a handle to the first
 * body, plain or swept, whose partition is active during the run.
 */
#include "qrx/Shape/sweepIntersect.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/curvesOnFaces.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"

using xqrx::GetPointer;

namespace {
constexpr HuxError kFailed{"Shape/sweepIntersect", 0xE01201BD, 0};
}

QRxSweepIntersect::QRxSweepIntersect(QRxTagManager* tagManager)
    : QRxShape(tagManager), kernel_(std::make_unique<KAPI_SWEEP_INTERSECT>()) {
    SetKapiObj(kernel_.get());
    SetAnnoAgent(kernel_.get(), kSweepIntersectAgent);
}

// The agent was given the kernel object, so it goes first, before `kernel_` is destroyed with the
// members.
QRxSweepIntersect::~QRxSweepIntersect() { DestroyAnnoAgent(); }

void QRxSweepIntersect::setBody1(QRxBODY& body) {
    if (body.IsNULL()) return;
    kernel_->set_body1(GetPointer(body));
    first_ = body;
}

void QRxSweepIntersect::setBody2(QRxBODY& body) {
    if (body.IsNotNULL()) kernel_->set_body2(GetPointer(body));
}

void QRxSweepIntersect::setFaceOfBody1(QRxFACE& face) {
    if (face.IsNotNULL()) kernel_->set_face_of_body1(GetPointer(face));
}

void QRxSweepIntersect::setFaceOfBody2(QRxFACE& face) {
    if (face.IsNotNULL()) kernel_->set_face_of_body2(GetPointer(face));
}

void QRxSweepIntersect::setSweep1(QRxBODY& body, const GqGeVector3d& direction, bool) {
    if (body.IsNULL()) return;
    // Only the direction counts, not its length: (0, 0, 5) asks for the same sweep as (0, 0, 1).
    kernel_->set_sweep1(GetPointer(body), GqGe::to_kernel_unit(direction));
    first_ = body;
}

void QRxSweepIntersect::setSweep2(QRxBODY& body, const GqGeVector3d& direction, bool) {
    if (body.IsNotNULL()) kernel_->set_sweep2(GetPointer(body), GqGe::to_kernel_unit(direction));
}

HuxResult QRxSweepIntersect::compute(QRxBODY& intersection) {
    const QRxSetActivePartition scope(first_);
    const QRxAnnoScopeCtrl annotations(this, GetTagManager());
    if (!kernel_->compute().ok()) return kFailed;
    intersection = xqrx::MakeCurrency(kernel_->get_intersection());
    // A run that succeeds without giving a wire gets the same error. `intersection` is null then,
    // while a failed run leaves it as it was.
    if (intersection.IsNULL()) return kFailed;
    HandOverAnnotatedEntities();
    return {};
}
