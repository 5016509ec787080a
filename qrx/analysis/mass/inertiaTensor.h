#pragma once

#include <array>

#include "platform/gqge/matrix3d.h"

/// A symmetric 3 x 3 tensor; the unit tensor by default. Its off-diagonal elements are the negated products.
class QRxInertiaTensor {
public:
    /// xx, yy, zz, yz, xz, xy.
    using Elements = std::array<double, 6>;

    QRxInertiaTensor() = default;
    /// xx, yy, zz, and yz, xz, xy.
    QRxInertiaTensor(const double* diagonal, const double* products);
    /// That of a unit mass at `point`, about the origin.
    explicit QRxInertiaTensor(const GqGePoint3d& point);

    const Elements& GetElements() const { return elements_; }
    Elements& GetElements() { return elements_; }
    /// With an index above 2, reading gives 0 and writing does nothing.
    double& operator()(unsigned row, unsigned column);
    double operator()(unsigned row, unsigned column) const;

    QRxInertiaTensor& operator*=(double factor);
    QRxInertiaTensor& operator+=(const QRxInertiaTensor& other);
    QRxInertiaTensor& operator-=(const QRxInertiaTensor& other) { return *this += other * -1; }
    QRxInertiaTensor operator*(double factor) const { return QRxInertiaTensor(*this) *= factor; }
    QRxInertiaTensor operator+(const QRxInertiaTensor& other) const {
        return QRxInertiaTensor(*this) += other;
    }
    QRxInertiaTensor operator-(const QRxInertiaTensor& other) const {
        return QRxInertiaTensor(*this) -= other;
    }
    QRxInertiaTensor operator*(const GqGeMatrix3d& frame) const {
        return SimilarityTransformBy(frame, -1, -1);
    }

    /// The tensor in the frame whose axes are the columns of `frame`. Unless `first` and `second` are -1, the
    /// frame is turned in the plane of those two axes so that their element vanishes, which it then does
    /// exactly.
    QRxInertiaTensor SimilarityTransformBy(const GqGeMatrix3d& frame, int first, int second) const;
    /// Leaves the principal moments, unsorted, on the diagonal, and returns their axes as columns.
    GqGeMatrix3d Diagonalize();
    /// Fills three of each.
    void CalcPrinciples(double* moments, GqGeVector3d* axes) const;
    /// The turns about x, then y, then z that take three right-handed axes onto the coordinate axes.
    static void CalcPrincipleRotations(GqGeVector3d* axes, double* angles);
    /// The radius is the largest double for a moment without a mass.
    static void CalcRadiiOfGyration(const double* moments, double mass, double* radii);

    // For a tensor about the origin, of a body with the given centre and mass.

    /// Becomes the tensor about the centre.
    QRxInertiaTensor& TranslateBy(const GqGePoint3d& centre, double mass);
    /// Both become the tensor about the origin of the moved body.
    QRxInertiaTensor& TranslateBy(const GqGeVector3d& offset, const GqGePoint3d& centre, double mass);
    QRxInertiaTensor& TransformBy(const GqGeMatrix3d& motion, const GqGePoint3d& centre, double mass);

private:
    Elements elements_ = {1, 1, 1, 0, 0, 0};
};
