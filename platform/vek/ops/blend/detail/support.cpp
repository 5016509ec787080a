/*
 * Finds the point of a surface or curve nearest to a given point, and measures how a surface bends
 * there. A library projection gives a first guess, Newton's method slides it to a precise foot,
 * and `holds` and `bend` then work from the foot's surface parameters. The search runs on the
 * whole surface, so a foot may lie off the face, which `holds` finds out. `Terrain` makes a
 * `Surface` when its face is first asked for, and supports point to it.
 */
#include "platform/vek/ops/blend/detail/support.h"

#include <algorithm>
#include <cmath>

#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <IntTools_FClass2d.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>

namespace VEK::ops::blend {
namespace {

constexpr int kMaxSteps = 30;
constexpr double kSettled = 1e-11;
/// Newton's step on a circle is the tangent of the angle left to go, and overshoots without a limit.
constexpr double kMaxTurn = 0.5;
/// How near to a centre of curvature, relative to the radius, a point counts as lying on it.
constexpr double kFocal = 1e-6;

struct Form {
    double uu, uv, vv;

    double determinant() const { return uu * vv - uv * uv; }
    // Cramer's rule for a symmetric system, so the determinant must not be zero. With uu = 4, uv =
    // 0 and vv = 1, the right side (8, 3) gives (2, 3).
    gp_XY solve(double u, double v) const { return gp_XY(vv * u - uv * v, uu * v - uv * u) / determinant(); }
};

struct Jet {
    gp_Pnt point;
    gp_Vec u, v, uu, vv, uv;

