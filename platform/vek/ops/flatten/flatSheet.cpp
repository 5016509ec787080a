/*
 * Builds a sheet body in the xy plane from a flat pattern of triangles, and tests whether the
 * pattern's outline crosses itself. `Tracer` first puts a vertex at each corner of the borders,
 * then walks the borders from those vertices, fits one curve to the sides between two corners, and
 * closes the edges into wires and faces. An edge between two regions is made once, and the second
 * region uses it reversed. The tracer is kept until the body is made, for its vertices are then
 * matched by position with the body's to pair them with the originals.
 */
#include "platform/vek/ops/flatten/flatSheet.h"

#include <algorithm>
#include <map>
#include <numbers>

#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/planarCover.h"

namespace VEK::ops::flatten {
namespace {

/// How far its points may lie from the line or the circle that a curve is taken for.
constexpr double kShapeTolerance = 10 * resabs;
/// A cut through a face that turns by more than this angle has a corner.
constexpr double kCorner = std::numbers::pi / 6;

gp_Pnt point_of(Flat flat) { return {flat.real(), flat.imag(), 0}; }

// Tries a line, then a circle, then a spline through the points, and returns the curve with the
// parameters where it begins and ends. In a run that goes round a whole loop the last point
// repeats the first, so there is no chord to try as a line.
FittedCurve curve_through(const std::vector<gp_Pnt>& points) {
    const auto holds = [&](const auto& shape) {
        return std::ranges::all_of(
            points, [&](const gp_Pnt& point) { return shape.Distance(point) < kShapeTolerance; });
    };
    const gp_Vec chord(points.front(), points.back());
    const bool closed = chord.Magnitude() < resabs;
    if (!closed && holds(gp_Lin(points.front(), chord)))
        return {new Geom_Line(points.front(), chord), 0, chord.Magnitude()};

    // The last point of a closed run would not help to fix a circle. With 13 points a closed run
    // gives points 0, 4 and 8, an open one points 0, 6 and 12.
    const GC_MakeArcOfCircle arc(points.front(), points[points.size() / (closed ? 3 : 2)],
                                 closed ? points[2 * points.size() / 3] : points.back());
    if (arc.IsDone() && holds(Handle(Geom_Circle)::DownCast(arc.Value()->BasisCurve())->Circ())) {
        const double first = arc.Value()->FirstParameter();
        // The arc of a closed run stops at its third point, so the range is made a full turn from
        // the start instead.
        return {arc.Value()->BasisCurve(), first,
                closed ? first + 2 * std::numbers::pi : arc.Value()->LastParameter()};
    }
    const Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
    std::ranges::copy(points, &through->ChangeFirst());
    GeomAPI_Interpolate spline(through, /*PeriodicFlag=*/false, resnor);
    spline.Perform();
    const Handle(Geom_Curve) curve = spline.Curve().get();
    return {curve, curve->FirstParameter(), curve->LastParameter()};
}

/// Turns the borders between regions of a pattern into engine faces.
class Tracer {
public:
    Tracer(const Pattern& pattern, bool single_face) : pattern_(pattern), single_face_(single_face) {
        for (int side = 0; side < std::ssize(pattern.sides); ++side) {
            if (is_border(side) && has_corner_after(side))
                vertices_[pattern.end(side)] = vertex_at(point(pattern.end(side)));
        }
    }

    engine::Result faces(std::span<FACE* const> originals) {
        std::map<const FACE*, std::vector<TopoDS_Wire>> wires;
        std::vector<bool> traced(pattern_.sides.size());
        for (int side = 0; side < std::ssize(pattern_.sides); ++side) {
            if (is_border(side) && !traced[side] && vertices_.contains(pattern_.start(side)))
                wires[region(side)].push_back(loop_from(side, traced));
        }
        TopoDS_Face face;
        for (const FACE* original : originals) {
            if (face.IsNull() || !single_face_) {
                // With a single face the first original makes it, and the others are only recorded
                // as sources of the same face.
                face = planar_face(wires[single_face_ ? nullptr : original], gp_Pln());
                engine::add_to(result_.shape, face);
            }
            result_.provenance.add_generated(engine::pieces_of(original).front(), face);
        }
        return result_;
    }

    const std::map<int, TopoDS_Vertex>& vertices() const { return vertices_; }

private:
    gp_Pnt point(int vertex) const { return point_of(pattern_.vertices[vertex].flat); }
    const FACE* region(int side) const { return single_face_ ? nullptr : pattern_.faces[side / 3]; }
    bool is_border(int side) const {
        const int twin = pattern_.sides[side].twin;
        return twin == Pattern::kNone || region(twin) != region(side);
    }
    // Turns about the end of `side`: the side after a twin starts at the same vertex, so inner
    // sides are crossed one by one until a border of the same region leaves that vertex.
    int next_border(int side) const {
        side = Pattern::next(side);
        while (!is_border(side)) side = Pattern::next(pattern_.sides[side].twin);
        return side;
    }

