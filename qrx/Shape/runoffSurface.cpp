#include "qrx/Shape/runoffSurface.h"

#include "platform/vek/api/ruledSheets.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace {

constexpr HuxError kNoCoedges{"Shape/runoffsurface", 0xE01201E6, 52};

VEK::box box_of(const BBox* box) {
    if (!box || box->minimum.x > box->maximum.x) return VEK::box(VEK::position(), VEK::position());
    return VEK::box(qrx::to_kernel(box->minimum), qrx::to_kernel(box->maximum));
}

}  // namespace

QRxRunOffSurface::QRxRunOffSurface(BBox* box, QRxTagManager* tagManager)
    : QRxShape(tagManager), runoff_(std::make_unique<KAPI_RUNOFF>(box_of(box), /*join_pieces=*/true)) {
    SetKapiObj(runoff_.get());
}

QRxRunOffSurface::~QRxRunOffSurface() {
    DestroyAnnoAgent();
    SetKapiObj(nullptr);
}

HuxResult QRxRunOffSurface::set_coedge_set(const std::vector<QRxCOEDGE>& coedges) {
    coedges_.assign(coedges.begin(), coedges.end());
    return {};
}

HuxResult QRxRunOffSurface::compute() {
    if (coedges_.empty()) return kNoCoedges;
    const QRxSetActivePartition active(coedges_);
    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    if (QRxTagManager* tags = GetTagManager(); tags && tags->GetAnnoInterfaceType() == 2)
        tags->ProcessAnnotatedEntities(*this);
    (void)annotation.CleanUpAnno();
    return {};
}
