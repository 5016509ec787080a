/*
 * Builds new vertices, edges and wire bodies where edges, faces, surfaces and parameter lines
 * meet. Edge-face contacts are worked out in the face's own space, before its pending transform,
 * and moved out at the end; parameter lines stay in that space. Both rely on `parts_in`, which
 * cuts a curve at the face's boundary and keeps the stretches inside. The two face-face operations
 * use transformed geometry instead: one slices a pair of temporary sheet bodies and deletes them,
 * the other intersects the surfaces without their limits.
 */
#include "platform/vek/ops/intersect/sections.h"

#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/curves/derivedCurves.h"
#include "platform/vek/ops/faceRange.h"
#include "platform/vek/ops/intersect/curveCurve.h"
#include "platform/vek/ops/intersect/surfaceSurface.h"
#include "platform/vek/ops/measure/extremes.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/slice.h"
#include "platform/vek/ops/unhook.h"

namespace VEK::ops {
namespace {

const surface& surface_of(const FACE* face) {
    require_alive(face);
    require(face->equation(), error::kFaceWithoutSurface);
    return *face->equation();
}

// Limits are dropped after the transform, so callers get the whole surface and must bound it
// themselves.
std::unique_ptr<surface> placed_surface_of(const FACE* face) {
    std::unique_ptr<surface> placed = transformed(surface_of(face), transform_of(face));
    require(placed != nullptr, error::kUnsupported);
    placed->unlimit();
    return placed;
}

/// The longest parts of `range` over which `path`, which lies on the face's surface, is in the face.
std::vector<interval> parts_in(const FACE* face, const curve& path, const interval& range) {
    // With both ends of the range among the cuts, a path that never meets the boundary still gives
    // one step to test.
    std::vector<double> cuts{range.low(), range.high()};
    for (const EDGE* edge : edges_of(face)) {
        if (!edge->equation()) continue;
        const CurvePart boundary{*edge->equation(), edge->curve_range()};
        for (const CurveContact& contact :
             intersect_curves({path, range}, boundary, std::max(resabs, edge->tolerance()))) {
            cuts.push_back(contact.first);
        }
    }
    std::ranges::sort(cuts);
    std::vector<interval> parts;
    bool continues = false;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const interval step(cuts[i - 1], cuts[i]);
        // Edges that meet at a vertex cut the path twice in one place. Such a tiny step is skipped
        // without touching `continues`, so it splits nothing: cuts 0, 3, 3, 10 inside the face
        // give [0, 3], which then grows to [0, 10].
        if (path.length(step.low(), step.high()) < 2 * resabs) continue;
        // No boundary contact lies between neighbouring cuts, so the midpoint speaks for the whole
        // step. A step along the boundary counts as inside.
        const bool inside = containment_of(path.evaluate(step.mid()), face) != point_containment::kOutside;
        if (inside && continues) parts.back() |= step;
        if (inside && !continues) parts.push_back(step);
        continues = inside;
    }
    const double period = path.param_period();
    // On a closed path a part may run across the seam. With period 6.28, the parts [0, 1] and [5,
    // 6.28] become [5, 7.28], so a part can end beyond `range`.
    if (parts.size() > 1 && period > 0 &&
        path.length(parts.back().high(), parts.front().low() + period) < 2 * resabs) {
        parts.back() |= parts.front().high() + period;
        parts.erase(parts.begin());
    }
    return parts;
}

/// A body of a copy of the face, where it lies; of an endless face, the part round `region`.
BODY* sheet_of(const FACE* face, const box& region) {
    if (!is_endless(face)) return unhook_face(copy(face, {.attributes = false}));
    const std::unique_ptr<surface> support = placed_surface_of(face);
    // The margin grows with the region and is at least 1, so the patch reaches past the region
    // even if that is a single point.
    const std::optional<par_box> near =
        support->param_range_in_box(region.widened(region.diagonal().len() + 1));
    return near ? unhook_face(face_on(*support, near)) : create<BODY>();
}

}  // namespace

