#pragma once

#include <memory>

#include "platform/gqge/point2d.h"
#include "platform/gqge/point3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_ENT_ENT_BLEND;
class KAPI_FULLROUND_BLEND;
}  // namespace VEK

enum ESupportSide : std::int32_t { kLeftSupport = 0, kRightSupport = 1, kMiddleSupport = 2 };
/// On which side of a support the ball rolls, where it fits on both.
enum EBlendDirection : std::int32_t { kBlendAutomatic = 0, kBlendOutside = 1, kBlendInside = 2 };

/// A picked face that a fillet is to rest on. The first of each support also says near where the fillet is
/// wanted.
class QRxFaceHelpPoint {
public:
    QRxFaceHelpPoint(const QRxFACE& face, GqGePoint3d point, GqGePoint2d parameterPoint, bool flag)
        : face_(face), point_(point), parameterPoint_(parameterPoint), flag_(flag) {}
    QRxFaceHelpPoint(const QRxFaceHelpPoint&) = default;
    QRxFaceHelpPoint& operator=(const QRxFaceHelpPoint&) = default;
    virtual ~QRxFaceHelpPoint();

    void GetData(QRxFACE& face, GqGePoint3d& point, GqGePoint2d& parameterPoint, bool& flag) const;
    void ResetFace(const QRxFACE& face) { face_ = face; }

private:
    QRxFACE face_;
    GqGePoint3d point_;
    GqGePoint2d parameterPoint_;
    bool flag_;
};

/// A fillet between two sets of faces of a solid, which need not meet. What lies between them is consumed.
/// A bad help point only shows in `Compute` or a preview.
class QRxFaceFillet : public QRxShape {
public:
    QRxFaceFillet(QRxBODY& body, ObeRef<QRxPartition> partition);
    ~QRxFaceFillet() override;

    void SetData(const ObeVector<QRxFaceHelpPoint>& first, const ObeVector<QRxFaceHelpPoint>& second,
                 EBlendDirection firstDirection, EBlendDirection secondDirection, double radius) const;
    bool AddHelpPoint(const QRxFaceHelpPoint& point, ESupportSide side) const;
    /// Help points can be neither read back nor removed singly: these two do nothing.
    void GetHelpPoints(ESupportSide, ObeVector<QRxFaceHelpPoint>&) const {}
    bool RemoveHelpPoint(const QRxFaceHelpPoint&, ESupportSide) const { return false; }
    /// Forgets the help points.
    void Reset() const;

    double Radius() const;
    /// Always true.
    bool UpdateRadius(double radius) const;
    bool PreserveAllFeatures() const;
    void SetPreserveAllFeatures(bool preserve);
    /// Whether the fillet goes on over the faces that are tangent to the given ones. It does by default.
    bool RollOnTangentFaces() const;
    void SetRollOnTangentFaces(bool rollOn) const;

    /// A new sheet body of the fillet's faces, and a new body of the whole result.
    HuxResult Preview(QRxBODY& body) const;
    HuxResult PreviewFull(QRxBODY& body) const;
    HuxResult Compute(QRxTagManager* tagManager);

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_ENT_ENT_BLEND> blend_;
};

/// Replaces faces of a solid by the round that touches them and the faces on either side.
class QRxFullRoundFillet : public QRxShape {
public:
    QRxFullRoundFillet(QRxBODY& body, ObeRef<QRxPartition> partition);
    ~QRxFullRoundFillet() override;

    /// The two supports that face away from each other most are the sides, in whatever order they come.
    void SetData(const ObeVector<QRxFaceHelpPoint>& first, const ObeVector<QRxFaceHelpPoint>& second,
                 const ObeVector<QRxFaceHelpPoint>& third, EBlendDirection firstDirection,
                 EBlendDirection secondDirection, EBlendDirection thirdDirection) const;
    HuxResult Compute(QRxTagManager* tagManager);

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_FULLROUND_BLEND> blend_;
};
