#include "platform/vek/ops/local/detail/assembly.h"

#include <set>

#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_OBB.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

using Face = FaceNetwork::Face;

/// The engine's fuse over faces that include splines of more spans than this in all, as the offset of one of
/// its own rounds of 300 spans, fitted at degree 7, runs for minutes, and in the edits tried it never once
/// gave the cells: a repair that would need it is not tried.
constexpr int kMostFreeFormSpans = 512;

int free_form_spans(const std::vector<RoughFace>& faces) {
    std::set<const Geom_Surface*> seen;
    int spans = 0;
    for (const RoughFace& rough : faces) {
        const Handle(Geom_Surface) surface = surface_of(rough.face).geometry;
        const auto spline = Handle(Geom_BSplineSurface)::DownCast(surface);
        if (!spline.IsNull() && seen.insert(spline.get()).second)
            spans += (spline->NbUKnots() - 1) * (spline->NbVKnots() - 1);
    }
    return spans;
}

/// Whether a face extended blindly runs on along a face that it met tangentially, where the engine finds
/// where their surfaces meet by walking. Their surfaces keep in contact beyond the old edge, and the engine's
/// walker, which cannot follow a tangent contact, ran for minutes along the offsets of a round and a ring and
/// never gave the cells; along the offsets of a round and a bore that another face of the bore overlaps, the
/// fuse never returned. A repair that would need them is not tried.
bool extends_along_contact(const std::vector<RoughFace>& rough, const std::set<int>& extended,
                           const std::vector<std::pair<int, int>>& tangent_faces) {
    const auto walked = [&](int first, int second) {
        return std::ranges::any_of(rough, [&](const RoughFace& one) {
            return one.source == first && std::ranges::any_of(rough, [&](const RoughFace& other) {
                       return other.source == second && engine::meet_by_walking(one.face, other.face);
                   });
        });
    };
    return std::ranges::any_of(tangent_faces, [&](const std::pair<int, int>& pair) {
        return (extended.contains(pair.first) || extended.contains(pair.second)) &&
               walked(pair.first, pair.second);
    });
}

std::vector<TopoDS_Shape> members(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                                  TopAbs_ShapeEnum outside = TopAbs_SHAPE) {
    std::vector<TopoDS_Shape> found;
    for (TopExp_Explorer it(shape, type, outside); it.More(); it.Next()) found.push_back(it.Current());
    return found;
}

/// Whether a shell of the solids can lie within another, where no crossing faces would betray a wrong one.
bool has_nested_shells(const TopoDS_Shape& shape) {
    std::vector<Bnd_Box> boxes;
    for (const TopoDS_Shape& solid : members(shape, TopAbs_SOLID))
        for (const TopoDS_Shape& shell : members(solid, TopAbs_SHELL))
            if (shell.Orientation() != TopAbs_INTERNAL) boxes.push_back(engine::loose_bounds(shell));
    if (std::ranges::any_of(members(shape, TopAbs_SOLID),
                            [](const TopoDS_Shape& solid) { return solid.NbChildren() > 1; }))
        return true;
    for (const Bnd_Box& outer : boxes)
        for (const Bnd_Box& inner : boxes)
            if (&outer != &inner && !inner.IsVoid() && !outer.IsOut(inner.CornerMin()) &&
                !outer.IsOut(inner.CornerMax()))
                return true;
    return false;
}

bool has_descendant(const engine::Result& result, const engine::ShapeSet& faces) {
    return std::ranges::any_of(engine::faces_in(result.shape), [&](const TopoDS_Face& face) {
        return faces.contains(face) ||
               std::ranges::any_of(result.provenance.origins(face),
                                   [&](const auto& origin) { return faces.contains(origin.shape); });
    });
}

void record(engine::Provenance& provenance, const Face& face, const TopoDS_Face& made) {
    for (const TopoDS_Face& old : face.pieces) provenance.add_generated(old, made, face.role);
    for (const TopoDS_Edge& old : face.footing) provenance.add_generated(old, made, face.role);
}

bool recedes(const Face& face) {
    return face.change && std::ranges::all_of(face.pieces, [&](const TopoDS_Face& piece) {
               return std::ranges::all_of(
                   points_inside(piece), [&](const gp_Pnt& old) { return face.field->foot(old).height > 0; });
           });
}

