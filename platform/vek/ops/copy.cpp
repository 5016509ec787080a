/*
 * Copies model entities together with the engine shapes behind them, and can leave out holes of a
 * body that stay clear of a given zone. A `Copier` gathers the parts under its roots, copies their
 * shapes, and then walks down from each root making twins, with a map from original to twin that
 * keeps shared entities shared. `FarHoles` decides beforehand which faces and loops that walk
 * skips, and supplies the planar faces with those holes closed. The order matters: structure
 * first, then cells, then attributes and annotations, because the later steps look up twins that
 * the earlier ones made.
 */
#include "platform/vek/ops/copy.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/box.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/detail/reshape.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

/// What a copy leaves out of a body: faces, and loops of the faces that it keeps, which then close.
struct Omission {
    // Edges and vertices that only these used are not listed. The copying never reaches them, and
    // `Copier::leave_out` works them out from the model.
    std::unordered_set<const ENTITY*> entities;
    /// The engine face of each planar face that loses loops, without them.
    std::unordered_map<const FACE*, TopoDS_Face> reduced;

    bool contains(const ENTITY* entity) const { return entities.contains(entity); }
};

/// The holes of a body that stay clear of a zone, as `copy_near` describes them.
class FarHoles {
public:
    FarHoles(const BODY* body, const Bnd_Box& zone) : m_zone(zone), m_faces(faces_of(body)) {
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            m_numbers.emplace(m_faces[i], i);
            m_bounds.push_back(bounds_of(m_faces[i]));
        }
        for (const WIRE* wire : wires_of(body)) m_wire_bounds.push_back(bounds_of(wire));
    }

    /// Empty where a face that loses loops cannot be told apart from its holes.
    Omission find() {
        Omission omission;
        // One face can lose holes to several groups, so its rims are gathered over all groups
        // first and its reduced face is built once, without any of them.
        std::unordered_map<FACE*, std::vector<const LOOP*>> closed;
        for (const std::vector<std::size_t>& group : far_groups()) {
            const std::optional<std::vector<const LOOP*>> rims = rims_of(group);
            if (!rims) continue;
            for (const std::size_t face : group) omission.entities.insert(m_faces[face]);
            for (const LOOP* rim : *rims) {
                omission.entities.insert(rim);
                closed[rim->face()].push_back(rim);
            }
        }
        for (const auto& [face, rims] : closed) {
            std::optional<TopoDS_Face> reduced = without(face, rims);
            // Gives up the groups already accepted as well, since their rims may lie on this very
            // face; the body is then copied whole.
            if (!reduced) return {};
            omission.reduced.emplace(face, std::move(*reduced));
        }
        return omission;
    }

