#pragma once

#include <optional>
#include <vector>

#include "platform/gqge/array.h"
#include "platform/gqge/boundBlock3d.h"
#include "platform/gqge/entity.h"
#include "platform/gqge/interval.h"

/// A point of a curve with the first two derivatives there.
struct GqGeCurvePoint {
    GqGePoint3d point;
    GqGeVector3d first;
    GqGeVector3d second;
};

/// A curve in space, over an interval of its parameter.
class GqGeCurve3d : public GqGeEntity3d {
public:
    /// A copy of the same class in `segment`, or on the heap.
    virtual std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const = 0;
    /// The curve that does the work: this one, or the one that an external curve stands for.
    virtual const GqGeCurve3d& native() const { return *this; }

    virtual GqGeInterval interval() const = 0;
    void getInterval(GqGeInterval& range) const { range = interval(); }
    /// Trims or extends the curve. False, with nothing changed, where the curve does not exist.
    virtual bool setInterval(const GqGeInterval& range) = 0;
    /// The period of the whole curve, however it is trimmed; 0 when it has none.
    virtual double period() const { return 0.0; }
    bool isPeriodic() const { return period() > 0.0; }
    /// Negates the parameter: [a, b] becomes [-b, -a].
    virtual GqGeCurve3d& reverseParam() = 0;

    virtual GqGeCurvePoint evaluate(double param) const = 0;
    GqGePoint3d evalPoint(double param) const { return evaluate(param).point; }
    /// `derivatives` becomes the first `count` derivatives, at most two.
    GqGePoint3d evalPoint(double param, int count, GqGeVector3dArray& derivatives) const;
    GqGeVector3d tangentAt(double param) const { return evaluate(param).first.normal(); }

    bool hasStartPoint(GqGePoint3d& point) const;
    bool hasEndPoint(GqGePoint3d& point) const;
    /// The point at the lower bound, which must exist.
    GqGePoint3d startPoint() const { return evalPoint(interval().lowerBound()); }
    /// The point at the upper bound, which must exist.
    GqGePoint3d endPoint() const { return evalPoint(interval().upperBound()); }
    bool isClosed(const GqGeTol& tol = GqGeContext::gTol) const;
    /// Whether the curve is a single point.
    bool isDegenerate(const GqGeTol& tol = GqGeContext::gTol) const;

    /// The parameter, within the interval, of the curve's point nearest to `point`.
    virtual double paramOf(const GqGePoint3d& point) const;
    GqGePoint3d closestPointTo(const GqGePoint3d& point) const { return evalPoint(paramOf(point)); }
    double distanceTo(const GqGePoint3d& point) const { return closestPointTo(point).distanceTo(point); }
    bool isOn(const GqGePoint3d& point, const GqGeTol& tol = GqGeContext::gTol) const {
        return distanceTo(point) <= tol.equalPoint();
    }
    /// The nearest point, and whether it is the foot of a perpendicular and not merely an end.
    bool getNormalPoint(const GqGePoint3d& point, GqGePoint3d& foot,
                        const GqGeTol& tol = GqGeContext::gTol) const;

    /// The arc length between two parameters, negative when `to` is less than `from`.
    virtual double length(double from, double to) const;
    double length() const { return length(interval().lowerBound(), interval().upperBound()); }
    /// The parameter `distance` along the curve from `datum`, backwards if negative; it stops at the ends.
    virtual double paramAtLength(double datum, double distance) const;

    /// The tight box of a bounded curve.
    GqGeBoundBlock3d orthoBoundBlock() const;
    /// Points from `from` to `to` whose chords stay within `deviation` of the curve, and their parameters.
    void getSamplePoints(double from, double to, double deviation, GqGePoint3dArray& points,
                         GqGeDoubleArray& params) const;

    /// Rising parameters from `from` to `to`, between which the curve is smooth and turns little.
    virtual std::vector<double> subdivide(double from, double to) const = 0;
};
