#include "platform/vek/ops/local/detail/trimmedFace.h"

#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools2D.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomLib.hxx>
#include <Geom_Plane.hxx>
#include <IntTools_Context.hxx>
#include <IntTools_Tools.hxx>
#include <Precision.hxx>
#include <ProjLib.hxx>
#include <ProjLib_ProjectedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/split.h"

namespace VEK::ops::local {
namespace {

constexpr int kSpansAlongEdge = 48;
/// Points along an edge that runs round a surface leave no gap of this share of the period.
constexpr double kLeastGap = 1.0 / 16;
/// A patch reaches this share of its size beyond the edges that will trim it.
constexpr double kMarginShare = 0.05;
/// A point this share of its size to the left of an edge is in the face.
constexpr double kInsideShare = 1e-5;
/// How near a blind extension keeps to another surface where it runs on along it. A fit's tangent strays by
/// some millionths over the length of an extension; a neighbour that curves away from it parts by far more.
constexpr double kFlapGap = 1e-4;
/// Samples across a strip of an extension, at each of two depths.
constexpr int kFlapSamples = 9;

/// The range of a closed direction that holds the values, opened at their widest gap with nothing `inside`.
UvRange range_round(std::vector<double> values, const std::vector<double>& inside, const UvRange& period,
                    double margin) {
    std::ranges::sort(values);
    values.push_back(values.front() + period.length());
    UvRange range = period;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const auto in_gap = [&](double value) {
            return ElCLib::InPeriod(value, values[i - 1], values[i - 1] + period.length()) < values[i];
        };
        const double shift = i + 1 == values.size() ? period.length() : 0;
        const UvRange other{values[i] - shift, values[i - 1] + period.length() - shift};
        if (other.length() < range.length() && std::ranges::none_of(inside, in_gap)) range = other;
    }
    const double gap = period.length() - range.length();
    if (gap < kLeastGap * period.length()) return period;
    margin = std::min({margin, gap / 3, period.length() / 8});
    return {range.low - margin, range.high + margin};
}

/// The parameters of the points in one direction, and the greatest speed of the surface there. A pole has
/// none in the direction that goes round it.
std::pair<std::vector<double>, double> parameters_of(const SurfaceField& surface,
                                                     const std::vector<gp_Pnt2d>& feet, int along) {
    std::vector<double> values;
    double speed = 0;
    for (const gp_Pnt2d& uv : feet) {
        const double here = surface.surface().geometry->DN(uv.X(), uv.Y(), 1 - along, along).Magnitude();
        if (here < 10 * kPoleSize) continue;
        values.push_back(uv.Coord(along + 1));
        speed = std::max(speed, here);
    }
    return {values, speed};
}

/// Points at a small distance to the left of the edges, away from their ends.
std::vector<gp_Pnt> points_left_of(const SurfaceField& surface, const std::vector<TopoDS_Edge>& edges,
                                   double distance) {
    std::vector<gp_Pnt> points;
    for (const TopoDS_Edge& edge : edges) {
        for (double fraction : {0.25, 0.5, 0.75}) {
            const auto [point, tangent] = engine::point_along(edge, fraction);
            points.push_back(
                point.Translated(distance * gp_Vec(surface.foot(point).normal).Crossed(tangent)));
        }
    }
    return points;
}

bool is_periodic(const Handle(Geom_Surface) & surface, int along) {
    return along == 0 ? surface->IsUPeriodic() : surface->IsVPeriodic();
}

/// One use of an edge by a piece of the patch.
struct Use {
    std::size_t piece;
    /// How much the winding number rises on crossing the edge into the piece.
    int rise;
};

/// The uses of each edge of the split patch.
class Arrangement {
public:
    Arrangement(const std::vector<TopoDS_Face>& pieces, const engine::ShapeMap<int>& forward_count)
        : m_windings(pieces.size()) {
        engine::ShapeMap<std::size_t> index;
        for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
            for (TopExp_Explorer it(pieces[piece], TopAbs_EDGE); it.More(); it.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
                if (BRep_Tool::Degenerated(edge)) continue;
                const auto counted = forward_count.find(edge);
                const int count = counted == forward_count.end() ? 0 : counted->second;
                const auto [place, is_new] = index.emplace(edge, m_edges.size());
                if (is_new) m_edges.emplace_back();
                std::vector<Use>& uses = m_edges[place->second];
                uses.push_back({piece, edge.Orientation() == TopAbs_REVERSED ? -count : count});
                if (edge.Orientation() == TopAbs_INTERNAL) uses.push_back({piece, -count});
            }
        }
    }

