#include "platform/vek/engine/detail/writer.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <span>

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/faceIndex.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {
namespace {

template <class Entity>
Entity* first_ancestor(const Heritage& heritage) {
    return heritage.ancestors.empty() ? nullptr : static_cast<Entity*>(heritage.ancestors.front());
}

template <class Items>
std::vector<std::vector<ENTITY*>> ancestors_of(const Items& items) {
    std::vector<std::vector<ENTITY*>> ancestors;
    for (const auto& item : items) ancestors.push_back(item.heritage.ancestors);
    return ancestors;
}

/// Tells the points that a piece of a new face covers. Made once for all the holes that are put back into the
/// piece: a point outside its box is not covered, and a plane's boundaries are sampled once for all points,
/// with the exact test only for a point that lies on them.
class Coverage {
public:
    explicit Coverage(const TopoDS_Face& piece) : m_piece(piece), m_bounds(loose_bounds(piece)) {
        m_bounds.Enlarge(resabs);
        if (is_plane(piece)) {
            m_plane = BRepAdaptor_Surface(piece, /*R=*/false).Plane();
            m_sampled.emplace(piece, resabs);
        }
    }

    bool covers(const gp_Pnt& point) const {
        if (m_bounds.IsOut(point)) return false;
        if (!m_sampled) return BRepClass_FaceClassifier(m_piece, point, resabs).State() == TopAbs_IN;
        double u = 0, v = 0;
        ElSLib::Parameters(*m_plane, point, u, v);
        const TopAbs_State state = m_sampled->Perform(gp_Pnt2d(u, v));
        if (state != TopAbs_ON) return state == TopAbs_IN;
        return BRepClass_FaceClassifier(m_piece, gp_Pnt2d(u, v), resabs).State() == TopAbs_IN;
    }

private:
    TopoDS_Face m_piece;
    Bnd_Box m_bounds;
    std::optional<gp_Pln> m_plane;
    std::optional<BRepTopAdaptor_FClass2d> m_sampled;
};

/// How many wires ahead `fetch_ahead` is asked for.
constexpr std::size_t kAhead = 32;

/// Asks for the engine data of `shape`, which is about to be written to: adding a wire to a face, or copying
/// it, writes to it. The wires of a plate's many holes lie far apart in memory, and a pass over them that
/// asks some way ahead has their reads overlap, rather than wait for each in turn: it halves the cost of such
/// a pass over thousands of holes.
void fetch_ahead(const TopoDS_Shape& shape) {
    const auto* data = reinterpret_cast<const char*>(shape.TShape().get());
    __builtin_prefetch(data, 1);
    __builtin_prefetch(data + sizeof(TopoDS_TShape) - 1, 1);
}

/// `piece` with more holes; `original` itself where that is what comes out.
TopoDS_Face with_holes(const TopoDS_Face& piece, const std::vector<const TopoDS_Shape*>& holes,
                       const TopoDS_Face& original) {
    if (piece.NbChildren() + std::ssize(holes) == original.NbChildren() && share_surface(piece, original)) {
        TopoDS_Iterator own(piece);
        for (TopoDS_Iterator old(original); old.More() && own.More(); old.Next()) {
            if (old.Value().IsEqual(own.Value())) own.Next();
        }
        if (!own.More()) return original;
    }
    TopoDS_Face whole = TopoDS::Face(piece.EmptyCopied());
    for (TopoDS_Iterator part(piece); part.More(); part.Next()) add_to(whole, part.Value());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (i + kAhead < holes.size()) fetch_ahead(*holes[i + kAhead]);
        add_to(whole, *holes[i]);
    }
    return whole;
}

/// The loops that the face had keep their order, and come before the new ones, but the outer loop comes
/// first.
std::vector<LOOP*> ordered_loops(const FACE* face, const std::vector<LOOP*>& written,
                                 const std::vector<LOOP*>& spared) {
    std::vector<LOOP*> loops;
    std::unordered_set<const LOOP*> unplaced(written.begin(), written.end());
    std::size_t next_spared = 0;
    for (LOOP* loop : face->state().loops) {
        const bool is_spared = next_spared < spared.size() && spared[next_spared] == loop;
        next_spared += is_spared;
        if (is_spared || unplaced.erase(loop)) loops.push_back(loop);
    }
    std::ranges::copy_if(written, std::back_inserter(loops),
                         [&](const LOOP* loop) { return unplaced.contains(loop); });
    for (; next_spared < spared.size(); ++next_spared) {
        append_once(loops, spared[next_spared]);
    }
    if (loops.size() < 2 || written.empty()) return loops;

    const auto size = [](const LOOP* loop) { return bounds_of(loop).SquareExtent(); };
    LOOP* outer = *std::ranges::max_element(written, {}, size);
    if (size(outer) > (1 + resfit) * size(loops.front())) {
        const auto at = std::ranges::find(loops, outer);
        std::rotate(loops.begin(), at, at + 1);
    }
    return loops;
}

/// A plane of a single piece is all that its loops give, so that history need not keep a copy of every wire
/// in every state of a plate that gets hole after hole: a rolled back state assembles it again, at a cost
/// that only many loops make worth it.
bool is_rebuilt_in_history(const FaceShape& shape) {
    constexpr int kManyLoops = 32;
    return shape.pieces.size() == 1 && shape.pieces.front().NbChildren() > kManyLoops &&
           is_plane(shape.pieces.front());
}

}  // namespace

