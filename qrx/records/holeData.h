/*
 * Holds the data of a hole behind one host interface, in two sizes. QRxHoleData keeps a member for
 * each value of that interface, while QRxHoleDataLite keeps diameter, depth, taper, termination,
 * two slot values and three tolerances, and answers fixed values for the other parameters. Setters
 * store what they get with no check and no effect on other members, so keeping a hole consistent
 * is up to the caller. Save and Load carry the members through a stream, apart from the two unit
 * texts, which last only as long as the object and its copies.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/brepCacheTearOffs.h"
#include "qrx/records/toleranceInfo.h"

// Declared by name alone, since this header uses the stream just by reference and pointer; code
// that reads or writes through it includes the full type.
class ObeStream;

/// The parameters of one hole, as the host reads them back from the brep. Its tolerance records are its own:
/// a getter gives the record itself, which the caller may change but not delete.
class QRxHoleData : public EKxHoleBrepCacheTearOff {
public:
    // Starts from the initializers at the members, and not all of these are zero: termination,
    // thread type and drill point start at 1 and full depth at true.
    QRxHoleData() = default;
    // A copy made this way also takes the unit texts and the reserved slot flag. A copy made
    // through Save and Load loses the unit texts.
    QRxHoleData(const QRxHoleData& other) = default;
    /// Tolerance records already held keep their values; see `SetHoleDiameterToleranceInfo`.
    QRxHoleData& operator=(const QRxHoleData& other) = default;

    PLxHoleTypeEnum::HoleTypeEnumValue GetHoleType() const override { return hole_type_; }
    // The text is kept as an ObeWString and handed out as a new std::wstring, so changing the
    // result does not change the hole. The other text getters work the same way.
    std::wstring GetNominalDiameter() const override { return std::wstring(nominal_diameter_); }
    double GetCounterboreDiameter() const override { return counterbore_diameter_; }
    double GetCounterboreDepth() const override { return counterbore_depth_; }
    double GetCounterboreAngle() const override { return counterbore_angle_; }
    double GetHoleDiameter() const override { return hole_diameter_; }
    double GetThreadDepth() const override { return thread_depth_; }
    std::wstring GetMajorDiameter() const override { return std::wstring(major_diameter_); }
    double GetHoleDepth() const override { return hole_depth_; }
    double GetDrillPtAngle() const override { return drill_pt_angle_; }
    double GetTaperAngle() const override { return taper_angle_; }
    std::int32_t GetCenterPointsNum() const override { return center_points_num_; }
    ETerminationType GetTerminationType() const override { return termination_type_; }
    bool GetTapped() const override { return tapped_; }
    PLxHoleThreadAttribute::ThreadType GetThreadType() const override { return thread_type_; }
    bool GetFullDepth() const override { return full_depth_; }
    PLxHoleDrillPointTypeEnum::DrillPointTypeValue GetDrillPointType() const override {
        return drill_point_type_;
    }
    bool GetIsClearanceHole() const override { return is_clearance_hole_; }
    std::wstring GetFastenerType() const override { return std::wstring(fastener_type_); }
    std::wstring GetFastenerSize() const override { return std::wstring(fastener_size_); }
    EFitType GetFastenerFitType() const override { return fastener_fit_type_; }
    // The method is const but the pointer it gives is not, so even a caller with a const hole can
    // change the tolerance through it. The same holds for the other tolerance getters.
    EKxHoleDataToleranceInfo* GetHoleDiameterToleranceInfo() const override {
        return hole_diameter_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetHoleDepthToleranceInfo() const override {
        return hole_depth_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetCounterboreDiameterToleranceInfo() const override {
        return counterbore_diameter_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetCounterboreDepthToleranceInfo() const override {
        return counterbore_depth_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetCounterboreAngleToleranceInfo() const override {
        return counterbore_angle_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetThreadDepthToleranceInfo() const override {
        return thread_depth_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetDrillPtAngleToleranceInfo() const override {
        return drill_pt_angle_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetTaperAngleToleranceInfo() const override {
        return taper_angle_tolerance_.Get();
    }
    // Changes the kind alone. Counterbore, thread and taper values set for the former kind stay
    // and are still saved, so a caller that changes the kind has to reset what no longer applies.
    void SetHoleType(PLxHoleTypeEnum::HoleTypeEnumValue value) override { hole_type_ = value; }
    void SetNominalDiameter(const std::wstring& value) override { nominal_diameter_ = value; }
    // Stored as given, with no conversion of units and no range check; zero and negative numbers
    // are taken too. This goes for the other lengths and angles as well.
    void SetCounterboreDiameter(double value) override { counterbore_diameter_ = value; }
    void SetCounterboreDepth(double value) override { counterbore_depth_ = value; }
    void SetCounterboreAngle(double value) override { counterbore_angle_ = value; }
    void SetHoleDiameter(double value) override { hole_diameter_ = value; }
    void SetThreadDepth(double value) override { thread_depth_ = value; }
    void SetMajorDiameter(const std::wstring& value) override { major_diameter_ = value; }
    void SetHoleDepth(double value) override { hole_depth_ = value; }
    void SetDrillPtAngle(double value) override { drill_pt_angle_ = value; }
    void SetTaperAngle(double value) override { taper_angle_ = value; }
    // Independent of any list of points: the number is kept and returned, and nothing here
    // compares it with real points.
    void SetCenterPointsNum(std::int32_t value) override { center_points_num_ = value; }
    void SetTerminationType(ETerminationType value) override { termination_type_ = value; }
    // Turning this off leaves thread type, thread depth and major diameter as they were. Readers
    // should therefore look at GetTapped before they use the thread values.
    void SetTapped(bool value) override { tapped_ = value; }
    void SetThreadType(PLxHoleThreadAttribute::ThreadType value) override { thread_type_ = value; }
    void SetFullDepth(bool value) override { full_depth_ = value; }
    void SetDrillPointType(PLxHoleDrillPointTypeEnum::DrillPointTypeValue value) override {
        drill_point_type_ = value;
    }
    // The fastener type, size and fit are not cleared when this becomes false. StreamInOldVersion,
    // which has none of the four in its data, resets them together.
    void SetIsClearanceHole(bool value) override { is_clearance_hole_ = value; }
    void SetFastenerType(const std::wstring& value) override { fastener_type_ = value; }
    void SetFastenerSize(const std::wstring& value) override { fastener_size_ = value; }
    void SetFastenerFitType(EFitType value) override { fastener_fit_type_ = value; }
    // Hands the pointer on to the holder of this tolerance, which decides what becomes of the
    // record already held. Load uses the same call with null for a taper tolerance that its record
    // lacks, so null is an ordinary argument here.
    void SetHoleDiameterToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        hole_diameter_tolerance_.Set(info);
    }
    void SetHoleDepthToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        hole_depth_tolerance_.Set(info);
    }
    void SetCounterboreDiameterToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        counterbore_diameter_tolerance_.Set(info);
    }
    void SetCounterboreDepthToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        counterbore_depth_tolerance_.Set(info);
    }
    void SetCounterboreAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        counterbore_angle_tolerance_.Set(info);
    }
    void SetThreadDepthToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        thread_depth_tolerance_.Set(info);
    }
    void SetDrillPtAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        drill_pt_angle_tolerance_.Set(info);
    }
    void SetTaperAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        taper_angle_tolerance_.Set(info);
    }
    // This text is not part of the saved record, and Load clears it. A caller that needs it must
    // set it after loading: a text set before Load reads back empty afterwards.
    std::wstring GetSourceDocUnitLength() const override { return std::wstring(source_doc_unit_length_); }
    void SetSourceDocUnitLength(const std::wstring& value) override { source_doc_unit_length_ = value; }
    std::wstring GetSourceDocUnitAngle() const override { return std::wstring(source_doc_unit_angle_); }
    void SetSourceDocUnitAngle(const std::wstring& value) override { source_doc_unit_angle_ = value; }
    // The flag does not govern the other slot values. After SetSlotLength(5.0) and
    // SetIsSlot(false), GetSlotLength still gives 5.0 and Save still writes it, so readers should
    // test GetIsSlot first.
    void SetIsSlot(bool value) override { is_slot_ = value; }
    void SetSlotAlignmentType(PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue value) override {
        slot_alignment_type_ = value;
    }
    void SetSlotLength(double value) override { slot_length_ = value; }
    void SetSlotRotation(double value) override { slot_rotation_ = value; }
    void SetSlotAnnotationType(PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue value) override {
        slot_annotation_type_ = value;
    }
    void SetSlotFilletType(PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue value) override {
        slot_fillet_type_ = value;
    }
    bool GetIsSlot() const override { return is_slot_; }
    PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue GetSlotAlignmentType() const override {
        return slot_alignment_type_;
    }
    double GetSlotLength() const override { return slot_length_; }
    double GetSlotRotation() const override { return slot_rotation_; }
    PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue GetSlotAnnotationType() const override {
        return slot_annotation_type_;
    }
    PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue GetSlotFilletType() const override {
        return slot_fillet_type_;
    }

    /// The record of the data, at the version that is written now; the unit texts are not in it.
    void Save(ObeStream& stream) const;
    /// Reads a record of any version; one newer than this release reads as the newest it knows.
    void Load(ObeStream& stream);
    /// Reads the form that holes were stored in before their data had a version. The number changes nothing.
    static void StreamInOldVersion(int, ObeStream& stream, QRxHoleData& data);

private:
    /// The slot's fields from a record that has them, else their defaults.
    void ReadSlot(ObeStream* stream);

    // The order of the members is not the order of the record. Save and Load name each field
    // themselves, so members can be moved here without changing stored data, but a new one is
    // saved only once it is added to both.
    PLxHoleTypeEnum::HoleTypeEnumValue hole_type_{};
    ObeWString nominal_diameter_;
    double counterbore_diameter_ = 0.0;
    // Data from before records had a version holds a counterbore diameter but neither this depth
    // nor the angle below; both are then set to 0.0.
    double counterbore_depth_ = 0.0;
    double counterbore_angle_ = 0.0;
    double hole_diameter_ = 0.0;
    double thread_depth_ = 0.0;
    ObeWString major_diameter_;
    double hole_depth_ = 0.0;
    double drill_pt_angle_ = 0.0;
    // Missing in version 1 records and in the form without a version; 0.0 then stands for a hole
    // with no taper.
    double taper_angle_ = 0.0;
    // Starts at 0 here, whereas the light form answers 1 for each hole. Code that handles both
    // through the interface cannot expect the same number from untouched objects.
    std::int32_t center_points_num_ = 0;
    // Starts at 1 and not at the zero value that the other enums without a number get; the light
    // form starts the same way.
    ETerminationType termination_type_ = ETerminationType{1};
    bool tapped_ = false;
    // A new full hole answers 1, but a light hole answers 2, so the two differ here even before
    // anything is set.
    PLxHoleThreadAttribute::ThreadType thread_type_ = PLxHoleThreadAttribute::ThreadType{1};
    bool full_depth_ = true;
    // The same value that an old record gives when its flat flag is false, so a new hole and an
    // old one that is not flat agree.
    PLxHoleDrillPointTypeEnum::DrillPointTypeValue drill_point_type_ =
        PLxHoleDrillPointTypeEnum::DrillPointTypeValue{1};
    bool is_clearance_hole_ = false;
    ObeWString fastener_type_;
    ObeWString fastener_size_;
    EFitType fastener_fit_type_{};
    // Each holder brings its own Save and Load, which the hole calls in a fixed order. That order
    // differs from the one here: in the record, counterbore angle comes before counterbore
    // diameter and depth.
    qrx::detail::QRxOwnedToleranceInfo hole_diameter_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo hole_depth_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo counterbore_diameter_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo counterbore_depth_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo counterbore_angle_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo thread_depth_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo drill_pt_angle_tolerance_;
    // Stored last of the tolerances and read from version 2 on, together with the angle it belongs
    // to.
    qrx::detail::QRxOwnedToleranceInfo taper_angle_tolerance_;
    // Kept out of Save on purpose of the format: adding the unit texts there would shift the
    // fields behind them and need a new version number.
    ObeWString source_doc_unit_length_;
    ObeWString source_doc_unit_angle_;
    // The starting values of the slot members are repeated in ReadSlot, which sets them for
    // records older than version 4. A change to one place has to be made in the other, or new
    // holes and loaded ones would start differently.
    bool is_slot_ = false;
    PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue slot_alignment_type_{};
    double slot_length_ = 0.0;
    double slot_rotation_ = 0.0;
    // Has no getter or setter. It is read and written with the slot so that a flag found in a
    // stored record is still there when the hole is saved again.
    bool reserved_slot_flag_ = false;
    PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue slot_annotation_type_{};
    PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue slot_fillet_type_{};
};

/// The few parameters that the host keeps for each of many holes of one feature. The others answer constants.
class QRxHoleDataLite : public EKxHoleBrepCacheTearOff {
public:
    // Gives a hole with zero sizes, no slot and termination 1. QRxBrepHoleLite starts from such an
    // object for each hole that it reads.
    QRxHoleDataLite() = default;
    QRxHoleDataLite(const QRxHoleDataLite& other) = default;
    QRxHoleDataLite& operator=(const QRxHoleDataLite& other) = default;

    // A constant, whatever was passed to SetHoleType. Code that works through the interface cannot
    // tell from this answer that the value is not kept.
    PLxHoleTypeEnum::HoleTypeEnumValue GetHoleType() const override {
        return PLxHoleTypeEnum::HoleTypeEnumValue{};
    }
    std::wstring GetNominalDiameter() const override { return std::wstring{}; }
    double GetCounterboreDiameter() const override { return 0.0; }
    double GetCounterboreDepth() const override { return 0.0; }
    double GetCounterboreAngle() const override { return 0.0; }
    double GetHoleDiameter() const override { return hole_diameter_; }
    double GetThreadDepth() const override { return 0.0; }
    std::wstring GetMajorDiameter() const override { return std::wstring{}; }
    double GetHoleDepth() const override { return hole_depth_; }
    double GetDrillPtAngle() const override { return 0.0; }
    double GetTaperAngle() const override { return taper_angle_; }
    std::int32_t GetCenterPointsNum() const override { return 1; }
    ETerminationType GetTerminationType() const override { return termination_type_; }
    bool GetTapped() const override { return false; }
    // Fixed at 2, while a full hole that nobody has changed answers 1.
    PLxHoleThreadAttribute::ThreadType GetThreadType() const override {
        return PLxHoleThreadAttribute::ThreadType{2};
    }
    bool GetFullDepth() const override { return true; }
    PLxHoleDrillPointTypeEnum::DrillPointTypeValue GetDrillPointType() const override {
        return PLxHoleDrillPointTypeEnum::DrillPointTypeValue{1};
    }
    bool GetIsClearanceHole() const override { return false; }
    std::wstring GetFastenerType() const override { return std::wstring{}; }
    std::wstring GetFastenerSize() const override { return std::wstring{}; }
    EFitType GetFastenerFitType() const override { return EFitType{}; }
    EKxHoleDataToleranceInfo* GetHoleDiameterToleranceInfo() const override {
        return hole_diameter_tolerance_.Get();
    }
    EKxHoleDataToleranceInfo* GetHoleDepthToleranceInfo() const override {
        return hole_depth_tolerance_.Get();
    }
    // Null because no such record is kept, so code that takes either form through the interface
    // must test the pointer before using it.
    EKxHoleDataToleranceInfo* GetCounterboreDiameterToleranceInfo() const override { return nullptr; }
    EKxHoleDataToleranceInfo* GetCounterboreDepthToleranceInfo() const override { return nullptr; }
    EKxHoleDataToleranceInfo* GetCounterboreAngleToleranceInfo() const override { return nullptr; }
    EKxHoleDataToleranceInfo* GetThreadDepthToleranceInfo() const override { return nullptr; }
    EKxHoleDataToleranceInfo* GetDrillPtAngleToleranceInfo() const override { return nullptr; }
    EKxHoleDataToleranceInfo* GetTaperAngleToleranceInfo() const override {
        return taper_angle_tolerance_.Get();
    }
    // A setter with an unnamed parameter drops its value without any sign to the caller. After
    // SetCounterboreDiameter(12.0) the getter still gives 0.0, so filling a light hole from a full
    // one keeps just the few members below.
    void SetHoleType(PLxHoleTypeEnum::HoleTypeEnumValue) override {}
    void SetNominalDiameter(const std::wstring&) override {}
    void SetCounterboreDiameter(double) override {}
    void SetCounterboreDepth(double) override {}
    void SetCounterboreAngle(double) override {}
    void SetHoleDiameter(double value) override { hole_diameter_ = value; }
    void SetThreadDepth(double) override {}
    void SetMajorDiameter(const std::wstring&) override {}
    void SetHoleDepth(double value) override { hole_depth_ = value; }
    void SetDrillPtAngle(double) override {}
    void SetTaperAngle(double value) override { taper_angle_ = value; }
    void SetCenterPointsNum(std::int32_t) override {}
    void SetTerminationType(ETerminationType value) override { termination_type_ = value; }
    void SetTapped(bool) override {}
    void SetThreadType(PLxHoleThreadAttribute::ThreadType) override {}
    void SetFullDepth(bool) override {}
    void SetDrillPointType(PLxHoleDrillPointTypeEnum::DrillPointTypeValue) override {}
    void SetIsClearanceHole(bool) override {}
    void SetFastenerType(const std::wstring&) override {}
    void SetFastenerSize(const std::wstring&) override {}
    void SetFastenerFitType(EFitType) override {}
    void SetHoleDiameterToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        hole_diameter_tolerance_.Set(info);
    }
    void SetHoleDepthToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        hole_depth_tolerance_.Set(info);
    }
    // The pointer is neither stored nor deleted here, so the record stays with whoever passed it.
    void SetCounterboreDiameterToleranceInfo(EKxHoleDataToleranceInfo*) override {}
    void SetCounterboreDepthToleranceInfo(EKxHoleDataToleranceInfo*) override {}
    void SetCounterboreAngleToleranceInfo(EKxHoleDataToleranceInfo*) override {}
    void SetThreadDepthToleranceInfo(EKxHoleDataToleranceInfo*) override {}
    void SetDrillPtAngleToleranceInfo(EKxHoleDataToleranceInfo*) override {}
    void SetTaperAngleToleranceInfo(EKxHoleDataToleranceInfo* info) override {
        taper_angle_tolerance_.Set(info);
    }
    std::wstring GetSourceDocUnitLength() const override { return std::wstring(source_doc_unit_length_); }
    void SetSourceDocUnitLength(const std::wstring& value) override { source_doc_unit_length_ = value; }
    std::wstring GetSourceDocUnitAngle() const override { return std::wstring(source_doc_unit_angle_); }
    void SetSourceDocUnitAngle(const std::wstring& value) override { source_doc_unit_angle_ = value; }
    // Of the slot, this form keeps the flag and the length. A slot set with a rotation of 0.5
    // reads back as 0.0.
    void SetIsSlot(bool value) override { is_slot_ = value; }
    void SetSlotAlignmentType(PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue) override {}
    void SetSlotLength(double value) override { slot_length_ = value; }
    void SetSlotRotation(double) override {}
    void SetSlotAnnotationType(PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue) override {}
    void SetSlotFilletType(PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue) override {}
    bool GetIsSlot() const override { return is_slot_; }
    PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue GetSlotAlignmentType() const override {
        return PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue{};
    }
    double GetSlotLength() const override { return slot_length_; }
    double GetSlotRotation() const override { return 0.0; }
    PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue GetSlotAnnotationType() const override {
        return PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue{};
    }
    PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue GetSlotFilletType() const override {
        return PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue{};
    }

    // Writes the light form's own version number first, then the members apart from the unit
    // texts. The result cannot be read by QRxHoleData::Load, since the two records share neither
    // their numbering nor their fields.
    void Save(ObeStream& stream) const;
    // Replaces the stored parameters and clears the unit texts. Records before version 3 give a
    // hole without a slot.
    void Load(ObeStream& stream);
    // For data with no version number, which holds diameter, depth, termination and the first two
    // tolerances. Taper and slot are reset, and the unnamed number is ignored.
    static void StreamInOldVersion(int, ObeStream& stream, QRxHoleDataLite& data);

private:
    ETerminationType termination_type_{1};
    double hole_diameter_ = 0.0;
    double hole_depth_ = 0.0;
    double taper_angle_ = 0.0;
    // Set to false, with a length of 0.0, when the data being read is older than the slot fields.
    bool is_slot_ = false;
    double slot_length_ = 0.0;
    qrx::detail::QRxOwnedToleranceInfo hole_diameter_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo hole_depth_tolerance_;
    qrx::detail::QRxOwnedToleranceInfo taper_angle_tolerance_;
    ObeWString source_doc_unit_length_;
    ObeWString source_doc_unit_angle_;
};
