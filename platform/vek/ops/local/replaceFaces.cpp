/*
 * Swaps faces of a body for others, or moves part of them to a cap. Incoming faces on one surface
 * go through `tweak`, which gets that surface for each outgoing face; faces on several are
 * enclosed together with the rest of the body, if need be after the outgoing faces have been
 * pushed beyond them. Moving to a cap instead divides space into cells and toggles those between
 * the faces and the cap. Attempts that fail come back empty, so that the public functions can try
 * a second way before they raise an error. Tools are copied first, and the histories of the steps
 * are chained in the order in which they ran.
 */
#include "platform/vek/ops/local/replaceFaces.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/ops/local/detail/enclosure.h"
#include "platform/vek/ops/local/detail/trimmedFace.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

constexpr double kOnSurface = 1e-6;

/// Points of the faces, each with the face's normal times the area that it stands for.
std::vector<std::pair<gp_Pnt, gp_Vec>> samples_of(const std::vector<TopoDS_Face>& faces) {
    std::vector<std::pair<gp_Pnt, gp_Vec>> samples;
    for (const TopoDS_Face& face : faces) {
        const SurfaceField field(surface_of(face));
        const std::vector<gp_Pnt> points = points_inside(face, 4);
        // The weights of a face add up to its area, so large faces outvote small ones wherever
        // orientations are compared.
        const double area = engine::area_of(face) / double(points.size());
        for (const gp_Pnt& point : points)
            samples.emplace_back(point, area * gp_Vec(field.foot(point).normal));
    }
    return samples;
}

/// `subject` with the outgoing faces that touch as the pieces of one, and the edges round them likewise.
Subject with_outgoing_joined(Subject subject, const std::vector<TopoDS_Face>& outgoing) {
    const engine::ShapeSet chosen(outgoing.begin(), outgoing.end());
    // The faces at each edge, all the outgoing ones counting as face 0.
    engine::ShapeMap<std::multiset<int>> sides;
    int number = 0;
    for (const TopoDS_Face& face : engine::faces_in(subject.shape)) {
        ++number;
        // The other faces count from 1, which keeps 0 free. An edge between two outgoing faces, or
        // a seam of one, is used twice and ends up with {0, 0}.
        for (const TopoDS_Edge& use : engine::edge_uses_in(face))
            sides[use].insert(chosen.contains(face) ? 0 : number);
    }
    engine::ShapeSet loosened;
    engine::ShapeMap<std::vector<std::multiset<int>>> at_vertex;
    for (const auto& [edge, faces] : sides) {
        const bool between = faces == std::multiset{0, 0};
        if (between) subject.hidden.insert(edge);
        // The ends of a hidden edge become candidates for hiding. Other edges are noted at both
        // ends, so a closed edge counts twice at its single vertex.
        for (TopoDS_Iterator end(edge); end.More(); end.Next())
            between ? void(loosened.insert(end.Value())) : at_vertex[end.Value()].push_back(faces);
    }
    // Two edge ends with equal sides, such as {0, 3} and {0, 3}, run on as one edge once the
    // hidden edges are gone. A third end, or a change from {0, 3} to {0, 4}, keeps the vertex.
    for (const auto& [vertex, edges] : at_vertex)
        if (loosened.contains(vertex) && edges.size() == 2 && edges[0] == edges[1])
            subject.hidden.insert(vertex);
    return subject;
}

engine::Result replace_by_surface(const Subject& subject, const std::vector<TopoDS_Face>& outgoing,
                                  const OrientedSurface& surface) {
    const SurfaceField field(surface);
    // Sums votes by area: 10 for and 2 against leave 8, and the surface keeps its side. The
    // outgoing faces all get the same side, since they live on as one.
    double agreement = 0;
    for (const auto& [point, normal] : samples_of(outgoing))
        agreement += normal.Dot(field.foot(point).normal);
    SurfaceChanges changes;
    for (const TopoDS_Face& face : outgoing) changes[face] = {agreement < 0 ? surface.flipped() : surface};
    return tweak(with_outgoing_joined(subject, outgoing), changes);
}

