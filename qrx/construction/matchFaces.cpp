/*
 * Wraps the kernel's face matcher: the constructor ties it to two bodies and a tolerance, and a
 * later call runs it and turns the pairs into handles.
 */
#include "qrx/construction/matchFaces.h"

#include "qrx/session/results.h"

using xqrx::MakeCurrency;

namespace qrx {

QRxMatchFaces::QRxMatchFaces(ObeRef<QRxPartition>, const QRxBODY& first, const QRxBODY& second,
                             double tolerance)
    : matcher_(xqrx::GetPointer(first), xqrx::GetPointer(second), tolerance) {
    matcher_.set_transform_match(true);
}

HuxResult QRxMatchFaces::computeMatches(Matches& faceMatches, Matches* edgeMatches) {
    std::vector<std::pair<FACE*, FACE*>> faces;
    std::vector<std::pair<EDGE*, EDGE*>> edges;
    // A failure returns here, before either of the caller's lists is touched.
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(matcher_.compute_matches(faces, edgeMatches ? &edges : nullptr)));
    for (const auto& [first, second] : faces)
        faceMatches.emplace_back(MakeCurrency(first), MakeCurrency(second));
    // When `edgeMatches` is null the matcher gets no edge list, so `edges` stays empty and the
    // null pointer is not used.
    for (const auto& [first, second] : edges)
        edgeMatches->emplace_back(MakeCurrency(first), MakeCurrency(second));
    return {};
}

}  // namespace qrx
