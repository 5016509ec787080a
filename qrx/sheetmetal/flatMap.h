#pragma once

#include <memory>
#include <optional>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/geometry/unrolling.h"
#include "platform/vek/math/transf.h"
#include "qrx/session/geometryHandles.h"

class QRxPartition;

namespace VEK {
class KAPI_WRAP;
}

namespace qrx {

/// Relates the parameters of a plane, cylinder or cone to a flat plane, without stretching. The surface must
/// outlive it.
class QRxFlatMap {
public:
    /// `QRxCreateFlatMap` calls this. Without `keepSense`, a hollow cylinder or cone is seen from its inside.
    virtual HuxResult init(bool keepSense) = 0;
    virtual ~QRxFlatMap() = default;

    /// A new curve, which the caller owns, on the surface; null on failure. `flatCurve` lies in the placed
    /// flat plane. Before `version` 74 a hollow surface takes it mirrored.
    virtual VEK::curve* wrapCurve(const VEK::curve& flatCurve, int version) = 0;

    /// A near point may be null. Given one, a result that is a turn or more away is brought to within a turn
    /// of it.
    virtual HuxResult flatToParam(const GqGePoint2d& flat, GqGePoint2d& param,
                                  const GqGePoint2d* nearParam) = 0;
    virtual HuxResult flatVectorToParam(const GqGePoint2d& atParam, const GqGeVector2d& flatVector,
                                        GqGeVector2d& paramVector) = 0;
    virtual HuxResult paramToFlat(const GqGePoint2d& param, GqGePoint2d& flat,
                                  const GqGePoint2d* nearFlat) = 0;
    virtual HuxResult paramVectorToFlat(const GqGePoint2d& atParam, const GqGeVector2d& paramVector,
                                        GqGeVector2d& flatVector) = 0;

    virtual bool isPlanar() = 0;
    /// The rigid motion that lays the placed flat plane on a planar surface, and back. Other maps write
    /// nothing.
    virtual void getPlacementToSurface(GqGeMatrix3d& matrix) = 0;
    virtual void getSurfaceToPlacement(GqGeMatrix3d& matrix) = 0;
    virtual void getPlacement(GqGeMatrix3d& matrix) = 0;
    virtual void getInversePlacement(GqGeMatrix3d& matrix) = 0;

protected:
    QRxFlatMap() = default;
    QRxFlatMap(const QRxFlatMap&) = default;
    QRxFlatMap& operator=(const QRxFlatMap&) = default;
};

/// Makes the map on which the surface's anchor and direction lie on those of the flat plane, which
/// `placement` puts into model space. The caller owns `map`, also where only its `init` has failed. The two
/// numbers mean nothing.
HuxResult QRxCreateFlatMap(QRxsurface surface, bool mirrored, const GqGePoint2d& surfaceAnchor,
                           const GqGeVector2d& surfaceDirection, const GqGeMatrix3d& placement,
                           const GqGePoint2d& flatAnchor, const GqGeVector2d& flatDirection, double, double,
                           QRxFlatMap*& map, ObeRef<QRxPartition> partition, bool keepSense);

/// What the three kinds of map share.
class QRxFlatMapImp : public QRxFlatMap {
public:
    struct Inputs {
        QRxsurface surface;
        bool mirrored;
        VEK::par_anchor onSurface;
        VEK::transf placement;
        VEK::par_anchor inFlat;
    };

    explicit QRxFlatMapImp(const Inputs& inputs);
    ~QRxFlatMapImp() override;

    VEK::curve* wrapCurve(const VEK::curve& flatCurve, int version) override;
    HuxResult flatToParam(const GqGePoint2d& flat, GqGePoint2d& param, const GqGePoint2d* nearParam) override;
    HuxResult flatVectorToParam(const GqGePoint2d& atParam, const GqGeVector2d& flatVector,
                                GqGeVector2d& paramVector) override;
    HuxResult paramToFlat(const GqGePoint2d& param, GqGePoint2d& flat, const GqGePoint2d* nearFlat) override;
    HuxResult paramVectorToFlat(const GqGePoint2d& atParam, const GqGeVector2d& paramVector,
                                GqGeVector2d& flatVector) override;

    bool isPlanar() override { return false; }
    void getPlacementToSurface(GqGeMatrix3d& /*matrix*/) override {}
    void getSurfaceToPlacement(GqGeMatrix3d& /*matrix*/) override {}
    void getPlacement(GqGeMatrix3d& matrix) override;
    void getInversePlacement(GqGeMatrix3d& matrix) override;

protected:
    /// What each operation answers while the map has no frames.
    struct Errors {
        HuxError flatToParam;
        HuxError flatVectorToParam;
        HuxError paramToFlat;
        HuxError paramVectorToFlat;
    };

    virtual HuxResult flatToParamImp(VEK::par_pos flat, VEK::par_pos& param, const VEK::par_pos* nearParam);
    virtual HuxResult flatVectorToParamImp(VEK::par_pos atParam, VEK::par_vec flatVector,
                                           VEK::par_vec& paramVector);
    virtual HuxResult paramToFlatImp(VEK::par_pos param, VEK::par_pos& flat, const VEK::par_pos* nearFlat);
    virtual HuxResult paramVectorToFlatImp(VEK::par_pos atParam, VEK::par_vec paramVector,
                                           VEK::par_vec& flatVector);
    virtual const Errors& errors() const = 0;

    /// Null unless the surface is a cylinder or a cone.
    const VEK::cone* cone() const;
    /// Brings the anchors together.
    void align(bool keepSense);

    const Inputs inputs_;
    /// With the turn that `align` gives a hollow surface.
    bool mirrored_;
    std::optional<VEK::unrolling> unrolling_;

private:
    std::unique_ptr<VEK::KAPI_WRAP> wrap_;
};

class QRxPlaneFlatMap final : public QRxFlatMapImp {
public:
    using QRxFlatMapImp::QRxFlatMapImp;

    HuxResult init(bool keepSense) override;
    bool isPlanar() override { return true; }
    void getPlacementToSurface(GqGeMatrix3d& matrix) override;
    void getSurfaceToPlacement(GqGeMatrix3d& matrix) override;

private:
    const Errors& errors() const override;

    VEK::transf placementToSurface_;
};

class QRxCylFlatMap final : public QRxFlatMapImp {
public:
    using QRxFlatMapImp::QRxFlatMapImp;

    HuxResult init(bool keepSense) override;

private:
    HuxResult paramToFlatImp(VEK::par_pos param, VEK::par_pos& flat, const VEK::par_pos* nearFlat) override;
    const Errors& errors() const override;
};

class QRxConeFlatMap final : public QRxFlatMapImp {
public:
    using QRxFlatMapImp::QRxFlatMapImp;

    HuxResult init(bool keepSense) override;

private:
    HuxResult paramToFlatImp(VEK::par_pos param, VEK::par_pos& flat, const VEK::par_pos* nearFlat) override;
    const Errors& errors() const override;
};

}  // namespace qrx
