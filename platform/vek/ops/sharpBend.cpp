/*
 * Turns a sharp bend in a sheet into a flat strip and folds such a strip back into a sharp bend.
 * Both directions work alike: two planes cut a working copy of the body, the piece between them is
 * thrown away, the turning side is moved rigidly, and a new piece is put in its place.
 * `lay_flat_sharp` swaps the wedge at the bend for a strip, and `fold_sharp` swaps the strip for a
 * mitred corner. The `BendFrame` made by the first describes the bend to the second. `join` makes
 * one solid of the three pieces, and the provenance of each step is chained so that `commit` can
 * match old entities with new shapes. Only after the commit does `tell_moved` pass the motion to
 * attributes, because it needs the entities found there.
 */
#include "platform/vek/ops/sharpBend.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <unordered_set>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"

namespace VEK::ops {
namespace {

using engine::from_engine;
using engine::to_engine;

// How far a point may be off a plane or line and still count as on it. The points compared come
// out of cuts and rigid motions and so carry some rounding.
constexpr double kOnPlane = 10 * resabs;

gp_Dir to_dir(const unit_vector& v) { return {v.x(), v.y(), v.z()}; }

/// The plane of a face with its normal out of the material.
std::optional<std::pair<position, unit_vector>> outward_plane(const FACE* face) {
    const auto* flat = dynamic_cast<const plane*>(face->equation());
    // A curved face has no plane to give; the caller answers that with `kUnsupported`.
    if (!flat) return {};
    return std::pair{flat->root_point(), face->reversed() ? -flat->normal() : flat->normal()};
}

/// The face of `edge` among `faces`, and the other one.
std::pair<FACE*, FACE*> faces_at(const EDGE* edge, const std::vector<FACE*>& faces) {
    // Either stays null if the edge has no face on that side, and with several on one side the
    // last coedge wins. The caller refuses a null.
    FACE* in = nullptr;
    FACE* out = nullptr;
    for (const COEDGE* coedge : edge->coedges()) {
        FACE* face = coedge->face();
        if (!face) continue;
        if (std::ranges::find(faces, face) != faces.end())
            in = face;
        else
            out = face;
    }
    return {in, out};
}

/// Whether an engine face lies in the plane through `point` with normal `normal`.
bool lies_in_plane(const TopoDS_Face& face, const position& point, const unit_vector& normal) {
    const std::unique_ptr<surface> equation = engine::to_equation(face);
    const auto* flat = dynamic_cast<const plane*>(equation.get());
    // Opposite normals count as parallel, so a face matches whichever way it points. The same cut
    // can then be recognised on the solids at both of its sides.
    return flat && biparallel(flat->normal(), normal, 1e-9) &&
           std::abs(dot(flat->root_point() - point, normal)) <= kOnPlane;
}

// Whether a face is flat with its normal along `axis`, as the ends of the sheet are at either end
// of the bend edge. A turn about `axis` leaves the plane of such a face where it is, which is why
// these faces can run on across a strip or a corner.
bool square_to(const TopoDS_Face& face, const unit_vector& axis) {
    const std::unique_ptr<surface> equation = engine::to_equation(face);
    const auto* flat = dynamic_cast<const plane*>(equation.get());
    return flat && biparallel(flat->normal(), axis, 1e-9);
}

// Each subshape once, however many parents share it: the indexed map drops repeats, where a bare
// `TopExp_Explorer` meets an edge again for each of its faces. The counts of solids and corners
// below rely on this. The map counts from 1.
std::vector<TopoDS_Shape> subshapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    std::vector<TopoDS_Shape> found;
    for (int i = 1; i <= map.Extent(); ++i) found.push_back(map(i));
    return found;
}

// For asking whether a solid holds a given face or edge. Repeated visits by the explorer fall
// together in the set.
engine::ShapeSet set_of(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    engine::ShapeSet set;
    for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) set.insert(it.Current());
    return set;
}

/// A rectangle in the plane through `origin` with normal `normal`, from `low` to `high` along `along` and
/// reaching `depth` from the line along `along` in the direction `normal` x `along`.
TopoDS_Face half_plane(const position& origin, const unit_vector& normal, const unit_vector& along,
                       double low, double high, double depth) {
    // The frame's second direction is `normal` x `along`, and the face spans 0 to `depth` there.
    // So the line through `origin` is a border of the tool, and nothing on the other side of that
    // line is cut.
    const gp_Pln support(gp_Ax3(to_engine(origin), to_dir(normal), to_dir(along)));
    return BRepBuilderAPI_MakeFace(support, low, high, 0, depth).Face();
}

/// The engine shapes of the entities, through a working copy.
std::vector<TopoDS_Shape> copied(const engine::Result& copy, const std::vector<TopoDS_Shape>& originals) {
    std::vector<TopoDS_Shape> found;
    for (const TopoDS_Shape& original : originals) {
        for (const TopoDS_Shape& image : copy.provenance.images(original)) found.push_back(image);
    }
    return found;
}

/// How far the body reaches along `axis`, measured from `origin`.
std::pair<double, double> reach_along(const BODY* body, const position& origin, const unit_vector& axis) {
    const box region = from_engine(engine::bounds_of(body));
    double low = 0, high = 0;
    // Bits 0, 1 and 2 of `corner` pick the high or low x, y and z; 5, for example, is high x, low
    // y, high z. The corners of the box reach at least as far as the body does, so the result may
    // be too wide but not too narrow.
    for (int corner = 0; corner < 8; ++corner) {
        const position at((corner & 1 ? region.high() : region.low()).x(),
                          (corner & 2 ? region.high() : region.low()).y(),
                          (corner & 4 ? region.high() : region.low()).z());
        const double w = dot(at - origin, axis);
        low = corner == 0 ? w : std::min(low, w);
        high = corner == 0 ? w : std::max(high, w);
    }
    return {low, high};
}

