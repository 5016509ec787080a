#pragma once

#include "platform/gqge/point3d.h"

/// An affine map that acts on column vectors, so `a * b` applies `b` first. Columns 0 to 2 are the images of
/// the axes and column 3 is the image of the origin.
class GqGeMatrix3d {
public:
    static const GqGeMatrix3d kIdentity;

    static GqGeMatrix3d translation(const GqGeVector3d& offset);
    static GqGeMatrix3d rotation(double angle, const GqGeVector3d& axis,
                                 const GqGePoint3d& centre = GqGePoint3d::kOrigin);
    static GqGeMatrix3d scaling(double factor, const GqGePoint3d& centre = GqGePoint3d::kOrigin);
    static GqGeMatrix3d mirroring(const GqGePlanarEnt& plane);
    /// Maps the first coordinate system onto the second.
    static GqGeMatrix3d alignCoordSys(const GqGePoint3d& fromOrigin, const GqGeVector3d& fromX,
                                      const GqGeVector3d& fromY, const GqGeVector3d& fromZ,
                                      const GqGePoint3d& toOrigin, const GqGeVector3d& toX,
                                      const GqGeVector3d& toY, const GqGeVector3d& toZ);

    double operator()(int row, int column) const { return entry[row][column]; }
    double& operator()(int row, int column) { return entry[row][column]; }

    GqGeMatrix3d& setToIdentity() { return *this = kIdentity; }
    /// Becomes the map from the given coordinate system into the world.
    GqGeMatrix3d& setCoordSystem(const GqGePoint3d& origin, const GqGeVector3d& xAxis,
                                 const GqGeVector3d& yAxis, const GqGeVector3d& zAxis);
    void getCoordSystem(GqGePoint3d& origin, GqGeVector3d& xAxis, GqGeVector3d& yAxis,
                        GqGeVector3d& zAxis) const;
    /// Becomes the map from the plane's coordinates, with z along its normal, into the world.
    GqGeMatrix3d& setToPlaneToWorld(const GqGePlanarEnt& plane);
    GqGeMatrix3d& setToWorldToPlane(const GqGePlanarEnt& plane) { return setToPlaneToWorld(plane).invert(); }
    /// Replaces the translation and keeps the rest.
    GqGeMatrix3d& setTranslation(const GqGeVector3d& offset);
    GqGeVector3d translation() const { return column(3); }
    GqGeVector3d column(int index) const { return {entry[0][index], entry[1][index], entry[2][index]}; }

    GqGeMatrix3d operator*(const GqGeMatrix3d& right) const;
    GqGeMatrix3d& operator*=(const GqGeMatrix3d& right) { return *this = *this * right; }
    GqGeMatrix3d& preMultBy(const GqGeMatrix3d& left) { return *this = left * *this; }
    GqGePoint3d operator*(const GqGePoint3d& point) const;
    GqGeVector3d operator*(const GqGeVector3d& vector) const;

    double det() const;
    /// The inverse map. A singular matrix has none and is left as it is.
    GqGeMatrix3d inverse() const;
    GqGeMatrix3d& invert() { return *this = inverse(); }
    GqGeMatrix3d transpose() const;
    /// The length of the longest axis.
    double scale() const;

    /// Whether the axes are at right angles and equally long, so that shapes are kept.
    bool isUniScaledOrtho(const GqGeTol& tol = GqGeContext::gTol) const;
    bool isEqualTo(const GqGeMatrix3d& other, const GqGeTol& tol = GqGeContext::gTol) const;
    bool operator==(const GqGeMatrix3d& other) const { return isEqualTo(other); }

    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
