/*
 * Copies the vertices, edges and faces of a profile to places along a sweep, and joins caps and
 * side faces into shells and solids. A section keeps one image for each original, so that faces
 * built from it share their edges; the tests for connected and closed shells rely on that sharing.
 * A skin collects faces in order, enters their descent in the provenance as they arrive, and
 * assembles them in `finish`, which must therefore come last.
 */
#include "platform/vek/ops/sweep/section.h"

#include <algorithm>
#include <vector>

#include <BOPTools_AlgoTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/ops/patchFace.h"

namespace VEK::ops::sweep {
namespace {

// A rigid copy of a surface keeps its parameters, so the original's curves in parameter space fit
// the image unchanged.
void copy_parameter_curves(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Edge& edge_image,
                           const TopoDS_Face& face_image) {
    const auto curve = [&](TopAbs_Orientation side) {
        double first, last;
        return BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Oriented(side)), face, first, last);
    };
    const BRep_Builder builder;
    const TopoDS_Edge forward = TopoDS::Edge(edge_image.Oriented(TopAbs_FORWARD));
    // A seam, such as the one along a cylinder, has two parameter curves on one face, told apart
    // by the orientation of the edge. Both are needed.
    if (BRep_Tool::IsClosed(edge, face)) {
        builder.UpdateEdge(forward, curve(TopAbs_FORWARD), curve(TopAbs_REVERSED), face_image, 0);
    } else {
        builder.UpdateEdge(forward, curve(TopAbs_FORWARD), face_image, 0);
    }
    double first, last;
    BRep_Tool::Range(edge, first, last);
    // A degenerate edge has no space curve, and `copy_of` sets no range for it, so it gets its
    // range here.
    builder.Range(forward, face_image, first, last);
}

}  // namespace

void Section::set(const TopoDS_Shape& original, const TopoDS_Shape& image) {
    // The first image wins: a corner shared by two edges keeps one vertex though it is set twice.
    // The list keeps the order of entry, which the map does not promise.
    if (images_.emplace(original, image).second) originals_.push_back(original);
}

TopoDS_Vertex Section::vertex(const TopoDS_Vertex& original) {
    if (!has(original)) {
        // Without a rigid transformation `value()` throws, so a fitted section must have had this
        // vertex set beforehand.
        const TopoDS_Vertex copy = vertex_at(BRep_Tool::Pnt(original).Transformed(rigid_.value()));
        BRep_Builder().UpdateVertex(copy, BRep_Tool::Tolerance(original));
        set(original, copy);
    }
    return TopoDS::Vertex(images_[original]);
}

TopoDS_Edge Section::edge(const TopoDS_Edge& original) {
    // Making the copy enters its vertices first, so they precede the edge in `originals_`.
    if (!has(original)) set(original, copy_of(original));
    return TopoDS::Edge(images_[original].Oriented(original.Orientation()));
}

TopoDS_Edge Section::copy_of(const TopoDS_Edge& original) {
    const BRep_Builder builder;
    TopoDS_Edge copy;
    builder.MakeEdge(copy);
    double first, last;
    if (const Handle(Geom_Curve) curve = BRep_Tool::Curve(original, first, last)) {
        builder.UpdateEdge(copy, Handle(Geom_Curve)::DownCast(curve->Transformed(rigid_.value())),
                           BRep_Tool::Tolerance(original));
        // The range applies to the curve already on the edge, so it follows `UpdateEdge`.
        builder.Range(copy, first, last);
    } else {
        builder.Degenerated(copy, true);
    }
    // First and last are taken along the curve, regardless of the original's orientation, which
    // `edge` applies afterwards. A full circle has one vertex, whose single image is added both
    // ways round.
    builder.Add(copy, vertex(TopExp::FirstVertex(original)).Oriented(TopAbs_FORWARD));
    builder.Add(copy, vertex(TopExp::LastVertex(original)).Oriented(TopAbs_REVERSED));
    return copy;
}

TopoDS_Face Section::face(const TopoDS_Face& original) {
    // The iterator combines a parent's orientation with those of its members. Working on the
    // forward face keeps the face's own out of the edges; it is put back at the end.
    const TopoDS_Face forward = TopoDS::Face(original.Oriented(TopAbs_FORWARD));
    const auto surface =
        Handle(Geom_Surface)::DownCast(BRep_Tool::Surface(forward)->Transformed(rigid_.value()));
    const BRep_Builder builder;
    TopoDS_Face copy;
    builder.MakeFace(copy, surface, BRep_Tool::Tolerance(forward));
    for (TopoDS_Iterator loop(forward); loop.More(); loop.Next()) {
        // A face may also hold loose vertices, which are not copied.
        if (loop.Value().ShapeType() != TopAbs_WIRE) continue;
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (TopoDS_Iterator member(loop.Value()); member.More(); member.Next()) {
            const TopoDS_Edge& side = TopoDS::Edge(member.Value());
            // The edge comes from the map, so the neighbouring cap face and the side face get this
            // same one.
            builder.Add(wire, edge(side));
            // On a plane the parameter curves can be worked out from the space curves, so none are
            // stored.
            if (!surface->IsKind(STANDARD_TYPE(Geom_Plane)))
                copy_parameter_curves(side, forward, edge(side), copy);
        }
        // The builder does not work out this flag when edges are added.
        wire.Closed(loop.Value().Closed());
        builder.Add(copy, wire);
    }
    return TopoDS::Face(copy.Oriented(original.Orientation()));
}