Writer::Writer(const Patch& patch, const Provenance& provenance, const std::vector<const ENTITY*>& references)
    : m_patch(patch), m_scope(patch) {
    EntityIndex index;
    for (const ENTITY* reference : references) index.add(reference);
    guarded([&] {
        Incidence result(patch);
        const Lineage lineage = trace_lineage(result, provenance, m_scope, index);
        Outline given = outline_of(std::move(result), lineage, provenance, m_scope);
        if (std::optional<Outline> joined = consolidated(given, m_scope)) {
            m_given = std::move(given);
            m_outline = std::move(*joined);
        } else {
            m_outline = std::move(given);
        }
        fit_geometry();
    });
}

void Writer::fit_geometry() {
    m_edge_fits.reserve(m_outline.edges.size());
    m_face_fits.reserve(m_outline.faces.size());
    for (const Outline::Edge& edge : m_outline.edges) {
        const EDGE* ancestor = first_ancestor<EDGE>(edge.heritage);
        m_edge_fits.push_back(fit_edge(edge.pieces, ancestor));
        if (ancestor && m_scope.is_fixed(ancestor))
            require(m_edge_fits.back().shape == ancestor->shape(), error::kInvalidResult);
    }
    for (const Outline::Face& face : m_outline.faces) {
        m_face_fits.push_back(fit_face(face.pieces, first_ancestor<FACE>(face.heritage)));
    }
    m_spared.resize(m_outline.faces.size());
    for (const SparedHoles& holes : m_patch.spared) put_back(holes);
}

void Writer::put_back(const SparedHoles& holes) {
    struct Place {
        std::size_t face;
        std::size_t piece;
        std::vector<const TopoDS_Shape*> wires;  // Of `holes`, which outlives the writer's work.
        std::unique_ptr<Coverage> coverage;      // Made when a point is first tested against the piece.
    };
    std::vector<Place> places;
    for (std::size_t face = 0; face < m_outline.faces.size(); ++face) {
        if (!is_listed(m_outline.faces[face].heritage.ancestors, holes.face)) continue;
        for (std::size_t piece = 0; piece < m_outline.faces[face].pieces.size(); ++piece)
            places.push_back({face, piece, {}});
    }
    require(!places.empty(), error::kInvalidResult);
    for (const Place& place : places)
        m_spared_faces_keep_sides &= m_outline.faces[place.face].sides == holes.face->sides();
    const auto place_of = [&](const gp_Pnt& point) -> Place& {
        for (std::size_t i = 0; i + 1 < places.size(); ++i) {
            Place& place = places[i];
            if (!place.coverage)
                place.coverage = std::make_unique<Coverage>(m_outline.faces[place.face].pieces[place.piece]);
            if (place.coverage->covers(point)) return place;
        }
        return places.back();
    };
    const LoopBoxes& all = *holes.all;
    // Of a plate of thousands of holes the lists are long: they grow once, not by steps.
    if (places.size() == 1) {
        const std::size_t far = all.loops.size() - holes.near.size();
        Spared& spared = m_spared[places.front().face];
        spared.loops.reserve(spared.loops.size() + far);
        spared.boxes.reserve(spared.boxes.size() + far);
        spared.wires.reserve(spared.wires.size() + far);
        places.front().wires.reserve(far);
    }
    std::size_t next_near = 0;
    for (std::size_t i = 0; i < all.loops.size(); ++i) {
        if (next_near < holes.near.size() && holes.near[next_near] == i) {
            ++next_near;
            continue;
        }
        LOOP* loop = all.loops[i];
        Place& place =
            places.size() == 1 ? places.front() : place_of(to_engine(loop->start()->start()->coords()));
        place.wires.push_back(&all.wires[i]);
        Spared& spared = m_spared[place.face];
        spared.loops.push_back(loop);
        spared.boxes.push_back(&all.boxes[i]);
        spared.wires.push_back(&all.wires[i]);
    }

    const TopoDS_Face& original = pieces_of(holes.face).front();
    for (const Place& place : places) {
        std::shared_ptr<const FaceShape>& shape = m_face_fits[place.face].shape;
        std::vector<TopoDS_Face> pieces = shape->pieces;
        // A face that descends from two with spared holes gets those of the second once it has the first's.
        if (pieces.size() == 1 && m_spared[place.face].own_wires.empty()) {
            for (TopoDS_Iterator part(pieces.front()); part.More(); part.Next())
                m_spared[place.face].own_wires.push_back(part.Value());
        }
        pieces[place.piece] = with_holes(pieces[place.piece], place.wires, original);
        const bool untouched = pieces.size() == 1 && pieces.front().IsEqual(original);
        shape =
            untouched ? holes.face->shape() : std::make_shared<FaceShape>(std::move(pieces), shape->bounds);
    }
}

