/*
 * Computes a patch over a boundary of coedges, edges and wires, and gathers chains of open edges.
 * The setters of `QRxBoundaryPatch` only collect entries; `compute` hands them to a kernel object
 * that the class owns and leaves the resulting body in `patchBody_`. `version_` decides on the
 * modeller, on weights and on a second attempt. The free functions at the end share no state with
 * the class: they walk recursively from edge to edge, and the chain they fill is also their record
 * of what was visited.
 */
#include "qrx/Shape/boundaryPatch.h"

#include <algorithm>
#include <optional>

#include "platform/hux/messages.h"
#include "platform/vek/api/boundaryPatch.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/modelerVersion.h"

namespace {

constexpr const char* kSource = "Shape/BoundaryPatch";
constexpr HuxError kBadInput{kSource, 0xE01201B3, 0};
constexpr HuxError kNoPatch{kSource, 0xE01201B4, 0};
constexpr HuxError kNotSmooth{kSource, 0xE0120221, 0};

/// The versions from which the current modeller is used, weights count, and a failure is tried again.
constexpr std::int32_t kCurrentModelerVersion = 43;
constexpr std::int32_t kWeightVersion = 70;
constexpr std::int32_t kRetryVersion = 2600;
constexpr qrx::QRxModelerVersion kOldModeler{13, 0};
/// In degrees.
constexpr double kMostNormalDeviation = 10.0;

template <class Entries, class Handle>
HuxResult remove_entry(Entries& entries, const Handle& entity) {
    if (entity.IsNULL()) return kBadInput;
    // Only the first match goes, so an entity added twice must be removed twice. One that was
    // never added is no error.
    const auto entry = std::ranges::find(entries, entity, &Entries::value_type::entity);
    if (entry != entries.end()) entries.erase(entry);
    return {};
}

}  // namespace

// A version of -1 lies below every threshold above: it means the old modeller, no weights and no
// second attempt.
QRxBoundaryPatch::QRxBoundaryPatch(QRxTagManager* tagManager) : QRxBoundaryPatch({}, tagManager, -1) {
    degree_ = -1;
}

QRxBoundaryPatch::QRxBoundaryPatch(ObeRef<QRxPartition> partition, QRxTagManager* tagManager,
                                   std::int32_t version)
    : QRxShape(tagManager), partition_(partition), version_(version) {
    renewKernelObject();
}

QRxBoundaryPatch::~QRxBoundaryPatch() { DestroyAnnoAgent(); }

void QRxBoundaryPatch::renewKernelObject() {
    // The agent was set on the object in `patch_`, so it goes first, while that object still
    // exists; the assignment below destroys it.
    DestroyAnnoAgent();
    patch_ = std::make_unique<KAPI_NPATCH>();
    SetKapiObj(patch_.get());
    SetAnnoAgent(patch_.get(), kBoundaryPatchAgent);
}

template <class Handle>
HuxResult QRxBoundaryPatch::add(Entries<Handle>& entries, const Handle& entity, double weight,
                                ECondition condition) {
    if (entity.IsNULL()) return kBadInput;
    // The first entity settles the partition if the constructor was given none, and removing
    // entries later does not release it. An entity from another partition is refused.
    if (partition_.IsNull()) partition_ = qrx::PartitionOf(entity);
    if (partition_ != qrx::PartitionOf(entity)) return kBadInput;
    entries.push_back({entity, weight, condition});
    return {};
}

HuxResult QRxBoundaryPatch::set_coedge_segment(QRxCOEDGE coedge, ECondition condition, double weight) {
    return add(coedgeSegments_, coedge, weight, condition);
}
HuxResult QRxBoundaryPatch::set_edge_segment(QRxEDGE edge, double weight) {
    return add(edgeSegments_, edge, weight);
}
HuxResult QRxBoundaryPatch::set_wire_segment(QRxBODY wire, double weight) {
    return add(wireSegments_, wire, weight);
}
HuxResult QRxBoundaryPatch::set_edge_constraint(QRxEDGE edge, double weight) {
    return add(edgeConstraints_, edge, weight);
}
HuxResult QRxBoundaryPatch::set_wire_constraint(QRxBODY wire, double weight) {
    return add(wireConstraints_, wire, weight);
}
HuxResult QRxBoundaryPatch::set_vertex_constraint(QRxVERTEX vertex, double weight) {
    return add(vertexConstraints_, vertex, weight);
}
HuxResult QRxBoundaryPatch::set_point_constraint(GqGePoint3d point) {
    pointConstraints_.push_back(point);
    return {};
}

