/*
 * Builds the solid of a fillet weld between two sets of faces. Corners are found where faces of
 * the two sides meet and are chained into runs; each corner gets a plane section at its start, and
 * terminations, maximum length and the intermittent pattern cut each run into windows. A window is
 * swept corner by corner, each sweep starting from the end face of the one before, so that
 * neighbours share it. If that fails for one window, or the whole is not sound, all windows are
 * rebuilt from separate pieces and fused. Positions are arc lengths, counted from the start of a
 * run or, within a corner, from the start of that corner.
 */
#include "platform/vek/ops/weld/filletWeld.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Torus.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/intersect/sections.h"
#include "platform/vek/ops/weld/weldErrors.h"

namespace VEK::ops {
namespace {

using namespace weld_error;

/// Ends of corner edges this close are one point: sections of touching bodies end no nearer than that.
constexpr double kJoin = 1e-5;
/// Directions whose sine is below this are parallel.
constexpr double kAngular = 1e-9;
/// A point on a surface's axis lies within this of it.
constexpr double kOnAxis = 1e-7;

/// A straight or circular piece of the corner, as it is travelled.
struct Corner {
    bool circular = false;
    gp_Pnt start;
    gp_Pnt end;
    gp_Dir direction;  ///< Of a line.
    gp_Ax1 axis;       ///< Of a circle, which is travelled anticlockwise about it.
    double radius = 0;
    // Arc length for a circle as for a line, so that lengths of both kinds add up along a run.
    double length = 0;
    /// The graph's edge that it lies on, where it is an edge of the components; for counting.
    const void* edge = nullptr;
    // Indices into the placed faces of the first and the second side. The section depends on both
    // faces, so corners with different indices are not merged even on one line.
    std::size_t faces[2] = {0, 0};

    // A full circle within the joining tolerance: at radius 10 the circumference is about
    // 62.83185, and a length above about 62.83184 counts as closed.
    bool closed() const { return circular && length > 2 * std::numbers::pi * radius - kJoin; }

    // The rigid motion that carries the section from the corner's start to the distance `along`.
    // On a circle the distance becomes an angle: at radius 10, a distance of 15.708 turns by
    // 1.5708, a quarter turn. One motion fits the whole section because the corner is a line or a
    // circle.
    gp_Trsf motion(double along) const {
        gp_Trsf map;
        if (circular) {
            map.SetRotation(axis, along / radius);
        } else {
            map.SetTranslation(gp_Vec(direction) * along);
        }
        return map;
    }
    gp_Pnt point(double along) const { return start.Transformed(motion(along)); }
    gp_Dir tangent(double along) const {
        if (!circular) return direction;
        const gp_Pnt at = point(along);
        // The vector from the axis to the point, less its part along the axis. Crossing the axis
        // with it gives the anticlockwise direction: for the z axis and a point at x = 10, the
        // tangent is y.
        const gp_Vec out =
            gp_Vec(axis.Location(), at) -
            gp_Vec(axis.Direction()) * gp_Vec(axis.Location(), at).Dot(gp_Vec(axis.Direction()));
        return gp_Dir(gp_Vec(axis.Direction()).Crossed(out));
    }
    // Turning the axis along with the ends keeps the rule that a circle is travelled anticlockwise
    // about it. The length stays as it is.
    void reverse() {
        std::swap(start, end);
        direction.Reverse();
        axis.Reverse();
    }
};

/// The curve that a face's surface leaves in the plane of a section of the weld: a line through the corner,
/// or a circle.
struct Section {
    bool circular = false;
    gp_Dir along;  ///< Of a line.
    gp_Pnt centre;
    double radius = 0;
    gp_Dir normal;  ///< The face's, at the corner.