Coverage coverage_of(const Face& face) {
    Coverage coverage = face.coverage;
    for (gp_Pnt& pole : coverage.poles) pole = carried(face, pole);
    // An offset takes the apex of a cone much further than the rest of it.
    if (!coverage.poles.empty() && face.field->type() == GeomAbs_Cone)
        coverage.poles = {GeomAdaptor_Surface(face.field->surface().geometry).Cone().Apex()};
    return coverage;
}

/// Whether a point of the changed surface of `face` stands for a point of the face: the change taken back, it
/// lies over one of the face's pieces.
std::function<bool(const gp_Pnt&)> meant_part(const Face& face) {
    struct Original {
        SurfaceField surface;
        BRepTopAdaptor_FClass2d classifier;
    };
    auto originals = std::make_shared<std::vector<std::unique_ptr<Original>>>();
    for (const TopoDS_Face& piece : face.pieces)
        // Made in place: a copy of a classifier shares what the original releases.
        originals->push_back(std::unique_ptr<Original>(
            new Original{SurfaceField(surface_of(piece)), {piece, Precision::Confusion()}}));
    const gp_Trsf back = face.change ? face.change->motion.Inverted() : gp_Trsf();
    return [originals, back](const gp_Pnt& point) {
        const gp_Pnt before = point.Transformed(back);
        return std::ranges::any_of(*originals, [&](const std::unique_ptr<Original>& original) {
            return original->classifier.Perform(original->surface.foot(before).uv) == TopAbs_IN;
        });
    };
}

}  // namespace

Assembly::Assembly(FaceNetwork network, TopoDS_Shape input)
    : m_network(std::move(network)),
      m_input(std::move(input)),
      m_solution(solve(m_network)),
      m_built(m_network.faces.size()) {
    const auto edges = m_network.edges_by_face();
    for (int face = 0; face < std::ssize(m_built); ++face) build(face, edges[face]);
}

void Assembly::build(int index, const std::vector<int>& its_edges) {
    const Face& face = m_network.faces[index];
    BuiltFace& built = m_built[index];
    built.kept = face.kind == Face::Kind::Own && !face.change &&
                 std::ranges::all_of(its_edges, [&](int edge) { return m_network.edges[edge].kept; });
    if (built.kept) return void(built.pieces = face.pieces);
    if (face.kind == Face::Kind::Rim || face.vanishes()) return void(built.pieces.emplace());

    const auto boundary = m_network.boundary_of(index, its_edges);
    if (!boundary) return;
    TrimmedFace trimmed = trim(*face.field, *boundary, coverage_of(face));
    for (const TopoDS_Face& piece : trimmed.pieces) record(m_solution.provenance, face, piece);
    m_trimming.add(trimmed.provenance);
    // A face that has shrunk to a line leaves no gap.
    m_regular = m_regular && trimmed.cut_along_all &&
                (trimmed.regular || (trimmed.pieces.empty() && trimmed.inverted.empty()));
    // A changed face that is wholly inside out has been overtaken, but its neighbour has only changed sides.
    if (!trimmed.pieces.empty() || !face.change) built.overhangs = std::move(trimmed.inverted);
    built.pieces = std::move(trimmed.pieces);
    built.on_network_edges = trimmed.on_given_edges;
}

bool Assembly::is_sound(const TopoDS_Shape& shape) const {
    return engine::is_sound(shape, {.input = m_input, .no_self_intersection = true});
}

/// Whether faces were trimmed by copies of their edges, which their seams may have split, or two of them lie
/// on one plane, where they may come to coincide facing each other: the gluing makes such faces one.
bool Assembly::needs_glue() const {
    std::vector<gp_Pln> planes;
    for (const BuiltFace& built : m_built) {
        if (!built.pieces || built.pieces->empty()) continue;
        if (!built.kept && !built.on_network_edges) return true;
        for (const TopoDS_Face& piece : *built.pieces) {
            if (!engine::is_plane(piece)) continue;
            const gp_Pln plane = BRepAdaptor_Surface(piece, /*R=*/false).Plane();
            const auto coincides = [&](const gp_Pln& other) {
                return plane.Axis().IsParallel(other.Axis(), Precision::Angular()) &&
                       plane.Distance(other.Location()) <= 2 * engine::kToleranceLimit;
            };
            if (std::ranges::any_of(planes, coincides)) return true;
            planes.push_back(plane);
        }
    }
    return false;
}