private:
    // This compares boxes, so a face may count as near although it misses the zone. That only
    // means that more is copied than necessary.
    bool is_far(const FACE* face) const {
        return !face->double_sided() && is_closed(face->shell()) &&
               m_zone.IsOut(m_bounds[m_numbers.at(face)]);
    }

    /// The far faces, in sets joined at their edges.
    std::vector<std::vector<std::size_t>> far_groups() const {
        DisjointSets sets(m_faces.size());
        std::vector<bool> far(m_faces.size());
        for (std::size_t i = 0; i < m_faces.size(); ++i) far[i] = is_far(m_faces[i]);
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            if (!far[i]) continue;
            for (const COEDGE* coedge : coedges_of(m_faces[i])) {
                for (const COEDGE* other : coedge->edge()->coedges()) {
                    const FACE* face = other->face();
                    if (face && far[m_numbers.at(face)]) sets.join(i, m_numbers.at(face));
                }
            }
        }
        std::vector<std::vector<std::size_t>> groups = sets.groups();
        // Only far faces are ever joined, so each other face is still a group of its own, and the
        // first member speaks for its whole group.
        std::erase_if(groups, [&](const std::vector<std::size_t>& group) { return !far[group.front()]; });
        return groups;
    }

    /// The loops of other faces where a group of far faces ends, where it is a hole; none otherwise.
    std::optional<std::vector<const LOOP*>> rims_of(const std::vector<std::size_t>& group) const {
        // Take a round hole through a plate whose top and bottom reach into the zone. The group is
        // the wall, its two circles each lead to an inner loop of a plane, and the result is two
        // rims with two owners. A blind hole gives one rim. A far shell that is a group by itself
        // has no faces beyond it, so it has no rims and is kept.
        std::unordered_set<const FACE*> members;
        std::unordered_set<const EDGE*> edges;
        Bnd_Box hull;
        for (const std::size_t face : group) {
            members.insert(m_faces[face]);
            hull.Add(m_bounds[face]);
            for (const COEDGE* coedge : coedges_of(m_faces[face])) edges.insert(coedge->edge());
        }
        std::vector<const LOOP*> rims;
        std::vector<const FACE*> owners;
        for (const EDGE* edge : edges) {
            for (const COEDGE* coedge : edge->coedges()) {
                const FACE* face = coedge->face();
                // A use without a face, such as one in a wire, would be left hanging if the group
                // went, so the group stays.
                if (!face) return {};
                if (members.contains(face)) continue;
                // This neighbour is not far, or `far_groups` would have joined it to the group. It
                // stays in the copy, which therefore works only if the whole loop can go.
                const LOOP* loop = coedge->loop();
                if (std::ranges::find(rims, loop) != rims.end()) continue;
                if (!is_hole(loop, edges)) return {};
                rims.push_back(loop);
                if (std::ranges::find(owners, face) == owners.end()) owners.push_back(face);
            }
            for (const VERTEX* end : {edge->start(), edge->end()}) {
                // Nothing else may touch the group, even at a point.
                if (end &&
                    !std::ranges::all_of(end->edges(), [&](const EDGE* at) { return edges.contains(at); }))
                    return {};
            }
        }
        if (rims.empty() || !owners_keep_apart(owners)) return {};
        // Nothing else may pass through the hole, or lie in it.
        hull.SetGap(hull.GetGap() + resfit);
        // The owners border the hole and so meet its hull in any case, which is why they are
        // exempt here and `owners_keep_apart` has to judge them instead. For the rest, overlapping
        // boxes are enough to refuse.
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            const bool is_owner = std::ranges::find(owners, m_faces[i]) != owners.end();
            if (!members.contains(m_faces[i]) && !is_owner && !hull.IsOut(m_bounds[i])) return {};
        }
        if (std::ranges::any_of(m_wire_bounds, [&](const Bnd_Box& wire) { return !hull.IsOut(wire); }))
            return {};
        return rims;
    }

    /// An inner loop that stays clear of the zone, of a single-sided planar face of a closed shell, all of
    /// whose edges are those of the group.
    bool is_hole(const LOOP* loop, const std::unordered_set<const EDGE*>& edges) const {
        const FACE* face = loop->face();
        // The first loop counts as the outer one. Taking it away would leave the face without its
        // outer limit, so it is never a rim.
        if (face->double_sided() || !is_closed(face->shell()) || face->loops().front() == loop) return false;
        // `without` reads only the first piece of a face, and the twin of a reduced face gets a
        // single piece, so a face in several pieces cannot be handled.
        if (pieces_of(face).size() != 1 || !is_plane(pieces_of(face).front())) return false;
        if (!m_zone.IsOut(bounds_of(loop))) return false;
        return std::ranges::all_of(loop->coedges(),
                                   [&](const COEDGE* coedge) { return edges.contains(coedge->edge()); });
    }

    /// Where the hole closes in several faces, they lie in parallel planes apart, so that none crosses what
    /// fills the others.
    static bool owners_keep_apart(const std::vector<const FACE*>& owners) {
        // With owners at z = 0 and z = 10 the distance along the normal is 10, and they pass. Two
        // owners in one plane give 0 and are refused, as are planes that are not parallel. A
        // single owner has nothing to be compared with and passes.
        for (std::size_t i = 0; i < owners.size(); ++i) {
            const std::optional<plane_frame> first = owners[i]->equation()->is_planar();
            for (std::size_t j = i + 1; j < owners.size(); ++j) {
                const std::optional<plane_frame> second = owners[j]->equation()->is_planar();
                if (!first || !second || !biparallel(first->normal, second->normal) ||
                    std::abs(dot(second->root - first->root, first->normal)) <= resfit)
                    return false;
            }
        }
        return true;
    }

    /// The engine face of a planar face without the wires of `rims`; none where they cannot be told apart.
    static std::optional<TopoDS_Face> without(const FACE* face, const std::vector<const LOOP*>& rims) {
        ShapeSet rim_edges;
        for (const LOOP* rim : rims) {
            for (const COEDGE* coedge : rim->coedges()) {
                for (const TopoDS_Edge& piece : pieces_of(coedge->edge())) rim_edges.insert(piece);
            }
        }
        const TopoDS_Face& whole = pieces_of(face).front();
        // `EmptyCopied` keeps the surface, location and orientation but none of the wires, so
        // those that stay are added back one by one.
        TopoDS_Face reduced = TopoDS::Face(whole.EmptyCopied());
        std::size_t dropped = 0;
        for (TopoDS_Iterator part(whole); part.More(); part.Next()) {
            // The first edge is enough to recognise a wire, because a rim is dropped as a whole. A
            // part with nothing in it has no first edge and is kept.
            const TopoDS_Iterator first_edge(part.Value());
            if (first_edge.More() && rim_edges.contains(first_edge.Value())) {
                ++dropped;
            } else {
                add_to(reduced, part.Value());
            }
        }
        // Holes that touch can be one wire and two loops, or the other way round.
        if (dropped != rims.size()) return {};
        return reduced;
    }

    const Bnd_Box m_zone;
    const std::vector<FACE*> m_faces;
    // The index of a face in `m_faces`, which is also its index in `m_bounds` and its number in
    // the disjoint sets.
    std::unordered_map<const FACE*, std::size_t> m_numbers;
    std::vector<Bnd_Box> m_bounds;
    std::vector<Bnd_Box> m_wire_bounds;
};

