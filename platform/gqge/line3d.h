#pragma once

#include "platform/gqge/curve3d.h"

class GqGeLine3d;

/// A straight curve whose parameter is the distance from `pointOnLine`.
class GqGeLinearEnt3d : public GqGeCurve3d {
public:
    GqGePoint3d pointOnLine() const { return m_origin; }
    /// A unit vector; zero for a line made of two equal points.
    GqGeVector3d direction() const { return m_direction; }
    /// The whole line, with the same parameter.
    GqGeLine3d line() const;

    bool isParallelTo(const GqGeLinearEnt3d& other, const GqGeTol& tol = GqGeContext::gTol) const;
    bool isColinearTo(const GqGeLinearEnt3d& other, const GqGeTol& tol = GqGeContext::gTol) const;
    /// The single point that lies on both, within their intervals. False for parallel lines.
    bool intersectWith(const GqGeLinearEnt3d& other, GqGePoint3d& point,
                       const GqGeTol& tol = GqGeContext::gTol) const;
    bool intersectWith(const GqGePlanarEnt& plane, GqGePoint3d& point,
                       const GqGeTol& tol = GqGeContext::gTol) const;

    using GqGeCurve3d::length;
    GqGeInterval interval() const override { return m_interval; }
    bool setInterval(const GqGeInterval& range) override;
    GqGeCurve3d& reverseParam() override;
    GqGeCurvePoint evaluate(double param) const override;
    double paramOf(const GqGePoint3d& point) const override;
    double length(double from, double to) const override { return to - from; }
    double paramAtLength(double datum, double distance) const override;
    std::vector<double> subdivide(double from, double to) const override { return {from, to}; }
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

protected:
    GqGeLinearEnt3d(const GqGePoint3d& origin, const GqGeVector3d& direction, const GqGeInterval& range)
        : m_origin(origin), m_direction(direction.normal()), m_interval(range) {}

private:
    GqGePoint3d m_origin;
    GqGeVector3d m_direction;
    GqGeInterval m_interval;
};

/// A line, unbounded unless it is given an interval.
class GqGeLine3d final : public GqGeLinearEnt3d {
public:
    /// The x axis.
    GqGeLine3d() : GqGeLine3d(GqGePoint3d::kOrigin, GqGeVector3d::kXAxis) {}
    GqGeLine3d(const GqGePoint3d& point, const GqGeVector3d& direction)
        : GqGeLinearEnt3d(point, direction, GqGeInterval()) {}
    GqGeLine3d(const GqGePoint3d& first, const GqGePoint3d& second) : GqGeLine3d(first, second - first) {}

    GqGe::EntityId type() const override { return GqGe::kLine3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
};

/// A bounded piece of a line; a new one runs from parameter 0 to its length.
class GqGeLineSeg3d final : public GqGeLinearEnt3d {
public:
    /// The first unit of the x axis.
    GqGeLineSeg3d() : GqGeLineSeg3d(GqGePoint3d::kOrigin, GqGeVector3d::kXAxis) {}
    GqGeLineSeg3d(const GqGePoint3d& start, const GqGeVector3d& span)
        : GqGeLinearEnt3d(start, span, {0.0, span.length()}) {}
    GqGeLineSeg3d(const GqGePoint3d& start, const GqGePoint3d& end) : GqGeLineSeg3d(start, end - start) {}
    /// The bounded `range` of a line, with the line's parameter.
    GqGeLineSeg3d(const GqGeLinearEnt3d& line, const GqGeInterval& range)
        : GqGeLinearEnt3d(line.pointOnLine(), line.direction(), range) {}

    GqGePoint3d midPoint() const { return evalPoint(interval().eval(0.5)); }

    GqGe::EntityId type() const override { return GqGe::kLineSeg3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
    bool setInterval(const GqGeInterval& range) override;
};