    /// The direction of the section at `corner`, either way.
    gp_Dir tangent(const gp_Pnt& corner, const gp_Dir& across) const {
        if (!circular) return along;
        // Perpendicular to the radius and within the section's plane. Its sense is arbitrary, and
        // `profile_of` chooses between it and its opposite.
        return gp_Dir(gp_Vec(across).Crossed(gp_Vec(centre, corner)));
    }
};

/// One face of a side, where it lies.
struct PlacedFace {
    const FACE* face = nullptr;
    std::vector<TopoDS_Face> pieces;
};

std::vector<PlacedFace> placed(const std::vector<FACE*>& faces) {
    std::vector<PlacedFace> sides;
    for (const FACE* face : faces) {
        // A face named twice on a side is taken once. The indices in `Corner::faces` therefore
        // refer to this list, not to the caller's.
        if (std::ranges::any_of(sides, [&](const PlacedFace& known) { return known.face == face; })) continue;
        require_alive(face);
        sides.push_back({face, engine::faces_in(engine::placed_shape_of(face))});
        require(!sides.back().pieces.empty(), error::kFaceWithoutSurface);
    }
    return sides;
}

Corner corner_of(const TopoDS_Edge& edge) {
    const BRepAdaptor_Curve path(edge);
    const double first = path.FirstParameter();
    const double last = path.LastParameter();
    const bool reversed = engine::is_reversed(edge);
    Corner corner;
    corner.start = path.Value(reversed ? last : first);
    corner.end = path.Value(reversed ? first : last);
    if (path.GetType() == GeomAbs_Line) {
        corner.direction = path.Line().Direction();
        // The parameter of a line is a length already; that of a circle is an angle, and is
        // multiplied by the radius. Half a circle of radius 5 gives 5 times 3.1416, or 15.708.
        corner.length = last - first;
    } else if (path.GetType() == GeomAbs_Circle) {
        corner.circular = true;
        corner.axis = path.Circle().Axis();
        corner.radius = path.Circle().Radius();
        corner.length = corner.radius * (last - first);
    } else {
        // Along any other curve no single rigid motion would carry the section, so the corner is
        // refused.
        fail(kCornerNotWeldable);
    }
    // The ends were swapped above, so the direction and the axis must turn too; otherwise `motion`
    // would lead away from `end`.
    if (reversed) {
        corner.direction.Reverse();
        corner.axis.Reverse();
    }
    return corner;
}

bool on_face(const PlacedFace& face, const gp_Pnt& point) {
    return std::ranges::any_of(face.pieces, [&](const TopoDS_Face& piece) {
        // The boundary counts as on the face. The tolerance is ten times the engine's confusion,
        // 1e-6, so that a toe that lands just at an edge is accepted.
        BRepClass_FaceClassifier classifier(piece, point, 10 * Precision::Confusion());
        return classifier.State() == TopAbs_IN || classifier.State() == TopAbs_ON;
    });
}

/// Whether an edge of one body lies in a face of another, as where a web stands on a plate: then it is the
/// corner, and no section need be made.
bool lies_in(const TopoDS_Edge& edge, const PlacedFace& face) {
    if (BRep_Tool::Degenerated(edge)) return false;
    const BRepAdaptor_Curve path(edge);
    const Handle(Geom_Surface) support = BRep_Tool::Surface(face.pieces.front());
    // Five points stand for the whole edge. The ends alone would not do, as a curved edge can
    // touch a plane at both ends and leave it between them.
    for (const double fraction : {0.0, 0.2371, 0.5, 0.7629, 1.0}) {
        const gp_Pnt point =
            path.Value(path.FirstParameter() + fraction * (path.LastParameter() - path.FirstParameter()));
        GeomAPI_ProjectPointOnSurf projection(point, support);
        // The projection measures the distance to the untrimmed surface, so a point beside the
        // face can pass it. The classifier then tells whether the point is within the face's
        // bounds.
        if (projection.NbPoints() == 0 || projection.LowerDistance() > resabs || !on_face(face, point))
            return false;
    }
    return true;
}

bool same_corner(const Corner& a, const Corner& b) {
    // Matching ends do not settle it: the two halves of a circle share both ends. At radius 10
    // their middles are 20 apart, and that tells them from each other. The ends may match
    // crosswise, since the same corner can be found travelled the other way.
    const gp_Pnt middle = a.point(a.length / 2);
    const gp_Pnt other = b.point(b.length / 2);
    const bool ends = (a.start.Distance(b.start) < kJoin && a.end.Distance(b.end) < kJoin) ||
                      (a.start.Distance(b.end) < kJoin && a.end.Distance(b.start) < kJoin);
    return ends && middle.Distance(other) < kJoin;
}

/// The corners between two faces: the edges that they share, or else where they meet.
void add_corners(const PlacedFace& first, const PlacedFace& second, std::size_t i, std::size_t j,
                 std::vector<Corner>& corners) {
    // Three sources are tried in turn, each where the ones before gave nothing: edges shared
    // within one body, edges of one face that lie in the other, and the computed intersection. The
    // last two need faces of different bodies. Each piece is stored with the graph's edge that it
    // came from, which is null for an intersection.
    std::vector<std::pair<TopoDS_Edge, const void*>> edges;
    if (body_of(first.face) != nullptr && body_of(first.face) == body_of(second.face)) {
        for (const EDGE* edge : edges_of(first.face)) {
            const std::vector<FACE*> round = faces_of(edge);
            if (std::ranges::find(round, second.face) == round.end()) continue;
            for (const TopoDS_Edge& piece : engine::edges_in(engine::placed_shape_of(edge)))
                edges.emplace_back(piece, edge);
        }
    }
    if (edges.empty() && body_of(first.face) != body_of(second.face)) {
        for (const auto& [lying, on] : {std::pair{&first, &second}, {&second, &first}}) {
            for (const EDGE* edge : edges_of(lying->face)) {
                for (const TopoDS_Edge& piece : engine::edges_in(engine::placed_shape_of(edge))) {
                    if (engine::guarded([&] { return lies_in(piece, *on); })) edges.emplace_back(piece, edge);
                }
            }
            // An edge of the first face that lies in the second settles the matter. The opposite
            // direction is tried only when none was found.
            if (!edges.empty()) break;
        }
    }
    if (edges.empty() && body_of(first.face) != body_of(second.face)) {
        BODY* section = intersect_faces(first.face, second.face);
        if (section) {
            for (const TopoDS_Edge& piece : engine::edges_in(engine::shape_of(section))) {
                if (!BRep_Tool::Degenerated(piece)) edges.emplace_back(piece, nullptr);
            }
            // The section body serves just to compute the edges. The pieces gathered above hold
            // their own handles to the engine's shapes, so they outlast it.
            kill_tree(section);
        }
    }
    for (const auto& [edge, owner] : edges) {
        Corner corner = engine::guarded([&] { return corner_of(edge); });
        // A shorter piece would have both ends at one node in `runs_of` and pass for a loop.
        if (corner.length < kJoin) continue;
        corner.edge = owner;
        corner.faces[0] = i;
        corner.faces[1] = j;
        // Different pairs of faces can meet along the same edge, as where a corner runs along the
        // border of two neighbouring faces. The first pair found keeps it; a second copy would
        // make its ends look like branches.
        if (std::ranges::none_of(corners, [&](const Corner& known) { return same_corner(known, corner); }))
            corners.push_back(corner);
    }
}

/// Joins the next piece to the last where it goes on along the same line or circle.
bool extends(Corner& last, const Corner& next) {
    if (last.circular != next.circular || last.faces[0] != next.faces[0] || last.faces[1] != next.faces[1] ||
        last.end.Distance(next.start) > kJoin)
        return false;
    if (last.circular) {
        // The axes must point the same way, not just be parallel: an arc about the opposite axis
        // would go back over the last one.
        if (!last.axis.Direction().IsEqual(next.axis.Direction(), kAngular) ||
            gp_Lin(last.axis).Distance(next.axis.Location()) > kOnAxis ||
            std::abs(last.radius - next.radius) > kOnAxis)
            return false;
    } else if (!last.direction.IsEqual(next.direction, kAngular)) {
        return false;
    }
    // On success `last` itself grows to cover both pieces, and the caller drops `next`.
    last.end = next.end;
    last.length += next.length;
    // Two halves of radius 10 add up to a full circle. Its end is set to its start exactly, so
    // that no error within the tolerance remains between them.
    if (last.circular && last.closed()) last.end = last.start;
    return true;
}

struct Run {
    std::vector<Corner> corners;
    bool closed = false;
    double length() const {
        double sum = 0;
        for (const Corner& corner : corners) sum += corner.length;
        return sum;
    }
};

/// The corners chained into runs, each from its end nearer to `reference`.
std::vector<Run> runs_of(std::vector<Corner> corners, const gp_Pnt& reference) {
    // The points where ends meet, and the ends at each.
    struct End {
        std::size_t corner;
        bool at_start;
    };
    std::vector<gp_Pnt> points;
    std::vector<std::vector<End>> ends;
    // Gives the index of the known point within the joining distance, or adds a new one. The first
    // point found stands for all that fall near it. A full circle has both of its ends at one
    // node.
    const auto node = [&](const gp_Pnt& point) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].Distance(point) < kJoin) return i;
        }
        points.push_back(point);
        ends.emplace_back();
        return points.size() - 1;
    };
    // For each corner the node of its start, in the first list, and of its end, in the second, as
    // it was before any reversal.
    std::vector<std::size_t> nodes[2];
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (const bool atStart : {true, false}) {
            const std::size_t at = node(atStart ? corners[i].start : corners[i].end);
            ends[at].push_back({i, atStart});
            nodes[atStart ? 0 : 1].push_back(at);
        }
    }
    // Up to two ends can meet at a point of a run. With three, as where a corner forks, there is
    // no telling which way the weld goes on.
    for (const std::vector<End>& here : ends) require(here.size() <= 2, kBranchedCorner);

    std::vector<bool> used(corners.size(), false);
    // Follows unused corners from node `from`, beginning with corner `first`, until no unused end
    // is left at the node reached. Each corner is turned to run onwards from the last, and is
    // merged into it where both lie on one line or circle.
    const auto walk = [&](std::size_t from, std::size_t first) {
        Run run;
        std::size_t at = from;
        std::size_t next = first;
        while (!used[next]) {
            used[next] = true;
            Corner corner = corners[next];
            // The corner is held by its far end and is turned before it is added. `nodes` keeps
            // the original order, so the next line picks the other end by comparison and not by
            // position.
            if (nodes[0][next] != at) corner.reverse();
            at = nodes[0][next] == at ? nodes[1][next] : nodes[0][next];
            if (run.corners.empty() || !extends(run.corners.back(), corner)) run.corners.push_back(corner);
            const auto other =
                std::ranges::find_if(ends[at], [&](const End& end) { return !used[end.corner]; });
            if (other == ends[at].end()) break;
            next = other->corner;
        }
        run.closed = at == from;
        return run;
    };

    std::vector<Run> runs;
    for (std::size_t at = 0; at < points.size(); ++at) {
        // Open runs come first, each from a node with a single end. The node at a run's far end is
        // passed over, because its corner is used by then.
        if (ends[at].size() != 1 || used[ends[at].front().corner]) continue;
        Run run = walk(at, ends[at].front().corner);
        // The far end is nearer to the reference, so the run is turned: the corners change their
        // order and each is reversed. Without the second step their ends would no longer meet.
        if (reference.Distance(run.corners.back().end) < reference.Distance(run.corners.front().start)) {
            std::ranges::reverse(run.corners);
            for (Corner& corner : run.corners) corner.reverse();
        }
        runs.push_back(std::move(run));
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (used[i]) continue;
        // A loop starts at its point nearest to the reference.
        std::size_t start = nodes[0][i];
        for (std::size_t j = 0; j < corners.size(); ++j) {
            if (!used[j] && reference.Distance(points[nodes[0][j]]) < reference.Distance(points[start]))
                start = nodes[0][j];
        }
        Run run = walk(start, ends[start].front().corner);
        run.closed = true;
        // `extends` lengthens the last corner by the first one, which is then erased. A square
        // entered halfway along a side gives five corners, half, side, side, side, half;
        // afterwards there are four, and the run starts at the first full side. The total length
        // is unchanged.
        if (run.corners.size() > 1 && extends(run.corners.back(), run.corners.front()) &&
            run.corners.back().start.Distance(run.corners.front().start) > kJoin) {
            // The loop began inside a straight or circular piece: the joined piece stands for both.
            run.corners.erase(run.corners.begin());
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

bool coaxial(const gp_Ax1& a, const gp_Ax1& b) {
    // The directions may be opposite, as a face's axis has no bearing on the way that the corner
    // is travelled.
    return a.Direction().IsParallel(b.Direction(), kAngular) && gp_Lin(b).Distance(a.Location()) < kOnAxis;
}

/// The normal of the face at a point on it, and the curve that its surface leaves in the plane normal to the
/// corner there; fails where that curve changes along the corner.
Section section_of(const PlacedFace& placedFace, const Corner& corner, const gp_Pnt& at) {
    const TopoDS_Face& face = placedFace.pieces.front();
    const BRepAdaptor_Surface support(face, false);
    const Handle(Geom_Surface) geometry = BRep_Tool::Surface(face);
    GeomAPI_ProjectPointOnSurf projection(at, geometry);
    require(projection.NbPoints() > 0, kCornerNotWeldable);
    double u = 0;
    double v = 0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(geometry, u, v, 1, Precision::Confusion());
    require(props.IsNormalDefined(), kCornerNotWeldable);

    Section section;
    // The geometry's normal ignores the orientation of the face. Turned for a reversed face, it
    // points out of the material, and `profile_of` relies on that to place the weld.
    section.normal = engine::is_reversed(face) ? props.Normal().Reversed() : props.Normal();
    const gp_Dir across = corner.tangent(0);
    const auto along_surface = [&] {
        // Perpendicular to both the normal and the corner: the line that lies in the surface and
        // in the plane of the section.
        section.along = gp_Dir(gp_Vec(section.normal).Crossed(gp_Vec(across)));
    };
    switch (support.GetType()) {
        case GeomAbs_Plane: {
            // A straight corner must run parallel to the plane. A circular one must lie flat in
            // it, with its axis along the plane's normal; tilted, the angle between plane and
            // section would change along the arc.
            const gp_Dir normal = support.Plane().Axis().Direction();
            require(corner.circular ? normal.IsParallel(corner.axis.Direction(), kAngular)
                                    : std::abs(normal.Dot(corner.direction)) < kAngular,
                    kCornerNotWeldable);
            along_surface();
            break;
        }
        case GeomAbs_Cylinder: {
            const gp_Ax1 axis = support.Cylinder().Axis();
            // A circle about the cylinder's own axis is crossed by straight lines parallel to the
            // axis, so the section is a line. A straight corner must run parallel to the axis, and
            // the section is then the cylinder's circle.
            if (corner.circular) {
                require(coaxial(axis, corner.axis), kCornerNotWeldable);
                section.along = axis.Direction();
            } else {
                require(axis.Direction().IsParallel(corner.direction, kAngular), kCornerNotWeldable);
                section.circular = true;
                section.radius = support.Cylinder().Radius();
                const gp_Vec offset(axis.Location(), at);
                // The foot of the point on the axis. For the z axis and a point at (5, 0, 7) the
                // centre is (0, 0, 7).
                section.centre = axis.Location().Translated(gp_Vec(axis.Direction()) *
                                                            offset.Dot(gp_Vec(axis.Direction())));
            }
            break;
        }
        case GeomAbs_Cone: {
            require(corner.circular && coaxial(support.Cone().Axis(), corner.axis), kCornerNotWeldable);
            // The section is the line from the apex through the point, which has no direction at
            // the apex itself.
            require(support.Cone().Apex().Distance(at) > kJoin, kCornerNotWeldable);
            section.along = gp_Dir(gp_Vec(support.Cone().Apex(), at));
            break;
        }
        case GeomAbs_Sphere: {
            // With its centre on the corner's axis the sphere looks the same at every angle, and
            // each plane through the axis cuts it in a circle of its full radius.
            require(corner.circular && gp_Lin(corner.axis).Distance(support.Sphere().Location()) < kOnAxis,
                    kCornerNotWeldable);
            section.circular = true;
            section.centre = support.Sphere().Location();
            section.radius = support.Sphere().Radius();
            break;
        }
        case GeomAbs_Torus: {
            const gp_Torus torus = support.Torus();
            require(corner.circular && coaxial(torus.Axis(), corner.axis), kCornerNotWeldable);
            const gp_Vec offset(torus.Location(), at);
            // The offset without its part along the axis points from the torus's centre towards
            // the tube. At major radius 10 and minor radius 3, the point (13, 0, 0) gives the
            // centre (10, 0, 0) and the radius 3. On the axis there would be no such direction,
            // which the check below rules out.
            const gp_Vec out =
                offset - gp_Vec(torus.Axis().Direction()) * offset.Dot(gp_Vec(torus.Axis().Direction()));
            require(out.Magnitude() > kJoin, kCornerNotWeldable);
            section.circular = true;
            section.centre = torus.Location().Translated(out.Normalized() * torus.MajorRadius());
            section.radius = torus.MinorRadius();
            break;
        }
        default:
            fail(kCornerNotWeldable);
    }
    return section;
}

/// The weld's section at the start of a corner, in the plane normal to it, facing along it.
struct Profile {
    TopoDS_Face face;
    gp_Pnt corner;
    // Toes and legs are indexed by side, as are the spec's legs. A leg is the unit direction in
    // which the section leaves the corner along that side's face.
    gp_Pnt toes[2];
    gp_Dir legs[2];
};

struct Leg {
    gp_Pnt toe;
    Handle(Geom_Curve) curve;  ///< From the corner to the toe, on the face's surface.
};

Leg leg_along(const Section& section, const gp_Pnt& corner, const gp_Dir& across, const gp_Dir& into,
              double length) {
    if (!section.circular) {
        const gp_Pnt toe = corner.Translated(gp_Vec(into) * length);
        return {toe, Handle(Geom_Curve)(GC_MakeSegment(corner, toe).Value())};
    }
    // The leg is measured straight from corner to toe, as a chord, and no chord reaches the
    // diameter. The small margin keeps the argument of the arcsine clearly below one.
    require(length < 2 * section.radius * (1 - 1e-9), kToeOffFace);
    // The angle whose chord has the wanted length. With radius 10 and length 10 it is twice the
    // arcsine of 0.5, or 60 degrees, and the toe is 10 from the corner.
    const double turn = 2 * std::asin(length / (2 * section.radius));
    const gp_Ax1 about(section.centre, across);
    gp_Pnt toe = corner.Rotated(about, turn);
    double sense = 1;
    // Turning either way gives a toe at the right distance. The one that lies further in the
    // direction `into` is taken, and `sense` remembers the choice for the middle point of the arc.
    if (gp_Vec(corner, toe).Dot(gp_Vec(into)) <
        gp_Vec(corner, corner.Rotated(about, -turn)).Dot(gp_Vec(into))) {
        sense = -1;
        toe = corner.Rotated(about, -turn);
    }
    return {toe, Handle(Geom_Curve)(
                     GC_MakeArcOfCircle(corner, corner.Rotated(about, sense * turn / 2), toe).Value())};
}

/// The middle of the weld's outer face, for a convex or concave contour.
gp_Pnt contour_middle(WeldContour contour, double offset, const gp_Pnt& corner, const gp_Pnt& a,
                      const gp_Pnt& b) {
    const gp_Pnt middle((a.XYZ() + b.XYZ()) / 2);
    // The normal of the plane through the corner and both toes. Crossed with half the chord it
    // gives `side`, which lies in that plane, perpendicular to the chord, and may point either
    // way.
    const gp_Vec normal = gp_Vec(corner, b).Crossed(gp_Vec(a, b));
    const gp_Vec side = normal.Crossed(gp_Vec(middle, b));
    const gp_Vec towardsCorner(middle, corner);
    const bool bulgesOut = contour == WeldContour::kConvex;
    // Convex moves away from the corner, concave towards it. With the corner at (0, 0), the toes
    // at (10, 0) and (0, 10) and an offset of 1, the middle (5, 5) goes to about (5.71, 5.71) or
    // (4.29, 4.29).
    const gp_Vec direction = (side.Dot(towardsCorner) > 0) == bulgesOut ? -side : side;
    const gp_Pnt top = middle.Translated(direction.Normalized() * offset);
    // A concave face must not pass the corner. In the example the corner is 7.07 from the middle,
    // so a concave offset of 8 fails.
    require(gp_Vec(top, corner).Dot(towardsCorner) >= 0, kBadContour);
    return top;
}

struct Shape {
    // The lengths in use by side, which come from the throat where one is given.
    std::array<double, 2> legs;
    WeldContour contour;
    double contour_offset;
    // Empty where the caller gave none that has a direction; `profile_of` then goes by the normals
    // alone.
    std::optional<gp_Dir> orientation;
};

Profile profile_of(const Corner& corner, const PlacedFace* faces[2], const Shape& shape) {
    const gp_Pnt at = corner.start;
    const gp_Dir across = corner.tangent(0);
    Section sections[2];
    // Both sections are made before either leg, because the sense of a leg depends on the normal
    // of the other side's face.
    for (int side = 0; side < 2; ++side) sections[side] = section_of(*faces[side], corner, at);

    Profile profile;
    profile.corner = at;
    Leg legs[2];
    for (int side = 0; side < 2; ++side) {
        const gp_Dir tangent = sections[side].tangent(at, across);
        // The weld lies in front of the other side's face. Only where that face is a sheet, whose normal
        // tells no material, or runs along the leg, does a set orientation pick the corner; a host that
        // feeds back the orientation that the weld reported gets the same weld.
        const double byOrientation = shape.orientation ? tangent.Dot(*shape.orientation) : 0;
        // For a wall on a floor whose normal points up, the wall's tangent is up or down. Its
        // product with the floor's normal is 1 or -1, and the sign turns the leg upwards, in front
        // of the floor.
        const double byNormal = tangent.Dot(sections[1 - side].normal);
        const bool normalDecides = !faces[1 - side]->face->double_sided() && std::abs(byNormal) > kAngular;
        const double sense = normalDecides || std::abs(byOrientation) <= kAngular ? byNormal : byOrientation;
        // Neither the normal nor the orientation separates the two ways, as where one face goes on
        // smoothly into the other, so there is no corner to fill.
        require(std::abs(sense) > kAngular, kTangentSides);
        profile.legs[side] = sense > 0 ? tangent : tangent.Reversed();
        legs[side] = leg_along(sections[side], at, across, profile.legs[side], shape.legs[side]);
        profile.toes[side] = legs[side].toe;
    }
    // Legs on one line enclose no area, and no face could be made of them.
    require(!profile.legs[0].IsParallel(profile.legs[1], kAngular), kTangentSides);

    // The three vertices are made once and shared by the edges, so that the wire is connected by
    // identity and not just by nearness.
    const TopoDS_Vertex corner_vertex = BRepBuilderAPI_MakeVertex(at);
    const TopoDS_Vertex a = BRepBuilderAPI_MakeVertex(profile.toes[0]);
    const TopoDS_Vertex b = BRepBuilderAPI_MakeVertex(profile.toes[1]);
    Handle(Geom_Curve) top;
    // An offset below the resolution is drawn as a straight line, since three points so nearly in
    // line do not fix an arc.
    if (shape.contour == WeldContour::kFlat || shape.contour_offset < resabs) {
        top = GC_MakeSegment(profile.toes[0], profile.toes[1]).Value();
    } else {
        top = GC_MakeArcOfCircle(
                  profile.toes[0],
                  contour_middle(shape.contour, shape.contour_offset, at, profile.toes[0], profile.toes[1]),
                  profile.toes[1])
                  .Value();
    }
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(legs[0].curve, corner_vertex, a));
    wire.Add(BRepBuilderAPI_MakeEdge(top, a, b));
    // This leg is built from the corner outwards like the other and then reversed, so that the
    // boundary runs from corner to first toe, to second toe and back.
    wire.Add(TopoDS::Edge(BRepBuilderAPI_MakeEdge(legs[1].curve, corner_vertex, b).Shape().Reversed()));
    require(wire.IsDone(), kNoSoundWeld);
    // The face must look along the corner, so its boundary has to run anticlockwise about
    // `across`. With toes at x and at y and the corner running along z, the product is positive
    // and the wire stays as it is; with the sides exchanged it is turned.
    const bool anticlockwise =
        gp_Vec(at, profile.toes[0]).Crossed(gp_Vec(at, profile.toes[1])).Dot(gp_Vec(across)) > 0;
    const TopoDS_Wire boundary = engine::reversed_if(!anticlockwise, wire.Wire());
    BRepBuilderAPI_MakeFace face(gp_Pln(at, across), boundary, true);
    require(face.IsDone(), kNoSoundWeld);
    profile.face = face.Face();
    return profile;
}

/// `solid` the right way out.
TopoDS_Shape outward(TopoDS_Shape solid) {
    // A negative volume means that the faces look inwards, which depends on the way that the
    // section was swept.
    if (engine::volume_of(solid) < 0) solid.Reverse();
    return solid;
}

TopoDS_Shape piece_along(const Corner& corner, const Profile& profile, double from, double to) {
    // `from` and `to` count from the start of this corner. The profile lies at that start and is
    // first moved to `from`.
    const TopoDS_Shape face = profile.face.Moved(TopLoc_Location(corner.motion(from)));
    if (!corner.circular)
        return outward(BRepPrimAPI_MakePrism(face, gp_Vec(corner.direction) * (to - from)).Shape());
    const double angle = (to - from) / corner.radius;
    // An angle this close to a full turn makes a whole ring without end faces. The margin is the
    // joining tolerance expressed as an angle, in line with `Corner::closed`.
    if (angle > 2 * std::numbers::pi - kJoin / corner.radius)
        return outward(BRepPrimAPI_MakeRevol(face, corner.axis).Shape());
    return outward(BRepPrimAPI_MakeRevol(face, corner.axis, angle).Shape());
}

std::optional<std::pair<gp_Ax1, double>> turn_at(const Corner& before, const Profile& profile,
                                                 const Corner& after);

/// Where a run turns away from the weld between two corners, the section turned about the joint to close
/// the gap; nothing where it turns towards it, as the pieces overlap there, or goes straight on.
std::optional<TopoDS_Shape> joint_between(const Corner& before, const Profile& profile, const Corner& after) {
    // The gap is a wedge about the point where the corners meet: the section at the end of the
    // first is turned about it until it faces along the second.
    const auto turn = turn_at(before, profile, after);
    if (!turn) return std::nullopt;
    const TopoDS_Shape face = profile.face.Moved(TopLoc_Location(before.motion(before.length)));
    return outward(BRepPrimAPI_MakeRevol(face, turn->first, turn->second).Shape());
}

/// The parts of a run that are welded, from its start.
struct Window {
    double from;
    double to;
};

std::vector<Window> windows_of(double length, const FilletWeldSpec& spec, int& full, int& shortened) {
    // A continuous weld is one window over the whole length, and it leaves both counts untouched.
    if (!spec.intermittent) return {{0, length}};
    const FilletWeldSpec::Intermittent& pattern = *spec.intermittent;
    std::vector<Window> windows;
    for (double at = 0; at < length - resabs;) {
        // The limit holds for each run by itself, as `windows` starts empty at every call, while
        // the two counts add up over all runs. A limit of zero or less means none.
        if (pattern.max_count > 0 && static_cast<int>(windows.size()) >= pattern.max_count) break;
        const double to = at + pattern.length;
        // The last piece is cut off at the end of the run and counts as short unless it is
        // complete within the resolution. With pieces of 30 and gaps of 20, a length of 100 gives
        // 0 to 30 and 50 to 80; a length of 110 adds a short piece from 100 to 110.
        if (to > length - resabs) {
            windows.push_back({at, length});
            (length - at < pattern.length - resabs ? shortened : full) += 1;
            break;
        }
        windows.push_back({at, to});
        ++full;
        at = to + pattern.gap;
    }
    return windows;
}

/// The pieces that overlap or touch, made one solid.
TopoDS_Shape united(const std::vector<TopoDS_Shape>& pieces) {
    // A single piece has nothing to be joined with, and the fuse is skipped.
    if (pieces.size() == 1) return pieces.front();
    return engine::guarded(
        [&] {
            engine::Volumes maker;
            for (const TopoDS_Shape& piece : pieces) maker.AddArgument(piece);
            maker.SetNonDestructive(true);
            maker.Perform(engine::progress());
            require(!maker.HasErrors(), kNoSoundWeld);
            BRep_Builder builder;
            TopoDS_Shell shell;
            builder.MakeShell(shell);
            // The faces of all regions go into one shell, so a wall between two regions is in it
            // twice. The solid is made of what `without_fins` leaves of that shell.
            for (const TopoDS_Shape& region : maker.regions()) {
                for (TopExp_Explorer face(region, TopAbs_FACE); face.More(); face.Next())
                    builder.Add(shell, face.Current());
            }
            TopoDS_Shape boundary = engine::without_fins(shell);
            boundary.Closed(true);
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            builder.Add(solid, boundary);
            return TopoDS_Shape(solid);
        },
        kNoSoundWeld);
}

/// The section that a sweep leaves at its end: its face, and the corner and toes on it.
struct End {
    TopoDS_Face face;
    std::array<gp_Pnt, 3> points;
};

struct Swept {
    TopoDS_Shape solid;
    // The start face as the sweep holds it. A ring needs it at the end, to be closed onto the same
    // face.
    TopoDS_Face first;
    End end;
};

std::array<gp_Pnt, 3> points_of(const Profile& profile, const gp_Trsf& at) {
    return {profile.corner.Transformed(at), profile.toes[0].Transformed(at), profile.toes[1].Transformed(at)};
}

bool same_section(const std::array<gp_Pnt, 3>& a, const std::array<gp_Pnt, 3>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Points are compared in order: corner with corner, then toe with toe by side. The limit
        // is a tenth of the resolution, so that sections which match can share one face without a
        // visible step.
        if (a[i].Distance(b[i]) > resabs / 10) return false;
    }
    return true;
}

