#include "qrx/session/brepBoard.h"

#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/transactablePartition.h"

QRX_DEFINE_META(QRxBrepTxnBB, QRxObject, 1, 0xF18, "D5088BF77546A3443532FA8E4D94ABF5")

void QRxTxnBBCallBack::execute(ERollTypes type) {
    if (function_) function_(type, data_);
}

QRxBrepTxnBB::QRxBrepTxnBB(ObeRef<QRxTransactablePartition> partition) : partition_(partition) {
    BeginDelta();
}

QRxBrepTxnBB::~QRxBrepTxnBB() {
    for (const auto& [id, delta] : filed_) delete delta;
    delete current_;
}

void QRxBrepTxnBB::BeginDelta() {
    current_ = new (ObeMeta<QRxBrepTxnDelta>::Get(), Obe::SegmentOf(this))
        QRxBrepTxnDelta(ObeRef<QRxBrepTxnBB>(this));
}

bool QRxBrepTxnBB::AddBrepBulletin(QRxBrepBulletin* bulletin) {
    return current_ && current_->AddBrepBulletin(bulletin);
}

void QRxBrepTxnBB::NoteState(const std::int32_t& id) {
    if (std::ranges::count(states_, id) > 0) return;
    current_->SetTxnId(id);
    filed_.emplace(id, current_);
    states_.push_back(id);
    BeginDelta();
}

bool QRxBrepTxnBB::RollPossible(const std::int32_t& id) const {
    return filed_.contains(id) && std::ranges::count(states_, id) > 0;
}

/// Oldest first, and the current one last. None if the state is not noted or a delta or bulletin is missing.
std::optional<QRxBrepTxnBB::Deltas> QRxBrepTxnBB::DeltasAfter(std::int32_t id) const {
    const auto noted = std::ranges::find(states_, id);
    if (noted == states_.end()) return {};
    Deltas deltas;
    for (const std::int32_t later : std::span(noted + 1, states_.end()))
        deltas.push_back(filed_.contains(later) ? filed_.at(later) : nullptr);
    deltas.push_back(current_);
    const auto is_whole = [](const QRxBrepTxnDelta* delta) {
        return delta && std::ranges::count(delta->bulletins_, nullptr) == 0;
    };
    if (!std::ranges::all_of(deltas, is_whole)) return {};
    return deltas;
}

bool QRxBrepTxnBB::CanRoll(std::int32_t id, bool transparent, bool rollBack) const {
    if (rollBack) return RollPossible(id) && DeltasAfter(id);
    return transparent && last_roll_target_ != kNoState && DeltasAfter(last_roll_target_);
}

bool QRxBrepTxnBB::CanRollToRoot(bool transparent) const {
    return !transparent || states_.empty() || CanRoll(states_.front(), transparent, /*rollBack=*/true);
}

bool QRxBrepTxnBB::Roll(const std::int32_t& id, bool transparent, bool rollBack) {
    if (!CanRoll(id, transparent, rollBack)) return false;
    return transparent ? TransparentRollBack(id, rollBack) : DiscardingRollBack(id);
}

bool QRxBrepTxnBB::RollDeltas(std::int32_t id, bool transparent, bool rollBack) {
    Deltas deltas = DeltasAfter(id).value();
    if (rollBack) std::ranges::reverse(deltas);
    return std::ranges::all_of(
        deltas, [=](QRxBrepTxnDelta* delta) { return delta->RollBrepBulletins(transparent, rollBack); });
}

bool QRxBrepTxnBB::TransparentRollBack(const std::int32_t& id, bool rollBack) {
    if (!RollDeltas(rollBack ? id : last_roll_target_, /*transparent=*/true, rollBack)) return false;
    last_roll_target_ = id;
    RunCallBacks(rollBack ? QRxTxnBBCallBack::eTransparentRollBack
                          : QRxTxnBBCallBack::eTransparentRollForward);
    return true;
}

bool QRxBrepTxnBB::DiscardingRollBack(std::int32_t id) {
    if (!RollDeltas(id, /*transparent=*/false, /*rollBack=*/true)) return false;
    while (states_.back() != id) DiscardLastState();
    RunCallBacks(QRxTxnBBCallBack::eDiscardingRollBack);
    current_->ClearBulletins();
    last_roll_target_ = id;
    return true;
}

void QRxBrepTxnBB::DiscardLastState() {
    if (const auto entry = filed_.extract(states_.back())) delete entry.mapped();
    states_.pop_back();
}

bool QRxBrepTxnBB::RollToRoot(bool transparent) {
    if (transparent)
        return states_.empty() || Roll(std::int32_t{states_.front()}, transparent, /*rollBack=*/true);
    for (const auto& [id, delta] : filed_) delete delta;
    filed_.clear();
    states_.clear();
    current_->ClearBulletins();
    last_roll_target_ = kNoState;
    return true;
}

void QRxBrepTxnBB::InsertPostRollCallBack(QRxTxnBBCallBack* callback) {
    if (callback) callbacks_.insert(callback);
}

void QRxBrepTxnBB::RunCallBacks(QRxTxnBBCallBack::ERollTypes type) {
    for (QRxTxnBBCallBack* callback : std::vector(callbacks_.begin(), callbacks_.end()))
        callback->execute(type);
    callbacks_.clear();
}

void QRxBrepTxnBB::PurgeBulletinsIf(std::function<bool(QRxBrepBulletin*)> predicate) {
    if (!predicate) return;
    for (const auto& [id, delta] : filed_) {
        if (delta) std::erase_if(delta->bulletins_, predicate);
    }
    std::erase_if(current_->bulletins_, predicate);
}

void QRxBrepTxnBB::Accept(QRxBrepBulletinVisitor* visitor) {
    for (const auto& [id, delta] : filed_) {
        if (delta) delta->Accept(visitor);
    }
}

void QRxBrepTxnBB::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << partition_;
    if (partition_.HasTarget() && partition_->IsSaveActiveEntsOnlyOnNextSave()) {
        stream << decltype(states_)() << decltype(filed_)() << decltype(current_)();
    } else {
        stream << states_ << filed_ << current_;
    }
}

void QRxBrepTxnBB::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> partition_ >> states_ >> filed_ >> current_;
}

void QRxBrepTxnBB::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&partition_, context);
    ObeFixPtrsData(&filed_, context);
    ObeFixPtrsData(&current_, context);
    for (const auto& [id, delta] : filed_) context.ClaimSoleOwnership(delta);
    context.ClaimSoleOwnership(current_);
}

HuxResult QRxBrepTxnBB::PostRestore(ObeMetaContext& context) {
    HUX_RETURN_UNLESS_OK(context.PostRestoreBase());
    if (!current_) BeginDelta();
    return {};
}

HuxResult QRxBrepTxnBB::PostRestoreMigrate(ObeMetaContext& context) { return PostRestore(context); }
