/*
 * Supplies the surfaces that local operations work on, each with a flag for the side that a face
 * looks to. They are taken from a face without its trimming, continued past their borders, or
 * built through a row of straight lines. Building tries a plane, a cylinder and a cone on a fixed
 * set of rulings and falls back on a spline, refined against further rulings. The flag is relative
 * to the natural normal of its geometry, dU x dV, so whatever swaps the geometry has to keep or
 * re-test that normal.
 */
#include "platform/vek/ops/local/orientedSurface.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/ops/local/detail/pointFit.h"
#include "platform/vek/ops/local/detail/surfaceField.h"

namespace VEK::ops::local {
namespace {

// Gives 13 rulings, at shares 0/12 to 12/12. An even number puts ruling 6 at share 0.5, with a
// neighbour on either side for the tangent in ruled_through.
constexpr int kRecognitionSpans = 12;
constexpr int kMostRulings = 400;
constexpr double kRulingTolerance = 2e-7;
constexpr double kDirectionTolerance = 1e-8;

/// The engine lets a face lie on the far nappe of its cone. This is the cone that has that nappe as its own.
Handle(Geom_Surface) on_own_nappe(const Handle(Geom_ConicalSurface) & cone, const TopoDS_Face& face) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    // The signed radius halfway along the face is negative past the apex. With radius 1, a half
    // angle of 30 degrees and v from -8 to -4 it is 1 - 6 x 0.5 = -2: the far nappe.
    if (cone->RefRadius() + (v0 + v1) / 2 * std::sin(cone->SemiAngle()) >= 0) return cone.get();
    gp_Ax3 frame = cone->Position();
    frame.SetLocation(cone->Apex());
    // Describes the same points from the apex, half a turn on in u. The normal dU x dV is the same
    // too, so the face's orientation still holds for the new cone.
    return new Geom_ConicalSurface(frame, -cone->SemiAngle(), 0);
}

UvBox bounds_of(const Handle(Geom_Surface) & surface) {
    UvBox box;
    surface->Bounds(box[0].low, box[0].high, box[1].low, box[1].high);
    return box;
}

/// The longest run along the border of `surface` at `parameter` of direction `along`; zero at a pole.
double border_size(const Handle(Geom_Surface) & surface, int along, double parameter) {
    const Handle(Geom_Curve) border = along == 0 ? surface->UIso(parameter) : surface->VIso(parameter);
    const double first = border->FirstParameter(), last = border->LastParameter();
    const gp_Pnt start = border->Value(first);
    // The halfway point is there for closed borders, whose start and end coincide and would pass
    // for a pole.
    return std::max(start.Distance(border->Value((first + last) / 2)), start.Distance(border->Value(last)));
}

Handle(Geom_BoundedSurface) as_spline(const Handle(Geom_Surface) & surface, const UvBox& used, double reach) {
    // The copy keeps the face's own geometry as it is when `extended` lengthens the spline in
    // place.
    if (surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)))
        return Handle(Geom_BoundedSurface)::DownCast(surface->Copy());
    UvBox box = bounds_of(surface);
    // A surface without end cannot become a spline, so such a direction is cut down first: v used
    // from 0 to 10 with a reach of 5 becomes -5 to 15.
    for (int along : {0, 1})
        if (Precision::IsInfinite(box[along].high))
            box[along] = {used[along].low - reach, used[along].high + reach};
    return GeomConvert::SurfaceToBSplineSurface(
        new Geom_RectangularTrimmedSurface(surface, box[0].low, box[0].high, box[1].low, box[1].high));
}

std::vector<gp_Pnt> points_of(const std::vector<Ruling>& rulings, double height = 0) {
    std::vector<gp_Pnt> points;
    for (const Ruling& ruling : rulings)
        points.push_back(ruling.point.Translated(height * gp_Vec(ruling.direction)));
    return points;
}

Handle(Geom_Surface) plane_through(const std::vector<Ruling>& rulings) {
    const Ruling& first = rulings.front();
    gp_Vec normal;
    // The point farthest from the line of the first ruling gives the longest cross product, and so
    // the steadiest normal.
    for (const Ruling& ruling : rulings) {
        const gp_Vec candidate = gp_Vec(first.point, ruling.point).Crossed(first.direction);
        if (candidate.SquareMagnitude() > normal.SquareMagnitude()) normal = candidate;
    }
    if (normal.Magnitude() < Precision::Confusion()) return {};
    const gp_Pln plane(gp_Ax3(first.point, normal, first.direction));
    const bool holds = std::ranges::all_of(rulings, [&](const Ruling& ruling) {
        return plane.Distance(ruling.point) < kRulingTolerance &&
               std::abs(ruling.direction.Dot(normal)) < kDirectionTolerance;
    });
    return holds ? new Geom_Plane(plane) : nullptr;
}

