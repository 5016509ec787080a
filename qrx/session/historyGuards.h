#pragma once

#include <memory>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/safePointer.h"
#include "qrx/session/handles.h"

class QRxPartition;

/// Makes a partition's stream the kernel's default while it lives, without making the partition active.
class [[nodiscard]] QRxHistorySetter {
public:
    explicit QRxHistorySetter(ObeRef<QRxPartition> partition);
    QRxHistorySetter(const QRxHistorySetter&) = delete;
    QRxHistorySetter& operator=(const QRxHistorySetter&) = delete;
    ~QRxHistorySetter();

private:
    HISTORY_STREAM* previous_ = nullptr;
};

/// Undoes, when it ends, all that the kernel did while it lived, in every partition.
class [[nodiscard]] QRxNOP {
public:
    QRxNOP() { bracket_.nop_begin(); }
    ~QRxNOP() { bracket_.nop_end(); }

private:
    KAPI_HISTORY::NOP_Operator bracket_;
};

/// Undoes, when it ends, all that the kernel did while it lived, in every partition, unless the result that
/// it is handed is a success or a warning: the scope of a call of many kernel steps that must change and
/// consume nothing when it fails.
class [[nodiscard]] QRxAtomicCall {
public:
    QRxAtomicCall();
    QRxAtomicCall(const QRxAtomicCall&) = delete;
    QRxAtomicCall& operator=(const QRxAtomicCall&) = delete;
    ~QRxAtomicCall();

    /// Keeps the changes unless `result` is an error, and passes it on.
    HuxResult Kept(const HuxResult& result);

private:
    std::unique_ptr<VEK::Bracket> bracket_;
};

/// Raises a flag for the host to read. Scopes do not nest: the first to end lowers it.
class [[nodiscard]] QRxSuppressBackups {
public:
    QRxSuppressBackups();
    QRxSuppressBackups(const QRxSuppressBackups&) = delete;
    QRxSuppressBackups& operator=(const QRxSuppressBackups&) = delete;
    ~QRxSuppressBackups();

    static bool SuppressBackups();
};

namespace qrx {
enum class EntityStatus { kAlive = 0, kDeleted = 1, kStreamGone = 2, kNull = 3 };
}

/// A handle that can be asked about its entity at any time, even after its partition was cleared.
class QRxSafeENTITY {
public:
    QRxSafeENTITY() = default;
    QRxSafeENTITY(QRxENTITY entity) : pointer_(xqrx::GetPointer(entity)) {}

    /// Null unless the entity is alive.
    QRxENTITY GetEntity() const { return xqrx::MakeCurrency(pointer_.ptr()); }
    /// The handle as it was given.
    QRxENTITY GetUnsafeEntity() const { return xqrx::MakeCurrency(pointer_.unsafe_ptr()); }
    bool IsNULL() const { return GetEntity().IsNULL(); }
    bool IsNotNULL() const { return !IsNULL(); }
    qrx::EntityStatus get_entity_status() const {
        return static_cast<qrx::EntityStatus>(pointer_.get_status());
    }

private:
    VEK::safe_entity_ptr pointer_;
};