/// Solids that touch where they meet, joined into one: the faces that only one of them has.
struct Joined {
    TopoDS_Solid solid;
    // How often a piece turns up among the operands: once for a face on the outside, twice where
    // two operands touch.
    engine::ShapeMap<int> uses;
    /// The pieces of each one's faces.
    std::vector<std::vector<TopoDS_Face>> pieces;
};

// Counts the fused pieces of all operands first, and only then builds a shell from those counted
// once. Three boxes in a row have 18 faces; the two contacts are counted twice each, so four drop
// out and 14 remain. `pieces` keeps the order of `operands`, and callers pick the staying and the
// turning side from it by index.
Joined join(const engine::Fuse& fuse, const std::vector<TopoDS_Shape>& operands) {
    Joined joined;
    joined.pieces.resize(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        for (TopExp_Explorer it(operands[i], TopAbs_FACE); it.More(); it.Next()) {
            for (const TopoDS_Face& piece : fuse.pieces(TopoDS::Face(it.Current()))) {
                ++joined.uses[piece];
                joined.pieces[i].push_back(piece);
            }
        }
    }
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const auto& pieces : joined.pieces) {
        for (const TopoDS_Face& piece : pieces) {
            if (joined.uses.at(piece) == 1) builder.Add(shell, piece);
        }
    }
    // Adding faces does not set the flag, so it is set from a test of the finished shell.
    shell.Closed(BRep_Tool::IsClosed(shell));
    builder.MakeSolid(joined.solid);
    builder.Add(joined.solid, shell);
    return joined;
}

/// The joined solid with the solids that took no part, `used` of `solids` apart.
TopoDS_Shape with_the_rest(const TopoDS_Solid& joined, const std::vector<TopoDS_Shape>& solids,
                           std::initializer_list<std::size_t> used) {
    // `used` holds indices into `solids`. If no others are left, the bare solid is returned; with
    // five solids and three used, the result is a compound of the joined one and the two others.
    if (solids.size() <= used.size()) return joined;
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    builder.Add(all, joined);
    for (std::size_t i = 0; i < solids.size(); ++i) {
        if (std::ranges::find(used, i) == used.end()) builder.Add(all, solids[i]);
    }
    return all;
}

/// The attributes of the faces that moved, and of their edges and vertices, hear the motion once; edges that
/// `kept` names did not move.
void tell_moved(BODY* body, const engine::EntityIndex& index, const std::vector<TopoDS_Shape>& moved,
                const transf& motion, const std::function<bool(const EDGE*)>& kept) {
    // Shared by faces, edges and vertices. An edge between two moved faces is met twice and would
    // otherwise take the motion twice, as would a face that came out in several pieces.
    std::unordered_set<const ENTITY*> told;
    engine::HandEdit edit(body);
    for (const TopoDS_Shape& face : moved) {
        FACE* entity = index.face(face);
        if (!entity || !told.insert(entity).second) continue;
        edit.transform_alone(entity, motion);
        for (EDGE* edge : edges_of(entity)) {
            if (!kept(edge) && told.insert(edge).second) edit.transform_alone(edge, motion);
        }
        for (VERTEX* vertex : vertices_of(entity)) {
            if (told.insert(vertex).second) edit.transform_alone(vertex, motion);
        }
    }
    edit.finish();
}

// What the engine work hands out. These are shapes without entities as yet; the entities are
// looked up through the index that `commit` returns.
struct Built {
    TopoDS_Shape shape;
    engine::Provenance provenance;
    TopoDS_Face inner_strip;
    TopoDS_Face outer_strip;
    std::vector<TopoDS_Shape> start_edges;  ///< inner, then outer
    std::vector<TopoDS_Shape> end_edges;
    /// The faces, edges and vertices of the plate that turned, in the result.
    std::vector<TopoDS_Shape> moved;
    // The staying and the turning side alone, without the wedge. Together with `strip_volume` it
    // must give `volume_after`.
    double volume_before = 0;
    double volume_after = 0;
    double strip_volume = 0;
};

}  // namespace

