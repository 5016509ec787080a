/*
 * Intersects surfaces with surfaces and with curves, mostly through the Open CASCADE engine; two
 * planes without limits, and a line with a plane, are solved directly. Since surfaces may be
 * endless, a scene box is first built round the inputs and `engine_patch` cuts them to it. The
 * engine's fitted pieces are joined and turned back into curves, and a line or ellipse that both
 * surfaces hold whole is stored once, without limits. Engine work runs in guarded lambdas that
 * fill the result by reference, so a surface that misses the scene leaves it empty.
 */
#include "platform/vek/ops/intersect/surfaceSurface.h"

#include <GeomAPI_IntCS.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <GeomInt_IntSS.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

/// How far, in sizes of the scene, endless surfaces are followed.
constexpr double kReach = 10;

/// A box round a bounded surface, or round the place that defines an endless one.
box neighbourhood(const surface& shape) {
    // The box holds sample points only, so a curved surface may bulge out of it; `scene_of` adds a
    // margin many times larger.
    const std::vector<double> us =
        shape.breaks(par_axis::u, VEK::detail::finite_part(shape.param_range(par_axis::u)));
    const std::vector<double> vs =
        shape.breaks(par_axis::v, VEK::detail::finite_part(shape.param_range(par_axis::v)));
    box bounds;
    for (const double u : VEK::detail::subdivided(us, 2)) {
        for (const double v : VEK::detail::subdivided(vs, 2)) bounds |= shape.evaluate({u, v});
    }
    return bounds;
}

// Contents with a diagonal of 5 are widened by 50.
box scene_of(const box& contents) { return contents.widened(kReach * contents.diagonal().len()); }

/// The part of `shape` that may lie in `scene`; null when none does.
Handle(Geom_Surface) engine_patch(const surface& shape, const box& scene) {
    // A bounded surface keeps its full range, even where it leaves the scene; only endless ones
    // are cut to it.
    const std::optional<par_box> range =
        shape.param_range().bounded() ? shape.param_range() : shape.param_range_in_box(scene);
    if (!range) return nullptr;
    const Handle(Geom_Surface) geometry = engine::to_engine(shape, scene);
    // A torus is trimmed even without limits of its own, while an elliptical cone without limits
    // that is no cylinder goes in untrimmed.
    const bool is_whole = shape.param_range().bounded() && !shape.limits() && !shape.as<torus>();
    if (is_whole || (shape.as<cone>() && !shape.as<cone>()->circular() && !shape.limits() &&
                     !shape.as<cone>()->cylinder()))
        return geometry;
    // The engine's surface may be parametrised differently, so the range is mapped before it is
    // used to trim.
    const par_box used = engine::ParameterMap(shape, geometry).to_engine(*range);
    return new Geom_RectangularTrimmedSurface(geometry, used.low().u, used.high().u, used.low().v,
                                              used.high().v);
}

/// Whether both surfaces hold all of a line or an ellipse, of which the engine may have found a part.
bool is_whole_on(const curve& path, const surface& first, const surface& second, const box& scene) {
    // Fitted curves keep the range that the engine found.
    if (path.as<intcurve>()) return false;
    const double far = scene.diagonal().len();
    const interval range =
        path.as<straight>() ? interval(-far, far) + path.param(scene.mid()) : path.param_range();
    // Tests samples along the curve, not all of it. One sample off either surface, for instance
    // past a limit, leaves the curve with the engine's range.
    return std::ranges::all_of(VEK::detail::subdivided(path.breaks(range), 4), [&](double t) {
        return first.test_point_tol(path.evaluate(t), resfit) &&
               second.test_point_tol(path.evaluate(t), resfit);
    });
}

/// The engine cuts a fitted curve at seams and elsewhere. Joins the pieces wherever just two of them meet.
std::vector<Handle(Geom_Curve)> joined(std::vector<Handle(Geom_Curve)> pieces) {
    constexpr double kJoint = 10 * resabs;
    const auto ends_of = [](const Handle(Geom_Curve) & piece) {
        return std::array{piece->Value(piece->FirstParameter()), piece->Value(piece->LastParameter())};
    };
    // Finds the piece that carries on from one end of piece `i`. Each piece end at that point adds
    // an entry, the piece's own included: pieces 0 and 2 meeting give {0, 2}, so 2 is returned for
    // 0. A closed piece gives {i, i} and a branch three entries or more, and neither is joined.
    const auto continuation = [&](std::size_t i, int end) -> std::optional<std::size_t> {
        std::vector<std::size_t> meeting;
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            for (const gp_Pnt& point : ends_of(pieces[j])) {
                if (point.IsEqual(ends_of(pieces[i])[end], kJoint)) meeting.push_back(j);
            }
        }
        const auto is_fitted = [&](std::size_t j) {
            return pieces[j]->IsKind(STANDARD_TYPE(Geom_BSplineCurve));
        };
        const bool is_joint = meeting.size() == 2 && meeting[0] == i && meeting[1] > i &&
                              std::ranges::all_of(meeting, is_fitted);
        return is_joint ? std::optional(meeting[1]) : std::nullopt;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (const int end : {1, 0}) {
            // Each join gives the piece a new end there, so the search repeats until nothing
            // follows or the engine refuses the join.
            while (const std::optional<std::size_t> next = continuation(i, end)) {
                GeomConvert_CompCurveToBSplineCurve chain(Handle(Geom_BSplineCurve)::DownCast(pieces[i]));
                if (!chain.Add(Handle(Geom_BSplineCurve)::DownCast(pieces[*next]), kJoint,
                               /*After=*/end == 1))
                    break;
                pieces[i] = chain.BSplineCurve();
                // The joined piece comes after `i`, so erasing it leaves `i` pointing at the same
                // piece.
                pieces.erase(pieces.begin() + *next);
            }
        }
    }
    return pieces;
}

