/*
 * Splits the faces and edges of bodies where other shapes meet them. A body is read as a patch,
 * fused with the tool, put together again from the pieces by `marked`, and given back to the model
 * by `commit`; a provenance goes along and tells which old shape became which new one.
 * `split_faces` gathers its tools into one shape and calls `imprint` for each body, while
 * `imprint_each_other` fuses two bodies at once. The engine work runs under `guarded` and ends
 * before the first commit, so a failure in it comes before the pieces reach a body.
 */
#include "platform/vek/ops/imprint.h"

#include <algorithm>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/detail/frames.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

constexpr error_code kImprintFailed = 18001;

/// The faces, free edges and free vertices of `shape`: the engine need not build its solids anew.
TopoDS_Shape loose_parts(const TopoDS_Shape& shape) {
    TopoDS_Shape parts = empty_compound();
    for (const TopoDS_Face& face : faces_in(shape)) {
        // Outside its solid an internal face has no material round it to be inside of, so it goes
        // in as an ordinary forward face.
        add_to(parts,
               face.Orientation() == TopAbs_INTERNAL ? TopoDS::Face(face.Oriented(TopAbs_FORWARD)) : face);
    }
    // The third argument is what to avoid: only edges outside any face are found, as those within
    // faces come along with them. The next loop does the same for vertices outside edges.
    for (TopExp_Explorer it(shape, TopAbs_EDGE, TopAbs_FACE); it.More(); it.Next())
        add_to(parts, it.Current());
    for (TopExp_Explorer it(shape, TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next())
        add_to(parts, it.Current());
    return parts;
}

TopoDS_Shape parts_of(const Patch& patch) {
    TopoDS_Shape all = compound_of(patch.wire_edges);
    for (const SidedFace& face : patch.faces) add_to(all, face.face);
    return all;
}

ShapeSet all_faces(const Patch& patch) {
    ShapeSet faces;
    for (const SidedFace& face : patch.faces) faces.insert(face.face);
    return faces;
}

/// What an imprint makes of one body.
struct Marking {
    Patch patch;
    Provenance provenance;
};

/// `old` in the pieces that `fuse` made of it. The faces that took no part only follow their edges.
Marking marked(const Patch& old, const Fuse& fuse, const ShapeSet& met) {
    // Starts from a copy of the whole patch and refills just its faces and wire edges, so that
    // anything else the patch holds is kept. Each piece inherits the sides of the face it came
    // from.
    Marking marking{old, fuse.provenance()};
    marking.patch.faces.clear();
    marking.patch.wire_edges.clear();
    for (const auto& [face, sides] : old.faces) {
        // A face outside `met` stays one face, but its boundary must take over the split edges, or
        // it would no longer share them with neighbours that were cut.
        for (const TopoDS_Face& piece :
             met.contains(face) ? fuse.pieces(face) : std::vector{fuse.with_split_edges(face)}) {
            marking.patch.faces.push_back({piece, sides});
            marking.provenance.add_modified(face, piece);
        }
    }
    for (const TopoDS_Edge& edge : old.wire_edges) {
        for (const TopoDS_Edge& piece : fuse.pieces(edge)) marking.patch.wire_edges.push_back(piece);
    }
    return marking;
}

// The limit follows the caller's tolerance, since edges joined across such a gap become that
// tolerant themselves. It rises above `kToleranceLimit` once the tolerance is more than half of
// that.
void check_marks(const TopoDS_Shape& result, const TopoDS_Shape& input, double tolerance) {
    check(result, kImprintFailed,
          {.input = input, .tolerance_limit = std::max(kToleranceLimit, 2 * tolerance)});
}

ShapeSet edge_pieces(const TopoDS_Shape& shape, const Fuse& fuse) {
    ShapeSet pieces;
    for (const TopoDS_Edge& edge : edges_in(shape)) {
        for (const TopoDS_Edge& piece : fuse.pieces(edge)) pieces.insert(piece);
    }
    return pieces;
}

/// The engine edges of the pieces of `tool`.
ShapeSet edges_on(const TopoDS_Shape& tool, const Fuse& fuse) {
    ShapeSet edges = edge_pieces(tool, fuse);
    // Where a face of the tool cuts through the body, the new edge lies inside that face and is a
    // piece of no tool edge. It is found only on the boundary of the face's pieces.
    for (const TopoDS_Face& face : faces_in(tool)) {
        for (const TopoDS_Face& piece : fuse.pieces(face)) {
            for (const TopoDS_Edge& edge : edges_in(piece)) edges.insert(edge);
        }
    }
    return edges;
}

/// Decides about the edges and vertices that the tool leaves. The body's own seams stay hidden unless the
/// tool crosses or ends along them, and the tool's seams leave no mark on a face that coincides with theirs.
void show_marks(const TopoDS_Shape& body, const TopoDS_Shape& tool, const Fuse& fuse, Marking& marking) {
    const ShapeSet own_edges = edge_pieces(body, fuse);
    const ShapeSet own_faces = all_faces(marking.patch);
    // How often an edge is used by pieces of the tool's faces that are faces of the body as well.
    // Two uses mean that the edge lies within the coincident region, either between two pieces or
    // as a seam; one use means that it bounds the region.
    ShapeMap<int> coincident_uses;
    for (const TopoDS_Face& face : faces_in(tool)) {
        for (const TopoDS_Face& piece : fuse.pieces(face)) {
            if (!own_faces.contains(piece)) continue;
            for (const TopoDS_Edge& use : edge_uses_in(piece)) ++coincident_uses[use];
        }
    }
    ShapeSet tool_edges = edge_pieces(tool, fuse);
    for (const TopoDS_Face& face : faces_in(tool)) {
        for (const TopoDS_Edge& edge : edges_in(face)) {
            // True for a seam, which the face uses twice. Its pieces no longer count as real edges
            // of the tool, and are hidden unless they are also the body's own.
            if (!BRep_Tool::IsClosed(edge, face)) continue;
            for (const TopoDS_Edge& piece : fuse.pieces(edge)) {
                tool_edges.erase(piece);
                if (!own_edges.contains(piece)) marking.provenance.hide(piece);
            }
        }
    }
    // Must come after the hiding, as it decides for shown again. A section edge has no coincident
    // uses and is shown, and so is the rim of a coincident region with its one use. An edge with
    // two uses is shown only if it is a piece of a real tool edge; otherwise it is a seam of the
    // body or the tool and is left as it was.
    for (const TopoDS_Shape& edge : edges_on(tool, fuse)) {
        if (tool_edges.contains(edge) || coincident_uses[edge] < 2) marking.provenance.show(edge);
    }
    for (TopExp_Explorer it(tool, TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next()) {
        marking.provenance.show(marking.provenance.images(it.Current()).front());
    }
}

/// Gives the marking engine shapes of its own, and returns which became which.
Provenance detach(Marking& marking) {
    // After a common fuse the two markings hold the very same shapes where the bodies coincide.
    // Copying all parts in one go keeps the sharing within this marking, while it cuts the sharing
    // with the other.
    const Provenance copy = working_copy(parts_of(marking.patch)).provenance;
    const auto twin = [&](const TopoDS_Shape& shape) {
        // The image is found for the shape as such, so the orientation of this use has to be put
        // back.
        return copy.images(shape).front().Oriented(shape.Orientation());
    };
    for (SidedFace& face : marking.patch.faces) face.face = TopoDS::Face(twin(face.face));
    for (TopoDS_Edge& edge : marking.patch.wire_edges) edge = TopoDS::Edge(twin(edge));
    marking.provenance = marking.provenance.then(copy);
    return copy;
}

template <class Entity>
void add_pair(std::vector<std::pair<Entity*, Entity*>>& pairs, Entity* first, Entity* second) {
    // Callers may pass any part as a face and as an edge: a pair that lacks one side is dropped,
    // and one found again is not repeated.
    if (first && second) append_once(pairs, {first, second});
}

}  // namespace

std::vector<EDGE*> imprint(BODY* body, const TopoDS_Shape& tool, const ImprintOptions& options) {
    require_alive(body);
    bake_transform(body);
    Patch old = whole_patch(body);
    const Frames frames = guarded([&] { return Frames(old, tool); }, kImprintFailed);
    Patch met = options.faces.empty() ? old : Patch{};
    for (const FACE* face : options.faces) {
        // Each chosen face must be of this body, since its pieces are looked up in the body's
        // patch later.
        require(body_of(face) == body);
        for (const TopoDS_Face& piece : pieces_of(face))
            met.faces.push_back({frames.framed(piece), face->sides()});
    }

    // Filled while the fuse still exists, and used after the commit to tell which of the body's
    // edges lie on the tool.
    ShapeSet on_tool;
    const Marking marking = guarded(
        [&] {
            // Pieces of the tool become the body's.
            const Result own = working_copy(loose_parts(tool));
            const Fuse fuse(std::array{parts_of(met), own.shape}, options.tolerance);
            Marking result = marked(old, fuse, all_faces(met));
            check_marks(parts_of(result.patch), parts_of(old), options.tolerance);
            show_marks(parts_of(met), own.shape, fuse, result);
            on_tool = edges_on(own.shape, fuse);
            frames.remove(result.patch, result.provenance);
            // Leads from the caller's tool shapes through the working copy to the pieces. Without
            // this step `options.references` would not be found as progenitors, because the fuse
            // saw only the copies.
            result.provenance = own.provenance.as(Role::Copy).then(result.provenance);
            return result;
        },
        kImprintFailed);

    const EntityIndex placed =
        commit(body, marking.patch, marking.provenance, {.references = options.references});

    // Collected in an entity list first, so that an edge with several pieces is returned once.
    ENTITY_LIST edges;
    for (const TopoDS_Edge& piece : edges_in(parts_of(marking.patch))) {
        if (on_tool.contains(piece)) edges.add(placed.edge(piece));
    }
    std::vector<EDGE*> marks;
    for (ENTITY* edge : edges) marks.push_back(static_cast<EDGE*>(edge));
    return marks;
}

std::vector<EDGE*> split_faces(std::span<FACE* const> faces, std::span<ENTITY* const> tools) {
    require(!faces.empty() && !tools.empty());
    ENTITY_LIST tool_owners, bodies;
    std::unordered_map<const ENTITY*, Provenance> placements;
    TopoDS_Shape tool = empty_compound();
    for (const ENTITY* entity : tools) {
        require_alive(entity);
        // Placed as a whole, so that neighbours still share their boundaries.
        ENTITY* owner = top_owner(entity);
        tool_owners.add(owner);
        // Each owner is placed once, however many of its faces and edges are tools; later ones
        // look up their images in the same placement.
        const auto [placement, is_new] = placements.try_emplace(owner);
        if (is_new) placed_shape_of(owner, &placement->second);
        const TopoDS_Shape own = shape_of(entity);
        const auto add_placed = [&](const auto& parts) {
            for (const TopoDS_Shape& part : parts) add_to(tool, placement->second.images(part).front());
        };
        // A face cuts with its whole area, any other entity only with its edges.
        entity_cast<FACE>(entity) ? add_placed(faces_in(own)) : add_placed(edges_in(own));
    }
    for (const FACE* face : faces) {
        require_alive(face);
        // A body that owns one of the tools cannot be split in the same call.
        require(body_of(face) && !tool_owners.contains(body_of(face)));
        bodies.add(body_of(face));
    }

    std::vector<EDGE*> made;
    for (ENTITY* body : bodies) {
        ImprintOptions options{.references = {tool_owners.begin(), tool_owners.end()}};
        for (FACE* face : faces) {
            if (body_of(face) == body && std::ranges::count(options.faces, face) == 0)
                options.faces.push_back(face);
        }
        // Taken before the imprint, for afterwards the body's edges include the new ones. The
        // record has to be started before it too, to know where each edge came from.
        ENTITY_LIST old_edges;
        old_edges.add_all(edges_of(body));
        AnnotationRecord record;
        record.start();
        for (EDGE* edge : imprint(static_cast<BODY*>(body), tool, options)) {
            const auto is_old = [&](const Progenitor& from) {
                return from.role == Role::Modified && old_edges.contains(from.entity);
            };
            // An edge of the result may be an old one that lies on the tool, or a piece of an old
            // one. Neither counts as made.
            if (!old_edges.contains(edge) && std::ranges::none_of(record.progenitors(edge), is_old))
                made.push_back(edge);
        }
    }
    return made;
}

Overlaps imprint_each_other(BODY* first, BODY* second, double tolerance) {
    require_alive(first);
    require_alive(second);
    require(first != second);
    bake_transform(first);
    bake_transform(second);
    Patch old[] = {whole_patch(first), whole_patch(second)};

    Marking markings[2];
    Provenance twins;
    guarded(
        [&] {
            const Frames frames[] = {Frames(old[0], parts_of(old[1])), Frames(old[1], parts_of(old[0]))};
            const std::array shapes{parts_of(old[0]), parts_of(old[1])};
            // One fuse for both, so that a common face or edge is the same engine shape in both
            // results. The pairing at the end rests on this.
            const Fuse fuse(shapes, tolerance);
            for (const std::size_t body : {0, 1}) {
                markings[body] = marked(old[body], fuse, all_faces(old[body]));
                show_marks(shapes[body], shapes[1 - body], fuse, markings[body]);
            }
            // Together, since the check tightens the edges that the two still share.
            check_marks(compound_of(std::array{parts_of(markings[0].patch), parts_of(markings[1].patch)}),
                        compound_of(shapes), tolerance);
            for (const std::size_t body : {0, 1})
                frames[body].remove(markings[body].patch, markings[body].provenance);
            // Only the second body gets shapes of its own; `twins` then leads from a shape of the
            // first to its counterpart.
            twins = detach(markings[1]);
        },
        kImprintFailed);
    const EntityIndex in_first =
        commit(first, markings[0].patch, markings[0].provenance, {.references = {second}});
    const EntityIndex in_second = commit(second, markings[1].patch, markings[1].provenance);

    Overlaps overlaps;
    // Parts without a counterpart in the second body yield no entity there, and `add_pair` passes
    // over them.
    for (const TopoDS_Shape& part : parts_in(parts_of(markings[0].patch))) {
        const TopoDS_Shape twin = twins.images(part).front();
        add_pair(overlaps.faces, in_first.face(part), in_second.face(twin));
        add_pair(overlaps.edges, in_first.edge(part), in_second.edge(twin));
    }
    return overlaps;
}

}  // namespace VEK::ops