void Writer::settle_entities() {
    m_vertices = m_succession.settle<VERTEX>(ancestors_of(m_outline.vertices));
    m_edges = m_succession.settle<EDGE>(ancestors_of(m_outline.edges));
    m_faces = m_succession.settle<FACE>(ancestors_of(m_outline.faces));
    if (AnnotationRecord::any_is_on())
        m_annotations.reserve(m_faces.size() + m_edges.size() + m_vertices.size());
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        note_change(m_faces[i], m_outline.faces[i].heritage, m_faces[i]->shape() != m_face_fits[i].shape);
    }
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        note_change(m_edges[i], m_outline.edges[i].heritage, m_edges[i]->shape() != m_edge_fits[i].shape);
    }
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const std::shared_ptr<const VertexShape> old = m_vertices[i]->shape();
        note_change(m_vertices[i], m_outline.vertices[i].heritage,
                    !old || !old->vertex.IsSame(m_outline.vertices[i].shape));
    }
}

void Writer::note_change(ENTITY* entity, const Heritage& heritage, bool reshaped) {
    if (reshaped) m_reshaped.insert(entity);
    if (!AnnotationRecord::any_is_on()) return;
    if (!reshaped && heritage.ancestors.size() == 1 && heritage.progenitors.empty()) return;
    std::vector<Descent> descents;
    for (ENTITY* ancestor : heritage.ancestors) descents.push_back({Role::Modified, ancestor});
    descents.insert(descents.end(), heritage.progenitors.begin(), heritage.progenitors.end());
    for (const Descent& descent : descents) AnnotationRecord::announce(descent.from);
    m_annotations.push_back({entity, std::move(descents)});
}

void Writer::write_vertices() {
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        VERTEX* vertex = m_vertices[i];
        const TopoDS_Vertex& shape = m_outline.vertices[i].shape;
        if (!m_reshaped.contains(vertex)) continue;
        const position at = from_engine(BRep_Tool::Pnt(shape));
        if (vertex->geometry() && !is_equal(vertex->coords(), at)) m_regeometried.push_back(vertex);
        vertex->set_coords(at);
        vertex->set_tolerance(kernel_tolerance(BRep_Tool::Tolerance(shape)));
        vertex->set_shape(std::make_shared<VertexShape>(VertexShape{shape}));
    }
}

void Writer::write_edges() {
    // An ancestor may get a new curve while a piece of it keeps the old one, so those that keep come first.
    for (const bool keeping : {true, false}) {
        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            const EdgeFit& fit = m_edge_fits[i];
            if (keeping != !fit.equation) continue;
            const Outline::Edge& outline = m_outline.edges[i];
            const EDGE* ancestor = first_ancestor<EDGE>(outline.heritage);
            EDGE* edge = m_edges[i];
            if (ancestor && fit.equation) m_regeometried.push_back(edge);
            edge->set_geometry(fit.equation ? create<CURVE>(fit.equation)
                               : ancestor   ? ancestor->geometry()
                                            : nullptr);
            edge->set_vertices(m_vertices[outline.start], m_vertices[outline.end]);
            edge->set_curve_range(fit.range);
            edge->set_reversed(fit.reversed);
            edge->set_tolerance(fit.tolerance);
            edge->set_shape(fit.shape);
        }
    }
}

