#pragma once

#include <array>
#include <vector>

#include "platform/gqge/knotVector.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/geometry.h"

class ObeDatabase;
namespace VEK {
class ENTITY;
}

/// Between the geometry library's values and the free-form library's.
namespace TSWrapper {

/// Weight 1.
tspline::Point3 ToTSplinePoint(const GqGePoint3d& point);
/// The Cartesian point; a direction (weight exactly 0) as it stands.
GqGePoint3d ToGqGePoint3d(const tspline::Point3& point);
/// The plane's frame: its origin and unit axes, the normal and constant made from them.
tspline::Plane ToTSplinePlane(const GqGePlane& plane);
/// The sixteen entries, row after row.
std::array<double, 16> ToTSplineMatrix(const GqGeMatrix3d& matrix);
/// The library's knots: all but the first and the last; none for fewer than three.
std::vector<double> ToTSplineKnots(const GqGeKnotVector& knots);

/// The curve with the outermost knots that the library's classic form leaves out; rational. An empty curve
/// gives the default curve.
GqGeNurbCurve3d ToGqGeNurbCurve3d(tsplines_NurbsCurve3d curve);

/// The document of the partition that holds the entity; null without one.
ObeDatabase* DatabaseOfEntity(const VEK::ENTITY* entity);

}  // namespace TSWrapper