/// Each face was trimmed by copies of its edges, which its seam may have split: this makes them one again.
/// Faces trimmed by the network's own edges already share them, and are left as they are.
engine::Result Assembly::glued(const TopoDS_Shape& shape) const {
    if (!needs_glue()) return {shape, m_solution.provenance.then(m_trimming)};
    std::vector<TopoDS_Shape> operands;
    TopoDS_Shape kept = engine::empty_compound();
    for (const BuiltFace& built : m_built)
        for (const TopoDS_Face& piece : *built.pieces)
            built.kept ? engine::add_to(kept, piece) : operands.push_back(piece);
    if (kept.NbChildren() > 0) operands.push_back(kept);
    engine::Result result{shape, m_solution.provenance.then(m_trimming)};
    if (operands.size() < 2) return result;
    std::optional<engine::Fuse> glue;
    if (!engine::attempt([&] { glue.emplace(operands, 0, engine::Fuse::Meeting::kEdgesOnly); })) return {};

    engine::ShapeMap<std::vector<TopoDS_Face>> replacements;
    for (const TopoDS_Face& face : engine::faces_in(shape))
        replacements[face] = glue->pieces(TopoDS::Face(face.Oriented(TopAbs_FORWARD)));
    return {with_new_faces(shape, replacements), result.provenance.then(glue->provenance())};
}

/// `replacements` are oriented for the forward form of their key.
TopoDS_Shape Assembly::with_new_faces(const TopoDS_Shape& container,
                                      const engine::ShapeMap<std::vector<TopoDS_Face>>& replacements) const {
    if (container.ShapeType() > TopAbs_SHELL) return container;
    std::vector<TopoDS_Shape> parts;
    for (TopoDS_Iterator it(container); it.More(); it.Next()) {
        const auto replacement = replacements.find(it.Value());
        if (replacement == replacements.end())
            parts.push_back(with_new_faces(it.Value(), replacements));
        else
            for (const TopoDS_Face& face : replacement->second)
                parts.push_back(face.Composed(it.Value().Orientation()));
    }
    // Where two faces of a solid have come to coincide facing each other, as the end of a groove that an
    // offset takes onto the wall beyond it, the gluing makes them one face that the shell holds both ways.
    if (container.ShapeType() == TopAbs_SOLID)
        for (TopoDS_Shape& shell : parts) shell = engine::without_fins(shell);
    TopoDS_Shape rebuilt = container.EmptyCopied().Oriented(TopAbs_FORWARD).Located({});
    for (const TopoDS_Shape& part : parts) engine::add_to(rebuilt, part);
    if (rebuilt.ShapeType() == TopAbs_SHELL) rebuilt.Closed(BRep_Tool::IsClosed(rebuilt));
    return rebuilt;
}

engine::Result Assembly::changed_shape() const {
    const std::vector<TopoDS_Shape> loose = members(m_input, TopAbs_FACE, TopAbs_SOLID);
    const engine::ShapeSet sheet_faces(loose.begin(), loose.end());
    if (!m_solution.unsolved.IsNull()) return repaired(sheet_faces);

    engine::ShapeMap<std::vector<TopoDS_Face>> replacements;
    for (std::size_t index = 0; index < m_built.size(); ++index) {
        if (m_built[index].kept) continue;
        const Face& face = m_network.faces[index];
        const Face& host = face.kind == Face::Kind::Own ? face : m_network.faces[face.host];
        for (const TopoDS_Face& old : host.pieces) replacements[old];
        const TopoDS_Face& place = host.pieces.front();
        for (TopoDS_Face piece : *m_built[index].pieces) {
            if (place.Orientation() == TopAbs_REVERSED) piece.Reverse();
            replacements[place].push_back(piece);
        }
        if (&host != &face && m_built[face.host].kept)
            for (const TopoDS_Face& old : host.pieces)
                if (std::ranges::none_of(replacements[old],
                                         [&](const TopoDS_Face& each) { return each.IsSame(old); }))
                    replacements[old].push_back(TopoDS::Face(old.Oriented(TopAbs_FORWARD)));
    }
    const TopoDS_Shape shape = with_new_faces(engine::compound_of(std::array{m_input}), replacements);
    if (m_regular && !has_nested_shells(shape))
        if (engine::Result result = glued(shape); is_sound(result.shape)) return result;
    return repaired(sheet_faces);
}

