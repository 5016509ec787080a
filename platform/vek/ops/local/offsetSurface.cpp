#include <array>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/functionFit.h"
#include "platform/vek/ops/local/detail/enclosure.h"
#include "platform/vek/ops/local/detail/surfaceField.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/offset.h"

namespace VEK::ops::local {
namespace {

/// A round whose radius falls to this is gone.
constexpr double kLeastRadius = 1e-6;
/// A free-form face whose offset shrinks it to this share, or less, folds.
constexpr double kLeastStretch = 1e-3;
constexpr int kErrorSpans = 17;
/// The offset of a free-form face is fitted this share beyond it, where its surface goes on.
constexpr double kFitMargin = 0.05;
/// A knot where the offset keeps this many derivatives is left to the fit's refinement, which puts a simple
/// knot where the fit needs one. Taken as a break, each would come in several times over (four at degree 7),
/// and the engine's fillets have hundreds of knots.
constexpr int kSmoothBreak = 3;

/// `growth` is away from the axis or the centre.
Handle(Geom_Surface) offset_cone(const gp_Cone& cone, const TopoDS_Face& face, double growth) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    const BRepAdaptor_Surface old(face, /*R=*/false);
    const gp_Lin axis(cone.Axis());
    const double widest = std::max(axis.Distance(old.Value(u0, v0)), axis.Distance(old.Value(u0, v1)));
    if (widest + growth * std::cos(cone.SemiAngle()) <= kLeastRadius) return {};

