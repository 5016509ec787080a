/*
 * Settles which equation, range, sense and tolerance an edge or face takes from its engine pieces.
 * The cheapest answer comes first: an ancestor with the same pieces is taken over as it stands,
 * then its equation is tried on the new pieces, and only then is one converted from them. An
 * equation left null means that the ancestor's still holds or, for an edge, that there are no
 * pieces.
 */
#include "platform/vek/engine/fitting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/math/outcome.h"

namespace VEK::engine {
namespace {

/// Steps along a piece when it is followed on a curve: each is less than half a turn of a periodic one.
constexpr int kTraceSteps = 4;

// The range ascends even where the pieces run against it.
struct Span {
    interval range;
    bool reversed;
};

/// Where the pieces lie on `equation`; none if they leave it, or cross the end of a closed one.
std::optional<Span> span_on(const curve& equation, const std::vector<TopoDS_Edge>& pieces, double tolerance) {
    std::vector<position> points{from_engine(point_along(pieces.front(), 0).point)};
    for (const TopoDS_Edge& piece : pieces) {
        for (int step = 1; step <= kTraceSteps; ++step) {
            points.push_back(from_engine(point_along(piece, 1.0 * step / kTraceSteps).point));
        }
    }
    // The second point is inside the range, and so chooses between the two ends of a closed curve.
    std::vector<double> params{equation.param(points[0], equation.param(points[1]))};
    // The previous parameter is the guess for the next, which settles the choice of end at the
    // seam.
    for (std::size_t i = 1; i < points.size(); ++i)
        params.push_back(equation.param(points[i], params.back()));
    // A parameter alone does not show that the point is on the curve, so each is evaluated and
    // compared. Only the samples are tested, nine for two pieces.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!is_equal(equation.evaluate(params[i]), points[i], tolerance)) return {};
    }
    // Parameters 5, 6, 0.5, 1.5 cross the seam of a circle: the turned list 1.5, 0.5, 6, 5 does
    // not ascend, so the curve is refused. A path that doubles back fails likewise.
    const bool reversed = params.back() < params.front();
    if (reversed) std::ranges::reverse(params);
    if (!std::ranges::is_sorted(params)) return {};

    // The ends of a tiny piece may coincide too, so a full turn must also cover over half the
    // period. Its range is then made exactly one period long.
    const double period = equation.param_period();
    const bool whole_turn = period > 0 && is_equal(points.front(), points.back(), tolerance) &&
                            params.back() - params.front() > period / 2;
    return Span{{params.front(), whole_turn ? params.front() + period : params.back()}, reversed};
}

Handle(Geom_Curve) trimmed_curve(const TopoDS_Edge& piece) {
    double first = 0, last = 0;
    const Handle(Geom_Curve) geometry = BRep_Tool::Curve(piece, first, last);
    if (geometry.IsNull()) throw Standard_NullObject("an edge has no curve");
    const Handle(Geom_Curve) part = new Geom_TrimmedCurve(geometry, first, last);
    return is_reversed(piece) ? part->Reversed() : part;
}

/// One spline through pieces that lie on different curves.
CurveSpan concatenate(const std::vector<TopoDS_Edge>& pieces) {
    GeomConvert_CompCurveToBSplineCurve chain(
        GeomConvert::CurveToBSplineCurve(trimmed_curve(pieces.front())));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const Handle(Geom_BSplineCurve) next = GeomConvert::CurveToBSplineCurve(trimmed_curve(pieces[i]));
        // Pieces may meet only roughly, so the joining tolerance follows the measured gap: 1e-4
        // gives 2e-4 plus the engine's confusion, which keeps it above nought when the ends
        // coincide.
        const double gap = chain.BSplineCurve()->EndPoint().Distance(next->StartPoint());
        if (!chain.Add(next, 2 * gap + Precision::Confusion(), /*After=*/true))
            throw Standard_Failure("no chain");
    }
    const Handle(Geom_BSplineCurve) whole = chain.BSplineCurve();
    return to_equation(whole, whole->FirstParameter(), whole->LastParameter());
}