HuxResult QRxBoundaryPatch::remove_coedge_segment(const QRxCOEDGE& coedge) {
    return remove_entry(coedgeSegments_, coedge);
}
HuxResult QRxBoundaryPatch::remove_edge_segment(const QRxEDGE& edge) {
    return remove_entry(edgeSegments_, edge);
}
HuxResult QRxBoundaryPatch::remove_wire_segment(const QRxBODY& wire) {
    return remove_entry(wireSegments_, wire);
}
HuxResult QRxBoundaryPatch::remove_edge_constraint(const QRxEDGE& edge) {
    return remove_entry(edgeConstraints_, edge);
}
HuxResult QRxBoundaryPatch::remove_wire_constraint(const QRxBODY& wire) {
    return remove_entry(wireConstraints_, wire);
}
HuxResult QRxBoundaryPatch::remove_vertex_constraint(const QRxVERTEX& vertex) {
    return remove_entry(vertexConstraints_, vertex);
}
HuxResult QRxBoundaryPatch::remove_point_constraint(const GqGePoint3d& point) {
    // Coordinates need not agree to the last bit, so the first point within the kernel's length
    // tolerance is taken.
    const auto entry = std::ranges::find_if(pointConstraints_, [&](const GqGePoint3d& each) {
        return each.distanceTo(point) <= VEK::get_resabs();
    });
    if (entry != pointConstraints_.end()) pointConstraints_.erase(entry);
    return {};
}

HuxResult QRxBoundaryPatch::compute() {
    HuxResultMessageParent messages;
    const HuxResult result = computePatch();
    // From version 2600 on, every failure leads to the second attempt, even one for bad input or
    // lack of smoothness.
    if (result.IsOk() || version_ < kRetryVersion) return result;
    // The caller never sees the patch of the first attempt.
    if (patchBody_.IsNotNULL()) qrx::delete_entity(patchBody_);
    // `computePatch` passes all inputs again, so it needs a kernel object without those of the
    // first attempt. The fit type must be set on the new object, hence after this call.
    renewKernelObject();
    patch_->set_patch_fit_type(KAPI_NPATCH::patch_fit_type::kDense);
    messages.AbortMessages();
    return computePatch();
}

void QRxBoundaryPatch::passInputs() {
    for (const auto& [coedge, weight, condition] : coedgeSegments_) {
        const bool smooth = condition == kTangent || condition == kSmooth;
        // Any other condition goes in as free. The cast needs the values of `ECondition` to agree
        // with those of `VEK::Continuity`.
        patch_
            ->add_boundary(xqrx::GetPointer(coedge), static_cast<VEK::Continuity>(smooth ? condition : kFree))
            .ignore();
        if (smooth && version_ >= kWeightVersion) {
            // Neither scale call names a boundary, so both directly follow the `add_boundary` that
            // they belong to.
            patch_->set_scale_factor(weight).ignore();
            // The kernel takes positions in space, and the coedge's body may have a pending transform.
            const VEK::transf placement = VEK::transform_of(xqrx::GetPointer(coedge));
            patch_->set_scale_point(qrx::to_kernel(qrx::coedge_mid_position(coedge)) * placement).ignore();
        }
    }
    for (const auto& entry : edgeSegments_) patch_->add_boundary(xqrx::GetPointer(entry.entity)).ignore();
    for (const auto& entry : wireSegments_) patch_->add_boundary(xqrx::GetPointer(entry.entity)).ignore();
    for (const auto& entry : edgeConstraints_)
        patch_->add_constraint(xqrx::GetPointer(entry.entity)).ignore();
    for (const auto& entry : wireConstraints_)
        patch_->add_constraint(xqrx::GetPointer(entry.entity)).ignore();
    for (const auto& entry : vertexConstraints_)
        patch_->add_constraint(xqrx::GetPointer(entry.entity)).ignore();
    for (const GqGePoint3d& point : pointConstraints_) patch_->add_constraint(qrx::to_kernel(point));
    patch_->set_degree(degree_);
    patch_->set_coincidence_tol(coincidenceTolerance_);
    patch_->set_normal_tol(normalTolerance_);
}

HuxResult QRxBoundaryPatch::computePatch() {
    patchBody_ = {};
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    // Constraints alone enclose nothing, so at least one segment is needed. With it `partition_`
    // is also set, as `add` sees to that.
    if (coedgeSegments_.empty() && edgeSegments_.empty() && wireSegments_.empty()) return kBadInput;
    const QRxSetActivePartition scope(partition_);
    passInputs();

    // Held in an optional so that the override can be conditional and can end right after the
    // kernel call: version 42 computes with the old modeller, version 43 without an override.
    std::optional<qrx::QRxOverrideSetModelerVersion> oldModeler;
    if (version_ < kCurrentModelerVersion) oldModeler.emplace(kOldModeler);
    BODY* made = nullptr;
    const outcome computed = patch_->compute(made);
    oldModeler.reset();
    if (!computed.ok()) return kNoPatch;

    patchBody_ = xqrx::MakeCurrency(made);
    if (!previewOnly_) HandOverAnnotatedEntities();
    // Here the patch stays in `patchBody_` despite the failure. Both signs are needed: a deviation
    // of 12 degrees fails only if the kernel also reports inconsistency, and exactly 10 passes.
    if (patch_->get_g2_not_consistent() && patch_->get_normal_deviation() > kMostNormalDeviation)
        return kNotSmooth;
    return {};
}