engine::Result Assembly::solids() const {
    if (!m_solution.unsolved.IsNull()) return repaired({});
    TopoDS_Shape faces = engine::empty_compound();
    for (const BuiltFace& built : m_built)
        for (const TopoDS_Face& piece : *built.pieces) engine::add_to(faces, piece);
    engine::Result result = glued(faces);
    if (result.shape.IsNull() || faces.NbChildren() == 0) return repaired({});

    TopTools_ListOfShape blocks;
    BOPTools_AlgoTools::MakeConnexityBlocks(result.shape, TopAbs_EDGE, TopAbs_FACE, blocks);
    result.shape = engine::empty_compound();
    for (const TopoDS_Shape& block : blocks) {
        TopoDS_Shell shell;
        TopoDS_Solid solid;
        BRep_Builder().MakeShell(shell);
        BRep_Builder().MakeSolid(solid);
        for (const TopoDS_Face& face : engine::faces_in(block)) engine::add_to(shell, face);
        shell.Closed(true);
        engine::add_to(solid, shell);
        engine::add_to(result.shape, solid);
    }
    return !has_nested_shells(result.shape) && is_sound(result.shape) ? result : repaired({});
}

engine::Result Assembly::changed_face(const TopoDS_Face& piece) const {
    for (std::size_t index = 0; index < m_built.size(); ++index) {
        const bool found = std::ranges::any_of(m_network.faces[index].pieces,
                                               [&](const TopoDS_Face& each) { return each.IsSame(piece); });
        if (found && m_built[index].pieces)
            return {engine::compound_of(*m_built[index].pieces), m_solution.provenance.then(m_trimming)};
    }
    fail_at(error::kEdgeUnsolvable, piece);
}

RoughFace Assembly::loose_face(int index) const {
    const Face& face = m_network.faces[index];
    RoughFace rough{.source = index, .witnesses = std::vector<gp_Pnt>()};
    std::vector<gp_Pnt> outline;
    for (const TopoDS_Face& piece : face.pieces) {
        for (const gp_Pnt& point : points_inside(piece)) rough.witnesses->push_back(carried(face, point));
        for (const gp_Pnt& point : outline_of(piece)) outline.push_back(carried(face, point));
        rough.witness_area += engine::area_of(piece);
    }
    rough.witness_area /= double(std::max<std::size_t>(1, rough.witnesses->size()));
    rough.is_meant = meant_part(face);
    rough.recedes = recedes(face);
    Coverage coverage = coverage_of(face);
    coverage.inside = *rough.witnesses;
    rough.face = without_flaps(index, patch_around(*face.field, outline, m_solution.reach, coverage));
    return rough;
}

TopoDS_Face Assembly::without_flaps(int index, const TopoDS_Face& patch) const {
    const Face& face = m_network.faces[index];
    if (!face.field || face.field->frame() || face.pieces.empty()) return patch;
    const Handle(Geom_Surface) own =
        face.change ? face.change->surface.geometry : surface_of(face.pieces.front()).geometry;
    // Only a spline keeps its parameters when it is carried on.
    if (own.IsNull() || !own->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
        own == face.field->surface().geometry)
        return patch;
    std::vector<const SurfaceField*> others;
    for (int other = 0; other < std::ssize(m_network.faces); ++other)
        if (other != index && m_network.faces[other].field)
            others.push_back(m_network.faces[other].field.get());
    UvBox bounds;
    own->Bounds(bounds[0].low, bounds[0].high, bounds[1].low, bounds[1].high);
    return local::without_flaps(patch, bounds, others);
}

bool Assembly::Widening::changes(Repair repair) const {
    if (!surveyed) return true;
    switch (repair) {
        case Repair::Plain:
            return true;
        case Repair::ExtendNeighbours:
            return extends;
        case Repair::KeepOverhangs:
            return extends || has_overhangs;
        case Repair::ExtendAll:
            return true;
    }
    return true;
}

