/*
 * Holds the values of one bend in plain members behind the host's virtual getters and setters.
 * Each setter writes just its own member, so setters can be called in any order, and no value is
 * checked or converted on the way in. The unit texts are stored beside the radius and the angle
 * and are not applied to them. The two tolerance records sit in holders of their own, and their
 * getters hand out the holder's pointer, not a copy.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/brepCacheTearOffs.h"
#include "qrx/records/toleranceInfo.h"

class ObeStream;

/// The parameters of one sheet-metal bend, which the host keeps in its brep cache. The validity flags are
/// stored as they are set: setting a value leaves its flag alone.
class QRxBendData : public EKxBendBrepCacheTearOff {
public:
    QRxBendData() = default;
    QRxBendData(const QRxBendData& other) = default;
    /// Tolerance records already held keep their values.
    QRxBendData& operator=(const QRxBendData& other) = default;

    EBendType GetBendType() const override { return bend_type_; }
    bool HasValidInnerRadius() const override { return valid_inner_radius_; }
    double GetBendInnerRadius() const override { return inner_radius_; }
    bool HasValidAngle() const override { return valid_angle_; }
    double GetBendAngle() const override { return angle_; }
    // Built anew for each call, so the caller's string does not follow later changes of the stored
    // one.
    std::string GetRobustBendIdentifier() const override { return std::string(robust_id_); }
    EBendDirection GetDirection() const override { return direction_; }
    std::uint32_t GetNonRobustBendId() const override { return non_robust_id_; }
    bool IsBackEdge() const override { return back_edge_; }
    bool HasValidKFactor() const override { return valid_k_factor_; }
    double GetKFactor() const override { return k_factor_; }
    EKxHoleDataToleranceInfo* GetBendInnerRadiusToleranceInfo() const override {
        return radius_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetBendAngleToleranceInfo() const override { return angle_tolerance_.Get(); }
    void SetBendType(EBendType value) override { bend_type_ = value; }
    void SetValidRadius(bool value) override { valid_inner_radius_ = value; }
    void SetBendInnerRadius(double value) override { inner_radius_ = value; }
    void SetValidAngle(bool value) override { valid_angle_ = value; }
    void SetBendAngle(double value) override { angle_ = value; }
    void SetRobustBendIdentifier(std::string value) override { robust_id_ = value; }
    void SetDirection(EBendDirection value) override { direction_ = value; }
    void SetNonRobustBendId(std::uint32_t value) override { non_robust_id_ = value; }
    void SetBackEdge(bool value) override { back_edge_ = value; }
    void SetValidKFactor(bool value) override { valid_k_factor_ = value; }
    void SetKFactor(double value) override { k_factor_ = value; }
    void SetBendInnerRadiusToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        radius_tolerance_.Set(info);
    }
    void SetBendAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override { angle_tolerance_.Set(info); }
    std::wstring GetSourceDocUnitLength() const override { return std::wstring(unit_length_); }
    void SetSourceDocUnitLength(const std::wstring& value) override { unit_length_ = value; }
    std::wstring GetSourceDocUnitAngle() const override { return std::wstring(unit_angle_); }
    void SetSourceDocUnitAngle(const std::wstring& value) override { unit_angle_ = value; }

    /// Bend data has no record of its own: this reads nothing.
    static void StreamInOldVersion(int, ObeStream& stream, QRxBendData& data);

private:
    // Starts at zero with its flag already true, so a fresh record reports a valid radius of 0.0.
    // The angle starts the same way.
    double inner_radius_ = 0.0;
    bool valid_inner_radius_ = true;
    double angle_ = 0.0;
    bool valid_angle_ = true;
    ObeString robust_id_;
    EBendDirection direction_{};
    qrx::detail::QRxOwnedToleranceInfo radius_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo angle_tolerance_;
    // All bits are set until an id is given, which keeps 0 distinct from the starting value.
    std::uint32_t non_robust_id_ = 0xFFFFFFFF;
    bool back_edge_ = false;
    // Starts false, unlike the flags of the radius and the angle: after `SetKFactor(0.4)` alone,
    // `HasValidKFactor` still answers false.
    bool valid_k_factor_ = false;
    double k_factor_ = 0.0;
    // Value-initialised, and so the enumeration's value 0, as is the direction.
    EBendType bend_type_{};
    ObeWString unit_length_;
    ObeWString unit_angle_;
};
