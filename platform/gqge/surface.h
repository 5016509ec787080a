#pragma once

#include "platform/gqge/entity.h"
#include "platform/gqge/interval.h"
#include "platform/gqge/point2d.h"

/// A point of a surface with the derivatives by u and v there.
struct GqGeSurfacePoint {
    GqGePoint3d point;
    GqGeVector3d du;
    GqGeVector3d dv;
};

/// A surface over an envelope of parameters (u, v).
class GqGeSurface : public GqGeEntity3d {
public:
    /// A copy of the same class in `segment`, or on the heap.
    virtual std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const = 0;
    /// The surface that does the work: this one, or the one that an external surface stands for.
    virtual const GqGeSurface& native() const { return *this; }

    virtual void getEnvelope(GqGeInterval& u, GqGeInterval& v) const = 0;
    virtual GqGeSurfacePoint evaluate(const GqGePoint2d& param) const = 0;
    GqGePoint3d evalPoint(const GqGePoint2d& param) const { return evaluate(param).point; }

    /// The unit normal, with the surface's sense.
    GqGeVector3d normalAt(const GqGePoint2d& param) const;
    virtual GqGeSurface& reverseNormal();
    bool isNormalReversed() const { return m_normalReversed; }

    /// The parameters of the nearest point. Those of an analytic surface may lie outside its envelope.
    virtual GqGePoint2d paramOf(const GqGePoint3d& point) const = 0;
    /// The nearest point, moved into the envelope.
    GqGePoint3d closestPointTo(const GqGePoint3d& point) const;
    double distanceTo(const GqGePoint3d& point) const { return closestPointTo(point).distanceTo(point); }
    bool isOn(const GqGePoint3d& point, const GqGeTol& tol = GqGeContext::gTol) const {
        return distanceTo(point) <= tol.equalPoint();
    }

protected:
    /// A vector along the normal as it is before `reverseNormal`.
    virtual GqGeVector3d naturalNormal(const GqGePoint2d& param) const;

private:
    bool m_normalReversed = false;
};
