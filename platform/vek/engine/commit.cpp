/*
 * Turns engine shapes into the entities of a body, or into a free face or edge. A shape is sorted
 * into a patch of faces, wire edges and lone vertices, and a Writer then writes that patch out.
 * When a body is replaced, the patch also lists its old faces and wire edges, and the shape is
 * flattened while those still stand, because the sidedness of new faces may be read from them.
 * Shapes for new entities are copied first, with the copy's provenance chained onto the caller's.
 * Regrouping shells and ordering coedges around an edge work on existing entities without a patch.
 */
#include "platform/vek/engine/commit.h"

#include <algorithm>
#include <numeric>

#include <TopoDS.hxx>

#include "platform/vek/engine/detail/writer.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {
namespace {

/// Sorts an engine shape into the faces, wire edges and vertices of a patch.
class Flattener {
public:
    Flattener(const BODY* body, const Provenance& provenance, const CommitOptions& options)
        : m_body(body), m_provenance(provenance), m_options(options) {}

    // Solids are walked first, so a face that also occurs outside them keeps the sidedness that
    // the solids gave it. Each later pass skips parts that belong to something larger: faces in
    // solids, edges in faces, vertices in edges. Fails on a null shape.
    void flatten(const TopoDS_Shape& shape, Patch& patch) {
        require(!shape.IsNull(), error::kInvalidResult);
        ShapeMap<std::size_t> numbers;
        const auto add = [&](const TopoDS_Shape& found, bool in_solid) {
            const TopoDS_Face& face = TopoDS::Face(found);
            const auto [known, is_new] = numbers.try_emplace(face, patch.faces.size());
            // A face met again adds no second entry. If solid A uses it forward and solid B uses
            // it reversed, the one entry keeps A's direction and becomes double-sided inside; a
            // repeat with the same orientation changes nothing.
            if (!is_new) {
                SidedFace& first = patch.faces[known->second];
                if (in_solid && first.face.Orientation() != face.Orientation())
                    first.sides = Sides::kDoubleInside;
            } else if (face.Orientation() == TopAbs_INTERNAL) {
                patch.faces.push_back({as_it_was(face), Sides::kDoubleInside});
            } else {
                patch.faces.push_back({face, in_solid ? Sides::kSingle : sheet_sides(face)});
            }
        };
        for_each_part(shape, TopAbs_SOLID, [&](const TopoDS_Shape& solid) {
            for_each_part(solid, TopAbs_FACE, [&](const TopoDS_Shape& face) { add(face, true); });
        });
        for_each_part(
            shape, TopAbs_FACE, [&](const TopoDS_Shape& face) { add(face, false); }, TopAbs_SOLID);
        for_each_part(
            shape, TopAbs_EDGE,
            [&](const TopoDS_Shape& edge) { patch.wire_edges.push_back(TopoDS::Edge(edge)); }, TopAbs_FACE);
        for_each_part(
            shape, TopAbs_VERTEX,
            [&](const TopoDS_Shape& vertex) { patch.lone_vertices.push_back(TopoDS::Vertex(vertex)); },
            TopAbs_EDGE);
    }

private:
    // Built on first use, since many results never need it. It covers the consumed bodies and the
    // references as well as the body, so faces that come from any of them are recognised.
    const EntityIndex& index() {
        if (!m_index) {
            m_index.emplace(m_body);
            for (const BODY* other : m_options.consumed) m_index->add(other);
            for (const ENTITY* reference : m_options.references) m_index->add(reference);
        }
        return *m_index;
    }

    /// An INTERNAL face has lost its direction.
    TopoDS_Face as_it_was(const TopoDS_Face& face) {
        // A known face takes the orientation of the old FACE's own piece, so its direction
        // survives; an unknown one becomes forward.
        if (const FACE* old = index().face(face)) {
            return *std::ranges::find_if(pieces_of(old),
                                         [&](const TopoDS_Face& piece) { return piece.IsSame(face); });
        }
        return TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    }