// Construct it, call `copy` with the same roots, then `pair` whatever was made outside, and only
// then copy attributes and annotate. Other roots would not do for `copy`, because `m_shapes` knows
// only the shapes gathered by the constructor.
class Copier {
public:
    explicit Copier(std::span<const ENTITY* const> roots, Omission omission = {})
        : m_parts(roots), m_omission(std::move(omission)) {
        // This has to come before the shape is assembled, or the omitted faces and their edges
        // would be copied along with the rest.
        if (!m_omission.entities.empty()) leave_out();
        const TopoDS_Shape shape = shape_of_parts();
        m_shapes = guarded([&] { return working_copy(shape); }).provenance;
    }

    std::vector<ENTITY*> copy(std::span<const ENTITY* const> roots) {
        std::vector<ENTITY*> twins;
        for (const ENTITY* root : roots) twins.push_back(copy_any(root));
        // Rings were filled in the order of the walk.
        for (const EDGE* edge : m_parts.edges) twin_of(edge)->set_coedges(twins_of(edge->coedges()));
        // `twin_of` is used unchecked here, so each edge and vertex left in `m_parts` must have
        // been reached from the roots. `leave_out` sees to that for those that the omission cuts
        // off.
        for (const VERTEX* vertex : m_parts.vertices)
            twin_of(vertex)->reorder_edges(twins_of(vertex->edges()));
        return twins;
    }

    /// Pairs what was made beside the copier, such as cells, with its original.
    void pair(const ENTITY* original, ENTITY* twin) {
        m_copies.emplace(original, twin);
        m_order.push_back(original);
    }

    /// Attributes are paired only where all of an entity's were copied.
    void copy_attributes() {
        // An attribute may refer to entities anywhere in the copy, so this runs once the whole
        // structure has its twins. What was not copied is looked up as null.
        const CopyMap copy_of = [&](const ENTITY* original) { return twin_of(original); };
        for (const ENTITY* original : m_order) {
            ENTITY* twin = twin_of(original);
            // One at a time: `copy_of` pairs the attributes that are copied so far.
            engine::HandEdit edit;
            edit.copy(original, twin, copy_of);
            edit.finish();
            // Attributes are matched by position, which means nothing if some are missing: with
            // three on the original and two on the twin, the second of each need not correspond.
            if (original->attribs().size() != twin->attribs().size()) continue;
            // `pair` would not do here, because it also appends to `m_order`, which the outer loop
            // is walking.
            for (std::size_t i = 0; i < twin->attribs().size(); ++i)
                m_copies.emplace(original->attribs()[i], twin->attribs()[i]);
        }
    }

    void annotate() const {
        if (!AnnotationRecord::any_is_on()) return;
        engine::HandEdit edit;
        for (const ENTITY* original : m_order) {
            const EntityKind kind = original->kind();
            if (kind != EntityKind::kFace && kind != EntityKind::kEdge && kind != EntityKind::kVertex)
                continue;
            edit.descend(twin_of(original), {{Role::Copy, const_cast<ENTITY*>(original)}});
        }
        edit.finish();
    }

