#pragma once

#include "platform/gqge/surface.h"

class GqGeLine3d;

/// A flat surface. Its parameters are the coordinates along two unit axes at right angles.
class GqGePlanarEnt : public GqGeSurface {
public:
    GqGePoint3d pointOnPlane() const { return m_origin; }
    GqGeVector3d normal() const { return m_uAxis.crossProduct(m_vAxis); }
    void getCoordSystem(GqGePoint3d& origin, GqGeVector3d& uAxis, GqGeVector3d& vAxis) const;
    /// Positive on the side that the normal points to.
    double signedDistanceTo(const GqGePoint3d& point) const {
        return (point - m_origin).dotProduct(normal());
    }

    bool isParallelTo(const GqGePlanarEnt& other, const GqGeTol& tol = GqGeContext::gTol) const;
    /// Whether the two are the same plane, whichever way they face.
    bool isCoplanarTo(const GqGePlanarEnt& other, const GqGeTol& tol = GqGeContext::gTol) const;
    /// The line that the two share. False for parallel planes.
    bool intersectWith(const GqGePlanarEnt& other, GqGeLine3d& line,
                       const GqGeTol& tol = GqGeContext::gTol) const;

    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override { u = v = GqGeInterval(); }
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override;
    GqGePoint2d paramOf(const GqGePoint3d& point) const override;
    /// Negates the second axis, so that the axes and the normal stay right-handed.
    GqGeSurface& reverseNormal() override;
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

protected:
    GqGePlanarEnt(const GqGePoint3d& origin, const GqGeVector3d& uAxis, const GqGeVector3d& vAxis)
        : m_origin(origin), m_uAxis(uAxis.normal()), m_vAxis(vAxis.orthoProject(uAxis).normal()) {}

private:
    GqGePoint3d m_origin;
    GqGeVector3d m_uAxis;
    GqGeVector3d m_vAxis;
};

class GqGePlane final : public GqGePlanarEnt {
public:
    /// The x-y plane.
    GqGePlane() : GqGePlanarEnt({}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis) {}
    /// The first axis is `normal.perpVector()`.
    GqGePlane(const GqGePoint3d& origin, const GqGeVector3d& normal)
        : GqGePlanarEnt(origin, normal.perpVector(), normal.crossProduct(normal.perpVector())) {}
    /// The second axis is turned to stand at right angles to the first.
    GqGePlane(const GqGePoint3d& origin, const GqGeVector3d& uAxis, const GqGeVector3d& vAxis)
        : GqGePlanarEnt(origin, uAxis, vAxis) {}
    /// The plane a x + b y + c z + d = 0.
    GqGePlane(double a, double b, double c, double d)
        : GqGePlane(GqGePoint3d(a, b, c) * (-d / (a * a + b * b + c * c)), GqGeVector3d(a, b, c)) {}

    GqGePlane& set(const GqGePoint3d& origin, const GqGeVector3d& normal) { return *this = {origin, normal}; }
    GqGePlane& set(const GqGePoint3d& origin, const GqGeVector3d& uAxis, const GqGeVector3d& vAxis) {
        return *this = {origin, uAxis, vAxis};
    }

    GqGe::EntityId type() const override { return GqGe::kPlane; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
};
