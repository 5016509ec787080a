/*
 * Builds kernel bodies from a free-form surface and keeps one undo step open around the edit that
 * led to them. The constructor may open the step and the destructor closes it, so the edit has to
 * happen while the object lives. In between, each build creates a kernel object, runs it over the
 * surface and drops it again before returning. Compacting the indices edits the surface too, so it
 * falls into the same step when one is open.
 */
#include "qrx/TSpline/tsplineOperation.h"

#include <mutex>

#include "platform/hux/util.h"
#include "platform/obe/ref.h"
#include "platform/obe/transaction.h"
#include "platform/tspline/edits.h"
#include "platform/vek/api/tsplineBody.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/TSpline/errorMap.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/session/deletion.h"
#include "qrx/session/scratchPartitions.h"

namespace {

// The environment is read once per process; changing the variable or the word after the first call
// has no effect.
bool SkipRebuilds() {
    static std::once_flag once;
    static bool skip = false;
    std::call_once(
        once, [] { skip = HuxUtil::EnvVarExistsAndEquals("TSplineSkipCheck", TSWrapper::gSkipCheckWord); });
    return skip;
}

// Null for a null body, a body without a surface, or a surface that no undo packet names; the
// transaction then begins no edit.
TSWrapper::TSplineUndoChain* UndoChainOf(const QRxBODY& body) {
    const tspline::Surface* surface = body.IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(body);
    return surface ? TSxTransactionObserver::GetObserver()->GetTSplineUndoChain(surface) : nullptr;
}

/// Success that left no body is no success.
HuxResult MappedResult(const outcome& result, bool madeBody) {
    result.ignore();
    if (result.ok() && !madeBody) return qrx::result_from_tspline_outcome(outcome(VEK::error::kFailed));
    return qrx::result_from_tspline_outcome(result);
}

}  // namespace

QRxTSpline::QRxTSpline(ObeRef<QRxPartition> partition, const QRxBODY& body, long version,
                       QRxTagManager* tagManager)
    : QRxShape(tagManager), partition_(partition), input_(body), version_(version) {
    if (body.IsNULL() || partition.Get() == QRxScratchPartition::GetScratchPartition().Get()) return;
    ObeDatabase* database = Obe::DatabaseOf(partition);
    // An edit already pending on this database keeps recording and takes in this operation's
    // changes. Beginning another would replace the pending packet.
    if (TSWrapper::TSplineUndoableTransaction::InTransaction(database)) return;
    // The edit is the innermost transaction's: an abort of that one takes it back, and the undo and redo of
    // the outermost one take it with the rest.
    transaction_ = std::make_unique<TSWrapper::TSplineUndoableTransaction>(
        ObeTxnMgr::GetTxnId(ObeTxnMgr::eInnermostTxn), database, UndoChainOf(body));
}

QRxTSpline::~QRxTSpline() {
    EndBuild();
    // Ending the transaction records the surface's instance as it stands now as the result of the
    // step.
    transaction_.reset();
}

VEK::KAPI_BODY_FROM_T_SPLINE* QRxTSpline::GetTSFB_KAPI() const { return builder_.get(); }

outcome QRxTSpline::StartBuild(tspline::Surface* surface) {
    EndBuild();
    builder_ = std::make_unique<VEK::KAPI_BODY_FROM_T_SPLINE>();
    // The base class gets a plain pointer, so EndBuild clears it before it frees the object.
    SetKapiObj(builder_.get());
    if (TSWrapper::gBodyPartitionMode >= 0 && TSWrapper::gBodyPartitionMode <= 2)
        builder_->set_partition_mode(TSWrapper::gBodyPartitionMode).ignore();
    // Only this outcome decides whether the build goes on; those of the two settings are dropped.
    const outcome set = builder_->set_t_spline_surface(surface);
    builder_->set_sheet_effect_global(false).ignore();
    return set;
}

outcome QRxTSpline::BuildComponents(std::vector<VEK::BODY*>& bodies) {
    const outcome first = builder_->build_body_per_component(bodies);
    if (first.ok()) return first;
    const qrx::RichErrorScope errors(*builder_);
    return builder_->build_body_per_component(bodies);
}

