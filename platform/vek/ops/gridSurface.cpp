/*
 * Builds a face on a bicubic spline through a grid of points, and a sheet of straight lines
 * between two coedges. For the grid, each row is turned into control points, and the columns of
 * that net are then solved in the same way, with one set of knots for each direction. For the
 * sheet, the second coedge is matched to the first in start and direction before a function of two
 * parameters blends between them. Both build their shape under a guard and check it before a model
 * entity is made from it.
 */
#include "platform/vek/ops/gridSurface.h"

#include <algorithm>
#include <cmath>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BSplCLib.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/patchFace.h"

namespace VEK::ops {
namespace {

constexpr int kDegree = 3;
using Line = std::vector<vector>;

double length_of(const Line& line) {
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i) length += (line[i] - line[i - 1]).len();
    return length;
}

// Needs at least one line, and takes all of them to be as long as the first, which sets the number
// of results.
std::vector<Line> transposed(const std::vector<Line>& lines) {
    std::vector<Line> result(lines[0].size());
    for (const Line& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) result[i].push_back(line[i]);
    }
    return result;
}

/// Cubic splines with given end derivatives, over knots from 0 to 1 that follow the mean chords of some
/// lines.
class CubicFamily {
public:
    explicit CubicFamily(const std::vector<Line>& lines)
        : knots_(1, static_cast<int>(lines[0].size())), multiplicities_(1, knots_.Length()) {
        knots_(1) = 0;
        for (int i = 1; i < knots_.Length(); ++i) {
            double chords = 0;
            for (const Line& line : lines) chords += (line[i] - line[i - 1]).len();
            // The chords are summed over the lines, so some may stand still here, as where a side
            // of the grid shrinks to a point. If none moved, two knots would coincide.
            require(chords > resabs);
            knots_(i + 1) = knots_(i) + chords;
        }
        // Chords of 1 and 3 give knots 0, 1 and 4, which become 0, 0.25 and 1. Sums serve as well
        // as means, since this division removes the common factor.
        const double total = knots_.Last();
        for (double& knot : knots_) knot /= total;
        multiplicities_.Init(1);
        // Clamps the splines to their first and last control points. With n knots there are then n
        // + 2 control points, one for each point and each end derivative.
        multiplicities_.ChangeFirst() = multiplicities_.ChangeLast() = kDegree + 1;
    }

    const TColStd_Array1OfReal& knots() const { return knots_; }
    const TColStd_Array1OfInteger& multiplicities() const { return multiplicities_; }

    /// The derivative at an end of the parabola through the three points there.
    vector natural_rate(const Line& line, bool at_start) const {
        const int count = knots_.Length();
        // Point i counts from 0 but knots count from 1, so point i lies at knot i + 1.
        const auto slope = [&](int i) { return (line[i] - line[i - 1]) / (knots_(i + 1) - knots_(i)); };
        if (count == 2) return slope(1);
        const int outer = at_start ? 1 : count - 1, inner = at_start ? 2 : count - 2;
        const double near = knots_(outer + 1) - knots_(outer), far = knots_(inner + 1) - knots_(inner);
        // For points 0, 1 and 4 at knots 0, 0.5 and 1 the slopes are 2 and 6. The rate at the
        // start is 2 + (2 - 6) * 0.5 = 0 and at the end 6 + (6 - 2) * 0.5 = 8, as for the parabola
        // 4t².
        return slope(outer) + (slope(outer) - slope(inner)) * (near / (near + far));
    }

    /// The control points through `line`, with these derivatives at its ends.
    Line poles(Line line, const vector& start_rate, const vector& end_rate) const {
        // Each rate goes next to its end point, because the conditions must be in the order of
        // their sites.
        line.insert(line.begin() + 1, start_rate);
        line.insert(line.end() - 1, end_rate);
        const int count = static_cast<int>(line.size());
        TColStd_Array1OfReal sites(1, count), flat(1, count + kDegree + 1);
        TColStd_Array1OfInteger orders(1, count);
        TColgp_Array1OfPnt values(1, count);
        for (int i = 1; i <= count; ++i) {
            // Four points make six conditions, at knots 1, 1, 2, 3, 4 and 4. The second and the
            // fifth are derivatives, which `orders` marks with 1.
            sites(i) = knots_(std::clamp(i - 1, 1, count - 2));
            orders(i) = i == 2 || i == count - 1;
            values(i) = engine::to_engine(position(line[i - 1]));
        }
        BSplCLib::KnotSequence(knots_, multiplicities_, flat);
        int problem = 0;
        BSplCLib::Interpolate(kDegree, flat, sites, orders, values, problem);
        require(problem == 0, error::kFailed);
        for (int i = 1; i <= count; ++i) line[i - 1] = engine::from_engine(values(i)).as_vector();
        return line;
    }

    /// The derivatives at one end of each line: along the given directions, or else natural ones.
    Line rates(const std::vector<Line>& lines, std::span<const unit_vector> directions, bool at_start) const {
        require(directions.empty() || directions.size() == lines.size());
        Line result;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool given = !directions.empty() && !directions[i].is_zero();
            // The parameter runs from 0 to 1 over the whole line, so its length is the mean speed:
            // a direction on a line of length 5 gives a rate of length 5. A zero direction leaves
            // that one line its natural rate.
            result.push_back(given ? directions[i] * length_of(lines[i]) : natural_rate(lines[i], at_start));
        }
        return result;
    }