// Finds the inner side of the bend, sets up the frame, cuts out the wedge, turns the second plate
// flat and fills the gap with a strip of length k x t x angle. The geometry is measured on the
// body, but the cutting and joining happen on shapes apart from it, and the body gets its new
// shape only in `commit`. Shapes of the junction that this cannot handle end in `kUnsupported`
// before that.
FlatSharpJunction lay_flat_sharp(BODY* body, const SharpJunction& junction) {
    require_alive(body);
    require(!junction.front_edges.empty() && !junction.back_edges.empty(), error::kBadArgument);
    const double t = junction.thickness;
    const double k = junction.k_factor;
    // With k from 0 to 1 the layer that keeps its length lies within the sheet: on the inner face
    // for 0, on the outer one for 1.
    require(std::isfinite(t) && t > resabs && std::isfinite(k) && k >= 0 && k <= 1, error::kBadArgument);

    // Which side turns inwards: there the turning plate's face stands in front of the staying one's.
    const auto [front_a, front_b] = faces_at(junction.front_edges.front(), junction.staying);
    // Only the first edge of each list is looked at, here and below; it stands for its whole side
    // of the junction.
    const auto [back_a, back_b] = faces_at(junction.back_edges.front(), junction.staying);
    require(front_a && front_b && back_a && back_b, error::kUnsupported);
    const auto front_plane = outward_plane(front_a);
    require(front_plane.has_value(), error::kUnsupported);
    const position on_front = junction.front_edges.front()->start()->coords();
    // If a plate rises at a right angle from a flat one, its front face stands above the plane of
    // the other front face where the front is the hollow side. On the opposite side it lies behind
    // the plane, and the back edge is the inner one.
    const bool inner_on_front = dot(inner_point_of(front_b) - on_front, front_plane->second) > 0;
    EDGE* inner_edge = inner_on_front ? junction.front_edges.front() : junction.back_edges.front();
    EDGE* outer_edge = inner_on_front ? junction.back_edges.front() : junction.front_edges.front();
    FACE* inner_a = inner_on_front ? front_a : back_a;
    FACE* inner_b = inner_on_front ? front_b : back_b;
    FACE* outer_a = inner_on_front ? back_a : front_a;
    FACE* outer_b = inner_on_front ? back_b : front_b;
    const auto plane_a = outward_plane(inner_a);
    const auto plane_b = outward_plane(inner_b);
    const auto plane_outer_a = outward_plane(outer_a);
    const auto plane_outer_b = outward_plane(outer_b);
    require(plane_a && plane_b && plane_outer_a && plane_outer_b, error::kUnsupported);

    // The frame: the axis on the inner edge, the layer that keeps its length k x t inside the sheet.
    const position centre = inner_edge->start()->coords();
    const vector along_edge = inner_edge->end()->coords() - centre;
    require(along_edge.len() > resabs, error::kUnsupported);
    const unit_vector axis = normalise(along_edge);
    const unit_vector towards = plane_a->second;
    unit_vector into = normalise(cross(axis, towards));
    // `into` lies in the staying plate's inner plane, square to the edge, and must point away from
    // that plate. An interior point of the face decides the sign, since the edge may run either
    // way.
    if (dot(inner_point_of(inner_a) - centre, into) > 0) into = -into;
    // The angle between the outward normals of the inner faces, which is how far the second plate
    // is turned out of line: 0 for plates that are already flat, a right angle for an L, and pi
    // for one folded back on the other. Both ends of the range are refused. The clamp keeps
    // rounding from pushing the cosine beyond what `acos` accepts.
    const double angle = std::acos(std::clamp(dot(plane_a->second, plane_b->second), -1.0, 1.0));
    require(angle > resnor && angle < std::numbers::pi - resnor, error::kUnsupported);
    // For t = 2, k = 0.5 and a right angle, the radius is 1 and the strip is pi / 2, about 1.571,
    // long.
    const double radius = k * t;
    const double length = radius * angle;
    // A strip of no width would join the plates where they already meet: the map needs a layer to keep.
    require(length > resabs, error::kUnsupported);
    // The first point lies `radius` below the inner face, in the layer that keeps its length,
    // while the axis of the bend stays on the inner edge. `fold_sharp` reads its centre from this
    // frame as a point of that edge.
    const BendFrame frame{centre - towards * radius, into, towards, radius, angle};
    // The turning plate leaves the axis along the frame's turned direction.
    const unit_vector leaving = normalise(into * std::cos(angle) + towards * std::sin(angle));
    {
        const vector offset = inner_point_of(inner_b) - centre;
        const vector across = offset - frame.axis() * dot(offset, frame.axis());
        // The angle has no sign, so it cannot tell on which side the plate stands. This compares
        // the real direction of the plate, with the part along the axis removed, to the one the
        // frame predicts.
        require(across.len() > resabs && dot(normalise(across), leaving) > 1 - 1e-6, error::kUnsupported);
    }
    // The frame's motion folds whatever lies beyond the strip. Its inverse lays the turning plate
    // flat and at the same time shifts it to the strip's far end.
    const transf motion = frame.motion_at(length).inverse();
    const std::optional<gp_Trsf> rigid = engine::to_similarity(motion);
    require(rigid.has_value(), error::kInvalidResult);
    const unit_vector end_normal = leaving;

    // The tools reach across the body along the axis and through the sheet, well past the outer faces.
    const auto [low, high] = reach_along(body, centre, frame.axis());
    // For t = 2 the tools reach 3 past the box of the body at each end of the axis and 4 deep,
    // twice the thickness. A tool that stopped within the sheet would leave the pieces hanging
    // together.
    const double margin = t + 1;
    const double depth = 2 * t;

    const TopoDS_Shape shape = engine::shape_of(body);
    const Built built = engine::guarded([&] {
        Built out;
        engine::Result copy = engine::working_copy(shape, /*share_geometry=*/true);
        const TopoDS_Face start_tool =
            half_plane(centre, into, frame.axis(), low - margin, high + margin, depth);
        const TopoDS_Face end_tool =
            half_plane(centre, end_normal, frame.axis(), low - margin, high + margin, depth);
        const std::vector<TopoDS_Shape> objects{copy.shape};
        const std::vector<TopoDS_Shape> tools{start_tool, end_tool};
        // Both tools start at the inner edge, each square to one of the plates, so the wedge
        // between them narrows to nothing at that edge and is widest at the outer faces.
        const engine::Split split(objects, tools, error::kUnsupported);
        // Follows a face or edge of the body into the working copy and on into the pieces of the
        // split. The list is empty if nothing is left of it, or for an entity of another kind, and
        // `solid_holding` then fails.
        const auto pieces_of_entity = [&](const ENTITY* entity) {
            std::vector<TopoDS_Shape> originals;
            if (const auto* face = entity_cast<FACE>(entity)) {
                for (const TopoDS_Face& piece : engine::pieces_of(face)) originals.push_back(piece);
            } else if (const auto* edge = entity_cast<EDGE>(entity)) {
                for (const TopoDS_Edge& piece : engine::pieces_of(edge)) originals.push_back(piece);
            }
            std::vector<TopoDS_Shape> found;
            for (const TopoDS_Shape& image : copied(copy, originals)) {
                for (const TopoDS_Shape& piece : split.images(image)) found.push_back(piece);
            }
            return found;
        };

        // The pieces: the staying side, the wedge that goes, the turning side; other lumps as they were,
        // which the tools must not have cut.
        const std::vector<TopoDS_Shape> solids = subshapes(split.shape(), TopAbs_SOLID);
        // Two cuts through one lump add two solids, so a body of one lump must now have three. A
        // tool that missed the sheet or also cut another lump would change the number.
        require(solids.size() == subshapes(copy.shape, TopAbs_SOLID).size() + 2, error::kUnsupported);
        std::vector<engine::ShapeSet> faces_of_solid, edges_of_solid;
        for (const TopoDS_Shape& solid : solids) {
            faces_of_solid.push_back(set_of(solid, TopAbs_FACE));
            edges_of_solid.push_back(set_of(solid, TopAbs_EDGE));
        }
        // The one solid that holds any of `parts`. If the parts are spread over two solids, the
        // cuts have run through the entity itself and the sides can no longer be told apart.
        const auto solid_holding = [&](const std::vector<TopoDS_Shape>& parts,
                                       const std::vector<engine::ShapeSet>& sets) {
            std::optional<std::size_t> found;
            for (std::size_t i = 0; i < solids.size(); ++i) {
                if (std::ranges::any_of(parts,
                                        [&](const TopoDS_Shape& part) { return sets[i].contains(part); })) {
                    require(!found || *found == i, error::kUnsupported);
                    found = i;
                }
            }
            require(found.has_value(), error::kUnsupported);
            return *found;
        };
        const std::size_t a = solid_holding(pieces_of_entity(inner_a), faces_of_solid);
        const std::size_t b = solid_holding(pieces_of_entity(inner_b), faces_of_solid);
        const std::vector<TopoDS_Shape> outer_pieces = pieces_of_entity(outer_edge);
        // The outer edge lies between the two cuts, so the solid that holds it is the wedge.
        const std::size_t w = solid_holding(outer_pieces, edges_of_solid);
        require(a != b && a != w && b != w, error::kUnsupported);

        const auto on_outer = [&](const TopoDS_Face& face) {
            return lies_in_plane(face, plane_outer_a->first, plane_outer_a->second) ||
                   lies_in_plane(face, plane_outer_b->first, plane_outer_b->second);
        };
        const auto on_start = [&](const TopoDS_Face& face) { return lies_in_plane(face, centre, into); };
        const auto on_end = [&](const TopoDS_Face& face) { return lies_in_plane(face, centre, end_normal); };
        // The wedge holds only the outer faces, the faces square to the edge and the two cuts.
        for (const TopoDS_Shape& face : subshapes(solids[w], TopAbs_FACE)) {
            const TopoDS_Face& f = TopoDS::Face(face);
            // The wedge is thrown away whole. A hole or rib that reached into it would vanish or
            // be left cut open, so any other face ends the work here.
            require(on_outer(f) || on_start(f) || on_end(f) || square_to(f, axis), error::kUnsupported);
        }
        const auto cut_of = [&](std::size_t solid, const auto& on) {
            std::optional<TopoDS_Face> found;
            for (TopExp_Explorer it(solids[solid], TopAbs_FACE); it.More(); it.Next()) {
                if (!on(TopoDS::Face(it.Current()))) continue;
                // A second face in the same plane means that the section is in several parts,
                // which a single strip could not fill.
                require(!found, error::kUnsupported);
                found = TopoDS::Face(it.Current());
            }
            require(found.has_value(), error::kUnsupported);
            return *found;
        };
        const TopoDS_Face cut_a = cut_of(a, on_start);
        const TopoDS_Face cut_b = cut_of(b, on_end);

        // The turning side moves; an entity it shares with the staying side is left there, and its copy is
        // new.
        BRepBuilderAPI_Transform mover(solids[b], *rigid, /*Copy=*/true);
        const TopoDS_Shape moved = mover.Shape();
        const engine::ShapeSet in_a = [&] {
            engine::ShapeSet set = set_of(solids[a], TopAbs_EDGE);
            for (TopExp_Explorer it(solids[a], TopAbs_VERTEX); it.More(); it.Next()) set.insert(it.Current());
            return set;
        }();
        engine::Provenance step;
        for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
            for (const TopoDS_Shape& part : subshapes(solids[b], kind)) {
                const TopoDS_Shape image = mover.ModifiedShape(part);
                // A shared edge already goes on as itself in the staying side. If its moved image
                // also counted as a modification, one entity would claim two places.
                if (in_a.contains(part))
                    step.add_generated(part, image);
                else
                    step.add_modified(part, image);
            }
        }
        // The section must be the same on both sides, so that the strip meets the turned side whole.
        const TopoDS_Face cut_b_moved = TopoDS::Face(mover.ModifiedShape(cut_b));
        {
            const double area_a = engine::area_of(cut_a);
            // The tolerance is relative for large sections and never less than that of a unit
            // area. Equal areas alone do not prove equal outlines, so the corners are compared as
            // well.
            require(std::abs(area_a - engine::area_of(cut_b_moved)) <= 1e-6 * std::max(1.0, area_a),
                    error::kUnsupported);
            const std::vector<TopoDS_Shape> ends = subshapes(cut_b_moved, TopAbs_VERTEX);
            const std::vector<TopoDS_Shape> starts = subshapes(cut_a, TopAbs_VERTEX);
            require(ends.size() == starts.size(), error::kUnsupported);
            for (const TopoDS_Shape& start : starts) {
                // Where this corner of the section arrives after a shift by the strip's length. A
                // corner of the turned section must be waiting there, or the strip and the plate
                // would not share a whole face.
                const position there = from_engine(BRep_Tool::Pnt(TopoDS::Vertex(start))) + into * length;
                require(std::ranges::any_of(ends,
                                            [&](const TopoDS_Shape& end) {
                                                return distance(
                                                           from_engine(BRep_Tool::Pnt(TopoDS::Vertex(end))),
                                                           there) <= kOnPlane;
                                            }),
                        error::kUnsupported);
            }
        }

        // The strip: the staying side's section swept by the length the turn keeps.
        BRepPrimAPI_MakePrism prism(cut_a, gp_Vec(to_dir(into)) * length, /*Copy=*/true);
        const TopoDS_Shape strip = prism.Shape();
        TopTools_IndexedDataMapOfShapeListOfShape faces_at_edge;
        TopExp::MapShapesAndAncestors(solids[a], TopAbs_EDGE, TopAbs_FACE, faces_at_edge);
        const std::vector<TopoDS_Shape> inner_pieces = pieces_of_entity(inner_edge);
        const engine::ShapeSet inner_set(inner_pieces.begin(), inner_pieces.end());
        std::vector<TopoDS_Shape> side_strips;
        TopoDS_Face inner_strip, outer_strip;
        for (const TopoDS_Shape& edge : subshapes(cut_a, TopAbs_EDGE)) {
            // The sweep makes one side face from each edge of the section. What that face is
            // follows from the face of the staying plate beside the edge: its inner face, its
            // outer face, or one square to the axis.
            const TopTools_ListOfShape& made = prism.Generated(edge);
            require(made.Extent() == 1, error::kUnsupported);
            const TopoDS_Face lateral = TopoDS::Face(made.First());
            TopoDS_Face neighbour;
            for (const TopoDS_Shape& face : faces_at_edge.FindFromKey(edge)) {
                if (!face.IsSame(cut_a)) neighbour = TopoDS::Face(face);
            }
            require(!neighbour.IsNull(), error::kUnsupported);
            // Either sign is enough: the edge is a piece of the inner edge, or the face beside it
            // lies in the inner plane. A second match is refused, because the strip must have a
            // single inner face.
            if (inner_set.contains(edge) || lies_in_plane(neighbour, plane_a->first, plane_a->second)) {
                require(inner_strip.IsNull(), error::kUnsupported);
                inner_strip = lateral;
                step.add_generated(edge, lateral);
            } else if (lies_in_plane(neighbour, plane_outer_a->first, plane_outer_a->second)) {
                require(outer_strip.IsNull(), error::kUnsupported);
                outer_strip = lateral;
                // The outer edge itself went with the wedge. Recording the outer strip as
                // generated from it keeps a trace of where the strip came from.
                for (const TopoDS_Shape& piece : outer_pieces) step.add_generated(piece, lateral);
            } else {
                require(square_to(neighbour, axis), error::kUnsupported);
                // A face square to the edge runs on across the strip.
                step.add_modified(neighbour, lateral);
                side_strips.push_back(lateral);
            }
        }
        require(!inner_strip.IsNull() && !outer_strip.IsNull(), error::kUnsupported);

        // Join the three where they touch, and keep the faces that only one of them has.
        const std::vector<TopoDS_Shape> operands{solids[a], strip, moved};
        // The order counts: index 0 is the staying side, 1 the strip and 2 the turned side, and
        // `pieces_by_operand` is read that way below.
        const engine::Fuse fuse(operands);
        const Joined joined_all = join(fuse, operands);
        const engine::ShapeMap<int>& uses = joined_all.uses;
        const std::vector<std::vector<TopoDS_Face>>& pieces_by_operand = joined_all.pieces;
        const TopoDS_Solid& joined = joined_all.solid;
        const TopoDS_Shape result = with_the_rest(joined, solids, {a, b, w});

        // The chain follows the shapes: copied, split, moved or swept, fused. Each link starts
        // from the shapes the one before it produced, so leaving one out or swapping two would
        // lose the entities.
        out.provenance = copy.provenance.then(split.provenance()).then(step).then(fuse.provenance());
        // The faces square to the edge are one again across the strip.
        for (const TopoDS_Shape& lateral : side_strips) {
            for (const TopoDS_Face& piece : fuse.pieces(TopoDS::Face(lateral))) {
                for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next())
                    out.provenance.hide(it.Current());
            }
        }
        const auto one_piece = [&](const TopoDS_Face& face) {
            const std::vector<TopoDS_Face> pieces = fuse.pieces(face);
            // The flat junction names one front and one back strip, so a strip face that the fuse
            // divided cannot be passed on.
            require(pieces.size() == 1, error::kUnsupported);
            return pieces.front();
        };
        out.inner_strip = one_piece(inner_strip);
        out.outer_strip = one_piece(outer_strip);
        const engine::ShapeSet faces_a = [&] {
            engine::ShapeSet set;
            for (const TopoDS_Face& piece : pieces_by_operand[0]) set.insert(piece);
            return set;
        }();
        const engine::ShapeSet faces_b = [&] {
            engine::ShapeSet set;
            for (const TopoDS_Face& piece : pieces_by_operand[2]) set.insert(piece);
            return set;
        }();
        TopTools_IndexedDataMapOfShapeListOfShape faces_of_edge;
        TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, faces_of_edge);
        // The inner strip comes first, so both edge lists are filled inner, then outer. The
        // reversal after the commit depends on it.
        for (const TopoDS_Face& strip_face : {out.inner_strip, out.outer_strip}) {
            for (TopExp_Explorer it(strip_face, TopAbs_EDGE); it.More(); it.Next()) {
                for (const TopoDS_Shape& face : faces_of_edge.FindFromKey(it.Current())) {
                    if (face.IsSame(strip_face) || uses.at(face) != 1) continue;
                    // A strip face has four edges. The two at its ends border a plate and are
                    // taken; the two along its sides border faces square to the axis and are
                    // passed over.
                    if (faces_a.contains(face) && !square_to(TopoDS::Face(face), axis))
                        out.start_edges.push_back(it.Current());
                    else if (faces_b.contains(face) && !square_to(TopoDS::Face(face), axis))
                        out.end_edges.push_back(it.Current());
                }
            }
        }
        require(out.start_edges.size() == 2 && out.end_edges.size() == 2, error::kUnsupported);
        for (const TopoDS_Face& piece : pieces_by_operand[2]) {
            // Contact faces are gone from the result. Faces square to the axis are left out
            // because those at the section run on from the staying side, which did not move.
            if (uses.at(piece) != 1 || square_to(piece, axis)) continue;
            out.moved.push_back(piece);
        }
        out.shape = result;
        out.volume_before = engine::volume_of(solids[a]) + engine::volume_of(solids[b]);
        // A section of 2 by 10 swept by 1.571 adds about 31.4 to the two sides.
        out.strip_volume = engine::area_of(cut_a) * length;
        out.volume_after = engine::volume_of(joined);
        return out;
    });
    engine::check(built.shape, error::kInvalidResult);
    const double expected = built.volume_before + built.strip_volume;
    // A lost or doubled piece can still give a shape that passes the check above, but it would
    // show in the volume. Both tests come before `commit`, so a bad result does not reach the
    // body.
    require(std::abs(built.volume_after - expected) <= 1e-6 * std::max(1.0, expected), error::kInvalidResult);

    // From here on the body has its new shape. `index` leads from result shapes to entities, and a
    // strip or junction edge without one is treated as a failed result.
    const engine::EntityIndex index = engine::commit(body, built.shape, built.provenance);
    FlatSharpJunction flat;
    flat.angle = angle;
    flat.inner_on_front = inner_on_front;
    flat.frame = frame;
    flat.motion = motion;
    FACE* inner_strip = index.face(built.inner_strip);
    FACE* outer_strip = index.face(built.outer_strip);
    require(inner_strip && outer_strip, error::kInvalidResult);
    flat.front_strip = inner_on_front ? inner_strip : outer_strip;
    flat.back_strip = inner_on_front ? outer_strip : inner_strip;
    const auto edges_of_list = [&](const std::vector<TopoDS_Shape>& shapes) {
        std::vector<EDGE*> edges;
        for (const TopoDS_Shape& shape : shapes) {
            EDGE* edge = index.edge(shape);
            require(edge != nullptr, error::kInvalidResult);
            edges.push_back(edge);
        }
        return edges;
    };
    flat.start_edges = edges_of_list(built.start_edges);
    flat.end_edges = edges_of_list(built.end_edges);
    // The first edge of each list lies on the inner face; the front's go first.
    if (!inner_on_front) {
        std::ranges::reverse(flat.start_edges);
        std::ranges::reverse(flat.end_edges);
    }

    // The attributes of what turned hear the motion once; the strip's edges are new.
    tell_moved(body, index, built.moved, motion, [&](const EDGE* edge) {
        return std::ranges::any_of(edge->coedges(), [&](const COEDGE* coedge) {
            return coedge->face() == inner_strip || coedge->face() == outer_strip;
        });
    });
    return flat;
}

