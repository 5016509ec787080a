/*
 * Declares abstract interfaces for holes, bends, punches, patterns and derived components, over a
 * common base, and a record for the tolerance of a single size. Nothing is computed or stored
 * here: the implementing classes hold the data, and a call reaches them through the virtual table.
 * Order, parameter types and return types are therefore a binary contract, and an operation added,
 * removed or moved shifts those after it. Holes, bends and punches can be written as well as read,
 * while the others mainly answer questions. Some optional values have a separate test, to be asked
 * before the value is used.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/plane.h"
#include "platform/host/holeEnums.h"
#include "platform/hux/guid.h"
#include "platform/obe/allocator.h"

// What the host reads of a brep feature through its brep cache, without knowing the class behind it. The
// operations are in the order in which the host calls them by number.

/// Base of the interfaces that an object of the library hands to the host.
class EKxTearOffInterface {
public:
    // Being virtual, it takes its place in the table ahead of the operations of the derived
    // interfaces, so it belongs to the numbering too.
    virtual ~EKxTearOffInterface();
};

/// The tolerance of one size of a hole, bend or punch.
class EKxHoleDataToleranceInfo {
public:
    // The class does not derive from EKxTearOffInterface, so it needs a virtual destructor of its
    // own, and a record cannot be passed where a tear-off is expected.
    virtual ~EKxHoleDataToleranceInfo();
    virtual double GetValue1() const = 0;
    virtual double GetValue2() const = 0;
    virtual std::int32_t GetIntValue() const = 0;
    virtual std::uint32_t GetKind() const = 0;
    virtual bool GetFlag() const = 0;
    virtual std::wstring GetText1() const = 0;
    virtual std::wstring GetText2() const = 0;
    // The one operation here that changes a record, and it replaces the flag and both texts
    // together. The two values, the whole number and the kind can only be read through this
    // interface.
    virtual void SetFlagAndTexts(bool flag, const std::wstring& text1, const std::wstring& text2) = 0;
};

class EKxHoleBrepCacheTearOff : public EKxTearOffInterface {
public:
    // No enumerators are named, but the fixed 32-bit type lets the enum carry any number of that
    // size unchanged. A plain integer needs a cast to become one.
    enum ETerminationType : std::uint32_t {};
    enum EFitType : std::uint32_t {};

    virtual PLxHoleTypeEnum::HoleTypeEnumValue GetHoleType() const = 0;
    // The nominal and major diameters are text, while the hole and counterbore diameters are
    // numbers, so the two sorts cannot be compared without parsing.
    virtual std::wstring GetNominalDiameter() const = 0;
    virtual double GetCounterboreDiameter() const = 0;
    virtual double GetCounterboreDepth() const = 0;
    virtual double GetCounterboreAngle() const = 0;
    virtual double GetHoleDiameter() const = 0;
    virtual double GetThreadDepth() const = 0;
    virtual std::wstring GetMajorDiameter() const = 0;
    virtual double GetHoleDepth() const = 0;
    virtual double GetDrillPtAngle() const = 0;
    virtual double GetTaperAngle() const = 0;
    virtual std::int32_t GetCenterPointsNum() const = 0;
    virtual ETerminationType GetTerminationType() const = 0;
    virtual bool GetTapped() const = 0;
    virtual PLxHoleThreadAttribute::ThreadType GetThreadType() const = 0;
    virtual bool GetFullDepth() const = 0;
    virtual PLxHoleDrillPointTypeEnum::DrillPointTypeValue GetDrillPointType() const = 0;
    virtual bool GetIsClearanceHole() const = 0;
    virtual std::wstring GetFastenerType() const = 0;
    virtual std::wstring GetFastenerSize() const = 0;
    virtual EFitType GetFastenerFitType() const = 0;
    // The method is const but the record is not, so a caller can change a tolerance through a
    // const tear-off by SetFlagAndTexts. Test the pointer first, since a null given to the
    // matching setter removes the record.
    virtual EKxHoleDataToleranceInfo* GetHoleDiameterToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetHoleDepthToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetCounterboreDiameterToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetCounterboreDepthToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetCounterboreAngleToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetThreadDepthToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetDrillPtAngleToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetTaperAngleToleranceInfo() const = 0;

    // From here to SetFastenerFitType the setters follow the getters above in the same order, one
    // for one. A property added to one run needs its partner in the other, and both additions move
    // the operations that follow.
    virtual void SetHoleType(PLxHoleTypeEnum::HoleTypeEnumValue value) = 0;
    virtual void SetNominalDiameter(const std::wstring& value) = 0;
    virtual void SetCounterboreDiameter(double value) = 0;
    virtual void SetCounterboreDepth(double value) = 0;
    virtual void SetCounterboreAngle(double value) = 0;
    virtual void SetHoleDiameter(double value) = 0;
    virtual void SetThreadDepth(double value) = 0;
    virtual void SetMajorDiameter(const std::wstring& value) = 0;
    virtual void SetHoleDepth(double value) = 0;
    virtual void SetDrillPtAngle(double value) = 0;
    virtual void SetTaperAngle(double value) = 0;
    virtual void SetCenterPointsNum(std::int32_t value) = 0;
    virtual void SetTerminationType(ETerminationType value) = 0;
    virtual void SetTapped(bool value) = 0;
    virtual void SetThreadType(PLxHoleThreadAttribute::ThreadType value) = 0;
    virtual void SetFullDepth(bool value) = 0;
    virtual void SetDrillPointType(PLxHoleDrillPointTypeEnum::DrillPointTypeValue value) = 0;
    virtual void SetIsClearanceHole(bool value) = 0;
    virtual void SetFastenerType(const std::wstring& value) = 0;
    virtual void SetFastenerSize(const std::wstring& value) = 0;
    virtual void SetFastenerFitType(EFitType value) = 0;

    /// A held record is kept as it is; null removes it; the first one given is copied.
    virtual void SetHoleDiameterToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    // The tolerance setters keep the order of the tolerance getters: hole diameter and depth, the
    // three counterbore sizes, thread depth, then the drill point and taper angles.
    virtual void SetHoleDepthToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetCounterboreDiameterToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetCounterboreDepthToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetCounterboreAngleToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetThreadDepthToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetDrillPtAngleToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetTaperAngleToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;

    // Lengths and angles have separate units, given as free text, so the interface itself does not
    // limit which names may be passed.
    virtual std::wstring GetSourceDocUnitLength() const = 0;
    virtual void SetSourceDocUnitLength(const std::wstring& value) = 0;
    virtual std::wstring GetSourceDocUnitAngle() const = 0;
    virtual void SetSourceDocUnitAngle(const std::wstring& value) = 0;

    // For slots the setters stand before the getters, the reverse of the groups above. Sorting
    // them to match would change the numbers by which they are called.
    virtual void SetIsSlot(bool value) = 0;
    virtual void SetSlotAlignmentType(PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue value) = 0;
    virtual void SetSlotLength(double value) = 0;
    virtual void SetSlotRotation(double value) = 0;
    virtual void SetSlotAnnotationType(PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue value) = 0;
    virtual void SetSlotFilletType(PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue value) = 0;
    virtual bool GetIsSlot() const = 0;
    virtual PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue GetSlotAlignmentType() const = 0;
    virtual double GetSlotLength() const = 0;
    virtual double GetSlotRotation() const = 0;
    virtual PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue GetSlotAnnotationType() const = 0;
    virtual PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue GetSlotFilletType() const = 0;
};

class EKxBendBrepCacheTearOff : public EKxTearOffInterface {
public:
    enum EBendType : std::uint32_t {};
    enum EBendDirection : std::uint32_t {};

    virtual EBendType GetBendType() const = 0;
    // A plain double cannot say that it is absent, so radius, angle and K factor each have a test
    // of their own, to be asked before the value is read.
    virtual bool HasValidInnerRadius() const = 0;
    virtual double GetBendInnerRadius() const = 0;
    virtual bool HasValidAngle() const = 0;
    virtual double GetBendAngle() const = 0;
    virtual std::string GetRobustBendIdentifier() const = 0;
    virtual EBendDirection GetDirection() const = 0;
    virtual std::uint32_t GetNonRobustBendId() const = 0;
    virtual bool IsBackEdge() const = 0;
    virtual bool HasValidKFactor() const = 0;
    virtual double GetKFactor() const = 0;
    virtual EKxHoleDataToleranceInfo* GetBendInnerRadiusToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetBendAngleToleranceInfo() const = 0;
    virtual void SetBendType(EBendType value) = 0;
    // The counterpart of HasValidInnerRadius. Validity and value are set by separate calls, so a
    // caller that supplies a radius should make both and not count on one implying the other.
    virtual void SetValidRadius(bool value) = 0;
    virtual void SetBendInnerRadius(double value) = 0;
    virtual void SetValidAngle(bool value) = 0;
    virtual void SetBendAngle(double value) = 0;
    virtual void SetRobustBendIdentifier(std::string value) = 0;
    virtual void SetDirection(EBendDirection value) = 0;
    virtual void SetNonRobustBendId(std::uint32_t value) = 0;
    virtual void SetBackEdge(bool value) = 0;
    virtual void SetValidKFactor(bool value) = 0;
    virtual void SetKFactor(double value) = 0;
    virtual void SetBendInnerRadiusToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetBendAngleToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual std::wstring GetSourceDocUnitLength() const = 0;
    virtual void SetSourceDocUnitLength(const std::wstring& value) = 0;
    virtual std::wstring GetSourceDocUnitAngle() const = 0;
    virtual void SetSourceDocUnitAngle(const std::wstring& value) = 0;
};

class EKxDerivedComponentBrepCacheTearOff : public EKxTearOffInterface {
public:
    virtual double ScaleFactor() const = 0;
    virtual bool Mirrored() const = 0;
    // Returned by value, so a plane comes back even where nothing is mirrored; ask Mirrored first.
    // The plane applies to scaled coordinates: with a factor of 2 and the plane x = 5, x = 1 goes
    // to 2 and then to 8, while mirroring first would give 18.
    virtual GqGePlane MirrorPlane() const = 0;
    /// The scaling about the origin first, then the mirroring where there is one.
    virtual GqGeMatrix3d Transform() const = 0;
};

/// Occurrences of patterns are numbered from 1, the seed.
class EKxMirrorPatternBrepCacheTearOff : public EKxTearOffInterface {
public:
    virtual GqGePlane MirrorPlane() const = 0;
    // Each call returns a new list. Keep it in a local before iterating, because a begin and an
    // end taken from two calls belong to different lists.
    virtual ObeVector<std::uint32_t> OccurrenceSuppressions() const = 0;
    // The index is passed by reference, so the callee receives an address. Changing the parameter
    // to a plain value would alter the call for a host that goes by number.
    virtual bool IsSuppressed(const std::uint32_t& index) const = 0;
    virtual GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const = 0;
};

class EKxPolarPatternBrepCacheTearOff : public EKxTearOffInterface {
public:
    virtual GqGeVector3d Axis() const = 0;
    virtual GqGePoint3d RootPosition() const = 0;
    virtual std::uint32_t NumOccurrences() const = 0;
    virtual double Angle() const = 0;
    virtual bool IsMidPlane() const = 0;
    virtual ObeVector<std::uint32_t> OccurrenceSuppressions() const = 0;
    virtual bool IsSuppressed(const std::uint32_t& index) const = 0;
    // Gives the placement of one occurrence directly, so a caller need not rebuild it from the
    // axis, root position, angle and mid-plane flag.
    virtual GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const = 0;
};

/// Direction 0 or 1; (n, m) count from 1 along each.
class EKxRectPatternBrepCacheTearOff : public EKxTearOffInterface {
public:
    virtual bool IsLinear() const = 0;
    // A pattern may lack a direction, so ask this before the vector, count, spacing or mid-plane
    // flag of that direction.
    virtual bool HasDir(const std::uint8_t& direction) const = 0;
    virtual GqGeVector3d DirectionVector(const std::uint8_t& direction) const = 0;
    virtual std::uint32_t Count(const std::uint8_t& direction) const = 0;
    virtual std::uint32_t NumOccurrences() const = 0;
    virtual double Spacing(const std::uint8_t& direction) const = 0;
    virtual bool IsMidPlane(const std::uint8_t& direction) const = 0;
    virtual ObeVector<std::uint32_t> OccurrenceSuppressions() const = 0;
    virtual bool IsSuppressed(const std::uint32_t& index) const = 0;
    // Shares its name with the operation above but has its own place in the table. The pair (n, m)
    // and the single index are two ways to address an occurrence, and an implementation has to
    // answer both alike.
    virtual bool IsSuppressed(const std::uint32_t& n, const std::uint32_t& m) const = 0;
    virtual GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const = 0;
    virtual GqGeMatrix3d OccurrenceTransform(const std::uint32_t& n, const std::uint32_t& m) const = 0;
    virtual void ConvertTo1DIndex(const std::uint32_t& n, const std::uint32_t& m,
                                  std::uint32_t& index) const = 0;
    // The input is a reference as well as the outputs. Passing one variable as both index and n
    // would let the first write change the input while it may still be needed.
    virtual void ConvertTo2DIndex(const std::uint32_t& index, std::uint32_t& n, std::uint32_t& m) const = 0;
    // Occurrence numbers and pair numbers are separate numberings that share one integer type, so
    // the compiler cannot catch a mix-up. This conversion and the next one run in opposite
    // directions.
    virtual std::uint32_t ConvertOccurrenceIndexToNMIndex(const std::uint32_t& index) const = 0;
    virtual std::uint32_t ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const = 0;
};

class EKxSketchDrivenPatternBrepCacheTearOff : public EKxTearOffInterface {
public:
    using IndexMap = ObeMap<std::uint32_t, std::uint32_t>;

    // Elements of a list count from 0 while occurrences count from 1, so with an occurrence number
    // at hand OccurrenceTransform is the direct way.
    virtual ObeVector<GqGeMatrix3d> OccurrenceTransforms() const = 0;
    virtual ObeVector<std::uint32_t> OccurrenceSuppressions() const = 0;
    virtual bool IsSuppressed(const std::uint32_t& index) const = 0;
    virtual GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const = 0;
    /// From the index of a pair of the host's (the key) to that of an occurrence.
    virtual void SetIndexConversionMap(const IndexMap& map) = 0;
    // Goes the same way as the map given to SetIndexConversionMap, from pair to occurrence. Unlike
    // the rectangular pattern, this interface offers no conversion back.
    virtual std::uint32_t ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const = 0;
};

class EKxPunchBrepCacheTearOff : public EKxTearOffInterface {
public:
    enum EPunchDirection : std::uint32_t {};
    // GetArgData answers 0 for an absent argument and leaves both outputs as they were. A loop
    // that reuses its variables must test the type first, or it reads the previous argument again.
    enum EArgType : std::uint32_t { kNoArgument = 0, kNumeric = 1, kText = 2 };

    virtual bool HasPunchId() const = 0;
    virtual std::wstring GetPunchId() const = 0;
    virtual bool HasDepth() const = 0;
    virtual double GetDepth() const = 0;
    virtual double GetFoldedAngle() const = 0;
    virtual GqGePoint3d GetFoldedPos() const = 0;
    // One test covers both the flat angle and the flat position, as one call, SetFlatValuesValid,
    // marks them both.
    virtual bool HasFlatValues() const = 0;
    virtual double GetFlatAngle() const = 0;
    virtual GqGePoint3d GetFlatPos() const = 0;
    virtual EPunchDirection GetDirection() const = 0;
    // Returns a reference where the other interfaces return a matrix by value. The implementation
    // must refer to a matrix that outlives the call, and a caller that needs the old one after
    // SetTransform must copy it first.
    virtual const GqGeMatrix3d& GetTransform() const = 0;
    virtual bool HasPunchComparisonData() const = 0;
    virtual HuxGUID GetCurrentPunchTemplate() const = 0;
    virtual HuxGUID GetOriginalPunchTemplate() const = 0;
    virtual std::int32_t MaxArgData() const = 0;
    /// The argument's type, and its value and text; 0, with both left, when there is none.
    virtual EArgType GetArgData(std::int32_t index, double& value, std::wstring& text) const = 0;
    virtual std::string GetRobustPunchIdentifier() const = 0;
    virtual EKxHoleDataToleranceInfo* GetPunchDepthToleranceInfo() const = 0;
    virtual EKxHoleDataToleranceInfo* GetPunchAngleToleranceInfo() const = 0;
    virtual void SetPunchIdValid(bool valid) = 0;
    virtual void SetPunchId(const std::wstring& id) = 0;
    virtual void SetDepthValid(bool valid) = 0;
    virtual void SetDepth(double depth) = 0;
    virtual void SetFoldedAngle(double angle) = 0;
    virtual void SetFoldedPos(GqGePoint3d position) = 0;
    virtual void SetFlatValuesValid(bool valid) = 0;
    virtual void SetFlatAngle(double angle) = 0;
    virtual void SetFlatPos(GqGePoint3d position) = 0;
    virtual void SetDirection(EPunchDirection direction) = 0;
    virtual void SetTransform(const GqGeMatrix3d& transform) = 0;
    virtual void SetCurrentPunchTemplate(HuxGUID id) = 0;
    virtual void SetOriginalPunchTemplate(HuxGUID id) = 0;
    // Type, value and text arrive in one call, so both the number and the text must be passed
    // whatever the type is.
    virtual void SetArgData(std::int32_t index, EArgType type, double value, const std::wstring& text) = 0;
    virtual void SetRobustPunchIdentifier(std::string identifier) = 0;
    virtual void SetPunchDepthToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual void SetPunchAngleToleranceInfo(EKxHoleDataToleranceInfo* info) = 0;
    virtual std::wstring GetSourceDocUnitLength() const = 0;
    virtual void SetSourceDocUnitLength(const std::wstring& unit) = 0;
    virtual std::wstring GetSourceDocUnitAngle() const = 0;
    virtual void SetSourceDocUnitAngle(const std::wstring& unit) = 0;
    // Stands apart from the other argument operations, after the units. Moving it up beside
    // SetArgData would shift every operation in between.
    virtual void ClearArgData() = 0;
};
