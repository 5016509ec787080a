/*
 * Tells where points and stretches of curves lie with respect to an entity. A point goes to the
 * test for the entity's kind, in the entity's own space, and the tests build on each other:
 * regions ask faces, and faces ask edges, before the engine is called. A curve is cut where it
 * meets the entity and the middle of each part is put to the same point test. How an edge overlaps
 * another entity is read from the stretches this gives, and from the distance where they only show
 * the outside.
 */
#include "platform/vek/ops/containment.h"

#include <algorithm>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ShapeAnalysis_Surface.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/distance.h"

namespace VEK::ops {

using enum point_containment;

namespace {

// A cheap test by boxes before the exact ones. The box is enlarged so that a point on its border
// is not lost to rounding.
bool is_near(const position& point, const ENTITY* entity) {
    Bnd_Box bounds = engine::bounds_of(entity);
    bounds.Enlarge(resabs);
    return !bounds.IsOut(engine::to_engine(point));
}

bool is_at(const position& point, const VERTEX* vertex) {
    // A missing vertex holds no point, so an edge without ends needs no test by its caller.
    return vertex && is_equal(point, vertex->coords(), std::max(resabs, vertex->tolerance()));
}

point_containment in_edge(const position& point, const EDGE* edge) {
    // Ends go first: they count as boundary, and the test against the curve would call them
    // inside. An edge without a curve holds nothing but its ends.
    if (is_at(point, edge->start()) || is_at(point, edge->end())) return kOnBoundary;
    if (!edge->equation() || !is_near(point, edge)) return kOutside;
    const position foot = point_at(edge, nearest_param(edge, point));
    return is_equal(point, foot, std::max(resabs, edge->tolerance())) ? kInside : kOutside;
}

bool is_on_an_edge(const position& point, const ENTITY* entity) {
    return std::ranges::any_of(edges_of(entity),
                               [&](const EDGE* edge) { return in_edge(point, edge) != kOutside; });
}

/// `t` in the turn that starts at `low`, or just before it.
double in_turn_from(double low, double t, double period) {
    // With a turn of 2 pi from low = 3, t = 1 becomes about 7.28. Beginning a little before `low`
    // keeps a value that rounding put just under it from jumping to the far end.
    return ElCLib::InPeriod(t, low - Precision::PConfusion(), low - Precision::PConfusion() + period);
}

/// For a point of the piece's surface.
bool piece_holds(const TopoDS_Face& piece, const gp_Pnt& point) {
    const Handle(Geom_Surface) geometry = BRep_Tool::Surface(piece);
    gp_Pnt2d uv = ShapeAnalysis_Surface(geometry).ValueOfUV(point, resabs);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(piece, u0, u1, v0, v1);
    // The projection may return a parameter one turn away from the piece's own outline, which the
    // classifier would find outside.
    if (geometry->IsUPeriodic()) uv.SetX(in_turn_from(u0, uv.X(), geometry->UPeriod()));
    if (geometry->IsVPeriodic()) uv.SetY(in_turn_from(v0, uv.Y(), geometry->VPeriod()));
    // Being on the outline counts as held.
    return BRepClass_FaceClassifier(piece, uv, Precision::Confusion()).State() != TopAbs_OUT;
}

point_containment in_face(const position& point, const FACE* face) {
    require(face->equation(), error::kFaceWithoutSurface);
    if (face->loops().empty()) return face->equation()->test_point_tol(point) ? kInside : kOutside;
    if (!is_near(point, face)) return kOutside;
    // Edges come before the surface, because an edge's own tolerance may reach points that the
    // surface test refuses.
    if (is_on_an_edge(point, face)) return kOnBoundary;
    // Must come before the pieces: they are asked in parameters only, where a point far above the
    // face looks the same as its foot.
    if (!face->equation()->test_point_tol(point)) return kOutside;

    const std::vector<TopoDS_Face>& pieces = engine::pieces_of(face);
    const auto holds = [&](const TopoDS_Face& piece) { return piece_holds(piece, engine::to_engine(point)); };
    return engine::guarded([&] { return std::ranges::any_of(pieces, holds); }) ? kInside : kOutside;
}

// Takes only shells that enclose material, since an open one has no inside to be in.
engine::Locator locator_of(const ENTITY* entity) {
    engine::Locator locator;
    for (const SHELL* shell : shells_of(entity))
        if (encloses_material(shell)) locator.add_walls(shell->faces());
    return locator;
}

point_containment in_region(const position& point, const ENTITY* entity) {
    // A face with material on both sides bounds nothing, so a point on it is left to the locator.
    for (const FACE* face : faces_of(entity))
        if (face->sides() != Sides::kDoubleInside && in_face(point, face) != kOutside) return kOnBoundary;
    for (const WIRE* wire : wires_of(entity))
        if (is_on_an_edge(point, wire)) return kOnBoundary;

    engine::Locator locator = locator_of(entity);
    return engine::guarded([&] { return locator.is_inside(engine::to_engine(point)); }) ? kInside : kOutside;
}

/// The points at which `path` meets `obstacle` or leaves it.
std::vector<position> contacts_of(const curve& path, const interval& range, const TopoDS_Shape& obstacle) {
    const engine::EngineCurveSpan span = engine::to_engine(path, range);
    // The points come from splitting the path by the obstacle, so the path's own ends are among
    // them; `stretches_of` copes with these.
    const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(span.geometry, span.first, span.last);
    const engine::Split split(std::array{edge}, std::array{obstacle}, error::kFailed,
                              {.fuzz = resabs, .history = false});

    std::vector<position> points;
    for (const TopoDS_Vertex& vertex : engine::vertices_in(split.shape()))
        points.push_back(engine::from_engine(BRep_Tool::Pnt(vertex)));
    return points;
}

/// Which containments the stretches of an edge have.
class Coverage {
public:
    Coverage(const EDGE* edge, const ENTITY* other) {
        require(edge->equation(), error::kEdgeWithoutCurve);
        // A copy, since it is limited and moved: out of the edge's space by its transform and into
        // the space of `other`, in which containments are asked.
        const std::unique_ptr<curve> path = edge->equation()->make_copy();
        path->limit(edge->curve_range());
        *path *= transform_of(edge) * transform_of(other).inverse();
        stretches_ = stretches_of(*path, path->param_range(), other);
    }

