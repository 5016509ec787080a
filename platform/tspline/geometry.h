#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/drivers.h"

/// The library's geometry values as the system computes with them, and the extraction of face patches.
namespace tspline {

/// A homogeneous point: (x/w, y/w, z/w) when w is not 0; w = 0 marks a direction.
template <int Dimension, class Real, int Homogeneous>
struct Point {
    static_assert(Dimension == 3 && Homogeneous == 1,
                  "the library has homogeneous points of three dimensions");
    Real x = 0, y = 0, z = 0, w = 0;

    /// The unit direction of the point (of its Cartesian point when w is not 0, so that a negative w flips
    /// it), weight 0; (1, 0, 0, 0) for a zero vector.
    Point normalized() const;
    /// Keeps the Cartesian point and changes the weight; a weight of 0 turns it into its direction.
    void setWeight(Real weight);
    friend bool operator==(const Point&, const Point&) = default;
};
using Point3 = Point<3, double, 1>;
static_assert(sizeof(Point3) == sizeof(tsplines_Point));

/// A frame: origin (w = 1), in-plane axes and unit normal (w = 0), and the constant of normal . p + c = 0.
struct Plane {
    Point3 origin{0, 0, 0, 1};
    Point3 u{1, 0, 0, 0};
    Point3 v{0, 1, 0, 0};
    Point3 normal{0, 0, 1, 0};
    double constant = 0;

    Plane() = default;
    /// The plane a x + b y + c z + d = 0; all zero when (a, b, c) is.
    Plane(double a, double b, double c, double d);
    /// u a unit vector perpendicular to the normal (taken from v where u lies along the normal), v = n x u.
    void orthogonalizeAxes();
    /// normal = unit(u x v), v = normal x u, the constant from the origin; a zero u x v only zeroes the
    /// normal.
    void orthonormalize();
    /// The plane of a frame: the origin made Cartesian with weight 1, the axes made unit (a zero axis the x
    /// axis), then orthonormalised.
    static Plane fromFrame(const Point3& origin, const Point3& axis1, const Point3& axis2);
};
static_assert(sizeof(Plane) == sizeof(tsplines_Plane));

/// One extracted patch.
struct BezierPatch {
    std::uint32_t orderU = 0;
    std::uint32_t orderV = 0;
    std::vector<Point3> points;
    std::uint32_t extra = kNoIndex;
    std::uint32_t patch = kNoIndex;
    InstanceRef instance;
    double bounds[4]{};
};

namespace CFnExtract {
/// The patches of every face item (kind 1), face by face in group order. 23 for no items (patches untouched);
/// 74, 25, 14 or 16 (a face without patches) with `patches` empty.
Outcome getFacePatches(TopoItemSpan items, std::vector<BezierPatch>& patches);
/// The same extraction and outcome, for a caller that would discard the patches.
Outcome refreshFaces(TopoItemSpan items);
}  // namespace CFnExtract

/// A read lock on what `source` holds for sampling; with `exact`, the exact extraction settings forced on it.
ChainLock lockForExtraction(const ChainLock& source, bool exact);

}  // namespace tspline
