#pragma once

#include <numbers>

#include "platform/gqge/curve3d.h"

namespace GqGe {
inline constexpr double kFullTurn = 2 * std::numbers::pi;
}

/// An arc of the curve centre + majorRadius cos(t) majorAxis + minorRadius sin(t) minorAxis.
/// The axes are unit vectors, and the major radius need not be the larger.
class GqGeConicArc3d : public GqGeCurve3d {
public:
    GqGePoint3d center() const { return m_centre; }
    GqGeVector3d majorAxis() const { return m_majorAxis; }
    GqGeVector3d minorAxis() const { return m_minorAxis; }
    GqGeVector3d normal() const { return m_majorAxis.crossProduct(m_minorAxis); }
    double majorRadius() const { return m_majorRadius; }
    double minorRadius() const { return m_minorRadius; }
    double startAng() const { return m_angles.lowerBound(); }
    double endAng() const { return m_angles.upperBound(); }

    /// The arc runs forwards from `start` to `end`, for at most a turn; equal angles mean a whole one.
    void setAngles(double start, double end);

    GqGeInterval interval() const override { return m_angles; }
    bool setInterval(const GqGeInterval& range) override;
    double period() const override { return GqGe::kFullTurn; }
    GqGeCurve3d& reverseParam() override;
    GqGeCurvePoint evaluate(double param) const override;
    std::vector<double> subdivide(double from, double to) const override;
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

protected:
    GqGeConicArc3d(const GqGePoint3d& centre, const GqGeVector3d& majorAxis, const GqGeVector3d& minorAxis,
                   double majorRadius, double minorRadius, double startAngle, double endAngle);

private:
    GqGePoint3d m_centre;
    GqGeVector3d m_majorAxis;
    GqGeVector3d m_minorAxis;
    double m_majorRadius;
    double m_minorRadius;
    GqGeInterval m_angles;
};

/// An arc of a circle; its parameter is the angle from `refVec`, anticlockwise about the normal.
class GqGeCircArc3d final : public GqGeConicArc3d {
public:
    /// The unit circle in the x-y plane.
    GqGeCircArc3d() : GqGeCircArc3d(GqGePoint3d::kOrigin, GqGeVector3d::kZAxis, 1.0) {}
    GqGeCircArc3d(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius)
        : GqGeCircArc3d(centre, normal, normal.perpVector(), radius) {}
    GqGeCircArc3d(const GqGePoint3d& centre, const GqGeVector3d& normal, const GqGeVector3d& reference,
                  double radius, double startAngle = 0.0, double endAngle = GqGe::kFullTurn);
    /// The arc from `start` through `middle` to `end`. Points in a line give a degenerate arc at `start`.
    GqGeCircArc3d(const GqGePoint3d& start, const GqGePoint3d& middle, const GqGePoint3d& end);

    GqGeCircArc3d& set(const GqGePoint3d& centre, const GqGeVector3d& normal, const GqGeVector3d& reference,
                       double radius, double startAngle, double endAngle) {
        return *this = {centre, normal, reference, radius, startAngle, endAngle};
    }
    double radius() const { return majorRadius(); }
    GqGeVector3d refVec() const { return majorAxis(); }

    GqGe::EntityId type() const override { return GqGe::kCircArc3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
    double paramOf(const GqGePoint3d& point) const override;
};

/// An arc of an ellipse. Its angles are parameters, not polar angles.
class GqGeEllipArc3d final : public GqGeConicArc3d {
public:
    GqGeEllipArc3d() : GqGeEllipArc3d(GqGeCircArc3d()) {}
    explicit GqGeEllipArc3d(const GqGeConicArc3d& arc) : GqGeConicArc3d(arc) {}
    GqGeEllipArc3d(const GqGePoint3d& centre, const GqGeVector3d& majorAxis, const GqGeVector3d& minorAxis,
                   double majorRadius, double minorRadius, double startAngle = 0.0,
                   double endAngle = GqGe::kFullTurn)
        : GqGeConicArc3d(centre, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle) {}

    GqGe::EntityId type() const override { return GqGe::kEllipArc3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
};
