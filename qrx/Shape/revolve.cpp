/*
 * Revolves a profile about an axis by one of two routes, chosen on each `compute` from the
 * interface type. The old route calls the construction functions and finishes old-style
 * annotations; the SDK route sets up a kernel object and lets the base class track entities. Both
 * work in the profile's own body, so on success the swept body is the profile handle itself. The
 * tracked-entity queries simply pass on to the base class.
 */
#include "qrx/Shape/revolve.h"

#include "platform/vek/api/sweeps.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

QRxRevolve::QRxRevolve(const QRxBODY& profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                       ObeRef<QRxPartition> partition, double angle, double draftAngle, bool makeSheet,
                       bool retainMergeableEdges, QRxTagManager* tagManager, std::uint32_t interfaceType)
    : QRxShape(tagManager),
      profile_(profile),
      axisPoint_(axisPoint),
      axis_(axis),
      angle_(angle),
      draftAngle_(draftAngle),
      makeSheet_(makeSheet),
      retainMergeableEdges_(retainMergeableEdges),
      interfaceType_(interfaceType),
      partition_(partition) {}

QRxRevolve::~QRxRevolve() = default;

HuxResult QRxRevolve::compute() {
    const QRxSetActivePartition scope(partition_);
    return TakesSDKPath(interfaceType_) ? computeUsingSDKInterface() : computeUsingOldInterface();
}

HuxResult QRxRevolve::computeUsingOldInterface() {
    constexpr int kSmooth = 0;
    if (GetTagManager()) GetTagManager()->AnnotationsOn(0);
    // The sheet variant takes no setting for mergeable edges, so `retainMergeableEdges_` matters
    // only for the solid.
    const HuxResult result = makeSheet_
                                 ? qrx::sweep_profile_axis_to_single_sided_sheet(profile_, axisPoint_, axis_,
                                                                                 angle_, draftAngle_, kSmooth)
                                 : qrx::sweep_profile_axis(profile_, axisPoint_, axis_, angle_, draftAngle_,
                                                           kSmooth, retainMergeableEdges_);
    // Comes before the early return so that annotations are finished after a failed sweep as well.
    FinishOldAnnotations(result, {profile_});
    HUX_RETURN_UNLESS_OK(result);
    // Only a drafted sweep is cleaned. If cleaning fails, `swept_` isn't set although the profile
    // has already been swept.
    if (draftAngle_ != 0) HUX_RETURN_UNLESS_OK(qrx::clean_body(profile_));
    swept_ = profile_;
    return {};
}

HuxResult QRxRevolve::computeUsingSDKInterface() {
    // Made on first use and kept, so a repeated `compute` sets up the same kernel object again.
    if (!revolve_) revolve_ = std::make_unique<KAPI_REVOLVE>();
    SetKapiObj(revolve_.get());
    // Normalises the member itself, so the given length of the axis is lost after the first run.
    axis_.normalize();
    revolve_
        ->set(xqrx::GetPointer(QRxENTITY(profile_)), qrx::to_kernel(axisPoint_), qrx::to_kernel_unit(axis_),
              angle_)
        .ignore();
    if (makeSheet_) {
        revolve_->set_solid(false).ignore();
        revolve_->set_double_sided(false).ignore();
    }

    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    BODY* body = nullptr;
    const outcome swept = revolve_->compute(body);
    if (swept.ok()) {
        HandOverAnnotatedEntities();
        // The `body` pointer filled by the kernel isn't used; the result is reached through the
        // profile handle.
        swept_ = profile_;
    }
    return qrx::result_from_sweep_outcome(swept, qrx::kRevolution);
}

void QRxRevolve::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxRevolve::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