void QRxTSpline::EndBuild() {
    SetKapiObj(nullptr);
    builder_.reset();
}

HuxResult QRxTSpline::BuildBody(tspline::Surface* surface, bool force) {
    if (!force && SkipRebuilds()) {
        output_ = input_;
        return HuxResult();
    }
    // Ends the build on every return. The rich errors are still readable in the early return,
    // because its value is computed before this destructor runs.
    struct End {
        QRxTSpline* operation;
        ~End() { operation->EndBuild(); }
    } end{this};

    outcome result = StartBuild(surface);
    if (result.ok()) {
        QRxAnnoScopeCtrl_SDK scope(this, GetTagManager());
        VEK::vek_array<VEK::BODY*> bodies;
        result = BuildComponents(bodies);
        if (!result.ok())
            return qrx::result_from_tspline_rich_errors(builder_.get(), partition_.Get(), result);
        // Only the first component is the operation's body: the host splits bodies of several.
        for (std::size_t k = 1; k < bodies.size(); ++k) qrx::delete_entity(xqrx::MakeCurrency(bodies[k]));
        if (!bodies.empty()) output_ = xqrx::MakeCurrency(bodies.front());
    }
    if (output_.IsNotNULL()) TSWrapper::SetTSplineInCache(output_, surface);
    return MappedResult(result, output_.IsNotNULL());
}

HuxResult QRxTSpline::BuildBodyComponents(ObeDatabase* database, tspline::Surface* surface,
                                          std::vector<QRxBODY>& newBodies, std::vector<QRxBODY>& givenBodies,
                                          std::map<QRxBODY, QRxBODY>& bodyMap) {
    struct End {
        QRxTSpline* operation;
        ~End() { operation->EndBuild(); }
    } end{this};

    // Both lists are turned round: given bodies A, B, C reach the tag manager as C, B, A, and
    // components made as 0, 1, 2 are appended as 2, 1, 0.
    ObeVector<QRxBODY> given(givenBodies.rbegin(), givenBodies.rend());
    ObeVector<QRxBODY> made;
    outcome result = StartBuild(surface);
    if (result.ok()) {
        QRxAnnoScopeCtrl_SDK scope(this, GetTagManager());
        VEK::vek_array<VEK::BODY*> bodies;
        result = BuildComponents(bodies);
        if (!result.ok())
            return qrx::result_from_tspline_rich_errors(builder_.get(), partition_.Get(), result);
        for (VEK::BODY* body : bodies) made.push_back(xqrx::MakeCurrency(body));
        if (QRxTagManager* tagManager = GetTagManager()) {
            QRxTagManager::BodyPairs pairs;
            tagManager->ProcessAnnotatedEntities(*this, made, given, pairs);
            for (const auto& [key, value] : pairs) {
                const QRxBODY from = xqrx::MakeCurrency(value), to = xqrx::MakeCurrency(key);
                // The first pair for a given body wins: with (N1, A) and then (N2, A), A maps to
                // N1. An entry the caller already had stays too.
                bodyMap.try_emplace(from, to);
            }
        }
        newBodies.insert(newBodies.end(), made.rbegin(), made.rend());
    }
    // A failed build has returned before this, with the indices and the caller's lists unchanged.
    TSWrapper::CompactSurfaceIndices(database, surface);
    // Unlike BuildBody, a successful build that made no bodies counts as success here.
    return MappedResult(result, result.ok());
}

void TSWrapper::CompactSurfaceIndices(ObeDatabase* database, tspline::Surface* surface) {
    if (!surface) return;
    // Holds the instance from before the renumbering, which FinishEdit is given along with the
    // result.
    const tspline::Surface original{surface->instance};
    const bool compressed =
        tspline::FnRemap::compressIndices(*surface, tspline::ManipContext::forSurface(surface)).isSuccess();
    // Stays true when the lock yields no surface to verify.
    bool valid = true;
    {
        // The inner block releases the read lock before FinishEdit runs.
        const tspline::ChainLock read(surface->instance);
        if (read.surface()) valid = tsplines_FnVerify_isValid(read.surface());
    }
    FinishEdit(database, surface, &original, compressed && valid);
}
