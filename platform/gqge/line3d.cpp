/*
 * Implements straight curves as an origin, a unit direction and an interval of distances along it.
 * Evaluation ignores the interval, while paramOf and paramAtLength clamp to it. The intersections
 * therefore compute a point on the whole line first and then let isOn reject it if it lies
 * outside.
 */
#include "platform/gqge/line3d.h"

#include "platform/gqge/plane.h"

GqGeLine3d GqGeLinearEnt3d::line() const { return {m_origin, m_direction}; }

bool GqGeLinearEnt3d::isParallelTo(const GqGeLinearEnt3d& other, const GqGeTol& tol) const {
    return m_direction.isParallelTo(other.m_direction, tol);
}

bool GqGeLinearEnt3d::isColinearTo(const GqGeLinearEnt3d& other, const GqGeTol& tol) const {
    // The other origin is tested against the whole line, as it may lie outside this interval.
    return isParallelTo(other, tol) && line().isOn(other.m_origin, tol);
}

bool GqGeLinearEnt3d::intersectWith(const GqGeLinearEnt3d& other, GqGePoint3d& point,
                                    const GqGeTol& tol) const {
    const GqGeVector3d normal = m_direction.crossProduct(other.m_direction);
    if (normal.isZeroLength(tol)) return false;
    const GqGeVector3d gap = other.m_origin - m_origin;
    // With directions x and y, this origin at zero and the other at (3, -2, 0), the normal is (0,
    // 0, 1) and the parameter is 3, which gives (3, 0, 0). For skew lines this is the point
    // nearest to the other line, and isOn then fails. `point` is set only on success.
    const GqGePoint3d nearest =
        evalPoint(gap.crossProduct(other.m_direction).dotProduct(normal) / normal.lengthSqrd());
    if (!isOn(nearest, tol) || !other.isOn(nearest, tol)) return false;
    point = nearest;
    return true;
}

bool GqGeLinearEnt3d::intersectWith(const GqGePlanarEnt& plane, GqGePoint3d& point,
                                    const GqGeTol& tol) const {
    const double climb = m_direction.dotProduct(plane.normal());
    if (std::abs(climb) <= tol.equalVector()) return false;
    // `climb` is the height gained per unit of length: from -2 with a climb of 0.5 the plane is
    // reached at 4.
    const GqGePoint3d crossing = evalPoint(-plane.signedDistanceTo(m_origin) / climb);
    if (!isOn(crossing, tol)) return false;
    point = crossing;
    return true;
}

bool GqGeLinearEnt3d::setInterval(const GqGeInterval& range) {
    if (range.length() < 0.0) return false;
    m_interval = range;
    return true;
}

GqGeCurve3d& GqGeLinearEnt3d::reverseParam() {
    m_direction.negate();
    // Both signs change together, so the points stay the same: 2..5 becomes -5..-2.
    m_interval = -m_interval;
    return *this;
}

GqGeCurvePoint GqGeLinearEnt3d::evaluate(double param) const {
    return {m_origin + m_direction * param, m_direction, {}};
}

double GqGeLinearEnt3d::paramOf(const GqGePoint3d& point) const {
    return m_interval.clamp((point - m_origin).dotProduct(m_direction));
}

double GqGeLinearEnt3d::paramAtLength(double datum, double distance) const {
    return m_interval.clamp(datum + distance);
}

GqGeEntity3d& GqGeLinearEnt3d::transformBy(const GqGeMatrix3d& matrix) {
    m_origin.transformBy(matrix);
    // The direction must stay a unit vector for the parameter to remain a length, so the stretch
    // moves into the interval: scaling by 2 turns 0..3 into 0..6. A zero direction is left alone,
    // as it cannot be divided by its length.
    if (const double stretch = m_direction.transformBy(matrix).length(); stretch > 0.0) {
        m_direction /= stretch;
        m_interval.set(m_interval.lowerBound() * stretch, m_interval.upperBound() * stretch);
    }
    return *this;
}

std::unique_ptr<GqGeCurve3d> GqGeLine3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeLine3d>(segment, *this);
}

std::unique_ptr<GqGeCurve3d> GqGeLineSeg3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeLineSeg3d>(segment, *this);
}

bool GqGeLineSeg3d::setInterval(const GqGeInterval& range) {
    // An open end is refused, and the old interval then stays.
    return range.isBounded() && GqGeLinearEnt3d::setInterval(range);
}