    const Copies& copies() const { return m_copies; }

private:
    template <class Entity>
    Entity* twin_of(const Entity* original) const {
        // The cast relies on both halves of a pair being of the same type, which callers of `pair`
        // have to respect.
        const auto found = m_copies.find(original);
        return found == m_copies.end() ? nullptr : static_cast<Entity*>(found->second);
    }

    /// Of those that were copied.
    template <class Entity>
    std::vector<Entity*> twins_of(const Children<Entity>& originals) const {
        std::vector<Entity*> twins;
        for (const Entity* original : originals) {
            if (Entity* twin = twin_of(original)) twins.push_back(twin);
        }
        return twins;
    }

    template <class Entity>
    Entity* copy_of(const Entity* original) {
        if (!original) return nullptr;
        if (Entity* known = twin_of(original)) return known;
        Entity* twin = create<Entity>();
        // Pairing comes before filling, so `m_order` lists an entity ahead of what hangs from it.
        // An edge between two faces is asked for by two coedges; the second request finds the twin
        // and fills nothing.
        pair(original, twin);
        fill(*twin, *original);
        return twin;
    }

    template <class Entity>
    std::vector<Entity*> copies_of(const Children<Entity>& originals) {
        std::vector<Entity*> twins;
        for (const Entity* original : originals) {
            // This is where the walk skips omitted faces and loops. Whatever lies below them gets
            // a twin only if something that is kept leads to it too.
            if (!m_omission.contains(original)) twins.push_back(copy_of(original));
        }
        return twins;
    }

    /// The parts that the omission leaves lose what only omitted faces and loops used.
    void leave_out() {
        // The circle at the end of a drilled hole has one use in the omitted wall and one in the
        // omitted rim loop, so it goes. An edge that a wire also uses stays, as does one with no
        // uses at all.
        const auto is_kept = [&](const COEDGE* coedge) {
            return coedge->wire() || (coedge->loop() && !m_omission.contains(coedge->loop()) &&
                                      !m_omission.contains(coedge->face()));
        };
        const auto is_kept_edge = [&](const EDGE* edge) {
            return edge->coedges().empty() || std::ranges::any_of(edge->coedges(), is_kept);
        };
        std::erase_if(m_parts.faces, [&](const FACE* face) { return m_omission.contains(face); });
        std::erase_if(m_parts.edges, [&](const EDGE* edge) { return !is_kept_edge(edge); });
        std::erase_if(m_parts.vertices, [&](const VERTEX* vertex) {
            return !vertex->edges().empty() && std::ranges::none_of(vertex->edges(), is_kept_edge);
        });
    }

    /// A compound of the engine shapes of the parts, with the reduced faces.
    TopoDS_Shape shape_of_parts() const {
        // Once faces are reduced, the compound is put together by hand, so that the reduced faces
        // are copied in place of the whole ones and their images can be found later.
        if (m_omission.reduced.empty()) return m_parts.shape();
        TopoDS_Shape all = empty_compound();
        for (const FACE* face : m_parts.faces) {
            if (!face->shape()) continue;
            const auto reduced = m_omission.reduced.find(face);
            if (reduced == m_omission.reduced.end()) {
                add_to(all, compound_of(pieces_of(face)));
            } else {
                add_to(all, reduced->second);
            }
        }
        // Edges and vertices are added in their own right, since those of wires, or lone ones, are
        // in no face.
        for (const EDGE* edge : m_parts.edges) {
            if (edge->shape()) add_to(all, compound_of(pieces_of(edge)));
        }
        for (const VERTEX* vertex : m_parts.vertices) {
            if (vertex->shape()) add_to(all, vertex_of(vertex));
        }
        return all;
    }

    // Tries the types in turn and recurses on the remaining ones; when the list runs out, the
    // entity is of a type that cannot be a root.
    template <class First, class... Rest>
    ENTITY* copy_as(const ENTITY* original) {
        if (const First* typed = entity_cast<First>(original)) return copy_of(typed);
        if constexpr (sizeof...(Rest) > 0) return copy_as<Rest...>(original);
        fail(error::kWrongEntityType);
    }

    ENTITY* copy_any(const ENTITY* original) {
        return copy_as<BODY, LUMP, SHELL, WIRE, FACE, LOOP, EDGE, VERTEX, SURFACE, CURVE, PCURVE, POINT>(
            original);
    }