/// The incoming faces, looking as the outgoing ones do, and meant where they lie nearest to those.
std::vector<RoughFace> rough_quilt(const TopoDS_Shape& quilt, const std::vector<TopoDS_Face>& outgoing) {
    std::vector<RoughFace> rough;
    // Starts with an empty list of witnesses, not an absent one, so that the loop below can append
    // to it. A face to which no sample is nearest keeps it empty.
    for (const TopoDS_Face& face : engine::faces_in(quilt))
        rough.push_back({face, static_cast<int>(rough.size()), std::vector<gp_Pnt>()});
    const auto samples = samples_of(outgoing);
    double agreement = 0;
    for (const auto& [point, normal] : samples) {
        const BRepExtrema_DistShapeShape nearest(BRepBuilderAPI_MakeVertex(point), quilt);
        for (RoughFace& each : rough) {
            // Where the nearest point lies on an edge or a vertex of the quilt, its support is no
            // face, and the sample is passed over.
            if (!nearest.IsDone() || !each.face.IsSame(nearest.SupportOnShape2(1))) continue;
            each.witnesses->push_back(nearest.PointOnShape2(1));
            each.witness_area = normal.Magnitude();
            agreement += normal.Dot(SurfaceField(surface_of(each.face)).foot(point).normal);
        }
    }
    // The quilt turns over as a whole or not at all, so its faces keep their sides relative to
    // each other.
    for (RoughFace& each : rough) each.face = engine::reversed_if(agreement < 0, each.face);
    return rough;
}

/// The subject with the outgoing faces pushed out beyond the quilt, so that their neighbours cross it.
engine::Result raised_beyond(const Subject& subject, const std::vector<TopoDS_Face>& outgoing,
                             const TopoDS_Shape& quilt) {
    gp_Vec mean;
    for (const auto& [point, normal] : samples_of(outgoing)) mean += normal;
    // The normals must not cancel out, since a gp_Dir cannot be made from a zero vector.
    const gp_Dir up = mean;
    std::vector<gp_Pnt> points = outline_of(quilt);
    // Points inside the faces count as well as the outline, since a bulging face can rise above
    // its border.
    for (const auto& [point, normal] : samples_of(engine::faces_in(quilt))) points.push_back(point);
    const gp_Pnt top =
        std::ranges::max(points, {}, [&](const gp_Pnt& point) { return point.XYZ().Dot(up.XYZ()); });
    // A twentieth of the diagonal of the quilt's bounds, so 5 for a diagonal of 100. It keeps the
    // plane clear of the highest of the sampled points.
    const double clearance = std::sqrt(engine::loose_bounds(quilt).SquareExtent()) / 20;
    return replace_by_surface(subject, outgoing,
                              {new Geom_Plane(top.Translated(clearance * gp_Vec(up)), up)});
}

std::optional<engine::Result> cut_by_quilt(const engine::Result& solid,
                                           const std::vector<TopoDS_Face>& outgoing,
                                           const engine::Result& quilt) {
    // The history leads from the original outgoing faces to those that stand for them in `solid`,
    // which differ after raised_beyond.
    engine::ShapeSet gone;
    for (const TopoDS_Face& face : outgoing)
        for (const TopoDS_Shape& image : solid.provenance.images(face)) gone.insert(image);
    std::vector<TopoDS_Face> rest = engine::faces_in(solid.shape);
    std::erase_if(rest, [&](const TopoDS_Face& face) { return gone.contains(face); });
    const std::vector<RoughFace> rough = rough_quilt(quilt.shape, outgoing);
    const engine::Result cut = enclose(rough, rest);

    engine::Provenance before = solid.provenance;
    before.add(quilt.provenance);
    const std::vector<TopoDS_Face> faces = engine::faces_in(cut.shape);
    const engine::ShapeSet in_result(faces.begin(), faces.end());
    bool used = false;
    for (const RoughFace& each : rough) {
        // Nothing pairs old faces with new ones, so each outgoing face is recorded as a source of
        // each incoming one. This has to happen before the history is chained to that of the cut.
        for (const TopoDS_Face& old : outgoing) before.add_generated(old, each.face);
        for (const TopoDS_Shape& piece : cut.provenance.images(each.face))
            used = used || in_result.contains(piece);
    }
    // A result without any piece of the quilt has not taken the new faces in, and counts as a
    // failure just as an unsound one does.
    if (!used || !engine::is_sound(cut.shape, {.input = solid.shape})) return {};
    return engine::Result{cut.shape, before.then(cut.provenance)};
}