    // Sidedness of a face outside any solid, from the first source that answers: the caller's
    // option, the FACE already known for this shape, the first origin with a known FACE, then the
    // body's first open shell. With no source at all the face is double-sided.
    Sides sheet_sides(const TopoDS_Face& face) {
        if (m_options.sheet_sides) return *m_options.sheet_sides;
        const FACE* source = index().face(face);
        for (const Provenance::Origin& origin : m_provenance.origins(face)) {
            if (!source) source = index().face(origin.shape);
        }
        if (!source) source = first_sheet_face();
        return source && !source->double_sided() ? Sides::kSingle : Sides::kDoubleOutside;
    }

    const FACE* first_sheet_face() {
        // The outer optional records that the search was made, and a null pointer inside it that
        // no open shell with faces was found, so a fruitless search is not repeated.
        if (m_first_sheet_face) return *m_first_sheet_face;
        m_first_sheet_face = nullptr;
        for (const SHELL* shell : shells_of(m_body)) {
            if (!shell->faces().empty() && !is_closed(shell))
                return *(m_first_sheet_face = shell->faces().front());
        }
        return nullptr;
    }

    const BODY* m_body;
    // Held by reference, so the provenance and the options must outlive the Flattener.
    const Provenance& m_provenance;
    const CommitOptions& m_options;
    std::optional<EntityIndex> m_index;
    std::optional<const FACE*> m_first_sheet_face;
};

void replace_all(const BODY* body, Patch& patch) {
    for (FACE* face : faces_of(body)) patch.old_faces.push_back(face);
    for (const WIRE* wire : wires_of(body)) {
        for (const COEDGE* coedge : wire->coedges()) patch.old_wire_edges.push_back(coedge->edge());
    }
}

/// A copy of a result that may share engine shapes with its references.
Result detached(const TopoDS_Shape& shape, const Provenance& provenance) {
    require(!shape.IsNull(), error::kInvalidResult);
    const Result copy = guarded([&] { return working_copy(shape); });
    return {copy.shape, provenance.then(copy.provenance)};
}

/// The wing of a coedge at the first piece of its edge.
Wing wing_of(const COEDGE* coedge) {
    // The edge piece is turned to the coedge's direction, because the comparison below includes
    // orientation: a face piece that uses the edge only the other way does not match.
    const TopoDS_Edge use = reversed_if(coedge->reversed(), pieces_of(coedge->edge()).front());
    const std::vector<TopoDS_Face>& pieces = pieces_of(coedge->face());
    const auto has_use = [&](const TopoDS_Face& piece) {
        return std::ranges::any_of(edge_uses_in(piece),
                                   [&](const TopoDS_Edge& other) { return other.IsEqual(use); });
    };
    // The search stops before the last piece, so when no earlier one matches, the last is returned
    // without being tested. The face must have at least one piece.
    return {*std::find_if(pieces.begin(), pieces.end() - 1, has_use), use};
}

}  // namespace

// Lists every face of the body as old but carries over only those that `keeps` accepts, so
// committing the patch drops the others. An empty `keeps` retains all.
Patch whole_patch(const BODY* body, const std::function<bool(const FACE*)>& keeps) {
    Patch patch;
    replace_all(body, patch);
    for (const FACE* face : patch.old_faces) {
        if (keeps && !keeps(face)) continue;
        for (const TopoDS_Face& piece : pieces_of(face)) patch.faces.push_back({piece, face->sides()});
    }
    for (const EDGE* edge : patch.old_wire_edges) {
        // An edge without geometry stands for a single point, so its start vertex goes into the
        // patch as a lone vertex.
        if (!edge->geometry()) patch.lone_vertices.push_back(vertex_of(edge->start()));
        for (const TopoDS_Edge& piece : edges_in(shape_of(edge->coedge()))) patch.wire_edges.push_back(piece);
    }
    return patch;
}

EntityIndex commit(BODY* body, const Patch& patch, const Provenance& provenance,
                   const CommitOptions& options) {
    // All bodies are checked before anything is removed, so a dead body, or one listed as
    // consuming itself, fails with the model unchanged.
    require_alive(body);
    for (const BODY* other : options.consumed) {
        require_alive(other);
        require(other != body);
    }
    Writer writer(patch, provenance, options.references);
    const StreamScope stream(body);
    remove_cells(body);
    for (BODY* other : options.consumed) {
        remove_cells(other);
        other->move_to_stream(body->stream());
    }
    writer.write_into(body, options.consumed);
    return writer.placement();
}