    void fill(BODY& twin, const BODY& original) {
        twin.set_lumps(copies_of(original.lumps()));
        // The pending transform is carried over unapplied, so everything below the twin stays in
        // the same space as in the original.
        twin.set_transform(original.transform());
    }

    void fill(LUMP& twin, const LUMP& original) { twin.set_shells(copies_of(original.shells())); }

    void fill(SHELL& twin, const SHELL& original) {
        twin.set_faces(copies_of(original.faces()));
        twin.set_wires(copies_of(original.wires()));
    }

    void fill(WIRE& twin, const WIRE& original) { twin.set_coedges(copies_of(original.coedges())); }
    void fill(LOOP& twin, const LOOP& original) { twin.set_coedges(copies_of(original.coedges())); }

    void fill(FACE& twin, const FACE& original) {
        twin.set_loops(copies_of(original.loops()));
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_reversed(original.reversed());
        twin.set_sides(original.sides());
        if (const auto shape = original.shape()) {
            // For a reduced face it was the reduced shape that the constructor copied, so the
            // image must be looked up from that and not from the original pieces. The bounds are
            // passed on from the original in both cases.
            const auto reduced = m_omission.reduced.find(&original);
            twin.set_shape(std::make_shared<FaceShape>(reduced == m_omission.reduced.end()
                                                           ? images_of(shape->pieces, m_shapes)
                                                           : std::vector{image_of(reduced->second, m_shapes)},
                                                       shape->bounds));
        }
    }

    void fill(COEDGE& twin, const COEDGE& original) {
        twin.set_edge(copy_of(original.edge()));
        twin.set_reversed(original.reversed());
        twin.set_geometry(copy_of(original.geometry()));
    }

    void fill(EDGE& twin, const EDGE& original) {
        // Copied in a statement of its own because C++ leaves the order of evaluating arguments
        // open; this way the start is always paired before the end. On a closed edge the second
        // call returns the same twin.
        VERTEX* start = copy_of(original.start());
        twin.set_vertices(start, copy_of(original.end()));
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_reversed(original.reversed());
        twin.set_curve_range(original.curve_range());
        twin.set_tolerance(original.tolerance());
        if (original.shape()) {
            // Starts from a copy of the whole record and replaces only the pieces, so its other
            // fields carry over and the original's record is not touched.
            auto shape = std::make_shared<EdgeShape>(*original.shape());
            shape->pieces = images_of(shape->pieces, m_shapes);
            twin.set_shape(std::move(shape));
        }
    }

    void fill(VERTEX& twin, const VERTEX& original) {
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_tolerance(original.tolerance());
        if (const auto shape = original.shape()) {
            twin.set_shape(std::make_shared<VertexShape>(VertexShape{image_of(shape->vertex, m_shapes)}));
        }
    }

    void fill(POINT& twin, const POINT& original) { twin.set_coords(original.coords()); }

    template <class Self, class Equation>
    void fill(EquationEntity<Self, Equation>& twin, const EquationEntity<Self, Equation>& original) {
        // No clone is made here: the twin receives what `shared_equation` returns.
        twin.set_equation(original.shared_equation());
    }

    Parts m_parts;
    const Omission m_omission;
    // Leads from the engine shapes of the originals to their images in the copy.
    Provenance m_shapes;
    Copies m_copies;
    // The originals in the order in which they were paired, which fixes the order of attributes
    // and annotations. Copied attributes are in `m_copies` only.
    std::vector<const ENTITY*> m_order;
};