    /// The winding number of each piece: 0 beyond the border of the patch, or the least where it has none.
    std::vector<int> windings() {
        for (const std::vector<Use>& uses : m_edges)
            if (uses.size() == 1) m_windings[uses[0].piece] = uses[0].rise;
        const bool bordered =
            std::ranges::any_of(m_windings, [](auto winding) { return winding.has_value(); });
        if (!bordered) m_windings.front() = 0;
        while (spread()) {
        }
        std::vector<int> windings;
        for (const auto& winding : m_windings) windings.push_back(winding.value_or(0));
        const int base = bordered ? 0 : std::ranges::min(windings);
        for (int& winding : windings) winding -= base;
        return windings;
    }

    /// Whether the edges form closed loops.
    bool is_consistent() const {
        return std::ranges::all_of(m_edges, [&](const std::vector<Use>& uses) {
            const int beyond = uses.size() == 1 ? 0 : m_windings[uses[1].piece].value_or(0);
            return m_windings[uses[0].piece] == beyond + uses[0].rise;
        });
    }

private:
    bool spread() {
        bool spread = false;
        for (const std::vector<Use>& uses : m_edges) {
            if (uses.size() != 2) continue;
            for (int into : {0, 1}) {
                auto &to = m_windings[uses[into].piece], &from = m_windings[uses[1 - into].piece];
                if (to || !from) continue;
                to = *from + uses[into].rise;
                spread = true;
            }
        }
        return spread;
    }

    std::vector<std::vector<Use>> m_edges;
    std::vector<std::optional<int>> m_windings;
};

/// Whether the engine's splitter would project edges onto `surface` through a new copy of all of it, and a
/// new evaluation cache, at every point that it looks at: it does so on splines. Seams are left to the
/// engine.
bool projects_by_copies(const Handle(Geom_Surface) & surface) {
    return GeomAdaptor_Surface(surface).GetType() == GeomAbs_BSplineSurface && !surface->IsUClosed() &&
           !surface->IsVClosed();
}

/// A copy of `edge` with its curve on `patch`, projected as the engine's splitter projects it but on the
/// surface itself. None where the engine would not project the edge or the projection fails; the engine then
/// makes the curve in its own ways.
std::optional<TopoDS_Edge> with_curve_on(const TopoDS_Edge& edge, const TopoDS_Face& patch) {
    if (BRep_Tool::Degenerated(edge) || !edge.Location().IsIdentity() || !patch.Location().IsIdentity() ||
        BOPTools_AlgoTools2D::HasCurveOnSurface(edge, patch))
        return {};
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) return {};
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(patch);
    UvBox box;
    BRepTools::UVBounds(patch, box[0].low, box[0].high, box[1].low, box[1].high);
    ProjLib_ProjectedCurve projection(
        new GeomAdaptor_Surface(surface, box[0].low, box[0].high, box[1].low, box[1].high),
        new GeomAdaptor_Curve(curve, first, last), Precision::Confusion());
    Handle(Geom2d_Curve) on_patch;
    ProjLib::MakePCurveOfType(projection, on_patch);
    if (on_patch.IsNull()) return {};
    if (on_patch->FirstParameter() - first > Precision::PConfusion() ||
        last - on_patch->LastParameter() > Precision::PConfusion())
        GeomLib::SameRange(Precision::PConfusion(), on_patch, std::max(first, on_patch->FirstParameter()),
                           std::min(last, on_patch->LastParameter()), first, last, on_patch);
    double tolerance = projection.GetTolerance(), farthest = 0, where = 0;
    if (IntTools_Tools::ComputeTolerance(curve, on_patch, surface, first, last, farthest, where))
        tolerance = std::max(tolerance, farthest);

    TopoDS_Shape copy = edge.EmptyCopied().Oriented(TopAbs_FORWARD);
    for (TopoDS_Iterator end(edge.Oriented(TopAbs_FORWARD)); end.More(); end.Next())
        BRep_Builder().Add(copy, end.Value());
    BRep_Builder().UpdateEdge(TopoDS::Edge(copy), on_patch, patch,
                              std::max(BRep_Tool::Tolerance(edge), tolerance));
    return TopoDS::Edge(copy.Oriented(edge.Orientation()));
}