std::optional<engine::Result> Assembly::enclosed(Repair repair, const engine::ShapeSet& sheet_faces,
                                                 Widening& widening) const {
    engine::Provenance provenance = m_solution.provenance;
    std::vector<RoughFace> rough;
    std::vector<TopoDS_Face> settled;
    engine::ShapeSet needed;
    std::set<int> extended;
    for (int index = 0; index < std::ssize(m_built); ++index) {
        const Face& face = m_network.faces[index];
        const BuiltFace& built = m_built[index];
        if (!face.pieces.empty() && (sheet_faces.contains(face.pieces.front()) ||
                                     face.pieces.front().Orientation() == TopAbs_INTERNAL)) {
            if (!built.kept || !sheet_faces.contains(face.pieces.front())) return {};
        } else if (built.kept || (!built.pieces && !face.change && repair == Repair::Plain)) {
            widening.extends = widening.extends || !built.kept;
            settled.insert(settled.end(), face.pieces.begin(), face.pieces.end());
        } else if (built.pieces && !(repair == Repair::ExtendAll && face.kind == Face::Kind::Own &&
                                     face.field && !built.pieces->empty())) {
            widening.has_overhangs = widening.has_overhangs || !built.overhangs.empty();
            // Among faces that were extended blindly, the areas alone no longer tell the material.
            for (const TopoDS_Face& piece : *built.pieces)
                rough.push_back({.face = piece,
                                 .source = index,
                                 .recedes = !m_solution.unsolved.IsNull() && recedes(face)});
            if (repair != Repair::KeepOverhangs) continue;
            for (const TopoDS_Face& piece : built.overhangs) {
                rough.push_back({piece, index + static_cast<int>(m_built.size())});
                for (const TopoDS_Face& old : face.pieces) provenance.add_generated(old, piece);
            }
        } else if (face.kind == Face::Kind::Own) {
            extended.insert(index);
            record(provenance, face, rough.emplace_back(loose_face(index)).face);
            if (face.change) needed.insert(rough.back().face);
        }
    }
    widening.surveyed = true;
    if (free_form_spans(rough) > kMostFreeFormSpans ||
        extends_along_contact(rough, extended, m_solution.tangent_faces))
        return {};
    engine::Result result = enclose(rough, settled);
    if (!needed.empty() && !has_descendant(result, needed)) return {};
    result.provenance = provenance.then(m_trimming).then(result.provenance);
    return result;
}

/// A gap between the faces loses all that they should have enclosed. It shows in a face that is gone although
/// no other was near enough to overtake it. Under an offset by d, another face overtakes a face's offset only
/// where it comes nearer than d: a point of the offset that lies at d from all the others belongs to the
/// result, however near they are, as beside a round that meets its faces tangentially. Under other changes,
/// a face nearer than the reach of the changes might overtake it.
bool Assembly::has_leaked(const engine::Result& result) const {
    /// How much further than its offset another face may lie from a lost face's offset, for rounding.
    constexpr double kOvertakingSlack = 1e-2;
    const auto overtaking_reach = [&](const Face& face) {
        const bool offset_only =
            face.change && face.change->offset != 0 && face.change->motion.Form() == gp_Identity;
        return offset_only ? (1 + kOvertakingSlack) * std::abs(face.change->offset) : m_solution.reach;
    };
    engine::ShapeSet survivors;
    for (const TopoDS_Face& face : engine::faces_in(result.shape)) {
        survivors.insert(face);
        for (const auto& origin : result.provenance.origins(face)) survivors.insert(origin.shape);
    }
    for (std::size_t index = 0; index < m_built.size(); ++index) {
        const std::vector<TopoDS_Face>& old = m_network.faces[index].pieces;
        const auto& built = m_built[index].pieces;
        const auto survives = [&](const TopoDS_Face& piece) { return survivors.contains(piece); };
        if (old.empty() || !built || built->empty() || std::ranges::any_of(old, survives)) continue;
        std::vector<TopoDS_Face> others = engine::faces_in(m_input);
        std::erase_if(others, [&](const TopoDS_Face& other) { return other.IsSame(old.front()); });
        const auto inside = engine::inner_point(built->front());
        if (!inside) continue;
        const BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(inside->point),
                                                  engine::compound_of(others));
        if (!distance.IsDone() || distance.Value() > overtaking_reach(m_network.faces[index])) return true;
    }
    return false;
}