SurfaceIntersection intersect_planes(const plane& first, const plane& second) {
    SurfaceIntersection result;
    const vector along = cross(first.normal(), second.normal());
    // Parallel planes give no line, whether they are apart or coincide.
    if (along.is_zero(resnor)) return result;
    // The line's root is reached from the first plane's root by moving within that plane until the
    // second is met. For z = 0 and x = 3, with normals (0, 0, 1) and (1, 0, 0), `along` is (0, 1,
    // 0), `height` is 3 and the root is (3, 0, 0).
    const double height = dot(second.root_point() - first.root_point(), second.normal());
    result.curves.push_back(straight::make(
        first.root_point() + cross(along, first.normal()) * (height / along.len_sq()), normalise(along)));
    return result;
}

}  // namespace

SurfaceIntersection intersect_surfaces(const surface& first, const surface& second, const box& region,
                                       double tolerance) {
    require(tolerance >= 0);
    // Planes with limits take the engine's way, because their common line has to stop at those
    // limits.
    if (first.as<plane>() && second.as<plane>() && !first.limits() && !second.limits()) {
        return intersect_planes(*first.as<plane>(), *second.as<plane>());
    }
    SurfaceIntersection result;
    if (compare_surfaces(first, second) != coincidence::none) return result;
    const box scene = scene_of(region | neighbourhood(first) | neighbourhood(second));
    engine::guarded([&] {
        const Handle(Geom_Surface) a = engine_patch(first, scene);
        const Handle(Geom_Surface) b = engine_patch(second, scene);
        if (!a || !b) return;
        // The engine works to a tenth of the tolerance asked for, but no finer than its own
        // confusion distance, which also covers a tolerance of 0.
        const GeomInt_IntSS intersector(a, b, std::max(tolerance / 10, Precision::Confusion()));
        require(intersector.IsDone(), engine::kEngineFailed);
        std::vector<Handle(Geom_Curve)> lines;
        for (int i = 1; i <= intersector.NbLines(); ++i) {
            if (intersector.Line(i)) lines.push_back(intersector.Line(i));
        }
        for (const Handle(Geom_Curve) & line : joined(lines)) {
            engine::CurveSpan span = engine::to_equation(line, line->FirstParameter(), line->LastParameter());
            // The engine may return one line or ellipse in several parts. Each part that counts as
            // whole stands for the full curve, so later ones are dropped; known curves with limits
            // are not compared.
            const auto repeats = [&](const std::unique_ptr<curve>& known) {
                return !known->limits() && compare_curves(*known, *span.equation) != coincidence::none;
            };
            if (!is_whole_on(*span.equation, first, second, scene)) {
                span.equation->limit(span.range);
            } else if (std::ranges::any_of(result.curves, repeats)) {
                continue;
            }
            result.curves.push_back(std::move(span.equation));
        }
        for (int i = 1; i <= intersector.NbPoints(); ++i)
            result.points.push_back(engine::from_engine(intersector.Point(i)));
    });
    return result;
}

std::vector<position> intersect_curve_surface(const curve& path, const surface& support) {
    const box near = neighbourhood(support);
    const box scene = scene_of(near | path.bound(VEK::detail::finite_part(path.param_range())));
    interval range = path.param_range();
    if (const auto* line = path.as<straight>()) {
        // A line may meet a plane at any distance.
        const double far = scene.diagonal().len() / line->param_scale();
        if (const auto* flat = support.as<plane>()) {
            const double climb = dot(line->derivative(0), flat->normal());
            // A line parallel to the plane has no isolated meeting point, even if it lies in the
            // plane.
            if (std::abs(climb) < resnor) return {};
            // For the plane z = 6 and a line from the origin with derivative (0, 0, 2), `climb` is
            // 2 and `t` is 3.
            const double t = dot(flat->root_point() - line->root_point(), flat->normal()) / climb;
            if (!range.contains(t, resabs) || !support.test_point_tol(line->evaluate(t))) return {};
            return {line->evaluate(t)};
        }
        // For other surfaces the line is cut to a finite stretch about the surface's neighbourhood
        // before it goes to the engine.
        range &= interval(-far, far) + path.param(near.mid());
    }
    std::vector<position> points;
    engine::guarded([&] {
        const Handle(Geom_Surface) patch = engine_patch(support, scene);
        if (!patch) return;
        const engine::EngineCurveSpan span = engine::to_engine(path, range);
        const GeomAPI_IntCS intersector(new Geom_TrimmedCurve(span.geometry, span.first, span.last), patch);
        require(intersector.IsDone(), engine::kEngineFailed);
        for (int i = 1; i <= intersector.NbPoints(); ++i) {
            const position point = engine::from_engine(intersector.Point(i));
            // Keeps a point once, even if the engine reports it several times.
            if (std::ranges::none_of(points, [&](const position& known) { return is_equal(known, point); }))
                points.push_back(point);
        }
    });
    // Callers are promised the order along the curve, so the engine's order is not relied on.
    std::ranges::sort(points, {}, [&](const position& point) { return path.param(point); });
    return points;
}

}  // namespace VEK::ops