template <class Maker>
Swept swept_by(Maker& maker, const std::array<gp_Pnt, 3>& start, const gp_Trsf& motion) {
    std::array<gp_Pnt, 3> points = start;
    // The section's points follow the same motion as the face, so the next corner can be compared
    // with the end of this sweep without reading the geometry back.
    for (gp_Pnt& point : points) point.Transform(motion);
    return {
        outward(maker.Shape()), TopoDS::Face(maker.FirstShape()), {TopoDS::Face(maker.LastShape()), points}};
}

/// Sweeps a face that lies at `from` along the corner to `to`.
Swept sweep_along(const TopoDS_Face& face, const std::array<gp_Pnt, 3>& points, const Corner& corner,
                  double from, double to) {
    gp_Trsf motion;
    if (!corner.circular) {
        // The face already lies at `from`, so only the difference is swept.
        const gp_Vec by = gp_Vec(corner.direction) * (to - from);
        motion.SetTranslation(by);
        BRepPrimAPI_MakePrism maker(face, by);
        return swept_by(maker, points, motion);
    }
    const double angle = (to - from) / corner.radius;
    motion.SetRotation(corner.axis, angle);
    BRepPrimAPI_MakeRevol maker(face, corner.axis, angle);
    return swept_by(maker, points, motion);
}

