/*
 * Tapers faces through the kernel's reblending tweak, and answers the kernel's chamfer questions
 * from the host. The setters only collect faces, edges, angles and the plane; compute checks them,
 * seeds the tweak with the faces, gets a graph of face sets back, gives the sets their tapers and
 * then runs the tweak. The edge kinds pair faces and edges by index, so the order in which they
 * are added matters. Fence edges are gathered before the sets are found, because they limit how
 * far a set spreads.
 */
#include "qrx/Shape/taperReblend.h"

#include "platform/host/chamferDetector.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/options.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/detail/stagedTweak.h"
#include "qrx/Shape/detail/taperRules.h"
#include "qrx/queries/grouping.h"
#include "qrx/queries/navigation.h"
#include "qrx/records/blendWarnings.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

using qrx::to_kernel;
using qrx::to_kernel_unit;

namespace {

constexpr HuxError kNoTweakGraph{qrx::detail::kTaperSource, 0xE0120147, 700};
constexpr HuxWarning kBlendsLost{qrx::detail::kTaperSource, 0xA0120220, 800};

/// The kernel's numbers for the host's kinds of chamfer.
constexpr int kByHostKind[] = {1, 3, 2};
constexpr int kCorner = 5;
constexpr int kUnknown = 0;

struct Chamfer {
    int kind = 0;
    double distance = 0;
    bool isCorner = false;
};

// Empty both when the host offers no detector and when it says that the face is no chamfer;
// callers cannot tell the two apart.
std::optional<Chamfer> chamfer_of(FACE* face) {
    Chamfer chamfer;
    EKxChamferDetectorUtil* host = EKxFind<EKxChamferDetectorUtil>();
    if (!host ||
        !host->IsChamferFace(xqrx::MakeCurrency(face), chamfer.kind, chamfer.distance, chamfer.isCorner))
        return {};
    return chamfer;
}

}  // namespace

QRxTaperReblendComputeStage::~QRxTaperReblendComputeStage() {
    // The copy constructor leaves the tag manager null, so a copy passes over this and the
    // callback is not deleted twice.
    if (callback_ && tagManager_) tagManager_->DeleteReblendComputeState(callback_);
}

void QRxTaperReblendComputeStage::SetComputeStageObj(KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback,
                                                     QRxTagManager* tagManager) {
    callback_ = callback;
    tagManager_ = tagManager;
}

bool QRxReblendChamferDetector::get_chamfer_type(FACE* face, int& kind) {
    const std::optional<Chamfer> chamfer = chamfer_of(face);
    if (!chamfer) return false;
    // The range test guards the table lookup. Host kind 1 becomes 3 and host kind 2 becomes 2,
    // while a kind of 3 or -1 becomes kUnknown. The method still returns true then, since the face
    // is a chamfer all the same. A corner wins over whatever kind the host gave.
    const bool known = chamfer->kind >= 0 && chamfer->kind < std::ssize(kByHostKind);
    kind = chamfer->isCorner ? kCorner : known ? kByHostKind[chamfer->kind] : kUnknown;
    return true;
}

bool QRxReblendChamferDetector::get_chamfer_distance(FACE* face, double& distance) {
    const std::optional<Chamfer> chamfer = chamfer_of(face);
    // Without a chamfer the caller's distance is left as it was.
    if (chamfer) distance = chamfer->distance;
    return chamfer.has_value();
}

bool QRxReblendChamferDetector::is_chamfer(FACE* face) { return chamfer_of(face).has_value(); }

QRxTaperReblend::QRxTaperReblend(bool reblendOption, QRxTagManager* tagManager,
                                 QRxTaperReblendComputeStage* computeStage)
    : QRxShape(tagManager), reblendOption_(reblendOption), tweak_(std::make_unique<KAPI_TWEAK_REBLEND>()) {
    SetKapiObj(tweak_.get());
    SetAnnoAgent(tweak_.get(), kTweakAgent);
    // The callback is read once, here, so SetComputeStageObj must be called before this object is
    // built; a later call does not reach the tweak.
    if (computeStage) tweak_->set_compute_stage_call_back(computeStage->GetComputeStageObj());
    // The tweak is given the address of a member. Members are destroyed in reverse order of
    // declaration, so chamferDetector_ has to stay declared before tweak_ to outlive it.
    tweak_->set_external_chamfer_detector(&chamferDetector_);
}

