#pragma once

#include <numbers>

#include "platform/gqge/surface.h"

/// An analytic surface about an axis. Angles about the axis start at the reference axis.
/// The normal points outwards unless the surface is hollow or reversed.
class GqGeAxialSurface : public GqGeSurface {
public:
    GqGeVector3d axisOfSymmetry() const { return m_axis; }
    GqGeVector3d refAxis() const { return m_reference; }

    /// A polynomial in the coordinates of `point` that is zero on the surface, and its gradient.
    virtual double implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const = 0;

    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

protected:
    static constexpr double kPi = std::numbers::pi;

    GqGeAxialSurface(const GqGePoint3d& origin, const GqGeVector3d& axis, const GqGeVector3d& reference)
        : m_origin(origin), m_axis(axis.normal()), m_reference(reference.orthoProject(axis).normal()) {}

    GqGePoint3d frameOrigin() const { return m_origin; }
    /// Coordinates with x along the reference axis and z along the axis.
    GqGeVector3d toLocal(const GqGePoint3d& point) const;
    GqGeVector3d toWorld(const GqGeVector3d& local) const;
    GqGeSurfacePoint toWorld(const GqGeVector3d& point, const GqGeVector3d& du,
                             const GqGeVector3d& dv) const {
        return {m_origin + toWorld(point), toWorld(du), toWorld(dv)};
    }
    /// Scales the lengths and, for a mirror image, negates the angles about the axis.
    virtual void resize(double factor, bool mirrored) = 0;

private:
    GqGePoint3d m_origin;
    GqGeVector3d m_axis;
    GqGeVector3d m_reference;
};

/// What cones and cylinders share. v is the angle about the axis; u is the height on a cylinder, and on a
/// cone the slant distance from the base over the base's major radius. A cone ends at its apex.
/// It widens along the axis when sine and cosine of the half angle have one sign; a negative cosine is
/// hollow.
class GqGeConicalSurface : public GqGeAxialSurface {
public:
    GqGePoint3d baseCenter() const { return frameOrigin(); }
    void getHalfAngle(double& cosine, double& sine) const;
    /// In [0, pi / 2].
    double halfAngle() const;
    bool isCylindrical() const;
    /// The base centre for a cylinder, which has no apex.
    GqGePoint3d apex() const;
    /// The distances from the base, along the axis, that the surface covers.
    void getHeight(GqGeInterval& height) const { height = m_height; }
    void setHeight(const GqGeInterval& height) { m_height = height; }
    void getAngles(double& start, double& end) const { m_angles.getBounds(start, end); }
    double majorRadius() const { return m_radius; }
    double minorRadius() const { return m_radius * m_ratio; }

    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override;
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override;
    GqGePoint2d paramOf(const GqGePoint3d& point) const override;
    double implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const override;

protected:
    GqGeConicalSurface(double cosine, double sine, double majorRadius, double minorRadius,
                       const GqGePoint3d& baseCentre, const GqGeVector3d& axis, const GqGeVector3d& majorAxis,
                       const GqGeInterval& height, double startAngle, double endAngle);

    GqGeVector3d naturalNormal(const GqGePoint2d& param) const override;
    void resize(double factor, bool mirrored) override;

private:
    /// The growth of the major radius for a unit of height.
    double slope() const { return m_sine / m_cosine; }
    double heightPerU() const;
    /// The u of the point nearest to `point` on the straight line at `angle`.
    double nearestU(const GqGePoint3d& point, double angle) const;

    double m_cosine;
    double m_sine;
    double m_radius;
    double m_ratio;
    GqGeInterval m_height;
    GqGeInterval m_angles;
};

class GqGeEllipCone final : public GqGeConicalSurface {
public:
    GqGeEllipCone() : GqGeEllipCone(1, 0, 1, 1, {}, GqGeVector3d::kZAxis, GqGeVector3d::kXAxis) {}
    GqGeEllipCone(double cosine, double sine, double majorRadius, double minorRadius,
                  const GqGePoint3d& baseCentre, const GqGeVector3d& axis, const GqGeVector3d& majorAxis,
                  const GqGeInterval& height = GqGeInterval(), double startAngle = -kPi,
                  double endAngle = kPi)
        : GqGeConicalSurface(cosine, sine, majorRadius, minorRadius, baseCentre, axis, majorAxis, height,
                             startAngle, endAngle) {}