    bool some(point_containment containment) const {
        return std::ranges::count(stretches_, containment, &Stretch::containment) > 0;
    }
    // Neighbours that are alike have been merged, so a uniform edge has exactly one stretch. An
    // edge too short for any stretch fails both tests.
    bool all(point_containment containment) const { return stretches_.size() == 1 && some(containment); }

private:
    std::vector<Stretch> stretches_;
};

}  // namespace

point_containment containment_of(const position& point, const ENTITY* entity) {
    switch (entity->kind()) {
        case EntityKind::kVertex:
            return is_at(point, static_cast<const VERTEX*>(entity)) ? kInside : kOutside;
        case EntityKind::kEdge:
            return in_edge(point, static_cast<const EDGE*>(entity));
        case EntityKind::kCoedge:
        case EntityKind::kLoop:
        case EntityKind::kWire:
            return is_on_an_edge(point, entity) ? kOnBoundary : kOutside;
        case EntityKind::kFace:
            return in_face(point, static_cast<const FACE*>(entity));
        case EntityKind::kShell:
        case EntityKind::kLump:
        case EntityKind::kBody:
            return in_region(point, entity);
        default:
            fail(error::kWrongEntityType);
    }
}

shell_type type_of(const SHELL* shell) {
    // Goes first, as the locator would get no walls from an open shell.
    if (!encloses_material(shell)) return shell_type::kOpen;
    engine::Locator locator = locator_of(shell);
    // A shell whose inner side reaches to infinity surrounds a hollow.
    return engine::guarded([&] { return locator.is_unbounded(); }) ? shell_type::kVoid : shell_type::kOuter;
}

// The point is in the entity's own space, as for `containment_of`.
position inner_point_of(const ENTITY* entity) {
    if (const auto* vertex = entity_cast<VERTEX>(entity)) return vertex->coords();
    if (const auto* edge = entity_cast<EDGE>(entity)) return point_at(edge, edge->param_range().mid());
    const auto* face = entity_cast<FACE>(entity);
    require(face, error::kWrongEntityType);
    // A piece may yield no inner point, so the next is tried; failure comes only when none does.
    for (const TopoDS_Face& piece : engine::pieces_of(face))
        if (const auto inner = engine::guarded([&] { return engine::inner_point(piece); }))
            return engine::from_engine(inner->point);
    fail(error::kFailed);
}

std::vector<Stretch> stretches_of(const curve& path, const interval& range, const ENTITY* entity) {
    const TopoDS_Shape obstacle = engine::shape_of(entity);
    // The end of the range is a cut too, or what follows the last contact would be lost.
    std::vector<double> cuts{range.high()};
    // Clamped because a contact at an end may come out just beyond the range.
    for (const position& contact : engine::guarded([&] { return contacts_of(path, range, obstacle); }))
        cuts.push_back(range.clamp(path.param(contact, range.mid())));
    std::ranges::sort(cuts);

    std::vector<Stretch> stretches;
    double from = range.low();
    for (const double to : cuts) {
        // A part this short is skipped without moving `from`, so it joins the next one. On a line
        // from 0 to 10 with contacts at 0 and 4, the cut at 0 gives nothing, and the parts are 0
        // to 4 and 4 to 10.
        if (path.length(from, to) <= 2 * resabs) continue;
        const interval part(std::exchange(from, to), to);
        // Containment can change only at a contact, so one point in the middle speaks for the
        // part.
        const point_containment containment = containment_of(path.evaluate(part.mid()), entity);
        if (!stretches.empty() && stretches.back().containment == containment)
            stretches.back().range |= part;
        else
            stretches.push_back({part, containment});
    }
    // A last part too short to stand alone goes to the stretch before it, so the range is covered
    // to its end. A path that is too short altogether gives no stretches.
    if (!stretches.empty()) stretches.back().range |= range.high();
    return stretches;
}

edge_overlap_type overlap_of(const EDGE* edge, const ENTITY* other) {
    using enum edge_overlap_type;
    const Coverage coverage(edge, other);
    // A touch at a single point leaves no stretch, so an edge that seems wholly outside is told
    // from one that is apart by its distance.
    const auto unless_apart = [&](edge_overlap_type contact) {
        return coverage.all(kOutside) && !nearest_points(edge, other).touch() ? kApart : contact;
    };

    if (const auto* other_edge = entity_cast<EDGE>(other)) {
        if (coverage.all(kOutside)) return unless_apart(kTouchesEdge);
        // Asked the other way round, to tell containing from partly covering. For an edge from 0
        // to 10 and another from 2 to 5 on the same line, the first has stretches outside and the
        // second has none: `kContainsEdge`. Swapped, it is `kWithinEdge`.
        const bool covers_other = !Coverage(other_edge, edge).some(kOutside);
        if (coverage.some(kOutside)) return covers_other ? kContainsEdge : kPartlyOnEdge;
        return covers_other ? kCoincidesWithEdge : kWithinEdge;
    }
    if (other->kind() == EntityKind::kFace) {
        if (coverage.all(kOutside)) return unless_apart(kTouchesFace);
        if (coverage.some(kOutside)) return kPartlyOnFace;
        return coverage.some(kOnBoundary) ? kAlongFaceBoundary : kInsideFace;
    }
    // For other kinds a mixture of containments is a meeting; the distance is asked only when all
    // is outside.
    if (coverage.all(kOnBoundary)) return kOnBody;
    return coverage.all(kInside) ? kInsideBody : unless_apart(kMeetsBody);
}

}  // namespace VEK::ops
