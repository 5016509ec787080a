#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

// Chains and groups of edges and faces. Every function appends to its output.
namespace qrx {

/// Whether two edges run the same way, between the same points, on the same curve.
bool compare_edges(const QRxEDGE& first, const QRxEDGE& second);

enum class EExcludedEdgeType : std::int32_t { kNone = 0, kInnerEdges = 1, kBoundaryEdges = 2 };

/// The edges that continue `edge` tangentially, depth first and without `edge` itself. Returns their number.
int get_tangent_continuous_edges_on_sheet(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain,
                                          EExcludedEdgeType type);
/// The same, passing over `excluded` and what `chain` holds already. Returns the size of `chain`.
int get_tangent_continuous_edges_on_sheet(EDGE* edge, ENTITY_LIST& chain,
                                          const std::set<const EDGE*>& excluded, EExcludedEdgeType type);

/// `edge`, and all that are reached from it through smooth joins and are not listed yet. A cusp ends the
/// search from the edge that meets it.
void find_smooth_G1_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges);
/// The unbranched smooth chain through `edge`, in order. Returns its length.
int find_smooth_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges);

/// The faces that are reached from `face` across smooth edges, and their number. A `version` from 0 to 2299
/// chooses the older test of smoothness.
int find_tangent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces, bool stopAtNoMergeEdges,
                       std::int32_t version);

/// The faces whose u direction lies across that of the first face of their tangent run. True when there are
/// any.
bool get_uv_inconsistent_faces(const ObeVector<QRxFACE>& faces, ObeVector<QRxFACE>& inconsistent);

/// A group for each set of edges that are joined at their vertices.
void group_contiguous_edges(const ObeVector<QRxEDGE>& edges, std::vector<ObeVector<QRxEDGE>>& groups);

/// For each set, its faces that are in no other. False when some set has none.
bool get_unique_graph_faces(const std::vector<ObeVector<QRxFACE>>& faceSets,
                            std::vector<ObeVector<QRxFACE>>& uniqueFaces);

}  // namespace qrx
