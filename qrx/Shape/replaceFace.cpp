/*
 * Drives two kernel face-replacement operations behind handle-based wrappers: an older one that
 * runs as three separate phases, and a newer one that computes in a single call. Handles are
 * turned into kernel pointers on the way in, and kernel statuses into results on the way out. The
 * phased wrapper keeps one kernel object from the first setter to the last phase, so blank body,
 * faces and edges must be given before phase 1, and later phases must run on the same wrapper.
 * Kernel calls that compute run with the caller's partition made active for their duration.
 */
#include "qrx/Shape/replaceFace.h"

#include "platform/vek/api/replaceFace.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace {

constexpr const char* kSource = "Shape/replaceface";
constexpr HuxError kNoIncomingFaces{kSource, 0xE012016A, 326};
constexpr HuxError kPhaseFailed{kSource, 0xE0120147, 68};

// Statuses 1 and 2 share one entry and the others have their own, so status 3 gives 0xE012016B.
// `kNoIncomingFaces` carries the same code as the first row but 326 in place of 40, which keeps
// the early check distinct from the kernel's own answer.
constexpr ErrorMapRow kPhaseErrors[] = {
    {{1, 2}, {kSource, 0xE012016A, 40}}, {{3}, {kSource, 0xE012016B, 44}}, {{4}, {kSource, 0xE0120169, 48}},
    {{5}, {kSource, 0xE012014D, 52}},    {{6}, {kSource, 0xE012014E, 56}}, {{7}, {kSource, 0xE012014F, 60}},
    {{8}, {kSource, 0xE012016C, 64}},
};

constexpr int kToolSense = 0;

// The phases return a bare int, which has to be wrapped in an outcome before the table can be
// applied. `kPhaseFailed` is handed over for failures that have no row.
HuxResult result_of_phase(int status) {
    return qrx::result_from_error_map(outcome(status), kPhaseErrors, kPhaseFailed);
}

template <class Handle>
ENTITY_LIST list_of(const ObeVector<Handle>& handles) {
    return ENTITY_LIST(xqrx::GetPointers<QRxENTITY>(handles));
}

}  // namespace

QRxReplaceFace::QRxReplaceFace(QRxTagManager* tagManager)
    : QRxShape(tagManager), replace_(std::make_unique<Kernel>()) {
    // The base class gets a plain pointer, while `replace_` keeps ownership for the life of the
    // wrapper.
    SetKapiObj(replace_.get());
}

// Defined here because the header only forward-declares the kernel class, and `unique_ptr` needs
// the complete type to delete it.
QRxReplaceFace::~QRxReplaceFace() = default;

bool QRxReplaceFace::SetBlankBody(QRxBODY& body) {
    // The handle is kept besides being passed on, because `annotatedPhase` needs the body again
    // once a phase is over.
    blank_ = body;
    return replace_->set_blank_body(xqrx::GetPointer(body));
}

bool QRxReplaceFace::AddOutgoingFaces(ObeVector<QRxFACE>& faces) {
    return replace_->add_outgoing_faces(list_of(faces));
}
bool QRxReplaceFace::AddIncomingFaces(ObeVector<QRxFACE>& faces) {
    return replace_->add_incoming_faces(list_of(faces));
}

bool QRxReplaceFace::AddSideFaces(ObeVector<QRxFACE>& faces) {
    // The flag is cleared by the first list that isn't empty and stays cleared. Calls with 0, 2
    // and 0 faces leave it true, false and false, so a late empty call doesn't hide earlier faces
    // from `compute_3phases`.
    noSideFaces_ = noSideFaces_ && faces.empty();
    return replace_->add_side_faces(list_of(faces));
}

bool QRxReplaceFace::AddSideEdges(ObeVector<QRxEDGE>& edges) {
    noSideEdges_ = noSideEdges_ && edges.empty();
    return replace_->add_side_edges(list_of(edges));
}

void QRxReplaceFace::UseAlternateLogic(EAlternateLogic logic) {
    // The standard choice makes no kernel call, so it doesn't take back an alternate chosen
    // earlier on this object.
    if (logic != kStandardLogic) replace_->useAlternateLogic(logic);
}

void QRxReplaceFace::IgnoreUnconsumedOriginalFaces() { replace_->ignoreUnconsumedOriginalFaces(); }

// Each phase starts only if the one before succeeded, and the first failure is what the caller
// gets. Phase 2 goes straight to the kernel, without switching annotations on or setting a stage.
HuxResult QRxReplaceFace::compute_3phases() {
    const QRxSetActivePartition partition(partition_);
    // This has to be settled before phase 1 runs. It applies only when side faces were added and
    // no side edge was, judged over all the setter calls so far.
    if (!noSideFaces_ && noSideEdges_) replace_->fixedSideFaces();
    HuxResult result = annotatedPhase(&Kernel::compute_phase1, 0, QRxTagManager::kFirstStage);
    if (result.IsOk()) result = result_of_phase(replace_->compute_phase2());
    if (result.IsOk()) result = annotatedPhase(&Kernel::compute_phase3, 1, QRxTagManager::kThirdStage);
    return result;
}