private:
    TColStd_Array1OfReal knots_;
    TColStd_Array1OfInteger multiplicities_;
};

Handle(Geom_Surface) surface_through(const PointGrid& grid) {
    std::vector<Line> rows(grid.rows);
    for (std::size_t i = 0; i < grid.points.size(); ++i)
        rows[i / grid.columns].push_back(grid.points[i].as_vector());
    // Taken while the rows still hold points; below they are overwritten with control points, and
    // the rates across the rows need the points themselves.
    const std::vector<Line> columns = transposed(rows);
    const CubicFamily along(rows), across(columns);

    const Line starts = along.rates(rows, grid.row_starts, true),
               ends = along.rates(rows, grid.row_ends, false);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = along.poles(rows[i], starts[i], ends[i]);
    // How the rates at the ends of the rows change from row to row gives the twist at the corners.
    const auto rim = [&](std::span<const unit_vector> directions, bool at_start) {
        // Interpolation is linear, so the rates across a rim go through the same solver as the
        // points of a row. The result has one rate for each column of control points.
        return along.poles(across.rates(columns, directions, at_start), across.natural_rate(starts, at_start),
                           across.natural_rate(ends, at_start));
    };
    const Line leaving = rim(grid.column_starts, true), arriving = rim(grid.column_ends, false);

    // u runs along a row and v from row to row, with two more control points than grid points each
    // way.
    TColgp_Array2OfPnt poles(1, grid.columns + 2, 1, grid.rows + 2);
    const std::vector<Line> net = transposed(rows);
    for (int u = 0; u < grid.columns + 2; ++u) {
        const Line line = across.poles(net[u], leaving[u], arriving[u]);
        for (int v = 0; v < grid.rows + 2; ++v) poles(u + 1, v + 1) = engine::to_engine(position(line[v]));
    }
    return new Geom_BSplineSurface(poles, along.knots(), across.knots(), along.multiplicities(),
                                   across.multiplicities(), kDegree, kDegree);
}

/// A coedge as a function from 0 to 1, where its body's transform puts it.
struct Rail {
    const COEDGE* coedge;
    transf placement = transform_of(coedge);
    bool backwards = false;
    // The fraction of the coedge at which the rail begins; it stays 0 unless both rails are
    // closed.
    double start = 0;

    bool closed() const { return coedge->start() == coedge->end(); }
    position operator()(double at) const {
        // From a start of 0.75, 0.5 further on is 1.25, which wraps to 0.25. A fraction of exactly
        // 1 is not wrapped, so an open rail reaches its own end.
        const double fraction = start + (backwards ? 1 - at : at);
        return point_at(coedge, coedge->param_range().interpolate(fraction > 1 ? fraction - 1 : fraction)) *
               placement;
    }
};

Rail following(const Rail& first, Rail second) {
    if (first.closed() && second.closed()) {
        const EDGE* edge = second.coedge->edge();
        // The nearest point is sought in the space of the second edge, so the start of the first
        // rail is brought there by the inverse placement. The fraction is along the edge, and a
        // reversed coedge counts it from the other end.
        const double fraction =
            (nearest_param(edge, first(0) * second.placement.inverse()) - edge->param_range().low()) /
            edge->param_range().length();
        second.start = second.coedge->reversed() ? 1 - fraction : fraction;
    }
    double ahead = 0, back = 0;
    // The middle is left out because it is the same point both ways. On closed rails the ends
    // coincide too, and the quarters decide. A tie keeps the direction of the coedge.
    for (double at : {0.0, 0.25, 0.75, 1.0}) {
        ahead += distance(first(at), second(at));
        back += distance(first(at), second(1 - at));
    }
    second.backwards = back < ahead;
    return second;
}

}  // namespace

FACE* face_through(const PointGrid& grid) {
    // The product is formed as `std::size_t`, so that large counts do not overflow an int.
    require(grid.columns >= 2 && grid.rows >= 2 &&
            grid.points.size() == std::size_t{1} * grid.columns * grid.rows);
    require(std::ranges::all_of(grid.points, &position::is_finite));
    const TopoDS_Shape face =
        engine::guarded([&] { return BRepBuilderAPI_MakeFace(surface_through(grid), resabs).Shape(); });
    engine::check(face, error::kInvalidResult);
    return engine::make_face(face);
}

BODY* ruled_sheet(const COEDGE* first, const COEDGE* second) {
    require_alive(first);
    require_alive(second);
    require(first->edge() != second->edge() && first->edge()->equation() && second->edge()->equation());
    const Rail from{first}, to = following(from, {second});
    const TopoDS_Shape face = engine::guarded([&] {
        // v is 0 on the first rail and 1 on the second, and both are read at the same u.
        return whole_patch_face(
            {[&](double u, double v) { return engine::to_engine(interpolate(v, from(u), to(u))); }});
    });
    engine::check(face, error::kInvalidResult);
    return engine::make_body(face, {}, {.sheet_sides = Sides::kSingle});
}

}  // namespace VEK::ops
