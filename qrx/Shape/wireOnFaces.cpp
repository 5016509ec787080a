/*
 * Computes a wire through parameter points on a row of faces, one point for each face, with a
 * kernel object that is prepared on construction and run by compute.
 */
#include "qrx/Shape/wireOnFaces.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/curvesOnFaces.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

namespace {
constexpr HuxError kFailed{"Shape/WireOnFaces", 0xE0120266, 0};
}

QRxWireOnFaces::QRxWireOnFaces(const ObeVector<QRxFACE>& faces, const std::vector<GqGePoint2d>& points,
                               QRxTagManager* tagManager)
    : QRxShape(tagManager), faces_(faces) {
    // On empty or unequal lists no kernel object is made, and compute then fails.
    if (faces.empty() || faces.size() != points.size()) return;
    std::vector<VEK::par_pos> positions;
    for (const GqGePoint2d& point : points) positions.push_back(GqGe::to_kernel(point));
    kernel_ = std::make_unique<KAPI_WIRE_ON_FACES>(static_cast<int>(faces.size()),
                                                   xqrx::GetPointers(faces).data(), positions.data());
    // The base gets a plain pointer; ownership stays with this class.
    SetKapiObj(kernel_.get());
}

QRxWireOnFaces::~QRxWireOnFaces() = default;

HuxResult QRxWireOnFaces::compute(QRxBODY& wire) {
    if (!kernel_) return kFailed;
    const QRxSetActivePartition scope(faces_);
    // Passed on only now, so a change made after construction still counts.
    kernel_->set_periodic(periodic_);
    const QRxAnnoScopeCtrl_SDK annotations(this, GetTagManager());
    BODY* body = nullptr;
    // On failure the caller's wire is left unchanged.
    if (!kernel_->compute(body).ok()) return kFailed;
    wire = xqrx::MakeCurrency(body);
    HandOverAnnotatedEntities();
    return {};
}