/// The turn of the section about a joint that turns away from the weld; none where it does not.
std::optional<std::pair<gp_Ax1, double>> turn_at(const Corner& before, const Profile& profile,
                                                 const Corner& after) {
    const gp_Dir out = before.tangent(before.length);
    const gp_Dir in = after.tangent(0);
    // The joint turns about the cross product of the two directions, from the way out to the way
    // in. For parallel directions it vanishes and there is no axis to turn about.
    const gp_Vec turn = gp_Vec(out).Crossed(gp_Vec(in));
    if (turn.Magnitude() < kAngular) return std::nullopt;
    // The sum of the two legs points from the corner into the weld, and is carried to the joint.
    // Take a corner that runs along x with the weld towards y. If the next one runs along y, the
    // pieces overlap and no turn is needed; if it runs against y, a gap of 90 degrees opens.
    const gp_Vec weldSide =
        (gp_Vec(profile.legs[0]) + gp_Vec(profile.legs[1])).Transformed(before.motion(before.length));
    if (weldSide.Dot(gp_Vec(in)) >= 0) return std::nullopt;
    return std::pair{gp_Ax1(before.end, gp_Dir(turn)), out.Angle(in)};
}

/// The last sweep of a closed run with its end face made the first sweep's start face, edges and vertices
/// included: the sweeps carry the section round unchanged, so that each edge of the one is an edge of the
/// other on the same curve, and takes over its curves on the sweep's faces. None where they do not match.
std::optional<TopoDS_Shape> closed_onto(const Swept& last, const TopoDS_Face& start) {
    BRepTools_ReShape reshape;
    BRep_Builder builder;
    const std::vector<TopoDS_Vertex> starts = engine::vertices_in(start);
    for (const TopoDS_Vertex& vertex : engine::vertices_in(last.end.face)) {
        const auto same = std::ranges::find_if(starts, [&](const TopoDS_Vertex& other) {
            return BRep_Tool::Pnt(other).Distance(BRep_Tool::Pnt(vertex)) < resabs / 10;
        });
        // A vertex without a counterpart means that the two sections differ, and the caller falls
        // back on the fuse.
        if (same == starts.end()) return std::nullopt;
        reshape.Replace(vertex.Oriented(TopAbs_FORWARD), same->Oriented(TopAbs_FORWARD));
    }
    const std::vector<TopoDS_Edge> startEdges = engine::edges_in(start);
    const std::vector<TopoDS_Face> walls = engine::faces_in(last.solid);
    for (const TopoDS_Edge& edge : engine::edges_in(last.end.face)) {
        // Replacements are recorded between forward shapes, so that each use keeps its own
        // orientation in the rebuilt solid.
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        double first = 0;
        double end = 0;
        const Handle(Geom_Curve) path = BRep_Tool::Curve(forward, first, end);
        // Edges match if they have the same parameter range and agree at the start, the middle and
        // the end. The middle tells a straight edge from an arc between the same vertices. Equal
        // ranges matter, because the curves on the walls are taken over with their parameters
        // unchanged.
        const auto same = std::ranges::find_if(startEdges, [&](const TopoDS_Edge& other) {
            double otherFirst = 0;
            double otherEnd = 0;
            const Handle(Geom_Curve) otherPath = BRep_Tool::Curve(other, otherFirst, otherEnd);
            return !path.IsNull() && !otherPath.IsNull() && std::abs(first - otherFirst) < kAngular &&
                   std::abs(end - otherEnd) < kAngular &&
                   path->Value(first).Distance(otherPath->Value(otherFirst)) < resabs / 10 &&
                   path->Value((first + end) / 2).Distance(otherPath->Value((first + end) / 2)) <
                       resabs / 10 &&
                   path->Value(end).Distance(otherPath->Value(otherEnd)) < resabs / 10;
        });
        if (same == startEdges.end()) return std::nullopt;
        const TopoDS_Edge onto = TopoDS::Edge(same->Oriented(TopAbs_FORWARD));
        for (const TopoDS_Face& wall : walls) {
            // The end face is replaced as a whole below, so just the walls around it need curves
            // for the new edge.
            if (wall.IsSame(last.end.face)) continue;
            for (TopExp_Explorer use(wall, TopAbs_EDGE); use.More(); use.Next()) {
                if (!use.Current().IsSame(edge)) continue;
                double from = 0;
                double to = 0;
                const Handle(Geom2d_Curve) trace = BRep_Tool::CurveOnSurface(forward, wall, from, to);
                if (trace.IsNull()) return std::nullopt;
                // An edge carries a curve for each face that it bounds, and the start's edge has
                // none yet for this wall. It is written to the start face's own edge, which the
                // first sweep shares, so it must happen before the shapes are rebuilt.
                builder.UpdateEdge(onto, trace, wall, BRep_Tool::Tolerance(forward));
                break;
            }
        }
        reshape.Replace(forward, onto);
    }
    const auto normal = [](const TopoDS_Face& face) {
        return engine::any_point(TopoDS::Face(face.Oriented(TopAbs_FORWARD))).normal;
    };
    const TopoDS_Face onto = TopoDS::Face(start.Oriented(TopAbs_FORWARD));
    // Both normals are taken with the faces forward. Where they are opposite, the start face goes
    // in reversed, so that the solid keeps its material on the same side.
    const bool alike = normal(last.end.face).Dot(normal(start)) > 0;
    reshape.Replace(last.end.face.Oriented(TopAbs_FORWARD), alike ? onto : TopoDS::Face(onto.Reversed()));
    return reshape.Apply(last.solid);
}

