#pragma once

#include <cstdint>
#include <string>

#include "platform/host/brepCacheTearOffs.h"
#include "platform/obe/allocator.h"
#include "platform/obe/memory.h"

class ObeStream;

/// The tolerance of one size of a hole, bend or punch. The values, the integer and the kind are set only by
/// copying a record or reading one.
class QRxHoleDataToleranceInfo final : public EKxHoleDataToleranceInfo, public ObeSegmented {
public:
    QRxHoleDataToleranceInfo() = default;
    /// All seven fields of `other`.
    explicit QRxHoleDataToleranceInfo(const EKxHoleDataToleranceInfo& other);

    double GetValue1() const override { return value1_; }
    double GetValue2() const override { return value2_; }
    std::int32_t GetIntValue() const override { return int_value_; }
    std::uint32_t GetKind() const override { return kind_; }
    bool GetFlag() const override { return flag_; }
    std::wstring GetText1() const override { return std::wstring(text1_); }
    std::wstring GetText2() const override { return std::wstring(text2_); }
    void SetFlagAndTexts(bool flag, const std::wstring& text1, const std::wstring& text2) override;

    /// The tolerance block of the records of holes, bends and punches.
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);

private:
    double value1_ = 0.0;
    double value2_ = 0.0;
    std::int32_t int_value_ = 3;
    std::uint32_t kind_ = 0;
    bool flag_ = false;
    ObeWString text1_;
    ObeWString text2_;
};

namespace qrx::detail {

/// A tolerance record that a data object owns. Its copies lie in the transient segment that suits the holder
/// (`Obe::TransientSegmentFor`), those read from a stream in the transacted one.
class QRxOwnedToleranceInfo {
public:
    QRxOwnedToleranceInfo() = default;
    /// A copy of the other's record.
    QRxOwnedToleranceInfo(const QRxOwnedToleranceInfo& other);
    /// As `Set` with the other's record.
    QRxOwnedToleranceInfo& operator=(const QRxOwnedToleranceInfo& other);
    ~QRxOwnedToleranceInfo();

    QRxHoleDataToleranceInfo* Get() const { return info_; }
    /// Null deletes the record held; a record is copied where none is held; a record held stays as it is.
    void Set(const EKxHoleDataToleranceInfo* info);

    /// A bool, and the tolerance block where it is true.
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);

private:
    QRxHoleDataToleranceInfo* info_ = nullptr;
};

}  // namespace qrx::detail