// The agent is taken down in the body, while tweak_ still exists; the members go only afterwards.
QRxTaperReblend::~QRxTaperReblend() { DestroyAnnoAgent(); }

HuxResult QRxTaperReblend::set_face_set(const ObeVector<QRxFACE>& faces, bool sideOne) {
    if (!sideOne) sideTwoFaces_ = faces;
    // Both sides share this list, since the index in it pairs a face with its edge; sideTwoFaces_
    // only marks which of them take the second angle.
    faces_.insert(faces_.end(), faces.begin(), faces.end());
    return {};
}

// The side is not needed for edges: an edge belongs to the side of the face with the same index.
HuxResult QRxTaperReblend::set_edge_set(const ObeVector<QRxEDGE>& edges, bool) {
    edges_.insert(edges_.end(), edges.begin(), edges.end());
    return {};
}

void QRxTaperReblend::add_fence_edges(const ObeVector<QRxEDGE>& edges) {
    fenceEdges_.insert(fenceEdges_.end(), edges.begin(), edges.end());
}

void QRxTaperReblend::set_plane(const GqGePoint3d& point, const GqGeVector3d& normal) {
    planePoint_ = point;
    planeNormal_ = normal;
}

bool QRxTaperReblend::IsValidAngle(double angle, bool mustNotBeZero) {
    return qrx::detail::is_taper_angle(angle, mustNotBeZero);
}

HuxResult QRxTaperReblend::compute(bool quiet, bool mustNotBeZero) {
    // In a split kind one valid angle is enough, because setTaper passes over the sets of the side
    // whose angle is not.
    if (!IsValidAngle(angle1_, mustNotBeZero) && !(isSplit() && IsValidAngle(angle2_, mustNotBeZero)))
        return qrx::detail::kBadTaperAngle;
    // setTaper reads an edge for every face index, so three faces with two edges must be refused
    // here. Surplus edges are harmless to that loop, as it ends with the faces.
    if (faces_.empty() || (holdsEdges() && edges_.size() < faces_.size()))
        return qrx::detail::kTaperWithoutFaces;

    const QRxSetActivePartition partition(faces_);
    const qrx::detail::TaperTracking tracking;
    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    // Looked up before the tweak changes the model, because the tracking is stripped from this
    // body afterwards, on failure too.
    const QRxBODY body = qrx::detail::owning_body(faces_.front());

    // Stays null if the kernel reports success but finds nothing to tweak, which the return below
    // turns into an error of its own.
    kapi_tweak_graph* graph = nullptr;
    outcome done = findFaceSets(graph);
    if (done.ok() && graph) {
        setTapers(*graph, mustNotBeZero);
        done = run(*graph, quiet);
        if (done.ok()) HandOverAnnotatedEntities();
    }
    annotation.CleanUpAnno().ignore();
    tracking.strip(body);
    return done.ok() && !graph ? HuxResult(kNoTweakGraph) : qrx::result_from_outcome(done);
}

outcome QRxTaperReblend::findFaceSets(kapi_tweak_graph*& graph) {
    for (const QRxFACE& face : faces_) tweak_->add_seed_face(xqrx::GetPointer(face)).ignore();
    // The fences must be complete before find_face_sets. Passing edges_ also fences off two given
    // faces from each other along a parting edge on one surface, which matters because setTaper
    // chooses a single angle for a whole set.
    CollectFenceEdgesForFaceDraft(faces_, edges_);
    for (const QRxEDGE& edge : fenceEdges_) tweak_->add_fence_edge(xqrx::GetPointer(edge)).ignore();
    return tweak_->find_face_sets(graph, /*reblend=*/true);
}

