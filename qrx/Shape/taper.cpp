/*
 * Tilts faces in two ways. `QRxTaper` has three entry points that differ mainly in their kernel
 * call, which each hands as a callable to `taper`; that method checks the input, sets up partition
 * and tracking, runs the callable and finishes the annotations. `QRxDraft` instead holds one
 * `KAPI_DRAFT` object from construction on, which its setters configure, its queries ask and
 * `compute` runs.
 */
#include "qrx/Shape/taper.h"

#include "platform/vek/api/draft.h"
#include "platform/vek/api/tapers.h"
#include "platform/vek/model/options.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/detail/taperRules.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

using qrx::to_kernel;
using qrx::to_kernel_unit;
using qrx::detail::kTaperSource;

namespace {

constexpr HuxError kTaperFailed{kTaperSource, 0xE0120147, 60};
// Kernel errors that have a row here get a result of their own; `kTaperFailed` stands in for the
// rest.
constexpr ErrorMapRow kTaperErrors[] = {
    {{97033}, {kTaperSource, 0xE0120170, 48}},
    {{97030}, {kTaperSource, 0xE0120172, 52}},
    {{97035}, {kTaperSource, 0xE0120171, 56}},
};

}  // namespace

QRxTaper::QRxTaper(QRxTagManager* tagManager) : QRxShape(tagManager) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kTaperAgent);
}

QRxTaper::~QRxTaper() = default;

HuxResult QRxTaper::taper_faces(int count, ObeVector<QRxFACE> faces, GqGePoint3d point,
                                GqGeVector3d direction, double angle, bool flag) {
    return taper(count, faces, angle, [&](const QRxBODY&) {
        // The pointer list is a temporary that lives to the end of this full expression, which is
        // long enough for the call to read it. `count` may be less than the list's size: with 2
        // and five faces, only the first two are meant.
        return KAPI_LEGACY::taper_faces(count, xqrx::GetPointers(faces).data(), to_kernel(point),
                                        to_kernel_unit(direction), angle, &flag);
    });
}

HuxResult QRxTaper::taper_edge_faces(int count, ObeVector<QRxFACE> faces, ObeVector<QRxEDGE> edges,
                                     GqGeVector3d direction, double angle, bool flag) {
    // `taper` compares `count` with the faces only, so the edges are checked here. The kernel call
    // gets one count for both arrays: a count of 3 needs at least 3 edges and 3 faces.
    if (count > std::ssize(edges)) return qrx::detail::kTaperWithoutFaces;
    return taper(count, faces, angle, [&](const QRxBODY&) {
        // Holds the option at the inverse of `flag` while this callable runs, and no longer.
        const VEK::OptionScope repair(KAPI_LEGACY::qd_rbi, !flag);
        KAPI_LOCALOPS_TAPER kernel;
        kernel
            .set_taper_parameters(to_kernel_unit(direction), angle, VEK::lop_options::kDefault,
                                  /*nonzero_angle=*/true)
            .ignore();
        return kernel.edge_taper_faces(count, xqrx::GetPointers(edges).data(),
                                       xqrx::GetPointers(faces).data());
    });
}

HuxResult QRxTaper::taper_shadow_faces(int count, ObeVector<QRxFACE> faces, GqGeVector3d direction,
                                       double angle, bool flag) {
    return taper(count, faces, angle, [&](const QRxBODY& body) {
        // The attribute has to be on the body before the taper changes it. Faces without an owning
        // body go without.
        if (body.IsNotNULL()) AttachFaceTaperTrackingAttrib(body);
        return KAPI_LEGACY::taper_shadow_faces(count, xqrx::GetPointers(faces).data(),
                                               to_kernel_unit(direction), angle, &flag);
    });
}