/// Gives the copy of a body the same cells.
void copy_cells_of(const BODY* original, BODY* twin, Copier& copier) {
    const auto copy_cfaces = [&](const Children<CFACE>& cfaces) {
        std::vector<CFACE*> twins;
        for (const CFACE* cface : cfaces) {
            // `at` throws if the face has no twin, so cells can be copied only when no face was
            // left out. `copy_near` omits nothing from a body with cells for that reason.
            twins.push_back(
                create<CFACE>(static_cast<FACE*>(copier.copies().at(cface->face())), cface->reversed()));
            copier.pair(cface, twins.back());
        }
        return twins;
    };
    std::vector<CELL*> cells;
    for (const CELL* cell : cells_of(original)) {
        if (const auto* solid = entity_cast<CELL3D>(cell)) {
            std::vector<CSHELL*> cshells;
            for (const CSHELL* cshell : solid->cshells()) {
                cshells.emplace_back(create<CSHELL>())->set_cfaces(copy_cfaces(cshell->cfaces()));
                copier.pair(cshell, cshells.back());
            }
            static_cast<CELL3D*>(cells.emplace_back(create<CELL3D>()))->set_cshells(cshells);
        } else {
            // Whatever is not a `CELL3D` is taken for a `CELL2D`, whose cfaces hang from the cell
            // directly, without cshells between.
            static_cast<CELL2D*>(cells.emplace_back(create<CELL2D>()))
                ->set_cfaces(copy_cfaces(cell->state().cfaces));
        }
        copier.pair(cell, cells.back());
    }
    attach<ATTRIB_CELLS>(twin)->set_cells(cells);
}

}  // namespace

namespace {

ENTITY* copy_leaving(const ENTITY* original, Omission omission, const CopyOptions& options) {
    Copier copier({&original, 1}, std::move(omission));
    ENTITY* twin = copier.copy({&original, 1}).front();
    if (const auto* body = entity_cast<BODY>(original)) {
        // Cells are made before the attributes are copied, so that they are paired by then and
        // their own attributes come along.
        if (has_cells(body)) copy_cells_of(body, static_cast<BODY*>(twin), copier);
    } else {
        // The twin of a part belongs to no body, so the transform that its original had from its
        // body is applied to it directly.
        transform(twin, transform_of(original));
    }
    if (options.attributes) copier.copy_attributes();
    copier.annotate();
    if (options.map) {
        // Entries are added to whatever the caller's map already holds, and an older entry for the
        // same original is overwritten.
        for (const auto& [from, to] : copier.copies()) (*options.map)[from] = to;
    }
    return twin;
}

}  // namespace

ENTITY* copy_entity(const ENTITY* original, const CopyOptions& options) {
    require_alive(original);
    return copy_leaving(original, {}, options);
}

BODY* copy_near(const BODY* body, const box& zone, const CopyOptions& options) {
    require_alive(body);
    Omission omission;
    // If any of these conditions fails, the omission stays empty and the result is a complete
    // copy.
    if (!has_cells(body) && body->transform().is_identity() && !zone.empty()) {
        Bnd_Box near;
        near.Update(zone.low().x(), zone.low().y(), zone.low().z(), zone.high().x(), zone.high().y(),
                    zone.high().z());
        // The gap widens the box by `resfit`, so that a face just touching the zone counts as
        // near.
        near.SetGap(resfit);
        omission = guarded([&] { return FarHoles(body, near).find(); });
    }
    return static_cast<BODY*>(copy_leaving(body, std::move(omission), options));
}

BODY* copy_faces(std::span<FACE* const> faces) {
    std::ranges::for_each(faces, require_alive);
    std::vector<const ENTITY*> rest(faces.begin(), faces.end());
    BODY* all = create<BODY>();
    while (!rest.empty()) {
        const transf placement = transform_of(rest.front());
        // Each round takes the faces placed like the first one, in their given order. Placements
        // A, B, A give a round with two faces and then one with the last. The first face always
        // matches itself, so `rest` shrinks each time and the loop ends.
        const auto others = std::ranges::stable_partition(
            rest, [&](const ENTITY* face) { return transform_of(face) == placement; });
        const std::span<const ENTITY* const> alike(rest.begin(), others.begin());

        // One copier serves the whole group, so faces that share an edge still share it in the
        // copy. Faces of different groups share nothing afterwards.
        Copier copier(alike);
        BODY* part = create<BODY>();
        SHELL* shell = add_shell(part);
        for (ENTITY* twin : copier.copy(alike)) {
            auto* face = static_cast<FACE*>(twin);
            // Only this value is changed; the others come over from the original as they are.
            if (face->sides() == Sides::kDoubleInside) face->set_sides(Sides::kDoubleOutside);
            shell->add_face(face);
        }
        copier.copy_attributes();
        copier.annotate();
        // The twins are still in the space of their original body, and the group has one
        // placement, so the part can be moved as a whole before it is merged.
        transform(part, placement);
        combine(all, part);
        // `alike` is a view into `rest` and is invalid from here on.
        rest.erase(rest.begin(), others.begin());
    }
    regroup(all);
    return all;
}

}  // namespace VEK::ops
