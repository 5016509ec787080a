/*
 * Builds the solid that fills the gap between two sides of faces, either between two parallel
 * planes or between two coaxial cylinders. Both ways first turn a side's model faces into engine
 * faces and require them to share one surface, because the later arithmetic uses the surface of
 * the first face alone. The planar way measures the gap along the fill direction, then sweeps the
 * overlap of the sides or lofts between two outlines. The radial way revolves a rectangle about
 * the common axis. The entry point checks the finished shape before making a body from it.
 */
#include "platform/vek/ops/weld/grooveWeld.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/weld/weldErrors.h"

namespace VEK::ops {
namespace {

using namespace weld_error;

// Angular tolerance in radians for parallel, coplanar and coaxial tests, and also the smallest
// usable cosine between fill direction and plane normal.
constexpr double kAngular = 1e-9;

/// The engine faces of a side, where they lie, each once; with `outer_only` without their holes.
std::vector<TopoDS_Face> side_faces(const std::vector<FACE*>& faces, bool outer_only) {
    std::vector<TopoDS_Face> pieces;
    // A face listed twice must count once: the radial fill adds up areas, and a repeat would spoil
    // its test for a whole turn.
    std::vector<const FACE*> seen;
    for (const FACE* face : faces) {
        if (std::ranges::find(seen, face) != seen.end()) continue;
        seen.push_back(face);
        require_alive(face);
        for (const TopoDS_Face& piece : engine::faces_in(engine::placed_shape_of(face))) {
            if (!outer_only) {
                pieces.push_back(piece);
                continue;
            }
            const TopoDS_Wire outer = BRepTools::OuterWire(piece);
            // Rebuilding the face on the same surface from its outer wire alone drops the inner
            // wires, and so the holes.
            BRepBuilderAPI_MakeFace filled(BRep_Tool::Surface(piece), outer, true);
            require(filled.IsDone(), kGrooveNoSolid);
            TopoDS_Face whole = filled.Face();
            // The rebuilt face does not inherit the sense of the piece, so it is copied over.
            whole.Orientation(piece.Orientation());
            pieces.push_back(whole);
        }
    }
    return pieces;
}

/// The plane of a side whose faces all lie in it.
gp_Pln plane_of(const std::vector<TopoDS_Face>& faces) {
    // Needs at least one face. The false asks for the surface without the face's bounds, as only
    // its type and position matter here.
    const BRepAdaptor_Surface first(faces.front(), false);
    require(first.GetType() == GeomAbs_Plane, kGrooveSideNotPlanar);
    for (const TopoDS_Face& face : faces) {
        const BRepAdaptor_Surface support(face, false);
        require(support.GetType() == GeomAbs_Plane &&
                    support.Plane().Position().IsCoplanar(first.Plane().Position(), resabs, kAngular),
                kGrooveSideNotPlanar);
    }
    // The normal is that of the surface, whichever way the face is turned, so callers must settle
    // its sign themselves.
    return first.Plane();
}

// Averages one point from each face. This is no true centroid, but it is enough to tell on which
// side of a plane the other faces lie.
gp_Pnt middle_of(const std::vector<TopoDS_Face>& faces) {
    gp_XYZ sum;
    for (const TopoDS_Face& face : faces) sum += engine::any_point(face).point.XYZ();
    return gp_Pnt(sum / static_cast<double>(faces.size()));
}

// Only points strictly inside a face count; one on its boundary does not, so callers should pass
// interior points.
bool covers(const std::vector<TopoDS_Face>& faces, const gp_Pnt& point) {
    return std::ranges::any_of(faces, [&](const TopoDS_Face& face) {
        BRepClass_FaceClassifier classifier(face, point, 10 * Precision::Confusion());
        return classifier.State() == TopAbs_IN;
    });
}

/// The pieces of `faces` that `cover`, in the same plane, covers.
std::vector<TopoDS_Face> common_part(const std::vector<TopoDS_Face>& faces,
                                     const std::vector<TopoDS_Face>& cover) {
    std::vector<TopoDS_Shape> operands(faces.begin(), faces.end());
    operands.insert(operands.end(), cover.begin(), cover.end());
    // Fusing both sets cuts the faces along each other's outlines, so a piece lies either wholly
    // inside the cover or wholly outside it, and one interior point decides for the whole piece.
    const engine::Fuse fuse(operands);
    std::vector<TopoDS_Face> common;
    for (const TopoDS_Face& face : faces) {
        for (const TopoDS_Face& piece : fuse.pieces(face)) {
            const std::optional<engine::FacePoint> inside = engine::inner_point(piece);
            // A piece for which no inner point is found is left out.
            if (inside && covers(cover, inside->point)) common.push_back(piece);
        }
    }
    return common;
}

// Moves copies by changing their location; the faces passed in stay where they are.
std::vector<TopoDS_Face> moved(const std::vector<TopoDS_Face>& faces, const gp_Vec& by) {
    gp_Trsf map;
    map.SetTranslation(by);
    std::vector<TopoDS_Face> result;
    for (const TopoDS_Face& face : faces) result.push_back(TopoDS::Face(face.Moved(TopLoc_Location(map))));
    return result;
}

// A sweep, loft or revolution can come out inside out, depending on the sense of its profile. A
// negative volume shows this, and reversing the solid turns its faces outward.
TopoDS_Shape outward(TopoDS_Shape solid) {
    if (engine::volume_of(solid) < 0) solid.Reverse();
    return solid;
}

/// Fills between planar sides along the fill direction.
TopoDS_Shape planar_fill(const GrooveWeldSpec& spec) {
    const std::vector<TopoDS_Face> sides[2] = {side_faces(spec.sides[0], spec.fill_holes[0]),
                                               side_faces(spec.sides[1], spec.fill_holes[1])};
    const gp_Pln planes[2] = {plane_of(sides[0]), plane_of(sides[1])};
    gp_Vec direction = engine::to_engine(spec.direction);
    // A direction of practically no length means that none was given: the normal of side 1 is
    // used, flipped if needed to point towards side 2.
    if (direction.Magnitude() < resabs) {
        direction = gp_Vec(planes[0].Axis().Direction());
        if (direction.Dot(gp_Vec(middle_of(sides[0]), middle_of(sides[1]))) < 0) direction.Reverse();
    }
    direction.Normalize();
    const gp_Dir across = planes[1].Axis().Direction();
    // Cosine of the angle between the fill direction and the normal of side 2. Near 0 the
    // direction runs along the planes and would never reach the other side.
    const double slope = direction.Dot(gp_Vec(across));
    require(std::abs(slope) > kAngular, kGrooveBadDirection);
    require(planes[0].Axis().Direction().IsParallel(across, kAngular), kGrooveSidesTouch);
    // Distance between the planes measured along the fill direction, not square to them. With
    // planes 6 apart and a direction 60 degrees off the normal, slope is 0.5 and gap is 12.
    // Flipping the normal changes both signs and leaves the gap as it is, while a direction
    // leading away from side 2 makes it negative, which the next line refuses.
    const double gap = gp_Vec(planes[0].Location(), planes[1].Location()).Dot(gp_Vec(across)) / slope;
    require(gap > resabs, kGrooveSidesTouch);
    const gp_Vec sweep = direction * gap;

    if (!spec.full_face[0] && !spec.full_face[1]) {
        // Side 2 is brought back along the sweep into the plane of side 1, since the overlap can
        // only be found between faces in one plane.
        const std::vector<TopoDS_Face> region = common_part(sides[0], moved(sides[1], -sweep));
        require(!region.empty(), kGrooveSidesApart);
        std::vector<TopoDS_Shape> prisms;
        // Each piece gets its own prism, turned outward singly, because the summed volume of a
        // compound could hide one that is inside out.
        for (const TopoDS_Face& face : region)
            prisms.push_back(outward(BRepPrimAPI_MakePrism(face, sweep).Shape()));
        return prisms.size() == 1 ? prisms.front() : engine::compound_of(prisms);
    }
    // A full face is lofted to the other side's part under it, or to the whole other face.
    const std::vector<TopoDS_Face> ends[2] = {
        spec.full_face[0] ? sides[0] : common_part(sides[0], moved(sides[1], -sweep)),
        spec.full_face[1] ? sides[1] : common_part(sides[1], moved(sides[0], sweep))};
    require(!ends[0].empty() && !ends[1].empty(), kGrooveSidesApart);
    // The loft runs between exactly one outline at each end, so a side or overlap in several
    // pieces is refused.
    require(ends[0].size() == 1 && ends[1].size() == 1, kGrooveOutlinesDiffer);
    // A loft joins outlines: a hole that is not filled has nothing to join to.
    for (const TopoDS_Face& end : {ends[0].front(), ends[1].front()}) {
        int wires = 0;
        for (TopExp_Explorer wire(end, TopAbs_WIRE); wire.More(); wire.Next()) ++wires;
        require(wires == 1, kGrooveOutlinesDiffer);
    }
    // The flags ask for a solid, not a shell, and for ruled walls, straight from one outline to
    // the other.
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(BRepTools::OuterWire(ends[0].front()));
    loft.AddWire(BRepTools::OuterWire(ends[1].front()));
    // Matches the starts and senses of the outlines.
    loft.CheckCompatibility(true);
    loft.Build();
    require(loft.IsDone(), kGrooveOutlinesDiffer);
    return outward(loft.Shape());
}

/// The range along the axis that a face of a cylinder covers.
std::pair<double, double> axial_range(const TopoDS_Face& face, const gp_Ax1& axis) {
    // Starts with an inverted range, so that the first vertex sets both ends. Heights are measured
    // from the location of the given axis, and are comparable only with others taken from the same
    // axis.
    double low = std::numeric_limits<double>::max();
    double high = -low;
    for (const TopoDS_Vertex& vertex : engine::vertices_in(face)) {
        const double at = gp_Vec(axis.Location(), BRep_Tool::Pnt(vertex)).Dot(gp_Vec(axis.Direction()));
        low = std::min(low, at);
        high = std::max(high, at);
    }
    return {low, high};
}

/// Fills between two coaxial whole cylinders.
TopoDS_Shape radial_fill(const GrooveWeldSpec& spec) {
    struct Cylinder {
        gp_Ax1 axis;
        double radius;
        std::pair<double, double> range;
    };
    Cylinder cylinders[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<TopoDS_Face> faces = side_faces(spec.sides[side], false);
        const BRepAdaptor_Surface support(faces.front(), false);
        require(support.GetType() == GeomAbs_Cylinder, kGrooveNotCoaxial);
        // The first face sets the axis and radius that the others are held to, and the origin for
        // all heights on this side.
        cylinders[side] = {support.Cylinder().Axis(), support.Cylinder().Radius(), {}};
        // Only a whole turn can be filled round: its area is the circumference times its length.
        double area = 0;
        double low = std::numeric_limits<double>::max();
        double high = -low;
        for (const TopoDS_Face& face : faces) {
            const BRepAdaptor_Surface other(face, false);
            require(other.GetType() == GeomAbs_Cylinder &&
                        other.Cylinder().Axis().IsCoaxial(cylinders[side].axis, kAngular, resabs) &&
                        std::abs(other.Cylinder().Radius() - cylinders[side].radius) < resabs,
                    kGrooveNotCoaxial);
            area += engine::area_of(face);
            const auto [from, to] = axial_range(face, cylinders[side].axis);
            low = std::min(low, from);
            high = std::max(high, to);
        }
        // With radius 10 and height 5 a whole turn has an area of about 314.16; a half turn has
        // 157.08 and fails. A hole or a gap between faces lowers the area in the same way.
        require(std::abs(area - 2 * std::numbers::pi * cylinders[side].radius * (high - low)) <= 1e-6 * area,
                kGrooveNotCoaxial);
        cylinders[side].range = {low, high};
    }
    const gp_Ax1 axis = cylinders[0].axis;
    require(axis.IsCoaxial(cylinders[1].axis, kAngular, resabs), kGrooveNotCoaxial);
    const double inner = std::min(cylinders[0].radius, cylinders[1].radius);
    const double outer = std::max(cylinders[0].radius, cylinders[1].radius);
    require(outer - inner > resabs, kGrooveSidesTouch);
    const auto [a0, b0] = cylinders[0].range;
    // The range of side 2 is measured along its own axis, which may start elsewhere and point the
    // other way, so it is restated along the axis of side 1. With shift 10, sense -1 and range 0
    // to 4, a1 is 10 and b1 is 6. The ends have swapped, hence the min and max below; against 0 to
    // 8 on side 1, the fill runs from 6 to 8.
    const double shift = gp_Vec(axis.Location(), cylinders[1].axis.Location()).Dot(gp_Vec(axis.Direction()));
    const double sense = cylinders[1].axis.Direction().Dot(axis.Direction()) > 0 ? 1 : -1;
    const double a1 = shift + sense * cylinders[1].range.first;
    const double b1 = shift + sense * cylinders[1].range.second;
    const double from = std::max(a0, std::min(a1, b1));
    const double to = std::min(b0, std::max(a1, b1));
    require(to - from > resabs, kGrooveSidesApart);

    const gp_Dir along = axis.Direction();
    // Any direction square to the axis will do. Y replaces X when the axis runs nearly along X, as
    // the cross product would then be close to zero and give no direction.
    const gp_Vec across =
        gp_Vec(gp_Dir(gp_Vec(along).Crossed(gp_Vec(along.IsParallel(gp::DX(), 0.1) ? gp::DY() : gp::DX()))));
    const auto at = [&](double height, double radius) {
        return axis.Location().Translated(gp_Vec(along) * height + across * radius);
    };
    // A closed rectangle in a plane through the axis, from the inner to the outer radius, over the
    // heights that both cylinders share. A full turn of it makes the ring.
    BRepBuilderAPI_MakePolygon section(at(from, inner), at(from, outer), at(to, outer), at(to, inner), true);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(section.Wire(), true).Face();
    return outward(BRepPrimAPI_MakeRevol(face, axis).Shape());
}

}  // namespace

BODY* groove_weld(const GrooveWeldSpec& spec) {
    // Both fills read the first face of each side without asking whether there is one.
    for (const std::vector<FACE*>& side : spec.sides) require(!side.empty(), kGrooveSideWithoutFaces);
    require(spec.direction.is_finite(), kGrooveBadDirection);
    const TopoDS_Shape weld =
        engine::guarded([&] { return spec.radial ? radial_fill(spec) : planar_fill(spec); }, kGrooveNoSolid);
    // A loft between outlines that do not match folds over itself.
    engine::check(weld, kGrooveNoSolid, {.no_self_intersection = true});
    // Made only after the check, so that a shape that fails it does not become a body.
    BODY* body = engine::make_body(weld);
    if (spec.merge) regularise(body);
    return body;
}

}  // namespace VEK::ops
