/*
 * Wraps the toolkit's edge-by-edge replacements on an unfolded pattern for callers that use
 * session bodies and results. Each compute makes the edge's partition active, turns the edge into
 * a kernel pointer, runs the toolkit's method of the same name and turns its result into a
 * warning. The bend relief, transition and corner relief wrappers are also shapes, and go through
 * `annotated` so that a tag manager learns what was made. The Varick and lofted flange wrappers
 * call the toolkit without that step. Document versions are turned into legacy options once, in
 * the constructors.
 */
#include "qrx/Shape/geomReplacements.h"

#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/unfold.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/geometryHooks.h"

bool InVarickGeometryReplacement::m_bInVarickReplacement = false;

namespace {

constexpr const char* kSource = "Shape/geom_repl";
constexpr std::uint32_t kFailed = 0xA01201AB;

/// Versions from which the corner relief drops each legacy option, and the Varick one each of its own.
constexpr std::int32_t kCentredFrom = 35;
constexpr std::int32_t kCrossingFrom = 36;
constexpr std::int32_t kMergedFacesFrom = 39;
constexpr std::int32_t kBendSenseFrom = 40;
constexpr std::int32_t kSharpSquareFrom = 48;

// A null unfold stays null, and the wrapper can still be built. The cast is to the toolkit's base
// of the unfold, so no second object is made.
BK::Unfold* toolkit_of(QRxUnfold* unfold) { return unfold ? static_cast<BK::Unfold*>(unfold) : nullptr; }

VEK::EDGE* edge_of(const QRxEDGE& edge) { return static_cast<VEK::EDGE*>(xqrx::GetPointer(edge)); }

// The code is the same for each failure here; `line` is what tells the callers apart, such as 642
// for the bend relief and 568 for the transition.
HuxResult result_of(const BK::SMRESULT& result, std::uint32_t line) {
    if (result.is_ok()) return {};
    return HuxWarning{kSource, kFailed, line};
}

// Adds to the list without clearing it, so edges from earlier calls stay in front.
void append(const std::vector<VEK::EDGE*>& found, ObeVector<QRxEDGE>& edges) {
    for (VEK::EDGE* edge : found) edges.push_back(xqrx::MakeCurrency(edge));
}

/// The toolkit's curves, made in the scratch partition's transient segment.
bool error_geom(const BK::Replacement& replacement, std::vector<GqGeCurve3d*>& chain,
                std::vector<GqGeCurve3d*>& outline) {
    // Both guards must be in place before the toolkit makes a curve, and they last until the
    // return value is ready.
    const QRxObeUseScratchPartition scratch;
    const QRxObeTransientSegmentForGqGe transient;
    return replacement.get_error_geom(chain, outline);
}

/// Runs a replacement inside the operation's annotation scope, and hands what it made to the tag manager.
template <class Run>
HuxResult annotated(QRxShape* operation, QRxTagManager* tagManager, const QRxEDGE& edge, std::uint32_t line,
                    ObeVector<QRxEDGE>& edges, Run run) {
    // The partition is set before the annotation scope opens, and locals are destroyed in reverse
    // order, so the scope ends while the partition is still active.
    const QRxSetActivePartition inPartition(edge);
    QRxAnnoScopeCtrl scope(operation, tagManager);
    std::vector<VEK::EDGE*> found;
    const BK::SMRESULT result = run(found);
    // Done before the result is looked at, so that a failed run still reports the edges it had
    // found.
    append(found, edges);
    // Entities are handed over only after a success, and before the clean-up below.
    if (result.is_ok() && tagManager) tagManager->ProcessAnnotatedEntities(*operation);
    // The clean-up's own result is dropped, so it cannot hide how the replacement went.
    scope.CleanUpAnno().ignore();
    return result_of(result, line);
}

}  // namespace

QRxBendReliefRemove::QRxBendReliefRemove(QRxUnfold* unfold, QRxTagManager* tagManager)
    : QRxShape(tagManager), BK::BendReliefRemove(toolkit_of(unfold)) {
    // The agent is set up without a kernel object here, and the object is set afterwards; the two
    // shape wrappers below set the object first and give it to the agent.
    SetAnnoAgent(nullptr, kReliefAgent);
    SetKapiObj(get_kapi());
}

// Runs before the toolkit base is destroyed, so the agent goes while the kernel object from
// `get_kapi` can still be reached. That object is not deleted here.
QRxBendReliefRemove::~QRxBendReliefRemove() { DestroyAnnoAgent(); }

HuxResult QRxBendReliefRemove::compute(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges) {
    return annotated(this, GetTagManager(), edge, 642, edges, [&](std::vector<VEK::EDGE*>& found) {
        // The qualified name is needed: this class's own `compute` hides the toolkit's.
        return BK::BendReliefRemove::compute(edge_of(edge), found);
    });
}

bool QRxBendReliefRemove::get_error_geom(std::vector<GqGeCurve3d*>& chain,
                                         std::vector<GqGeCurve3d*>& outline) {
    return error_geom(*this, chain, outline);
}