    // An original vertex, a change of edge, or a step between an open and a shared border ends a
    // curve. A cut without an edge also breaks at its tip, where the path returns to the point in
    // space it came from, and where it turns sharply: 45 degrees breaks it, 20 do not.
    bool has_corner_after(int side) const {
        const int next = next_border(side);
        const Pattern::Side &before = pattern_.sides[side], &after = pattern_.sides[next];
        const Pattern::Vertex &from = pattern_.vertices[pattern_.start(side)],
                              &at = pattern_.vertices[pattern_.end(side)],
                              &to = pattern_.vertices[pattern_.end(next)];
        if (at.original || before.edge != after.edge ||
            (before.twin == Pattern::kNone) != (after.twin == Pattern::kNone))
            return true;
        return !before.edge && (from.folded == to.folded ||
                                std::abs(std::arg((to.flat - at.flat) / (at.flat - from.flat))) > kCorner);
    }

    TopoDS_Wire loop_from(int side, std::vector<bool>& traced) {
        EdgeChain loop;
        while (!traced[side]) {
            std::vector<int> run;
            // The first side is taken before the test, because it starts at a vertex itself.
            do {
                traced[side] = true;
                run.push_back(std::exchange(side, next_border(side)));
            } while (!vertices_.contains(pattern_.start(side)));
            loop.links.emplace_back(edge_of(run));
        }
        return loop.wire();
    }

    TopoDS_Edge edge_of(const std::vector<int>& run) {
        // The neighbour runs along a shared border the other way, so the twin of this run's last
        // side is the first side of the run that made the edge. If sides 4, 7 have twins 10, 12,
        // the neighbour's run is 12, 10, and the twin of 10 finds the edge kept under 4.
        if (const auto made = edges_.find(pattern_.sides[run.back()].twin); made != edges_.end())
            return TopoDS::Edge(made->second.Reversed());
        std::vector<gp_Pnt> points{point(pattern_.start(run.front()))};
        for (const int side : run) points.push_back(point(pattern_.end(side)));
        const TopoDS_Edge edge = edge_along(curve_through(points), vertices_.at(pattern_.start(run.front())),
                                            vertices_.at(pattern_.end(run.back())));
        if (const EDGE* original = pattern_.sides[run.front()].edge)
            result_.provenance.add_generated(engine::pieces_of(original).front(), edge);
        result_.provenance.show(edge);
        result_.provenance.show(vertices_.at(pattern_.start(run.front())));
        return edges_[run.front()] = edge;
    }

    const Pattern& pattern_;
    bool single_face_;
    /// By the pattern's vertex, and by the first side.
    std::map<int, TopoDS_Vertex> vertices_;
    std::map<int, TopoDS_Edge> edges_;
    engine::Result result_{engine::empty_compound()};
};

}  // namespace

bool overlaps(const Pattern& pattern) {
    std::vector<std::pair<Flat, Flat>> outline;
    for (int side = 0; side < std::ssize(pattern.sides); ++side) {
        if (pattern.sides[side].twin == Pattern::kNone)
            outline.emplace_back(pattern.vertices[pattern.start(side)].flat,
                                 pattern.vertices[pattern.end(side)].flat);
    }
    // Whether the ends of `side` lie on opposite sides of the endless line through `line`, each
    // further off than `resabs`. Sides that only touch or share a vertex therefore do not count as
    // crossing.
    const auto straddles = [](const auto& side, const auto& line) {
        const Flat along = line.second - line.first;
        const auto height = [&](Flat point) {
            return ((point - line.first) / along).imag() * std::abs(along);
        };
        // The braces make `minmax` return values; with two plain arguments it would return
        // references to temporaries.
        const auto [low, high] = std::minmax({height(side.first), height(side.second)});
        return low < -resabs && high > resabs;
    };
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // Two sides cross only if each straddles the other's line; one test alone also holds where
        // they are far apart.
        for (std::size_t j = 0; j < i; ++j)
            if (straddles(outline[i], outline[j]) && straddles(outline[j], outline[i])) return true;
    }
    return false;
}

FlatSheet flat_sheet(const Pattern& pattern, bool single_face, bool unchecked) {
    std::vector<FACE*> originals = pattern.faces;
    // `unique` drops only neighbouring repeats, which is enough because the triangles of a face
    // are listed together.
    originals.erase(std::unique(originals.begin(), originals.end()), originals.end());
    std::ranges::for_each(originals, require_alive);
    Tracer tracer = engine::guarded([&] { return Tracer(pattern, single_face); });
    const engine::Result result = engine::guarded([&] { return tracer.faces(originals); });
    if (!unchecked) engine::check(result.shape, error::kFlatSheetOverlaps);

    FlatSheet sheet{engine::make_body(
        result.shape, result.provenance,
        {.references = {originals.begin(), originals.end()}, .sheet_sides = Sides::kDoubleOutside})};
    const std::vector<VERTEX*> made = vertices_of(sheet.body);
    // Only corners on a border are here, so an original vertex inside a region gets no pair, while
    // one that a cut has split gets a pair for each of its places.
    for (const auto& [index, shape] : tracer.vertices()) {
        const Pattern::Vertex& vertex = pattern.vertices[index];
        if (!vertex.original) continue;
        const position point(vertex.flat.real(), vertex.flat.imag(), 0);
        sheet.vertices.emplace_back(vertex.original,
                                    *std::ranges::min_element(made, {}, [&](const VERTEX* each) {
                                        return distance(each->coords(), point);
                                    }));
    }
    return sheet;
}

}  // namespace VEK::ops::flatten