// The strip starts at the frame's centre line and ends `length` further along `into`. It is cut
// out, the side beyond it is turned by the frame's motion, and a mitred corner fills the gap
// outside the inner edge. Only an unconical frame whose radius is less than the thickness is
// taken.
FoldedSharpJunction fold_sharp(BODY* body, const BendFrame& frame, double thickness, FACE* strip) {
    require_alive(body);
    require_alive(strip);
    require(frame.is_valid() && !frame.conical() && std::isfinite(thickness) && thickness > frame.radius,
            error::kBadArgument);
    // The outer faces meet at a distance of t x tan(angle / 2), which grows without limit as the
    // angle nears pi.
    require(frame.angle < std::numbers::pi - resnor, error::kUnsupported);
    const double t = thickness;
    const double length = frame.length();
    const position centre = frame.centre();
    const unit_vector axis = frame.axis();
    const unit_vector into = frame.into;
    const unit_vector towards = frame.towards_centre;
    const std::optional<gp_Trsf> rigid = engine::to_similarity(frame.motion_at(length));
    require(rigid.has_value(), error::kInvalidResult);
    // Where the strip ends on the inner face. The motion brings this line back to the inner edge.
    const position end_point = centre + into * length;

    const auto [low, high] = reach_along(body, centre, axis);
    const double margin = t + 1;

    // The strip's junction edges were kept from merging so that it stayed apart from its plates; folded
    // away, the outer faces run on across where it was.
    for (EDGE* edge : edges_of(body)) {
        if (!is_non_mergeable(edge) || !dynamic_cast<const straight*>(edge->equation())) continue;
        const vector along = edge->end()->coords() - edge->start()->coords();
        if (!biparallel(along, axis, 1e-9)) continue;
        // Together with the two depths tested below, these points give the four lines that bound
        // the strip: its start and end, each on the inner and the outer face. An edge parallel to
        // the axis is judged by its start alone.
        for (const position& at : {centre, end_point}) {
            const vector offset = edge->start()->coords() - at;
            const double depth = dot(offset, -towards);
            if (std::abs(dot(offset, into)) <= kOnPlane &&
                (std::abs(depth) <= kOnPlane || std::abs(depth - t) <= kOnPlane))
                set_non_mergeable(edge, false);
        }
    }
    const TopoDS_Shape shape = engine::shape_of(body);
    // Counted before the cut, so that the two solids the tools add can be checked.
    const std::size_t lumps = subshapes(shape, TopAbs_SOLID).size();
    struct Folded {
        TopoDS_Shape shape;
        engine::Provenance provenance;
        std::vector<TopoDS_Shape> edges;
        std::vector<TopoDS_Shape> moved;
        double expected = 0;
        double volume = 0;
    };
    const Folded built = engine::guarded([&] {
        Folded out;
        engine::Result copy = engine::working_copy(shape, /*share_geometry=*/true);
        // Both tools start on the inner face and reach through the sheet.
        const TopoDS_Face start_tool = half_plane(centre, into, axis, low - margin, high + margin, 2 * t);
        const TopoDS_Face end_tool = half_plane(end_point, into, axis, low - margin, high + margin, 2 * t);
        const std::vector<TopoDS_Shape> objects{copy.shape};
        const std::vector<TopoDS_Shape> tools{start_tool, end_tool};
        const engine::Split split(objects, tools, error::kUnsupported);
        const std::vector<TopoDS_Shape> solids = subshapes(split.shape(), TopAbs_SOLID);
        require(solids.size() == lumps + 2, error::kUnsupported);
        std::vector<engine::ShapeSet> faces_of_solid;
        for (const TopoDS_Shape& solid : solids) faces_of_solid.push_back(set_of(solid, TopAbs_FACE));
        std::vector<TopoDS_Shape> strip_pieces;
        for (const TopoDS_Face& piece : engine::pieces_of(strip)) {
            // The strip's face is followed through the copy and the split, and the solid that
            // holds a piece of it is the one to remove.
            for (const TopoDS_Shape& image : copy.provenance.images(piece)) {
                for (const TopoDS_Shape& cut : split.images(image)) strip_pieces.push_back(cut);
            }
        }
        std::optional<std::size_t> p;
        for (std::size_t i = 0; i < solids.size(); ++i) {
            if (std::ranges::any_of(strip_pieces, [&](const TopoDS_Shape& piece) {
                    return faces_of_solid[i].contains(piece);
                }))
                p = i;
        }
        require(p.has_value(), error::kUnsupported);
        const auto on_plane = [&](const TopoDS_Face& face, const position& at, const unit_vector& normal) {
            return lies_in_plane(face, at, normal);
        };
        const position inner_point = centre;
        const position outer_point = centre - towards * t;
        // The strip holds only its two faces along the sheet, its ends and faces square to the edge.
        for (const TopoDS_Shape& face : subshapes(solids[*p], TopAbs_FACE)) {
            const TopoDS_Face& f = TopoDS::Face(face);
            // As with the wedge, this solid is thrown away, so a hole or other feature in the
            // strip must stop the fold.
            require(on_plane(f, inner_point, towards) || on_plane(f, outer_point, towards) ||
                        on_plane(f, centre, into) || on_plane(f, end_point, into) || square_to(f, axis),
                    error::kUnsupported);
        }
        // The side that stays has the strip's start, the side that turns its end.
        const auto cut_in = [&](std::size_t solid, const position& at) {
            std::optional<TopoDS_Face> found;
            for (TopExp_Explorer it(solids[solid], TopAbs_FACE); it.More(); it.Next()) {
                if (!on_plane(TopoDS::Face(it.Current()), at, into)) continue;
                require(!found, error::kUnsupported);
                found = TopoDS::Face(it.Current());
            }
            return found;
        };
        std::optional<std::size_t> a, b;
        std::optional<TopoDS_Face> cut_a, cut_b;
        for (std::size_t i = 0; i < solids.size(); ++i) {
            if (i == *p) continue;
            const std::optional<TopoDS_Face> start = cut_in(i, centre);
            const std::optional<TopoDS_Face> end = cut_in(i, end_point);
            // Lying in the plane of a cut is not enough, since another lump may have a face there
            // by chance. The true neighbour shares the very face with the strip.
            if (start && faces_of_solid[*p].contains(*start)) {
                require(!a, error::kUnsupported);
                a = i;
                cut_a = start;
            } else if (end && faces_of_solid[*p].contains(*end)) {
                require(!b, error::kUnsupported);
                b = i;
                cut_b = end;
            }
        }
        require(a && b, error::kUnsupported);
        // The section: a rectangle of the sheet, the same at both ends.
        const std::vector<TopoDS_Shape> corners = subshapes(*cut_a, TopAbs_VERTEX);
        require(corners.size() == 4, error::kUnsupported);
        double w0 = 0, w1 = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const position at = from_engine(BRep_Tool::Pnt(TopoDS::Vertex(corners[i])));
            const double depth = dot(centre - at, towards);
            // A corner of the section must lie on the inner face, at depth 0, or on the outer one,
            // at depth t. `w0` and `w1` become the section's reach along the axis.
            require(std::abs(depth) <= kOnPlane || std::abs(depth - t) <= kOnPlane, error::kUnsupported);
            const double w = dot(at - centre, axis);
            w0 = i == 0 ? w : std::min(w0, w);
            w1 = i == 0 ? w : std::max(w1, w);
        }
        require(w1 - w0 > resabs, error::kUnsupported);
        const double area = engine::area_of(*cut_a);
        // Four corners at the right depths could still form a trapezium. With t = 2, a section 10
        // wide inside and 8 wide outside has an area of 18, not 20, and is refused.
        require(std::abs(area - t * (w1 - w0)) <= 1e-6 * std::max(1.0, area) &&
                    std::abs(area - engine::area_of(*cut_b)) <= 1e-6 * std::max(1.0, area),
                error::kUnsupported);

        BRepBuilderAPI_Transform mover(solids[*b], *rigid, /*Copy=*/true);
        const TopoDS_Shape moved = mover.Shape();
        engine::Provenance step;
        for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
            // Everything on the turning side counts as modified. The strip stood between the two
            // sides at the section, so the inner edge is not shared here as it is in
            // `lay_flat_sharp`.
            for (const TopoDS_Shape& part : subshapes(solids[*b], kind))
                step.add_modified(part, mover.ModifiedShape(part));
        }

        // The corner outside the inner edge: from the inner edge to the two outer faces and where they meet.
        const unit_vector outwards_end =
            normalise(towards * -std::cos(frame.angle) + into * std::sin(frame.angle));
        const position i0 = centre + axis * w0;
        const position fa = i0 - towards * t;
        const position fb = i0 + outwards_end * t;
        // The two outer planes are mirror images about the line that halves the angle, so both
        // `fa` and `fb` are t x tan(angle / 2) from where they meet. For t = 2 and a right angle
        // this is 2 and the section is a square; for 60 degrees it is about 1.155.
        const position o = fa + into * (t * std::tan(frame.angle / 2));
        BRepBuilderAPI_MakePolygon outline(to_engine(i0), to_engine(fa), to_engine(o), to_engine(fb), true);
        const TopoDS_Face section = BRepBuilderAPI_MakeFace(outline.Wire(), /*OnlyPlane=*/true).Face();
        // Swept over the width of the section only, from `w0` to `w1`, so that its end faces are
        // flush with the sides of the sheet.
        BRepPrimAPI_MakePrism prism(section, gp_Vec(to_dir(axis)) * (w1 - w0), /*Copy=*/true);
        const TopoDS_Shape corner = prism.Shape();
        // Its faces run on from those beside the section's edges on the side that stays or turns.
        TopTools_IndexedDataMapOfShapeListOfShape faces_at_a, faces_at_b;
        TopExp::MapShapesAndAncestors(solids[*a], TopAbs_EDGE, TopAbs_FACE, faces_at_a);
        TopExp::MapShapesAndAncestors(moved, TopAbs_EDGE, TopAbs_FACE, faces_at_b);
        const TopoDS_Face cut_b_moved = TopoDS::Face(mover.ModifiedShape(*cut_b));
        // The face next to `cut` that lies in the given plane, or a null shape if there is none.
        // Callers treat null as unsupported.
        const auto beside = [](const TopTools_IndexedDataMapOfShapeListOfShape& map, const TopoDS_Face& cut,
                               const position& near, const unit_vector& normal) -> TopoDS_Shape {
            for (TopExp_Explorer it(cut, TopAbs_EDGE); it.More(); it.Next()) {
                for (const TopoDS_Shape& face : map.FindFromKey(it.Current())) {
                    if (!face.IsSame(cut) && lies_in_plane(TopoDS::Face(face), near, normal)) return face;
                }
            }
            return {};
        };
        // Opposite to `outwards_end`. The sign makes no difference, as `lies_in_plane` takes a
        // normal either way round.
        const unit_vector outer_b_normal =
            normalise(towards * std::cos(frame.angle) - into * std::sin(frame.angle));
        const TopoDS_Shape outer_a = beside(faces_at_a, *cut_a, fa, towards);
        const TopoDS_Shape outer_b = beside(faces_at_b, cut_b_moved, fb, outer_b_normal);
        require(!outer_a.IsNull() && !outer_b.IsNull(), error::kUnsupported);
        std::vector<TopoDS_Shape> running_on;
        for (TopExp_Explorer it(corner, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            if (lies_in_plane(face, fa, towards)) {
                step.add_modified(outer_a, face);
                running_on.push_back(face);
            } else if (lies_in_plane(face, fb, outer_b_normal)) {
                step.add_modified(outer_b, face);
                running_on.push_back(face);
            } else if (square_to(face, axis)) {
                // Both end faces of the corner are square to the axis, so the normal does not tell
                // them apart. A corner point of the face does, and picks the side of the staying
                // plate at the same end.
                const position at =
                    from_engine(BRep_Tool::Pnt(TopoDS::Vertex(subshapes(face, TopAbs_VERTEX).front())));
                const TopoDS_Shape side = beside(faces_at_a, *cut_a, at, axis);
                require(!side.IsNull(), error::kUnsupported);
                step.add_modified(side, face);
                running_on.push_back(face);
            }
        }
        // The corner has six faces. The two that pass through the inner edge touch the plates and
        // drop out in `join`; the other four, two outer and two at the ends, must each continue a
        // face of a plate.
        require(running_on.size() == 4, error::kUnsupported);

        const std::vector<TopoDS_Shape> operands{solids[*a], corner, moved};
        const engine::Fuse fuse(operands);
        const Joined joined_all = join(fuse, operands);
        const engine::ShapeMap<int>& uses = joined_all.uses;
        const std::vector<std::vector<TopoDS_Face>>& pieces_by_operand = joined_all.pieces;
        const TopoDS_Solid& joined = joined_all.solid;
        // All three indices count as used, but the strip was not among the operands, and this is
        // where it leaves the body.
        const TopoDS_Shape result = with_the_rest(joined, solids, {*a, *b, *p});
        out.provenance = copy.provenance.then(split.provenance()).then(step).then(fuse.provenance());
        for (const TopoDS_Shape& face : running_on) {
            for (const TopoDS_Face& piece : fuse.pieces(TopoDS::Face(face))) {
                // The four faces now continue their neighbours, so the borders of their pieces are
                // hidden in the provenance, as for the side strips when laying flat.
                for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next())
                    out.provenance.hide(it.Current());
            }
        }
        // The sharp edges: the inner one where the sheet's inner faces meet, the outer one at the corner.
        for (TopExp_Explorer it(result, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            const position mid = from_engine(BRep_Tool::Pnt(TopExp::FirstVertex(edge)));
            const position far = from_engine(BRep_Tool::Pnt(TopExp::LastVertex(edge)));
            // `mid` and `far` are the two ends of the edge. Both must be on the line through `i0`
            // or through `o` along the axis. The explorer meets an edge once for each of its
            // faces, hence the test for repeats.
            for (const position& line : {i0, o}) {
                const vector a_off = mid - line, b_off = far - line;
                if ((a_off - axis * dot(a_off, axis)).len() <= kOnPlane &&
                    (b_off - axis * dot(b_off, axis)).len() <= kOnPlane &&
                    std::ranges::none_of(out.edges, [&](const TopoDS_Shape& e) { return e.IsSame(edge); })) {
                    out.edges.push_back(edge);
                }
            }
        }
        for (const TopoDS_Face& piece : pieces_by_operand[2]) {
            // Index 2 is the turned side. Contact faces and those square to the axis are left out,
            // as in `lay_flat_sharp`.
            if (uses.at(piece) == 1 && !square_to(piece, axis)) out.moved.push_back(piece);
        }
        out.shape = result;
        // The strip's volume is missing on purpose: the corner takes its place. For t = 2, a right
        // angle and a width of 10, the corner adds 40.
        out.expected =
            engine::volume_of(solids[*a]) + engine::volume_of(solids[*b]) + engine::volume_of(corner);
        out.volume = engine::volume_of(joined);
        return out;
    });
    engine::check(built.shape, error::kInvalidResult);
    require(std::abs(built.volume - built.expected) <= 1e-6 * std::max(1.0, built.expected),
            error::kInvalidResult);
    const engine::EntityIndex index = engine::commit(body, built.shape, built.provenance);
    FoldedSharpJunction folded;
    for (const TopoDS_Shape& shape_of_edge : built.edges) {
        // An edge shape that has no entity after the commit is passed over, and several shapes
        // that lead to one entity give it once.
        if (EDGE* edge = index.edge(shape_of_edge)) {
            if (std::ranges::find(folded.edges, edge) == folded.edges.end()) folded.edges.push_back(edge);
        }
    }
    // Needs `folded.edges` to be complete, because the sharp edges named there are not told of the
    // motion.
    tell_moved(body, index, built.moved, frame.motion_at(length),
               [&](const EDGE* edge) { return std::ranges::find(folded.edges, edge) != folded.edges.end(); });
    return folded;
}

}  // namespace VEK::ops
