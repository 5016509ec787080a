/*
 * Converts handles between an active state, which holds a kernel entity, and a passive one, which
 * holds a tag, and compares, orders and hashes them in either state. Passivate stores the tag
 * before it lets go of the entity; Activate looks the tag up in a partition. The synchronized
 * handle gets its body from a synchronizer and activates itself on demand, which is why currency_
 * is mutable and const methods change it. If activation fails the handle stays passive, so callers
 * must allow for a null entity.
 */
#include "qrx/session/dualCurrency.h"

#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/partitionLookup.h"

namespace {

using EType = QRxDualCurrency::EType;

/// From this passivation version on, a passive handle holds the kernel's tag.
constexpr int kFirstTagVersion = 2;
/// An older one holds a position, above this many bits.
constexpr int kPositionShift = 2;

EType TypeOf(const ENTITY* entity) {
    using VEK::EntityKind;
    constexpr std::pair<EntityKind, EType> kTypes[] = {
        {EntityKind::kFace, EType::eFace},     {EntityKind::kEdge, EType::eEdge},
        {EntityKind::kVertex, EType::eVertex}, {EntityKind::kCoedge, EType::eCoedge},
        {EntityKind::kLoop, EType::eLoop},     {EntityKind::kShell, EType::eShell},
        {EntityKind::kBody, EType::eBody},
    };
    for (const auto& [kind, type] : kTypes) {
        if (entity && entity->kind() == kind) return type;
    }
    return EType::eUnknown;
}

template <class Entity>
QRxENTITY ElementOrNull(const std::vector<Entity*>& entities, std::int32_t position) {
    return xqrx::MakeCurrency(position >= 0 && position < std::ssize(entities) ? entities[position]
                                                                               : nullptr);
}

QRxENTITY EntityAtPosition(const QRxBODY& body, EType type, std::int32_t position) {
    if (type == EType::eFace) return ElementOrNull(VEK::faces_of(xqrx::GetPointer(body)), position);
    if (type == EType::eEdge) return ElementOrNull(VEK::edges_of(xqrx::GetPointer(body)), position);
    // Positions are resolved for faces and edges only; another kind gives null, and its handle
    // stays passive.
    return {};
}

}  // namespace

EType QRxDualCurrency::Type() const {
    if (active_ && type_ == eUnknown) type_ = TypeOf(xqrx::GetPointer(entity_));
    return type_;
}

void QRxDualCurrency::Passivate(ObeRef<QRxPartition> partition) {
    // GeneratePassiveId has to run while entity_ is still set, as it gets the tag from it. Without
    // a tag the handle stays active, since its entity could not be found again.
    if (!active_ || partition.IsNull() || GeneratePassiveId() == QRxEntityTag::kNoTag) return;
    entity_ = {};
    active_ = false;
}

void QRxDualCurrency::Activate(ObeRef<QRxPartition> partition) {
    if (!active_) ActivateExplicitly(qrx::GetEntityNeutralCurrency(QRxEntityTag(partition, tag_id_)));
}

void QRxDualCurrency::ActivateExplicitly(const QRxENTITY& entity) {
    if (active_) return;
    entity_ = entity;
    active_ = entity.IsNotNULL();
}

std::int32_t QRxDualCurrency::GeneratePassiveId() {
    if (active_) tag_id_ = QRxEntityTag(nullptr, entity_).GetTagId();
    return tag_id_;
}

bool QRxDualCurrency::operator<(const QRxDualCurrency& other) const {
    if (active_ != other.active_) return active_;
    if (active_) return entity_ < other.entity_;
    return std::pair(type_, tag_id_) < std::pair(other.type_, other.tag_id_);
}

void* QRxSynchronizedDualCurrency::BodyNode() const {
    return synchronizer_ ? synchronizer_->GetBodyNode() : nullptr;
}

ObeDatabase* QRxSynchronizedDualCurrency::Database() const {
    return IsActivated() ? Obe::DatabaseOf(qrx::PartitionOf(currency_.entity_))
                         : Obe::DatabaseOf(synchronizer_);
}

bool QRxSynchronizedDualCurrency::IsNULL() const {
    if (IsActivated()) return currency_.entity_.IsNULL();
    // A body handle needs no tag, because the synchronizer's body is itself the entity.
    if (!synchronizer_ || (Type() != EType::eBody && PassivatedId() == QRxEntityTag::kNoTag)) return true;
    QRxBODY body;
    // With no body at hand, the host's node is enough to count as not null, so a handle can be
    // non-null here and still fail to activate.
    return synchronizer_->HasBody() ? synchronizer_->GetBody(body).IsNULL() : BodyNode() == nullptr;
}

void QRxSynchronizedDualCurrency::Activate() const {
    if (IsActivated() || IsNULL()) return;
    QRxBODY body;
    // IsNULL was false for a passive handle, so synchronizer_ is set.
    body = synchronizer_->GetBody(body);
    if (body.IsNULL()) return;
    if (Type() == EType::eBody && PassivatedId() == QRxEntityTag::kNoTag) {
        currency_ = {body, EType::eUnknown};
    } else if (passivation_version_ != kNoVersion && passivation_version_ < kFirstTagVersion) {
        // A stored 12 becomes 12 >> 2 = 3, the fourth face or edge of the body. A position past
        // the end gives null and leaves the handle passive.
        currency_.ActivateExplicitly(EntityAtPosition(body, Type(), PassivatedId() >> kPositionShift));
    } else {
        currency_.Activate(qrx::PartitionOf(body));
    }
}

const QRxENTITY* QRxSynchronizedDualCurrency::GetEntityPtr() const {
    Activate();
    return &currency_.entity_;
}

void QRxSynchronizedDualCurrency::ActivateAlike(const QRxSynchronizedDualCurrency& other) const {
    if (IsActivated() != other.IsActivated()) (IsActivated() ? other : *this).Activate();
}

bool QRxSynchronizedDualCurrency::operator==(const QRxSynchronizedDualCurrency& other) const {
    if (IsNULL() || other.IsNULL()) return IsNULL() && other.IsNULL();
    ActivateAlike(other);
    if (IsActivated()) return currency_.entity_ == other.currency_.entity_;
    return PassivatedId() == other.PassivatedId() && currency_.type_ == other.currency_.type_ &&
           synchronizer_ == other.synchronizer_;
}

bool QRxSynchronizedDualCurrency::operator<(const QRxSynchronizedDualCurrency& other) const {
    ActivateAlike(other);
    if (currency_ < other.currency_) return true;
    if (IsActivated() || other.currency_ < currency_) return false;
    // Both handles are passive here, with equal kind and tag, so the synchronizer decides;
    // std::less gives even unrelated pointers a total order.
    return std::less<>()(synchronizer_, other.synchronizer_);
}

std::uint32_t QRxSynchronizedDualCurrency::Hash(const QRxSynchronizedDualCurrency& handle, std::uint32_t n) {
    if (handle.IsActivated()) return QRxENTITY::Hash(handle.currency_.entity_, n);
    // Kind and synchronizer are left out, so passive handles that differ only in those share a
    // hash, and operator== tells them apart.
    return HuxHashValue(static_cast<std::uint64_t>(std::int64_t{handle.PassivatedId()}), n);
}
