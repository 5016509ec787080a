#pragma once

#include <optional>

#include "platform/gqge/point3d.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"
#include "qrx/construction/booleans.h"

namespace VEK {
class KAPI_SWEEP_BASE;
}

/// Sweeps a profile along a path, in the profile's own body, or a solid tool through blank bodies.
///
/// The flags choose how the profile turns: not at all (parallel), with a rail, with the normal of a workplane
/// or of faces, through keyframe directions (twist), or else with the path's tangent. Lists that are given by
/// pointer must live until `compute` returns. `interfaceType` counts only without a tag manager.
class QRxSweep : public QRxShape {
public:
    explicit QRxSweep(QRxTagManager* tagManager = nullptr,
                      std::uint32_t interfaceType = QRxTagManager::kAnnotationAgent);

    QRxSweep(const QRxENTITY& profile, const QRxBODY& path, ObeRef<QRxPartition> partition, double draftAngle,
             double twistAngle, bool surface, QRxTagManager* tagManager, bool needRail, const QRxBODY& rail,
             bool xScale, bool yScale, bool sweepParallel, bool normalToSurface,
             ObeVector<QRxFACE>* normalFaces, bool normalWorkplane, const GqGeVector3d& workplaneNormal,
             bool needTwist, ObeVector<GqGePoint3d>* twistPoints, ObeVector<GqGeVector3d>* twistDirs,
             std::uint32_t interfaceType);

    /// The solid sweep, which exists only on the SDK path. The tool stays, whatever `keepTool` says. It turns
    /// only about `orientation` unless that is zero, and by `twistAngle` about its own twist axis.
    QRxSweep(const QRxBODY& tool, const QRxBODY& path, ObeRef<QRxPartition> partition, bool keepTool,
             bool sweepParallel, double twistAngle, const GqGePoint3d& twistPoint,
             const GqGeVector3d& twistAxis, const GqGeVector3d& orientation, ObeVector<QRxBODY> blanks,
             qrx::Bool_type booleanType, QRxTagManager* tagManager, std::uint32_t interfaceType);

    ~QRxSweep() override;

    void setProfile(const QRxENTITY& profile) { profile_ = profile; }
    void setSweepPath(const QRxBODY& path) { path_ = path; }
    void setSweepRail(const QRxBODY& rail) { rail_ = rail; }
    void setPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    void setDraftAngle(double angle) { draftAngle_ = angle; }
    /// Set, as it is by default, the result is a single-sided sheet.
    void setSurface(bool surface) { surface_ = surface; }
    void setNeedRail(bool need) { needRail_ = need; }
    void setXscale(bool scale) { xScale_ = scale; }
    void setYscale(bool scale) { yScale_ = scale; }
    void setSweepParallel(bool parallel) { sweepParallel_ = parallel; }
    void setNormalToSurface(bool normal) { normalToSurface_ = normal; }
    void setNormalWorkplane(bool workplane) { normalWorkplane_ = workplane; }
    void setNeedTwist(bool need) { needTwist_ = need; }
    void setNormalToSurfFaces(ObeVector<QRxFACE>* faces) { normalFaces_ = faces; }
    void setWorkplaneNormalVec(const GqGeVector3d& normal) { workplaneNormal_ = normal; }
    void setTwistPoints(ObeVector<GqGePoint3d>* points) { twistPoints_ = points; }
    /// Fewer directions than points make `compute` throw `std::out_of_range`.
    void setTwistDirs(ObeVector<GqGeVector3d>* directions) { twistDirs_ = directions; }

    HuxResult compute();
    /// Of a solid sweep: the first blank, or without blanks what the tool sweeps.
    QRxBODY getSweptBody() const { return swept_; }

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    struct Keyframes;

    HuxResult computeUsingOldInterface();
    HuxResult sweepWithLegacyCalls(const Keyframes& keyframes);
    HuxResult sweepLegacyKind(const Keyframes& keyframes);

    HuxResult computeUsingSDKInterface();
    HuxResult sweepProfile();
    VEK::KAPI_SWEEP_BASE& makeProfileSweep();
    HuxResult sweepSolid();
    HuxResult finish(const outcome& swept, VEK::BODY* body);

    /// Makes a new kernel object the operation's.
    template <class Sweep>
    Sweep& make();
    /// The direction to which the profile keeps its attitude, unless that varies over faces.
    std::optional<GqGeVector3d> fixedNormal() const;
    bool lacksNormalFaces() const { return !normalWorkplane_ && !normalFaces_; }
    bool lacksTwists() const { return needTwist_ && (!twistPoints_ || !twistDirs_); }
    Keyframes keyframes() const;

    QRxENTITY profile_;
    QRxBODY tool_;
    QRxBODY path_;
    QRxBODY rail_;
    double draftAngle_ = 0;
    double twistAngle_ = 0;
    bool surface_ = true;
    bool needRail_ = false;
    bool xScale_ = true;
    bool yScale_ = true;
    bool sweepParallel_ = false;
    bool normalToSurface_ = false;
    bool normalWorkplane_ = false;
    bool needTwist_ = false;
    ObeVector<QRxFACE>* normalFaces_ = nullptr;
    GqGeVector3d workplaneNormal_;
    ObeVector<GqGePoint3d>* twistPoints_ = nullptr;
    ObeVector<GqGeVector3d>* twistDirs_ = nullptr;
    GqGePoint3d twistPoint_;
    GqGeVector3d twistAxis_;
    GqGeVector3d orientation_;
    ObeVector<QRxBODY> blanks_;
    qrx::Bool_type booleanType_ = qrx::kUnion;
    ObeRef<QRxPartition> partition_;
    std::uint32_t interfaceType_;
    QRxBODY swept_;
    std::unique_ptr<VEK::KAPI> sweep_;
};