Handle(Geom_Surface) cylinder_through(const std::vector<Ruling>& rulings) {
    const gp_Dir axis = rulings.front().direction;
    std::vector<gp_Pnt> section;
    for (const Ruling& ruling : rulings) {
        if (!ruling.direction.IsEqual(axis, kDirectionTolerance)) return {};
        // Slides each point along the axis to the level of the first one, where the points of a
        // cylinder form a circle.
        const double rise = gp_Vec(rulings.front().point, ruling.point).Dot(axis);
        section.push_back(ruling.point.Translated(-rise * gp_Vec(axis)));
    }
    const auto circle = circle_through(section, kRulingTolerance);
    if (!circle) return {};
    const gp_Ax3 frame(circle->Location(), axis, gp_Vec(circle->Location(), section.front()));
    return new Geom_CylindricalSurface(frame, circle->Radius());
}

// Needs the points themselves to lie on a circle about the axis. Where they climb round a cone,
// the rulings are left to the spline.
Handle(Geom_Surface) cone_through(const std::vector<Ruling>& rulings) {
    const auto circle = circle_through(points_of(rulings), kRulingTolerance);
    if (!circle) return {};
    gp_Dir axis = circle->Axis().Direction();
    // Puts the axis on the rulings' side, so the half angle is at most a right angle: leaning out
    // by 1 for a rise of 1 gives 45 degrees, leaning in gives -45.
    if (axis.Dot(rulings.front().direction) < 0) axis.Reverse();
    const auto radial = [&](const Ruling& ruling) {
        return gp_Dir(gp_Vec(circle->Location(), ruling.point));
    };
    const Ruling& first = rulings.front();
    const double angle = std::atan2(first.direction.Dot(radial(first)), first.direction.Dot(axis));
    for (const Ruling& ruling : rulings) {
        const gp_Vec generator = std::cos(angle) * gp_Vec(axis) + std::sin(angle) * gp_Vec(radial(ruling));
        if (!ruling.direction.IsEqual(generator, kDirectionTolerance)) return {};
    }
    return new Geom_ConicalSurface(gp_Ax3(circle->Location(), axis, radial(first)), angle, circle->Radius());
}

// Joins two curves by straight lines, pole to pole. Only the knots and degree of `low` are used,
// so `high` must share them and have as many poles. The second parameter runs from -height to
// height, with the rulings' points at 0.
Handle(Geom_BoundedSurface)
    between(const Geom_BSplineCurve& low, const Geom_BSplineCurve& high, double height) {
    TColgp_Array2OfPnt poles(1, low.NbPoles(), 1, 2);
    for (int i = 1; i <= low.NbPoles(); ++i) {
        poles(i, 1) = low.Pole(i);
        poles(i, 2) = high.Pole(i);
    }
    const double knots[] = {-height, height};
    const int multiplicities[] = {2, 2};
    return new Geom_BSplineSurface(poles, low.Knots(), TColStd_Array1OfReal(knots[0], 1, 2),
                                   low.Multiplicities(), TColStd_Array1OfInteger(multiplicities[0], 1, 2),
                                   low.Degree(), 1);
}