/// A solid of sweeps that share their end faces: all their faces but those.
TopoDS_Shape joined(const std::vector<TopoDS_Shape>& sweeps) {
    // Shared faces are recognised by their underlying shape, whatever their orientation. A face
    // used twice lies between two sweeps and is left out. Three prisms of five faces each have 15
    // uses; the two shared faces take away four, and 11 remain.
    std::unordered_map<const TopoDS_TShape*, int> uses;
    for (const TopoDS_Shape& sweep : sweeps) {
        for (TopExp_Explorer face(sweep, TopAbs_FACE); face.More(); face.Next())
            ++uses[face.Current().TShape().get()];
    }
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Shape& sweep : sweeps) {
        for (TopExp_Explorer face(sweep, TopAbs_FACE); face.More(); face.Next()) {
            if (uses[face.Current().TShape().get()] == 1) builder.Add(shell, face.Current());
        }
    }
    shell.Closed(true);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return solid;
}

/// One welded stretch of a run as sweeps that follow on from each other; none where they do not.
std::optional<TopoDS_Shape> glued_window(const Run& run, const std::vector<Profile>& profiles,
                                         const Window& window) {
    const bool whole = window.from < resabs && window.to > run.length() - resabs;
    // A full circle has no end sections to share and is revolved in one go.
    if (run.corners.size() == 1 && run.closed && whole)
        return piece_along(run.corners.front(), profiles.front(), 0, run.corners.front().length);
    std::vector<Swept> sweeps;
    // The section that the next sweep can start from. It is empty before the first sweep, and
    // after one that stops short of its corner's end.
    std::optional<End> carry;
    // A ring whose last joint turns starts with that turn, so that it closes at the end of a straight or
    // circular piece, whose faces take the start's edges as they are.
    const Corner& lastCorner = run.corners.back();
    const std::optional<std::pair<gp_Ax1, double>> closingTurn =
        run.closed && whole ? turn_at(lastCorner, profiles.back(), run.corners.front()) : std::nullopt;
    if (closingTurn) {
        const gp_Trsf toEnd = lastCorner.motion(lastCorner.length);
        const TopoDS_Face face = TopoDS::Face(profiles.back().face.Moved(TopLoc_Location(toEnd)));
        BRepPrimAPI_MakeRevol maker(face, closingTurn->first, closingTurn->second);
        gp_Trsf motion;
        motion.SetRotation(closingTurn->first, closingTurn->second);
        sweeps.push_back(swept_by(maker, points_of(profiles.back(), toEnd), motion));
        carry = sweeps.back().end;
    }
    double at = 0;
    for (std::size_t i = 0; i < run.corners.size(); ++i) {
        const Corner& corner = run.corners[i];
        // The window is clipped to this corner in the run's terms. Below, `at` is taken off to
        // count from the start of the corner.
        const double from = std::max(window.from, at);
        const double to = std::min(window.to, at + corner.length);
        if (to - from > resabs) {
            const std::array<gp_Pnt, 3> wanted = points_of(profiles[i], corner.motion(from - at));
            // The next corner needs the section that the last sweep ended with. Where other faces
            // give another angle, or the run turns towards the weld, the sections differ and the
            // window is left to the fuse.
            if (!sweeps.empty() && !(carry && same_section(carry->points, wanted))) return std::nullopt;
            // Taking over the very face of the last sweep lets `joined` find it twice and leave it
            // out. A moved copy would lie in the same place but count as another face.
            const TopoDS_Face face =
                carry ? carry->face
                      : TopoDS::Face(profiles[i].face.Moved(TopLoc_Location(corner.motion(from - at))));
            sweeps.push_back(sweep_along(face, wanted, corner, from - at, to - at));
            carry = to > at + corner.length - resabs ? std::optional(sweeps.back().end) : std::nullopt;
        }
        at += corner.length;
        const bool last = i + 1 == run.corners.size();
        if (last && !run.closed) break;
        // A joint is filled only if the window goes on past it. The joint from the last corner
        // back to the first belongs to a ring that is welded whole, and is skipped here if the
        // closing turn was already swept at the start.
        const bool inside =
            last ? whole && !closingTurn : window.from < at - resabs && window.to > at + resabs;
        if (!inside || !carry) continue;
        if (const auto turn = turn_at(corner, profiles[i], run.corners[last ? 0 : i + 1])) {
            BRepPrimAPI_MakeRevol maker(carry->face, turn->first, turn->second);
            gp_Trsf motion;
            motion.SetRotation(turn->first, turn->second);
            sweeps.push_back(swept_by(maker, carry->points, motion));
            carry = sweeps.back().end;
        }
    }
    if (sweeps.empty()) return std::nullopt;
    std::vector<TopoDS_Shape> solids;
    double volume = 0;
    for (const Swept& sweep : sweeps) {
        solids.push_back(sweep.solid);
        volume += engine::volume_of(sweep.solid);
    }
    // The sweeps only touch, so that the solid holds just their volume; anything else is refused.
    const auto holds_all = [&](const TopoDS_Shape& solid) -> std::optional<TopoDS_Shape> {
        // The comparison is relative: for sweeps of volume 1000 in all, a difference above 1e-6 is
        // refused.
        if (std::abs(engine::volume_of(solid) - volume) > 1e-9 * volume) return std::nullopt;
        return solid;
    };
    if (run.closed && whole && solids.size() > 1) {
        // The last sweep ends on the first one's start face, which it does not share.
        const std::array<gp_Pnt, 3> start =
            closingTurn ? points_of(profiles.back(), lastCorner.motion(lastCorner.length))
                        : points_of(profiles.front(), gp_Trsf());
        if (!carry || !same_section(carry->points, start)) return std::nullopt;
        if (const std::optional<TopoDS_Shape> closing = closed_onto(sweeps.back(), sweeps.front().first)) {
            std::vector<TopoDS_Shape> ring = solids;
            ring.back() = *closing;
            // Whether the ring is valid, the check of the whole weld tells.
            if (const std::optional<TopoDS_Shape> sound = holds_all(joined(ring))) return sound;
        }
        // Else the fuse closes the ring there, between the rest joined and that sweep alone.
        // The fuse takes operands that share nothing.
        const TopoDS_Shape closing = BRepBuilderAPI_Copy(solids.back()).Shape();
        // The last sweep is taken out of the list, as its copy stands in for it; what remains is
        // joined by its shared faces before the fuse.
        solids.pop_back();
        return holds_all(united({solids.size() == 1 ? solids.front() : joined(solids), closing}));
    }
    return holds_all(solids.size() == 1 ? solids.front() : joined(solids));
}