// Gathers stretches first and single points second, both as intervals on the path; a point is an
// interval of no length.
std::vector<ENTITY*> intersect_edge_face(const EDGE* edge, const FACE* face) {
    require_alive(edge);
    const surface& support = surface_of(face);
    const std::unique_ptr<curve> path = curve_of_edge(edge, true);
    // Bringing the edge into the face's space lets the surface and the boundary curves be used as
    // they are stored.
    const transf placement = transform_of(face);
    *path *= transform_of(edge) * placement.inverse();
    const interval range = path->param_range();
    const double tolerance = std::max(resabs, edge->tolerance());

    std::vector<interval> found;
    std::vector<position> points;
    // A path within the surface has stretches in common with it rather than isolated crossings, so
    // the two cases need different searches.
    if (lies_on(*path, range, support, tolerance)) {
        found = parts_in(face, *path, range);
    } else {
        points = intersect_curve_surface(*path, support);
    }
    // The ends of the edge, and its contacts with the boundary, may only touch.
    points.insert(points.end(), {path->evaluate(range.low()), path->evaluate(range.high())});
    for (const EDGE* boundary : edges_of(face)) {
        if (!boundary->equation()) continue;
        for (const CurveContact& contact :
             intersect_curves({*path, range}, {*boundary->equation(), boundary->curve_range()}, tolerance)) {
            points.push_back(contact.point);
        }
    }
    // A scratch copy takes the limits of each interval in turn, so `path` keeps its own range
    // while points are tested.
    const std::unique_ptr<curve> part = path->make_copy();
    for (const position& point : points) {
        // Tells whether a point is already covered. If the edge lies in the face from 2 to 8, its
        // contacts at 2 and 8 belong to that stretch and add no vertices; a crossing found twice
        // is kept once.
        const auto holds_it = [&](const interval& known) {
            part->unlimit();
            part->limit(known);
            return part->test_point_tol(point, known.length() > 0 ? 2 * tolerance : resfit / 10);
        };
        // Crossings were sought on the whole surface, so those beyond the face's boundary are
        // dropped here.
        if (containment_of(point, face) != point_containment::kOutside &&
            std::ranges::none_of(found, holds_it)) {
            found.emplace_back(path->param(point), path->param(point));
        }
    }

    // Points were appended after the stretches, so sorting is what gives the promised order along
    // the edge.
    std::ranges::sort(found, {}, &interval::low);
    *path *= placement;
    // The intervals were found before the path was moved back, so this relies on the transform
    // keeping the path's parameters.
    path->unlimit();
    std::vector<ENTITY*> entities;
    for (const interval& place : found) {
        entities.push_back(place.length() > 0 ? static_cast<ENTITY*>(edge_on(*path, place))
                                              : free_vertex(path->evaluate(place.low())));
    }
    return entities;
}

BODY* intersect_faces(const FACE* first, const FACE* second) {
    // The box of a bounded face decides how much of an endless one is used, so at least one must
    // be bounded.
    require(!is_endless(first) || !is_endless(second), error::kUnsupported);
    const box region = Extremes(is_endless(first) ? second : first).bound();
    BODY* tool = sheet_of(first, region);
    BODY* blank = sheet_of(second, region);
    BODY* section = slice(tool, blank);
    // Both sheets are temporary bodies made above, and the section must be built before they go.
    kill_tree(tool);
    kill_tree(blank);
    return section;
}

std::vector<EDGE*> intersect_face_surfaces(const FACE* first, const FACE* second) {
    const std::unique_ptr<surface> a = placed_surface_of(first);
    const std::unique_ptr<surface> b = placed_surface_of(second);
    box region;
    for (const FACE* face : {first, second}) {
        // An endless face has no bounding box, so one point of its surface, widened by 1, stands
        // for its place.
        region |= is_endless(face) ? box(face->equation()->evaluate({}) * transform_of(face)).widened(1)
                                   : Extremes(face).bound();
    }
    std::vector<EDGE*> edges;
    for (const std::unique_ptr<curve>& path : intersect_surfaces(*a, *b, region).curves) {
        const double reach = region.diagonal().len();
        const interval range = path->param_range();
        // Bounded curves are used whole. An endless one is cut about the middle of the region:
        // with a diagonal of 20 and the middle at parameter 5, it runs from -15 to 25.
        edges.push_back(edge_on(
            *path, range.bounded() ? range : range & (interval(-reach, reach) + path->param(region.mid()))));
    }
    return edges;
}

std::vector<EDGE*> iso_lines(const FACE* face, par_axis running, double fixed) {
    const surface& support = surface_of(face);
    require(std::isfinite(fixed));
    // `fixed` is a value of the parameter that does not run along the line.
    const par_axis other = running == par_axis::u ? par_axis::v : par_axis::u;
    // A periodic parameter takes any value; otherwise a value outside the surface's range gives no
    // edges.
    if (support.param_period(other) == 0 && !support.param_range(other).contains(fixed, resnor)) return {};
    const std::unique_ptr<curve> path =
        running == par_axis::u ? support.u_param_line(fixed) : support.v_param_line(fixed);
    if (!path) return {};

    const par_box extent = param_range_of(face);
    const interval used = running == par_axis::u ? extent.u_range() : extent.v_range();
    // An endless line is cut to the face's extent plus its own length on either side, so [0, 10]
    // becomes [-10, 20] and boundary contacts fall well within it.
    const interval range = path->param_range().bounded() ? path->param_range()
                                                         : path->param_range() & used.widened(used.length());
    // `parts_in` takes midpoints between cuts, which needs finite ends.
    require(range.bounded());
    std::vector<EDGE*> edges;
    for (const interval& part : parts_in(face, *path, range)) edges.push_back(edge_on(*path, part));
    return edges;
}

}  // namespace VEK::ops