/// Interpolates ever more rulings, until the surface also holds those halfway between them.
Handle(Geom_BoundedSurface) interpolated(const std::function<Ruling(double)>& at, double height) {
    std::map<double, Ruling> known;
    for (int i = 0; i <= kRecognitionSpans; ++i)
        known[double(i) / kRecognitionSpans] = at(double(i) / kRecognitionSpans);
    while (true) {
        std::vector<Ruling> rulings;
        for (const auto& [share, ruling] : known) rulings.push_back(ruling);
        // Both borders get the parameters of the middle points, so the two ends of a ruling stay
        // opposite each other, as `between` needs.
        const std::vector<double> parameters = chord_parameters(points_of(rulings));
        const Handle(Geom_BoundedSurface) surface =
            between(*spline_through(points_of(rulings, -height), parameters),
                    *spline_through(points_of(rulings, height), parameters), height);
        // Bounds the work: with more than 400 rulings the surface is returned without the check
        // below.
        if (known.size() > kMostRulings) return surface;

        const SurfaceField field({surface.get()});
        std::map<double, Ruling> missed;
        for (auto next = std::next(known.begin()); next != known.end(); ++next) {
            const double share = (std::prev(next)->first + next->first) / 2;
            const Ruling ruling = at(share);
            const gp_Pnt raised = ruling.point.Translated(height / 2 * gp_Vec(ruling.direction));
            if (std::max(field.distance(ruling.point), field.distance(raised)) > kRulingTolerance)
                missed[share] = ruling;
        }
        if (missed.empty()) return surface;
        known.merge(missed);
    }
}

}  // namespace

OrientedSurface surface_of(const TopoDS_Face& face) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface)) surface = on_own_nappe(cone, face);
    return {surface, face.Orientation() == TopAbs_REVERSED};
}

OrientedSurface extended(const OrientedSurface& surface, double reach, const TopoDS_Face& face) {
    const Handle(Geom_Surface)& geometry = surface.geometry;
    if (geometry->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) return surface;
    const UvBox domain = bounds_of(geometry);
    // With a null face this stays the full domain, so the spare length below is zero at each
    // border.
    UvBox used = domain;
    if (!face.IsNull()) BRepTools::UVBounds(face, used[0].low, used[0].high, used[1].low, used[1].high);

    Handle(Geom_BoundedSurface) spline;
    for (int along : {0, 1}) {
        // An endless direction reaches far enough already, and a closed one has no border to
        // continue.
        if (Precision::IsInfinite(domain[along].high) || is_closed(geometry, along)) continue;
        const auto point_at = [&](double parameter) {
            const double across = used[1 - along].middle();
            return along == 0 ? geometry->Value(parameter, across) : geometry->Value(across, parameter);
        };
        for (bool after : {false, true}) {
            // Measures what the surface already has beyond the face, across its middle. With 3 to
            // spare and a reach of 10 the border still moves by the full 10, so the result
            // overshoots rather than falls short.
            const double spare =
                point_at(used[along].end(after)).Distance(point_at(domain[along].end(after)));
            if (spare >= reach) continue;
            // Converts once, at the first border that falls short. Later borders extend the same
            // spline, so its bounds are read anew each time.
            if (spline.IsNull()) spline = as_spline(geometry, used, reach);
            if (border_size(spline, along, bounds_of(spline)[along].end(after)) < kPoleSize) continue;
            GeomLib::ExtendSurfByLength(spline, reach, /*Cont=*/1, /*InU=*/along == 0, after);
        }
    }
    return spline.IsNull() ? surface : OrientedSurface{spline, surface.reversed};
}

OrientedSurface ruled_through(const std::function<Ruling(double)>& at, double height, double overrun) {
    std::vector<Ruling> rulings;
    for (int i = 0; i <= kRecognitionSpans; ++i) rulings.push_back(at(double(i) / kRecognitionSpans));

    Handle(Geom_Surface) surface = plane_through(rulings);
    if (surface.IsNull()) surface = cylinder_through(rulings);
    if (surface.IsNull()) surface = cone_through(rulings);
    if (surface.IsNull()) {
        Handle(Geom_BoundedSurface) spline = interpolated(at, height);
        if (overrun > 0 && rulings.front().point.Distance(rulings.back().point) > kPoleSize)
            for (bool after : {false, true})
                GeomLib::ExtendSurfByLength(spline, overrun, /*Cont=*/1, /*InU=*/true, after);
        // The spline runs along `at` in u and along the rulings in v, so its natural normal is
        // already tangent x direction and it needs no reversal.
        return {spline};
    }

    // A recognised shape has a normal of its own, so the wanted side is tested at share 0.5, with
    // the chord from ruling 5 to ruling 7 as the tangent.
    const Ruling& middle = rulings[kRecognitionSpans / 2];
    const gp_Vec tangent(rulings[kRecognitionSpans / 2 - 1].point, rulings[kRecognitionSpans / 2 + 1].point);
    return {surface,
            tangent.Crossed(middle.direction).Dot(SurfaceField({surface}).foot(middle.point).normal) < 0};
}

}  // namespace VEK::ops::local