/// One welded stretch of a run as separate pieces, fused.
TopoDS_Shape fused_window(const Run& run, const std::vector<Profile>& profiles, const Window& window) {
    std::vector<TopoDS_Shape> pieces;
    double at = 0;
    for (std::size_t i = 0; i < run.corners.size(); ++i) {
        const Corner& corner = run.corners[i];
        // The same clipping as in `glued_window`, but each piece starts from its own corner's
        // profile. Sections that do not match at a joint are therefore allowed, and overlaps are
        // left to the fuse.
        const double from = std::max(window.from, at);
        const double to = std::min(window.to, at + corner.length);
        if (to - from > resabs) {
            pieces.push_back(engine::guarded(
                [&] { return piece_along(corner, profiles[i], from - at, to - at); }, kNoSoundWeld));
        }
        at += corner.length;
        const bool last = i + 1 == run.corners.size();
        if (last && !run.closed) break;
        const bool inside = last ? window.from < resabs && window.to > run.length() - resabs
                                 : window.from < at - resabs && window.to > at + resabs;
        // A ring of one corner is a full circle and has no joint with itself.
        if (!inside || (last && run.corners.size() == 1)) continue;
        const Corner& next = run.corners[last ? 0 : i + 1];
        const std::optional<TopoDS_Shape> joint =
            engine::guarded([&] { return joint_between(corner, profiles[i], next); }, kNoSoundWeld);
        if (joint) pieces.push_back(*joint);
    }
    return united(pieces);
}

