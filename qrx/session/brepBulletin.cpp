#include "qrx/session/brepBulletin.h"

#include "platform/obe/data.h"
#include "platform/obe/segment.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/partitionLookup.h"

QRX_DEFINE_META(QRxBrepTxnDelta, ObeVMeta, 0, 0xF08, "570478099846FAD4D34FC9BE9D74492C")
QRX_DEFINE_META(QRxBrepBulletin, ObeVMeta, 0, 0x8F08, "DD24B0BFB94FCC9FDB34398FBFDE66B0")
QRX_DEFINE_META(QRxBrepEntityTagBulletin, QRxBrepBulletin, 0, 0xF08, "E5A56E76824FC775FD7CA08CE99CA6D3")

namespace {

ObeRef<QRxBrepTxnBB> BoardOf(ObeRef<QRxPartition> partition) {
    return partition.HasTarget() && partition->ValidToBackUp() ? partition->GetBrepBB() : nullptr;
}

}  // namespace

bool QRxBrepTxnControllor::c_bEnabled = true;

QRxBrepTxnDelta::~QRxBrepTxnDelta() { ClearBulletins(); }

void QRxBrepTxnDelta::ClearBulletins() {
    for (const QRxBrepBulletin* bulletin : bulletins_) delete bulletin;
    bulletins_.clear();
    txn_id_ = -1;
}

bool QRxBrepTxnDelta::AddBrepBulletin(QRxBrepBulletin* bulletin) {
    if (bulletin) bulletins_.push_back(bulletin);
    return bulletin != nullptr;
}

bool QRxBrepTxnDelta::RollBrepBulletins(bool transparent, bool rollBack) {
    std::vector<QRxBrepBulletin*> in_turn(bulletins_.begin(), bulletins_.end());
    if (rollBack) std::ranges::reverse(in_turn);
    return std::ranges::all_of(in_turn, [=](QRxBrepBulletin* bulletin) {
        return bulletin && bulletin->Roll(transparent, rollBack);
    });
}

void QRxBrepTxnDelta::Accept(QRxBrepBulletinVisitor* visitor) {
    for (QRxBrepBulletin* bulletin : bulletins_) {
        if (visitor && bulletin) bulletin->Accept(visitor);
    }
}

void QRxBrepTxnDelta::Save(ObeStream& stream) const {
    std::vector<QRxBrepBulletin*> saved(bulletins_.begin(), bulletins_.end());
    std::erase_if(saved, [](const QRxBrepBulletin* bulletin) {
        return bulletin && bulletin->GetMeta()->IsTransient();
    });
    saved.shrink_to_fit();
    stream.SaveBase();
    stream << board_ << txn_id_ << saved;
}

void QRxBrepTxnDelta::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> board_ >> txn_id_ >> bulletins_;
}

void QRxBrepTxnDelta::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&board_, context);
    ObeFixPtrsData(&bulletins_, context);
    for (const QRxBrepBulletin* bulletin : bulletins_) context.ClaimSoleOwnership(bulletin);
}

QRxBrepBulletin::QRxBrepBulletin(ObeRef<QRxBrepTxnBB> board, std::uint32_t typeBits)
    : board_(board), type_(typeBits) {
    if (board.HasTarget() && board->AddBrepBulletin(this)) delta_ = board->CurrentDeltaState();
}

void QRxBrepBulletin::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << board_ << delta_ << type_;
}

void QRxBrepBulletin::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> board_ >> delta_ >> type_;
}

void QRxBrepBulletin::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&board_, context);
    ObeFixPtrsData(&delta_, context);
}

QRxBrepEntityTagBulletin* QRxBrepEntityTagBulletin::Post(ObeRef<ObeZoduEntityWrapper> wrapper,
                                                         const QRxEntityTag& before,
                                                         const QRxEntityTag& after) {
    ObeSegment* segment = Obe::SegmentOf(wrapper);
    if (!QRxBrepTxnControllor::Enabled() || !segment || !segment->IsTransacted()) return nullptr;
    const ObeRef<QRxBrepTxnBB> board = BoardOf(qrx::PartitionOfObeSegmented(segment));
    if (board.IsNull()) return nullptr;
    return new (ObeMeta<QRxBrepEntityTagBulletin>::Get(), segment)
        QRxBrepEntityTagBulletin(board, wrapper, before, after);
}

QRxBrepEntityTagBulletin::QRxBrepEntityTagBulletin(ObeRef<QRxBrepTxnBB> board,
                                                   ObeRef<ObeZoduEntityWrapper> wrapper,
                                                   const QRxEntityTag& before, const QRxEntityTag& after)
    : QRxBrepBulletin(board, 0), wrapper_(wrapper), before_(before), after_(after) {}

bool QRxBrepEntityTagBulletin::Roll(bool, bool rollBack) {
    if (wrapper_.HasTarget())
        wrapper_->RestoreBrepDelta(rollBack ? after_ : before_, rollBack ? before_ : after_);
    return !wrapper_.IsNull();
}

void QRxBrepEntityTagBulletin::Accept(QRxBrepBulletinVisitor* visitor) { visitor->Visit(this); }

void QRxBrepEntityTagBulletin::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << wrapper_ << before_.tag << after_.tag;
}

void QRxBrepEntityTagBulletin::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> wrapper_ >> before_.tag >> after_.tag;
}

void QRxBrepEntityTagBulletin::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&wrapper_, context);
    ObeFixPtrsData(&before_.tag, context);
    ObeFixPtrsData(&after_.tag, context);
}

QRxBrepBulletinVisitor::QRxBrepBulletinVisitor(ObeRef<QRxPartition> partition) : board_(BoardOf(partition)) {}

void QRxBrepBulletinVisitor::Visit() {
    if (board_.HasTarget()) board_->Accept(this);
}
