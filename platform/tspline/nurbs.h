#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/build.h"
#include "platform/tspline/lock.h"
#include "platform/tspline/topology.h"

/// The library's NURBS values made from containers, and the T-spline of a NURBS value.
namespace tspline {

/// A container holding its own copy of the values, for a call that releases it.
template <class T>
tsplines_Container ownedContainer(std::vector<T> values) {
    return {vectorCallbacks<T>(true), new std::vector<T>(std::move(values))};
}

class NurbsCurve3d {
public:
    /// Stores in `holder` the curve of the homogeneous points (tsplines_Point) and classic knots (doubles) of
    /// `order`, and releases both containers: an empty curve where they do not fit.
    static void create(NurbsCurve& holder, tsplines_Container points, tsplines_Container knots,
                       std::uint32_t order, bool flag);
};

class NurbsSurface3d {
public:
    /// Stores in `holder` the surface of the homogeneous points (tsplines_Point, u fastest) and classic knots
    /// (doubles) of the orders, and releases the three containers: null where they do not fit.
    static void create(NurbsSurface& holder, tsplines_Container points, tsplines_Container uKnots,
                       tsplines_Container vKnots, std::uint32_t uOrder, std::uint32_t vOrder, bool flag1,
                       bool flag2);
};

namespace FnNurbs {
/// A new surface of `version` (the current one for null) in `group` holding the T-spline of the value,
/// repaired once: 1; 6 for a value that is not valid, is empty or is not bicubic, 39 without an empty
/// surface, else the library's code. `holder` is null after a failure.
Outcome constructTSpline(const NurbsSurface& nurbs, tsplines_ChainGroup group, Surface* holder,
                         const VersionTag* version);
}  // namespace FnNurbs

}  // namespace tspline
