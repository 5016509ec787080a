/*
 * Computes the silhouette of a face for one view and hands it back as new edges. One function gets
 * bare curves from the kernel and builds an edge on each, the other gets finished edges from the
 * hidden-line module. Both first make the target partition active, so that the edges are created
 * in it, and both append to the caller's list without clearing it.
 */
#include "qrx/queries/silhouettes.h"

#include <optional>

#include "platform/vek/api/construct.h"
#include "platform/vek/api/silhouette.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {

namespace {
constexpr QRxModelerVersion kOldHiddenLineVersion(16);
}

bool get_silhouette_edges(const QRxFACE& face, const GqGeMatrix3d& view, const GqGePoint3d& from,
                          const GqGePoint3d& to, bool parallel, ObeVector<QRxEDGE>& edges,
                          bool /*currentAlgorithm*/, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition.IsNull() ? PartitionOf(face) : partition);
    VEK::vek_array<std::unique_ptr<VEK::curve>> curves;
    const outcome result =
        KAPI_LEGACY::compute_silhouette_curves(detail::checked(face), make_transf(view), to_kernel(from),
                                               to_kernel(to), /*perspective=*/!parallel, curves);
    if (!result.ok()) return false;

    // The array still owns the curves and frees them on return, so an edge must not rely on the
    // pointer it was built from.
    for (const std::unique_ptr<VEK::curve>& curve : curves) {
        EDGE* edge = nullptr;
        KAPI_CONSTRUCT::edge_from_curve(curve.get(), edge, std::nullopt, VEK::illegal_geometry::kAccept);
        edges.push_back(xqrx::MakeCurrency(edge));
    }
    return !edges.empty();
}

bool get_ahl_silhouette_edges(const QRxFACE& face, const GqGeMatrix3d& view, const GqGePoint3d& from,
                              const GqGePoint3d& to, bool parallel, ObeVector<QRxEDGE>& edges,
                              bool currentAlgorithm, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition.IsNull() ? PartitionOf(face) : partition);
    // Empty unless the older behaviour is asked for. It is declared out here so that the override
    // lasts through the kernel call.
    std::optional<QRxOverrideSetModelerVersion> old_version;
    if (!currentAlgorithm) old_version.emplace(kOldHiddenLineVersion);

    VEK::vek_array<EDGE*> made;
    const outcome result =
        AHL::compute_silhouette_edges(detail::checked(face), make_transf(view), to_kernel(from),
                                      to_kernel(to), /*perspective=*/!parallel, made);
    // Edges are handed over even when the call failed, so the list may have grown although the
    // answer is false.
    xqrx::AppendCurrencies(edges, made);
    return result.ok() && !edges.empty();
}

}  // namespace qrx