/// Whether the changes leave nothing of an input solid: each of its faces moves into it by at least d, and it
/// lies within a box no thicker than 2d, so that every point of it lies within d of its boundary.
bool Assembly::is_worn_away(const TopoDS_Shape& solid) const {
    const std::vector<TopoDS_Shape> faces = members(solid, TopAbs_FACE);
    const engine::ShapeSet own(faces.begin(), faces.end());
    double least = Precision::Infinite();
    std::size_t covered = 0;
    for (const Face& face : m_network.faces) {
        if (std::ranges::none_of(face.pieces, [&](const TopoDS_Face& piece) { return own.contains(piece); }))
            continue;
        if (!face.change || face.change->offset >= 0 || face.change->motion.Form() != gp_Identity)
            return false;
        least = std::min(least, -face.change->offset);
        covered +=
            std::ranges::count_if(face.pieces, [&](const TopoDS_Face& piece) { return own.contains(piece); });
    }
    if (covered < own.size()) return false;
    Bnd_OBB box;
    BRepBndLib::AddOBB(solid, box, /*theIsTriangulationUsed=*/false, /*theIsOptimal=*/true,
                       /*theIsShapeToleranceUsed=*/true);
    return !box.IsVoid() && std::min({box.XHSize(), box.YHSize(), box.ZHSize()}) <= least;
}

/// Lets the faces trim each other, and keeps what they enclose.
engine::Result Assembly::repaired(const engine::ShapeSet& sheet_faces) const {
    const TopoDS_Shape& unsolved = m_solution.unsolved;
    error_code failure = error::kFacesCross;
    // The plain repair tells whether the other one would take other faces; if not, it would only fail again.
    Widening widening;
    // Where the network could not be solved, the faces trimmed around the gap may hold copies of one curve
    // that the engine cannot tell apart, and only faces that cut each other afresh meet cleanly.
    std::vector<Repair> repairs{Repair::Plain};
    if (unsolved.IsNull())
        repairs.push_back(Repair::KeepOverhangs);
    else
        repairs.insert(repairs.end(), {Repair::ExtendNeighbours, Repair::ExtendAll});
    for (Repair repair : repairs) {
        if (repair == Repair::KeepOverhangs &&
            std::ranges::all_of(m_built, [](const BuiltFace& built) { return built.overhangs.empty(); }))
            break;
        if (!widening.changes(repair)) continue;
        std::optional<engine::Result> result;
        if (!engine::attempt([&] { result = enclosed(repair, sheet_faces, widening); }) || !result) continue;

        // A solid that the changes wear away may go, as the direct road lets it.
        const auto survives = [&](const TopoDS_Shape& solid) {
            const std::vector<TopoDS_Face> faces = engine::faces_in(solid);
            return has_descendant(*result, {faces.begin(), faces.end()}) || is_worn_away(solid);
        };
        if (result->shape.NbChildren() == 0 ||
            !std::ranges::all_of(members(m_input, TopAbs_SOLID), survives)) {
            failure = error::kOffsetCollapses;
        } else if (engine::is_sound(result->shape, {.input = m_input}) && !has_leaked(*result)) {
            for (const TopoDS_Face& face : engine::faces_in(m_input))
                if (sheet_faces.contains(face)) engine::add_to(result->shape, face);
            for (const TopoDS_Shape& wire_edge : members(m_input, TopAbs_EDGE, TopAbs_FACE))
                engine::add_to(result->shape, wire_edge);
            return *result;
        }
    }
    if (!unsolved.IsNull())
        fail_at(unsolved.ShapeType() == TopAbs_EDGE ? error::kEdgeUnsolvable : error::kVertexUnsolvable,
                unsolved);

    // The first changed face that is gone is the likeliest cause.
    const Face* culprit = nullptr;
    for (std::size_t index = m_built.size(); index-- > 0;)
        if (m_network.faces[index].change && (!culprit || m_built[index].pieces->empty()))
            culprit = &m_network.faces[index];
    fail_at(failure, culprit ? TopoDS_Shape(culprit->pieces.front()) : TopoDS_Shape());
}

}  // namespace VEK::ops::local