/// A straight edge of a boundary on a plane, as it runs, in the plane's parameters.
struct Side {
    TopoDS_Edge edge;
    TopoDS_Vertex start, end;
    gp_Pnt2d from, to;
};

/// The distance from `point` to the segment `side`.
double distance_to(const gp_Pnt2d& point, const Side& side) {
    const gp_Vec2d run(side.from, side.to), off(side.from, point);
    const double length = run.SquareMagnitude();
    const double t = length > 0 ? std::clamp(off.Dot(run) / length, 0.0, 1.0) : 0.0;
    return point.Distance(side.from.Translated(run * t));
}

/// Whether two segments cross or touch.
bool segments_meet(const Side& a, const Side& b) {
    const auto turn = [](const gp_Pnt2d& o, const gp_Pnt2d& p, const gp_Pnt2d& q) {
        return gp_Vec2d(o, p).Crossed(gp_Vec2d(o, q));
    };
    const double a1 = turn(a.from, a.to, b.from), a2 = turn(a.from, a.to, b.to);
    const double b1 = turn(b.from, b.to, a.from), b2 = turn(b.from, b.to, a.to);
    return ((a1 <= 0 && a2 >= 0) || (a1 >= 0 && a2 <= 0)) && ((b1 <= 0 && b2 >= 0) || (b1 >= 0 && b2 <= 0));
}

double distance_between(const Side& a, const Side& b) {
    if (segments_meet(a, b)) return 0;
    return std::min(
        {distance_to(a.from, b), distance_to(a.to, b), distance_to(b.from, a), distance_to(b.to, a)});
}

/// Twice the signed area that a loop encloses in the parameters, positive where it runs anticlockwise there.
double twice_area(const std::vector<const Side*>& loop) {
    double area = 0;
    for (const Side* side : loop) area += side->from.XY().Crossed(side->to.XY());
    return area;
}

/// Whether `point`, which lies on none of its sides, is inside `loop`.
bool encloses(const std::vector<const Side*>& loop, const gp_Pnt2d& point) {
    bool inside = false;
    for (const Side* side : loop) {
        const gp_Pnt2d &p = side->from, &q = side->to;
        if ((p.Y() > point.Y()) != (q.Y() > point.Y()) &&
            point.X() < p.X() + (point.Y() - p.Y()) * (q.X() - p.X()) / (q.Y() - p.Y()))
            inside = !inside;
    }
    return inside;
}