void Writer::write_faces() {
    for (const bool keeping : {true, false}) {
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            const FaceFit& fit = m_face_fits[i];
            if (keeping != !fit.equation) continue;
            const FACE* ancestor = first_ancestor<FACE>(m_outline.faces[i].heritage);
            FACE* face = m_faces[i];
            if (ancestor && fit.equation) m_regeometried.push_back(face);
            face->set_geometry(fit.equation ? create<SURFACE>(fit.equation) : ancestor->geometry());
            face->set_reversed(fit.reversed);
            face->set_sides(m_outline.faces[i].sides);
            face->set_shape(fit.shape, is_rebuilt_in_history(*fit.shape));
        }
    }
}

/// The old coedges between the ancestors of an edge and those of `face`, or in wires where that is null.
std::vector<ENTITY*> Writer::coedge_ancestors(const Outline::Coedge& coedge, const Heritage* face) const {
    std::vector<ENTITY*> ancestors;
    for (const ENTITY* edge : m_outline.edges[coedge.edge].heritage.ancestors) {
        std::vector<COEDGE*> found;
        for (COEDGE* old : static_cast<const EDGE*>(edge)->state().coedges) {
            if (m_scope.contains(old) &&
                (face ? is_listed(face->ancestors, old->face()) : old->wire() != nullptr))
                found.push_back(old);
        }
        if (found.size() > 1)
            std::erase_if(found, [&](const COEDGE* old) { return old->reversed() != coedge.reversed; });
        ancestors.insert(ancestors.end(), found.begin(), found.end());
    }
    return ancestors;
}

std::vector<Member> Writer::write_boundaries() {
    std::vector<Outline::Coedge> outlines;
    std::vector<std::vector<ENTITY*>> ancestors, former_loops, former_wires;
    const auto list = [&](const Outline::Coedge& coedge, const Heritage* face,
                          std::vector<ENTITY*>& former_owners) {
        outlines.push_back(coedge);
        ancestors.push_back(coedge_ancestors(coedge, face));
        for (const ENTITY* old : ancestors.back()) {
            append_once(former_owners, old->owner());
        }
    };
    for (const Outline::Face& face : m_outline.faces) {
        for (const Outline::Loop& loop : face.loops) {
            std::vector<ENTITY*>& former = former_loops.emplace_back();
            for (const Outline::Coedge& coedge : loop) list(coedge, &face.heritage, former);
            std::ranges::sort(former, {}, [&](const ENTITY* old) { return m_scope.rank(old); });
        }
    }
    for (const Outline::Coedge& coedge : m_outline.wire_coedges)
        list(coedge, nullptr, former_wires.emplace_back());

    const std::vector<COEDGE*> coedges = m_succession.settle<COEDGE>(ancestors);
    write_coedges(outlines, coedges);
    write_loops(m_succession.settle<LOOP>(former_loops), coedges);
    return group_wires({coedges.end() - std::ssize(former_wires), coedges.end()}, former_wires, m_succession);
}

void Writer::write_coedges(const std::vector<Outline::Coedge>& outlines,
                           const std::vector<COEDGE*>& coedges) {
    // The users of each edge, in the order of the coedges, in one list: edge `e` has those from `first[e]`
    // to `first[e + 1]`.
    std::vector<std::size_t> first(m_edges.size() + 1);
    for (const Outline::Coedge& outline : outlines) ++first[outline.edge + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<COEDGE*> users(coedges.size());
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < coedges.size(); ++i) {
        COEDGE* coedge = coedges[i];
        const auto [edge, reversed] = outlines[i];
        if (coedge->geometry() &&
            (coedge->reversed() != reversed || coedge->edge() != m_edges[edge] ||
             m_reshaped.contains(coedge->edge()) || m_reshaped.contains(coedge->face()))) {
            coedge->set_geometry(nullptr);
        }
        coedge->set_reversed(reversed);
        users[next[edge]++] = coedge;
    }
    for (std::size_t edge = 0; edge < m_edges.size(); ++edge) {
        const std::span<COEDGE* const> own(users.begin() + first[edge], users.begin() + first[edge + 1]);
        std::vector<COEDGE*> ring = m_edges[edge]->coedges();
        std::erase_if(ring, [&](const COEDGE* old) { return m_scope.contains(old) && !is_listed(own, old); });
        for (COEDGE* user : own) {
            append_once(ring, user);
        }
        m_edges[edge]->set_coedges(ring);
    }
}