void Section::record(engine::Provenance& provenance, Role role) const {
    for (const TopoDS_Shape& original : originals_) {
        if (role == Role::Modified) {
            provenance.add_modified(original, images_.at(original));
        } else {
            provenance.add_generated(original, images_.at(original), role);
        }
    }
}

void Skin::add_side(const TopoDS_Face& face, const ChainLink& link) {
    faces_.push_back(face);
    provenance_.add_generated(link.edge(), face, Role::Side);
}

void Skin::add_caps(Section& section, Role role) {
    const bool rear = role == Role::StartCap && !region_.rear.empty();
    for (const TopoDS_Face& face : rear ? region_.rear : region_.faces) {
        // `add_cap` reverses every start cap. The rear faces already look out of the solid, so
        // they are reversed once here and come out as they were.
        add_cap(rear ? TopoDS::Face(section.face(face).Reversed()) : section.face(face), role, {&face, 1});
        if (!rear && !region_.covered) copied_caps_.push_back(faces_.back());
    }
}

void Skin::add_cap(const TopoDS_Face& face, Role role, std::span<const TopoDS_Face> originals) {
    // The region's normal points along the motion, but a cap must look out of the solid. For a
    // sweep up +z the start cap therefore looks down -z, while the end cap keeps +z.
    faces_.push_back(role == Role::StartCap ? TopoDS::Face(face.Reversed()) : face);
    if (role == Role::StartCap) ++start_caps_;
    for (const TopoDS_Face& original : originals) {
        // Covering faces were made from wires and are not part of the caller's shape, so the cap
        // is entered as descending from their edges instead.
        if (region_.covered) {
            for (const TopoDS_Edge& edge : engine::edges_in(original))
                provenance_.add_generated(edge, face, role);
            continue;
        }
        provenance_.add_generated(original, face, role);
        if (role == Role::StartCap) provenance_.add_modified(original, face);
    }
}

namespace {

/// The engine's test of a closed shell, that each of its edges but degenerate, inner and outer ones comes
/// twice, or an even number of times: the engine's own takes a pool of memory for its table that cost as much
/// as the rest of it on a small part.
bool is_closed_shell(const TopoDS_Shell& shell) {
    std::vector<TopoDS_Edge> edges;
    edges.reserve(4 * shell.NbChildren());
    engine::for_each_part(shell.Oriented(TopAbs_FORWARD), TopAbs_EDGE, [&](const TopoDS_Shape& part) {
        const TopoDS_Edge& edge = TopoDS::Edge(part);
        const TopAbs_Orientation orientation = edge.Orientation();
        if (orientation != TopAbs_INTERNAL && orientation != TopAbs_EXTERNAL && !BRep_Tool::Degenerated(edge))
            edges.push_back(edge);
    });
    const auto shared = [](const TopoDS_Edge& edge) { return edge.TShape().get(); };
    // Sorting by the underlying shape puts all uses of an edge side by side, so each is compared
    // only within its own short run.
    std::ranges::sort(edges, {}, shared);
    for (auto run = edges.begin(); run != edges.end();) {
        const auto end = std::find_if(run, edges.end(),
                                      [&](const TopoDS_Edge& edge) { return shared(edge) != shared(*run); });
        // The uses of one edge in several places are told apart.
        for (auto it = run; it != end; ++it) {
            // `IsSame` also compares locations but ignores orientation. A cube lists 24 uses of 12
            // edges, two of each; with one face gone, four edges come once and the shell is open.
            if (std::count_if(run, end, [&](const TopoDS_Edge& other) { return other.IsSame(*it); }) % 2 != 0)
                return false;
        }
        run = end;
    }
    // A shell without any countable edge is not taken for closed.
    return !edges.empty();
}

}  // namespace

void Skin::finish(TopoDS_Shape& compound) const {
    const BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    // A start cap of one face holds every loop of the profile, and each side reaches it through the sides
    // before it: all is one shell.
    if (region_.solid && start_caps_ == 1) {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (const TopoDS_Face& face : faces_) builder.Add(shell, face);
        shell.Closed(is_closed_shell(shell));
        builder.Add(solid, shell);
        engine::add_to(compound, solid);
        return;
    }
    // Sides may fall apart into several shells: a ring swept round a closed path has no caps, so
    // its outer and inner skins share no edge.
    TopTools_ListOfShape blocks;
    BOPTools_AlgoTools::MakeConnexityBlocks(engine::compound_of(faces_), TopAbs_EDGE, TopAbs_FACE, blocks);
    for (const TopoDS_Shape& block : blocks) {
        // The blocks list their faces by neighbourhood; the result keeps the order of the profile.
        const std::vector<TopoDS_Face> listed = engine::faces_in(block);
        const engine::ShapeSet members(listed.begin(), listed.end());
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (const TopoDS_Face& face : faces_) {
            if (members.contains(face)) builder.Add(shell, face);
        }
        shell.Closed(is_closed_shell(shell));
        // Shells of a solid region gather in one solid, so that ring stays a single body with a
        // cavity; those of a sheet go straight into the compound.
        engine::add_to(region_.solid ? solid : compound, shell);
    }
    if (region_.solid) engine::add_to(compound, solid);
}

}  // namespace VEK::ops::sweep