// The frame around each kind of taper. `run` is called at most once, after the checks have passed
// and tracking has begun, and gets the body that owns the first face.
HuxResult QRxTaper::taper(int count, const ObeVector<QRxFACE>& faces, double angle,
                          const std::function<outcome(const QRxBODY&)>& run) {
    // This rules out an empty list too, as even a count of 1 exceeds its size of 0, so
    // `faces.front()` below has a face to give.
    if (count < 1 || count > std::ssize(faces)) return qrx::detail::kTaperWithoutFaces;
    const QRxSetActivePartition partition(faces);
    if (!qrx::detail::is_taper_angle(angle, /*mustNotBeZero=*/true)) return qrx::detail::kBadTaperAngle;

    const qrx::detail::TaperTracking tracking;
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);
    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    // Looked up before the run, because the steps after it need the body and the taper may change
    // the faces.
    const QRxBODY body = qrx::detail::owning_body(faces.front());
    const HuxResult result = qrx::result_from_error_map(run(body), kTaperErrors, kTaperFailed);

    if (oldAnnotations) FinishOldAnnotationsOfBody(result, body);
    if (result.IsOk() && UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    // Has to follow the hand-over, since the host can ask for annotations only while they exist.
    annotation.CleanUpAnno().ignore();
    // Comes last and after failures as well, when nothing needs the tracking any more.
    tracking.strip(body);
    return result;
}

// Body, direction and angle go straight to the kernel object, and the methods below all work on
// that same object, so what one sets holds for those called after it.
QRxDraft::QRxDraft(QRxBODY body, GqGeVector3d direction, double angle, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      draft_(std::make_unique<KAPI_DRAFT>(xqrx::GetPointer(body), to_kernel_unit(direction), angle)) {
    SetKapiObj(draft_.get());
}

QRxDraft::~QRxDraft() = default;

HuxResult QRxDraft::set_draft_faces(ObeVector<QRxFACE>& faces) {
    // An empty list counts as success but never reaches the kernel, so it doesn't take back faces
    // that were set before.
    if (faces.empty()) return {};
    return qrx::result_from_outcome(
        draft_->set_draft_faces(static_cast<int>(faces.size()), xqrx::GetPointers(faces).data()));
}

HuxResult QRxDraft::set_fixed_edges(ObeVector<QRxEDGE>& edges) {
    // Here too an empty list changes nothing.
    if (edges.empty()) return {};
    return qrx::result_from_outcome(
        draft_->set_fixed_edges(static_cast<int>(edges.size()), xqrx::GetPointers(edges).data()));
}

HuxResult QRxDraft::set_parting_tool(QRxBODY tool) {
    return qrx::result_from_outcome(draft_->set_parting_tool(xqrx::GetPointer(tool)));
}

void QRxDraft::set_reblend(bool reblend) { draft_->set_reblend(reblend); }

void QRxDraft::set_min_angle_side(int side) {
    using enum VEK::min_angle_side;
    // 0 picks the lower side and 2 both; any other number, such as 1 or -1, picks the upper.
    draft_->set_min_angle_side(side == 0 ? kLower : side == 2 ? kBoth : kUpper);
}

HuxResult QRxDraft::find_all_fixable_edges(ObeVector<QRxEDGE>& edges) {
    VEK::vek_array<EDGE*> found;
    const outcome done = draft_->find_all_fixable_edges(found);
    // The old content goes even when the call fails, so look at the result before relying on the
    // list.
    edges.clear();
    xqrx::AppendCurrencies(edges, found);
    return qrx::result_from_outcome(done);
}

HuxResult QRxDraft::find_fixed_edge_chain(QRxEDGE seed, ObeVector<QRxEDGE>& chain) {
    VEK::vek_array<EDGE*> found;
    const outcome done = draft_->find_fixed_edge_chain(xqrx::GetPointer(seed), found);
    chain.clear();
    xqrx::AppendCurrencies(chain, found);
    return qrx::result_from_outcome(done);
}

HuxResult QRxDraft::get_faces_to_be_drafted(ObeVector<QRxFACE>& drafted, ObeVector<QRxFACE>& reblended) {
    VEK::vek_array<FACE*> first, second;
    const outcome done = draft_->get_faces_to_be_drafted(first, second);
    // Both lists start afresh, so faces from an earlier query don't mix with the new ones.
    drafted.clear();
    reblended.clear();
    xqrx::AppendCurrencies(drafted, first);
    xqrx::AppendCurrencies(reblended, second);
    return qrx::result_from_outcome(done);
}

HuxResult QRxDraft::compute(bool noTagging) {
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    const outcome done = draft_->compute(/*may_lose_blends=*/false, nullptr);
    // `noTagging` holds back only this hand-over; the scope is opened and the draft runs
    // regardless. After a failure nothing is handed over.
    if (done.ok() && !noTagging) HandOverAnnotatedEntities();
    return qrx::result_from_outcome(done);
}

void QRxDraft::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}
void QRxDraft::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