void Writer::write_loops(const std::vector<LOOP*>& loops, const std::vector<COEDGE*>& coedges) {
    std::vector<std::vector<LOOP*>> of_face(m_faces.size());
    std::vector<std::vector<COEDGE*>> rings;
    auto next = coedges.begin();
    for (std::size_t face = 0; face < m_faces.size(); ++face) {
        for (const Outline::Loop& outline : m_outline.faces[face].loops) {
            LOOP* loop = loops[rings.size()];
            std::vector<COEDGE*>& ring = rings.emplace_back(next, next + std::ssize(outline));
            next += std::ssize(outline);
            if (const auto start = std::ranges::find(ring, loop->start()); start != ring.end())
                std::ranges::rotate(ring, start);
            of_face[face].push_back(loop);
        }
    }
    for (std::size_t loop = 0; loop < loops.size(); ++loop) loops[loop]->set_coedges(rings[loop]);
    for (std::size_t face = 0; face < m_faces.size(); ++face) {
        m_faces[face]->set_loops(ordered_loops(m_faces[face], of_face[face], m_spared[face].loops));
        keep_boxes_of_spared_loops(face);
    }
}

/// The loops that the patch spared keep the boxes and wires that the excerpt found for them, in their order
/// among the others, so that the next change near the face need not walk them all again.
void Writer::keep_boxes_of_spared_loops(std::size_t face) const {
    const Spared& spared = m_spared[face];
    if (spared.loops.empty()) return;
    const bool one_piece = m_face_fits[face].shape->pieces.size() == 1 && !spared.own_wires.empty();
    const std::size_t loops = m_faces[face]->state().loops.size();
    LoopBoxes kept;
    kept.boxes.reserve(loops);
    kept.curved.reserve(loops);
    if (one_piece) kept.wires.reserve(loops);
    std::vector<const LOOP*> others;
    std::size_t next = 0;
    for (const LOOP* loop : m_faces[face]->state().loops) {
        if (next < spared.loops.size() && loop == spared.loops[next]) {
            kept.boxes.push_back(*spared.boxes[next]);
            kept.curved.push_back(true);
            if (one_piece) {
                if (next + kAhead < spared.wires.size()) fetch_ahead(*spared.wires[next + kAhead]);
                kept.wires.push_back(*spared.wires[next]);
            }
            ++next;
        } else {
            kept.boxes.push_back(bounds_of(loop));
            kept.curved.push_back(loop->start()->edge()->geometry() != nullptr);
            if (one_piece) kept.wires.emplace_back();
            others.push_back(loop);
        }
    }
    if (next != spared.loops.size()) return;
    if (one_piece) {
        const std::vector<TopoDS_Shape> found = wires_of_loops(others, spared.own_wires, kept.odd_wires);
        std::size_t other = 0;
        for (TopoDS_Shape& wire : kept.wires) {
            if (wire.IsNull()) wire = found[other++];
        }
    }
    keep_loop_boxes(m_faces[face], std::move(kept));
}

std::vector<Member> Writer::write_entities() {
    settle_entities();
    write_vertices();
    write_edges();
    write_faces();
    std::vector<Member> wires = write_boundaries();
    for (EDGE* edge : m_edges) order_radially(edge);
    return wires;
}

/// The faces that stay keep their places, and each piece of a face follows those of its shell.
std::vector<Member> Writer::members(const std::vector<LUMP*>& lumps, const std::vector<Member>& wires) const {
    std::vector<Member> members;
    const std::unordered_set<const FACE*> written(m_faces.begin(), m_faces.end());
    std::unordered_map<const SHELL*, std::vector<FACE*>> pieces;
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const FACE* ancestor = first_ancestor<FACE>(m_outline.faces[i].heritage);
        if (ancestor != m_faces[i]) pieces[ancestor ? ancestor->shell() : nullptr].push_back(m_faces[i]);
    }
    for (const LUMP* lump : lumps) {
        for (SHELL* shell : lump->shells()) {
            for (FACE* face : shell->state().faces) {
                if (!m_scope.contains(face) || written.contains(face)) members.push_back({face, shell});
            }
            for (FACE* piece : pieces[shell]) members.push_back({piece, shell});
            for (WIRE* wire : shell->wires()) {
                if (!is_listed(m_old_wires, wire)) members.push_back({wire, shell});
            }
        }
    }
    for (FACE* face : pieces[nullptr]) members.push_back({face, nullptr});
    members.insert(members.end(), wires.begin(), wires.end());
    return members;
}