// Switches annotations on and sets the stage before the kernel runs, so that both are in force
// while the phase changes the body. Without a tag manager the phase runs just the same.
HuxResult QRxReplaceFace::annotatedPhase(int (Kernel::*phase)(), std::uint32_t flags,
                                         QRxTagManager::QRxComputeStageId stage) {
    if (QRxTagManager* tagManager = GetTagManager()) {
        tagManager->AnnotationsOn(flags);
        tagManager->SetComputeStage(stage);
    }
    const HuxResult result = result_of_phase((*replace_.*phase)());
    // Reached after a failed phase too, which is why the result is passed along with the body.
    FinishOldAnnotationsOfBody(result, blank_);
    return result;
}

// Works from its arguments: the partition given here is made active and `partition_` is left
// alone. The inputs go through the same setters that `compute_3phases` relies on.
HuxResult QRxReplaceFace::ReplaceFacesPhase1(ObeVector<QRxFACE>& incoming, ObeVector<QRxFACE>& outgoing,
                                             ObeVector<QRxFACE>& sideFaces, ObeVector<QRxEDGE>& sideEdges,
                                             QRxBODY& blank, ObeRef<QRxPartition> partition,
                                             int ignoreUnconsumed, EAlternateLogic logic) {
    const QRxSetActivePartition scope(partition);
    // Checked before any setter runs, so a call refused here leaves the kernel object and `blank_`
    // as they were.
    if (incoming.empty()) return kNoIncomingFaces;
    SetBlankBody(blank);
    AddOutgoingFaces(outgoing);
    AddIncomingFaces(incoming);
    AddSideFaces(sideFaces);
    AddSideEdges(sideEdges);
    if (ignoreUnconsumed != 0) IgnoreUnconsumedOriginalFaces();
    // Looks at this call's lists, not at the flags gathered by the setters.
    if (!sideFaces.empty() && sideEdges.empty()) replace_->fixedSideFaces();
    UseAlternateLogic(logic);
    return result_of_phase(replace_->compute_phase1());
}

HuxResult QRxReplaceFace::ReplaceFacesPhase1(ObeVector<QRxFACE>& incoming, ObeVector<QRxFACE>& outgoing,
                                             ObeVector<QRxFACE>& sideFaces, QRxBODY& blank,
                                             ObeRef<QRxPartition> partition, int ignoreUnconsumed,
                                             EAlternateLogic logic) {
    // The full overload takes its edges by non-const reference, so an empty list needs a name.
    // With no edges, any side faces given here are used as fixed ones.
    ObeVector<QRxEDGE> noEdges;
    return ReplaceFacesPhase1(incoming, outgoing, sideFaces, noEdges, blank, partition, ignoreUnconsumed,
                              logic);
}

// Continues from the state that phase 1 left in `replace_`, so it takes no entities of its own.
HuxResult QRxReplaceFace::ReplaceFacesPhase2(ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    return result_of_phase(replace_->compute_phase2());
}

HuxResult QRxReplaceFace::ReplaceFacesPhase3(ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    return result_of_phase(replace_->compute_phase3());
}

HuxResult QRxReplaceFace::ReplaceFacesCleanup(ObeRef<QRxPartition>) { return {}; }

QRxKapiReplaceFace::QRxKapiReplaceFace(QRxTagManager* tagManager, bool merge)
    : QRxShape(tagManager), replace_(std::make_unique<KAPI_REPLACE_FACE>(merge)) {
    SetKapiObj(replace_.get());
}

QRxKapiReplaceFace::~QRxKapiReplaceFace() = default;

HuxResult QRxKapiReplaceFace::AddIncomingFaces(ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition partition(partition_);
    // The array of pointers is a temporary that lives until the end of this full expression, which
    // covers the kernel call.
    return qrx::result_from_outcome(replace_->add_tool_faces(static_cast<int>(faces.size()),
                                                             xqrx::GetPointers(faces).data(), kToolSense));
}

HuxResult QRxKapiReplaceFace::AddOutgoingFaces(ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition partition(partition_);
    return qrx::result_from_outcome(
        replace_->add_faces(static_cast<int>(faces.size()), xqrx::GetPointers(faces).data()));
}

HuxResult QRxKapiReplaceFace::Compute() {
    const QRxSetActivePartition partition(partition_);
    // Must stand before the kernel call and outlive the hand-over below; it ends when the function
    // returns.
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    const outcome done = replace_->compute(/*may_lose_blends=*/false, nullptr);
    // Entities are handed over only after success, and while the annotation scope is still open.
    if (done.ok()) HandOverAnnotatedEntities();
    return qrx::result_from_outcome(done);
}

void QRxKapiReplaceFace::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}
void QRxKapiReplaceFace::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
