/*
 * Evaluates, inverts and transforms cones, cylinders, spheres and tori that are placed by an
 * origin, an axis and a reference direction. Each surface does its arithmetic in local coordinates
 * with z along the axis; toLocal and toWorld convert between these and space. A transformation
 * moves the shared frame first and then calls resize, where each surface scales its own lengths
 * and corrects its angles for a mirror image. The signs of the cone's cosine and the sphere's
 * radius affect the normal but not which side of the axis the points lie on.
 */
#include "platform/gqge/axialSurfaces.h"

#include <cmath>

#include "platform/gqge/detail/numerics.h"

using namespace GqGe::detail;

namespace {

constexpr int kSearchStepsPerTurn = 32;

GqGeVector3d radialAt(double angle) { return {std::cos(angle), std::sin(angle), 0.0}; }

// The derivative of radialAt with respect to the angle.
GqGeVector3d tangentialAt(double angle) { return {-std::sin(angle), std::cos(angle), 0.0}; }

/// The direction at `latitude` in the half plane at `longitude`.
GqGeVector3d directionAt(double latitude, double longitude) {
    // Latitude 0 lies in the x-y plane and pi/2 on the axis. Adding pi/2 to the latitude gives the
    // derivative by latitude, which the sphere and the torus use.
    return radialAt(longitude) * std::cos(latitude) + GqGeVector3d::kZAxis * std::sin(latitude);
}

}  // namespace

GqGeEntity3d& GqGeAxialSurface::transformBy(const GqGeMatrix3d& matrix) {
    m_origin.transformBy(matrix);
    m_axis.transformBy(matrix).normalize();
    m_reference.transformBy(matrix).normalize();
    // The local y axis is the cross product of axis and reference, so a mirror image turns it the
    // opposite way from the mapped surface. Negating the angles about the axis makes up for that:
    // 0 to pi/2 becomes -pi/2 to 0.
    resize(matrix.scale(), matrix.det() < 0.0);
    return *this;
}

GqGeVector3d GqGeAxialSurface::toLocal(const GqGePoint3d& point) const {
    const GqGeVector3d offset = point - m_origin;
    return {offset.dotProduct(m_reference), offset.dotProduct(m_axis.crossProduct(m_reference)),
            offset.dotProduct(m_axis)};
}

// Only rotates; the origin is not added, so it serves directions and derivatives as well as
// offsets.
GqGeVector3d GqGeAxialSurface::toWorld(const GqGeVector3d& local) const {
    return m_reference * local.x + m_axis.crossProduct(m_reference) * local.y + m_axis * local.z;
}

// Cosine and sine may be any pair in the right proportion: 1 and 1 are stored as about 0.707 each.
// A base radius of zero cannot define a ratio, so 1 is used.
GqGeConicalSurface::GqGeConicalSurface(double cosine, double sine, double majorRadius, double minorRadius,
                                       const GqGePoint3d& baseCentre, const GqGeVector3d& axis,
                                       const GqGeVector3d& majorAxis, const GqGeInterval& height,
                                       double startAngle, double endAngle)
    : GqGeAxialSurface(baseCentre, axis, majorAxis),
      m_cosine(cosine / std::hypot(cosine, sine)),
      m_sine(sine / std::hypot(cosine, sine)),
      m_radius(majorRadius),
      m_ratio(majorRadius > 0.0 ? minorRadius / majorRadius : 1.0),
      m_height(height),
      m_angles(startAngle, endAngle) {}

void GqGeConicalSurface::getHalfAngle(double& cosine, double& sine) const {
    cosine = m_cosine;
    sine = m_sine;
}

// The absolute values drop the signs that tell widening from narrowing and solid from hollow.
double GqGeConicalSurface::halfAngle() const { return std::atan2(std::abs(m_sine), std::abs(m_cosine)); }

bool GqGeConicalSurface::isCylindrical() const { return std::abs(m_sine) <= GqGeTol::kDefaultEqualVector; }

GqGePoint3d GqGeConicalSurface::apex() const {
    // The radius reaches zero at height -radius / slope: with radius 2 and slope 0.5 the apex is 4
    // below the base. A cylinder is sorted out first, as its slope may be zero.
    return isCylindrical() ? baseCenter() : baseCenter() - axisOfSymmetry() * (m_radius / slope());
}