    GqGe::EntityId type() const override { return GqGe::kEllipCone; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
};

class GqGeCone final : public GqGeConicalSurface {
public:
    GqGeCone() : GqGeCone(1, 1, {}, 1, GqGeVector3d::kZAxis, GqGeVector3d::kXAxis) {}
    GqGeCone(double cosine, double sine, const GqGePoint3d& baseCentre, double baseRadius,
             const GqGeVector3d& axis, const GqGeVector3d& reference,
             const GqGeInterval& height = GqGeInterval(), double startAngle = -kPi, double endAngle = kPi)
        : GqGeConicalSurface(cosine, sine, baseRadius, baseRadius, baseCentre, axis, reference, height,
                             startAngle, endAngle) {}

    double baseRadius() const { return majorRadius(); }

    GqGe::EntityId type() const override { return GqGe::kCone; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
};

class GqGeCylinder final : public GqGeConicalSurface {
public:
    GqGeCylinder() : GqGeCylinder(1, {}, GqGeVector3d::kZAxis) {}
    GqGeCylinder(double radius, const GqGePoint3d& origin, const GqGeVector3d& axis)
        : GqGeCylinder(radius, origin, axis, axis.perpVector(), GqGeInterval(), -kPi, kPi) {}
    GqGeCylinder(double radius, const GqGePoint3d& origin, const GqGeVector3d& axis,
                 const GqGeVector3d& reference, const GqGeInterval& height, double startAngle,
                 double endAngle)
        : GqGeConicalSurface(1, 0, radius, radius, origin, axis, reference, height, startAngle, endAngle) {}

    double radius() const { return majorRadius(); }
    GqGePoint3d origin() const { return baseCenter(); }

    GqGe::EntityId type() const override { return GqGe::kCylinder; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
};

/// u is the latitude and v the longitude. A negative radius is hollow.
class GqGeSphere final : public GqGeAxialSurface {
public:
    GqGeSphere() : GqGeSphere(1, {}) {}
    GqGeSphere(double radius, const GqGePoint3d& centre, const GqGeVector3d& northAxis = GqGeVector3d::kZAxis,
               const GqGeVector3d& reference = GqGeVector3d::kXAxis, double startU = -kPi / 2,
               double endU = kPi / 2, double startV = -kPi, double endV = kPi)
        : GqGeAxialSurface(centre, northAxis, reference),
          m_radius(radius),
          m_u(startU, endU),
          m_v(startV, endV) {}

    double radius() const { return m_radius; }
    GqGePoint3d center() const { return frameOrigin(); }
    GqGeVector3d northAxis() const { return axisOfSymmetry(); }
    void getAnglesInU(double& start, double& end) const { m_u.getBounds(start, end); }
    void getAnglesInV(double& start, double& end) const { m_v.getBounds(start, end); }

    GqGe::EntityId type() const override { return GqGe::kSphere; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override;
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override;
    GqGePoint2d paramOf(const GqGePoint3d& point) const override;
    double implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const override;

private:
    GqGeVector3d naturalNormal(const GqGePoint2d& param) const override;
    void resize(double factor, bool mirrored) override;

    double m_radius;
    GqGeInterval m_u;
    GqGeInterval m_v;
};

/// u is the angle about the axis and v the angle round the tube. A negative major radius is a lemon.
class GqGeTorus final : public GqGeAxialSurface {
public:
    GqGeTorus() : GqGeTorus(2, 1, {}, GqGeVector3d::kZAxis) {}
    GqGeTorus(double majorRadius, double minorRadius, const GqGePoint3d& centre, const GqGeVector3d& axis)
        : GqGeTorus(majorRadius, minorRadius, centre, axis, axis.perpVector(), -kPi, kPi, -kPi, kPi) {}
    GqGeTorus(double majorRadius, double minorRadius, const GqGePoint3d& centre, const GqGeVector3d& axis,
              const GqGeVector3d& reference, double startU, double endU, double startV, double endV)
        : GqGeAxialSurface(centre, axis, reference),
          m_majorRadius(majorRadius),
          m_minorRadius(minorRadius),
          m_u(startU, endU),
          m_v(startV, endV) {}

    double majorRadius() const { return m_majorRadius; }
    double minorRadius() const { return m_minorRadius; }
    GqGePoint3d center() const { return frameOrigin(); }
    void getAnglesInU(double& start, double& end) const { m_u.getBounds(start, end); }
    void getAnglesInV(double& start, double& end) const { m_v.getBounds(start, end); }

    GqGe::EntityId type() const override { return GqGe::kTorus; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override;
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override;
    GqGePoint2d paramOf(const GqGePoint3d& point) const override;
    double implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const override;

private:
    void resize(double factor, bool mirrored) override;

    double m_majorRadius;
    double m_minorRadius;
    GqGeInterval m_u;
    GqGeInterval m_v;
};