template <class Shape>
bool are_equal(const std::vector<Shape>& a, const std::vector<Shape>& b) {
    // IsEqual also compares location and orientation, so a turned piece or another order counts as
    // a change.
    return std::ranges::equal(a, b, [](const Shape& x, const Shape& y) { return x.IsEqual(y); });
}

/// Whether the face's normal opposes that of its ancestor's surface; none if that no longer carries it.
std::optional<bool> sense_on_ancestor(const std::vector<TopoDS_Face>& pieces, const FACE* ancestor) {
    const surface& old = *ancestor->equation();
    const auto on_old_surface = [&](const TopoDS_Face& piece) -> std::optional<bool> {
        for (const TopoDS_Face& old_piece : pieces_of(ancestor)) {
            // On a shared surface, pieces turned alike keep the ancestor's sense and pieces turned
            // differently flip it.
            if (share_surface(piece, old_piece))
                return ancestor->reversed() != (is_reversed(piece) != is_reversed(old_piece));
        }
        return {};
    };
    if (const std::optional<bool> sense = on_old_surface(pieces.front())) return sense;

    const coincidence match = compare_surfaces(old, *to_equation(pieces.front()));
    if (match == coincidence::none) return {};
    if (old.get_type() == surface_type::spline) {
        // An extension of a spline coincides with it, and reaches further.
        for (const TopoDS_Edge& use : edge_uses_in(pieces.front())) {
            if (!old.test_point_tol(from_engine(point_along(pieces.front(), use, 0.5).point))) return {};
        }
    }
    // A reversed piece on a surface of opposite sense is turned twice, so it gives false.
    return is_reversed(pieces.front()) != (match == coincidence::opposite_sense);
}

}  // namespace

double kernel_tolerance(double engine_tolerance) { return engine_tolerance > resabs ? engine_tolerance : 0; }

EdgeFit fit_edge(const std::vector<TopoDS_Edge>& pieces, const EDGE* ancestor) {
    if (ancestor && are_equal(pieces, pieces_of(ancestor))) {
        return {ancestor->shape(), nullptr, ancestor->curve_range(), ancestor->reversed(),
                ancestor->tolerance()};
    }
    EdgeFit fit{std::make_shared<EdgeShape>(pieces)};
    if (pieces.empty()) return fit;
    for (const TopoDS_Edge& piece : pieces) {
        fit.tolerance = std::max(fit.tolerance, kernel_tolerance(BRep_Tool::Tolerance(piece)));
    }
    const auto take = [&](const curve& equation) {
        // The fit's tolerance is 0 for edges within resabs, which rounding alone could exceed,
        // hence the floor.
        const std::optional<Span> span = span_on(equation, pieces, std::max(fit.tolerance, resabs));
        // The fit changes only on success, so a failed try leaves it untouched for the next.
        if (span) std::tie(fit.range, fit.reversed) = std::tie(span->range, span->reversed);
        return span.has_value();
    };
    if (ancestor && ancestor->equation() && take(*ancestor->equation())) return fit;

    CurveSpan own = to_equation(pieces.front());
    require(own.equation != nullptr, error::kEdgeWithoutCurve);
    if (pieces.size() == 1) {
        fit.range = own.range;
        fit.reversed = is_reversed(pieces.front());
    } else if (!take(*own.equation)) {
        // Reversed pieces are turned before they are joined, so the chain runs along them and no
        // sense is set.
        own = concatenate(pieces);
        fit.range = own.range;
    }
    fit.equation = std::move(own.equation);
    return fit;
}

FaceFit fit_face(const std::vector<TopoDS_Face>& pieces, const FACE* ancestor) {
    if (ancestor && are_equal(pieces, pieces_of(ancestor)))
        return {ancestor->shape(), nullptr, ancestor->reversed()};
    FaceFit fit{std::make_shared<FaceShape>(pieces)};
    // Without an ancestor, or once its surface no longer carries the first piece, that piece
    // supplies both equation and sense.
    if (const std::optional<bool> sense = ancestor ? sense_on_ancestor(pieces, ancestor) : std::nullopt) {
        fit.reversed = *sense;
    } else {
        fit.equation = to_equation(pieces.front());
        fit.reversed = is_reversed(pieces.front());
    }
    return fit;
}

}  // namespace VEK::engine
