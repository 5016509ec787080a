/*
 * Names a face, edge or vertex by a point and a kind, and finds it again from those two. Creation
 * asks the kernel for the point and passes through `CreateUnresolvedEntitySignature`, the one
 * function allowed to set the kind. Both kernel calls run with the partition of their entity or
 * body active.
 */
#include "qrx/queries/signature.h"

#include "platform/vek/api/proximity.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace qrx {

using enum QRxEntitySignature::EEntitySignatureType;

QRxEntitySignature CreateEntitySignature(const QRxENTITY& entity) {
    const QRxSetActivePartition scope(entity);
    VEK::position point;
    if (!KAPI_INTERSECT_TEST::create_entity_signature(xqrx::GetPointer(entity), point).ok()) return {};
    // The kernel has already refused other kinds, so what is neither face nor edge counts as a
    // vertex.
    return CreateUnresolvedEntitySignature(to_gqge(point), is_FACE(entity)   ? eFace
                                                           : is_EDGE(entity) ? eEdge
                                                                             : eVertex);
}

QRxEntitySignature CreateUnresolvedEntitySignature(const GqGePoint3d& point, int type) {
    QRxEntitySignature signature;
    signature.SetSignaturePosition(point);
    // For 3 (`eNone`) or 7, say, the kind stays `eNone`, though the point is set.
    if (type >= eVertex && type <= eFace)
        signature.SetSignatureType(static_cast<QRxEntitySignature::EEntitySignatureType>(type));
    return signature;
}

QRxENTITY ResolveEntitySignature(const QRxBODY& body, const QRxEntitySignature& signature) {
    if (!signature.isValid()) return {};
    const QRxSetActivePartition scope(body);
    ENTITY* entity = nullptr;
    // The cast needs both enums to number their kinds alike. The outcome is not read: `entity`
    // starts null, and a null handle means nothing was found.
    KAPI_INTERSECT_TEST::resolve_entity_signature(
        to_kernel(signature.GetSignaturePosition()), detail::checked(body),
        static_cast<VEK::signature_kind>(signature.GetSignatureType()), entity);
    return xqrx::MakeCurrency(entity);
}

}  // namespace qrx