engine::Result copy_of(const TopoDS_Shape& tool) {
    const engine::Result copy = engine::working_copy(tool);
    return {copy.shape, copy.provenance.as(Role::Copy)};
}

engine::Result lengthened(const TopoDS_Shape& sides, double reach) {
    engine::Result result{engine::empty_compound(), {}};
    // Each side gives a patch of its own extended surface, recorded as generated from that side so
    // that the history still leads back to it.
    for (const TopoDS_Face& side : engine::faces_in(sides)) {
        const TopoDS_Face patch =
            patch_around(SurfaceField(extended(surface_of(side), reach, side)), outline_of(side), reach, {});
        engine::add_to(result.shape, patch);
        result.provenance.add_generated(side, patch, Role::Copy);
    }
    return result;
}

/// The pieces of the cap that an odd number of sides part from its border.
engine::ShapeSet surrounded_pieces(const Cells& cells, const TopoDS_Shape& cap, const TopoDS_Shape& sides) {
    engine::ShapeSet on_sides;
    for (const TopoDS_Face& side : cells.pieces_of(sides))
        for (const TopoDS_Edge& edge : engine::edges_in(side)) on_sides.insert(edge);
    const std::vector<TopoDS_Face> pieces = cells.pieces_of(cap);
    engine::ShapeMap<std::vector<TopoDS_Face>> users;
    // A seam lists its piece twice, and so is not taken for a border of the cap below.
    for (const TopoDS_Face& piece : pieces)
        for (const TopoDS_Edge& use : engine::edge_uses_in(piece)) users[use].push_back(piece);

    engine::ShapeSet seen, odd;
    std::vector<TopoDS_Face> queue;
    // The first visit settles whether a piece is odd; later ones are ignored, which also ends the
    // search.
    const auto reach = [&](const TopoDS_Face& piece, bool is_odd) {
        if (!seen.insert(piece).second) return;
        if (is_odd) odd.insert(piece);
        queue.push_back(piece);
    };
    // Starts from outside the cap. Entering over a border edge that lies on a side is already one
    // crossing, so a cap that ends exactly at the sides is odd at once. Degenerated edges may have
    // one user too, but bound nothing.
    for (const TopoDS_Face& piece : pieces)
        for (const TopoDS_Edge& edge : engine::edges_in(piece))
            if (users[edge].size() == 1 && !BRep_Tool::Degenerated(edge))
                reach(piece, on_sides.contains(edge));
    // Crossing a side flips odd and even. With two nested rings of sides on a cap, the piece
    // outside is even, the one between the rings odd and the innermost even. The loop goes by
    // index because `reach` appends to the queue meanwhile.
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (const TopoDS_Edge& edge : engine::edges_in(queue[i]))
            for (const TopoDS_Face& next : users[edge])
                reach(next, odd.contains(queue[i]) != on_sides.contains(edge));
    return odd;
}