    Jet(const BRepAdaptor_Surface& surface, const gp_XY& at) {
        surface.D2(at.X(), at.Y(), point, u, v, uu, vv, uv);
    }
    Form metric() const { return {u.Dot(u), u.Dot(v), v.Dot(v)}; }
};

/// Carries a parameter over the seam of a spline that is closed without being periodic.
double wrapped(double value, double first, double last) {
    return value < first ? value + (last - first) : value > last ? value - (last - first) : value;
}

}  // namespace

// `false` keeps the adaptor from being bounded by the face, so that feet can be found beyond its
// edges.
Surface::Surface(const TopoDS_Face& face)
    : m_face(face),
      m_surface(face, false),
      m_projector(new ShapeAnalysis_Surface(BRep_Tool::Surface(face))) {}

// Defined here because the header only declares `IntTools_FClass2d`, and the unique_ptr needs the
// whole type to delete it.
Surface::~Surface() = default;

Foot Surface::foot(const gp_Pnt& point) const {
    // On a plane the foot is the point's projection, where sliding would start and stop at once.
    if (m_surface.GetType() == GeomAbs_Plane) {
        double u = 0, v = 0;
        ElSLib::Parameters(m_surface.Plane(), point, u, v);
        return {m_surface.Value(u, v), normal_of(m_face, {u, v}), {u, v}, false};
    }
    return foot(point, m_projector->ValueOfUV(point, Precision::Confusion()));
}

Foot Surface::foot(const gp_Pnt& point, const gp_Pnt2d& seed) const {
    gp_XY at = seed.XY();
    bool folded = false;
    for (int i = 0; i < kMaxSteps; ++i) {
        const Jet jet(m_surface, at);
        const gp_Vec away(jet.point, point);
        const Form metric = jet.metric();
        // Where the parameter directions collapse, as at a cone's apex, the divisions below would
        // blow up, so the last position stands.
        if (metric.determinant() < kSettled * kSettled) break;
        const Form hessian{metric.uu - away.Dot(jet.uu), metric.uv - away.Dot(jet.uv),
                           metric.vv - away.Dot(jet.vv)};
        // Compares how the squared distance curves with how it would on a flat surface. On a
        // cylinder of radius 10, a point 2 from the axis on the foot's side gives 0.2, one on the
        // axis 0, and one 2 beyond it -0.2, which counts as folded.
        const double stiffness = std::min(
            {hessian.uu / metric.uu, hessian.vv / metric.vv, hessian.determinant() / metric.determinant()});
        folded = stiffness < -kFocal;
        // Near or beyond a centre of curvature the Hessian gives huge or uphill steps, while the
        // metric alone still leads downhill.
        gp_XY step = (stiffness > kFocal ? hessian : metric).solve(away.Dot(jet.u), away.Dot(jet.v));
        if ((jet.u * step.X() + jet.v * step.Y()).Magnitude() < kSettled) break;
        if (m_surface.IsUPeriodic()) step.SetX(std::clamp(step.X(), -kMaxTurn, kMaxTurn));
        if (m_surface.IsVPeriodic()) step.SetY(std::clamp(step.Y(), -kMaxTurn, kMaxTurn));
        at += step;
        if (!m_surface.IsUPeriodic() && m_surface.IsUClosed()) {
            at.SetX(wrapped(at.X(), m_surface.FirstUParameter(), m_surface.LastUParameter()));
        }
        if (!m_surface.IsVPeriodic() && m_surface.IsVClosed()) {
            at.SetY(wrapped(at.Y(), m_surface.FirstVParameter(), m_surface.LastVParameter()));
        }
    }
    return {m_surface.Value(at.X(), at.Y()), normal_of(m_face, at), at, folded};
}

bool Surface::holds(const Foot& foot) const {
    if (!m_classifier) m_classifier = std::make_unique<IntTools_FClass2d>(m_face, Precision::Confusion());
    return m_classifier->Perform(foot.uv) != TopAbs_OUT;
}

gp_Vec Surface::bend(const Foot& foot, const gp_Dir& direction) const {
    const Jet jet(m_surface, foot.uv.XY());
    // The parameter rates for unit speed along a tangent `direction`. A geodesic has no sideways
    // acceleration, so only the normal part of the second derivative is kept: around a cylinder of
    // radius 5 the rate is 1/5 and the result is 5 / 25 = 0.2 long, towards the axis.
    const gp_XY rate = jet.metric().solve(jet.u.Dot(direction), jet.v.Dot(direction));
    const gp_Vec second =
        jet.uu * (rate.X() * rate.X()) + jet.uv * (2 * rate.X() * rate.Y()) + jet.vv * (rate.Y() * rate.Y());
    return gp_Vec(foot.normal) * second.Dot(foot.normal);
}

const std::vector<TopoDS_Face>& Surface::tangent_faces(const Adjacency& adjacency) const {
    if (!m_tangent_faces) {
        const std::vector<TopoDS_Face> next = adjacency.smooth_neighbours(m_face);
        // The loop below walks `next`, not the member, because it appends to the member. The
        // result is kept, so later calls ignore their `adjacency`.
        m_tangent_faces = next;
        engine::ShapeSet seen(next.begin(), next.end());
        seen.insert(m_face);
        for (const TopoDS_Face& neighbour : next) {
            for (const TopoDS_Face& face : adjacency.smooth_neighbours(neighbour)) {
                if (seen.insert(face).second) m_tangent_faces->push_back(face);
            }
        }
    }
    return *m_tangent_faces;
}

CurveFoot foot_frame_on(const TopoDS_Edge& edge, const gp_Pnt& point) {
    const BRepAdaptor_Curve curve(edge);
    gp_Pnt foot;
    double at = 0.0;
    ShapeAnalysis_Curve().Project(curve, point, Precision::Confusion(), foot, at, false);
    double settled = at;
    for (int i = 0; i < kMaxSteps; ++i) {
        gp_Vec first;
        gp_Vec second;
        curve.D2(at, foot, first, second);
        // Kept in step with `foot`: when the steps run out, `at` has already moved on from the
        // point last evaluated.
        settled = at;
        const gp_Vec away(foot, point);
        const double stiffness = first.SquareMagnitude() - away.Dot(second);
        if (stiffness < kFocal * first.SquareMagnitude()) break;
        const double step = away.Dot(first) / stiffness;
        if (std::abs(step) * first.Magnitude() < kSettled) break;
        at += step;
    }
    gp_Pnt there;
    gp_Vec tangent;
    curve.D1(settled, there, tangent);
    const bool reversed = engine::is_reversed(edge);
    const double share =
        (settled - curve.FirstParameter()) / (curve.LastParameter() - curve.FirstParameter());
    // Not clamped, so a foot beyond an end gives less than 0 or more than 1. Parameter 3 on a
    // range from 2 to 6 is 0.25, or 0.75 on a reversed edge.
    const double fraction = reversed ? 1 - share : share;
    const gp_Dir along = tangent.SquareMagnitude() > 0 ? gp_Dir(reversed ? -tangent : tangent)
                                                       : frame_on(edge, fraction).Direction();
    return {gp_Ax1(foot, along), fraction};
}

gp_Pnt foot_on_curve(const TopoDS_Edge& edge, const gp_Pnt& point) {
    return foot_frame_on(edge, point).frame.Location();
}

double distance_to(const TopoDS_Edge& edge, const gp_Pnt& point) {
    const BRepAdaptor_Curve curve(edge);
    gp_Pnt foot;
    double at = 0.0;
    ShapeAnalysis_Curve().Project(curve, point, Precision::Confusion(), foot, at, false);
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    // The projection may settle on a foot that is farther off than an end, so the ends compete as
    // well.
    return std::min({point.Distance(curve.Value(std::clamp(at, first, last))),
                     point.Distance(curve.Value(first)), point.Distance(curve.Value(last))});
}

bool Support::is_like(const Support& other) const {
    return brink.IsSame(other.brink) && share_surface(surface->face(), other.surface->face());
}

const Surface& Terrain::surface(const TopoDS_Face& face) const {
    // The map holds a pointer, so the `Surface` keeps its address for the supports that refer to
    // it when the map grows.
    std::unique_ptr<Surface>& surface = m_surfaces[face];
    if (!surface) surface = std::make_unique<Surface>(oriented(face));
    return *surface;
}

}  // namespace VEK::ops::blend