/// The pieces of a plane that straight edges wind round, made on the edges themselves, where they close up
/// end to end into loops that keep clear of each other and of themselves: each loop that runs anticlockwise,
/// seen from the side that the surface looks to, and lies in no other, with the loops that run clockwise in
/// it and in nothing else as its holes. The winding is then 1 in the pieces and 0 elsewhere, as the splitter
/// would find it, and the splitter would cut no edge. None for any other boundary, which the splitter takes.
std::optional<TrimmedFace> trim_by_loops(const SurfaceField& surface,
                                         const std::vector<TopoDS_Edge>& boundary) {
    /// Every pair of sides is compared: beyond this many, the splitter's search by boxes is the quicker.
    constexpr std::size_t kMostSides = 64;
    const Handle(Geom_Plane) geometry = Handle(Geom_Plane)::DownCast(surface.surface().geometry);
    if (geometry.IsNull() || boundary.size() < 3 || boundary.size() > kMostSides) return {};
    const gp_Pln plane = geometry->Pln();

    std::vector<Side> sides;
    double clearance = Precision::Confusion();
    for (const TopoDS_Edge& edge : boundary) {
        if (BRep_Tool::Degenerated(edge)) return {};
        const BRepAdaptor_Curve curve(edge);
        if (curve.GetType() != GeomAbs_Line) return {};
        gp_Pnt ends[] = {curve.Value(curve.FirstParameter()), curve.Value(curve.LastParameter())};
        if (edge.Orientation() == TopAbs_REVERSED) std::swap(ends[0], ends[1]);
        const double tolerance = BRep_Tool::Tolerance(edge);
        // A straight edge whose ends lie on the plane lies on it throughout.
        if (plane.Distance(ends[0]) > tolerance || plane.Distance(ends[1]) > tolerance) return {};
        Side& side = sides.emplace_back(Side{.edge = edge});
        TopExp::Vertices(edge, side.start, side.end, /*CumOri=*/true);
        if (side.start.IsNull() || side.end.IsNull() || side.start.IsSame(side.end)) return {};
        double u = 0, v = 0;
        ElSLib::Parameters(plane, ends[0], u, v);
        side.from.SetCoord(u, v);
        ElSLib::Parameters(plane, ends[1], u, v);
        side.to.SetCoord(u, v);
        clearance = std::max({clearance, tolerance, BRep_Tool::Tolerance(side.start)});
    }
    // Segments that keep this far apart are apart for all the tolerances, and the ends of sides that meet
    // in a vertex lie within it of each other.
    clearance *= 4;

    engine::ShapeMap<std::size_t> starting;
    for (std::size_t i = 0; i < sides.size(); ++i)
        if (!starting.emplace(sides[i].start, i).second) return {};
    std::vector<std::size_t> next(sides.size());
    std::vector<int> ending_here(sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto found = starting.find(sides[i].end);
        if (found == starting.end() || ending_here[found->second]++ > 0) return {};
        next[i] = found->second;
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            const Side &a = sides[i], &b = sides[j];
            if (next[i] == j && next[j] == i) return {};
            if (next[i] == j || next[j] == i) {
                // Sides that meet end to end must not fold back along each other.
                const gp_Pnt2d& far_a = next[i] == j ? a.from : a.to;
                const gp_Pnt2d& far_b = next[i] == j ? b.to : b.from;
                if (distance_to(far_a, b) <= clearance || distance_to(far_b, a) <= clearance) return {};
            } else if (distance_between(a, b) <= clearance) {
                return {};
            }
        }
    }

    std::vector<std::vector<const Side*>> loops;
    std::vector<bool> taken(sides.size());
    for (std::size_t first = 0; first < sides.size(); ++first) {
        if (taken[first]) continue;
        std::vector<const Side*>& loop = loops.emplace_back();
        for (std::size_t i = first; !taken[i]; i = next[i]) {
            taken[i] = true;
            loop.push_back(&sides[i]);
        }
    }
    // Seen from the side that the surface looks to.
    const bool reversed = surface.surface().reversed;
    std::vector<double> areas;
    for (const auto& loop : loops) {
        double length = 0;
        for (const Side* side : loop) length += side->from.Distance(side->to);
        areas.push_back((reversed ? -1 : 1) * twice_area(loop) / 2);
        if (std::abs(areas.back()) <= clearance * length) return {};
    }
    // The loops keep clear of one another, so that a point of one tells whether it lies in another.
    std::vector<std::optional<std::size_t>> holder(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const Side& probe = *loops[i].front();
        const gp_Pnt2d middle((probe.from.XY() + probe.to.XY()) / 2);
        int holders = 0;
        for (std::size_t j = 0; j < loops.size(); ++j) {
            if (j == i || !encloses(loops[j], middle)) continue;
            ++holders;
            holder[i] = j;
        }
        const bool outer = areas[i] > 0;
        if (outer ? holders != 0 : holders != 1 || areas[*holder[i]] < 0) return {};
    }

    // A piece of a surface that looks the other way holds its edges the other way round, so that they run
    // as given when it is turned over.
    const auto wire_of = [&](const std::vector<const Side*>& loop) {
        TopoDS_Wire wire;
        BRep_Builder().MakeWire(wire);
        for (const Side* side : loop) BRep_Builder().Add(wire, engine::reversed_if(reversed, side->edge));
        wire.Closed(true);
        return wire;
    };
    TrimmedFace result;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (areas[i] < 0) continue;
        TopoDS_Face piece;
        BRep_Builder().MakeFace(piece, geometry, Precision::Confusion());
        BRep_Builder().Add(piece, wire_of(loops[i]));
        for (std::size_t j = 0; j < loops.size(); ++j)
            if (holder[j] == i) BRep_Builder().Add(piece, wire_of(loops[j]));
        result.pieces.push_back(engine::reversed_if(reversed, piece));
    }
    result.on_given_edges = true;
    return result;
}

}  // namespace