/// The plane of a termination sheet.
gp_Pln termination_plane(const BODY* sheet) {
    require_alive(sheet);
    const std::vector<TopoDS_Face> faces = engine::faces_in(engine::placed_shape_of(sheet));
    require(!faces.empty(), kBadTermination);
    const BRepAdaptor_Surface support(faces.front(), false);
    require(support.GetType() == GeomAbs_Plane, kBadTermination);
    for (const TopoDS_Face& face : faces) {
        const BRepAdaptor_Surface other(face, false);
        // Several faces are accepted as long as all lie in one plane, because the run is cut by
        // that plane and not by the outline of the sheet.
        require(other.GetType() == GeomAbs_Plane &&
                    other.Plane().Position().IsCoplanar(support.Plane().Position(), resabs, kAngular),
                kBadTermination);
    }
    return support.Plane();
}

/// How far along the run it first crosses the plane; none where it does not.
std::optional<double> crossing(const Run& run, const gp_Pln& plane) {
    double before = 0;
    for (const Corner& corner : run.corners) {
        const auto side = [&](double along) {
            return gp_Vec(plane.Location(), corner.point(along)).Dot(gp_Vec(plane.Axis().Direction()));
        };
        if (!corner.circular) {
            // A straight piece crosses once, where its line meets the plane.
            const double rate = gp_Vec(corner.direction).Dot(gp_Vec(plane.Axis().Direction()));
            if (std::abs(rate) > kAngular) {
                // The signed distance at the start, divided by the rate at which it grows. With
                // the plane at x = 30 and a corner from x = 10 along x, the distance is -20, the
                // rate 1, and the crossing lies at 20.
                const double along = -side(0) / rate;
                // A crossing that misses the corner by no more than the resolution still counts
                // and is moved to its end. Otherwise a plane right at a joint could slip between
                // two corners.
                if (along > -resabs && along < corner.length + resabs)
                    return before + std::clamp(along, 0.0, corner.length);
            }
            before += corner.length;
            continue;
        }
        // A circle is searched in steps small enough to part two crossings.
        constexpr int kSteps = 64;
        for (int i = 0; i < kSteps; ++i) {
            double low = corner.length * i / kSteps;
            double high = corner.length * (i + 1) / kSteps;
            // A step that begins on the plane is a crossing at once; this catches a run that
            // starts there.
            if (std::abs(side(low)) < resabs / 100) return before + low;
            if (side(low) * side(high) > 0) continue;
            // Halving keeps the change of sign between `low` and `high`. It ends when they are
            // closer than 1e-13 of the corner's length, or after 200 rounds at the latest.
            for (int halving = 0; halving < 200 && high - low > 1e-13 * corner.length; ++halving) {
                const double middle = (low + high) / 2;
                (side(low) * side(middle) <= 0 ? high : low) = middle;
            }
            return before + (low + high) / 2;
        }
        before += corner.length;
    }
    return std::nullopt;
}

