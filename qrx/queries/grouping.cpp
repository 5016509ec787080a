/*
 * Collects edges and faces that belong together, by walking the topology from a start or by
 * sorting out lists that the caller hands in. The walks written out here remember what they have
 * reached, which is what ends them on closed loops. Two of them use a handle set as a queue that
 * grows while it is read, and so rely on its keeping the order of insertion. Kernel calls supply
 * the single smooth chain and the branches of tangent faces.
 */
#include "qrx/queries/grouping.h"

#include <algorithm>

#include "platform/vek/api/query.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/nonMergeable.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/handleSet.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace {

constexpr int kComparedPoints = 50;
constexpr GqGeTol kTangentTolerance(VEK::resnor, 1e-12);

constexpr std::int32_t kCurrentVersion = -1;
constexpr std::int32_t kFirstVersionByConvexity = 2300;

/// Two u directions lie across each other up to this squared cosine.
constexpr double kCrosswiseCosineSquared = 0.6168504111030625;

/// From this kernel version on, so many groups or more list their edges breadth first, and not as given.
constexpr std::pair kBreadthFirstVersion(220, 1);
constexpr std::size_t kBreadthFirstGroups = 8;

// Adds to the chain as it goes. It holds references to the chain and the excluded set, so both
// must outlive it, and one object serves one walk, since the visited vertices are never cleared.
class TangentWalk {
public:
    TangentWalk(const EDGE* start, ENTITY_LIST& chain, const std::set<const EDGE*>& excluded,
                EExcludedEdgeType type)
        : start_(start), chain_(chain), excluded_(excluded), type_(type) {}

    void from(const EDGE* current) {
        for (const VERTEX* vertex : {current->start(), current->end()}) {
            // Each vertex is expanded once, from the edge that reaches it first. This ends the
            // walk on closed loops and keeps it from searching again the vertex it came by.
            if (!vertex || !visited_.insert(vertex).second) continue;
            const GqGeVector3d tangent = direction(current, vertex);
            for (EDGE* next : vertex->edges()) {
                if (!may_follow(next) || !tangent.isParallelTo(direction(next, vertex), kTangentTolerance))
                    continue;
                // Added before the recursion, so that deeper calls see it in the chain and do not
                // take it again.
                chain_.add(next);
                from(next);
            }
        }
    }

private:
    static GqGeVector3d direction(const EDGE* edge, const VERTEX* at) {
        return to_gqge(leaving_direction(edge, edge->start() == at));
    }

    bool may_follow(EDGE* edge) const {
        const EExcludedEdgeType own = is_boundary_edge(MakeCurrency(edge)) ? EExcludedEdgeType::kBoundaryEdges
                                                                           : EExcludedEdgeType::kInnerEdges;
        // `kNone` equals neither class, so it shuts out no edge. The start needs its own test
        // because it is never put in the chain.
        return edge != start_ && edge->equation() && own != type_ && !excluded_.contains(edge) &&
               !chain_.contains(edge);
    }

    const EDGE* start_;
    ENTITY_LIST& chain_;
    const std::set<const EDGE*>& excluded_;
    EExcludedEdgeType type_;
    std::set<const VERTEX*> visited_;
};

bool is_smooth(const QRxEDGE& edge, std::int32_t version) {
    // Without the first comparison, -1 would count as older than 2300. As it is, -1 and 2300 go by
    // convexity, and 2299 by the blend test.
    if (version != kCurrentVersion && version < kFirstVersionByConvexity) return is_blend_smooth(edge);
    return KAPI_QUERY::get_convexity(GetPointer(edge)) == VEK::edge_convexity::kTangent;
}

VEK::vector u_direction(const FACE* face, const VEK::position& point) {
    return face->equation()->derivative(face->equation()->param(point), 1, 0);
}

/// At the middle of their first common edge.
bool lie_crosswise(FACE* a, FACE* b) {
    ObeVector<QRxEDGE> common;
    find_common_edges(MakeCurrency(a), MakeCurrency(b), common);
    // Needs at least one common edge. Both u directions are then taken at the same place.
    const VEK::position point = qrxVEK::edge_mid_position(GetPointer(common.front()));
    const VEK::vector along_a = u_direction(a, point);
    const VEK::vector along_b = u_direction(b, point);
    // Squared cosines are compared with the lengths multiplied out, so nothing is divided by a
    // length, and opposite directions count as aligned. For unit vectors 45 degrees apart 0.617 >=
    // 0.5 gives true; at 30 degrees 0.617 >= 0.75 gives false.
    return along_a.len_sq() * along_b.len_sq() * kCrosswiseCosineSquared >=
           std::pow(dot(along_a, along_b), 2);
}

