/*
 * Builds a ruled sheet from coedges with a kernel extension object whose type is fixed at
 * construction. Coedges go to the kernel as soon as they are set, while distance, angle, vector
 * and direction wait in members until `Compute` passes them on. These may therefore be set in any
 * order before it.
 */
#include "qrx/Shape/ruledSurface.h"

#include "platform/vek/api/ruledSheets.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace {

using VEK::ruled_extension_type;

constexpr HuxError kUnknownType{"Shape/ruledsurface", 0xE0120155, 0};

/// By `ERuledSurfaceType`.
constexpr ruled_extension_type kKernelTypes[] = {
    ruled_extension_type::kNormal, ruled_extension_type::kTangent, ruled_extension_type::kAlongVector,
    ruled_extension_type::kAcrossVector};

}  // namespace

QRxRuledSurface::QRxRuledSurface(ERuledSurfaceType type, ObeRef<QRxPartition> partition,
                                 QRxTagManager* tagManager)
    : QRxShape(tagManager), partition_(partition) {
    // A type outside the table, such as 4 or -1, leaves `extension_` null. `SetCoedges` then does
    // nothing and `Compute` returns `kUnknownType`.
    if (type < 0 || type >= std::ssize(kKernelTypes)) return;
    extension_ = std::make_unique<KAPI_EXTEND_SHEET_RULED>(kKernelTypes[type]);
    SetKapiObj(extension_.get());
}

QRxRuledSurface::~QRxRuledSurface() = default;

void QRxRuledSurface::SetCoedges(const ObeVector<QRxCOEDGE>& coedges) {
    if (extension_) extension_->set_coedges(xqrx::GetPointers(coedges)).ignore();
}

HuxResult QRxRuledSurface::Compute(QRxBODY& sheet) {
    const QRxSetActivePartition scope(partition_);
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    if (!extension_) return kUnknownType;
    using Extent = KAPI_EXTEND_SHEET_RULED::extent;
    extension_->set_vector(qrx::to_kernel_unit(vector_)).ignore();
    extension_->set_angle(angle_).ignore();
    BODY* made = nullptr;
    const outcome result =
        extension_->get_extension_sheet(reverse_ ? Extent{distance_, 0} : Extent{0, distance_}, made);
    // Assigned before the outcome is looked at, so the caller's earlier handle is replaced on
    // failure too.
    sheet = xqrx::MakeCurrency(made);
    if (result.ok()) HandOverAnnotatedEntities();
    return qrx::result_from_outcome(result);
}

void QRxRuledSurface::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxRuledSurface::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
