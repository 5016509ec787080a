/*
 * Measures signed heights of points over oriented surfaces, and moves a point until its heights
 * over several surfaces vanish together. A SurfaceField answers from closed formulas if its
 * geometry is elementary, and otherwise by a Newton search that starts at the nearest node of a
 * grid sampled in the constructor. `foot` brings both answers to the orientation of the surface.
 * `meet` relies on nothing but those feet: it treats each surface as its tangent plane, solves for
 * the best step and repeats.
 */
#include "platform/vek/ops/local/detail/surfaceField.h"

#include <Geom_ElementarySurface.hxx>
#include <Precision.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>

namespace VEK::ops::local {
namespace {

constexpr int kMostSteps = 40;
constexpr int kFewestGridSpans = 12, kMostGridSpans = 36;
/// A Newton step this short has reached rounding noise.
constexpr double kSettled = 1e-11;
/// Normals that differ by less than about 1e-4 rad fix no direction between them.
constexpr double kLeastStiffness = 1e-8;

// The radius of a cone at v is RefRadius + v sin(angle), so radius 1 at 30 degrees puts the apex
// at v = -2, the lower bound; a negative angle makes it the upper one. A torus with radii 1 and 2
// reaches its axis where cos v = -1/2, which limits v to 120 degrees either way.
UvBox regular_domain(const GeomAdaptor_Surface& surface) {
    UvBox box{{{surface.FirstUParameter(), surface.LastUParameter()},
               {surface.FirstVParameter(), surface.LastVParameter()}}};
    if (surface.GetType() == GeomAbs_Cone) {
        const gp_Cone cone = surface.Cone();
        (cone.SemiAngle() > 0 ? box[1].low : box[1].high) = -cone.RefRadius() / std::sin(cone.SemiAngle());
    } else if (surface.GetType() == GeomAbs_Torus &&
               surface.Torus().MajorRadius() <= surface.Torus().MinorRadius()) {
        const double limit = std::acos(-surface.Torus().MajorRadius() / surface.Torus().MinorRadius());
        box[1] = {-limit, limit};
    }
    return box;
}

// The lines run through the middles of the spans, which keeps the nodes off the borders, where a
// pole may lie. Five intervals give 15 lines, two give the minimum of 12, and twenty are held to
// 36.
std::vector<double> grid_lines(const UvRange& range, int intervals) {
    if (Precision::IsInfinite(range.high)) return {0};
    const int spans = std::clamp(3 * intervals, kFewestGridSpans, kMostGridSpans);
    std::vector<double> lines;
    for (int i = 0; i < spans; ++i) lines.push_back(range.at((i + 0.5) / spans));
    return lines;
}

// Brings a parameter into [low, high), however many periods away it is: over [0, 2 pi], -pi/2
// becomes 3 pi/2. The range must be finite and not empty.
double wrapped(double parameter, const UvRange& range) {
    return parameter - range.length() * std::floor((parameter - range.low) / range.length());
}

/// The shortest step that brings the heights to their least squares.
gp_XYZ least_step(const math_Matrix& stiffness, const gp_XYZ& force) {
    const math_Jacobi modes(stiffness);
    gp_XYZ step;
    for (int i = 1; modes.IsDone() && i <= 3; ++i) {
        // Two unit normals at an angle t have eigenvalues 1 + cos t and 1 - cos t, the latter
        // about t^2 / 2. At 1e-4 rad that is 5e-9, so the direction is skipped; dividing by it
        // would turn rounding errors into a huge step.
        if (modes.Value(i) < kLeastStiffness) continue;
        const gp_XYZ mode(modes.Vectors()(1, i), modes.Vectors()(2, i), modes.Vectors()(3, i));
        step += mode * (mode.Dot(force) / modes.Value(i));
    }
    return step;
}

}  // namespace

bool is_closed(const Handle(Geom_Surface) & surface, int along) {
    return along == 0 ? surface->IsUClosed() : surface->IsVClosed();
}

// The initialisers build on one another, so the members have to stay declared in this order:
// surface, adaptor, domain. Whether m_frame is set decides later which search `foot` uses, and the
// grid is filled only when it is not.
SurfaceField::SurfaceField(OrientedSurface surface)
    : m_surface(std::move(surface)), m_adaptor(m_surface.geometry), m_domain(regular_domain(m_adaptor)) {
    if (const auto analytic = Handle(Geom_ElementarySurface)::DownCast(m_surface.geometry)) {
        m_frame = analytic->Position();
        return;
    }
    const std::vector<double> rows = grid_lines(m_domain[1], m_adaptor.NbVIntervals(GeomAbs_CN));
    for (double u : grid_lines(m_domain[0], m_adaptor.NbUIntervals(GeomAbs_CN)))
        for (double v : rows) m_grid.emplace_back(m_adaptor.Value(u, v), gp_Pnt2d(u, v));
}

SurfaceField::Foot SurfaceField::foot(const gp_Pnt& point) const {
    const Foot foot = m_frame ? analytic_foot(point) : free_form_foot(point);
    // The analytic normals point away from the axis, or along it for a plane, whatever the
    // handedness of the frame, while du x dv turns round in a left-handed one. A reversed surface
    // on such a frame thus needs no flip. Normal and height change sign together, so `project`
    // gives the same point either way.
    const bool left_handed = m_frame && !m_frame->Direct();
    return m_surface.reversed == left_handed ? foot : Foot{foot.uv, foot.normal.Reversed(), -foot.height};
}

gp_Pnt SurfaceField::project(const gp_Pnt& point) const {
    const Foot under = foot(point);
    return point.Translated(-under.height * gp_Vec(under.normal));
}

SurfaceField::Foot SurfaceField::analytic_foot(const gp_Pnt& point) const {
    const gp_Vec local(m_frame->Location(), point);
    const gp_Vec east(m_frame->XDirection()), north(m_frame->YDirection()), up(m_frame->Direction());
    const double x = local.Dot(east), y = local.Dot(north), z = local.Dot(up);
    if (type() == GeomAbs_Plane) return {{x, y}, up, z};

    // On the axis atan2(0, 0) gives 0, so a point there still gets a definite u and normal.
    const double radius = std::hypot(x, y), u = wrapped(std::atan2(y, x), m_domain[0]);
    const auto normal = [&](double latitude) {
        return gp_Dir(std::cos(latitude) * (std::cos(u) * east + std::sin(u) * north) +
                      std::sin(latitude) * up);
    };
    if (type() == GeomAbs_Cylinder) return {{u, z}, normal(0), radius - m_adaptor.Cylinder().Radius()};
    // Here v runs along the slant. With radius 1 and 30 degrees, a point at radius 3 and z = 0 has
    // out = 2, so v = 2 sin(30) = 1 and the height is 2 cos(30) = 1.73.
    if (type() == GeomAbs_Cone) {
        const double angle = m_adaptor.Cone().SemiAngle(), out = radius - m_adaptor.Cone().RefRadius();
        return {{u, out * std::sin(angle) + z * std::cos(angle)},
                normal(-angle),
                out * std::cos(angle) - z * std::sin(angle)};
    }
    // A sphere is handled as a torus of major radius 0. atan2 starts at -pi but an ordinary torus
    // at 0, so v = -pi/2 is returned as 3 pi/2.
    const bool sphere = type() == GeomAbs_Sphere;
    const double out = radius - (sphere ? 0 : m_adaptor.Torus().MajorRadius()), v = std::atan2(z, out);
    const double tube = sphere ? m_adaptor.Sphere().Radius() : m_adaptor.Torus().MinorRadius();
    return {{u, v < m_domain[1].low ? v + 2 * std::numbers::pi : v}, normal(v), std::hypot(out, z) - tube};
}

SurfaceField::Foot SurfaceField::free_form_foot(const gp_Pnt& point) const {
    const auto* nearest = &m_grid.front();
    double least = Precision::Infinite();
    for (const auto& node : m_grid) {
        if (const double distance = node.first.SquareDistance(point); distance < least) {
            least = distance;
            nearest = &node;
        }
    }
    // A closed direction wraps so that the search can cross the seam; an open one stops at its
    // border.
    const bool closed[] = {m_adaptor.IsUClosed(), m_adaptor.IsVClosed()};
    const auto inside = [&](double parameter, int along) {
        const UvRange& range = m_domain[along];
        return closed[along] ? wrapped(parameter, range) : std::clamp(parameter, range.low, range.high);
    };

    gp_Pnt2d uv = nearest->second;
    Foot foot{uv, {}, Precision::Infinite()};
    gp_Pnt previous = point;
    for (int step = 0; step < kMostSteps; ++step) {
        gp_Pnt on;
        gp_Vec du, dv, duu, dvv, duv;
        m_adaptor.D2(uv.X(), uv.Y(), on, du, dv, duu, dvv, duv);
        const gp_Vec off(on, point), normal = du.Crossed(dv);
        double e = du.Dot(du), f = du.Dot(dv), g = dv.Dot(dv);
        // At a pole the normal of the step before stands in.
        if (normal.Magnitude() <= Precision::Angular() * (e + g))
            return {uv, foot.normal, off.Dot(foot.normal)};
        // The foot is stored before uv moves on, so uv, normal and height belong together even
        // when the steps run out.
        foot = {uv, normal, off.Dot(normal) / normal.Magnitude()};
        if (step > 0 && on.Distance(previous) < kSettled) break;
        previous = on;

        // Curvature speeds the search up, but only where it still leads to a minimum.
        const double e2 = e - off.Dot(duu), f2 = f - off.Dot(duv), g2 = g - off.Dot(dvv);
        // Near the centre of curvature the full second derivatives lose their definiteness, and
        // the step could head for a maximum. At 0.8 r inside a sphere-like patch of radius r, e2
        // is 0.2 e, so the plain first-order terms stay in use; at 0.5 r it is 0.5 e and the
        // curvature is taken in.
        if (e2 > e / 4 && e2 * g2 - f2 * f2 > (e * g - f * f) / 16)
            std::tie(e, f, g) = std::tuple(e2, f2, g2);
        const double a = off.Dot(du), b = off.Dot(dv), determinant = e * g - f * f;
        uv.SetCoord(inside(uv.X() + (g * a - f * b) / determinant, 0),
                    inside(uv.Y() + (e * b - f * a) / determinant, 1));
    }
    return foot;
}

// Settling does not mean that the surfaces meet, so callers must look at the gap. Between parallel
// planes at z = 0 and z = 1, a guess at z = 0.2 settles at 0.5 with a gap of 0.5.
Meeting meet(const Fields& fields, gp_Pnt guess) {
    Meeting best{guess, Precision::Infinite()};
    for (int step = 0; step < kMostSteps; ++step) {
        math_Matrix stiffness(1, 3, 1, 3, 0.0);
        gp_XYZ force;
        double gap = 0;
        for (const SurfaceField* field : fields) {
            const SurfaceField::Foot foot = field->foot(guess);
            gap = std::max(gap, std::abs(foot.height));
            force -= foot.normal.XYZ() * foot.height;
            for (int row = 1; row <= 3; ++row)
                for (int column = 1; column <= 3; ++column)
                    stiffness(row, column) += foot.normal.Coord(row) * foot.normal.Coord(column);
        }
        // Kept for the case where the steps never settle: the last guess may then be worse than an
        // earlier one.
        if (gap < best.gap) best = {guess, gap};
        const gp_XYZ move = least_step(stiffness, force);
        guess.ChangeCoord() += move;
        if (move.Modulus() < kSettled) return {guess, gap};
    }
    return best;
}

}  // namespace VEK::ops::local