/// The shell whose faces stay where all that stay lie in one, with some that the patch replaces, and that was
/// shown connected as it stands, so that each part of what stays met those: null where none stay, and none
/// where that cannot be shown from the patch.
std::optional<const SHELL*> Writer::shell_that_stays(const std::vector<LUMP*>& lumps) const {
    if (!m_outline.wire_coedges.empty() || !m_old_wires.empty() || !m_patch.lone_vertices.empty())
        return std::nullopt;
    std::unordered_map<const SHELL*, std::size_t> replaced;
    for (const FACE* face : m_scope.faces()) ++replaced[face->shell()];
    const SHELL* staying = nullptr;
    for (const LUMP* lump : lumps) {
        for (const SHELL* shell : lump->state().shells) {
            if (!shell->state().wires.empty()) return std::nullopt;
            const auto found = replaced.find(shell);
            const std::size_t replaced_faces = found == replaced.end() ? 0 : found->second;
            if (shell->state().faces.size() == replaced_faces) continue;
            // What stays must have hung together through what is replaced, or it may lie apart from it. A
            // shell put together by hand need not hang together at all.
            if (staying || replaced_faces == 0 || !shell->known_connected()) return std::nullopt;
            staying = shell;
        }
    }
    return staying;
}

/// Whether the new faces hang together, and take up every vertex where the old ones met what stays. With a
/// `shell_that_stays`, what the body holds is then one connected set: the holes that the patch spared go back
/// into new faces, and join their neighbours to them as they did to the old ones.
bool Writer::new_faces_join_what_stays() const {
    if (m_faces.empty()) return false;
    DisjointSets faces(m_faces.size());
    std::vector<std::size_t> first_user(m_vertices.size(), m_faces.size());
    for (std::size_t face = 0; face < m_faces.size(); ++face) {
        for (const Outline::Loop& loop : m_outline.faces[face].loops) {
            for (const Outline::Coedge& coedge : loop) {
                const Outline::Edge& edge = m_outline.edges[coedge.edge];
                for (const std::size_t vertex : {edge.start, edge.end}) {
                    if (first_user[vertex] == m_faces.size()) first_user[vertex] = face;
                    faces.join(first_user[vertex], face);
                }
            }
        }
    }
    if (faces.groups().size() != 1) return false;
    std::unordered_set<const VERTEX*> used;
    for (std::size_t vertex = 0; vertex < m_vertices.size(); ++vertex) {
        if (first_user[vertex] < m_faces.size()) used.insert(m_vertices[vertex]);
    }
    return std::ranges::all_of(m_scope.vertices(), [&](const VERTEX* vertex) {
        return !m_scope.is_fixed(vertex) || used.contains(vertex);
    });
}

/// A shell that closed up before the patch, and is all the body holds after it, still closes up where the
/// edges that the patch wrote or touched are balanced: no other edge has changed, nor has any face round it,
/// as the faces that hold spared holes keep their sides.
void Writer::note_closure(bool was_closed, const BODY* body) const {
    if (!was_closed || !m_spared_faces_keep_sides) return;
    const SHELL* after = body->lumps().front()->shells().front();
    std::vector<const FACE*> faces(m_faces.begin(), m_faces.end());
    std::vector<const EDGE*> edges(m_edges.begin(), m_edges.end());
    // An edge that the old faces shared with what stays may have lost them and gained no new one.
    for (const EDGE* edge : m_scope.edges()) {
        if (m_scope.is_fixed(edge)) edges.push_back(edge);
    }
    if (stays_closed(faces, edges)) after->know_closure(true);
}