std::vector<gp_Pnt> outline_of(const TopoDS_Shape& shape) {
    std::vector<gp_Pnt> points;
    for (const TopoDS_Edge& edge : engine::edges_in(shape)) {
        if (BRep_Tool::Degenerated(edge)) continue;
        const BRepAdaptor_Curve curve(edge);
        const UvRange range{curve.FirstParameter(), curve.LastParameter()};
        const int spans = curve.GetType() == GeomAbs_Line ? 2 : kSpansAlongEdge;
        for (int i = 0; i <= spans; ++i) points.push_back(curve.Value(range.at(double(i) / spans)));
    }
    return points;
}

TopoDS_Face patch_around(const SurfaceField& surface, const std::vector<gp_Pnt>& points, double margin,
                         const Coverage& coverage) {
    const Handle(Geom_Surface)& geometry = surface.surface().geometry;
    std::vector<gp_Pnt2d> feet;
    for (const auto* list : {&points, &coverage.poles})
        for (const gp_Pnt& point : *list) feet.push_back(surface.foot(point).uv);

    UvBox box = surface.domain();
    for (int along : {0, 1}) {
        const UvRange domain = surface.domain()[along];
        const auto [values, speed] = parameters_of(surface, feet, along);
        const bool fat_torus = surface.type() == GeomAbs_Torus && domain.low < 0;
        const bool closed = is_closed(geometry, along) && !fat_torus;
        const bool round_a_sphere =
            along == 1 && surface.type() == GeomAbs_Sphere && box[0].length() >= surface.domain()[0].length();
        if (values.empty() || round_a_sphere || (closed && coverage.wraps[along])) continue;
        if (closed) {
            std::vector<double> inside;
            for (const gp_Pnt& point : coverage.inside)
                inside.push_back(surface.foot(point).uv.Coord(along + 1));
            const UvRange range = range_round(values, inside, domain, margin / speed);
            if (is_periodic(geometry, along) || (range.low >= domain.low && range.high <= domain.high))
                box[along] = range;
        } else {
            box[along] = {std::max(domain.low, std::ranges::min(values) - margin / speed),
                          std::min(domain.high, std::ranges::max(values) + margin / speed)};
        }
    }
    TopoDS_Face patch =
        BRepBuilderAPI_MakeFace(geometry, box[0].low, box[0].high, box[1].low, box[1].high, kPoleSize);
    if (surface.surface().reversed) patch.Reverse();
    return patch;
}

TopoDS_Face without_flaps(const TopoDS_Face& patch, const UvBox& bounds,
                          std::span<const SurfaceField* const> others) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(patch);
    UvBox box;
    BRepTools::UVBounds(patch, box[0].low, box[0].high, box[1].low, box[1].high);
    const auto runs_along_another = [&](int along, double from, double to) {
        const UvRange across{std::max(box[1 - along].low, bounds[1 - along].low),
                             std::min(box[1 - along].high, bounds[1 - along].high)};
        if (across.length() <= 0) return false;
        std::vector<gp_Pnt> samples;
        for (const double depth : {0.5, 1.0}) {
            for (int i = 0; i < kFlapSamples; ++i) {
                const double t = std::lerp(from, to, depth), s = across.at(double(i) / (kFlapSamples - 1));
                samples.push_back(along == 0 ? surface->Value(t, s) : surface->Value(s, t));
            }
        }
        return std::ranges::any_of(others, [&](const SurfaceField* other) {
            return std::ranges::all_of(
                samples, [&](const gp_Pnt& point) { return other->distance(point) <= kFlapGap; });
        });
    };
    bool cut = false;
    for (int along : {0, 1}) {
        for (bool after : {false, true}) {
            const double from = bounds[along].end(after), to = box[along].end(after);
            if (after ? to <= from + Precision::PConfusion() : to >= from - Precision::PConfusion()) continue;
            if (!runs_along_another(along, from, to)) continue;
            (after ? box[along].high : box[along].low) = from;
            cut = true;
        }
    }
    if (!cut) return patch;
    TopoDS_Face trimmed =
        BRepBuilderAPI_MakeFace(surface, box[0].low, box[0].high, box[1].low, box[1].high, kPoleSize);
    trimmed.Orientation(patch.Orientation());
    return trimmed;
}

