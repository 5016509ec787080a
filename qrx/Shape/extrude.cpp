/*
 * Sweeps a profile along a vector, with an optional draft, through one of two interfaces that the
 * interface type selects. Construction prepares the annotation agent and, for the SDK path, the
 * kernel object; compute repeats that preparation, makes the partition active and branches. Either
 * path opens an annotation scope before it sweeps and hands over annotated entities after a
 * success. The SDK path alone fills the output body.
 */
#include "qrx/Shape/extrude.h"

#include <cmath>

#include "platform/vek/api/sweeps.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace {
constexpr HuxError kDraftTooSteep{"Shape/Extrude", 0xE0120101, 0};
}

QRxExtrude::QRxExtrude(ObeRef<QRxPartition> partition, QRxBODY& profile, GqGeVector3d vector,
                       double draftAngle, QRxTagManager* tagManager, bool makeSheet,
                       std::uint32_t interfaceType)
    : QRxShape(tagManager),
      partition_(partition),
      profile_(profile),
      vector_(vector),
      draftAngle_(draftAngle),
      makeSheet_(makeSheet),
      interfaceType_(interfaceType) {
    prepareAnnotation();
}

QRxExtrude::QRxExtrude(ObeRef<QRxPartition> partition, QRxENTITY& profile, GqGeVector3d vector,
                       double draftAngle, QRxTagManager* tagManager, bool makeSheet,
                       std::uint32_t interfaceType)
    : QRxShape(tagManager),
      partition_(partition),
      profile_(profile),
      vector_(vector),
      draftAngle_(draftAngle),
      makeSheet_(makeSheet),
      interfaceType_(interfaceType) {
    prepareAnnotation();
}

// The agent goes first, while extrude_ is still alive, because members are destroyed after this
// body has run.
QRxExtrude::~QRxExtrude() { DestroyAnnoAgent(); }

void QRxExtrude::prepareAnnotation() {
    // Runs at construction and again at each compute, so either step first checks that its object
    // is not there yet.
    if (UsesInterface(QRxTagManager::kAnnotationAgent) && !HasAnnoAgent()) SetAnnoAgent(nullptr, kSweepAgent);
    if (TakesSDKPath(interfaceType_) && !extrude_) {
        extrude_ = std::make_unique<KAPI_EXTRUDE>();
        SetKapiObj(extrude_.get());
    }
}

HuxResult QRxExtrude::compute() {
    const QRxSetActivePartition scope(partition_);
    prepareAnnotation();
    return TakesSDKPath(interfaceType_) ? computeUsingSDKInterface() : computeUsingOldInterface();
}

HuxResult QRxExtrude::computeUsingOldInterface() {
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    const HuxResult result =
        makeSheet_ ? qrx::sweep_profile_vec_to_single_sided_extruded_sheet(profile_, vector_, draftAngle_)
                   : qrx::sweep_profile_vec(profile_, vector_, draftAngle_);
    // Runs for a failed sweep too, as it is given the result, and while the annotation scope is
    // still open.
    if (oldAnnotations) FinishOldAnnotations(result, {profile_});
    if (result.IsOk() && UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    return result;
}

HuxResult QRxExtrude::computeUsingSDKInterface() {
    // The magnitude is tested, so the limit holds for inward and outward draft alike, and a draft
    // of exactly the limit passes. A refusal comes before the kernel object or output_ is touched.
    if (std::abs(draftAngle_) > qrx::kSteepestExtrusionDraft) return kDraftTooSteep;
    // From here on the active partition is the one taken from the profile, inside the scope that
    // compute opened for partition_.
    const QRxSetActivePartition scope(profile_);
    extrude_->set(xqrx::GetPointer(QRxENTITY(profile_)), qrx::to_kernel(vector_)).ignore();
    extrude_->set_draft_angle(draftAngle_).ignore();
    // For a solid neither option is set, so doubleSided_ has no effect there.
    if (makeSheet_) {
        extrude_->set_solid(false).ignore();
        extrude_->set_double_sided(doubleSided_).ignore();
    }

    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    BODY* body = nullptr;
    const outcome swept = extrude_->compute(body);
    // Assigned whatever the outcome, so a repeated compute does not keep the body of the run
    // before.
    output_ = xqrx::MakeCurrency(body);
    const HuxResult result = qrx::result_from_sweep_outcome(swept, qrx::kExtrusion);
    if (swept.ok()) HandOverAnnotatedEntities();
    return result;
}

void QRxExtrude::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxExtrude::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
