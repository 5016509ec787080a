/*
 * Sweeps a profile along a coil's edge by one of two routes, chosen in `compute` by whether the
 * tag manager uses the tracking interface. The old route calls a construction helper and reports
 * the touched entities itself; the other drives a kernel sweep object inside an annotation scope.
 * Both replace the swept body only on success, so a failed call leaves the earlier one in place.
 */
#include "qrx/Shape/coil.h"

#include "platform/vek/api/sweeps.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/springs.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

QRxCoil::QRxCoil(const QRxENTITY& profile, const QRxEDGE& path, const GqGeVector3d& axis, QRxBODY& body,
                 bool sheet, ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      profile_(profile),
      path_(path),
      axis_(axis),
      sheet_(sheet),
      partition_(partition),
      swept_(body) {}

// Defined here because the header only declares the sweep class, and its owning pointer needs the
// full type to delete it.
QRxCoil::~QRxCoil() = default;

HuxResult QRxCoil::compute() {
    const QRxSetActivePartition scope(partition_);
    return UsesInterface(QRxTagManager::kSDKTracking) ? computeUsingSDKInterface()
                                                      : computeUsingOldInterface();
}

HuxResult QRxCoil::computeUsingOldInterface() {
    if (GetTagManager()) GetTagManager()->AnnotationsOn(0);
    QRxBODY body;
    const HuxResult result = qrx::make_coil(profile_, path_, axis_, body, sheet_);
    ObeVector<QRxENTITY> touched{body, path_};
    // A failed coil can leave `body` null, and null entities must not reach the annotations, which
    // are finished on failure too.
    std::erase(touched, QRxENTITY());
    FinishOldAnnotations(result, touched);
    if (result.IsOk()) swept_ = body;
    return result;
}

HuxResult QRxCoil::computeUsingSDKInterface() {
    // The sweep object is kept for later calls; the base class gets only a plain pointer to it.
    if (!sweep_) sweep_ = std::make_unique<KAPI_SURF_NORMAL_SWEEP>();
    SetKapiObj(sweep_.get());
    axis_.normalize();
    sweep_->set(xqrx::GetPointer(profile_), xqrx::GetPointer(QRxENTITY(path_)), qrx::to_kernel_unit(axis_))
        .ignore();
    if (sheet_) {
        sweep_->set_solid(false).ignore();
        sweep_->set_double_sided(false).ignore();
    }

    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    BODY* body = nullptr;
    const outcome swept = sweep_->compute(body);
    if (swept.ok()) {
        HandOverAnnotatedEntities();
        // The profile's body: the profile itself may be a face or a wire of it.
        swept_ = xqrx::MakeCurrency(body);
    }
    return qrx::result_from_sweep_outcome(swept, qrx::kPathSweep);
}

void QRxCoil::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxCoil::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