/// The part of a run between its terminations, and within the maximum length.
Window limits_of(const Run& run, const FilletWeldSpec& spec) {
    const double length = run.length();
    Window window{0, length};
    std::vector<std::pair<double, double>> cuts;
    for (int side = 0; side < 2; ++side) {
        if (!spec.terminations[side]) continue;
        const double offset = spec.termination_offsets[side];
        require(std::isfinite(offset), kBadTermination);
        const std::optional<double> at = crossing(run, termination_plane(spec.terminations[side]));
        require(at.has_value(), kBadTermination);
        cuts.emplace_back(*at, offset);
    }
    // Sorted by position, so that it does not matter which termination the caller named first.
    // Each offset stays with its own cut.
    std::ranges::sort(cuts);
    if (cuts.size() == 2) {
        // Offsets pull the ends inwards. Cuts at 80 with offset 5 and at 10 with offset 2 leave
        // the window from 12 to 75.
        window = {cuts[0].first + cuts[0].second, cuts[1].first - cuts[1].second};
    } else if (cuts.size() == 1) {
        const auto [at, offset] = cuts.front();
        // A single cut keeps the longer part of the run. At a length of 100, a cut at 30 with
        // offset 5 leaves 35 to 100, and one at 80 leaves 0 to 75.
        window = at < length / 2 ? Window{at + offset, length} : Window{0, at - offset};
    }
    // The maximum length counts from the window's start, after the terminations. Offsets that pass
    // each other leave nothing, and the check below fails.
    if (spec.max_length > 0) window.to = std::min(window.to, window.from + spec.max_length);
    require(window.to - window.from > resabs, kNothingToWeld);
    return window;
}

}  // namespace

FilletWeldResult fillet_weld(const FilletWeldSpec& spec) {
    for (const std::vector<FACE*>& side : spec.sides) require(!side.empty(), kSideWithoutFaces);
    Shape shape{spec.legs, spec.contour, spec.contour_offset, std::nullopt};
    if (spec.throat > 0) {
        require(std::isfinite(spec.throat), kBadLegs);
        // In a right-angled corner with equal legs the throat is the leg divided by the square
        // root of two, so a throat of 5 gives legs of about 7.07. A throat above zero replaces the
        // legs of the spec.
        shape.legs = {spec.throat * std::numbers::sqrt2, spec.throat * std::numbers::sqrt2};
    }
    // Checked after the throat is converted, so that the rule covers both ways of giving the size.
    for (const double leg : shape.legs) require(std::isfinite(leg) && leg > resabs, kBadLegs);
    require(spec.contour == WeldContour::kFlat || spec.contour == WeldContour::kConvex ||
                spec.contour == WeldContour::kConcave,
            kBadContour);
    require(std::isfinite(spec.contour_offset) && spec.contour_offset >= 0, kBadContour);
    if (spec.intermittent) {
        const FilletWeldSpec::Intermittent& pattern = *spec.intermittent;
        // A piece longer than the resolution and a gap of at least zero make each step of
        // `windows_of` move forward, which ends its loop.
        require(std::isfinite(pattern.length) && std::isfinite(pattern.gap) && pattern.length > resabs &&
                    pattern.gap >= 0,
                kBadIntermittent);
    }
    require(spec.reference.is_finite() && std::isfinite(spec.max_length), error::kBadArgument);
    if (spec.orientation && spec.orientation->is_finite() && !spec.orientation->is_zero())
        shape.orientation = engine::to_direction(*spec.orientation);

    const std::vector<PlacedFace> sides[2] = {placed(spec.sides[0]), placed(spec.sides[1])};
    std::vector<Corner> corners;
    for (std::size_t i = 0; i < sides[0].size(); ++i) {
        for (std::size_t j = 0; j < sides[1].size(); ++j) {
            // The same face may be on both sides, but has no corner with itself.
            if (sides[0][i].face != sides[1][j].face) add_corners(sides[0][i], sides[1][j], i, j, corners);
        }
    }
    require(!corners.empty(), kSidesDoNotMeet);

    FilletWeldResult result;
    std::vector<const void*> counted;
    struct Planned {
        // Points into `runs`, which stays unchanged until the function returns.
        const Run* run;
        std::vector<Profile> profiles;
        Window window;
    };
    std::vector<Planned> planned;
    bool first = true;
    const std::vector<Run> runs = runs_of(corners, engine::to_engine(spec.reference));
    for (const Run& run : runs) {
        std::vector<Profile> profiles;
        for (const Corner& corner : run.corners) {
            const PlacedFace* faces[2] = {&sides[0][corner.faces[0]], &sides[1][corner.faces[1]]};
            profiles.push_back(engine::guarded([&] { return profile_of(corner, faces, shape); }));
            for (int side = 0; side < 2; ++side) {
                // Toes are tested at the start, the middle and the end of each corner. The whole
                // corner counts, including stretches that a window leaves out later.
                for (const double along : {0.0, corner.length / 2, corner.length}) {
                    const gp_Pnt toe = profiles.back().toes[side].Transformed(corner.motion(along));
                    require(engine::guarded([&] { return on_face(*faces[side], toe); }), kToeOffFace);
                }
            }
            // An edge of the components that was cut into several pieces counts once. Corners from
            // an intersection have no such edge and count one by one.
            if (!corner.edge || std::ranges::find(counted, corner.edge) == counted.end()) {
                counted.push_back(corner.edge);
                ++result.corner_edges;
            }
        }
        if (first) {
            // Reported for the first run only, at its start, even where a termination makes the
            // weld begin further on.
            result.start = engine::from_engine(profiles.front().corner);
            for (int side = 0; side < 2; ++side)
                result.leg_directions[side] = engine::from_engine(profiles.front().legs[side]);
            first = false;
        }

        const bool limited = spec.terminations[0] || spec.terminations[1] || spec.max_length > 0;
        const Window limits = limited ? limits_of(run, spec) : Window{0, run.length()};
        std::vector<Window> windows =
            windows_of(limits.to - limits.from, spec, result.full_pieces, result.short_pieces);
        for (Window& window : windows) {
            // The windows were laid out from zero over the limited stretch and are moved to the
            // run's own terms: with limits from 12 to 75, a window from 0 to 30 becomes 12 to 42.
            window.from += limits.from;
            window.to += limits.from;
        }
        for (const Window& window : windows) {
            if (window.to - window.from <= resabs) continue;
            planned.push_back({&run, profiles, window});
            result.length += window.to - window.from;
        }
    }
    require(!planned.empty(), kNothingToWeld);

    // Pieces that follow on from each other share their end faces, and make one solid without a boolean;
    // where they do not, or the result is not sound, the engine's general fuse joins them.
    std::vector<TopoDS_Shape> solids;
    for (const Planned& plan : planned) {
        std::optional<TopoDS_Shape> solid = engine::guarded(
            [&] { return glued_window(*plan.run, plan.profiles, plan.window); }, kNoSoundWeld);
        // One window that cannot be swept ends the attempt. The number of solids then falls short
        // of the plan, and that sends all windows to the fuse below.
        if (!solid) break;
        solids.push_back(*solid);
    }
    TopoDS_Shape weld = engine::compound_of(solids);
    if (solids.size() != planned.size() || !engine::is_sound(weld)) {
        // Solids already swept are thrown away too, so that the weld comes wholly from one method
        // or the other. Here an unsound result is an error, as there is no further way to try.
        solids.clear();
        for (const Planned& plan : planned)
            solids.push_back(fused_window(*plan.run, plan.profiles, plan.window));
        weld = engine::compound_of(solids);
        engine::check(weld, kNoSoundWeld);
    }
    result.body = engine::make_body(weld);
    result.lumps = static_cast<int>(lumps_of(result.body).size());
    return result;
}

}  // namespace VEK::ops