/// Turns the cells between the outgoing faces and the surrounded part of the cap from air to material and
/// back.
std::optional<engine::Result> toggled(const TopoDS_Shape& solids, const std::vector<TopoDS_Face>& outgoing,
                                      const engine::Result& cap, const engine::Result& sides) {
    std::vector<RoughFace> tools;
    for (const TopoDS_Shape& shape : {cap.shape, sides.shape})
        for (const TopoDS_Face& face : engine::faces_in(shape))
            tools.push_back({face, static_cast<int>(tools.size())});
    const Cells cells(tools, engine::faces_in(solids));

    // A lid has cells on either side. The one to toggle also touches the outgoing faces and the
    // sides, which these two sets serve to test.
    const std::set<int> at_outgoing = cells.beside(cells.pieces_of(engine::compound_of(outgoing)));
    const std::set<int> at_sides = cells.beside(cells.pieces_of(sides.shape));
    std::set<int> between;
    for (const TopoDS_Shape& lid : surrounded_pieces(cells, cap.shape, sides.shape)) {
        std::set<int> beside = cells.beside({TopoDS::Face(lid)});
        std::erase_if(beside,
                      [&](int cell) { return !at_outgoing.contains(cell) || !at_sides.contains(cell); });
        // Where the sides end inside the body, the rest of the body lies beyond the lid and touches both as
        // well.
        if (!beside.empty())
            between.insert(std::ranges::min(beside, {}, [&](int cell) { return cells.area_of(cell); }));
    }
    if (between.empty()) return {};
    std::set<int> material;
    // Keeps the cells that are in one set but not in both. For a body of cells {1, 2}, toggling
    // {2} leaves {1} and sinks the face, while toggling {3} gives {1, 2, 3} and raises it.
    std::ranges::set_symmetric_difference(cells.within(solids), between,
                                          std::inserter(material, material.end()));
    const engine::Result result = cells.solids_of(material);
    engine::Provenance copies = cap.provenance;
    copies.add(sides.provenance);
    return engine::Result{result.shape, copies.then(result.provenance)};
}

}  // namespace

engine::Result replace_faces(const Subject& subject, const std::vector<TopoDS_Face>& outgoing,
                             const TopoDS_Shape& incoming) {
    const engine::Result quilt = copy_of(incoming);
    const std::vector<TopoDS_Face> faces = engine::faces_in(quilt.shape);
    require(!faces.empty() && !outgoing.empty());
    const SurfaceField first(surface_of(faces.front()));
    // The test samples the faces instead of comparing surface types, so pieces of one surface pass
    // even when they describe it differently.
    if (std::ranges::all_of(samples_of(faces),
                            [&](const auto& sample) { return first.distance(sample.first) < kOnSurface; }))
        return replace_by_surface(subject, outgoing, first.surface());

    // The body is tried as it stands first, which suffices where its neighbours already cross the
    // quilt. The second try starts from the raised body.
    std::optional<engine::Result> result = cut_by_quilt({subject.shape, {}}, outgoing, quilt);
    if (!result) result = cut_by_quilt(raised_beyond(subject, outgoing, quilt.shape), outgoing, quilt);
    if (!result) fail_at(error::kEdgeUnsolvable, outgoing.front());
    return *result;
}

engine::Result replace_within(const TopoDS_Shape& solids, const std::vector<TopoDS_Face>& outgoing,
                              const TopoDS_Shape& cap, const TopoDS_Shape& sides, bool fixed) {
    std::optional<engine::Result> result = toggled(solids, outgoing, copy_of(cap), copy_of(sides));
    if (!result && !fixed) {
        // The diagonal of the joint bounds is at least as long as any distance within the body and
        // the cap, so sides extended by it do not stop short between them.
        const double reach =
            std::sqrt(engine::loose_bounds(engine::compound_of(std::array{solids, cap})).SquareExtent());
        result = toggled(solids, outgoing, copy_of(cap), lengthened(sides, reach));
    }
    // Toggling can also use up the whole body, which leaves a shape without children.
    require(result && result->shape.NbChildren() > 0, error::kNotFound);
    engine::check(result->shape, error::kFacesCross, {.input = solids});
    return *result;
}

}  // namespace VEK::ops::local