TrimmedFace trim(const SurfaceField& surface, const std::vector<TopoDS_Edge>& boundary, Coverage coverage) {
    if (boundary.empty()) {
        const bool whole = surface.type() == GeomAbs_Sphere ||
                           (coverage.wraps[0] && (coverage.wraps[1] || coverage.poles.size() == 2));
        if (!whole || !coverage.wraps[0]) return {.regular = false};
        return {{patch_around(surface, {}, 0, {.wraps = {true, true}})}};
    }
    if (std::optional<TrimmedFace> direct = trim_by_loops(surface, boundary)) return std::move(*direct);
    const std::vector<gp_Pnt> points = outline_of(engine::compound_of(boundary));
    Bnd_Box bounds;
    for (const gp_Pnt& point : points) bounds.Add(point);
    const double size = std::sqrt(bounds.SquareExtent());
    if (is_closed(surface.surface().geometry, 0) || is_closed(surface.surface().geometry, 1))
        coverage.inside = points_left_of(surface, boundary, kInsideShare * size);
    const TopoDS_Face patch = patch_around(surface, points, kMarginShare * size, coverage);

    const TopoDS_Face forward = TopoDS::Face(patch.Oriented(TopAbs_FORWARD));
    // The splitter cuts copies of the edges anyway: on a spline these come with their curves on the patch.
    const bool projects = projects_by_copies(surface.surface().geometry);
    engine::ShapeMap<TopoDS_Edge> tools;
    std::vector<TopoDS_Shape> cutters;
    for (const TopoDS_Edge& edge : engine::edges_in(engine::compound_of(boundary))) {
        const std::optional<TopoDS_Edge> copy = projects ? with_curve_on(edge, forward) : std::nullopt;
        cutters.push_back(tools.emplace(edge, copy.value_or(edge)).first->second);
    }
    const engine::Split split(std::array<TopoDS_Shape, 1>{forward}, cutters, std::nullopt,
                              {.history = false});
    if (split.left_edges_unused()) return {.regular = false, .cut_along_all = false};

    TrimmedFace result;
    engine::ShapeMap<int> forward_count;
    for (const TopoDS_Edge& edge : boundary) {
        for (const TopoDS_Shape& piece : split.images(tools.at(edge))) {
            const TopoDS_Edge forward = TopoDS::Edge(piece.Oriented(TopAbs_FORWARD));
            forward_count[piece] += split.runs_against(forward, edge) ? -1 : 1;
            if (!piece.IsSame(edge)) result.provenance.add_modified(edge, piece);
        }
        for (const TopoDS_Vertex& vertex : engine::vertices_in(edge))
            for (const TopoDS_Shape& image : split.images(vertex))
                if (!image.IsSame(vertex)) result.provenance.add_modified(vertex, image);
    }
    std::vector<TopoDS_Face> pieces = engine::faces_in(split.shape());
    for (TopoDS_Face& piece : pieces) piece.Orientation(patch.Orientation());

    Arrangement arrangement(pieces, forward_count);
    const std::vector<int> windings = arrangement.windings();
    if (!arrangement.is_consistent()) return {.regular = false};
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (windings[i] != 0)
            (windings[i] > 0 ? result.pieces : result.inverted)
                .push_back(engine::reversed_if(windings[i] < 0, pieces[i]));
    result.regular = !result.pieces.empty() &&
                     std::ranges::all_of(windings, [](int winding) { return winding == 0 || winding == 1; });
    return result;
}

}  // namespace VEK::ops::local