EntityIndex commit(BODY* body, const TopoDS_Shape& result, const Provenance& provenance,
                   const CommitOptions& options) {
    require_alive(body);
    Patch patch;
    replace_all(body, patch);
    for (const BODY* other : options.consumed) replace_all(other, patch);
    // Must come before the call below, which removes the cells of the body whose faces and shells
    // are consulted here.
    Flattener(body, provenance, options).flatten(result, patch);
    return commit(body, patch, provenance, options);
}

BODY* make_body(const TopoDS_Shape& shape, const Provenance& provenance, const CommitOptions& options) {
    const Result own = detached(shape, provenance);
    BODY* body = create<BODY>();
    commit(body, own.shape, own.provenance, options);
    return body;
}

FACE* make_face(const TopoDS_Shape& shape, const Provenance& provenance, const CommitOptions& options) {
    Result own = detached(shape, provenance);
    Patch patch;
    // Without an option the faces are single-sided, unlike sheet faces in a commit, which fall
    // back to double-sided.
    for (const TopoDS_Face& face : faces_in(own.shape))
        patch.faces.push_back({face, options.sheet_sides.value_or(Sides::kSingle)});
    // Hidden before the Writer receives the provenance, so that only the origins of the faces are
    // left to it.
    for (const TopoDS_Edge& edge : edges_in(own.shape)) own.provenance.hide(edge);
    return Writer(patch, own.provenance, options.references).write_free_face();
}

EDGE* make_edge(const TopoDS_Shape& shape, const Provenance& provenance, const CommitOptions& options) {
    Result own = detached(shape, provenance);
    Patch patch;
    patch.wire_edges = edges_in(own.shape);
    for (const TopoDS_Vertex& vertex : vertices_in(own.shape)) own.provenance.hide(vertex);
    return Writer(patch, own.provenance, options.references).write_free_edge();
}

void regroup(BODY* body) {
    const StreamScope stream(body);
    remove_cells(body);
    // Each face and wire is noted with its present shell before the grouping, which also receives
    // the body's present lumps.
    std::vector<Member> members;
    for (SHELL* shell : shells_of(body)) {
        for (FACE* face : shell->faces()) members.push_back({face, shell});
        for (WIRE* wire : shell->wires()) members.push_back({wire, shell});
    }
    Succession succession;
    group_members(body, members, body->lumps(), succession);
    succession.conclude();
}

void order_radially(EDGE* edge) {
    std::vector<COEDGE*> ring = edge->coedges();
    // Two coedges have only one cyclic order, and an edge without geometry has no direction to
    // turn about.
    if (ring.size() < 3 || !edge->geometry()) return;
    if (!std::ranges::all_of(ring, [](const COEDGE* coedge) { return coedge->face() != nullptr; })) return;
    const std::vector<double> angles = guarded([&] {
        std::vector<Wing> wings;
        for (const COEDGE* coedge : ring) wings.push_back(wing_of(coedge));
        return wing_angles(wings);
    });

    std::vector<std::size_t> order(ring.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than coedges; equal angles keep their present order. Angles 0.5, 4 and
    // 2 give the order 0, 2, 1.
    std::ranges::stable_sort(order, {}, [&](std::size_t wing) { return angles[wing]; });
    // The angles follow the edge piece, so where that runs against the edge the order is turned
    // round: 0, 2, 1 becomes 1, 2, 0.
    if (is_reversed(pieces_of(edge).front())) std::ranges::reverse(order);
    // Brings the first coedge back to the front without changing the cyclic order: 1, 2, 0 becomes
    // 0, 1, 2.
    std::ranges::rotate(order, std::ranges::find(order, 0));
    std::vector<COEDGE*> sorted;
    for (const std::size_t wing : order) sorted.push_back(ring[wing]);
    edge->set_coedges(sorted);
}

}  // namespace VEK::engine