double GqGeConicalSurface::heightPerU() const {
    // With radius 2 and cosine 0.8, one unit of u is a slant distance of 2 and a height of 1.6.
    // The absolute value keeps u growing along the axis on hollow surfaces. A cone whose base is
    // its apex has no radius to divide by, so there u is the slant distance itself.
    return std::abs(m_cosine) * (isCylindrical() || m_radius == 0.0 ? 1.0 : m_radius);
}

void GqGeConicalSurface::getEnvelope(GqGeInterval& u, GqGeInterval& v) const {
    GqGeInterval nappe;
    // Keeps the side of the apex on which the base lies, so that stored heights beyond the apex
    // are cut off there.
    if (!isCylindrical()) {
        const double apexHeight = -m_radius / slope();
        nappe =
            slope() > 0.0 ? GqGeInterval::boundedBelow(apexHeight) : GqGeInterval::boundedAbove(apexHeight);
    }
    u.set(nappe.clamp(m_height.lowerBound()) / heightPerU(),
          nappe.clamp(m_height.upperBound()) / heightPerU());
    // Hosts describe a whole cone by angles that stop just short of a turn.
    constexpr double kSeamGap = 1e-5;
    // The widened range keeps its middle and spans exactly one turn, which also limits longer
    // ranges.
    const double middle = m_angles.eval(0.5);
    v = m_angles.length() < 2 * kPi - kSeamGap ? m_angles : GqGeInterval(middle - kPi, middle + kPi);
}

GqGeSurfacePoint GqGeConicalSurface::evaluate(const GqGePoint2d& param) const {
    const GqGeVector3d radial(std::cos(param.y), m_ratio * std::sin(param.y), 0.0);
    const GqGeVector3d tangential(-std::sin(param.y), m_ratio * std::cos(param.y), 0.0);
    // The ruling does not depend on u, as the surface is straight in that direction. With radius
    // 2, slope 0.75 and 1.6 of height per u, u = 1 gives height 1.6 and radius 3.2. The v
    // derivative vanishes at the apex.
    const GqGeVector3d ruling = (radial * slope() + GqGeVector3d::kZAxis) * heightPerU();
    return toWorld(radial * m_radius + ruling * param.x, ruling,
                   tangential * (m_radius + slope() * heightPerU() * param.x));
}

double GqGeConicalSurface::nearestU(const GqGePoint3d& point, double angle) const {
    const GqGeSurfacePoint base = evaluate({0.0, angle});
    // Projects onto the whole line, so the result can lie outside the height range. The division
    // by the squared length is needed because du is not a unit vector.
    return (point - base.point).dotProduct(base.du) / base.du.lengthSqrd();
}

GqGePoint2d GqGeConicalSurface::paramOf(const GqGePoint3d& point) const {
    const GqGeVector3d local = toLocal(point);
    double angle = std::atan2(local.y / m_ratio, local.x);
    if (m_ratio != 1.0) {
        // Off an elliptical surface that angle is only a guess.
        const auto footAt = [&](double v) { return evaluate({nearestU(point, v), v}); };
        // The foot is already nearest along u, so this product has the sign of the change in
        // distance as v grows, and its zeros are the extremes of the distance.
        const auto receding = [&](double v) { return (footAt(v).point - point).dotProduct(footAt(v).dv); };
        for (const double v :
             signChanges(receding, evenSteps(angle - kPi, angle + kPi, kSearchStepsPerTurn))) {
            // The sign changes include farthest points as well as nearest ones, so each is
            // compared with the best angle so far.
            if (footAt(v).point.distanceTo(point) < footAt(angle).point.distanceTo(point)) angle = v;
        }
    }
    return {nearestU(point, angle), angleNear(angle, m_angles)};
}

double GqGeConicalSurface::implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const {
    const GqGeVector3d local = toLocal(point);
    const double y = local.y / m_ratio;
    // Squaring this radius makes the value zero on both sides of the apex, and negative inside.
    // With radius 2 and slope 0.5, the point (3, 0, 2) gives 9 - 9 = 0.
    const double radius = m_radius + slope() * local.z;
    gradient = toWorld({local.x, y / m_ratio, -radius * slope()}) * 2;
    return local.x * local.x + y * y - radius * radius;
}

GqGeVector3d GqGeConicalSurface::naturalNormal(const GqGePoint2d& param) const {
    // This is the gradient's direction without the radius, so it stays defined at the apex. The
    // factor of the signed cosine turns it inwards on a hollow surface.
    return toWorld({std::cos(param.y), std::sin(param.y) / m_ratio, -slope()}) * m_cosine;
}

