#pragma once

#include <vector>

#include "platform/gqge/point3d.h"

class GqGeCurve3d;
class GqGeSurface;

/// The isolated points of an intersection, in the order in which the (first) curve passes them. A touch is
/// one point, and a stretch that both operands share gives none.
class GqGeIntersection {
public:
    int numIntPoints() const { return static_cast<int>(m_points.size()); }
    GqGePoint3d intPoint(int index) const { return m_points.at(index); }
    const std::vector<GqGePoint3d>& points() const { return m_points; }

protected:
    /// Keeps the points of `curve` at `params`, each once.
    void setPoints(const GqGeCurve3d& curve, std::vector<double> params, const GqGeTol& tol);

private:
    std::vector<GqGePoint3d> m_points;
};

/// Where two curves meet, within their intervals.
class GqGeCurveCurveInt3d : public GqGeIntersection {
public:
    GqGeCurveCurveInt3d(const GqGeCurve3d& first, const GqGeCurve3d& second,
                        const GqGeTol& tol = GqGeContext::gTol);
};

/// Where a curve meets a surface, within the curve's interval and the surface's envelope.
class GqGeCurveSurfInt : public GqGeIntersection {
public:
    GqGeCurveSurfInt(const GqGeCurve3d& curve, const GqGeSurface& surface,
                     const GqGeTol& tol = GqGeContext::gTol);
};
