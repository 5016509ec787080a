#pragma once

#include <cstdint>
#include <string>

#include "platform/host/brepCacheTearOffs.h"
#include "platform/host/featureId.h"
#include "platform/hux/smallVec.h"
#include "qrx/records/featureTree.h"
#include "qrx/records/toleranceInfo.h"

/// One numbered argument of a punch's template.
struct QRxBrepArgData {
    using EArgType = EKxPunchBrepCacheTearOff::EArgType;

    QRxBrepArgData(std::int32_t index, EArgType type, double value, const std::wstring& text)
        : index(index), type(type), value(value), text(text) {}

    std::int32_t index;
    EArgType type;
    double value;
    ObeWString text;
};

/// One centre of a punch.
struct QRxCenterData {
    std::uint32_t id = 0;
    ObeString text;
    GqGePoint3d first;
    GqGePoint3d second;
};

/// The parameters of a punch, which the host reads through its brep cache. Each value that has a validity
/// flag sets it when it is set; the punch's transform and unit texts are not saved.
class QRxPunchData : public EKxPunchBrepCacheTearOff {
public:
    QRxPunchData() = default;
    QRxPunchData(const QRxPunchData& other) = default;
    /// Tolerance records already held keep their values.
    QRxPunchData& operator=(const QRxPunchData& other) = default;

    bool HasPunchId() const override { return punch_id_valid_; }
    std::wstring GetPunchId() const override { return std::wstring(punch_id_); }
    bool HasDepth() const override { return depth_valid_; }
    double GetDepth() const override { return depth_; }
    double GetFoldedAngle() const override { return folded_angle_; }
    GqGePoint3d GetFoldedPos() const override { return folded_position_; }
    bool HasFlatValues() const override { return flat_valid_; }
    double GetFlatAngle() const override { return flat_angle_; }
    GqGePoint3d GetFlatPos() const override { return flat_position_; }
    EPunchDirection GetDirection() const override { return direction_; }
    const GqGeMatrix3d& GetTransform() const override { return transform_; }
    /// Whether the punch knows the template it was made from.
    bool HasPunchComparisonData() const override { return !original_template_.IsNil(); }
    HuxGUID GetCurrentPunchTemplate() const override { return current_template_; }
    HuxGUID GetOriginalPunchTemplate() const override { return original_template_; }
    /// The largest argument number, and at least 0.
    std::int32_t MaxArgData() const override;
    EArgType GetArgData(std::int32_t index, double& value, std::wstring& text) const override;
    std::string GetRobustPunchIdentifier() const override { return std::string(robust_id_); }
    EKxHoleDataToleranceInfo* GetPunchDepthToleranceInfo() const override { return depth_tolerance_.Get(); }
    EKxHoleDataToleranceInfo* GetPunchAngleToleranceInfo() const override { return angle_tolerance_.Get(); }
    void SetPunchIdValid(bool valid) override { punch_id_valid_ = valid; }
    void SetPunchId(const std::wstring& id) override;
    void SetDepthValid(bool valid) override { depth_valid_ = valid; }
    void SetDepth(double depth) override;
    void SetFoldedAngle(double angle) override { folded_angle_ = angle; }
    void SetFoldedPos(GqGePoint3d position) override { folded_position_ = position; }
    void SetFlatValuesValid(bool valid) override { flat_valid_ = valid; }
    void SetFlatAngle(double angle) override;
    void SetFlatPos(GqGePoint3d position) override;
    void SetDirection(EPunchDirection direction) override;
    void SetTransform(const GqGeMatrix3d& transform) override { transform_ = transform; }
    void SetCurrentPunchTemplate(HuxGUID id) override { current_template_ = id; }
    void SetOriginalPunchTemplate(HuxGUID id) override { original_template_ = id; }
    /// Replaces the argument with that number, or appends one.
    void SetArgData(std::int32_t index, EArgType type, double value, const std::wstring& text) override;
    void SetRobustPunchIdentifier(std::string identifier) override { robust_id_ = identifier; }
    void SetPunchDepthToleranceInfo(EKxHoleDataToleranceInfo* info) override { depth_tolerance_.Set(info); }
    void SetPunchAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override { angle_tolerance_.Set(info); }
    std::wstring GetSourceDocUnitLength() const override { return std::wstring(unit_length_); }
    void SetSourceDocUnitLength(const std::wstring& unit) override { unit_length_ = unit; }
    std::wstring GetSourceDocUnitAngle() const override { return std::wstring(unit_angle_); }
    void SetSourceDocUnitAngle(const std::wstring& unit) override { unit_angle_ = unit; }
    void ClearArgData() override { arguments_.clear(); }

    const ObeVector<QRxBrepArgData>& Arguments() const { return arguments_; }

    /// The record of the data, at the version that is written now.
    void Save(ObeStream& stream) const;
    /// Reads a record of any version, and leaves the transform and the unit texts as they were in new data.
    void Load(ObeStream& stream);
    /// Punch data has no older form: this reads nothing.
    static void StreamInOldVersion(std::int32_t, ObeStream& stream, QRxPunchData& data);

private:
    bool punch_id_valid_ = false;
    ObeWString punch_id_;
    bool depth_valid_ = false;
    double depth_ = 0.0;
    GqGePoint3d folded_position_;
    double folded_angle_ = 0.0;
    bool flat_valid_ = false;
    double flat_angle_ = 0.0;
    GqGePoint3d flat_position_;
    EPunchDirection direction_{2};
    GqGeMatrix3d transform_;
    HuxGUID current_template_;
    HuxGUID original_template_;
    ObeVector<QRxBrepArgData> arguments_;
    ObeString robust_id_;
    qrx::detail::QRxOwnedToleranceInfo depth_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo angle_tolerance_;
    ObeWString unit_length_;
    ObeWString unit_angle_;
};

/// The node of a punch feature: its data and its centres by id.
class QRxBrepPunch : public QRxBrepFeature {
public:
    using Centers = ObeMap<std::uint32_t, QRxCenterData>;

    explicit QRxBrepPunch(const ObeStream* stream = nullptr) : QRxBrepFeature(stream) {}
    QRxBrepPunch(const QRxPunchData& data, std::uint32_t id, std::uint16_t type);
    QRxBrepPunch(const QRxPunchData& data, std::uint32_t id, std::uint16_t type,
                 std::map<std::uint32_t, QRxBrepFeature*>& children);
    QRxBrepPunch(const QRxBrepPunch& other) = default;
    QRxBrepPunch& operator=(const QRxBrepPunch& other) = default;

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;

    QRxPunchData& Data() { return data_; }
    const QRxPunchData& Data() const { return data_; }
    void Data(const QRxPunchData& data) { data_ = data; }

    /// Replaces a centre with the same id.
    void AddCenter(QRxCenterData center);
    bool GetCenter(std::uint32_t id, QRxCenterData& center) const;
    void ClearCenter(std::uint32_t id) { centers_.erase(id); }
    void ClearAllCenter() { centers_.clear(); }
    const Centers& GetAllCenters() const { return centers_; }

    /// The host's punch factory builds it; empty without one.
    static std::string GenerateRobustPunchId(const HuxOptimalSmallVec<NMxFeatureId>& ids);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepPunch);

private:
    QRxPunchData data_;
    Centers centers_;
};
