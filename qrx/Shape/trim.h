#pragma once

#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_TRIM_SHEET;
}

/// Cuts blank bodies by tool bodies into numbered groups of faces; the caller inspects those, and has some
/// removed. The tools stay as they are. The queries append, and give nothing outside the time between the two
/// stages.
class QRxTrim : public QRxShape {
public:
    /// The host's own kinds, which the operation only keeps.
    enum QRxCuttingToolType : std::uint32_t {
        kNoToolType = 0,
        kToolType1 = 1,
        kToolType2 = 2,
        kToolType4 = 4,
        kToolType8 = 8,
    };
    enum QRxHalfSpaceContainment : std::int32_t { kUnrelated = 0, kInside = 2, kOutside = 3 };

    explicit QRxTrim(QRxTagManager* tagManager);
    QRxTrim(ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxTrim() override;

    void SetToolBodies(const ObeVector<QRxBODY>& tools) { tools_ = tools; }
    const ObeVector<QRxBODY>& GetToolBodies() const { return tools_; }
    void SetBlankBodies(const ObeVector<QRxBODY>& blanks) { blanks_ = blanks; }
    const ObeVector<QRxBODY>& GetBlankBodies() const { return blanks_; }
    /// The extended tools that stage one made. They are the caller's.
    const ObeVector<QRxBODY>& GetNewToolBodies() const { return newTools_; }

    void setPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    /// Lets a tool of one analytic face cut with all of its surface.
    void SetExtendAnalyticFaces(bool extend) { extendAnalyticFaces_ = extend; }
    /// Keeps the cuts that divide nothing once the groups are removed.
    void SetNoMerge(bool noMerge) { noMerge_ = noMerge; }
    /// How far a tool may lie from a blank and still cut it; negative for the kernel's own.
    void SetStitchTolerance(double tolerance) { stitchTolerance_ = tolerance; }

    // Kept for the host.
    void SetToolNodeIds(const ObeVector<std::uint32_t>& ids) { toolNodeIds_ = ids; }
    const ObeVector<std::uint32_t>& GetToolNodeIds() const { return toolNodeIds_; }
    void SetBlankNodeIds(const ObeVector<std::uint32_t>& ids) { blankNodeIds_ = ids; }
    const ObeVector<std::uint32_t>& GetBlankNodeIds() const { return blankNodeIds_; }
    void SetToolTypes(const std::vector<QRxCuttingToolType>& types) { toolTypes_ = types; }
    const std::vector<QRxCuttingToolType>& GetToolTypes() const { return toolTypes_; }
    void SetFlag(std::uint32_t bits) { flags_ |= bits; }
    void UnsetFlag(std::uint32_t bits) { flags_ &= ~bits; }
    bool IsFlagOn(std::uint32_t bits) const { return (flags_ & bits) != 0; }
    /// Replaces all the flags, among which the type lives.
    void SetCuttingToolType(QRxCuttingToolType type);
    QRxCuttingToolType GetCuttingToolType() const;

    HuxResult pre_compute() { return {}; }
    /// Stage one, for exactly one blank.
    HuxResult computePreSelection() { return performStageOne(false); }
    /// Stage two, with these groups to remove, of which there is at least one.
    HuxResult computePostSelection(const ObeVector<int>& groupsToRemove);
    HuxResult performStageOne(bool multipleBlanks);
    HuxResult performStageTwo();
    /// Marks for removal just the groups that are not marked.
    bool InvertRemoveAreas();
    /// Forgets the bodies, ids, types and flags. The options and the partition stay.
    void Reset();

    int GetNumOfFaceGroups() const;
    /// -1 for a face that is in none.
    int GetFaceGroupForFace(const QRxFACE& face) const;
    void GetFacesInGroup(int group, ObeVector<QRxFACE>& faces) const;
    QRxBODY GetBodyForFaceGroup(int group) const;
    void GetFaceGroupsOnBody(const QRxBODY& body, ObeVector<int>& groups) const;
    void GetIntersectionEdgesOnBody(const QRxBODY& body, ObeVector<QRxEDGE>& edges) const;
    void GetIntersectionEdgesInFaceGroup(int group, ObeVector<QRxEDGE>& edges) const;
    /// To which side of `toolBody` the coedge's face leaves it.
    QRxHalfSpaceContainment GetHalfSpaceContainment(const QRxCOEDGE& coedge, const QRxBODY& toolBody);
    void GetToolBodyFacesIncidentOnCoedge(const QRxCOEDGE& coedge, ObeVector<QRxFACE>& faces) const;
    /// The edges of wire tools along the coedge.
    void GetWireToolBodyOnCoedge(const QRxCOEDGE& coedge, ObeVector<QRxENTITY>& entities) const;

private:
    void RenewKernelObject();

    ObeVector<QRxBODY> tools_;
    ObeVector<QRxBODY> blanks_;
    ObeVector<QRxBODY> newTools_;
    ObeVector<std::uint32_t> toolNodeIds_;
    ObeVector<std::uint32_t> blankNodeIds_;
    std::vector<QRxCuttingToolType> toolTypes_;
    bool extendAnalyticFaces_ = false;
    bool noMerge_ = false;
    double stitchTolerance_ = -1;
    ObeRef<QRxPartition> partition_;
    std::uint32_t flags_ = 0;
    std::unique_ptr<VEK::KAPI_TRIM_SHEET> kernel_;
};
