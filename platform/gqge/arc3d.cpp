/*
 * Implements circular and elliptical arcs as one parametric form: a centre, two perpendicular unit
 * axes, two radii and a range of angles. Construction from angles and setInterval both go through
 * setAngles, which limits the range to one turn. Evaluation, reversal and transformation then work
 * on that shared frame, and an arc through three points is first solved for its circle.
 */
#include "platform/gqge/arc3d.h"

#include <cmath>

#include "platform/gqge/detail/numerics.h"

using GqGe::kFullTurn;
using namespace GqGe::detail;

namespace {

constexpr int kStepsPerTurn = 32;

// Solves for the circle's centre from the two chords that leave start. For (0,0), (1,1) and (2,0)
// the offset to the centre is (1,0), the radius 1 and the sweep pi. Taking the normal as a x b
// makes the turn from start to end pass through middle.
GqGeCircArc3d arcThrough(const GqGePoint3d& start, const GqGePoint3d& middle, const GqGePoint3d& end) {
    const GqGeVector3d a = middle - start;
    const GqGeVector3d b = end - start;
    const GqGeVector3d normal = a.crossProduct(b);
    // Unit chords make this test independent of the arc's size. It must precede the division by
    // the squared normal.
    if (a.normal().crossProduct(b.normal()).isZeroLength()) return {start, GqGeVector3d::kZAxis, 0.0};
    const GqGeVector3d toCentre =
        (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(normal) / (2 * normal.lengthSqrd());
    const double sweep = (-toCentre).angleTo(b - toCentre, normal);
    return {start + toCentre, normal / normal.length(), -toCentre, toCentre.length(), 0.0, sweep};
}

}  // namespace

GqGeConicArc3d::GqGeConicArc3d(const GqGePoint3d& centre, const GqGeVector3d& majorAxis,
                               const GqGeVector3d& minorAxis, double majorRadius, double minorRadius,
                               double startAngle, double endAngle)
    : m_centre(centre),
      m_majorAxis(majorAxis.normal()),
      m_minorAxis(minorAxis.orthoProject(majorAxis).normal()),
      m_majorRadius(majorRadius),
      m_minorRadius(minorRadius) {
    setAngles(startAngle, endAngle);
}

void GqGeConicArc3d::setAngles(double start, double end) {
    const double slack = GqGeInterval::kDefaultTolerance;
    // A range from 3 pi/2 to pi/2 ends at 5 pi/2 instead. The slack makes angles that differ only
    // by rounding count as equal.
    if (end <= start + slack) end = wrapped(end, start + slack, kFullTurn);
    m_angles.set(start, std::min(end, start + kFullTurn));
}

bool GqGeConicArc3d::setInterval(const GqGeInterval& range) {
    // An empty range is refused here because setAngles would make a whole turn of it.
    if (!range.isBounded() || range.length() <= 0.0) return false;
    setAngles(range.lowerBound(), range.upperBound());
    return true;
}

GqGeCurve3d& GqGeConicArc3d::reverseParam() {
    // Negating the minor axis and the angles together keeps the points in place: 0 to pi/2 becomes
    // -pi/2 to 0, and normal() flips.
    m_minorAxis.negate();
    m_angles = -m_angles;
    return *this;
}

GqGeCurvePoint GqGeConicArc3d::evaluate(double param) const {
    const GqGeVector3d major = m_majorAxis * m_majorRadius;
    const GqGeVector3d minor = m_minorAxis * m_minorRadius;
    const GqGeVector3d radial = major * std::cos(param) + minor * std::sin(param);
    return {m_centre + radial, minor * std::cos(param) - major * std::sin(param), -radial};
}

std::vector<double> GqGeConicArc3d::subdivide(double from, double to) const {
    // A quarter turn gives 8 steps; an empty span still gives one.
    return evenSteps(from, to,
                     std::max(1, static_cast<int>(std::ceil((to - from) / kFullTurn * kStepsPerTurn))));
}

GqGeEntity3d& GqGeConicArc3d::transformBy(const GqGeMatrix3d& matrix) {
    m_centre.transformBy(matrix);
    // The axes must stay unit vectors, so scaling goes into the radii. Both take the same factor,
    // which requires a matrix that scales evenly.
    m_majorAxis.transformBy(matrix).normalize();
    m_minorAxis.transformBy(matrix).normalize();
    m_majorRadius *= matrix.scale();
    m_minorRadius *= matrix.scale();
    return *this;
}

GqGeCircArc3d::GqGeCircArc3d(const GqGePoint3d& centre, const GqGeVector3d& normal,
                             const GqGeVector3d& reference, double radius, double startAngle, double endAngle)
    : GqGeConicArc3d(centre, reference.orthoProject(normal), normal.crossProduct(reference.normal()), radius,
                     radius, startAngle, endAngle) {}

GqGeCircArc3d::GqGeCircArc3d(const GqGePoint3d& start, const GqGePoint3d& middle, const GqGePoint3d& end)
    : GqGeCircArc3d(arcThrough(start, middle, end)) {}

std::unique_ptr<GqGeCurve3d> GqGeCircArc3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeCircArc3d>(segment, *this);
}

double GqGeCircArc3d::paramOf(const GqGePoint3d& point) const {
    const GqGeVector3d radial = point - center();
    // The result of atan2 lies in [-pi, pi], while the arc's range may reach, say, 5 pi/2, hence
    // angleNear before the clamp.
    const double angle = std::atan2(radial.dotProduct(minorAxis()), radial.dotProduct(majorAxis()));
    return interval().clamp(angleNear(angle, interval()));
}

std::unique_ptr<GqGeCurve3d> GqGeEllipArc3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeEllipArc3d>(segment, *this);
}
