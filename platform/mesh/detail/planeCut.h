#pragma once

#include "platform/mesh/detail/triangleMesh.h"

namespace PSC {

struct Plane {
    Vec point;
    Vec normal;  ///< Of length one.
};

/// What lies behind the plane, with the triangles in it that face as it does.
Derived clip(const Soup& mesh, const Plane& plane);

/// The lines in which the plane meets the mesh, welded or not. One that closes repeats its first point.
std::vector<std::vector<vec3>> slice(const Soup& mesh, const Plane& plane);

/// A closed polyline as it is seen along a direction.
class Lasso {
public:
    Lasso(const std::vector<vec3>& points, const Vec& view);

    bool contains(const Vec& point) const;

private:
    std::array<double, 2> flat(const Vec& point) const { return {dot(point, across_), dot(point, up_)}; }

    Vec across_;
    Vec up_;
    std::vector<std::array<double, 2>> corners_;
};

}  // namespace PSC