QRxBendTransitionReplace::QRxBendTransitionReplace(BK::BendTransitionReplace::BendTransitionType type,
                                                   QRxUnfold* unfold, QRxTagManager* tagManager)
    : QRxShape(tagManager), BK::BendTransitionReplace(type, toolkit_of(unfold)) {
    SetKapiObj(get_kapi());
    SetAnnoAgent(GetKapiObj(), kReliefAgent);
}

QRxBendTransitionReplace::~QRxBendTransitionReplace() { DestroyAnnoAgent(); }

HuxResult QRxBendTransitionReplace::compute(const QRxEDGE& edge, double value, ObeVector<QRxEDGE>& edges) {
    return annotated(this, GetTagManager(), edge, 568, edges, [&](std::vector<VEK::EDGE*>& found) {
        return BK::BendTransitionReplace::compute(edge_of(edge), value, found);
    });
}

bool QRxBendTransitionReplace::get_error_geom(std::vector<GqGeCurve3d*>& chain,
                                              std::vector<GqGeCurve3d*>& outline) {
    return error_geom(*this, chain, outline);
}

QRxCornerReliefReplace::QRxCornerReliefReplace(BK::CornerReliefReplace::CornerReliefType type,
                                               BK::CornerReliefReplace::CornerReliefPlacement placement,
                                               QRxUnfold* unfold, std::int32_t version,
                                               QRxTagManager* tagManager)
    : QRxShape(tagManager), BK::CornerReliefReplace(type, placement, toolkit_of(unfold)) {
    SetKapiObj(get_kapi());
    SetAnnoAgent(GetKapiObj(), kReliefAgent);
    // Each option is on below its own version. Version 37 gives false, false and true: it is past
    // 35 and 36 but still below 39, so only the legacy vent faces remain.
    set_legacy_skip_centre(version < kCentredFrom);
    set_legacy_modeled_centre(version < kCrossingFrom);
    set_legacy_vent_faces(version < kMergedFacesFrom);
}

QRxCornerReliefReplace::~QRxCornerReliefReplace() { DestroyAnnoAgent(); }

HuxResult QRxCornerReliefReplace::compute(const QRxEDGE& edge, double value, ObeVector<QRxEDGE>& edges) {
    return annotated(this, GetTagManager(), edge, 483, edges, [&](std::vector<VEK::EDGE*>& found) {
        return BK::CornerReliefReplace::compute(edge_of(edge), value, found);
    });
}

bool QRxCornerReliefReplace::get_error_geom(std::vector<GqGeCurve3d*>& chain,
                                            std::vector<GqGeCurve3d*>& outline) {
    return error_geom(*this, chain, outline);
}

QRxVarickCornerReliefReplace::QRxVarickCornerReliefReplace(
    BK::VarickCornerReliefReplace::VarickCornerReliefType type, QRxUnfold* unfold, std::int32_t version,
    QRxTagManager*)
    : BK::VarickCornerReliefReplace(type, toolkit_of(unfold)) {
    // Version 45 is past 40, so the bend sense counts, but below 48, so the blend is still used.
    set_legacy_ignore_bend_sense(version < kBendSenseFrom);
    set_legacy_use_blend(version < kSharpSquareFrom);
    // Kept as a copy for `UsesBlend`; it must be set by the same test as the toolkit option above.
    usesBlend_ = version < kSharpSquareFrom;
}

QRxVarickCornerReliefReplace::~QRxVarickCornerReliefReplace() = default;

// Static, so a caller can ask about an edge before choosing a relief type and making a wrapper.
HuxResult QRxVarickCornerReliefReplace::Initialize(QRxUnfold* unfold, const QRxEDGE& edge, bool& flag,
                                                   ObeVector<QRxEDGE>& edges) {
    const QRxSetActivePartition inPartition(edge);
    std::vector<VEK::EDGE*> found;
    const BK::SMRESULT result =
        BK::VarickCornerReliefReplace::initialize(toolkit_of(unfold), edge_of(edge), flag, found);
    // As in `annotated`, the edges are appended whether or not the call succeeded.
    append(found, edges);
    return result_of(result, 102);
}

HuxResult QRxVarickCornerReliefReplace::compute(const QRxEDGE& edge, double value, bool& flag) {
    const QRxSetActivePartition inPartition(edge);
    return result_of(BK::VarickCornerReliefReplace::compute(edge_of(edge), value, flag), 116);
}

bool QRxVarickCornerReliefReplace::get_error_geom(std::vector<GqGeCurve3d*>& chain,
                                                  std::vector<GqGeCurve3d*>& outline) {
    return error_geom(*this, chain, outline);
}

QRxLoftedFlangeNotchReplace::QRxLoftedFlangeNotchReplace(QRxUnfold* unfold)
    : BK::LoftedFlangeNotchReplace(toolkit_of(unfold)) {}

QRxLoftedFlangeNotchReplace::~QRxLoftedFlangeNotchReplace() = default;

HuxResult QRxLoftedFlangeNotchReplace::compute(const QRxEDGE& edge) {
    const QRxSetActivePartition inPartition(edge);
    return result_of(BK::LoftedFlangeNotchReplace::compute(edge_of(edge)), 687);
}

bool QRxLoftedFlangeNotchReplace::get_error_geom(std::vector<GqGeCurve3d*>& curves) {
    // The same vector is passed as both lists, so the chain and the outline end up together.
    return error_geom(*this, curves, curves);
}