void QRxTaperReblend::setTapers(kapi_tweak_graph& graph, bool mustNotBeZero) const {
    // This kind has one angle for the whole graph, and compute has already checked it, so no set
    // is visited singly.
    if (kind_ == kPlaneTaper)
        return graph.set_global_plane_taper(angle1_, to_kernel(planePoint_), to_kernel_unit(planeNormal_),
                                            mustNotBeZero);
    // Several given faces can lie in one set, which is to get its taper once; a face for which the
    // graph has no set is skipped.
    std::set<const VEK::kapi_tweak_face_set*> seen;
    for (const QRxFACE& face : faces_)
        if (VEK::kapi_tweak_face_set* set = graph.get_tweak_face_set(xqrx::GetPointer(face));
            set && seen.insert(set).second)
            setTaper(*set, mustNotBeZero);
}

void QRxTaperReblend::setTaper(VEK::kapi_tweak_face_set& set, bool mustNotBeZero) const {
    // The first face decides for the whole set. With angles 0.1 and 0.2, a set that starts with a
    // side two face gets -0.2, any other 0.1.
    const double angle = isSplit() && VEK::is_listed(sideTwoFaces_, xqrx::MakeCurrency(set.faces.front()))
                             ? -angle2_
                             : angle1_;
    if (!IsValidAngle(angle, mustNotBeZero)) return;
    if (!holdsEdges())
        return set.function.set_plane_taper(angle, to_kernel(planePoint_), to_kernel_unit(planeNormal_),
                                            mustNotBeZero);

    // Collects the edges paired with the given faces of this set, each once. If faces A, B, C hold
    // edges e, f, e and the set contains A and C, the kernel gets just e.
    std::vector<EDGE*> edges;
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (EDGE* edge = xqrx::GetPointer(edges_[i]);
            VEK::is_listed(set.faces, xqrx::GetPointer(faces_[i])) && !VEK::is_listed(edges, edge))
            edges.push_back(edge);
    set.function.set_edge_taper(angle, static_cast<int>(edges.size()), edges.data(),
                                to_kernel_unit(direction_), nullptr, mustNotBeZero);
}

// The warnings are built for the messages that this posts; a caller would stop at one that was returned.
outcome QRxTaperReblend::run(kapi_tweak_graph& graph, bool quiet) {
    const VEK::OptionScope repair(KAPI_LEGACY::qd_rbi, !reblendOption_);
    tweak_->set_performance_robustness_bias(qrx::detail::kRobustnessBias);
    graph.set_global_vent_face_behavior(VEK::vent_face_type::kAlways);
    // Kept apart from the result of the operation, so that a lost blend leads to a warning and not
    // to a failed taper.
    outcome blends;
    outcome done = tweak_->prepare();
    if (!quiet) qrx::warning_from_ignored_blend_properties(tweak_.get());
    if (done.ok()) done = tweak_->compute(/*may_lose_blends=*/true, &blends);
    // Reached whether or not the steps before succeeded, so the tweak is concluded in either case.
    done = qrx::detail::commit_or_cancel(*tweak_, done);
    // This warning does not depend on quiet, unlike the one about blend properties.
    if (!blends.ok()) HuxResult{kBlendsLost};
    return done;
}

void QRxTaperReblend::CollectFenceEdgesForFaceDraft(const ObeVector<QRxFACE>& faces,
                                                    const ObeVector<QRxEDGE>& edges) {
    // Take coplanar faces A and B that are given and C that is not. The edge of A and C is fenced;
    // the edge of A and B only if it is in the edges list. Since A and B both find their common
    // edge, the last test keeps it from being added twice.
    for (const QRxFACE& face : faces) {
        ObeVector<QRxFACE> tangentFaces;
        qrx::find_tangent_faces(face, tangentFaces, /*skipNoMerge=*/false, /*version=*/0);
        for (const QRxFACE& other : tangentFaces) {
            // Smooth neighbours on another surface get no fence, so the taper can spread to them.
            if (qrx::legacy_get_SURFACE(other) != qrx::legacy_get_SURFACE(face)) continue;
            ObeVector<QRxEDGE> shared;
            qrx::find_common_edges(face, other, shared);
            for (const QRxEDGE& edge : shared)
                if ((!VEK::is_listed(faces, other) || VEK::is_listed(edges, edge)) &&
                    !VEK::is_listed(fenceEdges_, edge))
                    fenceEdges_.push_back(edge);
        }
    }
}