void GqGeConicalSurface::resize(double factor, bool mirrored) {
    // The ratio and the half angle are free of length and stay as they are.
    m_radius *= factor;
    m_height.set(m_height.lowerBound() * factor, m_height.upperBound() * factor);
    if (mirrored) m_angles = -m_angles;
}

std::unique_ptr<GqGeSurface> GqGeEllipCone::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeEllipCone>(segment, *this);
}

std::unique_ptr<GqGeSurface> GqGeCone::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeCone>(segment, *this);
}

std::unique_ptr<GqGeSurface> GqGeCylinder::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeCylinder>(segment, *this);
}

std::unique_ptr<GqGeSurface> GqGeSphere::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeSphere>(segment, *this);
}

void GqGeSphere::getEnvelope(GqGeInterval& u, GqGeInterval& v) const {
    u = m_u;
    v = m_v;
}

GqGeSurfacePoint GqGeSphere::evaluate(const GqGePoint2d& param) const {
    const double size = std::abs(m_radius);
    // At the poles the longitude derivative shrinks to zero with the cosine of the latitude.
    return toWorld(directionAt(param.x, param.y) * size, directionAt(param.x + kPi / 2, param.y) * size,
                   tangentialAt(param.y) * (size * std::cos(param.x)));
}

GqGePoint2d GqGeSphere::paramOf(const GqGePoint3d& point) const {
    const GqGeVector3d local = toLocal(point);
    // The radius is not needed: a point off the sphere gets the parameters of its direction from
    // the centre.
    return {std::atan2(local.z, std::hypot(local.x, local.y)), angleNear(std::atan2(local.y, local.x), m_v)};
}

double GqGeSphere::implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const {
    gradient = (point - center()) * 2;
    return (point - center()).lengthSqrd() - m_radius * m_radius;
}

GqGeVector3d GqGeSphere::naturalNormal(const GqGePoint2d& param) const {
    // The signed radius makes the normal of a hollow sphere point inwards; its length is not 1.
    return toWorld(directionAt(param.x, param.y)) * m_radius;
}

void GqGeSphere::resize(double factor, bool mirrored) {
    m_radius *= factor;
    if (mirrored) m_v = -m_v;
}

std::unique_ptr<GqGeSurface> GqGeTorus::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeTorus>(segment, *this);
}

void GqGeTorus::getEnvelope(GqGeInterval& u, GqGeInterval& v) const {
    u = m_u;
    v = m_v;
}

GqGeSurfacePoint GqGeTorus::evaluate(const GqGePoint2d& param) const {
    return toWorld(radialAt(param.x) * m_majorRadius + directionAt(param.y, param.x) * m_minorRadius,
                   tangentialAt(param.x) * (m_majorRadius + m_minorRadius * std::cos(param.y)),
                   directionAt(param.y + kPi / 2, param.x) * m_minorRadius);
}

GqGePoint2d GqGeTorus::paramOf(const GqGePoint3d& point) const {
    const GqGeVector3d local = toLocal(point);
    // Subtracting the major radius measures the point from the tube's centre. This also serves a
    // lemon: with radii -1 and 2, the point at distance 1 gives 1 + 1 = 2 and so v = 0.
    return {angleNear(std::atan2(local.y, local.x), m_u),
            angleNear(std::atan2(local.z, std::hypot(local.x, local.y) - m_majorRadius), m_v)};
}

double GqGeTorus::implicitValue(const GqGePoint3d& point, GqGeVector3d& gradient) const {
    const GqGeVector3d offset = point - center();
    const GqGeVector3d radial = offset.orthoProject(axisOfSymmetry());
    const double majorSquared = m_majorRadius * m_majorRadius;
    const double power = offset.lengthSqrd() + majorSquared - m_minorRadius * m_minorRadius;
    gradient = offset * (4 * power) - radial * (8 * majorSquared);
    // Squaring avoids the root in the distance from the axis and keeps this a polynomial. For
    // radii 2 and 1, a point at distance 3 in the middle plane gives 12 * 12 - 16 * 9 = 0.
    return power * power - 4 * majorSquared * radial.lengthSqrd();
}

void GqGeTorus::resize(double factor, bool mirrored) {
    m_majorRadius *= factor;
    m_minorRadius *= factor;
    // Here u is the angle about the axis, whereas on cones and spheres it is v.
    if (mirrored) m_u = -m_u;
}
