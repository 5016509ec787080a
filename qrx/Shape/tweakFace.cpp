/*
 * Runs a kernel tweak that moves or offsets a set of faces and reblends around them. The setters
 * just store; compute chooses the seeds, has the kernel find the face sets, puts the motion or
 * offset on the resulting graph, and then prepares, computes and commits. A failed kernel outcome
 * is turned into a result from the rich errors.
 */
#include "qrx/Shape/tweakFace.h"

#include "platform/vek/api/query.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/detail/rigidMotion.h"
#include "qrx/Shape/detail/stagedTweak.h"
#include "qrx/construction/detail/approximation.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/records/blendWarnings.h"
#include "qrx/session/activePartition.h"

namespace {

constexpr const char* kSource = "Shape/TweakFace";
constexpr HuxError kNoFaces{kSource, 0xE0120186, 120};
constexpr HuxError kNoTweakGraph{kSource, 0xE0120147, 160};
constexpr HuxError kNoOffset{kSource, 0xE0120186, 172};
constexpr HuxError kNotRigid{kSource, 0xE0120186, 210};

}  // namespace

QRxTweakFace::QRxTweakFace(QRxTagManager* tagManager, double approximationPercentage,
                           qrx::ApproxOffType approximationKind, qrx::OffsetCompType compensationKind)
    : QRxShape(tagManager),
      approximationPercentage_(approximationPercentage),
      approximationKind_(approximationKind),
      compensationKind_(compensationKind),
      tweak_(std::make_unique<KAPI_TWEAK_REBLEND>()) {
    SetKapiObj(tweak_.get());
    SetAnnoAgent(tweak_.get(), kTweakAgent);
}

// The agent goes first, while the kernel object that it was set up with still exists.
QRxTweakFace::~QRxTweakFace() { DestroyAnnoAgent(); }

HuxResult QRxTweakFace::set_face_set(const ObeVector<QRxFACE>& faces) {
    faces_ = faces;
    return {};
}

HuxResult QRxTweakFace::set_matrix(const GqGeMatrix3d& matrix) {
    matrix_ = matrix;
    return {};
}

HuxResult QRxTweakFace::compute() {
    if (faces_.empty()) return kNoFaces;
    const QRxSetActivePartition partition(faces_);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    for (const QRxFACE& face : seedFaces()) tweak_->add_seed_face(xqrx::GetPointer(face)).ignore();
    kapi_tweak_graph* graph = nullptr;
    outcome done = tweak_->find_face_sets(graph, /*reblend=*/true);

    const qrx::RichErrorScope richErrors(*tweak_);
    if (done.ok()) {
        // A successful search may still leave no graph, and setChange needs one to write to.
        if (!graph) return kNoTweakGraph;
        if (const HuxResult set = setChange(*graph); !set.IsOk()) return set;
        tweak_->set_performance_robustness_bias(qrx::detail::kRobustnessBias);
        done = tweak_->prepare();
        if (done.ok()) done = tweak_->compute(/*may_lose_blends=*/false, nullptr);
        // Receives the outcome of prepare or of compute, whichever ran last, so a failure in
        // either one reaches it.
        done = qrx::detail::commit_or_cancel(*tweak_, done);
        // Built for its message; a caller would stop at a warning that was returned.
        qrx::warning_from_ignored_blend_properties(tweak_.get());
    }
    // A failed find_face_sets arrives here directly, having skipped the whole block above.
    if (!done.ok()) return qrx::result_from_offset_rich_errors(tweak_.get(), done, qrx::kTweakErrors);
    HandOverAnnotatedEntities();
    return {};
}

ObeVector<QRxFACE> QRxTweakFace::seedFaces() const {
    const auto isBlend = [&](const QRxFACE& face) {
        return tweak_->is_blend_pick_face(xqrx::GetPointer(face));
    };
    // Filtering has a point only for a mixture; without blends, or with nothing else, the faces
    // are used as given.
    if (!filterSeeds_ || std::ranges::none_of(faces_, isBlend) || std::ranges::all_of(faces_, isBlend))
        return faces_;

    const auto leadsToOtherFace = [&](const QRxCOEDGE& coedge) {
        const QRxFACE neighbour = qrx::get_face(qrx::get_partner_coedge(coedge));
        return neighbour.IsNotNULL() && std::ranges::count(faces_, neighbour) == 0 &&
               KAPI_QUERY::get_convexity(xqrx::GetPointer(qrx::get_edge(coedge))) ==
                   VEK::edge_convexity::kTangent &&
               !isBlend(neighbour);
    };
    // Say the faces are a top and the blend between it and a side that is not given. The blend
    // meets the side tangentially, so it is dropped; the top touches the blend, which is given,
    // and stays if its other edges are sharp.
    ObeVector<QRxFACE> seeds = faces_;
    std::erase_if(seeds, [&](const QRxFACE& face) {
        ObeVector<QRxCOEDGE> coedges;
        qrx::get_all_coedges(face, coedges);
        return std::ranges::any_of(coedges, leadsToOtherFace);
    });
    return seeds;
}

HuxResult QRxTweakFace::setChange(kapi_tweak_graph& graph) const {
    // A matrix other than the identity wins, and the offset is then ignored.
    if (matrix_.isEqualTo(GqGeMatrix3d::kIdentity)) {
        // Written as a negated comparison so that a NaN offset is refused as well as one too close
        // to zero.
        if (!(std::abs(offset_) > VEK::resabs)) return kNoOffset;
        const auto errors = qrx::detail::offset_errors(offset_, approximationPercentage_, approximationKind_,
                                                       compensationKind_);
        graph.set_global_offset(offset_, errors.first, errors.second);
        return {};
    }
    const std::optional<VEK::transf> motion = qrx::detail::rigid_motion_of(matrix_);
    if (!motion) return kNotRigid;
    graph.set_global_transf(*motion);
    return {};
}