/// Those of `edges` that are joined to `first`, breadth first from its start.
QRxHandleSet<QRxEDGE> component_of(const QRxEDGE& first, const QRxHandleSet<QRxEDGE>& edges) {
    QRxHandleSet<QRxEDGE> component{first};
    QRxHandleSet<QRxVERTEX> vertices{get_start_vertex(first)};
    // The set grows inside the loop, hence the index and the fresh look at the size in each round.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (const QRxEDGE& edge : edges_of(vertices[i])) {
            if (!edges.contains(edge)) continue;
            component.insert(edge);
            vertices.insert(get_other_vertex(edge, vertices[i]));
        }
    }
    return component;
}

}  // namespace

bool compare_edges(const QRxEDGE& first, const QRxEDGE& second) {
    if (!is_CurveEdge(first) || !is_CurveEdge(second)) return false;
    const EDGE* a = GetPointer(first);
    const EDGE* b = GetPointer(second);
    if (!is_equal(qrxVEK::edge_start_position(a), qrxVEK::edge_start_position(b)) ||
        !is_equal(qrxVEK::edge_end_position(a), qrxVEK::edge_end_position(b)))
        return false;
    // The ends are compared above, so these are inner points only, at 1/51 to 50/51 of the
    // parameter range of `a`.
    for (int i = 1; i <= kComparedPoints; ++i)
        if (!b->equation()->test_point_tol(
                point_at(a, a->param_range().interpolate(i / (kComparedPoints + 1.0)))))
            return false;
    return true;
}

int get_tangent_continuous_edges_on_sheet(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain,
                                          EExcludedEdgeType type) {
    ENTITY_LIST found;
    // The walk fills a fresh list, so what `chain` holds already does not block it, and the count
    // is of this walk's finds only.
    get_tangent_continuous_edges_on_sheet(detail::checked(edge), found, {}, type);
    xqrx::AppendCurrencies(chain, found);
    return found.count();
}

int get_tangent_continuous_edges_on_sheet(EDGE* edge, ENTITY_LIST& chain,
                                          const std::set<const EDGE*>& excluded, EExcludedEdgeType type) {
    // A null edge, or one without a curve, adds nothing.
    if (edge && edge->equation()) TangentWalk(edge, chain, excluded, type).from(edge);
    return chain.count();
}

void find_smooth_G1_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges) {
    const QRxEDGE current = edge;  // `edge` may be an element of `edges`.
    edges.push_back(current);
    for (const bool at_start : {true, false}) {
        const QRxVERTEX vertex = at_start ? get_start_vertex(current) : get_end_vertex(current);
        for (const QRxEDGE& next : edges_of(vertex)) {
            // Every listed edge stops the recursion, including those the caller put in beforehand.
            if (std::ranges::find(edges, next) != edges.end()) continue;
            bool smooth = false, cusp = false;
            KAPI_LEGACY::edges_join_smoothly(GetPointer(current), at_start, GetPointer(next),
                                             get_start_vertex(next) == vertex, smooth, cusp);
            // Ends this call alone: edges listed so far stay, and the calling levels carry on. A
            // cusp at the start vertex also leaves the end vertex unsearched.
            if (cusp) return;
            if (smooth) find_smooth_G1_edge_seq(next, edges);
        }
    }
}

int find_smooth_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges) {
    ENTITY_LIST chain;
    KAPI_LEGACY::smooth_edge_seq(detail::checked(edge), chain);
    xqrx::AppendCurrencies(edges, chain);
    return chain.count();
}