    gp_Ax3 frame = cone.Position();
    const double radius = cone.RefRadius() + growth / std::cos(cone.SemiAngle());
    if (radius < 0) frame.Translate(-radius / std::tan(cone.SemiAngle()) * gp_Vec(frame.Direction()));
    return new Geom_ConicalSurface(frame, cone.SemiAngle(), std::max(radius, 0.0));
}

Handle(Geom_Surface) offset_analytic(const SurfaceField& field, const TopoDS_Face& face, double distance) {
    const GeomAdaptor_Surface surface(field.surface().geometry);
    const gp_Ax3& frame = *field.frame();
    const double growth = field.surface().reversed == frame.Direct() ? -distance : distance;
    const auto remains = [&](double radius) { return radius + growth > kLeastRadius; };
    switch (surface.GetType()) {
        case GeomAbs_Plane:
            return new Geom_Plane(frame.Translated(growth * gp_Vec(frame.Direction())));
        case GeomAbs_Cone:
            return offset_cone(surface.Cone(), face, growth);
        case GeomAbs_Cylinder:
            if (const double radius = surface.Cylinder().Radius(); remains(radius))
                return new Geom_CylindricalSurface(frame, radius + growth);
            return {};
        case GeomAbs_Sphere:
            if (const double radius = surface.Sphere().Radius(); remains(radius))
                return new Geom_SphericalSurface(frame, radius + growth);
            return {};
        default:
            if (const double radius = surface.Torus().MinorRadius(); remains(radius))
                return new Geom_ToroidalSurface(frame, surface.Torus().MajorRadius(), radius + growth);
            return {};
    }
}

/// Whether the offset turns all of a free-form face inside out. Fails where it does so to a part.
bool turns_over(const SurfaceField& field, const TopoDS_Face& face, double distance) {
    const double along_surface = field.surface().reversed ? -distance : distance;
    GeomLProp_SLProps properties(field.surface().geometry, /*N=*/2, Precision::Confusion());
    std::size_t measured = 0, folded = 0;
    double tightest = 0;
    gp_Pnt where;
    for (const gp_Pnt& point : points_inside(face, kErrorSpans)) {
        const gp_Pnt2d uv = field.foot(point).uv;
        properties.SetParameters(uv.X(), uv.Y());
        if (!properties.IsCurvatureDefined()) continue;
        const double shrink =
            std::max(along_surface * properties.MinCurvature(), along_surface * properties.MaxCurvature());
        ++measured;
        if (shrink >= 1 - kLeastStretch) ++folded;
        if (shrink > tightest) std::tie(tightest, where) = std::pair(shrink, point);
    }
    if (folded > 0 && folded < measured)
        fail_at(error::kOffsetCollapses, face, where, std::abs(distance) / tightest);
    return folded > 0;
}

/// The parameters that the faces of `offsets` on the same surface as `face` use, and a margin.
UvBox range_to_fit(const SurfaceField& field, const TopoDS_Face& face, const FaceOffsets& offsets) {
    Bnd_Box2d used;
    TopLoc_Location location;
    for (const auto& [other, distance] : offsets)
        if (BRep_Tool::Surface(other, location) == BRep_Tool::Surface(face, location))
            BRepTools::AddUVBounds(other, used);
    UvBox box;
    used.Get(box[0].low, box[1].low, box[0].high, box[1].high);
    for (int along : {0, 1}) {
        const UvRange domain = field.domain()[along],
                      wider{box[along].at(-kFitMargin), box[along].at(1 + kFitMargin)};
        const Handle(Geom_Surface)& surface = field.surface().geometry;
        if (along == 0 ? surface->IsUPeriodic() : surface->IsVPeriodic())
            box[along] = wider.length() < domain.length() ? wider : domain;
        else
            box[along] = {std::max(wider.low, domain.low), std::min(wider.high, domain.high)};
    }
    return box;
}

/// The knots of `surface` along one parameter as breaks of its offset: all of them, or only those at which
/// the offset keeps fewer than `kSmoothBreak` derivatives.
FitRange fit_range(const Handle(Geom_Surface) & surface, const UvBox& box, int along, bool all_knots) {
    const UvRange range = box[along];
    Breaks breaks = breaks_of(along == 0 ? surface->VIso(box[1].middle()) : surface->UIso(box[0].middle()),
                              range.low, range.high);
    for (Break& each : breaks) each.at = range.at(each.at);
    breaks = differentiated(std::move(breaks));
    if (!all_knots) std::erase_if(breaks, [](const Break& each) { return each.continuity >= kSmoothBreak; });
    return {range.low, range.high, std::move(breaks)};
}

/// The offset fitted with as few knots as it takes: where the refinement needs more knots along a parameter
/// than the source has, the jumps at the source's knots matter, and its knots as breaks serve better.
Handle(Geom_BSplineSurface)
    fit_offset(const SurfaceFunction& exact, const Handle(Geom_Surface) & surface, const UvBox& box) {
    std::array<FitRange, 2> ranges{fit_range(surface, box, 0, false), fit_range(surface, box, 1, false)};
    Handle(Geom_BSplineSurface) fit = fit_surface(exact, ranges[0], ranges[1]);
    bool refit = false;
    for (int along : {0, 1}) {
        FitRange all = fit_range(surface, box, along, true);
        const int knots = along == 0 ? fit->NbUKnots() : fit->NbVKnots();
        if (all.breaks.size() > ranges[along].breaks.size() && knots > std::ssize(all.breaks) + 2) {
            ranges[along] = std::move(all);
            refit = true;
        }
    }
    return refit ? fit_surface(exact, ranges[0], ranges[1]) : fit;
}

/// Where the source closes along a parameter, the fit spans all of it and the exact offset closes as well,
/// the fit's first and last rows of poles become one. Otherwise they lie a fit apart, the offset looks open
/// there, and a face that goes round the source could not go round its offset. Gives the parameters along
/// which it closed the fit.
std::vector<int> close_as_source(Geom_BSplineSurface& fit, const SurfaceFunction& exact,
                                 const Handle(Geom_Surface) & source, const UvBox& box, const UvBox& domain) {
    std::vector<int> closed;
    for (int along : {0, 1}) {
        if (!is_closed(source, along) || box[along].low > domain[along].low + Precision::PConfusion() ||
            box[along].high < domain[along].high - Precision::PConfusion())
            continue;
        const UvRange across = box[1 - along];
        const auto closes = [&](int i) {
            const double t = across.at(double(i) / kErrorSpans);
            const auto at = [&](double s) { return along == 0 ? exact(s, t) : exact(t, s); };
            return at(box[along].low).Distance(at(box[along].high)) <= resabs;
        };
        bool all_close = true;
        for (int i = 0; i <= kErrorSpans && all_close; ++i) all_close = closes(i);
        if (!all_close) continue;
        const int rows = along == 0 ? fit.NbVPoles() : fit.NbUPoles();
        const int last = along == 0 ? fit.NbUPoles() : fit.NbVPoles();
        for (int row = 1; row <= rows; ++row) {
            const auto pole = [&](int at) { return along == 0 ? fit.Pole(at, row) : fit.Pole(row, at); };
            const gp_Pnt joined((pole(1).XYZ() + pole(last).XYZ()) / 2);
            for (int at : {1, last}) along == 0 ? fit.SetPole(at, row, joined) : fit.SetPole(row, at, joined);
        }
        closed.push_back(along);
    }
    return closed;
}

SurfaceChange offset_free_form(const SurfaceField& field, const UvBox& box, double distance) {
    const Handle(Geom_Surface)& surface = field.surface().geometry;
    const double along_surface = field.surface().reversed ? -distance : distance;
    const GeomAdaptor_Surface cached(surface);
    const auto exact = [&](double u, double v) {
        gp_Pnt point, beside;
        gp_Vec du, dv;
        cached.D1(u, v, point, du, dv);
        if (du.Crossed(dv).Magnitude() <=
            Precision::Angular() * (du.SquareMagnitude() + dv.SquareMagnitude()))
            cached.D1(std::lerp(u, box[0].middle(), Precision::PConfusion()),
                      std::lerp(v, box[1].middle(), Precision::PConfusion()), beside, du, dv);
        return point.Translated(along_surface * du.Crossed(dv).Normalized());
    };
    const Handle(Geom_BSplineSurface) fit = fit_offset(exact, surface, box);
    const std::vector<int> closed = fit->IsURational() || fit->IsVRational()
                                        ? std::vector<int>()
                                        : close_as_source(*fit, exact, surface, box, field.domain());
    SurfaceChange change{{Handle(Geom_Surface)(fit), field.surface().reversed}, distance};
    const auto measure = [&](double u, double v) {
        change.fit_error = std::max(change.fit_error, exact(u, v).Distance(fit->Value(u, v)));
    };
    for (int i = 0; i < kErrorSpans * kErrorSpans; ++i)
        measure(box[0].at((i / kErrorSpans + 0.5) / kErrorSpans),
                box[1].at((i % kErrorSpans + 0.5) / kErrorSpans));
    // Closing moved the ends of the fit.
    for (const int along : closed)
        for (int i = 0; i <= kErrorSpans; ++i)
            for (const double end : {box[along].low, box[along].high}) {
                const double across = box[1 - along].at(double(i) / kErrorSpans);
                along == 0 ? measure(end, across) : measure(across, end);
            }
    return change;
}

}  // namespace

SurfaceChanges offset_surfaces(const FaceOffsets& offsets, FitErrors& errors) {
    SurfaceChanges changes;
    for (const auto& [face, distance] : offsets) {
        require(std::isfinite(distance));
        if (distance == 0) continue;
        const SurfaceField field(surface_of(face));
        SurfaceChange& change = changes[face] = {.offset = distance};
        if (field.frame()) {
            change.surface = {offset_analytic(field, face, distance), field.surface().reversed};
        } else if (!turns_over(field, face, distance)) {
            change = offset_free_form(field, range_to_fit(field, face, offsets), distance);
            errors.least = errors.greatest == 0 ? change.fit_error : std::min(errors.least, change.fit_error);
            errors.greatest = std::max(errors.greatest, change.fit_error);
        }
    }
    return changes;
}

}  // namespace VEK::ops::local