namespace qrx {
namespace {

bool is_open(const QRxEDGE& edge) {
    return get_coedge(edge).IsNotNULL() && get_partner_coedge(get_coedge(edge)).IsNULL();
}

void collect_open_edges(const QRxEDGE& edge, bool smoothOnly, ObeVector<QRxEDGE>& chain) {
    // Entered before the recursion, so that a closed loop ends when it comes back here. The order
    // is depth first, not end to end: from b in a, b, c, with a at its start, the chain becomes b,
    // a, c.
    chain.push_back(edge);
    for (const bool atStart : {true, false}) {
        const QRxVERTEX vertex = atStart ? get_start_vertex(edge) : get_end_vertex(edge);
        ObeVector<QRxEDGE> neighbours;
        get_edges_from_vertex(vertex, neighbours);
        for (const QRxEDGE& next : neighbours) {
            if (std::ranges::count(chain, next) > 0 || !is_open(next)) continue;
            bool joins = !smoothOnly, cusp = false;
            if (smoothOnly) {
                KAPI_LEGACY::edges_join_smoothly(xqrx::GetPointer(edge), atStart, xqrx::GetPointer(next),
                                                 vertex == get_start_vertex(next), joins, cusp)
                    .ignore();
            }
            // A cusp ends the search from this edge, at its other end too if that is still to
            // come. The edges found so far stay, and the outer calls go on.
            if (cusp) return;
            if (joins) collect_open_edges(next, smoothOnly, chain);
        }
    }
}

int find_open_edges(const QRxEDGE& edge, bool smoothOnly, ObeVector<QRxEDGE>& chain) {
    const QRxSetActivePartition scope(edge);
    if (!is_open(edge)) return -1;
    collect_open_edges(edge, smoothOnly, chain);
    return static_cast<int>(chain.size());
}

bool has_coincident(const ObeVector<QRxEDGE>& edges, const QRxEDGE& edge) {
    return std::ranges::any_of(edges, [&](const QRxEDGE& other) { return areEdgesCoincident(edge, other); });
}

int count_faces_along(const ObeVector<QRxBODY>& bodies, const QRxEDGE& edge) {
    int count = 0;
    for (const QRxBODY& body : bodies) {
        ObeVector<QRxFACE> faces;
        get_all_faces(body, faces);
        for (const QRxFACE& face : faces) {
            ObeVector<QRxEDGE> edges;
            get_all_edges(face, edges);
            // A face adds 1 at most, however many of its edges coincide with this one.
            count += has_coincident(edges, edge);
        }
    }
    return count;
}

void collect_outer_edges(const ObeVector<QRxBODY>& bodies, const QRxEDGE& edge, ObeVector<QRxEDGE>& chain) {
    // The face of the edge itself makes 1. Where two sheets lie side by side, their seam gives 2
    // and is no outer edge, though it is open in each of them.
    if (!is_open(edge) || count_faces_along(bodies, edge) != 1) return;
    chain.push_back(edge);
    for (const QRxVERTEX& end : {get_start_vertex(edge), get_end_vertex(edge)}) {
        for (const QRxBODY& body : bodies) {
            // Separate bodies share no vertices, so the chain crosses from one to the next by
            // position.
            const QRxVERTEX vertex = find_vertex_at_point(body, get_position(end), get_resabs());
            ObeVector<QRxEDGE> neighbours;
            if (vertex.IsNotNULL()) get_edges_from_vertex(vertex, neighbours);
            // Compared by position, because the twin of a visited edge in another body is a
            // different entity.
            for (const QRxEDGE& next : neighbours)
                if (!has_coincident(chain, next)) collect_outer_edges(bodies, next, chain);
        }
    }
}

}  // namespace

bool areEdgesCoincident(QRxEDGE first, QRxEDGE second) {
    if (first.IsNULL() || second.IsNULL()) return false;
    const auto near = [](const GqGePoint3d& a, const GqGePoint3d& b) {
        return a.distanceTo(b) <= get_resnor();
    };
    const auto runs = [&](const QRxVERTEX& from, const QRxVERTEX& to) {
        return near(get_position(get_start_vertex(first)), get_position(from)) &&
               near(get_position(get_end_vertex(first)), get_position(to));
    };
    const QRxVERTEX start = get_start_vertex(second), end = get_end_vertex(second);
    // The middles tell apart edges with common ends: half circles from (1, 0) to (-1, 0) have
    // theirs at (0, 1) and (0, -1). The direction of the edges does not matter.
    return (runs(start, end) || runs(end, start)) &&
           near(edge_mid_position(first), edge_mid_position(second));
}

int find_boundary_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain) {
    return find_open_edges(edge, /*smoothOnly=*/false, chain);
}

int find_smooth_boundary_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain) {
    return find_open_edges(edge, /*smoothOnly=*/true, chain);
}

int find_boundary_edge_ce(ObeVector<QRxBODY> bodies, const QRxEDGE& edge, ObeVector<QRxEDGE>& chain) {
    const QRxSetActivePartition scope(edge);
    collect_outer_edges(bodies, edge, chain);
    // With an empty `chain` on entry, an edge that is not an outer one gives 0 here, not -1 as an
    // edge that is not open does in the other two searches.
    return static_cast<int>(chain.size());
}

}  // namespace qrx