int find_tangent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces, bool stopAtNoMergeEdges,
                       std::int32_t version) {
    const ObeVector<QRxCOEDGE> own = coedges_of(face);
    QRxHandleSet<QRxCOEDGE> to_cross(own.begin(), own.end());
    QRxHandleSet<QRxFACE> found;
    for (std::size_t i = 0; i < to_cross.size(); ++i) {
        const QRxEDGE edge = get_edge(to_cross[i]);
        const QRxFACE beyond = get_face(get_partner_coedge(to_cross[i]));
        if (stopAtNoMergeEdges && is_non_mergeable(GetPointer(edge))) continue;
        if (found.contains(beyond) || !is_smooth(edge, version)) continue;

        found.insert(beyond);
        // Where the partner is listed, the edge is already crossed from its other side. Without
        // this test the walk would cross back into the starting face and report it.
        for (const QRxCOEDGE& coedge : coedges_of(beyond))
            if (!to_cross.contains(get_partner_coedge(coedge))) to_cross.insert(coedge);
    }
    faces.insert(faces.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

bool get_uv_inconsistent_faces(const ObeVector<QRxFACE>& faces, ObeVector<QRxFACE>& inconsistent) {
    VEK::vek_array<VEK::vek_array<FACE*>> branches;
    if (!KAPI_LEGACY::get_tangent_face_branches(ENTITY_LIST(xqrx::GetPointers(faces)), branches).ok())
        return false;

    ENTITY_LIST marked;
    // The mark is carried along the branch and flips at each crosswise pair. If faces 0 and 1 lie
    // crosswise, and 1 and 2 as well, then 1 is marked and 2 is not, since it agrees with 0 again.
    for (const VEK::vek_array<FACE*>& branch : branches)
        for (std::size_t i = 1; i < branch.size(); ++i)
            if (marked.contains(branch[i - 1]) != lie_crosswise(branch[i - 1], branch[i]))
                marked.add(branch[i]);
    xqrx::AppendCurrencies(inconsistent, marked);
    return !marked.empty();
}

void group_contiguous_edges(const ObeVector<QRxEDGE>& edges, std::vector<ObeVector<QRxEDGE>>& groups) {
    // Drops repeated edges and keeps the order given, which the sort below restores.
    const QRxHandleSet<QRxEDGE> given(edges.begin(), edges.end());
    QRxHandleSet<QRxEDGE> grouped;
    std::vector<ObeVector<QRxEDGE>> found;
    for (const QRxEDGE& edge : given) {
        if (edge.IsNULL() || grouped.contains(edge)) continue;
        const QRxHandleSet<QRxEDGE> component = component_of(edge, given);
        grouped.insert(component.begin(), component.end());
        found.emplace_back(component.begin(), component.end());
    }

    const QRxModelerVersion& version = QRxSetModelerVersionBase::ModelerVersion();
    // Counts the groups of this call only. Versions compare by major number first: 220.0 is too
    // early, 220.1 and 221.0 are not. There, 8 groups keep the order of the walk, while 7 are
    // sorted.
    const bool breadth_first =
        found.size() >= kBreadthFirstGroups &&
        std::pair(version.GetVEKMajorVersion(), version.GetVEKMinorVersion()) >= kBreadthFirstVersion;
    for (ObeVector<QRxEDGE>& group : found) {
        if (!breadth_first)
            std::ranges::sort(group, {}, [&](const QRxEDGE& edge) { return given.find(edge); });
        groups.push_back(std::move(group));
    }
}

bool get_unique_graph_faces(const std::vector<ObeVector<QRxFACE>>& faceSets,
                            std::vector<ObeVector<QRxFACE>>& uniqueFaces) {
    // As sets, so that a face repeated in one list counts once. {a, a, b} and {b, c} give {a} and
    // {c}, and true; {a} and {a, b} give {} and {b}, and false.
    std::vector<QRxHandleSet<QRxFACE>> sets;
    for (const ObeVector<QRxFACE>& faces : faceSets) sets.emplace_back(faces.begin(), faces.end());

    bool each_has_some = true;
    for (const QRxHandleSet<QRxFACE>& set : sets) {
        // Added even if it stays empty, so that the results line up with the sets given.
        ObeVector<QRxFACE>& unique = uniqueFaces.emplace_back();
        std::ranges::copy_if(set, std::back_inserter(unique), [&](const QRxFACE& face) {
            return std::ranges::count_if(sets, [&](const auto& any) { return any.contains(face); }) == 1;
        });
        each_has_some &= !unique.empty();
    }
    return each_has_some;
}

}  // namespace qrx