/// The shell that is all the body holds keeps the boxes of the faces that stayed, which the patch did not
/// change, and takes those of the new ones.
void Writer::hand_on_face_boxes(const FaceBoxes* old, const BODY* body) const {
    if (!old) return;
    const SHELL* after = body->lumps().front()->shells().front();
    std::vector<const FACE*> written(m_faces.begin(), m_faces.end());
    std::ranges::sort(written);
    auto boxes = std::make_shared<FaceBoxes>();
    boxes->faces = after->state().faces;
    boxes->boxes.reserve(boxes->faces.size());
    // The index learns of the faces that went or were written again, and of the new boxes.
    std::vector<const FACE*> gone(written.begin(), written.end());
    std::vector<std::size_t> made;
    std::size_t next = 0;
    for (const FACE* face : boxes->faces) {
        if (std::ranges::binary_search(written, face)) {
            made.push_back(boxes->boxes.size());
            boxes->boxes.push_back(bounds_of(face));
            continue;
        }
        for (; next < old->faces.size() && old->faces[next] != face; ++next) gone.push_back(old->faces[next]);
        if (next == old->faces.size()) return;
        boxes->boxes.push_back(old->boxes[next++]);
    }
    gone.insert(gone.end(), old->faces.begin() + static_cast<std::ptrdiff_t>(next), old->faces.end());
    if (old->index) boxes->index = std::make_shared<const FaceIndex>(*old->index, gone, made, *boxes);
    after->know_face_boxes(std::move(boxes));
}

void Writer::conclude(const std::function<void()>& settled) {
    const auto unfixed = [&](auto entities) {
        std::erase_if(entities, [&](const ENTITY* entity) { return m_scope.is_fixed(entity); });
        return entities;
    };
    m_succession.retire(m_scope.faces());
    m_succession.retire(m_scope.loops());
    m_succession.retire(m_old_wires);
    m_succession.retire(m_scope.coedges());
    m_succession.retire(unfixed(m_scope.edges()));
    m_succession.retire(unfixed(m_scope.vertices()));
    m_succession.conclude();
    if (settled) settled();
    for (ENTITY* entity : m_regeometried) fire_geometry_replaced(entity);
    AnnotationRecord::note(m_annotations);
}

void Writer::write_into(BODY* body, const std::vector<BODY*>& consumed) {
    for (const EDGE* edge : m_patch.old_wire_edges) {
        append_once(m_old_wires, edge->coedge()->wire());
    }
    std::vector<LUMP*> lumps = body->lumps();
    for (const BODY* other : consumed)
        lumps.insert(lumps.end(), other->state().lumps.begin(), other->state().lumps.end());
    const std::optional<const SHELL*> staying = shell_that_stays(lumps);
    const bool was_closed = staying && *staying && (*staying)->known_closure() == true;
    const std::shared_ptr<const FaceBoxes> old_boxes =
        staying && *staying ? (*staying)->known_face_boxes() : nullptr;
    const std::vector<Member> wires = write_entities();
    const bool connected = staying && new_faces_join_what_stays();
    group_members(body, members(lumps, wires), lumps, m_succession, connected);
    m_succession.retire(consumed);
    // What the closure test reads is settled once the old entities are gone, before anything hears of it.
    // Each shell is a connected set, as grouping made it.
    conclude([&] {
        for (const LUMP* lump : body->state().lumps) {
            for (const SHELL* shell : lump->state().shells) shell->know_connected();
        }
        if (connected) {
            note_closure(was_closed, body);
            hand_on_face_boxes(old_boxes.get(), body);
        }
    });
}

EntityIndex Writer::placement() const {
    const Outline& given = m_given ? *m_given : m_outline;
    EntityIndex index;
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        for (const TopoDS_Face& piece : given.faces[i].pieces) index.add(piece, m_faces[i]);
    }
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        for (const TopoDS_Edge& piece : given.edges[i].pieces) index.add(piece, m_edges[i]);
    }
    for (std::size_t i = 0; i < m_vertices.size(); ++i) index.add(given.vertices[i].shape, m_vertices[i]);
    return index;
}

FACE* Writer::write_free_face() {
    require(m_outline.faces.size() == 1 && m_outline.wire_coedges.empty());
    write_entities();
    conclude();
    return m_faces.front();
}

EDGE* Writer::write_free_edge() {
    require(m_outline.edges.size() == 1 && m_outline.faces.empty());
    settle_entities();
    write_vertices();
    write_edges();
    conclude();
    return m_edges.front();
}

}  // namespace VEK::engine
