/*
 * Builds, combines and inverts affine maps, held as 4x4 matrices that act on column vectors. The
 * first three columns are the images of the axes and the fourth is the translation, so points use
 * all four and vectors only three. The factories start from the identity and fill in columns,
 * mostly through setCoordSystem. The inverse and the product for points rely on the bottom row
 * being 0, 0, 0, 1.
 */
#include "platform/gqge/matrix3d.h"

#include <algorithm>
#include <cmath>

#include "platform/gqge/plane.h"

namespace {

/// The map that keeps `fixed` and acts on vectors as `map` does.
template <class Map>
GqGeMatrix3d linearAbout(const GqGePoint3d& fixed, Map map) {
    // This origin cancels what the map does to `fixed`. Scaling by 2 about (1, 0, 0) gives a
    // translation of -1 in x, so 1 stays at 1 and 3 goes to 5.
    return GqGeMatrix3d().setCoordSystem(fixed - map(fixed.asVector()), map(GqGeVector3d::kXAxis),
                                         map(GqGeVector3d::kYAxis), map(GqGeVector3d::kZAxis));
}

}  // namespace

// Initialised at compile time, so the initialisers of other static objects can use it.
constinit const GqGeMatrix3d GqGeMatrix3d::kIdentity;

GqGeMatrix3d GqGeMatrix3d::translation(const GqGeVector3d& offset) {
    return GqGeMatrix3d().setTranslation(offset);
}

GqGeMatrix3d GqGeMatrix3d::rotation(double angle, const GqGeVector3d& axis, const GqGePoint3d& centre) {
    return linearAbout(centre, [&](GqGeVector3d v) { return v.rotateBy(angle, axis); });
}

GqGeMatrix3d GqGeMatrix3d::scaling(double factor, const GqGePoint3d& centre) {
    return linearAbout(centre, [&](const GqGeVector3d& v) { return v * factor; });
}

GqGeMatrix3d GqGeMatrix3d::mirroring(const GqGePlanarEnt& plane) {
    // Twice the part within the plane, less the vector itself, flips only the part along the
    // normal: for the normal z, (1, 0, 3) becomes (2, 0, 0) - (1, 0, 3) = (1, 0, -3).
    return linearAbout(plane.pointOnPlane(),
                       [&](const GqGeVector3d& v) { return v.orthoProject(plane.normal()) * 2 - v; });
}

GqGeMatrix3d GqGeMatrix3d::alignCoordSys(const GqGePoint3d& fromOrigin, const GqGeVector3d& fromX,
                                         const GqGeVector3d& fromY, const GqGeVector3d& fromZ,
                                         const GqGePoint3d& toOrigin, const GqGeVector3d& toX,
                                         const GqGeVector3d& toY, const GqGeVector3d& toZ) {
    // The right factor acts first: it takes a point to its coordinates in the first system, and
    // the left one places these in the second.
    return GqGeMatrix3d().setCoordSystem(toOrigin, toX, toY, toZ) *
           GqGeMatrix3d().setCoordSystem(fromOrigin, fromX, fromY, fromZ).inverse();
}

GqGeMatrix3d& GqGeMatrix3d::setCoordSystem(const GqGePoint3d& origin, const GqGeVector3d& xAxis,
                                           const GqGeVector3d& yAxis, const GqGeVector3d& zAxis) {
    return *this = {{{xAxis.x, yAxis.x, zAxis.x, origin.x},
                     {xAxis.y, yAxis.y, zAxis.y, origin.y},
                     {xAxis.z, yAxis.z, zAxis.z, origin.z},
                     {0, 0, 0, 1}}};
}

void GqGeMatrix3d::getCoordSystem(GqGePoint3d& origin, GqGeVector3d& xAxis, GqGeVector3d& yAxis,
                                  GqGeVector3d& zAxis) const {
    origin = GqGePoint3d::kOrigin + translation();
    xAxis = column(0);
    yAxis = column(1);
    zAxis = column(2);
}

GqGeMatrix3d& GqGeMatrix3d::setToPlaneToWorld(const GqGePlanarEnt& plane) {
    // The frame at parameter (0, 0) makes the matrix take (x, y, 0) to the plane's point at those
    // parameters.
    const GqGeSurfacePoint frame = plane.evaluate({});
    return setCoordSystem(frame.point, frame.du, frame.dv, plane.normal());
}

GqGeMatrix3d& GqGeMatrix3d::setTranslation(const GqGeVector3d& offset) {
    // Only the fourth column changes; the axes stay, which inverse relies on.
    for (int row = 0; row < 3; ++row) entry[row][3] = offset[row];
    return *this;
}

GqGeMatrix3d GqGeMatrix3d::operator*(const GqGeMatrix3d& right) const {
    GqGeMatrix3d product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // A new matrix is the identity, so the entry must be cleared before the sum.
            product(i, j) = 0.0;
            for (int k = 0; k < 4; ++k) product(i, j) += entry[i][k] * right(k, j);
        }
    }
    return product;
}

GqGePoint3d GqGeMatrix3d::operator*(const GqGePoint3d& point) const {
    return GqGePoint3d::kOrigin + *this * point.asVector() + translation();
}

GqGeVector3d GqGeMatrix3d::operator*(const GqGeVector3d& vector) const {
    return column(0) * vector.x + column(1) * vector.y + column(2) * vector.z;
}

double GqGeMatrix3d::det() const { return column(0).crossProduct(column(1)).dotProduct(column(2)); }

GqGeMatrix3d GqGeMatrix3d::inverse() const {
    const double determinant = det();
    // A singular matrix comes back unchanged, with no other sign of failure, so a caller that may
    // have one must test det first.
    if (determinant == 0.0) return *this;
    GqGeMatrix3d result;
    for (int i = 0; i < 3; ++i) {
        // Each row of the inverse is the cross product of the other two columns over the
        // determinant, and taking them in cyclic order keeps the signs right. For scaling by 2,
        // the first row is (4, 0, 0) / 8 = (0.5, 0, 0).
        const GqGeVector3d row = column((i + 1) % 3).crossProduct(column((i + 2) % 3)) / determinant;
        for (int j = 0; j < 3; ++j) result(i, j) = row[j];
    }
    // The offset must be undone after the inverse axes have acted on it: 2x + 6 inverts to 0.5x -
    // 3.
    return result.setTranslation(-(result * translation()));
}

GqGeMatrix3d GqGeMatrix3d::transpose() const {
    GqGeMatrix3d result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) result(i, j) = entry[j][i];
    }
    return result;
}

double GqGeMatrix3d::scale() const {
    // For unequal factors this is the length of the longest axis image.
    return std::max({column(0).length(), column(1).length(), column(2).length()});
}

bool GqGeMatrix3d::isUniScaledOrtho(const GqGeTol& tol) const {
    // The cyclic pairs 0-1, 1-2 and 2-0 cover all three axes. Handedness is not tested, so a
    // mirroring passes too.
    for (int i = 0; i < 3; ++i) {
        const GqGeVector3d next = column((i + 1) % 3);
        if (!column(i).isPerpendicularTo(next, tol) ||
            std::abs(column(i).length() - next.length()) > tol.equalPoint()) {
            return false;
        }
    }
    return true;
}

bool GqGeMatrix3d::isEqualTo(const GqGeMatrix3d& other, const GqGeTol& tol) const {
    // The translation is compared as a distance between points, and the bottom row is left out.
    return column(0).isEqualTo(other.column(0), tol) && column(1).isEqualTo(other.column(1), tol) &&
           column(2).isEqualTo(other.column(2), tol) &&
           (translation() - other.translation()).length() <= tol.equalPoint();
}
