#pragma once

#include <cstdint>

#include "platform/obe/allocator.h"
#include "platform/obe/object.h"
#include "qrx/session/handles.h"
#include "qrx/session/valueScope.h"

class QRxTransactablePartition;

namespace VEK {
class DELTA_STATE;
}

/// The form in which old documents store a mark.
class QRxMarkOld {
public:
    virtual ~QRxMarkOld() = default;

    ObeRef<QRxTransactablePartition> partition;
    std::int32_t index = -1;
};

void ObeLoadData(QRxMarkOld& mark, ObeStream& stream);

/// Names a state of a partition's kernel history or, where it has no history, of its board. A value, which
/// can be saved with a document and outlives its partition.
class QRxMark : public IDumpObj {
public:
    static constexpr std::int32_t eNullTagId = -1;

    /// The null mark.
    QRxMark() = default;
    explicit QRxMark(const ObeStream*) : names_kernel_state_(false) {}
    /// A mark of the board.
    QRxMark(ObeRef<QRxTransactablePartition> partition, std::int32_t index);
    /// A mark of the kernel history; null for a null state.
    QRxMark(ObeRef<QRxTransactablePartition> partition, const VEK::DELTA_STATE* state);
    QRxMark(const QRxMarkOld& old);

    /// Whether a mark is invalidated plays no part.
    bool operator==(const QRxMark& other) const;

    /// Also true once the partition is gone.
    bool IsNull() const;
    ObeRef<QRxTransactablePartition> GetPartition() const { return partition_; }
    /// The id of the kernel's state or of the board's.
    std::int32_t GetIndex() const { return index_; }
    bool NamesKernelState() const { return names_kernel_state_; }
    /// The kernel's state; null for a mark of the board, and when the partition or the state is gone.
    VEK::DELTA_STATE* Resolve() const;

    /// Makes `RollPossible` refuse the mark.
    void Invalidate() { invalidated_ = true; }
    bool IsInvalidated() const { return invalidated_; }

    ObeAuxData* GetObAuxData() const { return aux_data_.Get(); }
    void SetObAuxData(ObeAuxData* data) { aux_data_.Reset(data); }

    void Dump_Name(std::vector<std::wstring>& names) override;
    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    OBE_DECLARE_VALUE_META(QRxMark);
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void FixPtrsMigrate(ObeMetaContext& context);

private:
    ObeAuxDataPtr aux_data_;
    ObeRef<QRxTransactablePartition> partition_;
    std::int32_t index_ = eNullTagId;
    bool names_kernel_state_ = true;
    bool invalidated_ = false;
};

/// While one lives, `RollPossible` accepts invalidated marks.
class QRxAllowInvalidatedQRxMarks {
public:
    static bool IsOn() { return m_bOn; }

private:
    static bool m_bOn;
    qrx::ValueScope<bool> scope_{m_bOn, true};
};

namespace qrx {

/// Makes one kernel state of those from `first` to `second`; the later mark names it.
bool MergeDeltaStates(const QRxMark& first, const QRxMark& second);

/// Replaces the contents of `bodies` by the bodies that the mark's state created and did not delete. Leaves
/// them when the mark does not resolve.
void CheckBodyCreationDeletion(const QRxMark& mark, ObeVector<QRxBODY>& bodies);

}  // namespace qrx
